// The tile canvas: an off-screen image one or two cells larger than the
// viewport, addressed with wrap-around, in which every visible cell of the
// level has a fixed slot. A cell is painted into its slot when it scrolls
// into the window or when the world marks it changed; each frame the canvas
// reaches the viewport in one to four clipped copies. Here too: the ground
// painter with its neighbour matching, markers and paint trails.
#include <algorithm>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Clock.h"
#include "defaultpkg/Sprite.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;
namespace lf = levelformat;

// Keeps the level's ground painted on an off-screen image and copies it to the screen, so that a
// frame repaints only cells that are new or changed. invalidateCell flags a cell, paintCanvas
// repaints flagged cells and those that entered the window, and paintTileBackground runs it when
// _shouldPaintCanvas is set, then copies the image. paintTile draws one cell: ground, marker, then
// trail. Some grounds take their frame from _surroundings, so resolveSurroundings must run once
// the grid is filled and before the first painting.
Reference<Image> AppQELplim::_canvas;
Reference<Graphics> AppQELplim::_canvasGraphics;
// One flag per canvas slot, not per level cell; a flag speaks for whichever cell of the current
// window holds the slot.
ArrayReference<bool> AppQELplim::_invalidCells;
bool AppQELplim::_allCellsInvalid = true;
// The window as of the last paintCanvas, which tells which cells the slots hold now.
int AppQELplim::_firstCol = 0;
int AppQELplim::_firstRow = 0;
ArrayReference<char> AppQELplim::_surroundings;

void AppQELplim::_initStatics_tilecanvas() {
  _allCellsInvalid = true;
  _firstCol = 0;
  _firstRow = 0;
}

void AppQELplim::_releaseStatics_tilecanvas() {
  _canvas.release();
  _canvasGraphics.release();
  _invalidCells.release();
  _surroundings.release();
  _allCellsInvalid = true;
  _firstCol = 0;
  _firstRow = 0;
}

namespace {

using A = AppQELplim;

constexpr int CELL = 32;
// The level's columns times rows must not exceed this; 70 by 70 just fits.
constexpr int SURROUNDINGS_SIZE = 4900;

int tileAt(int col, int row) { return A::getTile(col, row) & 0xFF; }

// Whether the neighbour (col, row) matches a ground of `type`: void and the
// outside always do; 1-9 are one family; water only itself; the "any"
// ground everything but water.
bool matches(int col, int row, int type, bool exactOff, bool keepVariant) {
  int b = tileAt(col, row);
  if (b == 0) return true;
  // Drops the variant bit so that both variants of a ground join up.
  if (!keepVariant) b &= ~A::TILE_VARIANT;
  // With exactOff set, being the same type is not enough; only the family rules below can still
  // match.
  if (!exactOff && b == type) return true;
  if (type >= 1 && type <= 9) return b >= 1 && b <= 9;
  if (type == A::GROUND_WATER) return b == A::GROUND_WATER;
  if (type == A::GROUND_ANY) return b != A::GROUND_WATER;
  return false;
}

}  // namespace

void AppQELplim::makeTileCanvas() {
  if (presentationSeam) presentationSeam->makeTileCanvas();
  // A second call keeps the existing canvas and what is painted on it.
  if (_canvas) return;
  _invalidCells = new Array<bool>(CANVAS_COL_COUNT * CANVAS_ROW_COUNT);
  _canvas = Image::createImage(CANVAS_WIDTH, CANVAS_HEIGHT);
  _canvasGraphics = _canvas->getGraphics();
  // The new image holds no cells yet, so the first painting must cover the whole window.
  _allCellsInvalid = true;
  _shouldPaintCanvas = true;
}

void AppQELplim::disposeTileCanvas() {
  _canvas.release();
  _canvasGraphics.release();
  _invalidCells.release();
}

Reference<Graphics> AppQELplim::getTileCanvasGraphics() { return _canvasGraphics; }

