// The painting rules: the plim's colour and size (leech bots, water), the
// grass and trail it paints as it rolls, obstacles it breaks, the colouring
// of a building it rolls into and of every building joined to it, the
// landmarks, and the statistics the score and the heads-up display read.
//
// The spread is recursive; alreadyCheckedTable bounds it to one visit per
// cell per main-loop tick. Only the building the plim itself hit scores and
// counts.
#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Unit.h"
#include "java/lang/StringBuffer.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::String;
namespace lf = levelformat;

// findBuildingTopLeftCorner leaves its answer in this pair. The spread overwrites both for each
// further building it reaches, so plimCollidedToBuilding copies them into locals before it
// recurses.
int AppQELplim::buildingTopLeftCol = 0;
int AppQELplim::buildingTopLeftRow = 0;

namespace {

using A = AppQELplim;

constexpr int SOUND_SHRINK = 11;
constexpr int SOUND_COLOUR_TAKEN = 12;
constexpr int SOUND_WATER = 13;
constexpr int SOUND_LANDMARK_COLOUR = 24;
constexpr int SOUND_FULL_SIZE = 25;
constexpr int SOUND_OBSTACLE = 27;
constexpr int SOUND_EXIT = 29;
constexpr int SOUND_DARK_BOT = 32;
constexpr int WASH_MS = 2000;
constexpr int BOUNCE_FORCE = 192;
constexpr int BOUNCE_DAMP = 8;
constexpr int GRASS_POINTS = 10;
constexpr int BUILDING_POINTS = 100;
constexpr int STRING_COLOUR_NAMES = 90;
constexpr int STRING_LANDMARK_NAMES = 196;
constexpr int STRING_LANDMARK_COLOURED = 253;
constexpr int STRING_LANDMARK_REQUIRED = 254;
constexpr int MESSAGE_REFUSED = 1;
constexpr int MESSAGE_COLOURED = 2;
// Markers are masked with 0x7F before the comparison, so they lie in 0 to 127 and -2 matches none
// of them. For an ordinary building the spread then follows connector cells alone.
constexpr int NOT_A_LANDMARK = -2;

bool inside(int c, int r) { return c >= 0 && c < A::colCount && r >= 0 && r < A::rowCount; }

// The style bits of a building cell, -1 for any other cell.
int styleAt(int c, int r) {
  // Callers pass coordinates one step past the grid, such as col - 1 at column 0, so this leans on
  // getTile accepting them.
  const int t = A::getTile(c, r);
  return (t & A::TILE_BUILDING) ? (t & A::TILE_STYLE_MASK) : -1;
}

Reference<String> loadedString(int id) {
  // An id out of range, or a string table not loaded yet, gives an empty string, so the message
  // builders can go on without a check.
  if (!A::_loadedStrings || id < 0 || id >= A::LOADED_STRING_COUNT) return Reference<String>(new String());
  return A::_loadedStrings[id];
}

long long avatarLocation() { return A::avatar ? A::avatar->location : 0; }

void kickBothAxes() {
  Unit::giveBouncingForceForAvatar(Unit::BOUNCE_AXIS_X, BOUNCE_FORCE, BOUNCE_DAMP);
  Unit::giveBouncingForceForAvatar(Unit::BOUNCE_AXIS_Y, BOUNCE_FORCE, BOUNCE_DAMP);
}

bool noMissionRunning() { return A::missionStartTime == -1 || A::missionCompleted || A::missionFailed; }

// Adds n to a colour's count of painted buildings, and to the tutorial's
// copy while the tutorial asks for painting.
void countColour(int colour, int n) {
  // The sum is worked out as an int and narrowed back to a char, so a count has to stay within the
  // range of a char.
  A::buildingsColoredPerColor[colour] = static_cast<char>(A::buildingsColoredPerColor[colour] + n);
  if (A::tutorial && A::currentTutorialStep == 1 && A::buildingsColoredPerColorInTutorial) {
    A::buildingsColoredPerColorInTutorial[colour] =
        static_cast<char>(A::buildingsColoredPerColorInTutorial[colour] + n);
  }
}

template <class T>
void fill(ArrayReference<T>& a, int n, T value) {
  // Allocates on the first call only. Later calls refill the same array, which must already hold
  // at least n elements.
  if (!a) a = new Array<T>(n);
  for (int i = 0; i < n; ++i) a[i] = value;
}

}  // namespace

