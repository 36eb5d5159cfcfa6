// The string table against the other sources that name its ids: the colour
// a level asks for is named by string 90 + its colour index.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "content/ContentFiles.h"
#include "contentc/Levels.h"
#include "contentc/Strings.h"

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

// Only the finished training opens the first block for free splash, and a
// revolution opens the others as it reaches them: a player who starts with
// the revolution finds free splash locked, so the help must say what opens it.
TEST(StringUses, TheHelpSaysWhatOpensFreeSplash) {
  contentc::StringTable table;
  std::vector<contentc::Diagnostic> d;
  ASSERT_TRUE(contentc::parseStrings("en.txt", readText(kContentDir + "/strings/en.txt"), true, table, d));
  std::string text = stringText(table, 116);
  std::size_t head = text.find("{h}Free splash|");
  ASSERT_NE(head, std::string::npos) << text;
  std::string paragraph = text.substr(head + 15);
  paragraph = paragraph.substr(0, paragraph.find('|'));
  EXPECT_NE(paragraph.find("training"), std::string::npos) << paragraph;
  EXPECT_NE(paragraph.find("revolution"), std::string::npos) << paragraph;
}

}  // namespace
