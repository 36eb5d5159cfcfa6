// The content compiler refuses every source fault with the file, the line
// and the reason, and produces no database for it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "content/ContentFiles.h"
#include "contentc/Bundle.h"
#include "contentc/Properties.h"
#include "contentc/Source.h"
#include "contentc/Validate.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace {

using content_test::kContentDir;
using content_test::readText;

using contentc::CompiledFlow;
using contentc::Diagnostic;
using contentc::SourceText;

// The real command slots, then the case's own source.
CompiledFlow compileCase(const std::string& text, bool complete = false) {
  // With complete left false, a case may hold a single view or table without being told of
  // everything else it leaves out. Only the product test passes true, to ask for those reports.
  contentc::ValidationOptions options;
  options.complete = complete;
  // The two texts go in as separate named sources, so lines are counted in each on its own: the
  // first line of a case is case.flow:1 however long the command file grows. The command file is
  // needed because checks such as "does not offer CMD_YES" depend on the commands given to each
  // view.
  return contentc::compileFlow(
      {SourceText{"commands.flow", readText(kContentDir + "/commands.flow")},
       SourceText{"case.flow", text}},
      options);
}

// Joins the diagnostics in their stored order, each ended by a line end, and gives an empty string
// when there are none. The tests use it both as failure output and as text to search.
std::string allMessages(const CompiledFlow& flow) {
  std::string out;
  for (const Diagnostic& d : flow.diagnostics) out += d.text() + "\n";
  return out;
}

// One refused source and the diagnostic it must cause. The source need only cause that one among
// its diagnostics; others beside it do not fail the case.
struct FaultCase {
  const char* what;
  const char* source;
  // Counted from 1 within the source above, so it must be counted again when a line is added to
  // that string.
  int line;
  // A part of the diagnostic's text, compared letter for letter, so a reworded message in the
  // compiler needs the same change here.
  const char* message;
};

