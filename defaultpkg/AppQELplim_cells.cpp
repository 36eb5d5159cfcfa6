// The cell grid: tile, marker and trail bytes per cell, the blocking and
// walking rules, world units to cells, and the sprites markers create.
#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Sprite.h"
#include "defaultpkg/StaticObject.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
namespace lf = levelformat;

// Keeps the level grid as row-major byte arrays and decides what stands on a cell and what may
// enter it. A cell byte of zero or more is the tile itself; a negative one is a sprite id, and the
// tile is then found through that sprite's backgroundCell. getTile and setTile hide this
// indirection, so the colouring, collision and walking rules work on plain tiles. During loading,
// loadMarker stores a marker byte, creates a sprite from it, or does both; the avatar must exist
// before its start marker arrives.
int AppQELplim::colCount = 0;
int AppQELplim::rowCount = 0;
ArrayReference<char> AppQELplim::cells;
ArrayReference<char> AppQELplim::markers;
ArrayReference<char> AppQELplim::trailsOnCells;
ArrayReference<ArrayReference<int>> AppQELplim::alreadyCheckedTable;
int AppQELplim::avatarWaterTime = 0;
int AppQELplim::lastBuildingRequiredColor = 0;
ArrayReference<char> AppQELplim::waypointCols;
ArrayReference<char> AppQELplim::waypointRows;

namespace {

constexpr int GRID_CELLS = lf::MAX_GRID_SIZE * lf::MAX_GRID_SIZE;

// The stride is the current colCount, so stored bytes make sense only under the colCount they were
// written with. With 20 columns, column 3 of row 2 is 3 + 2 * 20 = 43. Nothing is bounds-checked
// here.
inline int index(int col, int row) { return col + row * AppQELplim::colCount; }

// Java's |r| mod n: the magnitude of the smallest int stays negative.
inline int javaAbs(int v) { return v < 0 ? static_cast<int>(0u - static_cast<unsigned>(v)) : v; }

}  // namespace

void AppQELplim::_initStatics_cells() { cells = new Array<char>(GRID_CELLS); }

void AppQELplim::_releaseStatics_cells() {
  cells.release();
  markers.release();
  trailsOnCells.release();
  alreadyCheckedTable.release();
  waypointCols.release();
  waypointRows.release();
}

int AppQELplim::toColOrRow(int v) {
  if (v >= 0) return v / CELL_SIZE_FP;
  // Plain division would round -1 up to cell 0 and make a point left of or above the grid look
  // inside. Subtracting one cell first gives -1 instead, and the 64-bit type keeps that
  // subtraction from overflowing near the smallest int.
  return static_cast<int>((static_cast<long long>(v) - CELL_SIZE_FP) / CELL_SIZE_FP);
}

int AppQELplim::getCellCenter(int c) { return c * CELL_SIZE_FP + CELL_SIZE_FP / 2; }

long long AppQELplim::getCellCenter(int col, int row) { return vector(getCellCenter(col), getCellCenter(row)); }

bool AppQELplim::isInsideGrid(long long v) {
  int c = toColOrRow(x(v));
  int r = toColOrRow(y(v));
  return c >= 0 && c < colCount && r >= 0 && r < rowCount;
}

char AppQELplim::getTile(int col, int row) {
  // Callers may probe neighbours past the edge: they read tile 0, which the collision rules treat
  // as blocked.
  if (col < 0 || col >= colCount || row < 0 || row >= rowCount) return 0;
  return getTileInsideGrid(col, row);
}

char AppQELplim::getTileInsideGrid(int col, int row) {
  // Sprites can be stacked on one cell, each holding in backgroundCell what it covers, so the
  // chain is followed until a real tile, zero or more, turns up.
  char b = cells[index(col, row)];
  while (b < 0) b = getSpriteForId(b)->backgroundCell;
  return b;
}

