// A compiled "/db" read back by a reader of its own gives the values the
// source wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DbReader.h"
#include "content/ContentFiles.h"
#include "contentc/Audio.h"
#include "contentc/Bundle.h"
#include "contentc/Outfits.h"
#include "contentc/Strings.h"
#include "contentc/Database.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace {

using content_test::kContentDir;
using content_test::readText;

using namespace defaultpkg;
using content_test::ReadTable;

const char kFixture[] =
    "view VIEW_INITIAL_WAIT\n"
    "  timeout 250\n"
    "  on TRIGGER_TIMEOUT -> VIEW_PLATFORM_INITIALIZATION\n"
    "view VIEW_PLATFORM_INITIALIZATION\n"
    "  enter hook_initialize\n"
    "  tick hook_tickPlatformInitialization\n"
    "  exit hook_platformInitializationCompleted\n"
    "  once hook_toggleSounds\n"
    "  repaint\n"
    "  on TRIGGER_PLATFORM_INITIALIZED -> NEXT\n"
    "junction NEXT\n"
    "  if !hook_isMoreText do hook_playMenu -> VIEW_HELP\n"
    "  else -> OTHER\n"
    "junction OTHER\n"
    "  else -> VIEW_ABOUT\n"
    "view VIEW_HELP\n"
    "  thread 2\n"
    "  textbox 3 custom\n"
    "  on CMD_BACK if hook_isMoreText do hook_resetKeys -> TARGET_BACK\n"
    "view VIEW_TRAINING_LEVEL_SUMMARY\n"
    "  textbox 1 string 104\n"
    "  on CMD_OK -> TARGET_QUIT\n"
    "table DB_LEVELS columns 4 rows 3 fill 1 2 3 4\n"
    "  row 1: -1 300 -32768 70000\n"
    "  row 010 0x10 -0x10 4\n";  // decimal even with a leading 0

std::vector<ReadTable> compileFixture() {
  contentc::CompiledFlow flow = contentc::compileFlow(
      {{"commands.flow", readText(kContentDir + "/commands.flow")}, {"fixture.flow", kFixture}},
      {});
  for (const auto& d : flow.diagnostics) ADD_FAILURE() << d.text();
  return content_test::readDatabase(flow.database);
}

std::int32_t transitionFor(const ReadTable& transitions, int view, int trigger) {
  for (int r = 0; r < transitions.rows(); ++r) {
    if (transitions.at(r, 0) == (view | trigger << 16)) return transitions.at(r, 1);
  }
  return 0;
}

TEST(ContentDatabase, ViewRowsHoldTheSourcesValues) {
  std::vector<ReadTable> db = compileFixture();
  ASSERT_EQ(db.size(), 9u);  // tables 0 to 4, the gap 5 to 7, DB_LEVELS
  const ReadTable& views = db[DB_VIEWS];
  ASSERT_EQ(views.columns, 3);
  ASSERT_EQ(views.rows(), 70);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(views.at(0, c), 0) << "row 0 is no view";

  EXPECT_EQ(views.at(VIEW_INITIAL_WAIT, 1), 250 << 16 | 255 << 8);
  // tick | exit << 8 | enter << 16 | once << 24, the once operation unsigned.
  EXPECT_EQ(static_cast<std::uint32_t>(views.at(VIEW_PLATFORM_INITIALIZATION, 0)),
            60u | 61u << 8 | 8u << 16 | 62u << 24);
  EXPECT_EQ(views.at(VIEW_PLATFORM_INITIALIZATION, 1), 1 | 255 << 8);
  EXPECT_EQ(views.at(VIEW_HELP, 1), 2 << 8);
  EXPECT_EQ(views.at(VIEW_HELP, 2), COMPONENT_TEXT_BOX | 3 << 8);
  EXPECT_EQ(views.at(VIEW_TRAINING_LEVEL_SUMMARY, 2), COMPONENT_TEXT_BOX | 1 << 8 | 8 << 16);
  EXPECT_EQ(views.at(VIEW_GAME, 0), 0) << "an undefined view stays empty";
}