void AppQELplim::_initStatics_colouring() {
  buildingTopLeftCol = 0;
  buildingTopLeftRow = 0;
}

void AppQELplim::_releaseStatics_colouring() {}

// ---- The plim's colour and size ----

void Unit::collectLeachBotOfColor(int c) {
  if (A::tutorial) {
    // The count goes up before the tutorial hook runs, so the hook sees the new total.
    A::leachBotsCollected += 1;
    A::tutorialLeachBotCollected();
  }
  A::createSmashBot(location, c);
  // A colourless plim takes the bot's colour and keeps its size. A dark one keeps both colour and
  // size. Any other colour grows and mixes.
  if (A::plimColor == A::COLOR_NONE) {
    A::plimColor = c;
    A::playEffect(SOUND_COLOUR_TAKEN, false);
  } else if (A::plimColor == A::COLOR_DARK) {
    A::playSoundEffect(SOUND_DARK_BOT, 80);
  } else {
    A::increasePlimSize();
    // The matrix row is the plim's present colour and the column is the bot's: 1 for red, 2 for
    // yellow, 0 for anything else. The mix happens even when the size is already at its limit.
    const int column = c == A::COLOR_RED ? 1 : c == A::COLOR_YELLOW ? 2 : 0;
    A::plimColor = A::PLIM_COLORING_MATRIX[A::plimColor][column];
  }
}

void AppQELplim::increasePlimSize() {
  kickBothAxes();
  // The sound follows the size before growing. Going from 2 to 3 still plays the ordinary sound; a
  // further bot at 3 plays the full-size one and the size stays 3.
  if (plimSize == 3) {
    playEffect(SOUND_FULL_SIZE, true);
  } else {
    playEffect(SOUND_COLOUR_TAKEN, false);
  }
  plimSize = min(3, plimSize + 1);
}

void AppQELplim::decreasePlimSize() {
  // Has to be read before the colour is reset below, because the bounce decision still needs it.
  const bool wasDark = plimColor == COLOR_DARK;
  bool dropped = false;
  if (plimSize >= 1) {
    plimSize -= 1;
    playSoundEffect(SOUND_SHRINK, 80);
    dropped = true;
  }
  plimColor = COLOR_NONE;
  // A plim already at size 0 bounces only if it was dark and no mission is running. The tutorial
  // hook below fires whenever the size ends at 0, even if it was 0 before.
  if (dropped || (wasDark && noMissionRunning())) kickBothAxes();
  if (plimSize == 0 && tutorial) tutorialPlimShrunk();
}

// ---- The cell the plim stands on ----

void AppQELplim::avatarOverTile(int col, int row) {
  // Bit 0x20 of the tile and the top bit of the marker are dropped, so a cell matches its kind
  // whether or not those bits are set.
  const int g = getTile(col, row) & 0xDF;
  const int m = getMarkerInsideGrid(col, row) & 0x7F;
  if (m == lf::MARKER_EXIT && exitGateOpened && !levelCompleted) {
    // An end time recorded earlier is kept. levelCompleted, set below, stops the exit from firing
    // again on the next call.
    if (!levelEnded) {
      levelEnded = true;
      levelEndTime = getGlobalTime();
    }
    levelCompleted = true;
    playSoundEffect(SOUND_EXIT, 100);
    return;
  }
  if (g == GROUND_WATER) {
    // A water time of -1 means the plim was not in water. Entering at game time 5000, the first
    // call after 7000 takes one size and the colour, then the wait starts afresh.
    if (avatarWaterTime == -1) {
      avatarWaterTime = getGameTime();
      playEffect(SOUND_WATER, true);
    }
    if (getGameTime() - avatarWaterTime > WASH_MS) {
      decreasePlimSize();
      avatarWaterTime = getGameTime();
    }
    return;
  }
  // Sizes 0 and 1 change just the plim's own cell; sizes 2 and 3 change a block of 3 by 3, as
  // changeGrassType uses offsets smaller than the radius.
  const int radius = plimSize <= 1 ? 1 : 2;
  if (g == GROUND_PAINTED_GRASS && plimColor == COLOR_DARK) {
    changeGrassType(GROUND_PAINTED_GRASS, GROUND_GREY_GRASS, col, row, radius);
  } else if (g == GROUND_GREY_GRASS && plimColor <= COLOR_BROWN) {
    createEffect(FX_REVITALIZE, avatarLocation());
    changeGrassType(GROUND_GREY_GRASS, GROUND_PAINTED_GRASS, col, row, radius);
  }
  if (tutorial && m >= lf::MARKER_WAYPOINT && m <= lf::MARKER_WAYPOINT + 5) tutorialAvatarOverMarker(m);
  // Leaving the water forgets the time spent there, so a wash needs more than 2000 ms without a
  // break.
  avatarWaterTime = -1;
  if (plimColor != COLOR_NONE) {
    char& trail = trailsOnCells[col + row * colCount];
    // The colour replaces the low bits, while the size bits are merged with those already there. A
    // cell crossed at size 0 and later at size 1 holds 0x10 | 0x20 = 0x30 above the colour.
    trail = static_cast<char>(plimColor | (trail & 0x70) | ((plimSize + 1) << 4));
  }
}