void AppQELplim::setTile(int col, int row, char tile) {
  char& cell = cells[index(col, row)];
  // Writing over a sprite id would lose the sprite, so the new tile goes into the lowest sprite of
  // the stack, where getTileInsideGrid will find it.
  if (cell < 0) {
    Reference<Sprite> s = getSpriteForId(cell);
    while (s->backgroundCell < 0) s = getSpriteForId(s->backgroundCell);
    s->backgroundCell = tile;
  } else {
    cell = tile;
  }
  invalidateCell(col, row);
}

void AppQELplim::colorBuildingTile(int col, int row, int color) {
  int tile = getTile(col, row);
  int old = tile & TILE_COLOR_MASK;
  if (color == old) return;
  // The painted count changes only when a tile gains its first colour or loses its last one; going
  // from one colour to another leaves it alone. The early return above keeps a repaint in the same
  // colour from touching the count.
  if (color == COLOR_NONE) --paintedBuildingTilesCount;
  if (old == COLOR_NONE) ++paintedBuildingTilesCount;
  // 0xF8 clears the three lowest bits, which take the new colour; the other tile bits survive.
  setTile(col, row, static_cast<char>((tile & 0xF8) | color));
}

void AppQELplim::updateTileType(int col, int row, char type) {
  // Bits outside TILE_VARIANT are all taken from type, so an old building bit or colour outside
  // that mask does not carry over.
  setTile(col, row, static_cast<char>((getTile(col, row) & TILE_VARIANT) | type));
}

char AppQELplim::getMarkerInsideGrid(int col, int row) { return markers[index(col, row)]; }

void AppQELplim::setMarker(int col, int row, char code) { markers[index(col, row)] = code; }

bool AppQELplim::isCollidingTile(int tile, int marker) {
  if (tile == 0 || (tile & TILE_BUILDING)) return true;
  if ((marker >= 1 && marker <= 12) || (marker >= lf::MARKER_BLOCK_2 && marker <= lf::MARKER_BARE_PROP)) return true;
  // The narrow marker depends on the plim's size: at size 0 it lets the plim through, at any
  // larger size it blocks.
  return marker == lf::MARKER_NARROW && plimSize > 0;
}

bool AppQELplim::isCollidingCell(int col, int row) {
  int tile = getTile(col, row);
  // Outside the grid the tile reads 0, so no marker is read there.
  if ((tile & 0xDF) == 0) return true;
  return isCollidingTile(tile, getMarkerInsideGrid(col, row));
}

bool AppQELplim::isWalkableTile(int col, int row) {
  int tile = getTile(col, row);
  if (tile & TILE_BUILDING) return false;
  int type = tile & TILE_TYPE_MASK;
  if (type == lf::GROUND_VOID || type == GROUND_WATER || type > lf::GROUND_LAST_WALKABLE) return false;
  int marker = getMarkerInsideGrid(col, row);
  // Unlike isCollidingTile, this does not look at plimSize, so a narrow cell counts as walkable
  // whatever the plim's size.
  return marker <= 0 || (marker >= lf::MARKER_LEECH_BOT_PAD && marker <= lf::MARKER_NARROW);
}

bool AppQELplim::isAvatarOnWater() { return avatarWaterTime != -1; }

// Returns how large a plim the building asks for, or 0 for no demand, and leaves the colour it
// asks for in lastBuildingRequiredColor. On 0 that field keeps its earlier value, so read it only
// after a nonzero result.
int AppQELplim::getBuildingBorderCount(int col, int row, int borderType) {
  if (borderType >= lf::MARKER_LANDMARK && borderType <= lf::MARKER_LANDMARK_LAST) {
    int i = borderType - lf::MARKER_LANDMARK;
    if (!landmarkColored[i]) {
      lastBuildingRequiredColor = landmarkRequiredColors[i];
      return landmarkRequiredSize[i];
    }
  }
  // The mission tables are indexed only while a mission runs, so the start time test has to come
  // first.
  if (missionStartTime != -1 && missionTypes[currentMissionId] == MISSION_PAINT_TARGETS &&
      getMarkerInsideGrid(col, row) == targetPaintMarkers[currentMissionId]) {
    lastBuildingRequiredColor = COLOR_NONE;
    return 1;
  }
  return 0;
}