const FaultCase kFaults[] = {
    {"unknown view", "view VIEW_NOWHERE\n", 1, "unknown view \"VIEW_NOWHERE\""},
    {"unknown operation", "view VIEW_INTRO\n  enter hook_nothing\n", 2,
     "unknown operation \"hook_nothing\""},
    {"unknown predicate",
     "view VIEW_HELP\n  textbox 0 custom\n  on CMD_BACK if !hook_isSunny -> TARGET_BACK\n", 3,
     "unknown predicate \"hook_isSunny\""},
    {"undefined junction",
     "view VIEW_HELP\n  textbox 0 custom\n  on CMD_BACK -> SOMEWHERE\n", 3,
     "target \"SOMEWHERE\" is no view, special target or defined junction"},
    {"junction without an unconditional end",
     "view VIEW_HELP\n  textbox 0 custom\n  on CMD_BACK -> J\njunction J\n"
     "  if hook_isMoreText -> VIEW_ABOUT\n",
     5, "junction J must end with an unconditional branch (else)"},
    {"branch after an unconditional one",
     "view VIEW_HELP\n  textbox 0 custom\n  on CMD_BACK -> J\njunction J\n"
     "  else -> VIEW_ABOUT\n  else -> VIEW_HELP\n",
     5, "junction J has branches after an unconditional one"},
    {"special target in a branch",
     "view VIEW_HELP\n  textbox 0 custom\n  on CMD_BACK -> J\njunction J\n  else -> TARGET_BACK\n",
     5, "special targets are not available in branches"},
    {"junctions in a loop",
     "view VIEW_HELP\n  textbox 0 custom\n  on CMD_BACK -> A\njunction A\n"
     "  if hook_isMoreText -> B\n  else -> VIEW_ABOUT\njunction B\n  else -> A\n",
     4, "junction A leads back to itself"},
    {"unused junction", "junction LOST\n  else -> VIEW_ABOUT\n", 1, "junction LOST is never used"},
    {"two transitions for one trigger",
     "view VIEW_HELP\n  textbox 0 custom\n  on CMD_BACK -> TARGET_BACK\n  on CMD_BACK -> VIEW_ABOUT\n",
     4, "already has a transition for CMD_BACK at line 3"},
    {"command the view does not offer",
     "view VIEW_HELP\n  textbox 0 custom\n  on CMD_BACK -> TARGET_BACK\n  on CMD_YES -> VIEW_ABOUT\n",
     4, "VIEW_HELP does not offer CMD_YES"},
    {"offered command without a transition", "view VIEW_HELP\n  textbox 0 custom\n", 1,
     "VIEW_HELP offers CMD_BACK but has no transition for it"},
    {"event that is never raised",
     "view VIEW_INTRO\n  on CEvents::COMPLETE -> VIEW_MAIN_MENU\n", 2,
     "CEvents::COMPLETE is never raised in VIEW_INTRO"},
    {"timeout transition without a timeout",
     "view VIEW_INTRO\n  on TRIGGER_TIMEOUT -> VIEW_MAIN_MENU\n", 2,
     "TRIGGER_TIMEOUT is never raised in VIEW_INTRO"},
    {"loading view without its completion",
     "view VIEW_LOAD_MENU_RESOURCES\n  tick hook_tickLoadMenuResources\n", 1,
     "is a loading view without a transition for CEvents::COMPLETE"},
    {"saving view without its failure",
     "view VIEW_EXIT_OPTIONS\n  tick hook_tickExitOptions\n"
     "  on CEvents::COMPLETE -> VIEW_MAIN_MENU\n",
     1, "can fail to save but has no transition for CEvents::SAVE_FAILED"},
    {"loading screen that loads nothing", "view VIEW_RESET_GAME\n", 1,
     "is painted as a loading screen but runs no loading step"},
    {"platform initialisation timeout under 6000 ms",
     "view VIEW_PLATFORM_INITIALIZATION\n  tick hook_tickPlatformInitialization\n"
     "  timeout 5999\n  on TRIGGER_PLATFORM_INITIALIZED -> VIEW_INTRO\n",
     1, "needs 0 or at least 6000"},
    {"platform initialisation without its trigger",
     "view VIEW_PLATFORM_INITIALIZATION\n  tick hook_tickPlatformInitialization\n", 1,
     "has no transition for TRIGGER_PLATFORM_INITIALIZED"},
    {"text box that does not exist",
     "view VIEW_HELP\n  textbox 5 custom\n  on CMD_BACK -> TARGET_BACK\n", 2,
     "text box 5 does not exist"},
    {"string id below the view texts",
     "view VIEW_TRAINING_LEVEL_SUMMARY\n  textbox 0 string 50\n  on CMD_OK -> VIEW_MAIN_MENU\n", 2,
     "string 50 cannot be a view text"},
    {"own text in a view that has none",
     "view VIEW_TRAINING_LEVEL_SUMMARY\n  textbox 0 custom\n  on CMD_OK -> VIEW_MAIN_MENU\n", 2,
     "has no text of its own"},
    {"list outside the help chapters",
     "view VIEW_MAIN_MENU\n  list\n  on CMD_SELECT -> TARGET_SELECTED_ITEM\n"
     "  on CMD_PLAY -> VIEW_PLAY_MENU\n  on CMD_OPTIONS -> VIEW_OPTION_MENU\n"
     "  on CMD_HELP -> VIEW_HELP_MENU\n  on CMD_ABOUT -> VIEW_ABOUT\n"
     "  on CMD_HIGH_SCORES_AND_TROPHIES -> VIEW_ABOUT\n  on CMD_GET_MORE_GAMES -> VIEW_ABOUT\n",
     2, "only the help chapter views are lists"},
    {"help chapters that are not a list",
     "view VIEW_HELP_MENU\n  on CMD_SELECT -> VIEW_HELP\n  on CMD_BACK -> TARGET_BACK\n", 1,
     "lists the help chapters and must be a list"},
    {"selected item in a view without menu items",
     "view VIEW_HELP\n  textbox 0 custom\n  on CMD_BACK -> TARGET_SELECTED_ITEM\n", 3,
     "has no menu items for TARGET_SELECTED_ITEM"},
    {"menu item that selects the menu item again",
     "view VIEW_MAIN_MENU\n  on CMD_SELECT -> TARGET_SELECTED_ITEM\n"
     "  on CMD_PLAY -> TARGET_SELECTED_ITEM\n  on CMD_OPTIONS -> VIEW_OPTION_MENU\n"
     "  on CMD_HELP -> VIEW_HELP_MENU\n  on CMD_ABOUT -> VIEW_ABOUT\n"
     "  on CMD_HIGH_SCORES_AND_TROPHIES -> VIEW_ABOUT\n  on CMD_GET_MORE_GAMES -> VIEW_ABOUT\n",
     3, "CMD_PLAY is a menu item whose transition selects the menu item again"},
    {"view entered again from its own command",
     "view VIEW_HELP\n  textbox 0 custom\n  on CMD_BACK -> VIEW_HELP\n", 3,
     "VIEW_HELP would be entered again from itself"},
    {"view entered again through a junction's branch",
     "view VIEW_HELP\n  textbox 0 custom\n  on CMD_BACK -> AGAIN\n"
     "junction AGAIN\n  if hook_isMoreText -> VIEW_ABOUT\n  else -> ONCE_MORE\n"
     "junction ONCE_MORE\n  else -> VIEW_HELP\n",
     3, "VIEW_HELP would be entered again from itself"},
    {"soft key always taken by a later command",
     "view VIEW_IN_GAME_SPEECH\n  textbox 4 custom\n  on CMD_OK -> VIEW_GAME\n"
     "  on CMD_ACCEPT_MISSION -> VIEW_GAME\n  on CMD_DECLINE_MISSION -> VIEW_GAME\n"
     "  on CMD_SKIP -> VIEW_GAME\n",
     3, "CMD_OK is never shown in VIEW_IN_GAME_SPEECH"},
    {"timeout beyond 16 bits", "view VIEW_INTRO\n  timeout 65536\n", 2,
     "outside 0 to 65535"},
    {"view defined twice", "view VIEW_INTRO\nview VIEW_INTRO\n", 2, "already defined"},
    {"statement outside a block", "repaint\n", 1, "outside a view, junction or table"},
    {"table of the view flow", "table DB_VIEWS columns 3\n", 1,
     "is built from the views, commands and junctions"},
    {"table row of the wrong size", "table DB_LEVELS columns 4\n  row 1 2 3\n", 2,
     "a row of this table has 4 values"},
    // The file holds a width in one signed byte, and the game reads a value
    // back from its width only.
    {"width above a signed byte", "table DB_LEVELS columns 1 widths 200\n", 1, "width 200 is outside -128 to 127"},
    {"width below a signed byte", "table DB_LEVELS columns 2 widths 1 -129\n", 1, "width -129 is outside"},
    {"value too wide for one byte", "table DB_LEVELS columns 2 widths 4 1\n  row 1 2\n  row 7 300\n", 3,
     "value 300 in column 2 does not fit its width of 1 byte (it would read 44)"},
    {"value too wide for three bytes", "table DB_LEVELS columns 1 widths 3\n  row -8388609\n", 2,
     "does not fit its width of 3 bytes"},
    {"value beyond 32 bits in a wide column", "table DB_LEVELS columns 1 widths 8\n  row 5000000000\n", 2,
     "it would read 705032704"},
    {"value beyond 32 bits in a chosen width", "table DB_LEVELS columns 1\n  row 4294967296\n", 2,
     "does not fit 32 bits"},
    {"value in a column of no bytes", "table DB_LEVELS columns 1 widths 0\n  row 5\n", 2, "would read 0"},
    {"fill value too wide", "table DB_LEVELS columns 1 rows 3 widths 2 fill 40000\n", 1,
     "value 40000 in column 1 does not fit"},
    {"negative default high score", "table DB_DEFAULT_HIGH_SCORES columns 2\n  row 67 148\n  row 5 -22\n", 3,
     "a default high score below 0"},
};