void AppQELplim::changeGrassType(int from, int to, int col, int row, int n) {
  // The window redrawn is wider than the block changed: n = 1 looks at 5 by 5 cells and changes 1,
  // n = 2 looks at 9 by 9 and changes up to 9. Cells that already have the target type are redrawn
  // too.
  for (int dy = -2 * n; dy <= 2 * n; ++dy) {
    for (int dx = -2 * n; dx <= 2 * n; ++dx) {
      const int c = col + dx;
      const int r = row + dy;
      const int t = getTile(c, r) & 0xDF;
      if (t != from && t != to) continue;
      // Outside the grid the tile reads as void, so (c, r) is inside here.
      invalidateCell(c, r);
      if (abs(dx) < n && abs(dy) < n && t == from) {
        updateTileType(c, r, static_cast<char>(to));
        // Reviving grey grass earns 10 points a cell and greying it costs the same, so nine
        // revived cells give 90.
        addToLevelScore(from == GROUND_GREY_GRASS ? GRASS_POINTS : -GRASS_POINTS, false);
      }
    }
  }
  _shouldPaintCanvas = true;
}

void AppQELplim::breakObstacle(int marker, int col, int row, bool) {
  const bool big = marker == lf::MARKER_BIG_OBSTACLE || marker == lf::MARKER_BIG_OBSTACLE + 1;
  createEffect(big ? FX_SMASH_GREY : FX_SMASH_SMALL, avatarLocation());
  // The cell keeps its marker kind and gains the done flag, rather than being emptied.
  setMarker(col, row, static_cast<char>(marker | MARKER_DONE));
  invalidateCell(col, row);
  if (big) {
    playSoundEffect(SOUND_OBSTACLE, 100);
  } else if (marker == lf::MARKER_SMALL_OBSTACLE || marker == lf::MARKER_SMALL_OBSTACLE + 1) {
    playSoundEffect(SOUND_OBSTACLE, 80);
  }
}

// ---- The colouring rule ----

