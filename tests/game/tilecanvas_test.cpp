// The tile canvas: the wrap-around copy to the viewport, the window of
// cells and its repaint rules, the ground's neighbour matching, markers and
// trails, over the identifiable art.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "defaultpkg/Clock.h"
#include "defaultpkg/Unit.h"
#include "game/TileCanvasFixture.h"
#include "java/util/Random.h"

namespace canvas_test {
namespace {

namespace art = identifiable_art;

// A 40 x 40 level of mixed ground, so every cell's neighbourhood and with
// it its picture differs from its neighbours'.
std::vector<std::string> mixedGround(int w, int h) {
  const std::string kinds = ",,,3965g2,4p9o,7";
  std::vector<std::string> t(static_cast<size_t>(h), std::string(static_cast<size_t>(w), ','));
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      unsigned k = (static_cast<unsigned>(c) * 2654435761u) ^ (static_cast<unsigned>(r) * 40503u);
      t[r][c] = kinds[(k >> 7) % kinds.size()];
    }
  }
  t[h - 1][0] = t[h - 1][1] = ',';
  return t;
}

TEST(TileCanvas, TheViewportShowsTheLevelWithoutSeamsAtEveryCanvasOffset) {
  Canvas g(levelOf(mixedGround(40, 40)));
  Reference<Image> world = Canvas::wholeLevel();
  // Offsets 0 copy one piece; past 32 (across) and 32 (down) the canvas
  // wraps and two or four pieces meet inside the viewport.
  struct Case {
    int x, y, offsetX, offsetY;
  } cases[] = {{0, 0, 0, 0},       {33, 0, 33, 0},     {0, 33, 0, 33},     {33, 33, 33, 33},
               {351, 0, 351, 0},   {0, 351, 0, 351},   {351, 351, 351, 351}, {352 + 351, 512 + 33, 351, 33},
               {352, 512, 0, 0},   {351, 33, 351, 33}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    Canvas::lookAt(c.x, c.y);
    ASSERT_EQ(A::canvasOffsetX, c.offsetX);
    ASSERT_EQ(A::canvasOffsetY, c.offsetY);
    A::paintTileBackground();
    int wrong = 0;
    int firstX = -1, firstY = -1;
    std::uint32_t got = 0, want = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (g.at(x, y) != (world->pixels[(c.y + y) * world->width + c.x + x] & 0xFFFFFF)) {
          if (wrong++ == 0) {
            firstX = x, firstY = y;
            got = g.at(x, y);
            want = world->pixels[(c.y + y) * world->width + c.x + x] & 0xFFFFFF;
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "view at " << c.x << "," << c.y << ": first wrong pixel " << firstX << "," << firstY
                        << std::hex << " shows " << got << " for " << want;
  }
}

TEST(TileCanvas, ScrollingOneCellRepaintsOnlyTheCellsThatEnterTheWindow) {
  Canvas g(levelOf(mixedGround(40, 40)));
  Canvas::lookAt(0, 0);
  A::paintTileBackground();
  // Mark every slot, then scroll right by one cell: only the column that
  // entered (world column 11, slot 0) is painted again.
  const std::uint32_t mark = 0xFF00FF;
  A::_canvasGraphics->setColor(static_cast<int>(mark));
  A::_canvasGraphics->fillRect(0, 0, A::CANVAS_WIDTH, A::CANVAS_HEIGHT);
  Canvas::lookAt(32, 0);
  A::paintCanvas();
  auto slot = [](int col, int row) { return A::_canvas->pixels[(32 * row + 1) * A::CANVAS_WIDTH + 32 * col + 1] & 0xFFFFFF; };
  EXPECT_NE(slot(0, 3), mark) << "the entered column";
  EXPECT_EQ(slot(0, 3), Canvas::cellPixel(11, 3, 1, 1));
  for (int col = 1; col < A::CANVAS_COL_COUNT; ++col) EXPECT_EQ(slot(col, 3), mark) << "slot " << col;

  // A flag inside the window repaints its cell; one outside is ignored, and
  // that cell is painted anyway when it enters.
  A::invalidateCell(5, 3);
  A::invalidateCell(20, 3);
  EXPECT_TRUE(A::_shouldPaintCanvas);
  A::paintCanvas();
  EXPECT_EQ(slot(5, 3), Canvas::cellPixel(5, 3, 1, 1));
  EXPECT_EQ(slot(6, 3), mark);
}

TEST(TileCanvas, ALevelNarrowerThanTheScreenStartsItsWindowAtItsFirstCell) {
  std::vector<std::string> tiles(6, std::string(5, ','));
  tiles[2][2] = 'w';
  Canvas g(levelOf(tiles));
  // An anchor left of and above a level smaller than the viewport.
  Canvas::lookAt(-100, -60);
  ASSERT_LT(A::currentAnchorX, 0);
  ASSERT_LT(A::currentAnchorY, 0);
  A::paintTileBackground();
  EXPECT_EQ(A::_firstCol, 0);
  EXPECT_EQ(A::_firstRow, 0);
  EXPECT_EQ(g.at(2 * 32 + 5, 2 * 32 + 5), Canvas::cellPixel(2, 2, 5, 5));
  EXPECT_EQ(art::idOf(g.at(2 * 32 + 5, 2 * 32 + 5)), 89) << "water";
  // Slots past the level's last column and row were never painted.
  EXPECT_EQ(g.at(5 * 32 + 3, 10), 0u);
  EXPECT_EQ(g.at(10, 6 * 32 + 3), 0u);
  EXPECT_EQ(g.at(319, 479), 0u);
}

// The picture a cell gets, as (outfit, frame), from a 5 x 5 neighbourhood
// around the cell at (2, 2) or (0, 0).
struct Look {
  const char* what;
  std::vector<std::string> tiles;
  int col, row;
  int outfit, frame;
};

TEST(TileCanvas, GroundCellsShowTheFrameTheirNeighboursMatch) {
  const Look looks[] = {
      {"all eight neighbours of the family", {",,,,,", ",3,9,", ",,,,,", ",,2,,", ",,,,,"}, 2, 2, 25, 15},
      {"only the south-west one differs", {",,,,,", ",,,,,", ",,,,,", ",w,,,", ",,,,,"}, 2, 2, 25, 19},
      {"only the north-west one differs", {",,,,,", ",w,,,", ",,,,,", ",,,,,", ",,,,,"}, 2, 2, 25, 16},
      {"north-west and north-east differ: the first counts", {",,,,,", ",w,w,", ",,,,,", ",,,,,", ",,,,,"}, 2, 2, 25,
       16},
      {"void matches", {",,,,,", ",x,x,", ",,,,,", ",x,x,", ",,,,,"}, 2, 2, 25, 15},
      {"the outside matches at the corner", {",,,,,", ",,,,,", ",,,,,", ",,,,,", ",,,,,"}, 0, 0, 25, 15},
      {"water to the north", {",,,,,", ",,w,,", ",,,,,", ",,,,,", ",,,,,"}, 2, 2, 25, 2 | 4 | 8},
      {"water alone", {",,,,,", ",,,,,", ",,w,,", ",,,,,", ",,,,,"}, 2, 2, 89, 0},
      {"water with water east and south", {",,,,,", ",,,,,", ",,ww,", ",,w,,", ",,,,,"}, 2, 2, 89, 2 | 4},
      {"type 8 is drawn as type 1", {",,,,,", ",,,,,", ",,8,,", ",,,,,", ",,,,,"}, 2, 2, 25, 15},
      {"type 9 by its own table", {",,,,,", ",,,,,", ",,9,,", ",,,,,", ",,,,,"}, 2, 2, 81, 15},
      {"type 2 joins north and south", {",,,,,", ",,,,,", ",,2,,", ",,w,,", ",,,,,"}, 2, 2, 33, 1},
      {"type 5 joins east and west", {",,,,,", ",,,,,", ",,5w,", ",,,,,", ",,,,,"}, 2, 2, 33, 8},
      {"type 4 joins east and west", {",,,,,", ",,,,,", ",w4,,", ",,,,,", ",,,,,"}, 2, 2, 73, 2},
      {"type 7 joins north and south", {",,,,,", ",,w,,", ",,7,,", ",,,,,", ",,,,,"}, 2, 2, 73, 4},
      {"type 3", {",,,,,", ",,,,,", ",,3,,", ",,,,,", ",,,,,"}, 2, 2, 41, 0},
      {"type 6", {",,,,,", ",,,,,", ",,6,,", ",,,,,", ",,,,,"}, 2, 2, 41, 1},
      {"type 3's variant", {",,,,,", ",,,,,", ",,v,,", ",,,,,", ",,,,,"}, 2, 2, 45, 0},
      {"type 11", {",,,,,", ",,,,,", ",,o,,", ",,,,,", ",,,,,"}, 2, 2, 17, 0},
      {"grey grass by painted grass and itself", {",,,,,", ",,g,,", ",,gp,", ",,,,,", ",,,,,"}, 2, 2, 49, 1 | 2},
      {"painted grass by grey grass", {",,,,,", ",,,,,", ",,pg,", ",,,,,", ",,,,,"}, 2, 2, 65, 2},
      {"painted grass by painted grass only", {",,,,,", ",,,,,", ",,pp,", ",,,,,", ",,,,,"}, 2, 2, 57, 2},
  };
  for (const Look& l : looks) {
    Canvas g(levelOf(l.tiles));
    const std::uint32_t c = Canvas::cellPixel(l.col, l.row, 3, 3);
    EXPECT_EQ(art::idOf(c), l.outfit) << l.what;
    EXPECT_EQ(art::frameOf(c), l.frame) << l.what;
  }
}

// The matching rule on its own, for the neighbours of one cell: water to
// the north, a building to the east, a variant of ground 3 to the south and
// void to the west (N 1, E 2, S 4, W 8).
TEST(TileCanvas, TheMatchingRuleByGroundType) {
  Canvas g(levelOf({",,,,,", ",,w,,", ",xaA,", ",,v,,", ",,,,,"}));
  struct Case {
    const char* what;
    int type;
    bool exactOff, keepVariant;
    int mask;
  } cases[] = {
      {"the any-ground: all but water, buildings too", A::GROUND_ANY, false, false, 2 | 4 | 8},
      {"water: only water and void", A::GROUND_WATER, false, false, 1 | 8},
      {"ground 3: the family, the variant bit cleared", 3, false, false, 4 | 8},
      {"ground 3 without the exact test: the family still", 3, true, false, 4 | 8},
      {"ground 3 keeping the variant bit", 3, false, true, 8},
      {"ground 1: the family", 1, false, false, 4 | 8},
      {"ground 11: only itself", 11, false, false, 8},
      {"grey grass: only itself", A::GROUND_GREY_GRASS, false, false, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(A::calculateCardinalDirectionsForMatchingTiles(2, 2, c.type, c.exactOff, c.keepVariant), c.mask)
        << c.what;
  }
  EXPECT_EQ(A::calculateMissingDirection(2, 2, A::GROUND_ANY, false), 0) << "every diagonal is ground 1";
  EXPECT_EQ(A::calculateMissingDirection(2, 2, A::GROUND_WATER, false), 1) << "north-west first";
  // The two-sided pieces look only at their own axis.
  EXPECT_EQ(A::getFrameForSpecialTile(2, 2, 3, false, true), 4);
  EXPECT_EQ(A::getFrameForSpecialTile(2, 2, 3, false, false), 8);
  EXPECT_EQ(A::getFrameForSpecialTile(2, 2, A::GROUND_WATER, false, true), 1);
}

TEST(TileCanvas, MarkersShowTheirArtOverTheGroundAndBrokenObstaclesShowNone) {
  Canvas g(levelOf({",,,,,", ",,,,,", ",,,,,", ",,,,,", ",,,,,"}));
  struct Case {
    int marker, col, row;
    int outfit, frame;  // outfit 25 frame 15: the plain ground
  } cases[] = {
      {1, 1, 1, 114, 0},  {2, 1, 1, 114, 1},  {0x81, 1, 1, 25, 15}, {3, 1, 1, 115, 0},  {0x83, 1, 1, 115, 1},
      {0x83, 2, 1, 115, 2}, {11, 2, 2, 115, 1}, {11, 1, 2, 115, 2},  {8, 1, 1, 119, 0},  {9, 1, 1, 119, 1},
      {0x88, 1, 1, 25, 15}, {13, 1, 1, 109, 3}, {21, 1, 1, 25, 15},
  };
  for (const Case& c : cases) {
    const int at = c.col + c.row * A::colCount;
    const char before = A::markers[at];
    A::markers[at] = static_cast<char>(c.marker);
    const std::uint32_t centre = Canvas::cellPixel(c.col, c.row, 20, 20);
    EXPECT_EQ(art::idOf(centre), c.outfit) << "marker " << c.marker;
    EXPECT_EQ(art::frameOf(centre), c.frame) << "marker " << c.marker;
    EXPECT_EQ(art::idOf(Canvas::cellPixel(c.col, c.row, 3, 3)), 25) << "the ground around it";
    A::markers[at] = before;
  }
}

TEST(TileCanvas, EveryGroundCellDrawsTwoSharedNumbersAndATrailCellAThird) {
  std::vector<std::string> tiles(6, std::string(5, ','));
  tiles[1][1] = 'A';
  Canvas g(levelOf(tiles));
  A::trailsOnCells[3 + 2 * A::colCount] = 0x31;
  auto spotsOf = [&] {
    Reference<Image> cell = Image::createImage(32, 32);
    A::paintTile(cell->getGraphics(), 3, 2, 0, 0);
    std::vector<std::uint32_t> p(cell->pixels, cell->pixels + 32 * 32);
    return p;
  };
  // Repaint the cell twice: fresh spots each time, in the trail's colour.
  defaultpkg::Clock::_Random->setSeed(77);
  std::vector<std::uint32_t> first = spotsOf();
  std::vector<std::uint32_t> second = spotsOf();
  EXPECT_NE(first, second) << "spots are placed afresh";
  int painted = 0;
  const int rgb = A::GAME_COLORS[1];
  for (std::uint32_t p : first) {
    if (art::idOf(p & 0xFFFFFF) == 25) continue;
    ++painted;
    for (int shift : {16, 8, 0}) {
      EXPECT_NEAR(static_cast<int>(p >> shift & 0xFF), rgb >> shift & 0xFF, 16);
    }
  }
  EXPECT_GT(painted, 3 * 16) << "three spots of at least 4 x 4";

  // A whole-window paint: 29 ground cells draw two each, the trail cell one
  // more, the building cell none.
  defaultpkg::Clock::_Random->setSeed(5);
  A::_allCellsInvalid = true;
  Canvas::lookAt(0, 0);
  A::paintCanvas();
  const int next = defaultpkg::Clock::nextRandomInt();
  defaultpkg::Clock::_Random->setSeed(5);
  for (int i = 0; i < 29 * 2 + 1; ++i) defaultpkg::Clock::nextRandomInt();
  EXPECT_EQ(next, defaultpkg::Clock::nextRandomInt());
}

TEST(TileCanvas, ANewLevelWithoutAStopKeepsTheCanvasAndTheLayoutRebuildsIt) {
  Canvas g(levelOf(mixedGround(20, 20)));
  Reference<Image> first = A::_canvas;
  A::makeTileCanvas();
  EXPECT_EQ(A::_canvas.get(), first.get()) << "made once";
  A::disposeTileCanvas();
  EXPECT_FALSE(A::_canvas);
  EXPECT_FALSE(A::getTileCanvasGraphics());
  A::invalidateCell(1, 1);  // no canvas: ignored
  A::makeTileCanvas();
  EXPECT_TRUE(A::_allCellsInvalid);
  EXPECT_TRUE(A::_shouldPaintCanvas);
  // During a level the layout gives it a new canvas of the new size.
  A::gameState = 1;
  Reference<Image> before = A::_canvas;
  A::updateLayoutDependentValues();
  EXPECT_NE(A::_canvas.get(), before.get());
  EXPECT_EQ(A::_canvas->getWidth(), A::CANVAS_WIDTH);
  EXPECT_TRUE(A::_shouldPaintCanvas);
  A::gameState = 0;
}

TEST(TileCanvas, ThePlimsFreshTrailCrossesTheCanvasWrapWithoutASeam) {
  Canvas g(levelOf(mixedGround(40, 40)));
  // The window from column 6 and row 8: the plim's cells 10-12 and 15-17
  // sit in slots 10, 0, 1 and 15, 0, 1, across both wraps.
  Canvas::lookAt(32 * 6, 32 * 8);
  A::paintCanvas();
  const int px = 32 * 11 + 3, py = 32 * 16 + 29;
  A::avatar->setLocation(A::vector(px * A::PIXEL_SIZE_FP, py * A::PIXEL_SIZE_FP));
  ASSERT_EQ(A::avatar->getCol(), 11);
  ASSERT_EQ(A::avatar->getRow(), 16);
  A::plimSize = 3;
  const int rgb = 0x30C050;
  defaultpkg::Clock::_Random->setSeed(3);
  const int seed = A::getPositiveRandom(10000);
  defaultpkg::Clock::_Random->setSeed(3);
  A::paint_Avatar_Trails(A::avatar->location, rgb);

  Reference<Image> bare = Canvas::wholeLevel();
  Reference<Image> world = Canvas::wholeLevel();
  A::paintTrail(world->getGraphics(), px, py, 4, rgb, seed);
  int trailPixels = 0;
  for (int r = 15; r <= 17; ++r) {
    for (int c = 10; c <= 12; ++c) {
      const int sx = 32 * (c % A::CANVAS_COL_COUNT), sy = 32 * (r % A::CANVAS_ROW_COUNT);
      for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
          const std::uint32_t want = world->pixels[(32 * r + y) * world->width + 32 * c + x] & 0xFFFFFF;
          const std::uint32_t got = A::_canvas->pixels[(sy + y) * A::CANVAS_WIDTH + sx + x] & 0xFFFFFF;
          ASSERT_EQ(got, want) << "cell " << c << "," << r << " at " << x << "," << y;
          trailPixels += want != (bare->pixels[(32 * r + y) * world->width + 32 * c + x] & 0xFFFFFF);
        }
      }
    }
  }
  EXPECT_GT(trailPixels, 4 * 16) << "four spots painted";
  EXPECT_EQ(A::_canvasGraphics->getClipWidth(), A::CANVAS_WIDTH) << "the canvas clip restored";
  A::plimSize = 0;
}

TEST(TileCanvas, VoidAndBuildingCellsPaintNothingAndKeepWhatTheirSlotHeld) {
  std::vector<std::string> tiles = mixedGround(30, 20);
  for (size_t r = 0; r + 1 < tiles.size(); ++r) tiles[r][0] = 'x';  // the start stays on ground
  tiles[5][1] = 'A';
  Canvas g(levelOf(tiles));
  Canvas::lookAt(0, 0);
  A::paintCanvas();
  auto slotPixel = [](int col, int row) {
    return A::_canvas->pixels[(32 * (row % A::CANVAS_ROW_COUNT) + 4) * A::CANVAS_WIDTH +
                              32 * (col % A::CANVAS_COL_COUNT) + 4] &
           0xFFFFFF;
  };
  EXPECT_EQ(slotPixel(0, 3), 0u) << "a new canvas is black";
  EXPECT_EQ(slotPixel(1, 5), 0u);
  // Scrolled until column 11 takes the void column's slot, and back.
  Canvas::lookAt(32 * 11, 0);
  A::paintCanvas();
  const std::uint32_t column11 = slotPixel(11, 3);
  Canvas::lookAt(0, 0);
  A::paintCanvas();
  EXPECT_EQ(slotPixel(0, 3), column11);
}

}  // namespace
}  // namespace canvas_test