TEST(ContentValidation, EachFaultIsRefusedWithFileLineAndReason) {
  for (const FaultCase& c : kFaults) {
    // Names the row in each failure below, since all rows share the same checks.
    SCOPED_TRACE(c.what);
    CompiledFlow flow = compileCase(c.source);
    EXPECT_FALSE(flow.ok());
    // Reporting the fault is not enough: a caller that overlooks the diagnostics must find no
    // bytes to write out.
    EXPECT_TRUE(flow.database.empty());
    std::string expected = "case.flow:" + std::to_string(c.line) + ": ";
    bool found = false;
    for (const Diagnostic& d : flow.diagnostics) {
      std::string text = d.text();
      // The place must open the diagnostic, while the reason may stand anywhere after it. Both are
      // sought in the same diagnostic, so the right line from one and the right words from another
      // do not count.
      if (text.rfind(expected, 0) == 0 && text.find(c.message) != std::string::npos) found = true;
    }
    // Checked after the loop, so a missing diagnostic is shown together with all that were
    // reported instead.
    EXPECT_TRUE(found) << "wanted " << expected << "..." << c.message << "\ngot:\n"
                       << allMessages(flow);
  }
}

// The counterpart of the fault table: a timeout, a tick step, a junction and a command, each with
// the transitions its view needs. VIEW_ABOUT is a target here but is never defined, which is
// accepted because the case is not compiled as complete.
TEST(ContentValidation, AWellFormedFixtureCompiles) {
  CompiledFlow flow = compileCase(
      "view VIEW_INITIAL_WAIT\n  timeout 100\n  on TRIGGER_TIMEOUT -> VIEW_PLATFORM_INITIALIZATION\n"
      "view VIEW_PLATFORM_INITIALIZATION\n  tick hook_tickPlatformInitialization\n"
      "  on TRIGGER_PLATFORM_INITIALIZED -> AFTER\n"
      "junction AFTER\n  if hook_isMoreText -> VIEW_HELP\n  else -> VIEW_ABOUT\n"
      "view VIEW_HELP\n  textbox 0 custom\n  on CMD_BACK -> TARGET_QUIT\n");
  EXPECT_TRUE(flow.ok()) << allMessages(flow);
  EXPECT_FALSE(flow.database.empty());
}

