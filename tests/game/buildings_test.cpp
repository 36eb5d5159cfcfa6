// Buildings and props: the roof about the eye, the walls, corner lines,
// footprint edges and outlines a building draws for where it stands, joined
// neighbours, the wall gradients, the colouring queue and its palettes, the
// paint drops, the collection and order of the objects in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "PainterRecorder.h"

namespace {

using namespace drawtest;
using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
namespace lf = defaultpkg::levelformat;

constexpr int kCols = 12, kRows = 16;
constexpr int kRed = 2;

struct Box {
  int minCol, minRow, maxCol, maxRow;
};

// A 12 x 16 grid of void cells, areas of 4 x 4 cells, and the objects put
// on it; the eye is at (160, 240).
class Buildings : public WorldPaint {
 protected:
  std::vector<Box> boxes;
  std::vector<bool> isBuilding;
  std::vector<int> walls;

  void SetUp() override {
    WorldPaint::SetUp();
    A::colCount = kCols;
    A::rowCount = kRows;
    A::cells = new Array<char>(kCols * kRows);
    A::markers = new Array<char>(kCols * kRows);
    A::buildingAreaWidth = 4;
    A::buildingAreaHeight = 4;
    A::buildingAreasInXDirection = 3;
    A::buildingAreasInYDirection = 4;
    A::initBuildingColoring();
    A::visualGameTick = 0;
    A::_applicationSuperState = A::SUPER_STATE_RUNNING;
  }
  void TearDown() override {
    A::_applicationSuperState = A::SUPER_STATE_INITIAL;
    WorldPaint::TearDown();
  }
  // A building of that style and colour, its tiles on the grid.
  int building(Box b, int style, int color, int wallBits = 15) {
    for (int c = b.minCol; c <= b.maxCol; ++c)
      for (int r = b.minRow; r <= b.maxRow; ++r)
        A::cells[c + r * kCols] = static_cast<char>(A::TILE_BUILDING | style | color);
    return add(b, true, wallBits);
  }
  int prop(Box b, int marker) {
    A::markers[b.minCol + b.minRow * kCols] = static_cast<char>(marker);
    return add(b, false, 0);
  }
  int add(Box b, bool isB, int wallBits) {
    boxes.push_back(b);
    isBuilding.push_back(isB);
    walls.push_back(wallBits);
    commit();
    return static_cast<int>(boxes.size()) - 1;
  }
  // The level's tables for the objects so far, each listed in every area
  // it touches.
  void commit() {
    const int n = static_cast<int>(boxes.size());
    A::totalBuildingCount = n;
    A::buildingCoordinates = new Array<int>(n);
    A::buildingTypes = new Array<char>(n);
    A::buildingWallPaintDirections = new Array<char>(n);
    std::vector<std::vector<char>> lists(12);
    for (int k = 0; k < n; ++k) {
      const Box& b = boxes[k];
      A::buildingCoordinates[k] = b.minCol << 24 | b.minRow << 16 | b.maxCol << 8 | b.maxRow;
      A::buildingTypes[k] = static_cast<char>(isBuilding[k] ? 0x80 : 0);
      A::buildingWallPaintDirections[k] = static_cast<char>(walls[k]);
      for (int ax = b.minCol / 4; ax <= b.maxCol / 4; ++ax)
        for (int ay = b.minRow / 4; ay <= b.maxRow / 4; ++ay) lists[ay * 3 + ax].push_back(static_cast<char>(k));
    }
    A::buildingsOnAreas = new Array<ArrayReference<char>>(12);
    for (int a = 0; a < 12; ++a) {
      A::buildingsOnAreas[a] = new Array<char>(static_cast<int>(lists[a].size()));
      for (size_t i = 0; i < lists[a].size(); ++i) A::buildingsOnAreas[a][static_cast<int>(i)] = lists[a][i];
    }
  }
  void paintAll() {
    rec->ops.clear();
    A::paintVisible3dObjects(0, 0, kCols - 1, kRows - 1);
  }
  void paintOne(int k) {
    rec->ops.clear();
    A::painted3dObjects[0] = k;
    A::drawIfPossible(0, 1, true);
  }
  bool drew(const Op& op) const { return std::find(rec->ops.begin(), rec->ops.end(), op) != rec->ops.end(); }
  // The colour of the roof fill of that size.
  int roofColor(int w, int h) const {
    for (const Op& o : rec->ops)
      if (o.kind == Op::kRect && o.c == w && o.d == h) return o.color;
    return -1;
  }
};

const int kEdge = 0x861111;  // shade(dark red, 164)
const int kRoof = 0xE91D1D;

TEST_F(Buildings, ABuildingAheadOfTheEyeShowsOnlyItsRoofTilesAndFourOutlines) {
  paintOne(building({4, 6, 5, 7}, 0, kRed));
  const std::vector<Op> expected = {
      rect(124, 186, 72, 72, kRoof),
      outfit(121, 128, 190, kRed), outfit(121, 128, 222, kRed), outfit(121, 160, 190, kRed),
      outfit(121, 160, 222, kRed),
      // West, east, south, north, each with its ends bent in.
      rect(124, 186, 1, 1, kEdge), rect(124, 257, 1, 1, kEdge), line(123, 256, 123, 187, kEdge),
      rect(195, 186, 1, 1, kEdge), rect(195, 257, 1, 1, kEdge), line(196, 256, 196, 187, kEdge),
      rect(124, 257, 1, 1, kEdge), rect(195, 257, 1, 1, kEdge), line(125, 258, 194, 258, kEdge),
      rect(124, 186, 1, 1, kEdge), rect(195, 186, 1, 1, kEdge), line(125, 185, 194, 185, kEdge),
  };
  EXPECT_EQ(rec->ops, expected);
}

TEST_F(Buildings, ABuildingLowerRightOfTheEyeShowsItsWestAndNorthWalls) {
  paintOne(building({8, 9, 9, 10}, 0, kRed));
  const std::vector<Op>& ops = rec->ops;
  ASSERT_GE(ops.size(), 18u);
  // The west wall column by column, then the north wall row by row.
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(ops[i].kind == Op::kLine && ops[i].a == 256 + i && ops[i].c == 256 + i) << i;
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(ops[12 + i].kind == Op::kLine && ops[12 + i].b == 288 + i) << i;
  const std::vector<Op> rest(ops.begin() + 18, ops.end());
  const std::vector<Op> expected = {
      line(267, 366, 256, 352, kEdge),  // south-west corner
      line(340, 293, 320, 288, kEdge),  // north-east corner
      line(256, 288, 320, 288, kEdge),  // north footprint edge
      line(256, 288, 256, 352, kEdge),  // west footprint edge
      rect(268, 294, 72, 72, kRoof),
      outfit(121, 272, 298, kRed), outfit(121, 272, 330, kRed), outfit(121, 304, 298, kRed),
      outfit(121, 304, 330, kRed),
      rect(339, 294, 1, 1, kEdge), rect(339, 365, 1, 1, kEdge), line(340, 364, 340, 295, kEdge),  // east
      rect(268, 365, 1, 1, kEdge), rect(339, 365, 1, 1, kEdge), line(269, 366, 338, 366, kEdge),  // south
  };
  EXPECT_EQ(rest, expected);
}

TEST_F(Buildings, EveryFootprintEdgeAsksTheEastFlag) {
  // Lower right of the eye, showing west and north walls; a joined
  // neighbour on its east side drops the west and north footprint edges
  // too, as they were first written.
  const int k = building({8, 9, 9, 10}, 0, kRed);
  paintOne(k);
  EXPECT_TRUE(drew(line(256, 288, 320, 288, kEdge)));
  EXPECT_TRUE(drew(line(256, 288, 256, 352, kEdge)));
  building({10, 9, 11, 10}, 0, kRed);
  paintOne(k);
  EXPECT_FALSE(drew(line(256, 288, 320, 288, kEdge)));
  EXPECT_FALSE(drew(line(256, 288, 256, 352, kEdge)));
  // The west corner line asks the west and south flags only.
  EXPECT_TRUE(drew(line(267, 366, 256, 352, kEdge)));
}

TEST_F(Buildings, WallsRunFromTheLightRoofEdgeToTheDarkFootprint) {
  // Lower right of the eye (west and north walls) and upper left of it
  // (east and south walls); red: dark 0xD21C1C, light 0xE91D1D. Channels
  // step in 8.8 with truncated steps.
  paintOne(building({8, 9, 9, 10}, 0, kRed));
  paintOne(building({1, 1, 2, 2}, 0, kRed));
  struct Probe {
    const char* what;
    int x, y;
    std::uint32_t rgb;
  } probes[] = {
      {"west, next to the footprint edge", 257, 320, 0xD31C1C},
      {"west, middle", 262, 320, 0xDD1C1C},
      {"west, last column", 267, 320, 0xE71C1C},
      {"north, under the footprint edge", 300, 288, static_cast<std::uint32_t>(kEdge)},
      {"north, shade 192", 300, 289, 0x9F1515},
      {"roof after the west wall", 268, 320, static_cast<std::uint32_t>(kRoof)},
      {"east, at the roof, shade 224 of light", 88, 60, 0xCB1919},
      {"east, last column", 95, 60, 0xB91818},
      {"south, at the roof, shade 164 of light", 50, 78, 0x951212},
      {"south, last row", 60, 95, 0x861111},
  };
  for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.rgb) << p.what;
}