void AppQELplim::plimCollidedToBuilding(int col, int row, int tile, bool byHero) {
  // False means the call comes from findCombinedBuildings. Those calls alone read and set the
  // visit table; the plim's own hit does neither, and a spread that returns to a building already
  // in its new colour ends at the c == o test.
  if (!byHero) {
    int& checked = alreadyCheckedTable[col][row];
    if (checked == tickNumber) return;
    checked = tickNumber;
  }
  // The tile argument need not be the cell's own byte: the spread may pass a bare style or the new
  // byte of the building it came from.
  const int t = tile & TILE_COLOR_MASK;
  const int m = getMarkerInsideGrid(col, row) & 0x7F;
  const int landmarkIndex = m - lf::MARKER_LANDMARK;
  const bool landmark = landmarkIndex >= 0 && landmarkIndex < lf::LANDMARK_COUNT;

  if (byHero && plimColor != COLOR_NONE) {
    // The building-hit puff in the plim's colour.
    createSmashBot(avatarLocation(), plimColor);
    // A dark plim clashes with any painted building, other colours with any building not already
    // theirs, unpainted ones included.
    const bool clash = plimColor == COLOR_DARK ? t != COLOR_NONE : t != plimColor;
    if (!landmark && clash) playEffect(buildingCollisionSound[getPositiveRandom(3)], true);
  }
  // Because this stands before the landmark test, a colourless plim never brings up the landmark's
  // requirements message from here.
  if (plimColor == COLOR_NONE) return;

  const int s = styleAt(col, row);
  int c = plimColor;
  if (landmark) {
    // A landmark decides its own part colours, so the plim's colour is replaced here. A result of
    // -1 means refused or unset, and nothing is painted.
    c = collidedToLandmarkBuilding(col, row, tile, landmarkIndex);
    if (c == -1) return;
    if (t != c) playSoundEffect(SOUND_LANDMARK_COLOUR, 80);
  }
  // A dark plim clears paint, so from here on c == COLOR_NONE stands for unpainting.
  if (c == COLOR_DARK) c = COLOR_NONE;
  // Level data names the part colours; one outside the palette paints nothing.
  if (c < 0 || c > COLOR_NONE) return;

  findBuildingTopLeftCorner(col, row, s);
  const int left = buildingTopLeftCol;
  const int top = buildingTopLeftRow;
  // The top-left cell speaks for the whole building: its colour is taken as the old one. An equal
  // colour ends the call with no score, count or spread.
  const int o = getTile(left, top) & TILE_COLOR_MASK;
  if (c == o) return;
  // The corner must be painted before the spread starts, so that a neighbour leading back here
  // finds c == o and stops.
  colorBuildingTile(left, top, c);

  if (byHero) {
    if (c != COLOR_NONE) {
      // Landmarks earn no building points here, since collidedToLandmarkBuilding has already paid
      // their reward.
      if (o == COLOR_NONE && !landmark) addToLevelScore(BUILDING_POINTS, true);
      buildingColored(left, top, plimColor);
      // Painting a bare building raises the total. Repainting red as blue leaves the total alone,
      // takes one from red and adds one to blue.
      if (o == COLOR_NONE) {
        paintedBuildingCount += 1;
      } else {
        countColour(o, -1);
      }
      countColour(c, 1);
    } else {
      // Since c differs from o, o is a real colour in this branch, so an unpainted building can't
      // be subtracted.
      addToLevelScore(-BUILDING_POINTS, false);
      paintedBuildingCount -= 1;
      countColour(o, -1);
    }
  }
  setBuildingUnderColoring(left, top, o);
  const int lm = landmark ? m : NOT_A_LANDMARK;
  // The last argument is the building's byte with the new colour in its low three bits and the
  // upper five kept.
  findCombinedBuildings(left, top, s, lm, c | (getTile(left, top) & 0xF8));
  colorAllBuildingTiles(left, top, s, lm, c);
  // Runs once per hit, after the spread and the fill, so the figures take in the joined buildings.
  // The tutorial hooks below are not tied to the plim's own hit and run for spread calls too.
  if (byHero) updateColoringStatistics();
  if (tutorial) {
    if (landmark) {
      tutorialLandmarkRecolored();
    } else {
      tutorialBuildingColored();
    }
  }
}

void AppQELplim::findBuildingTopLeftCorner(int col, int row, int s) {
  // Walks up the column first, then left along the row it found, stopping where the style ends or
  // the outline steps sideways. With a lone building in columns 4 to 6 and rows 2 to 3, a hit at
  // (5, 3) gives top 2 and left 4.
  int top = 0;
  for (int r = row;; --r) {
    const bool stop = styleAt(col, r) != s || (styleAt(col - 1, r - 1) == s && styleAt(col - 1, r) != s) ||
                      (styleAt(col + 1, r - 1) == s && styleAt(col + 1, r) != s);
    if (stop) {
      top = r == row ? r : r + 1;
      break;
    }
    if (r == 0) {
      top = 0;
      break;
    }
  }
  int left = 0;
  for (int c = col;; --c) {
    const bool stop = styleAt(c, top) != s || (styleAt(c, top - 1) == s && styleAt(c + 1, top - 1) != s) ||
                      (styleAt(c - 1, top + 1) == s && styleAt(c, top + 1) != s);
    if (stop) {
      left = c == col ? c : c + 1;
      break;
    }
    if (c == 0) {
      left = 0;
      break;
    }
  }
  buildingTopLeftCol = left;
  buildingTopLeftRow = top;
}