void AppQELplim::invalidateCell(int col, int row) {
  if (presentationSeam) presentationSeam->invalidateCell(col, row);
  if (!_invalidCells) return;
  // A slot outside the window belongs to another cell at the moment. Nothing is lost by returning,
  // because paintCanvas paints any cell that enters the window.
  if (row < _firstRow || col < _firstCol || row >= _firstRow + CANVAS_ROW_COUNT ||
      col >= _firstCol + CANVAS_COL_COUNT) {
    return;
  }
  // The same wrap-around as in paintCanvas: with nine columns, level columns 11 and 20 both use
  // slot column 2, but they are never in the window together.
  _invalidCells[(row % CANVAS_ROW_COUNT) * CANVAS_COL_COUNT + col % CANVAS_COL_COUNT] = true;
  _shouldPaintCanvas = true;
}

// One bit per matching side: 1 above, 2 right, 4 below, 8 left. Matches above and to the right
// give 3.
int AppQELplim::calculateCardinalDirectionsForMatchingTiles(int col, int row, int type, bool exactOff,
                                                            bool keepVariant) {
  int m = 0;
  if (matches(col, row - 1, type, exactOff, keepVariant)) m |= 1;
  if (matches(col + 1, row, type, exactOff, keepVariant)) m |= 2;
  if (matches(col, row + 1, type, exactOff, keepVariant)) m |= 4;
  if (matches(col - 1, row, type, exactOff, keepVariant)) m |= 8;
  return m;
}

// Reports only the first diagonal that does not match, clockwise from the upper left as 1 to 4; 0
// means that all four match.
int AppQELplim::calculateMissingDirection(int col, int row, int type, bool keepVariant) {
  if (!matches(col - 1, row - 1, type, false, keepVariant)) return 1;
  if (!matches(col + 1, row - 1, type, false, keepVariant)) return 2;
  if (!matches(col + 1, row + 1, type, false, keepVariant)) return 3;
  if (!matches(col - 1, row + 1, type, false, keepVariant)) return 4;
  return 0;
}

// Uses the same bits for one axis only: vertical gives 0, 1, 4 or 5, horizontal 0, 2, 8 or 10.
// Both directions can therefore share one outfit, as types 2 and 5 do.
int AppQELplim::getFrameForSpecialTile(int col, int row, int type, bool exactOff, bool vertical) {
  if (vertical) {
    return (matches(col, row - 1, type, exactOff, false) ? 1 : 0) + (matches(col, row + 1, type, exactOff, false) ? 4 : 0);
  }
  return (matches(col + 1, row, type, exactOff, false) ? 2 : 0) + (matches(col - 1, row, type, exactOff, false) ? 8 : 0);
}

void AppQELplim::resolveSurroundings() {
  if (presentationSeam) presentationSeam->resolveSurroundings();
  if (!_surroundings) _surroundings = new Array<char>(SURROUNDINGS_SIZE);
  for (int row = 0; row < rowCount; ++row) {
    for (int col = 0; col < colCount; ++col) {
      // Building bytes keep their other bits and so match only void.
      const int type = (getTileInsideGrid(col, row) & 0xFF) & 0xDF;
      // The low four bits hold the matching sides, the bits above them the missing diagonal. At
      // most 4 * 16 + 15 = 79, so it fits a char.
      const int entry = calculateMissingDirection(col, row, type, false) * 16 +
                        calculateCardinalDirectionsForMatchingTiles(col, row, type, false, false);
      _surroundings[col + row * colCount] = static_cast<char>(entry);
    }
  }
}