// Faults the source language cannot even spell, checked on the model.
TEST(ContentValidation, ModelFaultsOutsideTheSourceLanguage) {
  // Each case edits a model directly and goes to the validator without any parsing, so values that
  // no source text could produce still reach the checks.
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture anything; all they change must
    // come through the model.
    void (*spoil)(contentc::FlowModel&);
    const char* message;
  };
  // The m and the number beside it in some cases are a made-up place, since there is no source
  // line to point to.
  const Case cases[] = {
      {"command slot 6",
       [](contentc::FlowModel& m) { m.commands.push_back({{"m", 7}, defaultpkg::CMD_OK, 6}); },
       "slots are 0 to 5"},
      {"target below -4",
       [](contentc::FlowModel& m) {
         // A reference, so the edits land in the model itself and not in a copy.
         contentc::ViewDef& v = m.views[defaultpkg::VIEW_INTRO];
         v.defined = true;
         v.timeoutMs = 10;
         // The timeout set above makes TRIGGER_TIMEOUT an event this view can raise, which leaves
         // the target as the fault. -5 is one below the lowest target accepted.
         v.transitions.push_back({{"m", 8}, defaultpkg::TRIGGER_TIMEOUT, 0, 0, -5, ""});
       },
       "target -5 is neither -4 to 69 nor a defined junction"},
      {"target beyond the junctions",
       [](contentc::FlowModel& m) {
         contentc::ViewDef& v = m.views[defaultpkg::VIEW_INTRO];
         v.defined = true;
         v.timeoutMs = 10;
         // 70 is the first number past the views, where only a defined junction could give it a
         // meaning, and this model defines none.
         v.transitions.push_back({{"m", 9}, defaultpkg::TRIGGER_TIMEOUT, 0, 0, 70, ""});
       },
       "target 70 is neither -4 to 69 nor a defined junction"},
      {"view 0 given a row",
       [](contentc::FlowModel& m) { m.views[0].defined = true; },
       "view 0 is no view"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new model for each case, so the fault of one case cannot show up in the messages of the
    // next.
    contentc::FlowModel model;
    c.spoil(model);
    std::vector<Diagnostic> diagnostics;
    contentc::validate(model, {}, diagnostics);
    std::string all;
    for (const Diagnostic& d : diagnostics) all += d.text() + "\n";
    // Only the wanted message is looked for. A nearly empty model may be given other diagnostics
    // as well.
    EXPECT_NE(all.find(c.message), std::string::npos) << all;
  }
}

// Told in one line a kind: what a source left out lacks is many names.
TEST(ContentValidation, TheProductNeedsEveryViewAndTable) {
  // The case's own source is empty, but the real command file is still compiled, so views and
  // tables are what is lacking.
  CompiledFlow flow = compileCase("", true);
  std::string all = allMessages(flow);
  // One diagnostic for all the views and one for all the tables; a report for each name would make
  // this count far larger.
  EXPECT_EQ(flow.diagnostics.size(), 2u) << all;
  EXPECT_NE(all.find("69 of the 69 views are not defined: VIEW_"), std::string::npos) << all;
  EXPECT_NE(all.find(" tables are not defined: DB_"), std::string::npos) << all;
  // The fill gives all 17 rows their four values, so the table counts as defined without a single
  // row line. The other tables are still missing, so this looks only for the absence of this one's
  // name.
  CompiledFlow one = compileCase("table DB_LEVELS columns 4 rows 17 fill 0 0 0 0\n", true);
  EXPECT_EQ(allMessages(one).find("DB_LEVELS"), std::string::npos) << allMessages(one);
}