void AppQELplim::colorAllBuildingTiles(int left, int top, int s, int, int c) {
  // Fills row by row and ends at the first row whose leftmost cell is neither of the style nor a
  // connector. Connector cells are painted as well, so a row is not cut short by one.
  for (int y = top; y < rowCount; ++y) {
    int x = left;
    while (x < colCount && (getMarkerInsideGrid(x, y) == lf::MARKER_CONNECTOR || styleAt(x, y) == s)) {
      colorBuildingTile(x, y, c);
      ++x;
    }
    if (x == left) return;
  }
}

void AppQELplim::findCombinedBuildings(int left, int top, int s, int lm, int nt) {
  // Passing false keeps these calls out of the score and counts and puts them under the
  // once-per-tick table.
  auto spread = [](int x, int y, int b) { plimCollidedToBuilding(x, y, b, false); };
  auto joins = [lm](int x, int y) {
    if (!inside(x, y)) return false;
    const int mk = getMarkerInsideGrid(x, y) & 0x7F;
    return mk == lf::MARKER_CONNECTOR || mk == lm;
  };
  auto visit = [&](int x, int y) {
    // Passes the cell's own byte, because a landmark picks its part colour from bits 3 to 5 of the
    // tile.
    if (joins(x, y)) spread(x, y, getTile(x, y));
  };

  // The corner search stopped short of these two cells, so the same style here belongs to a
  // neighbouring building.
  if (styleAt(left - 1, top) == s) spread(left - 1, top, s);
  if (styleAt(left, top - 1) == s) spread(left, top - 1, s);

  // Top row.
  int x = left;
  for (; x < colCount && styleAt(x, top) == s; ++x) {
    if (x > left) {
      // Fires only where a run of the style begins in the next row, so a neighbour touching along
      // several cells is entered once, at its first one.
      if (styleAt(x - 1, top + 1) != s && styleAt(x, top + 1) == s) spread(x, top + 1, nt);
      if (styleAt(x - 1, top - 1) != s && styleAt(x, top - 1) == s) spread(x, top - 1, nt);
    }
    visit(x, top - 1);
  }
  // Run into the right edge, the right column lies beyond the grid.
  const int right = x < colCount ? x - 1 : colCount;

  // Right column.
  for (int y = top; y < rowCount && styleAt(right, y) == s; ++y) {
    if (y > top && styleAt(right + 1, y - 1) != s && styleAt(right + 1, y) == s) spread(right + 1, y, nt);
    visit(right + 1, y);
    // Looks one cell inward too, so a connector or landmark marker within the building's own edge
    // is also followed.
    visit(right - 1, y);
  }

  // Left column.
  int y = top;
  for (; y < rowCount && styleAt(left, y) == s; ++y) {
    if (y > top) {
      if (styleAt(left + 1, y) != s && styleAt(left + 1, y - 1) == s) {
        // The building narrows.
        spread(left, y, nt);
      } else if (styleAt(left + 1, y - 1) != s && styleAt(left + 1, y) == s) {
        spread(left + 1, y, nt);
      }
      if (styleAt(left - 1, y + 1) != s && styleAt(left - 1, y) == s) spread(left - 1, y, nt);
    }
    visit(left - 1, y);
  }
  // A left column ending at row 5 gives 5. One that reaches the last grid row gives rowCount,
  // which lies outside, so a building style finds no match in the loop below.
  const int bottom = y < rowCount ? y - 1 : rowCount;

  // Bottom row.
  for (int bx = left; bx < colCount && styleAt(bx, bottom) == s; ++bx) {
    visit(bx, bottom + 1);
    visit(bx, bottom - 1);
  }
}