TEST_F(Buildings, AGreyBuildingHasNoRoofTiles) {
  paintOne(building({4, 6, 5, 7}, 0, A::COLOR_NONE));
  EXPECT_TRUE(rec->only(Op::kOutfit).empty());
  EXPECT_EQ(roofColor(72, 72), A::BUILDING_ROOF_COLORS_PALETTE_NORMAL[A::COLOR_NONE]);
}

TEST_F(Buildings, JoinedNeighboursDropTheLinesOnTheSharedSide) {
  const Op eastOutline = line(196, 256, 196, 187, kEdge);
  struct Case {
    const char* name;
    int neighbourStyle;
    bool connectors;
    bool aEast;  // the east outline of the building ahead of the eye
  } cases[] = {
      {"alone", -1, false, true},
      {"same style and level", 0, false, false},
      {"other style, not joined", 16, false, true},
      {"taller, through connectors", 16, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    isBuilding.clear();
    walls.clear();
    for (int i = 0; i < kCols * kRows; ++i) A::cells[i] = A::markers[i] = 0;
    const int a = building({4, 6, 5, 7}, 0, kRed);
    if (c.neighbourStyle >= 0) building({6, 6, 7, 7}, c.neighbourStyle, kRed);
    if (c.connectors)
      for (int col = 4; col <= 7; ++col)
        for (int row = 6; row <= 7; ++row) A::markers[col + row * kCols] = lf::MARKER_CONNECTOR;
    paintOne(a);
    EXPECT_EQ(drew(eastOutline), c.aEast);
  }
  // The taller one, showing only its west wall, still draws both west
  // corner lines: the lower building does not join it.
  paintOne(1);
  const int X0 = 192 + 8 * (192 - 160) / 32;  // 200
  const int Y0 = 192 + 8 * (192 - 240) / 32;  // 180
  const int Y1 = 256 + 8 * (256 - 240) / 32;  // 260
  EXPECT_TRUE(drew(line(X0 - 1, Y0 - 1, 192, 192, kEdge)));
  EXPECT_TRUE(drew(line(X0 - 1, Y1, 192, 256, kEdge)));
}

TEST_F(Buildings, ColouringFlashesThroughTheBrightPalettesAndBack) {
  const int k = building({4, 6, 5, 7}, 0, kRed);
  A::setBuildingUnderColoring(4, 6, kRed);
  // Step 0: all three bright.
  A::visualGameTick = 0;
  paintAll();
  EXPECT_EQ(roofColor(72, 72), 0xFF4D39);
  EXPECT_TRUE(drew(line(125, 258, 194, 258, 0xA31C0C)));  // shade(bright dark, 164)
  // Step 15: dark back to normal, light and roof three quarters back.
  A::visualGameTick = 1;
  for (int i = 0; i < 15; ++i) paintAll();
  A::visualGameTick = 0;
  paintAll();
  EXPECT_EQ(A::buildingColoringAnimationData[0] & 0xF0, 0xF0);
  EXPECT_EQ(roofColor(72, 72), 0xEE2924);
  EXPECT_TRUE(drew(line(125, 258, 194, 258, kEdge)));
  // Out of the queue: the normal palettes.
  A::visualGameTick = 1;
  while (A::buildingColoringIndex > 0) paintAll();
  paintAll();
  EXPECT_EQ(roofColor(72, 72), kRoof);
  (void)k;
}

// The colouring rule queues a bumped building with the colour it had: the
// frames after the bump flash from the old colour's bright palette to the new
// one's, throw drops of the new colour up the walls, and settle on the new
// colour's normal palette once the building leaves the queue.
TEST_F(Buildings, ABumpedBuildingFlashesFromItsOldColourToItsNewOne) {
  constexpr int kGrey = 7;
  building({8, 9, 9, 10}, 0, kGrey);  // lower right of the eye: walls show
  A::alreadyCheckedTable = new Array<ArrayReference<int>>(kCols);
  for (int c = 0; c < kCols; ++c) {
    A::alreadyCheckedTable[c] = new Array<int>(kRows);
    for (int r = 0; r < kRows; ++r) A::alreadyCheckedTable[c][r] = -1;
  }
  A::plimColor = kRed;
  A::plimCollidedToBuilding(9, 10, A::cells[9 + 10 * kCols], false);
  ASSERT_EQ(A::cells[8 + 9 * kCols] & 7, kRed) << "the rule coloured the building";
  auto drops = [&] {
    int n = 0;
    for (const Op& o : rec->ops) n += o.kind == Op::kEllipse;
    return n;
  };
  // The first frame after the bump: the old colour's bright roof, and the
  // new colour's roof tiles.
  A::visualGameTick = 0;
  paintAll();
  EXPECT_EQ(roofColor(72, 72), A::BUILDING_ROOF_COLORS_PALETTE_BRIGHT[kGrey]);
  EXPECT_TRUE(std::any_of(rec->ops.begin(), rec->ops.end(),
                          [](const Op& o) { return o.kind == Op::kOutfit && o.c == 121 && o.d == kRed; }));
  // Steps 4 to 8 blend the roof from the old bright colour to the new one.
  std::vector<int> roofs;
  A::visualGameTick = 1;
  for (int step = 1; step <= 8; ++step) {
    paintAll();
    roofs.push_back(roofColor(72, 72));
  }
  EXPECT_EQ(roofs[2], A::BUILDING_ROOF_COLORS_PALETTE_BRIGHT[kGrey]) << "step 3";
  EXPECT_NE(roofs[4], roofs[3]) << "step 5 is on the way";
  EXPECT_EQ(roofs[7], A::BUILDING_ROOF_COLORS_PALETTE_BRIGHT[kRed]) << "step 8";
  EXPECT_GT(drops(), 0) << "drops rise up the walls";
  // Out of the queue: the new colour's normal palette, no drops.
  while (A::buildingColoringIndex > 0) paintAll();
  paintAll();
  EXPECT_EQ(roofColor(72, 72), kRoof);
  EXPECT_EQ(drops(), 0);
  A::plimColor = 0;
  A::alreadyCheckedTable.release();
}

TEST_F(Buildings, AnEntryLeavesTheQueueOnceItsStepPassed15AndItsTimer1024) {
  struct Case {
    const char* name;
    int advances;
    int tickParity;
    int left;
  } cases[] = {
      {"31 odd frames", 31, 1, 1},
      // Read signed, a step of 8 and more would go negative and stay.
      {"32 odd frames", 32, 1, 0},
      {"even frames only", 100, 0, 1},
  };
  building({4, 6, 5, 7}, 0, kRed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    A::initBuildingColoring();
    A::setBuildingUnderColoring(4, 6, kRed);
    A::visualGameTick = c.tickParity;
    for (int i = 0; i < c.advances; ++i) paintAll();
    EXPECT_EQ(A::buildingColoringIndex, c.left);
  }
  // While the application is suspended the queue stands still.
  A::initBuildingColoring();
  A::setBuildingUnderColoring(4, 6, kRed);
  A::_applicationSuperState = A::SUPER_STATE_SUSPENDED;
  for (int i = 0; i < 40; ++i) paintAll();
  EXPECT_EQ(A::buildingColoringIndex, 1);
  EXPECT_EQ(A::buildingColorSplashAnimTimer[0], 0);
}

TEST_F(Buildings, QueueingTheSameColourTwiceAtStepZeroQueuesOnce) {
  building({4, 6, 5, 7}, 0, kRed);
  struct Case {
    const char* name;
    int secondColor;
    bool advanceBetween;
    int entries;
  } cases[] = {
      {"same colour", kRed, false, 1},
      {"other colour", 4, false, 2},
      {"same colour after a step", kRed, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    A::initBuildingColoring();
    A::setBuildingUnderColoring(4, 6, kRed);
    A::visualGameTick = 1;
    if (c.advanceBetween) paintAll();
    A::setBuildingUnderColoring(4, 6, c.secondColor);
    EXPECT_EQ(A::buildingColoringIndex, c.entries);
  }
  // A sixteenth entry drops the oldest.
  A::initBuildingColoring();
  for (int i = 0; i < 16; ++i) A::setBuildingUnderColoring(i, 1, 0);
  EXPECT_EQ(A::buildingColoringIndex, 15);
  EXPECT_EQ(A::buildingColoringAnimationTag[0], 15 + 256);
  EXPECT_EQ(A::buildingColoringAnimationTag[14], 1 + 256);
}

TEST_F(Buildings, PaintDropsRiseWhileTheTimerRunsAndPaintTheSameWhateverTheSeed) {
  building({8, 9, 9, 10}, 0, kRed);
  A::setBuildingUnderColoring(8, 9, kRed);
  A::_applicationSuperState = A::SUPER_STATE_SUSPENDED;  // hold the queue
  struct Case {
    int timer;
    bool drops;
  } cases[] = {{0, false}, {1, true}, {200, true}, {682, true}, {700, false}, {1023, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    A::buildingColorSplashAnimTimer[0] = c.timer;
    std::vector<std::vector<std::uint32_t>> frames;
    std::vector<int> seedsAfter;
    for (int seed : {1, 987654}) {
      clear(0);
      A::effect_randseed = seed;
      paintAll();
      frames.push_back(pixels());
      seedsAfter.push_back(A::effect_randseed);
    }
    EXPECT_EQ(!rec->only(Op::kEllipse).empty(), c.drops);
    EXPECT_TRUE(frames[0] == frames[1]);
    if (c.drops) {
      EXPECT_EQ(seedsAfter[0], seedsAfter[1]);
    }
  }
}

TEST_F(Buildings, EveryPointOfAWallThrowsItsFirstRingFromTheSameSeed) {
  // A west wall of three cells, the roof edge parallel to the footprint: the
  // first ring sits on the footprint, so each point's first-ring drops are
  // the first point's moved along the wall.
  const int timer = 300;  // every ring shows, each with its own size
  const int firstRingSize = ((1024 - 600) * 4 >> 10) + 1;
  A::effect_randseed = 5;
  rec->ops.clear();
  A::paintWallColoringFx(110, 100, 110, 196, 100, 100, 100, 196, timer, A::GAME_COLORS[kRed]);
  std::vector<Op> ring0;
  for (const Op& o : rec->only(Op::kEllipse))
    if (o.c == firstRingSize) ring0.push_back(o);
  ASSERT_EQ(ring0.size(), 9u);  // three points of three drops
  for (int i = 1; i < 3; ++i) {
    for (int d = 0; d < 3; ++d) {
      SCOPED_TRACE(i * 3 + d);
      EXPECT_EQ(ring0[i * 3 + d].a, ring0[d].a);
      EXPECT_EQ(ring0[i * 3 + d].b, ring0[d].b + 48 * i);
    }
  }
}

TEST_F(Buildings, AtMost30ObjectsAreCollectedEachOnce) {
  // One building across four areas, and 31 props.
  const int big = building({3, 3, 4, 4}, 0, kRed);
  for (int i = 0; i < 31; ++i) prop({i % 12, 8 + i / 12, i % 12, 8 + i / 12}, lf::MARKER_BARE_PROP);
  paintAll();
  std::vector<int> got(A::painted3dObjects->data, A::painted3dObjects->data + 30);
  EXPECT_EQ(std::count(got.begin(), got.end(), big), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), 255), 0);
  // A rectangle that misses the building leaves it out.
  A::paintVisible3dObjects(6, 0, 11, 5);
  EXPECT_EQ(A::painted3dObjects[0], 255);
}

TEST_F(Buildings, TheOrderDoesNotDependOnTheAreaLists) {
  // Below the eye and straddling it: the lower one is drawn first.
  const int lower = building({4, 9, 5, 10}, 0, kRed);
  const int ahead = building({4, 6, 5, 7}, 0, kRed);
  for (int first : {lower, ahead}) {
    A::painted3dObjects[0] = first;
    A::painted3dObjects[1] = first == lower ? ahead : lower;
    A::sortDrawn3dBuildings(2);
    EXPECT_EQ(A::painted3dObjects[0], lower);
    EXPECT_EQ(A::painted3dObjects[1], ahead);
  }
}

TEST_F(Buildings, PropsLeanAwayFromTheViewCentre) {
  const int bare = prop({8, 9, 8, 9}, lf::MARKER_BARE_PROP);
  const int painted = prop({2, 3, 2, 3}, lf::MARKER_PAINTED_PROP);
  paintOne(bare);
  // Centre (272, 304): one thirty-second of (112, 128) further out.
  EXPECT_EQ(rec->ops, (std::vector<Op>{outfit(16, 275, 308, 0)}));
  paintOne(painted);
  // Centre (80, 112), offsets (-80, -64): truncated toward zero.
  EXPECT_EQ(rec->ops, (std::vector<Op>{outfit(16, 78, 110, 0), outfit(16, 75, 108, 1)}));
  // A prop whose cell is done is gone.
  A::markers[8 + 9 * kCols] = static_cast<char>(lf::MARKER_BARE_PROP | lf::MARKER_DONE);
  paintOne(bare);
  EXPECT_TRUE(rec->ops.empty());
}

TEST(BuildingColors, TheNextColourIsSeededAndNeverThePreviousOne) {
  testsupport::GameHarness game;
  // Seeds 1, 2, 3 pick the entries 2, 4 and 1.
  struct Case {
    int seedBefore;
    bool gameColors;
    int previous;
    int expected;
  } cases[] = {
      {0, true, -1, A::GAME_COLORS[2]},
      {1, true, -1, A::GAME_COLORS[4]},
      {2, false, -1, A::CITY_SCAPE_COLORS[1]},
      {0, true, A::GAME_COLORS[2], A::GAME_COLORS[3]},
      // The fourth grey is returned and compared as stored.
      {0, false, A::CITY_SCAPE_COLORS[2], 0x0C888888},
      // The seed wraps to its least value.
      {INT_MAX, true, -1, A::GAME_COLORS[2]},
  };
  for (const Case& c : cases) {
    A::effect_randseed = c.seedBefore;
    EXPECT_EQ(A::getNextBuildingColor(c.previous, c.gameColors), c.expected);
    EXPECT_EQ(A::effect_randseed, static_cast<int>(static_cast<unsigned>(c.seedBefore) + 1u));
  }
}

}  // namespace