TEST(ContentValidation, PropertyFileRules) {
  struct Case {
    const char* what;
    // Held as a std::string because some cases are put together at run time, from the many keys or
    // from the shipped lines below.
    std::string bytes;
    // Turns on the rules that hold only for a shipped file: the required keys, and cheats and the
    // catalogue link being off.
    bool release;
    const char* message;  // nullptr: accepted
  };
  std::string many;
  // 33 is one more than the limit. The keys run from Key0 to Key32, all different and each with
  // its line end, so neither the duplicate rule nor the line end rule is broken.
  for (int i = 0; i < 33; ++i) many += "Key" + std::to_string(i) + ": v\n";
  // The keys a release must have, with acceptable values. Release cases add one line to this, so
  // that line alone decides the result.
  const std::string shipped =
      "MIDlet-Name: Plim\nMIDlet-Version: 1.0\nMIDlet-Data-Size: 4096\n";
  // The good file also shows that a carriage return before the line end is accepted and that a
  // value may hold a colon, as in a:b. The cheats case puts spaces around TRUE, so the value must
  // be recognised with them there.
  const Case cases[] = {
      {"a good file", "MIDlet-Name: Plim\r\nGameLinkName-en: a:b\r\n", false, nullptr},
      {"no line end at the end", "MIDlet-Name: Plim", false, "must end with a line end"},
      {"33 properties", many, false, "more than 32 properties"},
      {"a byte beyond ASCII", "MIDlet-Name: Caf\xE9\n", false, "byte 0xE9 is not a plain character"},
      {"a line without a colon", "MIDlet-Name Plim\nX: y\n", false, "has no colon"},
      {"a key given twice", "A: 1\nA: 2\n", false, "key A is already set at line 1"},
      {"the shipped file", shipped + "Enable-Cheats: FALSE\nGameLinkEnabled: FALSE\n", true, nullptr},
      {"cheats on in a release", shipped + "Enable-Cheats:  TRUE \n", true, "cheats must be off"},
      {"catalogue link on in a release", shipped + "GameLinkEnabled: TRUE\n", true,
       "games-catalogue link must be off"},
      {"a release without its name", "MIDlet-Version: 1\nMIDlet-Data-Size: 10\n", true,
       "MIDlet-Name, which is missing"},
      {"a data size that is no number", "MIDlet-Name: a\nMIDlet-Version: 1\nMIDlet-Data-Size: lots\n",
       true, "must be a decimal byte count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Diagnostic> diagnostics;
    contentc::PropertyRules rules;
    rules.release = c.release;
    contentc::checkProperties("plim.cfg", c.bytes, rules, diagnostics);
    std::string all;
    for (const Diagnostic& d : diagnostics) all += d.text() + "\n";
    // An accepted file must give no diagnostics at all, while a refused one needs only to include
    // the wanted message.
    if (!c.message) {
      EXPECT_TRUE(diagnostics.empty()) << all;
    } else {
      EXPECT_NE(all.find(c.message), std::string::npos) << all;
    }
  }
}

// The compiler program itself stops with status 1 and names the place.
TEST(ContentValidation, TheCompilerProgramStopsOnABadSource) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("plim-contentc-bad-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    // The inner block closes the stream before the compiler starts; otherwise the text could still
    // be in the buffer and the program would read an empty file.
    std::ofstream out(dir / "bad.flow");
    out << "view VIEW_INTRO\n  timeout 10\n  on TRIGGER_TIMEOUT -> VIEW_NOWHERE\n";
  }
  // The program's error output goes to a file beside the source, because std::system hands back
  // only a status and the message has to be read afterwards.
  std::string command = std::string(PLIM_BUILD_DIR) + "/tools/plim-contentc fixture " +
                        (dir / "bad.flow").string() + " " + (dir / "out").string() + " 2> " +
                        (dir / "err.txt").string();
  // On POSIX this is a wait status and not the exit code itself: on Linux an exit with 1 comes
  // back as 256. The test therefore asks only for a value other than 0. A shell that cannot find
  // the program gives that too, so the message check below is what shows that the compiler ran and
  // refused the source.
  int status = std::system(command.c_str());
  EXPECT_NE(status, 0);
  EXPECT_NE(readText((dir / "err.txt").string()).find("bad.flow:3: target \"VIEW_NOWHERE\""),
            std::string::npos);
  // A refused source must leave no database behind, or a later build step could pick it up.
  EXPECT_FALSE(fs::exists(dir / "out" / "db"));
  // Reached even when a check above fails, since the EXPECT checks do not leave the test.
  fs::remove_all(dir);
}

}  // namespace