void AppQELplim::loadMarker(char col, char row, char byte) {
  int code = byte;
  if (code == lf::MARKER_AVATAR_START) avatar->initializePlim(col, row, 0);
  if (code >= lf::MARKER_WAYPOINT && code <= lf::MARKER_WAYPOINT_LAST) {
    waypointCols[code - lf::MARKER_WAYPOINT] = col;
    waypointRows[code - lf::MARKER_WAYPOINT] = row;
  }
  char stored = byte;
  // Cases that return leave the markers array untouched, since the sprite or table entry replaces
  // the marker; cases that break store a byte below.
  switch (code) {
    case lf::MARKER_LEECH_BOT_YELLOW:
    case lf::MARKER_LEECH_BOT_RED:
    case lf::MARKER_LEECH_BOT_BLUE:
      createStaticSprite(static_cast<char>(code - 2), col, row, -1);
      // The bot becomes a sprite of its own, and the cell keeps a pad marker, which isWalkableTile
      // accepts.
      stored = lf::MARKER_LEECH_BOT_PAD;
      break;
    case lf::MARKER_CIVILIAN_SPAWN:
      // 71 in 100.
      if (javaAbs(Clock::nextRandomInt()) % 100 <= 70) createStaticSprite(KIND_CIVILIAN, col, row, 0);
      return;
    case lf::MARKER_GRIX_PATROL:
    case lf::MARKER_GRIX_TROOP:
      createEnemySprite(static_cast<char>(code - 7), col, row, -1);
      return;
    case lf::MARKER_VEHICLE:
      createEnemySprite(lf::KIND_VEHICLE, col, row, -1);
      return;
    case lf::MARKER_BIG_VEHICLE:
      createEnemySprite(lf::KIND_BIG_VEHICLE, col, row, -1);
      return;
    case lf::MARKER_LETTER_SPOT:
      // Letter spots beyond the table's size are dropped, which keeps the two arrays from being
      // overrun.
      if (plimLetterLocationsCount == lf::MAX_LETTER_SPOTS) return;
      plimLetterCols[plimLetterLocationsCount] = col;
      plimLetterRows[plimLetterLocationsCount] = row;
      ++plimLetterLocationsCount;
      return;
    default:
      if (code >= lf::MARKER_GATE && code <= lf::MARKER_GATE_LAST) {
        // Gate codes alternate between the two kinds: even offsets from MARKER_GATE give A, odd
        // ones B. The marker itself is stored as well.
        createStaticSprite((code - lf::MARKER_GATE) % 2 == 0 ? lf::KIND_GATE_A : lf::KIND_GATE_B, col, row, -1);
      } else if (code >= lf::MARKER_BATTLE_SPAWN && code <= lf::MARKER_BATTLE_SPAWN_LAST) {
        battleSpawningMarkerCount[code - lf::MARKER_BATTLE_SPAWN] += 1;
      }
      break;
  }
  markers[index(col, row)] = stored;
}

void AppQELplim::createStaticSprite(char kind, int col, int row, int parameter) {
  // The object enters the world itself; the world's holders keep it.
  Reference<StaticObject> object(new StaticObject(Instance, kind, parameter, col, row));
}

void AppQELplim::createEnemySprite(char kind, int col, int row, int parameter) {
  Reference<Unit> enemy(new Unit(kind, parameter));
  enemy->place(col, row);
  // A refused enemy is not counted and does not become the last enemy, so
  // no later sprite is linked behind a sprite outside the list.
  if (!enemy->attached) return;
  _lastEnemy += 1;
  _lastEnemySprite = enemy;
}

void AppQELplim::createAvatar() { avatar = new Unit(KIND_AVATAR, -1); }

}  // namespace defaultpkg