TEST(ContentDatabase, CommandsJunctionsAndTransitionsReadBack) {
  std::vector<ReadTable> db = compileFixture();
  const ReadTable& commands = db[DB_COMMANDS];
  ASSERT_EQ(commands.rows(), 73);  // every id up to the last platform command
  EXPECT_EQ(commands.at(CMD_SELECT, 0), COMMAND_SLOT_PRIMARY_ALT);
  EXPECT_EQ(commands.at(CMD_BACK, 0), COMMAND_SLOT_SECONDARY);
  EXPECT_EQ(commands.at(CMD_VOLUME, 0), COMMAND_SLOT_MENU_ITEM);
  EXPECT_EQ(commands.at(1, 0), COMMAND_SLOT_NO_ACTION) << "unused ids keep out of the soft keys";

  const ReadTable& junctions = db[DB_JUNCTIONS];
  const ReadTable& branches = db[DB_JUNCTION_BRANCHES];
  ASSERT_EQ(junctions.rows(), 2);
  EXPECT_EQ(junctions.at(0, 0), 0);
  EXPECT_EQ(junctions.at(1, 0), 2);
  ASSERT_EQ(branches.rows(), 3);
  EXPECT_EQ(branches.at(0, 0), (20 | 0x80) | 29 << 8 | VIEW_HELP << 16);
  EXPECT_EQ(branches.at(1, 0), 71 << 16) << "an unconditional branch to junction 71";
  EXPECT_EQ(branches.at(2, 0), VIEW_ABOUT << 16);

  const ReadTable& transitions = db[DB_TRANSITIONS];
  EXPECT_EQ(transitions.rows(), 4);
  EXPECT_EQ(transitionFor(transitions, VIEW_INITIAL_WAIT, TRIGGER_TIMEOUT),
            VIEW_PLATFORM_INITIALIZATION << 16);
  EXPECT_EQ(transitionFor(transitions, VIEW_PLATFORM_INITIALIZATION, TRIGGER_PLATFORM_INITIALIZED),
            70 << 16);
  // Negative targets are stored as signed 16-bit numbers.
  std::int32_t back = transitionFor(transitions, VIEW_HELP, CMD_BACK);
  EXPECT_EQ(back & 0xFF, 20);
  EXPECT_EQ(back >> 8 & 0xFF, 54);
  EXPECT_EQ(static_cast<std::int16_t>(back >> 16), TARGET_BACK);
  EXPECT_EQ(static_cast<std::int16_t>(transitionFor(transitions, VIEW_TRAINING_LEVEL_SUMMARY, CMD_OK) >> 16),
            TARGET_QUIT);
}

TEST(ContentDatabase, DataTablesKeepTheirValuesInTheNarrowestWidths) {
  std::vector<ReadTable> db = compileFixture();
  for (int t = DB_STRING_GROUPS; t <= DB_SOUND_GROUPS; ++t) {
    EXPECT_EQ(db[t].columns, 1);
    EXPECT_EQ(db[t].rows(), 0) << "a gap becomes an empty table";
  }
  const ReadTable& levels = db[DB_LEVELS];
  EXPECT_EQ(levels.widths, (std::vector<int>{1, 2, 2, 3}));
  ASSERT_EQ(levels.rows(), 3);
  EXPECT_EQ(levels.at(0, 3), 4);
  EXPECT_EQ(levels.at(1, 0), -1);
  EXPECT_EQ(levels.at(1, 1), 300);
  EXPECT_EQ(levels.at(1, 2), -32768);
  EXPECT_EQ(levels.at(1, 3), 70000);
  EXPECT_EQ(levels.at(2, 0), 10);
  EXPECT_EQ(levels.at(2, 1), 16);
  EXPECT_EQ(levels.at(2, 2), -16);
}

