// The string table against the other sources that name its ids: the colour
// a level asks for is named by string 90 + its colour index.
#include <gtest/gtest.h>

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

}  // namespace