// Walks the cells the canvas can hold from the current anchor and repaints those whose slot is out
// of date. The old window is needed for that test, so _firstCol and _firstRow change only after
// the loop.
void AppQELplim::paintCanvas() {
  _shouldPaintCanvas = false;
  // A level smaller than the screen puts the anchor left of or above the
  // grid; the window starts at its first cell, never at a negative one.
  const int firstCol = std::max(0, currentAnchorX / CELL);
  const int firstRow = std::max(0, currentAnchorY / CELL);
  const int lastCol = std::min(colCount - 1, firstCol + CANVAS_COL_COUNT - 1);
  const int lastRow = std::min(rowCount - 1, firstRow + CANVAS_ROW_COUNT - 1);
  for (int row = firstRow; row <= lastRow; ++row) {
    const int flagRow = (row % CANVAS_ROW_COUNT) * CANVAS_COL_COUNT;
    for (int col = firstCol; col <= lastCol; ++col) {
      const int flag = flagRow + col % CANVAS_COL_COUNT;
      // With nine columns, a move from first column 4 to 5 leaves only column 13 outside the old
      // window; it goes into slot 4, which column 4 has just given up.
      const bool outside = row < _firstRow || col < _firstCol || row >= _firstRow + CANVAS_ROW_COUNT ||
                           col >= _firstCol + CANVAS_COL_COUNT;
      if (_allCellsInvalid || outside || _invalidCells[flag]) {
        // Matches the flag's slot only as long as the canvas is exactly CELL times its column and
        // row counts in size.
        paintTile(_canvasGraphics, col, row, (CELL * col) % CANVAS_WIDTH, (CELL * row) % CANVAS_HEIGHT);
        _invalidCells[flag] = false;
      }
    }
  }
  _canvasGraphics->setClip(0, 0, CANVAS_WIDTH, CANVAS_HEIGHT);
  _firstCol = firstCol;
  _firstRow = firstRow;
  _allCellsInvalid = false;
}

namespace {

void blitPiece(Reference<Graphics> g, int clipX, int clipY, int clipW, int clipH, int x, int y) {
  A::saveClip(g);
  g->setClip(clipX, clipY, clipW, clipH);
  // setClip replaces the clip, so the viewport is intersected afterwards to keep the piece from
  // reaching past it.
  g->clipRect(0, 0, A::TRUE_VIEWPORT_WIDTH, A::TRUE_VIEWPORT_HEIGHT);
  g->drawImage(A::_canvas, x, y, Graphics::TOP | Graphics::LEFT, true);
  A::restoreClip(g);
}

}  // namespace

// Canvas and viewport rarely start at the same point, so the copy wraps. With a canvas 288 wide,
// an offset of 200 and a viewport of 240, a is 88: the first piece fills 88 pixels and a second
// one brings the other 152 from the canvas's left edge.
void AppQELplim::paintTileBackground() {
  if (!_canvas) return;
  if (_shouldPaintCanvas) paintCanvas();
  const int a = CANVAS_WIDTH - canvasOffsetX;
  const int b = CANVAS_HEIGHT - canvasOffsetY;
  const int w1 = std::min(TRUE_VIEWPORT_WIDTH, a);
  const int h1 = std::min(TRUE_VIEWPORT_HEIGHT, b);
  Reference<Graphics> g = graphics;
  blitPiece(g, 0, 0, w1, h1, -canvasOffsetX, -canvasOffsetY);
  if (b < TRUE_VIEWPORT_HEIGHT) blitPiece(g, 0, b, w1, TRUE_VIEWPORT_HEIGHT - b, -canvasOffsetX, b);
  if (a < TRUE_VIEWPORT_WIDTH) blitPiece(g, a, 0, TRUE_VIEWPORT_WIDTH - a, h1, a, -canvasOffsetY);
  // The corner is needed only when the view wraps in both directions.
  if (a < TRUE_VIEWPORT_WIDTH && b < TRUE_VIEWPORT_HEIGHT) {
    blitPiece(g, a, b, TRUE_VIEWPORT_WIDTH - a, TRUE_VIEWPORT_HEIGHT - b, a, b);
  }
}

// Reads the stored entry instead of comparing neighbours again, so type and exactOff have no
// effect here. A missing diagonal matters only when all four sides match: entry 47 is 2 * 16 + 15
// and gives frame 17, while entry 15 gives frame 15.
void AppQELplim::paintDiagonallyMatchingTile(Reference<Graphics> g, int col, int row, int x, int y, int type,
                                             int outfit, bool exactOff) {
  (void)type, (void)exactOff;
  const int entry = _surroundings[col + row * colCount] & 0xFF;
  const int m = entry & 0x0F;
  const int frame = m == 15 ? 15 + (entry >> 4) : m;
  drawOutfit(g, outfit, x, y, frame);
}

