// The cell grid: world units to cells, tiles through sprite chains, the
// blocking and walking rules, building colours and what each marker code
// does when a level is loaded.
#include <gtest/gtest.h>

#include "defaultpkg/StaticObject.h"
#include "defaultpkg/Unit.h"
#include "java/util/Random.h"
#include "game/WorldFixture.h"

namespace {

using namespace world_test;

TEST(WorldGrid, WorldUnitsToCells) {
  struct Case {
    int v, cell;
  } cases[] = {{0, 0}, {49151, 0}, {49152, 1}, {49152 * 3 + 1, 3}, {-1, -1}, {-49151, -1}, {-49152, -2}, {-49153, -2}};
  for (const Case& c : cases) EXPECT_EQ(A::toColOrRow(c.v), c.cell) << c.v;
  EXPECT_EQ(A::getCellCenter(0, 0), A::vector(24576, 24576));
  EXPECT_EQ(A::getCellCenter(2), 2 * 49152 + 24576);
}

class GridTest : public ::testing::Test {
 protected:
  // A 6 x 2 level of ground; cells are then set by hand.
  GridTest() : world({openGround(6, 2)}) { world.load(); }
  void set(int col, int tile, int marker) {
    A::setTile(col, 1, static_cast<char>(tile));
    A::setMarker(col, 1, static_cast<char>(marker));
  }
  World world;
};

TEST_F(GridTest, BlockingRulesOfThePlimAndTheEnemies) {
  struct Case {
    int tile, marker, size;
    bool tileBlocks, cellBlocks, walkable;
  } cases[] = {
      {0x01, 0, 0, false, false, true},     // plain ground
      {0x00, 0, 0, true, true, false},      // void
      {0x20, 0, 0, false, true, false},     // void with the variant bit: only the cell test sees it
      {0x47, 0, 0, true, true, false},      // a grey building
      {0x0C, 0, 0, false, false, false},    // water: rolls, enemies keep out
      {0x0E, 0, 0, false, false, true},     // painted grass
      {0x0F, 0, 0, false, false, false},    // types above 14
      {0x01, 1, 0, true, true, false},      // small obstacle
      {0x01, 12, 0, true, true, false},     // block
      {0x01, 13, 0, false, false, true},    // a leech bot's pad
      {0x01, 93, 0, false, false, true},    // narrow passage, small plim
      {0x01, 93, 1, true, true, true},      // narrow passage, grown plim
      {0x01, 94, 0, true, true, false},     // block
      {0x01, 96, 0, true, true, false},     // bare prop
      {0x01, 97, 0, false, false, false},   // no rule: enemies keep out
      {0x01, 0x81, 0, false, false, true},  // used-up obstacle
      {0x01, 0xDE, 0, false, false, true},  // used-up prop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tile " << c.tile << " marker " << c.marker << " size " << c.size);
    A::plimSize = c.size;
    set(2, c.tile, c.marker);
    EXPECT_EQ(A::isCollidingTile(c.tile, static_cast<signed char>(c.marker)), c.tileBlocks);
    EXPECT_EQ(A::isCollidingCell(2, 1), c.cellBlocks);
    EXPECT_EQ(A::isWalkableTile(2, 1), c.walkable);
  }
  // Outside the grid everything reads as void.
  for (auto [c, r] : {std::pair{-1, 0}, {6, 0}, {0, -1}, {0, 2}}) {
    EXPECT_EQ(A::getTile(c, r), 0);
    EXPECT_TRUE(A::isCollidingCell(c, r));
    EXPECT_FALSE(A::isWalkableTile(c, r));
  }
}

TEST_F(GridTest, ColouringABuildingTileKeepsTheCountOfPaintedTiles) {
  set(3, 0x4F, 0);  // style 1, grey
  struct Step {
    int color, painted, tile;
    bool repaint;
  } steps[] = {{3, 1, 0x4B, true}, {3, 1, 0x4B, false}, {0, 1, 0x48, true}, {7, 0, 0x4F, true}};
  A::paintedBuildingTilesCount = 0;
  for (const Step& s : steps) {
    world.seam.invalidated.clear();
    A::colorBuildingTile(3, 1, s.color);
    EXPECT_EQ(A::paintedBuildingTilesCount, s.painted) << s.color;
    EXPECT_EQ(A::getTile(3, 1), s.tile) << s.color;
    EXPECT_EQ(!world.seam.invalidated.empty(), s.repaint) << s.color;
  }
  A::updateTileType(4, 1, 10);
  A::setTile(4, 1, 0x2A);
  A::updateTileType(4, 1, 14);
  EXPECT_EQ(A::getTile(4, 1), 0x2E) << "the variant bit survives a change of type";
}

TEST_F(GridTest, TilesUnderSpritesAreReadAndWrittenThroughTheChain) {
  A::setTile(4, 0, 0x05);
  A::createStaticSprite(5, 4, 0, -1);
  A::createStaticSprite(6, 4, 0, -1);
  auto chain = World::cell(4, 0);
  ASSERT_EQ(chain.size(), 2u);
  const char top = chain[0]->id;
  EXPECT_EQ(A::cells[4], top);
  EXPECT_EQ(A::getTile(4, 0), 0x05);
  EXPECT_EQ(chain[1]->backgroundCell, 0x05);
  EXPECT_EQ(chain[0]->getBackgroundTile(), 0x05);
  world.seam.invalidated.clear();
  A::setTile(4, 0, 0x09);
  EXPECT_EQ(A::cells[4], top) << "the top sprite stays on the cell";
  EXPECT_EQ(chain[1]->backgroundCell, 0x09);
  EXPECT_EQ(A::getTile(4, 0), 0x09);
  EXPECT_EQ(world.seam.invalidated, (std::vector<std::pair<int, int>>{{4, 0}}));
}

TEST_F(GridTest, EachMarkerCodeLeavesItsByteAndItsSprite) {
  struct Case {
    int code, stored, kind;  // kind -1: no sprite
  } cases[] = {
      {1, 1, -1},   {3, 3, -1},   {4, 13, 2},   {5, 13, 3},     {6, 13, 4},     {16, 0, 9},     {17, 0, 10},
      {18, 0, 11},  {19, 0, 12},  {21, 21, 5},  {22, 22, 6},    {27, 27, 5},    {28, 28, 6},    {29, 29, -1},
      {40, 40, -1}, {89, 0, -1},  {91, 91, -1}, {0xDB, -37, -1}, {85, 85, -1},  {75, 75, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    A::preloadLevel();
    A::colCount = 6;
    A::rowCount = 2;
    A::setTile(2, 1, 1);
    A::setMarker(2, 1, 0);
    A::loadMarker(2, 1, static_cast<char>(c.code));
    EXPECT_EQ(A::getMarkerInsideGrid(2, 1), static_cast<char>(c.stored));
    auto here = World::cell(2, 1);
    if (c.kind < 0) {
      EXPECT_TRUE(here.empty());
    } else {
      ASSERT_EQ(here.size(), 1u);
      EXPECT_EQ(here[0]->kind, c.kind);
      EXPECT_EQ(here[0]->parameter, -1);
      EXPECT_EQ(here[0]->isEnemy(), c.kind >= 9);
    }
  }
  // Their side effects.
  A::preloadLevel();
  A::colCount = 6;
  A::rowCount = 2;
  A::loadMarker(3, 1, 85 + 2);
  A::loadMarker(4, 1, 85 + 2);
  EXPECT_EQ(A::battleSpawningMarkerCount[2], 2);
  A::loadMarker(5, 0, 69 + 7);
  EXPECT_EQ(A::waypointCols[7], 5);
  EXPECT_EQ(A::waypointRows[7], 0);
  A::loadMarker(1, 1, 90);
  EXPECT_EQ(A::avatar->location, A::getCellCenter(1, 1)) << "the plim is placed on its start";
  EXPECT_TRUE(A::avatar->attached);
  EXPECT_EQ(A::getMarkerInsideGrid(1, 1), 90);
}

TEST_F(GridTest, SeventyOneInAHundredCivilianMarkersMakeACivilian) {
  A::preloadLevel();
  A::colCount = 70;
  A::rowCount = 70;
  defaultpkg::Clock::_Random->setSeed(77);
  java::util::Random same;
  same.setSeed(77);
  int expected = 0;
  for (int i = 0; i < 120; ++i) {
    A::setMarker(i % 70, i / 70, 0);
    A::loadMarker(static_cast<char>(i % 70), static_cast<char>(i / 70), 7);
    int r = same.nextInt();
    long long magnitude = r < 0 ? -static_cast<long long>(r) : r;
    if (magnitude % 100 <= 70) ++expected;
    EXPECT_EQ(A::getMarkerInsideGrid(i % 70, i / 70), 0);
  }
  EXPECT_EQ(A::_spriteCount, expected);
  EXPECT_GT(expected, 70);
  EXPECT_LT(expected, 100);
}

TEST_F(GridTest, OnlyTwelveLetterSpotsAreKept) {
  A::preloadLevel();
  for (int i = 0; i < 13; ++i) A::loadMarker(static_cast<char>(i % 6), static_cast<char>(i / 6 % 2), 89);
  EXPECT_EQ(A::plimLetterLocationsCount, 12);
  EXPECT_EQ(A::plimLetterCols[11], 5);
  EXPECT_EQ(A::plimLetterRows[11], 1);
}

// The letters go to random free spots. A level set up again over spots an
// earlier set-up took may have fewer free spots than letters, or none: the
// search ends all the same, each free spot gets a letter and the letters
// left over stay out.
TEST_F(GridTest, TheLetterSpotSearchEndsWhateverIsLeftFree) {
  struct Case {
    const char* what;
    unsigned freeSpots;  // bit i: spot i (column i % 6, row i / 6) is free
    int letters;
  } cases[] = {
      {"all six free", 0x3F, 4},
      {"four free", 0x2D, 4},
      {"one free", 0x20, 1},
      {"none free", 0x00, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    A::preloadLevel();
    A::initPlimLetters();
    for (int i = 0; i < 6; ++i) A::loadMarker(static_cast<char>(i), 0, 89);
    ASSERT_EQ(A::plimLetterLocationsCount, 6);
    for (int i = 0; i < 6; ++i) {
      if (!(c.freeSpots >> i & 1)) A::plimLetterCols[i] = static_cast<char>(255);
    }
    A::createPlimLetters();
    int letters = 0;
    for (int i = 0; i < 6; ++i) {
      Reference<defaultpkg::Sprite> s = A::getFirstSpriteAt(i, 0);
      const bool letter = s && s->kind == A::KIND_LETTER;
      if (letter) {
        ++letters;
        EXPECT_TRUE(c.freeSpots >> i & 1) << "a letter on a spot taken before, " << i;
      }
      // A spot with a letter is taken now; one that was free and got none
      // stays free.
      const bool taken = letter || !(c.freeSpots >> i & 1);
      EXPECT_EQ(static_cast<unsigned char>(A::plimLetterCols[i]) == 255, taken) << i;
    }
    EXPECT_EQ(letters, c.letters);
  }
}

TEST_F(GridTest, BorderRingsOfLandmarksAndPaintTargets) {
  A::landmarkColored[1] = false;
  A::landmarkRequiredColors[1] = 3;
  A::landmarkRequiredSize[1] = 2;
  EXPECT_EQ(A::getBuildingBorderCount(0, 0, 34), 2);
  EXPECT_EQ(A::lastBuildingRequiredColor, 3);
  A::landmarkColored[1] = true;
  EXPECT_EQ(A::getBuildingBorderCount(0, 0, 34), 0);
  // A running paint mission rings its targets until they are used up.
  A::currentMissionId = 2;
  A::missionStartTime = 0;
  A::missionTypes[2] = A::MISSION_PAINT_TARGETS;
  A::targetPaintMarkers[2] = 30;
  A::setMarker(3, 1, 30);
  EXPECT_EQ(A::getBuildingBorderCount(3, 1, 30), 1);
  EXPECT_EQ(A::lastBuildingRequiredColor, A::COLOR_NONE);
  A::setMarker(3, 1, static_cast<char>(30 | A::MARKER_DONE));
  EXPECT_EQ(A::getBuildingBorderCount(3, 1, 30), 0);
  A::missionStartTime = -1;
  A::setMarker(3, 1, 30);
  EXPECT_EQ(A::getBuildingBorderCount(3, 1, 30), 0);
}

}  // namespace
