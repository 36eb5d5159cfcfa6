// The level compiler: the block it writes, the faults it refuses with their
// line, the doubtful cases it warns about, "/levels" and the level table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "content/ContentFiles.h"
#include "contentc/Levels.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/LevelFormat.h"
#include "support/DatabaseFixture.h"

namespace {

using contentc::Diagnostic;

struct Result {
  contentc::CompiledLevel level;
  std::vector<Diagnostic> errors, warnings;
  bool has(const std::vector<Diagnostic>& list, const std::string& text, int line = -1) const {
    for (const Diagnostic& d : list) {
      if (d.message.find(text) != std::string::npos && (line < 0 || d.where.line == line)) return true;
    }
    return false;
  }
  std::string all() const {
    std::string s;
    for (const auto& d : errors) s += "error " + d.text() + "\n";
    for (const auto& d : warnings) s += "warning " + d.text() + "\n";
    return s;
  }
};

// Most fixtures are one screen without a border, so the bars cover their
// edges: their layout faults are left out unless asked for.
Result compile(const std::string& text, bool layout = false) {
  Result r;
  r.level = contentc::compileLevel("t.level", text, r.errors, r.warnings);
  if (!layout) {
    std::erase_if(r.errors, [](const Diagnostic& d) { return d.layout; });
  }
  return r;
}

// A playable district level, 12 x 15: lines 1 to 14 are the head, the
// tiles start at line 16 and the markers at line 32.
struct Source {
  std::string head =
      "level 1\n"                                            // 1
      "db time=6 exit=1 star_time=3 star_score=2\n"          // 2
      "settings respawn=5 exit_gate=0\n"                     // 3
      "areas auto\n"                                         // 4
      "tile , = ground 1\n"                                  // 5
      "tile w = water\n"                                     // 6
      "tile A = building 0\n"                                // 7
      "tile B = building 2\n"                                // 8
      "marker S = start\n"                                   // 9
      "marker E = exit\n"                                    // 10
      "marker y = leech_yellow\n"                            // 11
      "marker G = giver 1\n"                                 // 12
      "marker 1 = waypoint 1\n"                              // 13
      "marker T = target 1\n";                               // 14
  std::string extra;                                         // after the head, before line 15
  std::vector<std::string> tiles = std::vector<std::string>(15, ",,,,,,,,,,,,");
  std::vector<std::string> markers = std::vector<std::string>(15, "............");
  Source() {
    tiles[2] = ",,AA,,BB,,,,";
    tiles[3] = ",,AA,,BB,,,,";
    tiles[10] = "wwww,,,,,,,,";
    markers[0] = "S.y.......E.";
  }
  std::string text() const {
    std::string s = head + extra + "tiles\n";
    for (const auto& t : tiles) s += t + "\n";
    s += "markers\n";
    for (const auto& m : markers) s += m + "\n";
    return s;
  }
};

TEST(LevelCompiler, APlayableLevelCompilesToItsBlock) {
  Source src;
  Result r = compile(src.text());
  ASSERT_TRUE(r.errors.empty()) << r.all();
  const auto& b = r.level.bytes;
  ASSERT_GT(b.size(), 2u + 2 * 180);
  EXPECT_EQ(b[0], 12);
  EXPECT_EQ(b[1], 15);
  EXPECT_EQ(b[2 + 2 * 12 + 2], 0x47) << "grey building, style 0";
  EXPECT_EQ(b[2 + 3 * 12 + 6], 0x57) << "grey building, style 2";
  EXPECT_EQ(b[2 + 180 + 2], 4) << "the leech bot's marker";
  size_t p = 2 + 360;
  EXPECT_EQ(b[p], 2) << "areas across: 12 cells";
  EXPECT_EQ(b[p + 1], 2) << "areas down: 15 cells";
  EXPECT_EQ(b[p + 2], 2) << "two buildings";
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + static_cast<long>(p) + 3, b.begin() + static_cast<long>(p) + 15),
            (std::vector<std::uint8_t>{2, 2, 3, 3, 0x80, 15, 6, 2, 7, 3, 0x80, 15}));
  p += 15;
  // Area lists of areas 6 x 7 cells: one building in each of the top two.
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p) + 6),
            (std::vector<std::uint8_t>{1, 0, 1, 1, 0, 0}));
  p += 6;
  EXPECT_EQ(b[p], 0) << "no borders";
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + static_cast<long>(p) + 1, b.end()),
            (std::vector<std::uint8_t>{1, 0, 10, 4, 0x14, 5, 0, 0}))
      << "one water indicator, the settings";
  EXPECT_EQ(r.level.row.time, 6);
}

TEST(LevelCompiler, MissionsLandmarksAndBordersAreWritten) {
  Source src;
  src.extra =
      "marker L = landmark 2\nmarker p = spawn 3\n"
      "landmark 2 name=4 colour=purple size=3 reward=6 parts=2:red\n"
      "mission 1 paint target=1 time=50 reward=7 reward_time=8 texts=1,-1,3 gate=4\n"
      "mission 3 battle spawn=3 enemy=troop time=20 reward=1 reward_time=2 texts=0,0,0\n"
      "marker H = giver 3\n";
  src.markers[2] = "..T...L.....";
  src.markers[5] = "G...H..p....";
  Result r = compile(src.text());
  ASSERT_TRUE(r.errors.empty()) << r.all();
  // From the border count: 11 bytes of borders, 3 of water, the command
  // length and 43 bytes of commands.
  std::vector<std::uint8_t> tail(r.level.bytes.end() - 58, r.level.bytes.end());
  // Borders: the paint target's building, then the landmark's.
  EXPECT_EQ(std::vector<std::uint8_t>(tail.begin(), tail.begin() + 11),
            (std::vector<std::uint8_t>{2, 2, 2, 3, 3, 29, 6, 2, 7, 3, 34}));
  std::vector<std::uint8_t> commands(r.level.bytes.end() - (4 + 15 + 11 + 13), r.level.bytes.end());
  EXPECT_EQ(commands, (std::vector<std::uint8_t>{
                          0x14, 5, 0, 0,                                              // settings
                          0x15, 2, 4, 1, 3, 6, 0, 255, 255, 2, 255, 255, 255, 255, 255,  // landmark
                          0x17, 1, 1, 50, 7, 8, 1, 255, 3, 0, 4,                       // paint
                          0x19, 3, 3, 1, 0, 20, 1, 2, 0, 0, 0, 0, 255}));              // battle
}

