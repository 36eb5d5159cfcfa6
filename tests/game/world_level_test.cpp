// The level block and the set-up of a level: what loadLevel builds from a
// block compiled by the content compiler, the commands, the indicators and
// letters, the checks that refuse a damaged block, the piece loader of
// "/levels", and the real levels of the bundle.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "defaultpkg/StaticObject.h"
#include "defaultpkg/Unit.h"
#include "game/WorldFixture.h"

namespace {

using namespace world_test;
using Bytes = std::vector<std::uint8_t>;

// The command block replaced; the block's own is the settings command.
Bytes withCommands(Bytes block, const Bytes& commands) {
  // The block ends with a command length byte and the settings command of four bytes, so the
  // length byte is the fifth from the end: in a block of 25 bytes it is at 20.
  const size_t lengthAt = block.size() - 1 - 4;
  // This holds only for a block whose sole command is the settings command. With more commands the
  // offset would land inside them, and the cut below would leave a broken block.
  EXPECT_EQ(block[lengthAt], 4);
  block.resize(lengthAt);
  // The length has to fit one byte, and the block check takes a length byte such as 0xF0 as
  // negative, so a list passed here must stay at 127 bytes or fewer.
  block.push_back(static_cast<std::uint8_t>(commands.size()));
  block.insert(block.end(), commands.begin(), commands.end());
  return block;
}

// Ten columns by six rows, one letter to a cell. The two buildings cover columns 3 to 4 and 7 to 8
// of rows 1 and 2, which gives the 8 building tiles expected below; the two water cells lie side
// by side and get one indicator.
const std::vector<std::string> kTiles = {
    "xxxxxxxxxx",  //
    "x,,AA,,BBx",  //
    "x,,AA,,BBx",  //
    "x,,,,,,,,x",  //
    "xww,,,,,,x",  //
    "xxxxxxxxxx",
};
// Laid over kTiles cell by cell, so both need the same size. The 3 and the 2 stand on the top left
// cells of the two buildings, and kHead maps both to target 2. There are three letter spots, one
// fewer than the four letters.
const std::vector<std::string> kMarkers = {
    "..........",  //
    "...3...2..",  //
    "......4...",  //
    ".Sy,.,lb1.",  //
    ".....ll.E.",  //
    "..........",
};
// The numbers here count from 1, while the tables of A count from 0: mission 4 is checked at index
// 3 and target 2 at index 1. Times are in seconds here and in milliseconds once loaded.
const char* kHead =
    "settings respawn=7 exit_gate=1\nareas 2x1\n"
    "marker y = leech_yellow\nmarker b = leech_blue\nmarker 1 = gate 1\nmarker , = patrol\n"
    "marker 3 = target 2\nmarker 2 = target 2\nmarker 4 = giver 4\nmarker l = letter\n"
    "mission 4 race time=40 reward=12 reward_time=9 texts=1,2,3 gate=2 waypoints=1,2,3\n"
    "marker a = waypoint 1\n";

// Puts the three waypoints in a row at columns 3, 4 and 5 of the bottom row, then compiles the
// level. An empty result means the compiler gave no block, so the caller checks for that before it
// builds a world.
Bytes fixtureBlock() {
  std::vector<std::string> markers = kMarkers;
  markers[5] = "...a......";
  // The race needs its waypoints; waypoints 2 and 3 on the bottom row too.
  markers[5][4] = 'c';
  markers[5][5] = 'd';
  return compileOk(levelSource(2, std::string(kHead) + "marker c = waypoint 2\nmarker d = waypoint 3\n", kTiles,
                               markers));
}

TEST(LevelSetUp, TheBlockFillsTheGridSpritesAndTables) {
  Bytes block = fixtureBlock();
  ASSERT_FALSE(block.empty());
  World world({openGround(10, 10), openGround(10, 10), block});
  world.load(1, 0, 1);  // the revolution's district 0 level 1 is block 2
  EXPECT_FALSE(A::tutorial);
  EXPECT_EQ(A::revolutionStartBlock, 2);
  EXPECT_EQ(A::colCount, 10);
  EXPECT_EQ(A::rowCount, 6);
  // The low three bits of a building tile are its colour, 7 being grey, and the bits above them
  // its style: 0x47 is style 0 in grey and 0x57 is style 2 in grey.
  EXPECT_EQ(A::getTile(3, 1), 0x47);
  EXPECT_EQ(A::getTile(8, 2), 0x57);
  EXPECT_EQ(A::getTile(1, 4), 12);
  EXPECT_EQ(A::totalBuildingTilesCount, 8);
  EXPECT_EQ(A::plimColor, A::COLOR_NONE);
  // What the presentation heard, in order: every cell once, then its three steps.
  EXPECT_EQ(world.seam.invalidated.size(), 60u);
  EXPECT_EQ(world.seam.invalidated.front(), (std::pair<int, int>{0, 0}));
  EXPECT_EQ(world.seam.invalidated.back(), (std::pair<int, int>{9, 5}));
  EXPECT_EQ(world.seam.calls, (std::vector<std::string>{"resolveSurroundings", "makeTileCanvas", "initBuildingColoring"}));
  // Sprites from the markers.
  EXPECT_EQ(A::avatar->location, A::getCellCenter(1, 3));
  EXPECT_EQ(A::getMarkerInsideGrid(2, 3), 13) << "a leech bot's cell becomes its pad";
  ASSERT_EQ(World::cell(2, 3).size(), 1u);
  EXPECT_EQ(World::cell(2, 3)[0]->kind, 2);
  EXPECT_EQ(World::cell(7, 3)[0]->kind, 4);
  EXPECT_EQ(World::cell(8, 3)[0]->kind, 5);
  // Only the two patrols count, at columns 3 and 5 of row 3. The leech bots, kinds 2 and 4, are no
  // enemies, although one of them stands before the patrols in grid order.
  EXPECT_EQ(A::_lastEnemy, 2);
  EXPECT_EQ(World::list()[0]->col, 3) << "the enemies lead the list in the order of the grid";
  EXPECT_EQ(World::list()[1]->col, 5);
  // Building records: two buildings, two areas across.
  EXPECT_EQ(A::totalBuildingCount, 2);
  // A building's rectangle is packed a byte each as left column, top row, right column and bottom
  // row, with both ends inside the building: columns 3 to 4 and rows 1 to 2 for the first.
  EXPECT_EQ(A::buildingCoordinates[0], 3 << 24 | 1 << 16 | 4 << 8 | 2);
  EXPECT_EQ(A::buildingCoordinates[1], 7 << 24 | 1 << 16 | 8 << 8 | 2);
  EXPECT_EQ(static_cast<unsigned char>(A::buildingTypes[0]), 0x80);
  EXPECT_EQ(A::buildingWallPaintDirections[1], 15);
  // Ten columns over two areas make 5 columns each. The building at columns 3 to 4 falls in area 0
  // and the one at 7 to 8 in area 1, so each list holds one index.
  EXPECT_EQ(A::buildingAreaWidth, 5);
  EXPECT_EQ(A::buildingsOnAreas[0]->length, 1);
  EXPECT_EQ(A::buildingsOnAreas[1]->length, 1);
  EXPECT_EQ(A::buildingsOnAreas[1][0], 1);
  // Two paint-target borders of type 30, one water indicator.
  EXPECT_EQ(A::borderCount, 2);
  // Target n has the marker code 28 + n, so target 2 is 30.
  EXPECT_EQ(A::borderTypes[1], 30);
  EXPECT_EQ(A::borderMinCols[1], 7);
  EXPECT_EQ(A::borderMaxRows[1], 2);
  EXPECT_EQ(A::targetBuildingMarkerCount[1], 2);
  EXPECT_EQ(A::waterIndicatorCols[0], 1);
  EXPECT_EQ(A::waterIndicatorRows[0], 4);
  // 255 in the column table marks the end of the indicators in use. The cast is needed because a
  // signed char would read as -1.
  EXPECT_EQ(static_cast<unsigned char>(A::waterIndicatorCols[1]), 255);
  // The commands: settings with the level table's exit score, and the race.
  EXPECT_EQ(A::leechBotRespawnTime, 7000);
  EXPECT_EQ(A::exitGateNumber, 1);
  EXPECT_EQ(A::scoreRequiredToExit, 3000) << "the fixture table's row 2 asks for 3 (thousand)";
  EXPECT_EQ(A::missionTypes[3], 0);
  EXPECT_EQ(A::timeLimits[3], 40000);
  // The reward score is written in hundreds, so 12 becomes 1200, while the reward time of 9
  // seconds becomes 9000 milliseconds.
  EXPECT_EQ(A::rewardScores[3], 1200);
  EXPECT_EQ(A::rewardTimes[3], 9000);
  EXPECT_EQ(A::startTextIds[3], 1);
  EXPECT_EQ(A::successTextIds[3], 3);
  EXPECT_EQ(A::afterMissionOpenGates[3], 2);
  ASSERT_TRUE(A::racingWaypoints[3]);
  // Waypoints are kept as their marker codes, 68 + n, so 1, 2, 3 become 69, 70, 71, and 255 ends
  // the list.
  EXPECT_EQ(A::racingWaypoints[3][0], 69);
  EXPECT_EQ(A::racingWaypoints[3][2], 71);
  EXPECT_EQ(A::racingWaypoints[3][3], 255);
  // Index 1 is waypoint 2, the letter c at column 4 of the bottom row.
  EXPECT_EQ(A::waypointCols[1], 4);
  EXPECT_EQ(A::revolutionaryMissionsUncompleted, 1);
  auto giver = World::cell(6, 2);
  ASSERT_EQ(giver.size(), 1u);
  EXPECT_EQ(giver[0]->kind, 7);
  EXPECT_EQ(giver[0]->parameter, 40);
  // Three letter spots: no letters.
  EXPECT_EQ(A::plimLetterLocationsCount, 3);
  for (Sprite* s : World::list()) EXPECT_NE(s->kind, 13);
}

// Each opcode fixes how many bytes follow it, and a wrong length would shift all that comes after.
// In the skip case 0x13 swallows the first 0x14, so the second one opens the settings with respawn
// 3 and gate 4; were the skip a single byte, respawn would read 0x14, which is 20.
TEST(LevelSetUp, CommandsAreReadByTheirLengths) {
  Bytes ground = openGround(10, 10);
  struct Case {
    const char* what;
    Bytes commands;
    int respawn, gate;
  } cases[] = {
      {"no commands", {}, -1, -1},
      {"a skip takes its byte along", {0x13, 0x14, 0x14, 3, 4, 0}, 3000, 4},
      {"an unknown opcode is one byte", {0x55, 0x14, 5, 6, 0}, 5000, 6},
      {"the last settings hold", {0x14, 1, 1, 0, 0x14, 2, 2, 0}, 2000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world({withCommands(ground, c.commands)});
    // Set before the load, so that the case without commands can show that loading leaves both
    // values alone.
    A::leechBotRespawnTime = -1000;
    A::exitGateNumber = -1;
    world.load();
    // The table gives milliseconds, except that -1 stands for the -1000 set above.
    EXPECT_EQ(A::leechBotRespawnTime, c.respawn * (c.respawn < 0 ? 1000 : 1));
    EXPECT_EQ(A::exitGateNumber, c.gate);
  }
  // A landmark, a paint, a colour and a battle mission, byte by byte.
  Bytes cmds = {0x15, 2, 3, 4, 2, 5, 0, 0, 1, 2, 3, 4, 5, 6, 0xFF,
                0x17, 1, 2, 10, 5, 10, 0, 1, 2, 0, 3,
                0x18, 2, 4, 6, 20, 6, 20, -1 & 0xFF, 1, 2, 0, 4,
                0x19, 3, 3, 1, 0, 30, 7, 30, 2, 1, 2, 0, 0xFF};
  World world({withCommands(ground, cmds)});
  world.load();
  // Landmark 2 is kept at index 1. The last eight bytes of its command are the colour ids 0 to 6
  // and the 0xFF that ends them, hence 5 in entry 5 and 255 in entry 7.
  EXPECT_EQ(A::landmarkNames[1], 2);
  EXPECT_EQ(A::landmarkRequiredColors[1], 4);
  EXPECT_EQ(A::landmarkRequiredSize[1], 2);
  EXPECT_EQ(A::landmarkRewards[1], 5000);
  EXPECT_EQ(A::landmarkColorIds[1][5], 5);
  EXPECT_EQ(static_cast<unsigned char>(A::landmarkColorIds[1][7]), 255);
  EXPECT_EQ(A::missionTypes[0], 1);
  EXPECT_EQ(A::targetPaintMarkers[0], 30);
  EXPECT_EQ(A::missionTypes[1], 2);
  EXPECT_EQ(A::targetBuildingCounts[1], 4);
  EXPECT_EQ(A::requiredColor[1], 6);
  // A text byte of 0xFF is read as signed and gives -1. The battle's last byte, its gate, works
  // the same way.
  EXPECT_EQ(A::startTextIds[1], -1);
  EXPECT_EQ(A::missionTypes[2], 3);
  // Spawning marker n has the code 84 + n, so the 3 in the command is stored as 87.
  EXPECT_EQ(A::battleSpawningMarkers[2], 87);
  EXPECT_EQ(A::battleGrixTypes[2], 1);
  EXPECT_EQ(A::afterMissionOpenGates[2], -1);
  EXPECT_EQ(A::revolutionaryMissionsUncompleted, 3) << "counted with or without a giver";
  EXPECT_FALSE(A::racingWaypoints[0]);
}

TEST(LevelSetUp, LettersGoOnFourDistinctSpots) {
  std::vector<std::string> tiles(10, std::string(10, ','));
  std::vector<std::string> markers(10, std::string(10, '.'));
  markers[0] = "SE..l.l...";
  markers[5] = "....l...l.";
  markers[9] = "l........l";
  Bytes block = compileOk(levelSource(0, "settings respawn=5 exit_gate=0\nmarker l = letter", tiles, markers));
  World world({block});
  // The spots are drawn at random from six, so the load is repeated. Each load must also clear the
  // letters of the one before, or more than four cells would turn up.
  for (int round = 0; round < 5; ++round) {
    world.load();
    std::set<std::pair<int, int>> cells;
    std::set<int> letters;
    for (Sprite* s : World::list()) {
      if (s->kind != 13) continue;
      cells.insert({s->col, s->row});
      letters.insert(s->parameter);
      // The sets hide duplicates, so this catches two letters on one cell, while the cell count
      // below catches a letter too many elsewhere.
      EXPECT_EQ(World::cell(s->col, s->row).size(), 1u);
    }
    EXPECT_EQ(letters, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(cells.size(), 4u);
  }
}

TEST(LevelSetUp, IndicatorsKeepTheirOrderAndTheExitIndex) {
  World world({openGround(10, 10)});
  world.load();
  // Thirteen are offered and twelve fit, so the last is dropped. Number 3 has the exit colour, and
  // the odd ones but for 3 are flagged as mission indicators: 1, 5, 7, 9 and 11.
  for (int i = 0; i < 13; ++i) A::addIndicator(i, 1, i == 3 ? A::EXIT_INDICATOR_COLOR : 100 + i, i % 2 == 1 && i != 3, i);
  EXPECT_EQ(A::currentIndicatorCount, 12);
  EXPECT_EQ(A::exitIndicatorIdx, 3);
  // Removal by index closes the gap, so the exit moves from 3 to 2 and the freed last slot gets
  // the colour -1.
  A::removeIndicator(1);
  EXPECT_EQ(A::exitIndicatorIdx, 2);
  EXPECT_EQ(A::indicatorColors[2], A::EXIT_INDICATOR_COLOR);
  EXPECT_EQ(A::indicatorColors[1], 102);
  EXPECT_EQ(A::indicatorColors[11], -1);
  // With two arguments the indicator is found by column and row. This takes the one at column 4,
  // which leaves column 5 at index 3.
  A::removeIndicator(4, 1);
  EXPECT_EQ(A::currentIndicatorCount, 10);
  EXPECT_EQ(A::indicatorCols[3], 5);
  // Mission indicators go, the others stay; the new one is on the first
  // cell with the marker, column by column.
  A::setMarker(6, 2, 45);
  A::setMarker(4, 7, 45);
  A::findAndAddIndicator(45, 0xE9C100, true, -1);
  std::vector<int> cols;
  for (int i = 0; i < A::currentIndicatorCount; ++i) cols.push_back(A::indicatorCols[i]);
  EXPECT_EQ(cols, (std::vector<int>{0, 2, 3, 6, 8, 10, 4}));
  EXPECT_EQ(A::indicatorRows[6], 7);
  EXPECT_EQ(A::exitIndicatorIdx, 2);
  A::findAndAddIndicator(46, 1, true, 0);
  EXPECT_EQ(A::currentIndicatorCount, 6) << "no cell with the marker: the mission indicator goes, none comes";
}

TEST(LevelSetUp, TrainingIsBlockZeroAndTheCleanUpEmptiesTheWorld) {
  // The two sizes differ so that the column count tells which block was loaded.
  World world({openGround(10, 10), openGround(12, 12)});
  world.load(0, 0, 0);
  EXPECT_TRUE(A::tutorial);
  EXPECT_EQ(A::colCount, 10);
  world.load(2, 0, 0);
  EXPECT_FALSE(A::tutorial);
  EXPECT_EQ(A::colCount, 12) << "free splash district 0 level 0 is block 1";
  EXPECT_EQ(A::currentGameMusic, 6);
  A::createEffect(3, 10, 20, 5, 0);
  EXPECT_EQ(A::effectCount, 1);
  A::cleanUpLevel();
  EXPECT_EQ(A::effectCount, 0);
  // The first effect takes the top slot, 7, and -1 marks a slot as free.
  EXPECT_EQ(A::_data[7], -1);
  EXPECT_FALSE(A::avatar);
  EXPECT_EQ(A::_spriteCount, 0);
  // While a sprite stands on a cell, the cell holds the sprite's id and the chain keeps the tile,
  // so the clean-up has to write the tile back.
  EXPECT_EQ(A::cells[0], 1) << "the plim's start cell holds its tile again";
  EXPECT_EQ(A::currentMissionId, -1);
}

TEST(LevelSetUp, EffectSlotsFillFromTheTop) {
  World world({openGround(10, 10)});
  world.load();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(A::createEffect(2, i, 0, 0, 0), 7 - i);
  EXPECT_EQ(A::createEffect(2, 0, 0, 0, 0), -1);
  // Frees slot 5 by hand, which means both its entry and the count. The next effect must then land
  // in that one gap.
  A::_data[5] = -1;
  A::effectCount = 7;
  EXPECT_EQ(A::createEffect(4, 0, 0, 0, 0), 5);
}

// ---- damaged blocks ----

TEST(LevelBlockCheck, EveryShortenedBlockIsRefused) {
  Bytes block = fixtureBlock();
  // The whole block has to pass first (nullptr means no fault), or the refusals below would prove
  // nothing.
  ASSERT_EQ(A::_checkLevelBlock(reinterpret_cast<const char*>(block.data()), static_cast<int>(block.size())), nullptr);
  for (size_t n = 0; n < block.size(); ++n) {
    // Only the size passed shrinks; the bytes behind it are still in memory, so the check has to
    // go by the size. The fault text depends on where the cut falls and is not compared.
    EXPECT_NE(A::_checkLevelBlock(reinterpret_cast<const char*>(block.data()), static_cast<int>(n)), nullptr) << n;
  }
}

TEST(LevelBlockCheck, CountsBeyondTheWorldsTablesAreRefused) {
  const Bytes good = openGround(3, 2);  // 2 + 12 bytes of grid, then areas at 14
  // areas 14 and 15, buildings 16, the one area list 17, borders 18,
  // water 19, command length 20.
  ASSERT_EQ(good.size(), 14u + 2 + 1 + 1 + 1 + 1 + 1 + 4);
  // Changes one byte of the good block, so that each case has a single cause. A count raised this
  // way makes the check read the bytes that follow as records: with one building at 16, the record
  // from 17 is 0, 0, 0, 4, and bottom row 4 is outside a grid of two rows.
  auto with = [&](size_t at, std::uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  auto cmd = [&](Bytes c) { return withCommands(good, c); };
  // The texts are compared in full, so the order of the checks matters too. An area list of 5 fits
  // in the bytes left and fails on the building it names, while one of 100 fails on its length
  // first.
  struct Case {
    const char* fault;
    Bytes block;
  } cases[] = {
      {"its size is outside 1 to 70 cells", with(0, 0)},
      {"its size is outside 1 to 70 cells", with(1, 71)},
      {"its size is outside 1 to 70 cells", with(0, 0x80)},
      {"a tile byte is above 127", with(2, 0x80)},
      {"it has fewer than one building area across or down", with(14, 0)},
      {"it has more building areas than cells across or down", with(14, 4)},
      {"it has more building areas than cells across or down", with(15, 3)},
      {"a building or border rectangle lies outside the grid", with(16, 1)},
      {"an area list has a negative count", with(17, 0xFF)},
      {"an area list names a missing building", with(17, 5)},
      {"it ends inside its area lists", with(17, 100)},
      {"it has more than 20 building borders", with(18, 21)},
      {"it has more than 8 water indicators", with(19, 9)},
      {"its command length is negative", with(20, 0xF0)},
      {"it ends inside its commands", with(20, 5)},
      {"a command runs past the end of the command block", cmd({0x14, 1})},
      {"a mission command names a mission outside 1 to 8", cmd({0x17, 9, 1, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"a landmark command names a landmark outside 1 to 4", cmd({0x15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"a race names a waypoint outside 1 to 16",
       cmd({0x16, 1, 17, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"a battle names an enemy type outside 0 to 3", cmd({0x19, 1, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"a paint mission names a target outside 1 to 4", cmd({0x17, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    const char* fault = A::_checkLevelBlock(reinterpret_cast<const char*>(c.block.data()), static_cast<int>(c.block.size()));
    ASSERT_NE(fault, nullptr) << c.fault;
    EXPECT_STREQ(fault, c.fault);
  }
  // Records outside the grid.
  Bytes building = good;
  // Adds one building record of six bytes, which moves the area list from 17 to 23. Its right
  // column of 3 is one past the last column of the grid, 2.
  building[16] = 1;
  building.insert(building.begin() + 17, {0, 0, 3, 1, 0x80, 15});
  building[17 + 6] = 0;  // area list of the one area: empty
  EXPECT_STREQ(A::_checkLevelBlock(reinterpret_cast<const char*>(building.data()), static_cast<int>(building.size())),
               "a building or border rectangle lies outside the grid");
  // With the right column at 2 the rectangle just fits, which shows that the last column and row
  // are allowed.
  building[17 + 2] = 2;
  EXPECT_EQ(A::_checkLevelBlock(reinterpret_cast<const char*>(building.data()), static_cast<int>(building.size())),
            nullptr);
  // The area list now has one entry, building 1, but the only building has index 0.
  building[17 + 6] = 1;
  building.insert(building.begin() + 17 + 7, 1);
  EXPECT_STREQ(A::_checkLevelBlock(reinterpret_cast<const char*>(building.data()), static_cast<int>(building.size())),
               "an area list names a missing building");
}

TEST(LevelBlockCheckDeathTest, ADamagedOrMissingBlockStopsTheGameWithItsFault) {
  Bytes damaged = openGround(3, 2);
  damaged[14] = 0;
  // The statement runs in a child process, as the loader ends the process on a bad block. The
  // world is built inside it, so none is left in the test process.
  EXPECT_EXIT(
      {
        World world({openGround(3, 2), damaged});
        world.load(2, 0, 0);
      },
      ::testing::ExitedWithCode(1), "\"/levels\": block 1 it has fewer than one building area");
  EXPECT_EXIT(
      {
        World world({openGround(3, 2)});
        world.load(1, 1, 2);
      },
      ::testing::ExitedWithCode(1), "\"/levels\": block 7 is missing");
}

// ---- the piece loader ----

TEST(LevelPieces, PiecesAreFoundByTheirLengths) {
  // Each piece follows its length in two bytes, high byte first, and a length of 0 ends the file.
  // Piece 2 is reached by stepping over 5 and then 7 bytes.
  const Bytes file = {0, 5, 1, 1, 1, 1, 1, 0, 7, 2, 2, 2, 2, 2, 2, 2, 0, 9, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 0};
  World world({}, &file);
  auto levels = Reference<java::lang::String>(new java::lang::String(u"/levels"));
  // Index 9 is the first one behind the piece of nine bytes, so a copy that ran one byte too far
  // would overwrite the 42.
  A::resourceBuffer[9] = 42;
  EXPECT_EQ(A::loadResourceToResourceBuffer(levels, 2, false), 9);
  EXPECT_EQ(A::resourceBuffer[0], 3);
  EXPECT_EQ(A::resourceBuffer[8], 3);
  EXPECT_EQ(A::resourceBuffer[9], 42) << "nothing past the piece is touched";
  EXPECT_EQ(A::loadResourceToResourceBuffer(levels, 3, false), 0);
  EXPECT_EQ(A::resourceBuffer[0], 3) << "a missing piece leaves the buffer";
  EXPECT_EQ(A::loadResourceToResourceBuffer(levels, 1, false), 7);
  // The last argument set to true skips a header of three bytes, here the letters, before the
  // first length.
  const Bytes header = {'L', 'V', 'L', 0, 2, 8, 9, 0, 0};
  testsupport::writeFile(world.host.files.bundleDir(), "withheader", header);
  EXPECT_EQ(A::loadResourceToResourceBuffer(new java::lang::String(u"/withheader"), 0, true), 2);
  EXPECT_EQ(A::resourceBuffer[1], 9);
}

TEST(LevelPieces, AFileWithoutItsEndMarkStopsAtItsEnd) {
  const Bytes cut = {0, 3, 1, 2, 3, 0, 6, 4, 5};  // no end mark, the second piece cut off
  World world({}, &cut);
  auto levels = Reference<java::lang::String>(new java::lang::String(u"/levels"));
  EXPECT_EQ(A::loadResourceToResourceBuffer(levels, 1, false), 2) << "what arrived of the cut piece";
  EXPECT_EQ(A::loadResourceToResourceBuffer(levels, 2, false), 0);
  // The search must stop at the end of the file and not run on to the number asked for.
  EXPECT_EQ(A::loadResourceToResourceBuffer(levels, 500, false), 0);
  // A piece of four bytes stands behind the end mark and must not be found. The file is replaced
  // while the world lives, so the loader has to read it afresh on each call.
  const Bytes empty = {0, 0, 0, 4, 1, 2, 3, 4};
  testsupport::writeFile(world.host.files.bundleDir(), "levels", empty);
  EXPECT_EQ(A::loadResourceToResourceBuffer(levels, 0, false), 0) << "a first length of 0 ends the file";
  EXPECT_EQ(A::loadResourceToResourceBuffer(new java::lang::String(u"/none"), 0, false), 0);
}

// ---- the real levels ----

Bytes bundleLevels() {
  // A file that can't be opened gives an empty result and no error here, so the caller must check
  // the size.
  std::ifstream in(std::string(PLIM_BUILD_DIR) + "/bundle/levels", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(RealLevels, TheTrainingAndTheFirstStreetLoadAsWritten) {
  const Bytes file = bundleLevels();
  ASSERT_GT(file.size(), 4u) << "the bundle is built with the tests";
  World world({}, &file);
  world.load(0, 0, 0);
  EXPECT_TRUE(A::tutorial);
  EXPECT_EQ(A::colCount, 14);
  EXPECT_EQ(A::rowCount, 68);
  EXPECT_EQ(A::avatar->location, A::getCellCenter(2, 7));
  EXPECT_EQ(A::landmarkRequiredColors[0], A::COLOR_RED);
  EXPECT_EQ(A::landmarkRewards[0], 5000);
  int gates = 0, enemies = 0, letters = 0;
  for (Sprite* s : World::list()) {
    // Kinds 5 and 6 are both gates; a true comparison adds 1 to its count.
    gates += s->kind == 5 || s->kind == 6;
    enemies += s->isEnemy();
    letters += s->kind == 13;
  }
  EXPECT_EQ(gates, 16);
  EXPECT_EQ(enemies, 4);
  EXPECT_EQ(letters, 4);
  // Code 69 is waypoint 1.
  EXPECT_EQ(A::getMarkerInsideGrid(5, 13), 69);
  // Loaded in the same world, so nothing of the training may remain in the size, the missions or
  // the landmarks.
  world.load(1, 0, 0);
  EXPECT_FALSE(A::tutorial);
  EXPECT_EQ(A::colCount, 26);
  EXPECT_EQ(A::rowCount, 39);
  EXPECT_EQ(A::avatar->location, A::getCellCenter(12, 17));
  EXPECT_EQ(A::missionTypes[0], 0);
  EXPECT_EQ(A::missionTypes[1], 2);
  EXPECT_EQ(A::requiredColor[1], A::COLOR_YELLOW);
  EXPECT_EQ(A::landmarkRequiredColors[0], 0);
  // The stepped landmark: a border round each of its base's four sides and
  // round its centre.
  ASSERT_EQ(A::borderCount, 5);
  // Landmark borders have the type 33 plus the landmark's index, so all five belong to landmark 0.
  for (int i = 0; i < A::borderCount; ++i) EXPECT_EQ(A::borderTypes[i], 33) << "border " << i;
  EXPECT_EQ(A::getMarkerInsideGrid(5, 24), 92);
  EXPECT_GT(A::totalBuildingTilesCount, 100);
}

}  // namespace
