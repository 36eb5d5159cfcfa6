// The string table against the other sources that name its ids: the colour
// a level asks for is named by string 90 + its colour index.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "content/ContentFiles.h"
#include "contentc/Fonts.h"
#include "contentc/Levels.h"
#include "contentc/Strings.h"
#include "defaultpkg/AppQELplim.h"

namespace {

using content_test::kContentDir;
using content_test::readText;

std::string stringText(const contentc::StringTable& table, int id) {
  auto it = table.entries.find(id);
  if (it == table.entries.end()) return "(none)";
  return std::string(it->second.text.begin(), it->second.text.end());
}

// A level whose one landmark wants colour c; the landmark's command comes
// last, after the settings, so its colour byte sits 12 bytes from the end.
int landmarkColourIndex(const std::string& colour) {
  std::string src =
      "level 1\n"
      "db time=6 exit=1 star_time=3 star_score=2\n"
      "settings respawn=5 exit_gate=0\n"
      "areas auto\n"
      "tile , = ground 1\n"
      "tile A = building 0\n"
      "marker S = start\n"
      "marker E = exit\n"
      "marker L = landmark 1\n"
      "landmark 1 name=1 colour=" + colour + " size=1 reward=1 parts=0:" + colour + "\n"
      "tiles\n";
  for (int row = 0; row < 6; ++row) src += row == 2 ? ",,AA,,,,\n" : ",,,,,,,,\n";
  src += "markers\n";
  for (int row = 0; row < 6; ++row) src += row == 0 ? "S......E\n" : row == 2 ? "..L.....\n" : "........\n";
  std::vector<contentc::Diagnostic> errors, warnings;
  contentc::CompiledLevel level = contentc::compileLevel("t.level", src, errors, warnings);
  // The fixture is smaller than a screen: what the bars hide there is no
  // matter here.
  std::erase_if(errors, [](const contentc::Diagnostic& e) { return e.layout; });
  for (const auto& e : errors) ADD_FAILURE() << colour << ": " << e.text();
  if (!errors.empty() || level.bytes.size() < 15) return -1;
  const auto& b = level.bytes;
  EXPECT_EQ(b[b.size() - 15], 0x15) << colour << ": the landmark command is last";
  return b[b.size() - 12];
}

TEST(StringUses, EachPaintColourIsNamedByItsOwnString) {
  contentc::StringTable table;
  std::vector<contentc::Diagnostic> d;
  ASSERT_TRUE(contentc::parseStrings("en.txt", readText(kContentDir + "/strings/en.txt"), true, table, d));
  for (const char* colour : {"blue", "purple", "red", "orange", "yellow", "green", "brown"}) {
    int c = landmarkColourIndex(colour);
    ASSERT_GE(c, 0) << colour;
    EXPECT_EQ(stringText(table, 90 + c), colour) << "colour index " << c;
  }
}

// Yes and No answer nothing unless the screen asks: each Yes/No view's text
// opens with its question. The views whose text the game picks name their
// strings here (the sound question has no text of its own).
TEST(StringUses, EveryScreenAnsweredByYesOrNoAsksItsQuestion) {
  contentc::StringTable table;
  std::vector<contentc::Diagnostic> d;
  ASSERT_TRUE(contentc::parseStrings("en.txt", readText(kContentDir + "/strings/en.txt"), true, table, d));
  const std::map<std::string, std::vector<int>> customTexts = {
      {"VIEW_ENABLE_SOUNDS", {97}},
      {"VIEW_ENABLE_TILT_CONTROLS_PROMPT", {296}},
      {"VIEW_IN_GAME_TILT_CONFIRM", {299, 300}},
  };
  std::map<std::string, std::vector<int>> asked;
  std::istringstream flow(readText(kContentDir + "/viewflow.flow"));
  std::string line, view;
  std::vector<int> texts;
  bool yes = false;
  auto endView = [&] {
    if (yes && view != "VIEW_GET_MORE_GAMES") asked[view] = texts;
  };
  while (std::getline(flow, line)) {
    std::istringstream words(line);
    std::string w0, w1, w2, w3;
    words >> w0 >> w1 >> w2 >> w3;
    if (w0 == "view" || w0 == "junction") {
      endView();
      view = w0 == "view" ? w1 : "";
      yes = false;
      auto it = customTexts.find(view);
      texts = it != customTexts.end() ? it->second : std::vector<int>{};
    } else if (w0 == "textbox" && w2 == "string") {
      texts = {std::stoi(w3)};
    } else if (w0 == "on" && w1 == "CMD_YES") {
      yes = true;
    }
  }
  endView();
  EXPECT_GE(asked.size(), 8u) << "the flow's Yes/No views were not found";
  for (const auto& [v, ids] : asked) {
    EXPECT_FALSE(ids.empty()) << v << ": a Yes/No view whose text the test does not know";
    for (int id : ids) {
      std::string text = stringText(table, id);
      std::string first = text.substr(0, text.find('|'));
      EXPECT_TRUE(!first.empty() && first.back() == '?') << v << ", string " << id << " asks nothing: " << text;
    }
  }
}

// The colours chapter of the help (with the paragraph the game adds to it)
// says what a bot does to the plim's paint: every "A and B make C" it gives
// is what the game does to an A plim taking a B bot, and its examples show
// each kind of change the game makes: two plain paints mix, a mix takes one
// of its own two paints, a mix turns brown with the third, brown takes the
// bot's paint.
TEST(StringUses, TheColoursHelpSaysWhatABotDoesToThePaint) {
  using defaultpkg::AppQELplim;
  contentc::StringTable table;
  std::vector<contentc::Diagnostic> d;
  ASSERT_TRUE(contentc::parseStrings("en.txt", readText(kContentDir + "/strings/en.txt"), true, table, d));
  std::map<std::string, int> colourOf;
  for (int c = 0; c <= AppQELplim::COLOR_BROWN; ++c) colourOf[stringText(table, 90 + c)] = c;
  auto column = [](int bot) { return bot == AppQELplim::COLOR_RED ? 1 : bot == AppQELplim::COLOR_YELLOW ? 2 : 0; };
  auto plainPaint = [](int c) {
    return c == AppQELplim::COLOR_BLUE || c == AppQELplim::COLOR_RED || c == AppQELplim::COLOR_YELLOW;
  };
  std::string text = stringText(table, 118) + "||" + stringText(table, 271);
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_EQ(text.find("every further bot mixes"), std::string::npos) << text;

  enum Kind { MIX, OWN_PAINT, THIRD_PAINT, FROM_BROWN };
  std::set<Kind> shown;
  const std::regex claim("([a-z]+) and ([a-z]+) make ([a-z]+)");
  for (std::sregex_iterator it(text.begin(), text.end(), claim), end; it != end; ++it) {
    const std::string what = it->str();
    ASSERT_TRUE(colourOf.count((*it)[1]) && colourOf.count((*it)[2]) && colourOf.count((*it)[3])) << what;
    const int from = colourOf[(*it)[1]], bot = colourOf[(*it)[2]], made = colourOf[(*it)[3]];
    ASSERT_TRUE(plainPaint(bot)) << what << ": bots are red, yellow or blue";
    EXPECT_EQ(AppQELplim::PLIM_COLORING_MATRIX[from][column(bot)], made) << what;
    if (plainPaint(from)) {
      // Said of two plain paints, it holds in either order.
      EXPECT_EQ(AppQELplim::PLIM_COLORING_MATRIX[bot][column(from)], made) << what;
      shown.insert(MIX);
    } else if (from == AppQELplim::COLOR_BROWN) {
      shown.insert(FROM_BROWN);
    } else {
      shown.insert(made == bot ? OWN_PAINT : THIRD_PAINT);
    }
  }
  EXPECT_EQ(shown, (std::set<Kind>{MIX, OWN_PAINT, THIRD_PAINT, FROM_BROWN})) << text;
}

// Only the finished training opens the first block for free splash, and a
// revolution opens the others as it reaches them: a player who starts with
// the revolution finds free splash locked. The help's first chapter opens
// on what opens a block.
TEST(StringUses, TheHelpsFirstPageSaysWhatOpensALockedBlock) {
  contentc::StringTable table;
  std::vector<contentc::Diagnostic> d;
  ASSERT_TRUE(contentc::parseStrings("en.txt", readText(kContentDir + "/strings/en.txt"), true, table, d));
  std::string text = stringText(table, 116);
  const std::string page = text.substr(0, text.find("{p}"));
  EXPECT_EQ(page.rfind("{h}", 0), 0u) << page;
  EXPECT_NE(page.find("locked"), std::string::npos) << page;
  EXPECT_NE(page.find("training opens the Old Harbour"), std::string::npos) << page;
  EXPECT_NE(page.find("In a revolution the blocks open in order"), std::string::npos) << page;
  // Winning a block in free splash opens the next one there as well.
  EXPECT_NE(page.find("winning a block, in free splash"), std::string::npos) << page;
}

// A locked district or block picked on a map shows a notice of its own:
// one page, so that OK returns at once, which says what opens a block in
// either mode (the block before it won; in free splash also in a
// revolution, and the finished training for the Old Harbour). The help's
// chapters page on with More and are not it.
TEST(StringUses, TheLockedZonesNoticeSaysWhatOpensItOnOnePage) {
  contentc::StringTable table;
  std::vector<contentc::Diagnostic> d;
  ASSERT_TRUE(contentc::parseStrings("en.txt", readText(kContentDir + "/strings/en.txt"), true, table, d));
  const std::string flow = readText(kContentDir + "/viewflow.flow");
  const std::size_t at = flow.find("\nview VIEW_SAVE_OPTIONS_AFTER_GAME_FAILED\n");
  ASSERT_NE(at, std::string::npos);
  std::istringstream view(flow.substr(at, flow.find("\nview ", at + 1) - at));
  int id = -1;
  std::set<std::string> triggers;
  for (std::string line; std::getline(view, line);) {
    std::istringstream words(line);
    std::string w0, w1, w2, w3;
    words >> w0 >> w1 >> w2 >> w3;
    if (w0 == "textbox" && w1 == "0" && w2 == "string") id = std::stoi(w3);
    if (w0 == "on") triggers.insert(w1);
  }
  EXPECT_EQ(triggers, std::set<std::string>{"CMD_OK"});
  ASSERT_GE(id, 97) << "the notice is a string of the table in the large text box";
  EXPECT_TRUE(id < 116 || id > 121) << id << " is a help chapter";

  const std::string text = stringText(table, id);
  contentc::CompiledFonts fonts;
  ASSERT_TRUE(contentc::compileFonts("fonts.txt", readText(kContentDir + "/fonts/fonts.txt"),
                                     contentc::DEFAULT_FACE_DIR, fonts, d));
  const auto [width, height] = contentc::elementSize(contentc::elementIndex("TEXT_BOX_CONTENT"));
  int bottom = 0;
  for (int line : contentc::lineHeights(fonts, width, std::u16string(text.begin(), text.end()), 0, 2)) {
    bottom += line;
  }
  // A line whose bottom reaches the box's edge is left to the next page.
  EXPECT_LT(bottom, height) << "string " << id << " is more than one page: " << text;

  EXPECT_EQ(text.rfind("{h}", 0), 0u) << text;
  for (const char* needed : {"when you win the one before it", "district opens with its first block",
                             "won in a revolution opens the next one there and in free splash",
                             "in free splash only", "(the training, for the city's first block)"}) {
    EXPECT_NE(text.find(needed), std::string::npos) << needed << ": " << text;
  }
}

// The words a player first meets in the play menu, "block" and
// "revolution", have a help paragraph that says what they are.
TEST(StringUses, TheHelpExplainsBlocksAndRevolutions) {
  contentc::StringTable table;
  std::vector<contentc::Diagnostic> d;
  ASSERT_TRUE(contentc::parseStrings("en.txt", readText(kContentDir + "/strings/en.txt"), true, table, d));
  std::string text = stringText(table, 116);
  std::size_t head = text.find("Blocks and revolutions|");
  ASSERT_NE(head, std::string::npos) << text;
  std::string paragraph = text.substr(head + 23);
  paragraph = paragraph.substr(0, paragraph.find('|'));
  EXPECT_NE(paragraph.find("a block is one level"), std::string::npos) << paragraph;
  EXPECT_NE(paragraph.find("A revolution plays"), std::string::npos) << paragraph;
}

std::string filled(std::string text, const std::map<int, std::string>& values) {
  for (const auto& [tag, value] : values) {
    std::string t = "{" + std::to_string(tag) + "}";
    for (std::size_t at = text.find(t); at != std::string::npos; at = text.find(t, at + value.size())) {
      text.replace(at, t.size(), value);
    }
  }
  return text;
}

// Texts the game fills in where a plain reading would say something false:
// each case gives the string, the values the game fills in a situation the
// string must stay true for, words that would be false there and words the
// text needs to stay true.
TEST(StringUses, FilledTextsStayTrueInEveryCaseTheGameShowsThem) {
  contentc::StringTable table;
  std::vector<contentc::Diagnostic> d;
  ASSERT_TRUE(contentc::parseStrings("en.txt", readText(kContentDir + "/strings/en.txt"), true, table, d));
  struct Case {
    int id;
    std::map<int, std::string> values;
    std::vector<std::string> falseWords, neededWords;
    const char* why;
  } cases[] = {
      {294, {{0, "5"}}, {"or more", "more than"}, {}, "5 is the most stars a block gives"},
      {294, {{0, "1"}}, {"1 stars"}, {}, "the one-star trophy"},
      {122, {}, {"goes to the high score list"}, {" if "}, "a score below the list's lowest entry stays out of it"},
      {238, {{2, "0"}, {3, "2:30"}}, {"Your best"}, {}, "a block never won: 0 and its time limit"},
      // The painting lesson starts at a trigger the plim may reach with a
      // building of the street already painted on its way.
      {145, {}, {"all grey", "still grey"}, {"four buildings"}, "a building painted before the lesson"},
      // Shown for 2.5 s while the score moves on: said as what was reached.
      {264, {{0, "450"}, {1, "12"}}, {}, {"reached"}, "a percentage that goes stale"},
      // The landmark refuses a plim of the wrong colour or one too small.
      {254, {{0, "blue"}, {1, "3"}}, {}, {"blue", "size 3"}, "a blue plim of size 2 is refused"},
      {254, {{0, "red"}, {1, "1"}}, {}, {"red", "or bigger"}, "any size is enough, the colour is not"},
      // The exit opens when the exit score is reached, at any share painted.
      {269, {}, {"bright again"}, {"exit is open"}, "the exit of a block opened at 46 % painted"},
      {270, {}, {"whole city shines"}, {"exit is open"}, "the last block's exit, in free splash too"},
      // The header of a block won: its exit was reached, at any share painted.
      {76, {{0, "5"}}, {"painted"}, {"Exit reached"}, "a block won at 22 % painted"},
      // The training's end, after a win ("Exit reached!") and a loss, also
      // of a training finished before: a rule, not a guess at what happened.
      {104, {}, {"when the time runs out, nothing opens", "?", "is now open", "nothing has opened"},
       {"finishing it opens the first block of the Old Harbour in free splash"}, "the one text of both ends"},
      // The header of a block lost on time, with its exit closed or already
      // open, and of one the player ended from the pause menu.
      {78, {}, {"still grey", "Time", "time"}, {"Exit not reached"}, "an exit opened, then the clock ran out"},
      // The notice of every locked district or block, also where the Old
      // Harbour is open: no line may read as if it still had to open.
      {123, {}, {"the Old Harbour opens", "Old Harbour"}, {"the training, for the city's first block"},
       "a locked block of the Clocktower, the training long finished"},
      {116, {}, {}, {"a revolution alone does not"}, "free splash locked after a revolution's first block"},
      {119, {}, {"three sizes"}, {"size 1 up to size 4"}, "the colour disc reads 1 to 4"},
      {289, {{0, "20"}}, {}, {"in revolution games"}, "only squashes in a revolution count"},
  };
  for (const Case& c : cases) {
    std::string text = filled(stringText(table, c.id), c.values);
    for (const std::string& w : c.falseWords) {
      EXPECT_EQ(text.find(w), std::string::npos) << c.id << " (" << c.why << "): " << text;
    }
    for (const std::string& w : c.neededWords) {
      EXPECT_NE(text.find(w), std::string::npos) << c.id << " (" << c.why << "): " << text;
    }
  }
}

// A new game message that starts with the same five characters as the one
// on screen replaces it at once; any other waits its turn. The percentage
// announcements and the exit-score one share their start, so a later one
// never waits behind an earlier one and shows a figure gone stale.
TEST(StringUses, TheExitScoreAnnouncementsReplaceEachOther) {
  contentc::StringTable table;
  std::vector<contentc::Diagnostic> d;
  ASSERT_TRUE(contentc::parseStrings("en.txt", readText(kContentDir + "/strings/en.txt"), true, table, d));
  const std::string shown = filled(stringText(table, 264), {{0, "450"}, {1, "12"}});
  for (const std::string& next :
       {filled(stringText(table, 264), {{0, "1100"}, {1, "55"}}), filled(stringText(table, 265), {{0, "2100"}})}) {
    EXPECT_EQ(shown.substr(0, 5), next.substr(0, 5)) << shown << " / " << next;
  }
}

// The help sends a drifting tilt to the pause menu's calibration entry,
// by its label, and the pause menu offers it.
TEST(StringUses, TheHelpNamesWhereTheCalibrationIs) {
  contentc::StringTable table;
  std::vector<contentc::Diagnostic> d;
  ASSERT_TRUE(contentc::parseStrings("en.txt", readText(kContentDir + "/strings/en.txt"), true, table, d));
  const std::string flow = readText(kContentDir + "/viewflow.flow");
  const std::size_t pause = flow.find("\nview VIEW_IN_GAME_PAUSE\n");
  ASSERT_NE(pause, std::string::npos);
  const std::string pauseView = flow.substr(pause, flow.find("\nview ", pause + 1) - pause);
  EXPECT_NE(pauseView.find("on CMD_CALIBRATE "), std::string::npos) << pauseView;
  const std::string help = stringText(table, 117), label = stringText(table, 13 + 34);  // CMD_CALIBRATE
  std::size_t tilt = help.find("{h}Tilt|");
  ASSERT_NE(tilt, std::string::npos) << help;
  std::string paragraph = help.substr(tilt + 8);
  paragraph = paragraph.substr(0, paragraph.find('|'));
  EXPECT_NE(paragraph.find("pause and choose " + label), std::string::npos) << paragraph;
  EXPECT_EQ(paragraph.find("options"), std::string::npos) << paragraph;
}

// A trophy not won yet is titled "Not won yet" under the one grey cup: its
// description says what kind of trophy it is.
TEST(StringUses, EveryTrophyDescriptionSaysWhatTrophyItIs) {
  contentc::StringTable table;
  std::vector<contentc::Diagnostic> d;
  ASSERT_TRUE(contentc::parseStrings("en.txt", readText(kContentDir + "/strings/en.txt"), true, table, d));
  for (int id = 287; id <= 294; ++id) {
    std::string text = stringText(table, id);
    std::string head = text.rfind("{h}", 0) == 0 ? text.substr(0, text.find('|')) : "";
    EXPECT_NE(head.find(" trophy"), std::string::npos) << id << ": " << text;
  }
}

// A help chapter longer than its box pages on with More: every page that
// follows holds at least three new lines, never a lone line left over. A
// page shows the lines that end above the box's bottom edge, and the next
// one starts with the line it cut off.
TEST(StringUses, AHelpChapterThatPagesOnFillsItsNextPage) {
  contentc::StringTable table;
  std::vector<contentc::Diagnostic> d;
  ASSERT_TRUE(contentc::parseStrings("en.txt", readText(kContentDir + "/strings/en.txt"), true, table, d));
  contentc::CompiledFonts fonts;
  ASSERT_TRUE(contentc::compileFonts("fonts.txt", readText(kContentDir + "/fonts/fonts.txt"),
                                     contentc::DEFAULT_FACE_DIR, fonts, d));
  const auto [width, height] = contentc::elementSize(contentc::elementIndex("TEXT_BOX_CONTENT"));
  for (int chapter = 0; chapter < 6; ++chapter) {
    std::string text = stringText(table, 116 + chapter);
    if (chapter == 2) text += "||" + stringText(table, 271);
    std::vector<int> lines = contentc::lineHeights(fonts, width, std::u16string(text.begin(), text.end()), 0, 2);
    for (std::size_t start = 0, page = 1;; ++page) {
      std::size_t end = start;
      for (int bottom = 0; end < lines.size() && bottom + lines[end] < height; ++end) bottom += lines[end];
      if (end == lines.size()) break;
      ASSERT_GT(end, start) << "help chapter " << chapter << ": a line taller than the box";
      EXPECT_GE(lines.size() - end, 3u) << "help chapter " << chapter << ": " << lines.size() << " lines, page "
                                        << page << " ends at line " << end;
      start = end;
    }
  }
}

// A {u} highlights one word, up to the next space: a district intro names
// its district with every word of the name highlighted.
TEST(StringUses, DistrictIntrosHighlightTheWholeName) {
  contentc::StringTable table;
  std::vector<contentc::Diagnostic> d;
  ASSERT_TRUE(contentc::parseStrings("en.txt", readText(kContentDir + "/strings/en.txt"), true, table, d));
  for (int district = 0; district < 4; ++district) {
    std::string name = stringText(table, 86 + district), intro = stringText(table, 234 + district);
    std::string marked;
    std::istringstream words(name);
    for (std::string w; words >> w;) marked += (marked.empty() ? "{u}" : " {u}") + w;
    EXPECT_NE(intro.find(marked), std::string::npos) << intro << " should hold " << marked;
  }
}

}  // namespace