TEST(LevelCompiler, FaultsAreRefusedWithTheirLine) {
  struct Case {
    const char* what;
    std::function<void(Source&)> change;
    const char* message;
    int line;  // -1: any
  } cases[] = {
      {"a grid too wide", [](Source& s) { for (auto& t : s.tiles) t += std::string(60, ','); for (auto& m : s.markers) m += std::string(60, '.'); },
       "a level is 1 to 70 cells across and down", 15},
      {"a short row", [](Source& s) { s.tiles[4] = ",,,"; }, "a row of 3 cells in a grid 12 wide", 20},
      {"an unknown tile", [](Source& s) { s.tiles[5][3] = '?'; }, "'?' is not in the tile legend", 21},
      {"grids of two sizes", [](Source& s) { s.markers.pop_back(); }, "the marker grid has 14 rows", 31},
      {"no settings", [](Source& s) { s.head.replace(s.head.find("settings"), 8, "#ettings"); }, "no \"settings\" line", 1},
      {"settings twice", [](Source& s) { s.extra = "settings respawn=1 exit_gate=0\n"; }, "the settings are given twice", 15},
      {"two starts", [](Source& s) { s.markers[7][7] = 'S'; }, "exactly one start, not 2", 31},
      {"a start on water", [](Source& s) { s.markers[0][0] = '.'; s.markers[10][1] = 'S'; }, "free, dry ground", 42},
      {"a start on a building", [](Source& s) { s.markers[0][0] = '.'; s.markers[2][2] = 'S'; }, "free, dry ground", 34},
      {"no exit", [](Source& s) { s.markers[0][10] = '.'; }, "a level needs an exit", 31},
      {"a second exit", [](Source& s) { s.markers[7][7] = 'E'; }, "a second exit; a level has exactly one", 39},
      {"a painted building", [](Source& s) { s.extra = "tile P = raw 67\n"; s.tiles[8][8] = 'P'; }, "must start grey", 25},
      {"a connector on the street", [](Source& s) { s.extra = "marker + = connector\n"; s.markers[6][0] = '+'; }, "a connector must stand on a building", 39},
      {"a mission without its giver", [](Source& s) { s.extra = "mission 2 colour count=2 colour=red time=9 reward=1 reward_time=1 texts=0,0,0\n"; },
       "mission 2 has no giver", 15},
      {"a mission twice", [](Source& s) { s.extra = "mission 1 colour count=2 colour=red time=9 reward=1 reward_time=1 texts=0,0,0\nmission 1 colour count=2 colour=red time=9 reward=1 reward_time=1 texts=0,0,0\n"; s.markers[5][5] = 'G'; },
       "mission 1 is defined twice", 16},
      {"a race past its waypoints", [](Source& s) { s.extra = "mission 1 race waypoints=1,2 time=9 reward=1 reward_time=1 texts=0,0,0\n"; s.markers[5][5] = 'G'; s.markers[6][5] = '1'; },
       "waypoint 2 is not in the grid", 15},
      {"a waypoint twice in the grid", [](Source& s) { s.extra = "mission 1 race waypoints=1 time=9 reward=1 reward_time=1 texts=0,0,0\n"; s.markers[5][5] = 'G'; s.markers[6][5] = '1'; s.markers[6][7] = '1'; },
       "waypoint 1 is in the grid 2 times", 15},
      {"a race of nine", [](Source& s) { s.extra = "mission 1 race waypoints=1,2,3,4,5,6,7,8,9 time=9 reward=1 reward_time=1 texts=0,0,0\n"; s.markers[5][5] = 'G'; },
       "a race has 1 to 8 waypoints", 15},
      {"a paint target off the corner", [](Source& s) { s.markers[3][3] = 'T'; }, "must sit on a building's top-left cell", 35},
      {"a battle without its spawn", [](Source& s) { s.extra = "mission 1 battle spawn=2 enemy=troop time=9 reward=1 reward_time=1 texts=0,0,0\n"; s.markers[5][5] = 'G'; },
       "spawn group 2 is not in the grid", 15},
      {"an unknown enemy", [](Source& s) { s.extra = "mission 1 battle spawn=2 enemy=dragon time=9 reward=1 reward_time=1 texts=0,0,0\n"; s.markers[5][5] = 'G'; },
       "an enemy is patrol, troop, vehicle or big_vehicle", 15},
      {"a battle of vehicles", [](Source& s) { s.extra = "marker s = spawn 1\nmission 1 battle spawn=1 enemy=vehicle time=9 reward=1 reward_time=1 texts=0,0,0\n"; s.markers[5][5] = 'G'; s.markers[7][7] = 's'; },
       "a battle of vehicles can never be won", 16},
      {"a battle of big vehicles", [](Source& s) { s.extra = "marker s = spawn 1\nmission 1 battle spawn=1 enemy=big_vehicle time=9 reward=1 reward_time=1 texts=0,0,0\n"; s.markers[5][5] = 'G'; s.markers[7][7] = 's'; },
       "a battle of big_vehicles can never be won", 16},
      {"an unknown colour", [](Source& s) { s.extra = "mission 1 colour count=1 colour=grey time=9 reward=1 reward_time=1 texts=0,0,0\n"; s.markers[5][5] = 'G'; },
       "\"grey\" is not a paint colour", 15},
      {"a landmark of size 5", [](Source& s) { s.extra = "marker L = landmark 1\nlandmark 1 name=1 colour=red size=5 reward=1 parts=0:red\n"; s.markers[2][2] = 'L'; },
       "\"size\" must be a whole number from 1 to 4", 16},
      {"a landmark without part colours", [](Source& s) { s.extra = "marker L = landmark 1\nlandmark 1 name=1 colour=red size=1 reward=1 parts=2:red\n"; s.markers[2][2] = 'L'; },
       "needs a part colour for style 0", 16},
      {"a landmark off the buildings", [](Source& s) { s.extra = "marker L = landmark 1\nlandmark 1 name=1 colour=red size=1 reward=1 parts=0:red\n"; s.markers[6][6] = 'L'; },
       "a landmark marker must stand on a building tile", 40},
      {"a landmark never marked", [](Source& s) { s.extra = "landmark 1 name=1 colour=red size=1 reward=1 parts=0:red\n"; }, "landmark 1 has no marker", 15},
      {"a marked landmark never defined", [](Source& s) { s.extra = "marker L = landmark 3\n"; s.markers[2][6] = 'L'; }, "landmark 3 is marked but not defined", 32},
      {"a level under a minute", [](Source& s) { s.head.replace(s.head.find("time=6"), 6, "time=5"); }, "\"time\" must be a whole number from 6", 2},
      {"an exit score of 0", [](Source& s) { s.head.replace(s.head.find("exit=1"), 6, "exit=0"); }, "\"exit\" must be a whole number from 1", 2},
      {"a district level without buildings", [](Source& s) { s.tiles[2] = s.tiles[3] = std::string(12, ','); }, "a district level needs buildings", 15},
      {"thirteen letter spots", [](Source& s) { s.extra = "marker l = letter\n"; s.markers[12] = "llllllllllll"; s.markers[13][0] = 'l'; }, "13 letter spots", 32},
      {"too many sprites", [](Source& s) { s.extra = "marker c = civilian\n"; for (int r = 4; r < 15; ++r) s.markers[static_cast<size_t>(r)] = "cccccccccccc"; },
       "up to 134 sprites at once", 32},
      {"a target and a landmark on one building", [](Source& s) { s.extra = "marker L = landmark 1\nlandmark 1 name=1 colour=red size=1 reward=1 parts=0:red\n"; s.markers[2][2] = 'T'; s.markers[3][3] = 'L'; },
       "a building carries markers 29 and 33; it gets one border", 37},
      {"a target on twelve cells", [](Source& s) { s.tiles[12] = s.tiles[14] = "A,A,A,A,A,A,"; s.markers[12] = s.markers[14] = "T.T.T.T.T.T."; },
       "paint target 1 is on 12 cells; at most 11 get an indicator", 31},
      {"nine water regions", [](Source& s) { s.tiles[12] = "w,w,w,w,w,w,"; s.tiles[14] = "w,w,w,,,,,,,"; }, "10 water regions; at most 8", 15},
      {"an unknown statement", [](Source& s) { s.extra = "paint everything\n"; }, "unknown statement \"paint\"", 15},
      {"an unknown marker", [](Source& s) { s.extra = "marker Q = dragon\n"; }, "unknown marker \"dragon\"", 15},
      {"a block past 16", [](Source& s) { s.head.replace(0, 7, "level 17"); }, "a block from 0 to 16", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Source src;
    c.change(src);
    Result r = compile(src.text());
    EXPECT_TRUE(r.has(r.errors, c.message, c.line)) << r.all();
    EXPECT_TRUE(r.level.bytes.empty());
  }
}

TEST(LevelCompiler, CountsPastTheWorldsTablesAreRefused) {
  // One-cell buildings with a street between, in a grid of w x h cells.
  auto spread = [](int w, int h, char building, char marker) {
    Source s;
    s.tiles.assign(static_cast<size_t>(h), std::string(static_cast<size_t>(w), ','));
    s.markers.assign(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
    for (int r = 1; r < h; r += 2) {
      for (int c = 0; c < w; c += 2) {
        s.tiles[static_cast<size_t>(r)][static_cast<size_t>(c)] = building;
        if (marker) s.markers[static_cast<size_t>(r)][static_cast<size_t>(c)] = marker;
      }
    }
    s.markers[0][0] = 'S';
    s.markers[0][1] = 'E';
    return s;
  };
  Source borders = spread(42, 15, 'A', 'T');
  Result r = compile(borders.text());
  EXPECT_TRUE(r.has(r.errors, "building borders; at most 20")) << r.all();
  Source crowded = spread(32, 16, 'A', 0);
  crowded.head.replace(crowded.head.find("areas auto"), 10, "areas 1x1");
  r = compile(crowded.text());
  EXPECT_TRUE(r.has(r.errors, "building area 0 holds 128 objects; at most 127")) << r.all();
  Source many = spread(64, 16, 'A', 0);
  r = compile(many.text());
  EXPECT_TRUE(r.has(r.errors, "256 buildings and props; at most 255")) << r.all();
  Source commands;
  for (int m = 1; m <= 7; ++m) {
    commands.extra += "marker " + std::to_string(m + 1) + " = giver " + std::to_string(m) + "\n";
    commands.extra += "mission " + std::to_string(m) + " race waypoints=1 time=9 reward=1 reward_time=1 texts=0,0,0\n";
    commands.markers[6][static_cast<size_t>(m)] = static_cast<char>('1' + m);
  }
  commands.markers[8][0] = '1';
  commands.head.replace(commands.head.find("marker G = giver 1\n"), 19, "");
  r = compile(commands.text());
  EXPECT_TRUE(r.has(r.errors, "the commands take 130 bytes; at most 127", 3)) << r.all();
}

TEST(LevelCompiler, DoubtfulCasesAreWarnedAbout) {
  struct Case {
    const char* what;
    std::function<void(Source&)> change;
    const char* message;
  } cases[] = {
      {"a walled-off exit", [](Source& s) { s.extra = "tile x = void\n"; s.tiles[1] = "xxxxxxxxxxxx"; s.markers[0][10] = '.'; s.markers[5][10] = 'E'; },
       "no exit can be reached from the start"},
      {"a giver out of reach", [](Source& s) { s.extra = "tile x = void\nmission 1 colour count=1 colour=red time=9 reward=1 reward_time=1 texts=0,0,0\n"; s.tiles[9] = "xxxxxxxxxxxx"; s.markers[12][3] = 'G'; s.markers[0][10] = '.'; s.markers[1][10] = 'E'; },
       "a mission giver at column 3 cannot be reached"},
      {"a score out of reach", [](Source& s) { s.head.replace(s.head.find("exit=1"), 6, "exit=9"); }, "below the exit score of 9000"},
      {"too few letter spots", [](Source& s) { s.extra = "marker l = letter\n"; s.markers[7][7] = 'l'; }, "fewer than 4 letter spots"},
      {"a tiny grid", [](Source& s) { s.tiles.resize(8); s.markers.resize(8); }, "smaller than the screen"},
      {"enemies and no water", [](Source& s) { s.extra = "marker p = patrol\n"; s.tiles[10] = std::string(12, ','); s.markers[5][5] = 'p'; },
       "no water it can reach washes the dark off"},
      {"an exit deep inside", [](Source& s) { for (auto& t : s.tiles) t += ",,"; for (auto& m : s.markers) m += ".."; s.markers[0][10] = '.'; s.markers[7][6] = 'E'; },
       "the exit at column 6 lies 6 cells from the nearest edge"},
      {"a crowded view", [](Source& s) { for (size_t r = 5; r < 15; r += 2) s.tiles[r] = "A,A,A,A,A,A,"; s.tiles[1] = "A,A,A,A,A,A,"; },
       "buildings and props; at most 30 are drawn"},
      {"a training without its tutorial", [](Source& s) { s.head.replace(0, 7, "level 0"); }, "lacks its tutorial marker 69"},
      // A wall across row 6 with gate 1 in it; the start, giver and exit above.
      {"a race behind the gate it opens",
       [](Source& s) {
         s.extra = "tile x = void\nmarker g = gate 1\n"
                   "mission 1 race time=9 reward=1 reward_time=1 texts=0,-1,-1 gate=1 waypoints=1\n";
         s.tiles[6] = "xxxxx,xxxxxx";
         s.markers[6][5] = 'g';
         s.markers[1][8] = 'G';
         s.markers[9][2] = '1';
       },
       "mission 1's flag at column 2, row 9 lies behind gate 1, which the mission itself opens"},
      // The same wall; a patrol and a paint mission on the near side, the
      // only water beyond the gate.
      {"walkers where no water is before the gate opens",
       [](Source& s) {
         s.extra = "tile x = void\nmarker g = gate 1\nmarker p = patrol\n"
                   "mission 1 paint target=1 time=9 reward=1 reward_time=1 texts=0,-1,-1 gate=1\n";
         s.tiles[6] = "xxxxx,xxxxxx";
         s.markers[6][5] = 'g';
         s.markers[1][8] = 'G';
         s.markers[2][2] = 'T';
         s.markers[4][9] = 'p';
       },
       "before any gate opens, walkers can darken the plim where no water it can reach"},
      {"marked buildings behind the gate they open",
       [](Source& s) {
         s.extra = "tile x = void\nmarker g = gate 1\n"
                   "mission 1 paint target=1 time=9 reward=1 reward_time=1 texts=0,-1,-1 gate=1\n";
         s.tiles[6] = "xxxxx,xxxxxx";
         s.tiles[2] = s.tiles[3] = std::string(12, ',');
         s.tiles[8] = s.tiles[9] = ",,AA,,,,,,,,";
         s.markers[6][5] = 'g';
         s.markers[1][8] = 'G';
         s.markers[8][2] = 'T';
       },
       "mission 1's marked building at column 2, row 8 lies behind gate 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Source src;
    c.change(src);
    Result r = compile(src.text());
    EXPECT_TRUE(r.errors.empty()) << r.all();
    EXPECT_TRUE(r.has(r.warnings, c.message)) << r.all();
  }
  Result clean = compile(Source().text());
  EXPECT_FALSE(clean.has(clean.warnings, "reached")) << clean.all();
  // The same race with its flag before the gate is fine.
  Source before;
  before.extra = "tile x = void\nmarker g = gate 1\n"
                 "mission 1 race time=9 reward=1 reward_time=1 texts=0,-1,-1 gate=1 waypoints=1\n";
  before.tiles[6] = "xxxxx,xxxxxx";
  before.markers[6][5] = 'g';
  before.markers[1][8] = 'G';
  before.markers[4][2] = '1';
  Result fine = compile(before.text());
  EXPECT_FALSE(fine.has(fine.warnings, "lies behind gate")) << fine.all();
  // A race is won dark, so walkers before its gate need no water there.
  before.extra += "marker p = patrol\n";
  before.markers[4][9] = 'p';
  Result dark = compile(before.text());
  EXPECT_FALSE(dark.has(dark.warnings, "walkers can darken")) << dark.all();
}

// Walls are drawn and block: the wall's tile with a block marker on each
// cell. Void shows black, so void the camera can show is warned about on
// its row, and so is a wall across the way the won plim rolls out.
TEST(LevelCompiler, WallsAreDrawnAndVoidInViewIsWarnedAbout) {
  Source walled;
  walled.extra = "tile x = wall\n";
  walled.tiles[6] = "xxxxx,xxxxxx";
  Result r = compile(walled.text());
  ASSERT_TRUE(r.errors.empty()) << r.all();
  EXPECT_FALSE(r.has(r.warnings, "void") || r.has(r.warnings, "way out")) << r.all();
  const int cols = 12;
  EXPECT_EQ(r.level.tiles[static_cast<size_t>(6 * cols)], 11 | 0x20);
  EXPECT_EQ(r.level.markers[static_cast<size_t>(6 * cols)], 94);
  EXPECT_EQ(r.level.markers[static_cast<size_t>(6 * cols + 5)], 0) << "the doorway is street";

  struct Case {
    const char* what;
    std::function<void(Source&)> change;
    const char* message;
    int line;
    bool error;
  } cases[] = {
      {"a marker on a wall", [](Source& s) { s.extra = "tile x = wall\n"; s.tiles[6] = "xxxxx,xxxxxx"; s.markers[6][2] = 'y'; },
       "the wall at column 2 carries marker 4", 39, true},
      {"the wall's look without its blocker", [](Source& s) { s.extra = "tile x = ground 11 variant\n"; },
       "ground 11 variant is the look of walls", 15, true},
      {"void in view", [](Source& s) { s.extra = "tile x = void\n"; s.tiles[6] = "xxxxx,xxxxxx"; },
       "11 void cells from column 0 show black in play", 23, false},
      {"a wall under the exit", [](Source& s) { s.extra = "tile x = wall\n"; s.tiles.insert(s.tiles.begin(), "xxxxxxxxxxxx"); s.markers.insert(s.markers.begin(), "............"); },
       "the plim leaving the exit at column 10 rolls into a wall at column 10, row 0", 35, false},
      // Opened only under the exit: a plim leaning off the straight way
      // meets the wall beside the gap.
      {"a narrow gap under the exit", [](Source& s) { s.extra = "tile x = wall\n"; s.tiles.insert(s.tiles.begin(), "xxxxxxxxx,,x"); s.markers.insert(s.markers.begin(), "............"); },
       "the border's wall at column 6 lies within 4 cells of the exit at column 10, row 1", 17, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Source src;
    c.change(src);
    Result res = compile(src.text());
    EXPECT_TRUE(res.has(c.error ? res.errors : res.warnings, c.message, c.line)) << res.all();
  }
  // Void the camera never shows, far past a wall from where the plim can
  // go, is no fault.
  Source far;
  far.extra = "tile x = wall\ntile v = void\n";
  far.tiles.resize(40, std::string(12, ','));
  far.markers.resize(40, std::string(12, '.'));
  far.tiles[15] = "xxxxxxxxxxxx";
  far.tiles[39] = "vvvvvvvvvvvv";
  Result hidden = compile(far.text());
  EXPECT_FALSE(hidden.has(hidden.warnings, "void")) << hidden.all();

  // An exit that fills the border column beside it, so that the border is
  // reached only through the exit: the border's wall above it lies by the
  // exit's border cells, which the plim meets only from the exit's other
  // cells, five rows below; no fault. A wall that near those is one.
  Source door;
  door.extra = "tile x = wall\n";
  for (int r = 1; r <= 6; ++r) door.tiles[static_cast<size_t>(r)][0] = 'x';
  for (int r = 12; r <= 14; ++r) door.tiles[static_cast<size_t>(r)] = "xxxxxxxxxxxx";
  door.markers[0] = "S.y.........";
  for (int r = 7; r <= 11; ++r) door.markers[static_cast<size_t>(r)][0] = 'E';
  door.markers[11] = "EEEE........";
  Result d = compile(door.text());
  ASSERT_TRUE(d.errors.empty()) << d.all();
  EXPECT_FALSE(d.has(d.warnings, "border's wall") || d.has(d.warnings, "way out")) << d.all();
  door.tiles[7][0] = 'x';
  door.markers[7][0] = '.';
  Result near = compile(door.text());
  EXPECT_TRUE(near.has(near.warnings, "the border's wall at column 0 lies within 4 cells of the exit at column 1, row 11"))
      << near.all();
}

// What the camera, stopped at the level's top or bottom edge, leaves under
// the score bar (the top row) or the bottom strip (the last three rows),
// and, stopped in a top corner, under the two discs below the bar, the
// pockets that wedge a plim sliding along a face and the streets one cell
// wide: refused with their line. A level 12 x 19 with a walled top row,
// walled corners below it (two by two) and three walled rows at the
// bottom, the start and the exit clear of them, two-cell streets round its
// block, passes.
TEST(LevelCompiler, WhatTheBarsHideAndNotchesAreRefused) {
  struct Layout {
    std::vector<std::string> tiles = std::vector<std::string>(19, ",,,,,,,,,,,,");
    std::vector<std::string> markers = std::vector<std::string>(19, "............");
    bool extra_narrow = false;
    std::string extra;  // one more marker's line
    std::string text() const {
      std::string s = "level 1\ndb time=6 exit=1 star_time=3 star_score=2\nsettings respawn=5 exit_gate=0\n"
                      "tile , = ground 1\ntile x = wall\ntile A = building 0\ntile B = building 2\n"
                      "marker S = start\nmarker E = exit\nmarker l = letter\nmarker p = patrol\n";
      // The tiles at line 13, the markers at line 33 (a line later with an
      // extra marker).
      s += extra_narrow ? "marker n = narrow\ntiles\n" : extra + "tiles\n";
      for (const auto& t : tiles) s += t + "\n";
      s += "markers\n";
      for (const auto& m : markers) s += m + "\n";
      return s;
    }
    Layout() {
      tiles[0] = tiles[16] = tiles[17] = tiles[18] = "xxxxxxxxxxxx";
      tiles[1] = tiles[2] = "xx,,,,,,,,xx";
      tiles[5] = ",,AAAAAAAA,,";
      tiles[6] = ",,AAAAAAAA,,";
      markers[2][4] = 'S';
      // Two rows above the walls at the east side, out of the pause
      // slider's corner.
      markers[14][10] = 'E';
    }
  };
  Result fine = compile(Layout().text(), true);
  EXPECT_TRUE(fine.errors.empty()) << fine.all();
  EXPECT_FALSE(fine.has(fine.warnings, "under the") || fine.has(fine.warnings, "notch")) << fine.all();

  struct Case {
    const char* what;
    std::function<void(Layout&)> change;
    const char* message;  // empty: no layout fault
    int line;
  } cases[] = {
      {"a gap in the top wall", [](Layout& l) { l.tiles[0][6] = ','; },
       "1 cell the plim reaches from column 6 lie under the score bar", 13},
      {"a gap in the top wall behind a leech bot",
       [](Layout& l) { l.extra = "marker y = leech_yellow\n"; l.tiles[0][6] = ','; l.markers[1][6] = 'y'; },
       "1 cell the plim reaches from column 6 lie under the score bar", 14},
      {"a gap in the top wall behind a heavy block",
       [](Layout& l) { l.extra = "marker o = big_obstacle\n"; l.tiles[0][6] = ','; l.markers[1][6] = 'o'; },
       "1 cell the plim reaches from column 6 lie under the score bar", 14},
      {"the plim in the top left corner", [](Layout& l) { l.tiles[2][1] = ','; },
       "the cell the plim reaches at column 1, row 2 lies under the colour disc at the top left", 15},
      {"the plim under the badge beside the right wall", [](Layout& l) { l.tiles[1][10] = ','; },
       "the cell the plim reaches at column 10, row 1 lies under the painted badge at the top right", 14},
      {"a letter under the badge", [](Layout& l) { l.tiles[2][10] = ','; l.markers[2][10] = 'l'; },
       "a letter spot at column 10, row 2 lies under the painted badge at the top right", 35},
      {"the exit under the strip", [](Layout& l) { l.tiles[16] = ",xxxxxxxxxxx"; l.markers[14][10] = '.'; l.markers[16][0] = 'E'; },
       "the exit at column 0 lies under the bottom strip", 49},
      {"a unit on the third row from the bottom", [](Layout& l) { l.tiles[16][5] = ','; l.markers[16][5] = 'p'; },
       "a unit at column 5 lies under the bottom strip", 49},
      {"a letter on the top row", [](Layout& l) { l.tiles[0][3] = ','; l.markers[0][3] = 'l'; },
       "a letter spot at column 3 lies under the score bar", 33},
      {"a notch one cell wide", [](Layout& l) { l.tiles[6][5] = ','; },
       "a notch 1 cell wide at column 5, row 6 wedges a plim sliding along the row", 19},
      {"a notch two cells wide", [](Layout& l) { l.tiles[5][5] = l.tiles[5][6] = ','; },
       "a notch 2 cells wide at column 5, row 5", 18},
      {"a notch at a wall's end", [](Layout& l) { l.tiles[7] = "xx,AAAAAAA,,"; },
       "a notch 1 cell wide at column 2, row 7 wedges a plim sliding along the row", 20},
      {"a notch three cells wide where a bot grows the plim to the top",
       [](Layout& l) { l.extra = "marker y = leech_yellow\n"; l.tiles[5] = ",,A,,,AAAA,,"; l.markers[12][6] = 'y'; },
       "a notch 3 cells wide at column 3, row 5 wedges a plim sliding along the row; fill it or widen it to four cells",
       19},
      {"a dead end one cell wide", [](Layout& l) { l.tiles[8] = ",,,,,,AAA,,,"; l.tiles[9] = l.tiles[10] = ",,,,,,A,A,,,"; },
       "a notch 1 cell wide at column 7, row 9 wedges a plim sliding along the row", 22},
      {"a street one cell wide", [](Layout& l) { l.tiles[5] = l.tiles[6] = ",AAAAAAAAA,,"; },
       "a street one cell wide from column 0, row 5, 2 cells down, holds the largest plim", 18},
      {"a lane one cell wide under the top wall", [](Layout& l) { l.tiles[1] = ",,,,,,,,,,xx"; l.tiles[2] = "AAAAAAA,,,xx"; l.markers[2][4] = '.'; l.markers[3][4] = 'S'; },
       "a street one cell wide from column 1, row 1, 6 cells across", 14},
      {"a tall building facing the top street", [](Layout& l) { l.tiles[3] = l.tiles[4] = ",,,BBBBBB,,,"; },
       "cells the plim rolls on from column 3 hide the smallest plim behind the roofs", 15},
      {"a low building facing the top street", [](Layout& l) { l.tiles[3] = l.tiles[4] = ",,,AAAAAA,,,"; }, "", 0},
      {"a letter two cells along the top street from the badge", [](Layout& l) { l.markers[1][9] = 'l'; },
       "a letter spot at column 9, row 1 lies under the painted badge at the top right while the plim rolls at column 7",
       34},
      {"a letter by the left wall, three rows and more above the plim by that wall, the camera stopped on columns",
       [](Layout& l) { l.markers[5][1] = 'l'; },
       "a letter spot at column 1, row 5 lies under the colour disc at the top left while the plim rolls at column 0, row 8",
       38},
      {"a unit there: it walks off", [](Layout& l) { l.markers[5][1] = 'p'; }, "", 0},
      {"a narrow marker keeps the big sizes out", [](Layout& l) { l.extra_narrow = true; l.tiles[5] = l.tiles[6] = ",AAAAAAAAA,,"; l.markers[5][0] = l.markers[6][0] = 'n'; }, "", 0},
      {"three cells wide rolls out", [](Layout& l) { l.tiles[6][4] = l.tiles[6][5] = l.tiles[6][6] = ','; }, "", 0},
      {"a way through the face", [](Layout& l) { l.tiles[5][5] = l.tiles[6][5] = l.tiles[5][6] = l.tiles[6][6] = ','; }, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout l;
    c.change(l);
    Result r = compile(l.text(), true);
    if (*c.message) {
      EXPECT_TRUE(r.has(r.errors, c.message, c.line)) << r.all();
    } else {
      EXPECT_FALSE(r.has(r.errors, "notch") || r.has(r.errors, "under the") || r.has(r.errors, "hide the")) << r.all();
    }
  }
  // The training has no exception.
  Layout training;
  training.tiles[0][6] = ',';
  std::string text = training.text();
  text.replace(0, 7, "level 0");
  Result t = compile(text, true);
  EXPECT_TRUE(t.has(t.errors, "under the score bar")) << t.all();
}

// The estimate of one pass counts a building as what one bump colours,
// bumping the grey ones row by row from the top: an L of one style is one
// building, a connector makes its building change colour with the one it
// touches, and a landmark pays its reward, not a building's points. The
// two blocks of the source are A at columns 2-3 and B at 6-7, rows 2-3.
TEST(LevelCompiler, TheScoreEstimateCountsWhatOneBumpColours) {
  const std::string landmark = "marker L = landmark 1\nlandmark 1 name=1 colour=red size=1 reward=4 parts=2:red\n";
  struct Case {
    const char* what;
    std::function<void(Source&)> change;
    long long estimate;
  } cases[] = {
      {"two blocks", [](Source&) {}, 200},
      {"an L of one style", [](Source& s) { s.tiles[4] = ",,AAAA,,,,,,"; }, 200},
      {"a connector on the right block's first cell",
       [](Source& s) { s.tiles[2] = s.tiles[3] = ",,AABB,,,,,,"; s.markers[2][4] = 'k'; }, 100},
      {"a connector on the left block's last cell: the left one is bumped first and colours only itself",
       [](Source& s) { s.tiles[2] = s.tiles[3] = ",,AABB,,,,,,"; s.markers[2][3] = 'k'; }, 200},
      {"a landmark", [&](Source& s) { s.extra += landmark; s.markers[3][7] = 'L'; }, 100 + 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Source src;
    src.head.replace(src.head.find("exit=1"), 6, "exit=99");
    src.extra = "marker k = connector\n";
    c.change(src);
    Result r = compile(src.text());
    ASSERT_TRUE(r.errors.empty()) << r.all();
    EXPECT_TRUE(r.has(r.warnings, "one pass scores about " + std::to_string(c.estimate) + ",")) << r.all();
  }
}

// A landmark's marker stands for its whole building, since the colouring
// rule reads the marker of the cell the plim hits; a cell with a marker of
// its own keeps it, and the other building is left alone.
TEST(LevelCompiler, ALandmarkMarkerCoversItsBuilding) {
  Source src;
  src.extra = "marker L = landmark 1\nmarker k = connector\n"
              "landmark 1 name=1 colour=red size=1 reward=4 parts=2:red\n";
  src.tiles[4] = ",,,,,,BB,,,,";
  src.markers[3][7] = 'L';
  src.markers[4][6] = 'k';
  Result r = compile(src.text());
  ASSERT_TRUE(r.errors.empty()) << r.all();
  const auto& m = r.level.markers;
  auto at = [&](int c, int row) { return static_cast<int>(m[static_cast<size_t>(c + row * 12)]); };
  for (auto [c, row] : {std::pair{6, 2}, {7, 2}, {6, 3}, {7, 3}, {7, 4}}) EXPECT_EQ(at(c, row), 33) << c << "," << row;
  EXPECT_EQ(at(6, 4), 92) << "the connector stays";
  for (auto [c, row] : {std::pair{2, 2}, {3, 3}}) EXPECT_EQ(at(c, row), 0) << "block A is no landmark";
  // The block carries them too: the marker grid follows the tiles.
  EXPECT_EQ(r.level.bytes[2 + 180 + 2 * 12 + 6], 33);
}

TEST(LevelCompiler, TheLevelsFileAndTheLevelTable) {
  EXPECT_EQ(contentc::levelsFile({{1, 2, 3}, std::vector<std::uint8_t>(300, 7)}).size(), 2u + 3 + 2 + 300 + 2);
  EXPECT_EQ(contentc::levelsFile({{1, 2, 3}}), (std::vector<std::uint8_t>{0, 3, 1, 2, 3, 0, 0}));
  EXPECT_EQ(contentc::levelsFile({}), (std::vector<std::uint8_t>{0, 0}));

  contentc::FlowModel model;
  contentc::TableDef table;
  table.id = defaultpkg::DB_LEVELS;
  table.columns = 4;
  table.rows.assign(3, {0, 0, 0, 0});
  table.rows[2] = {7, 2, 5, 3};
  model.tables.push_back(table);
  Result one = compile(Source().text());
  std::vector<contentc::CompiledLevel> levels{one.level};
  levels[0].block = 0;
  std::vector<Diagnostic> errors;
  contentc::applyLevelRows(levels, model, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("block 1 of DB_LEVELS needs a time"), std::string::npos) << "row 1 has no level";
  EXPECT_EQ(model.tables[0].rows[0], (std::vector<std::int64_t>{6, 1, 3, 2}));
  levels[0].block = 2;
  errors.clear();
  contentc::applyLevelRows(levels, model, errors);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].message.find("row 2 of DB_LEVELS is written in the tables too"), std::string::npos);
}

TEST(LevelCompiler, TheBlocksOfADirectoryRunFromZero) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("plim-levels-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Source zero, two;
  zero.head.replace(0, 7, "level 0");
  two.head.replace(0, 7, "level 2");
  const std::string zeroText = zero.text();
  testsupport::writeFile(dir.string(), "00-a.level", std::vector<std::uint8_t>(zeroText.begin(), zeroText.end()));
  const std::string twoText = two.text();
  testsupport::writeFile(dir.string(), "02-b.level", std::vector<std::uint8_t>(twoText.begin(), twoText.end()));
  std::vector<Diagnostic> errors, warnings;
  auto levels = contentc::compileLevelDirectory(dir.string(), errors, warnings);
  std::erase_if(errors, [](const Diagnostic& d) { return d.layout; });  // the fixture's edges
  EXPECT_EQ(levels.size(), 2u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("no level file holds blocks 1, 3 to 16"), std::string::npos) << errors[0].text();
  fs::remove_all(dir);
}

// The exit's look: every exit cell on ground becomes the exit's piece,
// sideways (4) or up and down (7), its variant pointing west or up, as the
// game steers the won plim from that cell; on water it stays water; a piece
// that leads up or down must join ground above or below, or the game draws
// it as the sideways one.
TEST(LevelCompiler, ExitCellsOnGroundTakeTheExitsLookPointingOut) {
  struct Case {
    const char* what;
    int col, row;
    int tile;
  };
  const Case cases[] = {
      {"by the west edge", 1, 7, 4 | 0x20},
      {"by the top", 7, 1, 7 | 0x20},
      {"by the bottom", 7, 13, 7},
      {"by the east edge", 10, 7, 4},
      {"in the middle: the nearest edge", 6, 6, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Source src;
    src.markers[0] = "S.y.........";
    src.markers[static_cast<size_t>(c.row)][static_cast<size_t>(c.col)] = 'E';
    Result r = compile(src.text());
    ASSERT_TRUE(r.errors.empty()) << r.all();
    EXPECT_EQ(r.level.tiles[static_cast<size_t>(c.row * 12 + c.col)], c.tile);
    EXPECT_EQ(r.level.tiles[static_cast<size_t>(c.row * 12 + c.col + 1)], 1) << "its neighbour keeps its ground";
  }
  Source water;
  water.markers[0] = "S.y.........";
  water.markers[10][1] = 'E';
  Result wet = compile(water.text());
  EXPECT_EQ(wet.level.tiles[10 * 12 + 1], 12) << wet.all();

  Source shut;
  shut.tiles[0] = ",,,,,,,wwww,";
  shut.tiles[1] = ",,,,,,,,,,,,";
  shut.tiles[2] = ",,AA,,BB,ww,";
  shut.markers[0] = "S.y.........";
  shut.markers[1][9] = 'E';
  Result r = compile(shut.text());
  EXPECT_TRUE(r.has(r.errors, "leads up or down but has no ground above or below")) << r.all();

  Source lookalike;
  lookalike.extra = "tile 7 = ground 7\n";  // the tiles start a line later
  lookalike.tiles[6] = ",,,,,7,,,,,,";
  Result l = compile(lookalike.text());
  EXPECT_TRUE(l.has(l.warnings, "ground 7 at column 5 looks like the exit", 17 + 6)) << l.all();
}

TEST(LevelCompiler, TheRealLevelsCompileWithoutFaults) {
  std::vector<Diagnostic> errors, warnings;
  auto levels = contentc::compileLevelDirectory(content_test::kContentDir + "/levels", errors, warnings);
  for (const auto& e : errors) ADD_FAILURE() << e.text();
  for (const auto& w : warnings) ADD_FAILURE() << "warning " << w.text();
  ASSERT_GE(levels.size(), 2u);
  EXPECT_EQ(levels[0].block, 0);
  EXPECT_EQ(levels[1].block, 1);
  // The maps for review draw every cell.
  contentc::LevelMap map = contentc::drawLevelMap(levels[1], 4);
  EXPECT_EQ(map.width, levels[1].cols * 4);
  EXPECT_EQ(map.argb.size(), static_cast<size_t>(map.width * map.height));
}


// The row a district level's measure gives, by the rule its comment states:
// the exit at 40 % and the star at 85 % of the score in thousands rounded
// down (at least 1, the star at least 1 above the exit); the time four
// times the seconds and the star time a quarter more than them, in tens of
// seconds rounded up (at least 15 and 6).
contentc::LevelRow rowByTheRule(int seconds, int score) {
  contentc::LevelRow row;
  row.exit = std::max(1, score * 40 / 100000);
  row.starScore = std::max(row.exit + 1, score * 85 / 100000);
  row.time = std::max(15, (seconds * 4 + 9) / 10);
  row.starTime = std::max(6, (seconds * 5 + 39) / 40);
  return row;
}

TEST(LevelRows, TheRuleOnItsEdges) {
  struct Case {
    int seconds, score, time, exit, starTime, starScore;
  } cases[] = {
      {10, 500, 15, 1, 6, 2},     // every minimum
      {39, 5405, 16, 2, 6, 4},    // 156 s rounds up; 2162 and 4594 points round down
      {40, 2500, 16, 1, 6, 2},    // 160 s is whole tens; 1000 points make the exit at 1
      {48, 4999, 20, 1, 6, 4},    // 60 s for the star exactly
      {49, 4275, 20, 1, 7, 3},    // 61.25 s for the star rounds up
      {114, 8930, 46, 3, 15, 7},  // 142.5 s for the star
  };
  for (const Case& c : cases) {
    const contentc::LevelRow r = rowByTheRule(c.seconds, c.score);
    EXPECT_EQ(r.time, c.time) << c.seconds << " s";
    EXPECT_EQ(r.exit, c.exit) << c.score << " points";
    EXPECT_EQ(r.starTime, c.starTime) << c.seconds << " s";
    EXPECT_EQ(r.starScore, c.starScore) << c.score << " points";
  }
}

// Each district level keeps the figures of its measure in the comment above
// its row ("it took N s and scored M", the last such figures); the row must
// be the one the rule gives from them, so that a row set by hand, or
// figures measured again without their row, fail here. (The training's row
// comes from the tutorial runs, by the rule its own comment states.)
TEST(LevelRows, EachDistrictLevelsRowFollowsItsMeasuredFigures) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(content_test::kContentDir + "/levels")) {
    if (entry.path().extension() != ".level" || entry.path().filename().string().rfind("00-", 0) == 0) continue;
    std::ifstream in(entry.path());
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    const std::string name = entry.path().filename().string();
    size_t db = 0;
    while (db < lines.size() && lines[db].rfind("db ", 0) != 0) ++db;
    ASSERT_LT(db, lines.size()) << name << ": no row";
    size_t first = db;
    while (first > 0 && lines[first - 1].rfind("#", 0) == 0) --first;
    std::string comment;
    for (size_t i = first; i < db; ++i) comment += lines[i].substr(1) + " ";
    const std::regex figures("took ([0-9]+) s and\\s+scored ([0-9]+)");
    int seconds = -1, score = -1;
    for (auto it = std::sregex_iterator(comment.begin(), comment.end(), figures); it != std::sregex_iterator(); ++it) {
      seconds = std::stoi((*it)[1]);
      score = std::stoi((*it)[2]);
    }
    ASSERT_GE(seconds, 0) << name << ": no measured figures above the row";
    const contentc::LevelRow want = rowByTheRule(seconds, score);
    const std::string last = std::to_string(seconds) + " s, " + std::to_string(score) + " points";

    std::vector<Diagnostic> errors, warnings;
    std::stringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    const contentc::CompiledLevel level = contentc::compileLevel(name, text.str(), errors, warnings);
    EXPECT_EQ(level.row.time, want.time) << name << " (" << last << ")";
    EXPECT_EQ(level.row.exit, want.exit) << name << " (" << last << ")";
    EXPECT_EQ(level.row.starTime, want.starTime) << name << " (" << last << ")";
    EXPECT_EQ(level.row.starScore, want.starScore) << name << " (" << last << ")";
    ++checked;
  }
  EXPECT_GE(checked, 16);
}

// A giver stops the plim dead at every touch, and its touch reaches about
// half a cell round it: standing with one free cell or none on both sides
// across a street, it closes the street to a grown plim, which stops on it
// again and again as it is pushed along.
TEST(LevelLayout, NoGiverClosesAStreet) {
  std::vector<Diagnostic> errors, warnings;
  auto levels = contentc::compileLevelDirectory(content_test::kContentDir + "/levels", errors, warnings);
  namespace lf = defaultpkg::levelformat;
  for (const auto& level : levels) {
    auto open = [&](int c, int r) {
      if (c < 0 || r < 0 || c >= level.cols || r >= level.rows) return false;
      const int t = level.tiles[static_cast<size_t>(c + r * level.cols)];
      const int m = static_cast<signed char>(level.markers[static_cast<size_t>(c + r * level.cols)]) & 0x7F;
      if ((t & 0xDF) == 0 || (t & lf::TILE_BUILDING)) return false;
      return !((m >= 1 && m <= 12) || (m >= lf::MARKER_BLOCK_2 && m <= lf::MARKER_BARE_PROP) ||
               (m >= lf::MARKER_REVOLUTIONARY && m <= lf::MARKER_REVOLUTIONARY_LAST));
    };
    // Fewer than two free cells from the giver to a side of the street: a
    // blocker that reaches past the giver both ways, as a street's side
    // does (one that does not, the plim rolls round).
    auto narrow = [&](int c, int r, int dc, int dr) {
      int n = 0;
      while (n < 2 && open(c + dc * (n + 1), r + dr * (n + 1))) ++n;
      if (n == 2) return false;
      const int x = c + dc * (n + 1), y = r + dr * (n + 1);
      return !open(x - dr, y - dc) && !open(x + dr, y + dc);
    };
    for (int r = 0; r < level.rows; ++r)
      for (int c = 0; c < level.cols; ++c) {
        const int m = level.markers[static_cast<size_t>(c + r * level.cols)] & 0x7F;
        if (m < lf::MARKER_REVOLUTIONARY || m > lf::MARKER_REVOLUTIONARY_LAST) continue;
        // A street that leads on both ways (a pocket behind a giver is its own).
        const bool alongRow = open(c - 2, r) && open(c - 1, r) && open(c + 1, r) && open(c + 2, r) && narrow(c, r, 0, -1) && narrow(c, r, 0, 1);
        const bool alongColumn = open(c, r - 2) && open(c, r - 1) && open(c, r + 1) && open(c, r + 2) && narrow(c, r, -1, 0) && narrow(c, r, 1, 0);
        EXPECT_FALSE(alongRow || alongColumn)
            << level.name << ": the giver at column " << c << ", row " << r << " closes the street along its "
            << (alongRow ? "row" : "column");
      }
  }
}

}  // namespace

namespace {

// Danger the player can do nothing about: a battle's walkers spawning
// within their two-second walk and touch of the plim standing at the giver
// (a troop walks twice as far as a patrol), a pool one cell deep where the
// plim rolls in (it rolls through), and a walker waiting by a pool's edge.
// The fixture's pool lies at columns 0 to 3 of row 10, its giver at
// column 6, row 6.
TEST(LevelCompiler, UnfairDangerIsRefused) {
  struct Case {
    const char* what;
    std::function<void(Source&)> change;
    const char* message;  // empty: none of the three faults
  } cases[] = {
      {"a pool one cell deep", [](Source&) {}, "the pool at column 0, row 10 is one cell deep where the plim rolls in"},
      {"a pool two cells deep", [](Source& s) { s.tiles[11] = "wwww,,,,,,,,"; }, ""},
      {"a patrol two cells off the pool",
       [](Source& s) { s.tiles[11] = "wwww,,,,,,,,"; s.extra = "marker p = patrol\n"; s.markers[13][5] = 'p'; },
       "the patrol at column 5, row 13 waits within 2 cells of the pool at column 3, row 11"},
      {"a patrol three cells off the pool",
       [](Source& s) { s.tiles[11] = "wwww,,,,,,,,"; s.extra = "marker p = patrol\n"; s.markers[14][6] = 'p'; }, ""},
      {"a battle's troop spawning 193 pixels from the plim at its giver",
       [](Source& s) {
         s.tiles[11] = "wwww,,,,,,,,";
         s.extra = "marker s = spawn 1\nmission 1 battle spawn=1 enemy=troop time=30 reward=1 reward_time=1 texts=0,-1,-1\n";
         s.markers[6][6] = 'G';
         s.markers[13][10] = 's';
       },
       "mission 1's battle spawn at column 10, row 13 lies 193 pixels from where the plim stands at its giver (column 6, "
       "row 6); its troop darkens a plim standing there within two seconds"},
      {"a battle's patrol spawning there",
       [](Source& s) {
         s.tiles[11] = "wwww,,,,,,,,";
         s.extra = "marker s = spawn 1\nmission 1 battle spawn=1 enemy=patrol time=30 reward=1 reward_time=1 texts=0,-1,-1\n";
         s.markers[6][6] = 'G';
         s.markers[13][10] = 's';
       },
       ""},
      {"a battle's patrol spawning four cells below its giver",
       [](Source& s) {
         s.tiles[11] = "wwww,,,,,,,,";
         s.extra = "marker s = spawn 1\nmission 1 battle spawn=1 enemy=patrol time=30 reward=1 reward_time=1 texts=0,-1,-1\n";
         s.markers[6][6] = 'G';
         s.markers[10][6] = 's';
       },
       "mission 1's battle spawn at column 6, row 10 lies 80 pixels from where the plim stands at its giver"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Source s;
    c.change(s);
    Result r = compile(s.text(), true);
    if (*c.message) {
      EXPECT_TRUE(r.has(r.errors, c.message)) << r.all();
    } else {
      EXPECT_FALSE(r.has(r.errors, "from where the plim stands") || r.has(r.errors, "one cell deep") || r.has(r.errors, "waits within"))
          << r.all();
    }
  }
}

}  // namespace

namespace {

// A narrow marker stops every plim but the smallest: the way to the exit
// through one needs water before it (the water shrinks the plim), or the
// level must have no bot to grow the plim (a bot's colour comes first, the
// growth with the next, and the bot comes back, at once with a respawn
// time of 0, to grow it to the top); a street the size passes needs
// neither. The fixture walls row 7 off but for a gap at column 5.
TEST(LevelCompiler, TheWayToTheExitLetsTheLargestPlimThrough) {
  struct Case {
    const char* what;
    std::function<void(Source&)> change;
    bool refused;
  } cases[] = {
      {"through a narrow gap", [](Source&) {}, true},
      {"through a narrow gap behind water", [](Source& s) { s.tiles[4] = "wwwwwwwwwwww"; s.tiles[5] = "wwwwwwwwwwww"; },
       false},
      {"through a narrow gap, no bot", [](Source& s) { s.markers[0][2] = '.'; }, false},
      {"through a narrow gap, the one bot back at once",
       [](Source& s) { s.head.replace(s.head.find("respawn=5"), 9, "respawn=0"); }, true},
      {"through a gap of two cells", [](Source& s) { s.tiles[7][6] = ','; s.markers[7][5] = '.'; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Source s;
    s.extra = "marker n = narrow\n";
    s.tiles[7] = "AAAAA,AAAAAA";
    s.tiles[10] = ",,,,,,,,,,,,";
    s.markers[0] = "S.y.........";
    s.markers[7][5] = 'n';
    s.markers[12][10] = 'E';
    c.change(s);
    Result r = compile(s.text(), true);
    EXPECT_EQ(r.has(r.errors, "is stopped on its way to the exit at column 5, row 7 with no water before it"), c.refused)
        << r.all();
  }
}

// The street along the west border, two cells wide, down to the exit at
// the bottom left, left from the street across the top: a size-3 plim
// steered down it as it opens stands pressed into the corner building's
// face. With the corner's cell open (a three-cell mouth), or where no bot
// grows the plim, it passes.
TEST(LevelCompiler, TheExitsWayTurnsAtTheBorderIntoATwoCellStreetThroughAThreeCellMouth) {
  struct Case {
    const char* what;
    std::function<void(Source&)> change;
    bool refused;
  } cases[] = {
      {"a two-cell mouth", [](Source&) {}, true},
      {"the corner's cell open", [](Source& s) { s.tiles[2][2] = ','; }, false},
      {"no bot: the smallest plim", [](Source& s) { s.markers[0][2] = '.'; }, false},
      {"the one bot back at once", [](Source& s) { s.head.replace(s.head.find("respawn=5"), 9, "respawn=0"); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Source s;
    for (int r = 2; r <= 12; ++r) s.tiles[r] = ",,AAAAAAAAAA";
    s.tiles[13] = s.tiles[14] = ",,,,,,,,,,,,";
    s.markers[0] = "S.y.........";
    s.markers[14] = "E...........";
    c.change(s);
    Result r = compile(s.text(), true);
    EXPECT_EQ(r.has(r.errors, "the way to the exit turns at column 0, row 2 into a street two cells wide"), c.refused)
        << r.all();
  }
}

}  // namespace

namespace {

// A giver stands solid: the largest plim the level makes must roll past it
// touching neither it nor the street's sides, by the game's radii (the
// largest plim's centre stays 27500/4096 world units off a wall, the two
// radii off the giver's; a cell is 12). The fixture's street runs along
// rows 6 and 7 from the west edge to the open columns 10 and 11.
TEST(LevelCompiler, AGiverLeavesTheLargestPlimALaneBesideIt) {
  struct Case {
    const char* what;
    int c, r;
    bool threeRows, smallPlim;
    bool refused;
  } cases[] = {
      {"in a street two rows high", 5, 6, false, false, true},
      {"in the middle row of a street three rows high", 5, 7, true, false, true},
      {"in the edge row of a street three rows high", 5, 6, true, false, false},
      {"at a dead end", 0, 6, false, false, false},
      {"in a street two rows high, no bot: the largest plim of size 0", 5, 6, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Source s;
    s.extra = "mission 1 race waypoints=1 time=9 reward=1 reward_time=1 texts=0,0,0\n";
    s.tiles[5] = "AAAAAAAAAA,,";
    s.tiles[c.threeRows ? 9 : 8] = "AAAAAAAAAA,,";
    s.markers[c.r][c.c] = 'G';
    s.markers[12][5] = '1';
    if (c.smallPlim) s.markers[0][2] = '.';
    Result r = compile(s.text(), true);
    const std::string told = "the giver of mission 1 at column " + std::to_string(c.c) + ", row " + std::to_string(c.r) +
                             " leaves no way past it for a plim of size " + (c.smallPlim ? "0" : "3");
    EXPECT_EQ(r.has(r.errors, told, 33 + c.r), c.refused) << r.all();  // the marker row's line, the race after the head
  }
}

// A press in the bottom 72 pixels within 70 of the left edge starts the
// pause slider. The fixture is a screen high, so the camera stands at the
// level's top and bottom at once; its rows 12 to 14 are walled, the street
// above them rolls to the exit. An exit whose cells, or the finger held a
// hundred pixels from the plim toward the way ahead, lie in that corner is
// refused.
TEST(LevelCompiler, TheExitStaysOutOfThePauseSlidersCorner) {
  struct Case {
    const char* what;
    int c, r;
    bool refused;
  } cases[] = {
      {"in the bottom row's first cell, the finger pushed down onto it", 0, 11, true},
      {"in the bottom row's second cell", 1, 11, true},
      {"in the bottom row's eighth cell, its street clear of the corner", 7, 11, false},
      {"three rows up the west edge", 0, 8, false},
      {"in the bottom-right corner", 11, 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Source s;
    s.extra = "tile x = wall\n";
    for (int r = 12; r < 15; ++r) s.tiles[static_cast<size_t>(r)] = "xxxxxxxxxxxx";
    s.markers[0] = "S.y.........";
    s.markers[static_cast<size_t>(c.r)][static_cast<size_t>(c.c)] = 'E';
    Result r = compile(s.text(), true);
    EXPECT_EQ(r.has(r.errors, "puts the finger steering there in the pause slider's corner"), c.refused) << r.all();
  }
}

// Once the exit is in sight a player presses on it. The fixture is twice
// a screen high with its last four rows walled, so the camera follows the
// plim down the level: with the plim within ten cells of an exit cell and
// the camera where the game puts it, no exit cell may be drawn in the
// pause slider's corner (the bottom 72 pixels, the left 70).
TEST(LevelCompiler, AnExitInSightIsNeverDrawnInThePauseSlidersCorner) {
  struct Case {
    const char* what;
    int c, r;
    bool refused;
  } cases[] = {
      {"on the west edge half way down, a screen above the camera's lowest", 0, 14, true},
      {"on the west edge in the bottom street, the camera not yet at the bottom", 0, 25, true},
      {"in the bottom street's fourth cell", 3, 25, true},
      {"on the east edge in the bottom street", 11, 25, false},
      {"on the west edge in the top rows, where the camera stops", 0, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Source s;
    s.extra = "tile x = wall\n";
    s.tiles.resize(30, ",,,,,,,,,,,,");
    s.markers.resize(30, "............");
    for (int r = 26; r < 30; ++r) s.tiles[static_cast<size_t>(r)] = "xxxxxxxxxxxx";
    s.markers[0] = "S.y.........";
    s.markers[static_cast<size_t>(c.r)][static_cast<size_t>(c.c)] = 'E';
    Result r = compile(s.text(), true);
    const std::string told = "the exit's cell at column " + std::to_string(c.c) + ", row " + std::to_string(c.r) +
                             " is drawn in the pause slider's corner";
    EXPECT_EQ(r.has(r.errors, told), c.refused) << r.all();
  }
}

// The level ends with the plim's centre on an exit cell: an exit cell the
// largest plim's centre cannot take (a cell wide, between a building and
// the grid's edge: 12 world units against the largest plim's 2 x 6.7) shows
// arrows that end nothing. Without bots the plim never grows past its
// smallest size (2 x 3.3), whose centre such a cell takes.
TEST(LevelCompiler, EveryExitCellTakesTheLargestPlimsCentre) {
  struct Case {
    const char* what;
    bool building, bots;
    bool refused;
  } cases[] = {
      {"a cell wide beside the grid's edge", true, true, true},
      {"a cell wide, no bots: the largest plim of size 0", true, false, false},
      {"in the open street", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Source s;
    s.markers[0] = c.bots ? "S.y........." : "S...........";
    s.markers[12] = "...........E";
    if (c.building) s.tiles[12] = ",,,,,,,,,,A,";
    Result r = compile(s.text(), true);
    const std::string told = "the exit's cell at column 11, row 12 is too narrow for the centre of a plim of size ";
    EXPECT_EQ(r.has(r.errors, told), c.refused) << r.all();
    if (c.refused) EXPECT_TRUE(r.has(r.errors, told + "3")) << r.all();
  }
}

// Touching a giver stops the plim dead: no giver stands within four cells
// of the start, nor within a cell of the lines the plim rolls out of the
// start along (the fixture's start is at its top-left corner, its lines
// run along row 0 and column 0).
TEST(LevelCompiler, GiversStandOffTheWayOutOfTheStart) {
  struct Case {
    const char* what;
    int c, r;
    const char* told;  // nullptr: not refused
  } cases[] = {
      {"three cells from the start", 2, 3, "within 4 cells of the start"},
      {"beside the start's row, seven cells along", 7, 1, "beside the street's line out of the start"},
      {"beside the start's column, nine cells down", 1, 9, "beside the street's line out of the start"},
      {"off both lines, six cells away", 6, 6, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Source s;
    s.extra = "mission 1 race waypoints=1 time=9 reward=1 reward_time=1 texts=0,0,0\n";
    s.markers[static_cast<size_t>(c.r)][static_cast<size_t>(c.c)] = 'G';
    s.markers[12][5] = '1';
    Result r = compile(s.text(), true);
    const std::string giver = "the giver of mission 1 at column " + std::to_string(c.c) + ", row " + std::to_string(c.r) +
                              " stands ";
    EXPECT_EQ(r.has(r.errors, giver), c.told != nullptr) << r.all();
    if (c.told) EXPECT_TRUE(r.has(r.errors, giver + c.told)) << r.all();
  }
}

// Where the camera stands still (on the plim at the start, and on the plim
// stopped against a giver while his offer shows), nothing the player is
// after is drawn under the heads-up display: here the race's flag, which
// elsewhere counts only near the plim. The fixture is over two screens
// high, its last four rows walled: the camera on the start at column 5,
// row 10 draws the attack button over column 5, rows 16 and 17, and on a
// plim against the giver at column 8, row 22 the pause knob over columns 2
// and 3, some six rows below; a first flag out of sight below and to the
// left of it is pointed at by an arrow at the screen's edge, by the knob.
TEST(LevelCompiler, NothingNeededLiesUnderTheDisplayWhereTheCameraStands) {
  struct Case {
    const char* what;
    int c, r;
    bool refused;
    const char* where;
    bool arrow = false;  // the arrow pointing at the flag out of sight
  } cases[] = {
      {"under the attack button at the start", 5, 16, true,
       "under the attack button at the bottom while the camera stands at the start"},
      {"beside the attack button at the start", 9, 16, false,
       "under the attack button at the bottom while the camera stands at the start"},
      {"under the pause knob at its giver", 2, 28, true,
       "under the pause knob at the bottom left while the camera stands on the plim at the giver of mission 1 at "
       "column 8, row 22"},
      {"clear of the knob at its giver", 4, 28, false, "under the pause knob"},
      {"out of sight below the knob at its giver, its arrow under the knob", 0, 31, true,
       "under the pause knob at the bottom left while the camera stands on the plim at the giver of mission 1", true},
      {"out of sight straight below the giver, its arrow clear", 8, 31, false, "under the pause knob", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Source s;
    s.extra = "tile x = wall\nmission 1 race waypoints=1 time=9 reward=1 reward_time=1 texts=0,0,0\n";
    s.tiles.resize(36, ",,,,,,,,,,,,");
    s.markers.resize(36, "............");
    for (int r = 32; r < 36; ++r) s.tiles[static_cast<size_t>(r)] = "xxxxxxxxxxxx";
    s.markers[0] = "............";
    s.markers[10][5] = 'S';
    s.markers[12][11] = 'y';
    s.markers[3][11] = 'E';
    s.markers[22][8] = 'G';
    s.markers[static_cast<size_t>(c.r)][static_cast<size_t>(c.c)] = '1';
    Result r = compile(s.text(), true);
    const std::string told = c.arrow ? "the arrow to the race's first flag at column " + std::to_string(c.c) +
                                           ", row " + std::to_string(c.r) + " is drawn " + c.where
                                     : "a race flag at column " + std::to_string(c.c) + ", row " +
                                           std::to_string(c.r) + " lies " + c.where;
    EXPECT_EQ(r.has(r.errors, told), c.refused) << r.all();
  }
}

}  // namespace