// For two grounds that border each other: the frame joins the sides matching either type, and
// these are compared afresh, not read from _surroundings.
void AppQELplim::paintDiagonallyMatchingTile(Reference<Graphics> g, int col, int row, int x, int y, int type,
                                             int otherType, int outfitBase, bool exactOff) {
  const int m1 = calculateCardinalDirectionsForMatchingTiles(col, row, type, exactOff, false);
  const int m2 = calculateCardinalDirectionsForMatchingTiles(col, row, otherType, exactOff, false);
  int outfit = outfitBase + 49;
  // The test holds when no side matches the other type alone. With the other grass only on the
  // right, m1 is 13 and m2 is 2, so it fails and outfitBase + 65 is used, with frame 15.
  if (type == GROUND_PAINTED_GRASS) outfit = (m1 | (~m2 & 15)) == 15 ? outfitBase + 57 : outfitBase + 65;
  drawOutfit(g, outfit, x, y, m1 | m2);
}

void AppQELplim::paintTile(Reference<Graphics> g, int col, int row, int x, int y) {
  const int t = getTileInsideGrid(col, row) & 0xFF;
  // A building cell gets no ground, marker or trail here and takes no numbers from the generator.
  if (t & TILE_BUILDING) return;
  // The variant's outfits lie four after the normal ones, so type 3 uses 45 instead of 41 when the
  // district offset is 0.
  const int base = districtTileSetOffset + ((t & TILE_VARIANT) ? 4 : 0);
  switch (t & TILE_TYPE_MASK) {
    case 1:
    case 8: paintDiagonallyMatchingTile(g, col, row, x, y, 1, base + 25, false); break;
    case 2: drawOutfit(g, base + 33, x, y, getFrameForSpecialTile(col, row, 2, false, true)); break;
    case 3: drawOutfit(g, base + 41, x, y, 0); break;
    case 4: drawOutfit(g, base + 73, x, y, getFrameForSpecialTile(col, row, 4, false, false)); break;
    case 5: drawOutfit(g, base + 33, x, y, getFrameForSpecialTile(col, row, 5, false, false)); break;
    case 6: drawOutfit(g, base + 41, x, y, 1); break;
    case 7: drawOutfit(g, base + 73, x, y, getFrameForSpecialTile(col, row, 7, false, true)); break;
    case 9: paintDiagonallyMatchingTile(g, col, row, x, y, 9, base + 81, false); break;
    case GROUND_GREY_GRASS:
      paintDiagonallyMatchingTile(g, col, row, x, y, GROUND_GREY_GRASS, GROUND_PAINTED_GRASS, base, false);
      break;
    case 11: drawOutfit(g, base + 17, x, y, 0); break;
    case GROUND_WATER: paintDiagonallyMatchingTile(g, col, row, x, y, GROUND_WATER, base + 89, false); break;
    case GROUND_PAINTED_GRASS:
      paintDiagonallyMatchingTile(g, col, row, x, y, GROUND_PAINTED_GRASS, GROUND_GREY_GRASS, base, false);
      break;
    default: break;  // void, the "any" ground and unused types have no art
  }

  const int m = markers[col + row * colCount] & 0xFF;
  if (m != 0) {
    const int code = m & 0x7F;
    const bool done = (m & MARKER_DONE) != 0;
    const int cx = x + 16;
    const int cy = y + 16;
    switch (code) {
      case lf::MARKER_SMALL_OBSTACLE:
      case lf::MARKER_SMALL_OBSTACLE + 1:
        // An obstacle that is done is no longer drawn, while the decor below stays and only
        // changes its frame.
        if (!done) drawOutfit(g, 114, cx, cy, code - 1);
        break;
      case lf::MARKER_BARE_DECOR:
        // Frame 0 while no other bit is set in the marker; after that, frames 1 and 2 alternate
        // like a chessboard.
        drawOutfit(g, 115, cx, cy, m == lf::MARKER_BARE_DECOR ? 0 : ((col + row) % 2 == 0 ? 1 : 2));
        break;
      case lf::MARKER_PAINTED_DECOR: drawOutfit(g, 115, cx, cy, (col + row) % 2 == 0 ? 1 : 2); break;
      case lf::MARKER_BIG_OBSTACLE:
      case lf::MARKER_BIG_OBSTACLE + 1:
        if (!done) drawOutfit(g, 119, cx, cy, code - 8);
        break;
      case lf::MARKER_LEECH_BOT_PAD: drawOutfit(g, 109, cx, cy, 3); break;
      default: break;
    }
  }

  // Drawn for every ground cell, trail or not, so the shared generator
  // moves the same whatever the trails.
  const int r1 = getPositiveRandom(16);
  const int r2 = getPositiveRandom(16);
  const int o = trailsOnCells[col + row * colCount] & 0xFF;
  if (o > 0) {
    const int seed = getPositiveRandom(10000);
    // The byte packs a count in bits 4 to 6 and a colour in the low four: 0x35 gives three blobs
    // in colour 5. GAME_COLORS therefore needs 16 entries.
    paintTrail(g, x + 24 - r1, y + 24 - r2, (o & 0x70) >> 4, GAME_COLORS[o & 0x0F], seed);
  }
}

