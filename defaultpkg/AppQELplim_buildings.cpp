// Pseudo-3D buildings and props: each roof is its footprint scaled about an
// eye a little below the view's centre, and the walls between them are
// filled as skewed quads with a gradient. The colouring queue makes freshly
// coloured buildings flash and throw paint up their walls.
#include <algorithm>
#include <cstdint>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/formats/GameScreenFormat.h"

namespace defaultpkg {

using A = AppQELplim;
using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;

// Holds object numbers in drawing order for one frame. 255 marks a free slot, so an object with
// that number is never listed.
ArrayReference<int> AppQELplim::painted3dObjects;
// The three queue arrays run in parallel with the newest entry at 0: the tag is col + row * 256,
// the data byte holds the animation step in its high four bits and the colour in its low four, and
// the timer drives the splash.
ArrayReference<short> AppQELplim::buildingColoringAnimationTag;
ArrayReference<char> AppQELplim::buildingColoringAnimationData;
ArrayReference<int> AppQELplim::buildingColorSplashAnimTimer;
// Number of queue entries in use, not a position; entries at or past it are stale.
int AppQELplim::buildingColoringIndex = 0;

void AppQELplim::_initStatics_buildings() {
  painted3dObjects = new Array<int>(MAX_PAINTED_3D_OBJECTS);
  for (int i = 0; i < MAX_PAINTED_3D_OBJECTS; ++i) painted3dObjects[i] = 255;
  // The queue arrays stay null here until resetColoringQueue allocates them, so code that reads
  // the queue tests the tag array first.
  buildingColoringAnimationTag.release();
  buildingColoringAnimationData.release();
  buildingColorSplashAnimTimer.release();
  buildingColoringIndex = 0;
}

void AppQELplim::_releaseStatics_buildings() {
  painted3dObjects.release();
  buildingColoringAnimationTag.release();
  buildingColoringAnimationData.release();
  buildingColorSplashAnimTimer.release();
}

namespace {

// Per-channel floor(v * k / 256).
int shade(int c, int k) {
  // The product is taken before the shift. With k at most 256 a channel stays within its byte: 128
  // at k = 224 gives 28672 >> 8 = 112.
  const int r = ((c >> 16) & 0xFF) * k >> 8;
  const int g = ((c >> 8) & 0xFF) * k >> 8;
  const int b = (c & 0xFF) * k >> 8;
  return r << 16 | g << 8 | b;
}

// Per channel a + floor((b - a) * k / 256); the shift floors negatives.
int blend(int a, int b, int k) {
  int out = 0;
  for (int s = 16; s >= 0; s -= 8) {
    const int ca = (a >> s) & 0xFF;
    const int cb = (b >> s) & 0xFF;
    // k = 0 gives a and k = 256 gives exactly b. Going from 255 to 0 at k = 64, -16320 >> 8 floors
    // to -64, which leaves 191.
    out |= ((ca + ((cb - ca) * k >> 8)) & 0xFF) << s;
  }
  return out;
}

// The seeded hash, in 32 bits unsigned so that it wraps as it must.
int hash(int s) {
  // Same constants as getSeededRandom, but the sign bit is kept, so callers mask the result before
  // using it as a range.
  const std::uint32_t m = 0xDEECE66Du;
  return static_cast<int>((static_cast<std::uint32_t>(s) ^ m) * m + 11u);
}

// Height level 1 to 3 of a style (-1 for a cell that is not a building).
using gamescreen::EYE_BELOW_CENTRE;
using gamescreen::levelOfStyle;
using gamescreen::roofEdge;
using gamescreen::roofOffset;

int styleOfTile(int tile) { return (tile & A::TILE_BUILDING) ? tile & A::TILE_STYLE_MASK : -1; }

struct Box {
  int minCol, minRow, maxCol, maxRow;
};

Box boxOf(int object) {
  // One byte per bound, minCol in the top byte. The mask after the shift strips the sign extension
  // when minCol is 128 or more. Both ends are inclusive cells.
  const int c = A::buildingCoordinates[object];
  return {(c >> 24) & 0xFF, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF};
}

// A step of 8 or more sets the top bit, which a signed char would extend; the mask keeps the later
// shift by 4 within 0 to 15.
int dataByte(int j) { return A::buildingColoringAnimationData[j] & 0xFF; }

// Whether B must be drawn before A (A is then moved after it).
bool drawsAfter(const Box& a, const Box& b, int level) {
  const int u = roofOffset(level);
  // Pixel edges of the footprint at 32 per cell; the max cell is inclusive, hence the extra 32.
  const int left = a.minCol * 32, right = a.maxCol * 32 + 32;
  const int top = a.minRow * 32, bottom = a.maxRow * 32 + 32;
  const bool leftOfEye = left < A::viewCenterX;
  const bool rightOfEye = right > A::viewCenterX;
  const int eyeY = A::viewCenterY + EYE_BELOW_CENTRE;
  // True when the roof edge lies beyond the foot, so the roof leans out over the cells on that
  // side. This is the opposite of the S and N tests in paintBuilding, which ask whether the wall
  // itself is seen.
  const bool southShows = roofEdge(bottom, eyeY, u) > bottom;
  const bool northShows = roofEdge(top, eyeY, u) < top;
  // Also true when the roof leans neither way, so at least one vertical direction is tested for
  // each pair.
  const bool up = northShows || !southShows;
  // One line per diagonal the roof of A may lean towards. B has to come first when it does not lie
  // wholly on the far side: leaning up and left, A covers B unless B starts right of A's last
  // column or below its last row.
  return (up && leftOfEye && a.maxCol >= b.minCol && a.maxRow >= b.minRow) ||
         (up && rightOfEye && a.minCol <= b.maxCol && a.maxRow >= b.minRow) ||
         (southShows && leftOfEye && a.maxCol >= b.minCol && a.minRow <= b.maxRow) ||
         (southShows && rightOfEye && a.minCol <= b.maxCol && a.minRow <= b.maxRow);
}

// The first cell stands for the whole object, so its cells are taken to share one style.
int objectLevel(const Box& b) { return levelOfStyle(styleOfTile(A::getTile(b.minCol, b.minRow))); }

// A neighbouring cell joins this building's side when it is a connector, a
// landmark or a building of the same style, and stands no lower.
bool joins(int col, int row, int style, int level) {
  // Must come before the two grid lookups, which take coordinates as already inside. Column 0 and
  // row 0 are refused too, so nothing joins across them.
  if (col < 1 || row < 1 || col >= A::colCount || row >= A::rowCount) return false;
  const int marker = A::getMarkerInsideGrid(col, row);
  const int tile = A::getTileInsideGrid(col, row);
  const int cellStyle = styleOfTile(tile);
  const bool joined = marker == levelformat::MARKER_CONNECTOR ||
                      (marker >= levelformat::MARKER_LANDMARK && marker <= levelformat::MARKER_LANDMARK_LAST) ||
                      (cellStyle >= 0 && cellStyle == style);
  return joined && levelOfStyle(cellStyle) >= level;
}

bool joinsColumn(int col, int row0, int row1, int style, int level) {
  // A single joining cell is enough to mark the whole side as joined.
  for (int r = row0; r <= row1; ++r)
    if (joins(col, r, style, level)) return true;
  return false;
}

bool joinsRow(int row, int col0, int col1, int style, int level) {
  for (int c = col0; c <= col1; ++c)
    if (joins(c, row, style, level)) return true;
  return false;
}

// The colour of a wall column or row: 8.8 channels that wrap at 16 bits.
struct Gradient {
  int r, g, b, dr, dg, db;
  Gradient(int from, int to, int len) {
    const int fr = (from >> 16) & 0xFF, fg = (from >> 8) & 0xFF, fb = from & 0xFF;
    r = fr << 8;
    g = fg << 8;
    b = fb << 8;
    // The step is the channel difference with 8 fraction bits divided by len, so len must not be
    // 0; both quad painters return early in that case. From 0 to 255 over 10 pixels the step is
    // 65280 / 10 = 6528, and after 5 pixels the channel is 32640 >> 8 = 127.
    dr = ((((to >> 16) & 0xFF) - fr) << 8) / len;
    dg = ((((to >> 8) & 0xFF) - fg) << 8) / len;
    db = (((to & 0xFF) - fb) << 8) / len;
  }
  void skip(int n) {
    // Skipping n at once lands on the same value as n single skips, so a clipped wall keeps its
    // shading in place.
    r = (r + dr * n) & 0xFFFF;
    g = (g + dg * n) & 0xFFFF;
    b = (b + db * n) & 0xFFFF;
  }
  int color() const { return ((r >> 8) & 0xFF) << 16 | ((g >> 8) & 0xFF) << 8 | ((b >> 8) & 0xFF); }
};

// Floor of the square root, found one binary digit at a time from the highest power of four not
// above v. For 10: bit 4 leaves 6 with r = 4, then bit 1 takes 5 and makes r = 3.
long long isqrt64(long long v) {
  if (v <= 0) return 0;
  long long r = 0;
  long long bit = 1LL << 62;
  while (bit > v) bit >>= 2;
  while (bit != 0) {
    if (v >= r + bit) {
      v -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  return r;
}

}  // namespace

namespace {

void resetColoringQueue() {
  constexpr int n = A::BUILDING_COLORING_QUEUE_SIZE;
  // Arrays are allocated once and then reused, so a later reset only rewrites their contents.
  if (!A::buildingColoringAnimationTag) A::buildingColoringAnimationTag = new Array<short>(n);
  if (!A::buildingColoringAnimationData) A::buildingColoringAnimationData = new Array<char>(n);
  if (!A::buildingColorSplashAnimTimer) A::buildingColorSplashAnimTimer = new Array<int>(n);
  for (int i = 0; i < n; ++i) {
    A::buildingColoringAnimationTag[i] = 0;
    A::buildingColoringAnimationData[i] = 0;
    // 1023 is the resting value that drawIfPossible also uses for a building outside the queue; no
    // splash is visible at it.
    A::buildingColorSplashAnimTimer[i] = 1023;
  }
  A::buildingColoringIndex = 0;
}

}  // namespace

void AppQELplim::initBuildingColoring() {
  resetColoringQueue();
  if (presentationSeam) presentationSeam->initBuildingColoring();
}

void AppQELplim::setBuildingUnderColoring(int col, int row, int color) {
  if (presentationSeam) presentationSeam->setBuildingUnderColoring(col, row, color);
  // Before any level the queue is empty, not absent.
  if (!buildingColoringAnimationTag) resetColoringQueue();
  // Rows from 128 up make the short negative, which does no harm because the reader masks each
  // byte: column 3, row 200 is stored as -14333 and still reads back as 3 and 200.
  const short tag = static_cast<short>(col + row * 256);
  // The compared byte includes the step, so a repeated request is dropped only while the newest
  // entry is still at step 0; later the same request queues a new flash.
  if (buildingColoringAnimationTag[0] == tag && dataByte(0) == (color & 0x0F)) return;
  // The count stops at the queue size, after which the shift below pushes the oldest entry out.
  if (buildingColoringIndex <= BUILDING_COLORING_QUEUE_SIZE - 1) ++buildingColoringIndex;
  // Runs from the back so that each entry is copied before it is overwritten.
  for (int k = buildingColoringIndex - 1; k > 0; --k) {
    buildingColoringAnimationTag[k] = buildingColoringAnimationTag[k - 1];
    buildingColoringAnimationData[k] = buildingColoringAnimationData[k - 1];
    buildingColorSplashAnimTimer[k] = buildingColorSplashAnimTimer[k - 1];
  }
  buildingColoringAnimationTag[0] = tag;
  buildingColoringAnimationData[0] = static_cast<char>(color & 0x0F);
  buildingColorSplashAnimTimer[0] = 0;
}

// Closes the gap at i, which must be below buildingColoringIndex. The next entry then sits at i,
// so a caller walking the queue has to visit i again.
void AppQELplim::removeBuildingFromColoringQueue(int i) {
  for (int k = i; k < buildingColoringIndex - 1; ++k) {
    buildingColoringAnimationTag[k] = buildingColoringAnimationTag[k + 1];
    buildingColoringAnimationData[k] = buildingColoringAnimationData[k + 1];
    buildingColorSplashAnimTimer[k] = buildingColorSplashAnimTimer[k + 1];
  }
  --buildingColoringIndex;
}

void AppQELplim::paintVisible3dObjects(int col0, int row0, int col1, int row1) {
  // While suspended the animations stand still, but the buildings are still collected and drawn.
  if (buildingColoringAnimationTag && _applicationSuperState != SUPER_STATE_SUSPENDED) {
    for (int j = 0; j < buildingColoringIndex; ++j) {
      const int data = dataByte(j);
      // The step advances only on odd visual ticks, while the timer gains 32 on every call.
      const int step = (data >> 4) + (visualGameTick & 1);
      const int timer = buildingColorSplashAnimTimer[j] + 32;
      // Both parts must have ended. The timer needs 32 calls to go from 0 to 1024; an entry whose
      // step lags behind stays, and paintBuilding leaves out its splash from 1024 on.
      if (timer >= 1024 && step > 15) {
        removeBuildingFromColoringQueue(j);
        --j;
      } else {
        // The cap at 15 keeps the step inside its four bits.
        buildingColoringAnimationData[j] = static_cast<char>(std::min(step, 15) << 4 | (data & 0x0F));
        buildingColorSplashAnimTimer[j] = timer;
      }
    }
  }
  for (int i = 0; i < MAX_PAINTED_3D_OBJECTS; ++i) painted3dObjects[i] = 255;
  // No level: nothing stands anywhere.
  if (!buildingsOnAreas || buildingAreaWidth <= 0 || buildingAreaHeight <= 0) return;
  // Cells become area numbers, clamped so that a view reaching past the map still indexes existing
  // areas.
  const int ax0 = limitBetween(col0 / buildingAreaWidth, 0, buildingAreasInXDirection - 1);
  const int ax1 = limitBetween(col1 / buildingAreaWidth, 0, buildingAreasInXDirection - 1);
  const int ay0 = limitBetween(row0 / buildingAreaHeight, 0, buildingAreasInYDirection - 1);
  const int ay1 = limitBetween(row1 / buildingAreaHeight, 0, buildingAreasInYDirection - 1);
  int count = 0;
  if (ax0 <= ax1) {
    for (int ax = ax0; ax <= ax1; ++ax) {
      for (int ay = ay0; ay <= ay1; ++ay) {
        const ArrayReference<char>& list = buildingsOnAreas[ay * buildingAreasInXDirection + ax];
        if (!list) continue;
        for (int n = 0; n < list->length; ++n) {
          const int k = list[n] & 0xFF;
          const Box b = boxOf(k);
          // An area may reach beyond the visible cells, so each object is tested against the view
          // itself, with inclusive bounds.
          if (col1 < b.minCol || row1 < b.minRow || col0 > b.maxCol || row0 > b.maxRow) continue;
          // An object listed in several areas is entered once: the scan stops at its own number or
          // at the first free slot. When the array is full, further objects are dropped and count
          // stays within its size.
          for (int s = 0; s < MAX_PAINTED_3D_OBJECTS; ++s) {
            if (painted3dObjects[s] == k) break;
            if (painted3dObjects[s] == 255) {
              painted3dObjects[s] = k;
              ++count;
              break;
            }
          }
        }
      }
    }
  }
  sortDrawn3dBuildings(count);
  for (int k = 0; k < count; ++k) drawIfPossible(k, count, true);
}

// Compares every pair and swaps in place. drawsAfter is true even for a box against itself, so it
// is no strict ordering and cannot be handed to std::sort.
void AppQELplim::sortDrawn3dBuildings(int count) {
  count = std::min(count, MAX_PAINTED_3D_OBJECTS);
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      // Slot i is read again on each pass because a swap may have changed it.
      const Box a = boxOf(painted3dObjects[i]);
      const Box b = boxOf(painted3dObjects[j]);
      if (drawsAfter(a, b, objectLevel(a))) std::swap(painted3dObjects[i], painted3dObjects[j]);
    }
  }
}

void AppQELplim::drawIfPossible(int index, int count, bool forced) {
  (void)count;
  (void)forced;  // always drawn
  const int k = painted3dObjects[index];
  const Box b = boxOf(k);
  // Without the top type bit the object is a prop, drawn from its marker and with no walls or
  // colouring.
  if ((buildingTypes[k] & 0x80) == 0) {
    paint3dObject(b.minCol * 32, b.minRow * 32, getMarkerInsideGrid(b.minCol, b.minRow), b.minCol, b.minRow, b.maxCol,
                  b.maxRow);
    return;
  }
  const int t = getTile(b.minCol, b.minRow);
  // The low three bits of the tile select the palette entry of the building's present colour; q
  // below is the colour held in the queue.
  const int f = t & 7;
  const int style = styleOfTile(t);
  int light = BUILDING_LIGHT_COLORS_PALETTE_NORMAL[f];
  int dark = BUILDING_DARK_COLORS_PALETTE_NORMAL[f];
  int roof = BUILDING_ROOF_COLORS_PALETTE_NORMAL[f];
  int timer = 1023;
  for (int j = 0; buildingColoringAnimationTag && j < buildingColoringIndex; ++j) {
    const int tag = buildingColoringAnimationTag[j];
    if ((tag & 0xFF) != b.minCol || ((tag >> 8) & 0xFF) != b.minRow) continue;
    timer = buildingColorSplashAnimTimer[j];
    const int q = dataByte(j) & 0x0F & 7;
    const int s = dataByte(j) >> 4;
    light = BUILDING_LIGHT_COLORS_PALETTE_BRIGHT[q];
    roof = BUILDING_ROOF_COLORS_PALETTE_BRIGHT[q];
    // Steps 0 to 3 fade the dark shade from the queued colour; 4 to 8 move light and roof from the
    // queued colour to the building's own bright one; 9 to 11 fade dark again; 12 to 15 settle
    // light and roof towards normal. Each step adds 64 of 256, so step 6 is halfway through the
    // second phase and step 8 reaches its target exactly.
    if (s <= 3) {
      dark = blend(BUILDING_DARK_COLORS_PALETTE_BRIGHT[q], dark, 64 * s);
    } else if (s <= 8) {
      light = blend(BUILDING_LIGHT_COLORS_PALETTE_BRIGHT[q], BUILDING_LIGHT_COLORS_PALETTE_BRIGHT[f], 64 * (s - 4));
      roof = blend(BUILDING_ROOF_COLORS_PALETTE_BRIGHT[q], BUILDING_ROOF_COLORS_PALETTE_BRIGHT[f], 64 * (s - 4));
    } else if (s <= 11) {
      dark = blend(BUILDING_DARK_COLORS_PALETTE_BRIGHT[f], dark, 64 * (s - 8));
      light = BUILDING_LIGHT_COLORS_PALETTE_BRIGHT[f];
      roof = BUILDING_ROOF_COLORS_PALETTE_BRIGHT[f];
    } else {
      light = blend(BUILDING_LIGHT_COLORS_PALETTE_BRIGHT[f], BUILDING_LIGHT_COLORS_PALETTE_NORMAL[f], 64 * (s - 12));
      roof = blend(BUILDING_ROOF_COLORS_PALETTE_BRIGHT[f], BUILDING_ROOF_COLORS_PALETTE_NORMAL[f], 64 * (s - 12));
    }
  }
  paintBuilding(b.minCol * 32, b.minRow * 32, b.maxCol * 32 + 32, b.maxRow * 32 + 32, style, f, b.minCol, b.minRow,
                b.maxCol, b.maxRow, light, dark, roof, buildingWallPaintDirections[k], timer);
}

void AppQELplim::paintBuilding(int x0, int y0, int x1, int y1, int style, int color, int minCol, int minRow,
                               int maxCol, int maxRow, int light, int dark, int roof, int walls, int timer) {
  const Reference<Graphics>& g = graphics;
  const int level = levelOfStyle(style);
  const int u = roofOffset(level);
  const int eyeX = viewCenterX, eyeY = viewCenterY + EYE_BELOW_CENTRE;
  const int X0 = roofEdge(x0, eyeX, u);
  const int Y0 = roofEdge(y0, eyeY, u);
  const int X1 = roofEdge(x1, eyeX, u);
  const int Y1 = roofEdge(y1, eyeY, u);
  // A wall faces the viewer when the roof edge has moved inwards from the foot. These tests also
  // ensure that the quads below receive their first coordinate below the second.
  const bool W = x0 < X0, E = X1 < x1, N = y0 < Y0, S = Y1 < y1;
  // Bits of walls: 1 north, 2 east, 4 south, 8 west. A cleared bit suppresses the wall and its
  // splash, but not the edge lines.
  const bool wallW = W && (walls & 8), wallE = E && (walls & 2), wallN = N && (walls & 1), wallS = S && (walls & 4);
  // Each gradient runs from dark at the foot to light at the roof, so the colours swap places
  // where the roof edge comes first. The sides are dimmed by 256, 224, 192 and 164 parts of 256
  // for west, east, north and south.
  if (wallW) paintHorizontalSkewedQuad(x0, X0, y0, Y0, y1, Y1, dark, light);
  if (wallE) paintHorizontalSkewedQuad(X1, x1, Y0, y0, Y1, y1, shade(light, 224), shade(dark, 224));
  if (wallN) paintVerticalSkewedQuad(y0, Y0, x0, X0, x1, X1, shade(dark, 192), shade(light, 192));
  if (wallS) paintVerticalSkewedQuad(Y1, y1, X0, x0, X1, x1, shade(light, 164), shade(dark, 164));

  const bool fW = joinsColumn(minCol - 1, minRow, maxRow, style, level);
  const bool fE = joinsColumn(maxCol + 1, minRow, maxRow, style, level);
  const bool fN = joinsRow(minRow - 1, minCol, maxCol, style, level);
  const bool fS = joinsRow(maxRow + 1, minCol, maxCol, style, level);

  const int edge = shade(dark, 164);
  g->setColor(edge);
  // A corner line is drawn only where exactly one of its two walls shows and no neighbour joins
  // either side.
  if ((W != N) && !fW && !fN) drawLine(g, X0 - 1, Y0 - 1, x0, y0);
  if ((W != S) && !fW && !fS) drawLine(g, X0 - 1, Y1, x0, y1);
  if ((E != N) && !fE && !fN) drawLine(g, X1, Y0 - 1, x1, y0);
  if ((E != S) && !fE && !fS) drawLine(g, X1, Y1, x1, y1);
  // Every footprint edge asks the east flag, whatever side it lies on.
  if (N && !fE && !fN) drawHorizontalLine(g, x0, y0, x1);
  if (S && !fE && !fS) drawHorizontalLine(g, x0, y1, x1);
  if (W && !fE && !fN) drawVerticalLine(g, x0, y0, y1);
  if (E && !fE && !fS) drawVerticalLine(g, x1, y0, y1);

  // The resting timer 1023 passes this test too, but every ring then has progress 1024 and paints
  // nothing.
  if (timer < 1024) {
    const int rgb = GAME_COLORS[color];
    // The end points are ordered so that the normal computed from them, (ay - by, bx - ax), points
    // away from the building; swapping them would throw the paint inwards.
    if (wallW) paintWallColoringFx(X0, Y0, X0, Y1, x0, y0, x0, y1, timer, rgb);
    if (wallE) paintWallColoringFx(X1, Y1, X1, Y0, x1, y1, x1, y0, timer, rgb);
    if (wallN) paintWallColoringFx(X1, Y0, X0, Y0, x1, y0, x0, y0, timer, rgb);
    if (wallS) paintWallColoringFx(X0, Y1, X1, Y1, x0, y1, x1, y1, timer, rgb);
  }

  // The roof comes after walls and splashes and covers whatever reaches into it.
  g->setColor(roof);
  fillRect(g, X0, Y0, X1 - X0, Y1 - Y0);
  if (color != COLOR_NONE) {
    const int w = X1 - X0, h = Y1 - Y0;
    // Subtracting 1 always leaves a margin: a width of 96 gets 2 tiles with 16 pixels each side, a
    // width of 100 gets 3 with 2 pixels.
    const int cols = (w - 1) / 32, rows = (h - 1) / 32;
    const int sx = X0 + ((w - 32 * cols) >> 1), sy = Y0 + ((h - 32 * rows) >> 1);
    for (int c = 0; c < cols; ++c)
      for (int r = 0; r < rows; ++r) drawOutfit(g, 121, sx + 32 * c, sy + 32 * r, color);
  }
  // Sides without a visible wall get a roof outline instead, unless a neighbour joins there. The
  // direction argument points into the roof.
  if (!W && !fW) paintOutline(g, X0 - 1, Y1 - 1, X0 - 1, Y0, true, 1, edge);
  if (!E && !fE) paintOutline(g, X1, Y1 - 1, X1, Y0, true, -1, edge);
  if (!S && !fS) paintOutline(g, X0, Y1, X1 - 1, Y1, true, -1, edge);
  if (!N && !fN) paintOutline(g, X0, Y0 - 1, X1 - 1, Y0 - 1, true, 1, edge);
}

void AppQELplim::paint3dObject(int x, int y, int marker, int minCol, int minRow, int maxCol, int maxRow) {
  if (getMarkerInsideGrid(minCol, minRow) < 0 || getMarkerInsideGrid(maxCol, maxRow) < 0) return;
  if (marker != levelformat::MARKER_PAINTED_PROP && marker != levelformat::MARKER_BARE_PROP) return;
  const int cx = x + 16, cy = y + 16;
  // The sprite is pushed away from the view centre by 1/32 of its distance, and the second layer
  // by 2/32, which gives an impression of height: at 64 pixels the shifts are 2 and 4.
  drawOutfit(graphics, 16, cx + (cx - viewCenterX) / 32, cy + (cy - viewCenterY) / 32, 0);
  if (marker == levelformat::MARKER_PAINTED_PROP)
    drawOutfit(graphics, 16, cx + 2 * (cx - viewCenterX) / 32, cy + 2 * (cy - viewCenterY) / 32, 1);
}

void AppQELplim::paintHorizontalSkewedQuad(int xa, int xb, int ya1, int yb1, int ya2, int yb2, int colorA,
                                           int colorB) {
  const Reference<Graphics>& g = graphics;
  if (xa == xb) return;
  const int clipX = g->getClipX(), clipY = g->getClipY();
  const int clipRight = clipX + g->getClipWidth(), clipBottom = clipY + g->getClipHeight();
  if (xb < clipX || xa > clipRight) return;
  const int len = xb - xa;
  // Edges carry 16 fraction bits, so coordinates and their differences must stay within -32768 to
  // 32767. Multiplying instead of shifting keeps negative values well defined.
  int e1 = ya1 * 65536, e2 = ya2 * 65536;
  const int d1 = (yb1 - ya1) * 65536 / len, d2 = (yb2 - ya2) * 65536 / len;
  Gradient c(colorA, colorB, len);
  const int start = std::max(xa, clipX), end = std::min(xb, clipRight);
  // Moves both edges and the colour on to the first visible column, as if the hidden ones had been
  // stepped through.
  if (xa < clipX) {
    const int n = clipX - xa;
    e1 += d1 * n;
    e2 += d2 * n;
    c.skip(n);
  }
  for (int x = start; x < end; ++x) {
    const int top = e1 >> 16, bottom = e2 >> 16;
    // Columns outside the clip's height are not drawn, but the stepping below still runs so that
    // later ones stay aligned.
    if (top < clipBottom && bottom >= clipY) {
      g->setColor(c.color());
      drawVerticalLine(g, x, std::max(top, clipY), std::min(bottom, clipBottom));
    }
    e1 += d1;
    e2 += d2;
    c.skip(1);
  }
}

// Same method as paintHorizontalSkewedQuad with the axes exchanged: it walks rows, and e1 and e2
// are the left and right edges.
void AppQELplim::paintVerticalSkewedQuad(int ya, int yb, int xa1, int xb1, int xa2, int xb2, int colorA,
                                         int colorB) {
  const Reference<Graphics>& g = graphics;
  if (ya == yb) return;
  const int clipX = g->getClipX(), clipY = g->getClipY();
  const int clipRight = clipX + g->getClipWidth(), clipBottom = clipY + g->getClipHeight();
  if (yb < clipY || ya > clipBottom) return;
  const int len = yb - ya;
  int e1 = xa1 * 65536, e2 = xa2 * 65536;
  const int d1 = (xb1 - xa1) * 65536 / len, d2 = (xb2 - xa2) * 65536 / len;
  Gradient c(colorA, colorB, len);
  const int start = std::max(ya, clipY), end = std::min(yb, clipBottom);
  if (ya < clipY) {
    const int n = clipY - ya;
    e1 += d1 * n;
    e2 += d2 * n;
    c.skip(n);
  }
  for (int y = start; y < end; ++y) {
    const int left = e1 >> 16, right = e2 >> 16;
    if (left < clipRight && right >= clipX) {
      g->setColor(c.color());
      drawHorizontalLine(g, std::max(left, clipX), y, std::min(right, clipRight));
    }
    e1 += d1;
    e2 += d2;
    c.skip(1);
  }
}

void AppQELplim::paintOutline(Reference<Graphics> g, int x1, int y1, int x2, int y2, bool rounded, int dir,
                              int color) {
  g->setColor(color);
  if (rounded) {
    if (x1 != x2) {
      // The two end pixels are set one step towards dir and the line is shortened by one at each
      // end, which rounds the corners.
      fillRect(g, x1, y1 + dir, 1, 1);
      fillRect(g, x2, y1 + dir, 1, 1);
      ++x1;
      --x2;
    }
    if (y1 != y2) {
      fillRect(g, x1 + dir, y2, 1, 1);
      fillRect(g, x1 + dir, y1, 1, 1);
      // Shortens the line only if y1 is the lower end on screen, so vertical outlines must be
      // passed bottom first.
      --y1;
      ++y2;
    }
  }
  drawLine(g, x1, y1, x2, y2);
}

void AppQELplim::paintWallColoringFx(int ax, int ay, int bx, int by, int px, int py, int qx, int qy, int timer,
                                     int rgb) {
  const Reference<Graphics>& g = graphics;
  const int n = std::max(abs(px - qx), abs(py - qy)) / 32;
  // About one splash point per 32 pixels of wall, from 2 to 16. The minimum of 2 keeps steps above
  // 0 for the divisions below.
  const int points = n <= 1 ? 2 : n <= 16 ? n : 16;
  const int steps = points - 1;
  const int sx = (bx - ax) / steps, sy = (by - ay) / steps;
  const int tx = (qx - px) / steps, ty = (qy - py) / steps;
  const int nx0 = ay - by, ny0 = bx - ax;
  for (int i = 0; i < points; ++i) {
    // Every point starts its rings from the same seed.
    int seed = rgb + 99;
    const int baseX = px + i * tx, baseY = py + i * ty;
    const int roofX = ax + i * sx, roofY = ay + i * sy;
    const long long dx = static_cast<long long>(roofX - baseX) << 12;
    const long long dy = static_cast<long long>(roofY - baseY) << 12;
    // Squaring doubles the 12 fraction bits and the root halves them again, so len has 12, and ex
    // and ey form a unit vector from foot to roof with 12 as well.
    long long len = isqrt64(dx * dx + dy * dy);
    // Foot and roof coincide here; the direction then becomes 0 instead of dividing by 0.
    if (len == 0) len = 1;
    const long long ex = (dx << 12) / len, ey = (dy << 12) / len;
    for (int j = 0; j < 5; ++j) {
      const int off = 128 * j;
      // Higher rings start later and end later: ring 0 is finished at timer 512, while ring 4 is
      // last drawn at 672.
      const int prog = limitBetween((6 * timer - 256 * j) / 3, 0, 1024);
      if (prog < 1024 && off < 3 * timer) {
        // K is the ring's distance up the wall, and L takes a growing part off it. Ring 4 has off
        // = 512, so K equals len and L = 512 of 4096 removes an eighth, placing it at 7/8 of the
        // height.
        const long long K = static_cast<long long>(off) * len * 2 >> 10;
        const long long mx = ex * K >> 12, my = ey * K >> 12;
        const long long L = off * off >> 9;
        const int centreX = baseX + static_cast<int>((mx - (mx * L >> 12)) >> 12);
        const int centreY = baseY + static_cast<int>((my - (my * L >> 12)) >> 12);
        // Weight of the paint colour against white: at least 32 of 256 at the start, rising with
        // progress.
        const int a = std::min(std::max(prog >> 1, 32), 255);
        int color = 0;
        for (int s = 16; s >= 0; s -= 8) {
          const int c = (rgb >> s) & 0xFF;
          color |= ((255 + ((c - 255) * a >> 8)) & 0xFF) << s;
        }
        g->setColor(color);
        // Reseeding gives each drop the same angle and radius on every frame, so it moves steadily
        // rather than jumping. It also overwrites the seed shared with getSeededRandom and
        // getNextBuildingColor.
        effect_randseed = seed;
        const int nx = prog * nx0 >> 13, ny = prog * ny0 >> 13;
        // Drops shrink as they progress: in ring 4 from 21 pixels at progress 0 to 11 at 512.
        const int size = ((1024 - prog) * (4 * j + 4) >> 10) + 1;
        for (int d = 0; d < 3; ++d) {
          const int t = effect_randseed;
          const int angle = hash(t + 1) & 511;
          effect_randseed = t + 2;
          const int r = hash(t + 2) & 31;
          const int ox = nx + (prog * sin(angle, r) >> 10);
          // Adding 128, a quarter of the 512-step turn, makes this the cosine of the same angle.
          const int oy = ny + (prog * sin(angle + 128, r) >> 10);
          fillEllipse(g, centreX + (4 * off * ox >> 10) + (ox >> 1) - size / 2,
                      centreY + (4 * off * oy >> 10) + (oy >> 1) - size / 2, size, size);
        }
      }
      seed += 99 * i;
    }
  }
}

int AppQELplim::getNextBuildingColor(int previous, bool gameColors) {
  // The seed wraps as a 32-bit counter.
  effect_randseed = static_cast<int>(static_cast<std::uint32_t>(effect_randseed) + 1u);
  const int n = hash(effect_randseed) & 0x7FFFFFFF;
  // Four consecutive remainders share each index, giving 0 to 6.
  int i = (n % 28) >> 2;
  const int* table = gameColors ? GAME_COLORS : CITY_SCAPE_COLORS;
  // Moves on one place when the pick equals the previous colour, wrapping from 6 to 0, without
  // drawing another random number.
  if (table[i] == previous) i = (i + 1) % 7;
  return table[i];
}

}  // namespace defaultpkg