TEST(ContentDatabase, ExplicitWidthsFollowTheFormat) {
  // Width 0 stores nothing and reads 0; a width above 4 repeats the sign.
  contentc::DbTable table{{0, 1, 2, 5}, {{9, -1, 255, -2}, {0, 127, -32768, 0x7FFFFFFF}}};
  std::vector<std::uint8_t> bytes = contentc::serialiseDatabase({table});
  ASSERT_EQ(bytes.size(), 4u + 1 + 4 + 2 + 2 * (0 + 1 + 2 + 5));
  EXPECT_EQ(bytes[3], 1);
  std::vector<std::uint8_t> firstRow(bytes.begin() + 11, bytes.begin() + 19);
  EXPECT_EQ(firstRow, (std::vector<std::uint8_t>{0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
  ReadTable read = content_test::readDatabase(bytes)[0];
  EXPECT_EQ(read.values, (std::vector<std::int32_t>{0, -1, 255, -2, 0, 127, -32768, 0x7FFFFFFF}));
}

TEST(ContentDatabase, TheSameSourcesGiveTheSameBytes) {
  // The sound groups come with the sounds, the outfits' with the art.
  std::vector<contentc::SoundSource> soundSources;
  std::vector<contentc::Diagnostic> soundFaults;
  contentc::readSoundSources(kContentDir + "/sound", soundSources, soundFaults);
  contentc::SoundOptions soundOptions;
  soundOptions.render = false;
  contentc::TableDef soundGroups = contentc::compileSounds(soundSources, soundOptions).groups;
  std::vector<contentc::SourceText> art;
  contentc::readArtSources(kContentDir + "/art", art, soundFaults);
  contentc::ArtOptions artOptions;
  artOptions.complete = true;
  artOptions.baseDir = kContentDir + "/art";
  contentc::TableDef outfitGroups = contentc::compileArt(art, artOptions).groups;
  // And the strings' from the string table.
  contentc::StringTable strings;
  contentc::parseStrings("en.txt", readText(kContentDir + "/strings/en.txt"), true, strings, soundFaults);
  contentc::TableDef stringGroups = contentc::stringGroupsTable(strings, "en.txt");
  auto compile = [&] {
    return contentc::compileFlow({{"commands.flow", readText(kContentDir + "/commands.flow")},
                                  {"viewflow.flow", readText(kContentDir + "/viewflow.flow")},
                                  {"tables.flow", readText(kContentDir + "/tables.flow")}},
                                 {true}, {soundGroups, outfitGroups, stringGroups})
        .database;
  };
  std::vector<std::uint8_t> first = compile();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, compile());
}

}  // namespace

namespace {

// The shipped view flow walked from its first view along every transition
// and junction branch, whatever their predicates: a view or junction that
// nothing reaches is dead data. Only the tilt question before a level is
// kept without a way in (every view id has a row), and then it does
// nothing: no operation, and its answers only lead back.
TEST(ContentDatabase, TheShippedFlowReachesEveryViewAndJunctionButTheIdleTiltQuestion) {
  contentc::CompiledFlow flow = contentc::compileFlow({{"commands.flow", readText(kContentDir + "/commands.flow")},
                                                        {"viewflow.flow", readText(kContentDir + "/viewflow.flow")},
                                                        {"tables.flow", readText(kContentDir + "/tables.flow")}},
                                                       {});
  for (const auto& d : flow.diagnostics) ADD_FAILURE() << d.text();
  std::vector<ReadTable> db = content_test::readDatabase(flow.database);
  ASSERT_GT(db.size(), static_cast<size_t>(DB_TRANSITIONS));
  const ReadTable& views = db[DB_VIEWS];
  const ReadTable& junctions = db[DB_JUNCTIONS];
  const ReadTable& branches = db[DB_JUNCTION_BRANCHES];
  const ReadTable& transitions = db[DB_TRANSITIONS];

  std::vector<bool> viewReached(views.rows(), false), junctionReached(junctions.rows(), false);
  std::vector<int> todo{VIEW_INITIAL_WAIT};
  auto reach = [&](int target) {
    if (target >= FIRST_JUNCTION_ID) {
      int j = target - FIRST_JUNCTION_ID;
      ASSERT_LT(j, junctions.rows());
      if (!junctionReached[j]) {
        junctionReached[j] = true;
        todo.push_back(target);
      }
    } else if (target > 0) {
      ASSERT_LT(target, views.rows());
      if (!viewReached[target]) {
        viewReached[target] = true;
        todo.push_back(target);
      }
    }
  };
  viewReached[VIEW_INITIAL_WAIT] = true;
  while (!todo.empty()) {
    int node = todo.back();
    todo.pop_back();
    if (node >= FIRST_JUNCTION_ID) {
      for (int r = junctions.at(node - FIRST_JUNCTION_ID, 0); r < branches.rows(); ++r) {
        std::int32_t w = branches.at(r, 0);
        reach(w >> 16 & 0xFFFF);
        if ((w & 0xFF) == 0) break;  // the unconditional last branch
      }
    } else {
      for (int r = 0; r < transitions.rows(); ++r) {
        if ((transitions.at(r, 0) & 0xFFFF) == node) reach(static_cast<std::int16_t>(transitions.at(r, 1) >> 16));
      }
    }
  }
  for (int v = 1; v < views.rows(); ++v) {
    EXPECT_EQ(viewReached[v], v != VIEW_IN_GAME_TILT_CONFIRM) << "view " << v;
  }
  for (int j = 0; j < junctions.rows(); ++j) EXPECT_TRUE(junctionReached[j]) << "junction " << j + FIRST_JUNCTION_ID;
  EXPECT_EQ(views.at(VIEW_IN_GAME_TILT_CONFIRM, 0), 0) << "operations of the unreached view";
  for (int r = 0; r < transitions.rows(); ++r) {
    if ((transitions.at(r, 0) & 0xFFFF) != VIEW_IN_GAME_TILT_CONFIRM) continue;
    EXPECT_EQ(transitions.at(r, 1), static_cast<std::uint16_t>(TARGET_BACK) << 16)
        << "trigger " << (transitions.at(r, 0) >> 16) << " of the unreached view";
  }
}

}  // namespace