namespace {

int trailHash(int s) {
  // Unsigned, because the product overflows and must wrap; signed overflow would be undefined. The
  // result depends on s alone, so a trail can be repeated from its seed.
  const unsigned k = 0xDEECE66Du;
  return static_cast<int>((static_cast<unsigned>(s) ^ k) * k + 11u);
}

}  // namespace

// Draws count blobs that depend only on the arguments, since the shared effect_randseed is set
// first. Each blob uses seven steps of the seed, three for colour and four for position and size.
void AppQELplim::paintTrail(Reference<Graphics> g, int x, int y, int count, int rgb, int seed) {
  effect_randseed = seed;
  for (int i = 0; i < count; ++i) {
    const int s = effect_randseed;
    // Shifts the channel by -16 to 15 and clamps it, because fillEllipse should not get a colour
    // that spills into another channel.
    const int r = limitBetween(((rgb >> 16) & 0xFF) + (trailHash(s + 1) & 31) - 16, 0, 255);
    const int gr = limitBetween(((rgb >> 8) & 0xFF) + (trailHash(s + 2) & 31) - 16, 0, 255);
    const int b = limitBetween((rgb & 0xFF) + (trailHash(s + 3) & 31) - 16, 0, 255);
    effect_randseed = static_cast<int>(static_cast<unsigned>(s) + 3u);
    g->setColor(r, gr, b);
    const int s2 = effect_randseed;
    effect_randseed = static_cast<int>(static_cast<unsigned>(s2) + 4u);
    // The corner varies by -8 to 7 around the point given, and each side is 4 to 11 long.
    fillEllipse(g, x + ((trailHash(s2 + 1) & 31) >> 1) - 8, y + ((trailHash(s2 + 2) & 31) >> 1) - 8,
                (trailHash(s2 + 3) & 7) + 4, (trailHash(s2 + 4) & 7) + 4);
  }
}

// Paints straight onto the canvas without flagging cells, so the trail stays there until paintTile
// redraws a cell.
void AppQELplim::paint_Avatar_Trails(long long location, int rgb) {
  if (!_canvasGraphics || !avatar) return;
  const int px = x(location) / PIXEL_SIZE_FP;
  const int py = y(location) / PIXEL_SIZE_FP;
  const int col = avatar->getCol();
  const int row = avatar->getRow();
  saveClip(_canvasGraphics);
  // Drawn once for all nine cells, so that the parts of a blob meet at the cell borders.
  const int seed = getPositiveRandom(10000);
  for (int r = row - 1; r <= row + 1; ++r) {
    for (int c = col - 1; c <= col + 1; ++c) {
      const int sx = CELL * (c % CANVAS_COL_COUNT);
      const int sy = CELL * (r % CANVAS_ROW_COUNT);
      // Neighbouring cells may lie at opposite edges of the canvas, so the trail is drawn once per
      // slot and clipped to it.
      _canvasGraphics->setClip(sx, sy, CELL, CELL);
      // The position is relative to each cell: with px at 100, column 3 starts at 96 and draws at
      // 4, while column 2 draws at 36, where only what reaches back over its edge shows.
      paintTrail(_canvasGraphics, sx + (px - CELL * c) % CANVAS_WIDTH, sy + (py - CELL * r) % CANVAS_HEIGHT,
                 plimSize + 1, rgb, seed);
    }
  }
  restoreClip(_canvasGraphics);
}

}  // namespace defaultpkg