void AppQELplim::updateColoringStatistics() {
  int best = COLOR_NONE;
  int bestCount = 0;
  // Before the first level is set up there are no counts: nothing painted.
  for (int i = 0; i <= COLOR_BROWN && buildingsColoredPerColor; ++i) {
    const int n = buildingsColoredPerColor[i];
    // The strict comparison lets the lower colour index win a tie: counts of 2, 5 and 5 choose
    // index 1.
    if (n >= 1 && n > bestCount) {
      best = i;
      bestCount = n;
    }
  }
  mostColoredIndex = best;
  if (best == COLOR_NONE) {
    buildingColoredPercentageString = new String(u"0%");
    return;
  }
  // The early return above keeps this division from running while no building is counted as
  // painted. The result is cut to a whole number, so 1 tile of 3 shows 33%.
  buildingColoredPercentageString =
      String::valueOf(paintedBuildingTilesCount * 100 / totalBuildingTilesCount) + Reference<String>(new String(u"%"));
}

// ---- Landmarks ----

void AppQELplim::initLandmarks() {
  // This must run before setLandmarkBuilding, which writes into these arrays without creating
  // them. On later calls it resets the same arrays.
  fill<char>(landmarkNames, lf::LANDMARK_COUNT, static_cast<char>(255));
  fill<char>(landmarkRequiredColors, lf::LANDMARK_COUNT, static_cast<char>(255));
  fill<char>(landmarkRequiredSize, lf::LANDMARK_COUNT, static_cast<char>(255));
  fill<int>(landmarkRewards, lf::LANDMARK_COUNT, -1);
  fill<bool>(landmarkColored, lf::LANDMARK_COUNT, false);
  if (!landmarkColorIds) landmarkColorIds = new Array<ArrayReference<char>>(lf::LANDMARK_COUNT);
  for (int i = 0; i < lf::LANDMARK_COUNT; ++i) {
    fill<char>(landmarkColorIds[i], lf::LANDMARK_PART_COUNT, static_cast<char>(255));
  }
}

void AppQELplim::setLandmarkBuilding(int index, int name, int color, int size, int reward, int,
                                     ArrayReference<char> partColors) {
  landmarkNames[index] = static_cast<char>(name);
  landmarkRequiredColors[index] = static_cast<char>(color);
  landmarkRequiredSize[index] = static_cast<char>(size);
  landmarkRewards[index] = reward;
  // The part colours are copied one by one, so the caller's array is not kept; it must hold
  // LANDMARK_PART_COUNT entries.
  for (int i = 0; i < lf::LANDMARK_PART_COUNT; ++i) landmarkColorIds[index][i] = partColors[i];
}

int AppQELplim::collidedToLandmarkBuilding(int, int, int tile, int i) {
  // The requirement is checked and the reward paid only until the landmark is unlocked. The
  // required size counts from 1 and plimSize from 0, so a requirement of 3 is met at plimSize 2.
  if (!landmarkColored[i]) {
    if (plimColor != landmarkRequiredColors[i] || plimSize < landmarkRequiredSize[i] - 1) {
      openSimpleGameMessage(getLandmarkRequirementsText(i), MESSAGE_REFUSED);
      return -1;
    }
    if (tutorial) tutorialLandmarkFirstColored();
    landmarkColored[i] = true;
    addToLevelScore(landmarkRewards[i], false);
    openSimpleGameMessage(getLandmarkColoredText(i), MESSAGE_COLOURED);
  }
  // Bits 3 to 5 of the tile choose the part: 0x13 gives (0x13 >> 3) & 7 = 2.
  return landmarkColorIds[i][(tile >> 3) & 7];
}

Reference<String> AppQELplim::getLandmarkColoredText(int i) {
  // The text is built in the shared buffer sb, so the template must be loaded before the tag is
  // filled in.
  initStringBuffer(loadedString(STRING_LANDMARK_COLOURED));
  expandTag(sb, 0, loadedString(STRING_LANDMARK_NAMES + landmarkNames[i]));
  return sb->toString();
}

Reference<String> AppQELplim::getLandmarkRequirementsText(int i) {
  initStringBuffer(loadedString(STRING_LANDMARK_REQUIRED));
  const int colourName = STRING_COLOUR_NAMES + landmarkRequiredColors[i];
  expandTag(sb, 0, colourName >= 0 ? loadedString(colourName) : Reference<String>(new String()));
  // Shows the stored size, which counts from 1, so it reads one higher than the plimSize that
  // satisfies it.
  expandTag(sb, 1, String::valueOf(static_cast<int>(landmarkRequiredSize[i])));
  return sb->toString();
}

}  // namespace defaultpkg
