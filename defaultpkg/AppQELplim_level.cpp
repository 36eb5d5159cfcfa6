// The level block and the set-up of a level: reading the block into the
// grid, the sprites, the building, border and water tables and the level
// commands; the effect slots, the direction indicators and the letters.
#include <cstdio>
#include <cstdlib>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Sprite.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::String;
namespace lf = levelformat;

// Checks a level block byte by byte and then builds the level from it. loadLevel fills the shared
// resourceBuffer, has the whole block checked, and then lets _setUpLevelFromBuffer walk the same
// bytes, handing a position from one loader to the next. The loaders make no bounds tests of their
// own, so a change to the block layout has to be made in the checker and the loaders alike.
// preloadLevel must run first, since it clears the previous level and allocates the tables the
// loaders fill. The remaining methods keep the indicator list compact and place the letters.
Reference<String> AppQELplim::LEVELS_RESOURCE;
int AppQELplim::buildingAreasInXDirection = 0;
int AppQELplim::buildingAreasInYDirection = 0;
int AppQELplim::buildingAreaWidth = 0;
int AppQELplim::buildingAreaHeight = 0;
int AppQELplim::totalBuildingCount = 0;
ArrayReference<int> AppQELplim::buildingCoordinates;
ArrayReference<char> AppQELplim::buildingTypes;
ArrayReference<char> AppQELplim::buildingWallPaintDirections;
// The outer index is the area and the inner entries are building indexes held in a char. There can
// be up to 255 buildings, so an entry has to be read as unsigned.
ArrayReference<ArrayReference<char>> AppQELplim::buildingsOnAreas;
int AppQELplim::borderCount = 0;
ArrayReference<char> AppQELplim::borderTypes;
ArrayReference<char> AppQELplim::borderMinCols;
ArrayReference<char> AppQELplim::borderMaxCols;
ArrayReference<char> AppQELplim::borderMinRows;
ArrayReference<char> AppQELplim::borderMaxRows;
// An entry of -1 marks an effect slot with nothing in it; both the set-up and the clean-up of a
// level put all slots in that state.
ArrayReference<int> AppQELplim::_data;
ArrayReference<int> AppQELplim::effectX;
ArrayReference<int> AppQELplim::effectY;
ArrayReference<int> AppQELplim::effParam0;
ArrayReference<int> AppQELplim::effParam1;
int AppQELplim::effectCount = 0;
ArrayReference<int> AppQELplim::indicatorColors;
ArrayReference<char> AppQELplim::indicatorCols;
ArrayReference<char> AppQELplim::indicatorRows;
ArrayReference<bool> AppQELplim::isMissionIndicator;
ArrayReference<char> AppQELplim::indicatorParam;
ArrayReference<char> AppQELplim::waterIndicatorCols;
ArrayReference<char> AppQELplim::waterIndicatorRows;
int AppQELplim::currentIndicatorCount = 0;
// Position of the exit's entry in the indicator tables, or -1 when there is none. It has to follow
// that entry when removals shift the tables.
int AppQELplim::exitIndicatorIdx = 0;
// A column of EMPTY means that a letter has already been put on this spot; the row is then left as
// it was.
ArrayReference<char> AppQELplim::plimLetterCols;
ArrayReference<char> AppQELplim::plimLetterRows;
int AppQELplim::plimLetterLocationsCount = 0;
ArrayReference<bool> AppQELplim::collectedLetters;
int AppQELplim::plimLetterCollectedTime = 0;

namespace {

// Sized for the largest grid, so the cell tables are allocated once and serve levels of any
// permitted size.
constexpr int GRID_CELLS = lf::MAX_GRID_SIZE * lf::MAX_GRID_SIZE;
// Where char is signed, this value reads back from a table as -1, so a comparison has to cast the
// entry to unsigned char first.
constexpr int EMPTY = 255;  // an empty cell entry of the byte tables
constexpr int GAME_MODE_TRAINING = 0;
constexpr int GAME_MODE_REVOLUTION = 1;
// With four letters over at least four spots, a free spot is missed this
// many times in a row with a chance below (3/4)^1000.
constexpr int MAX_LETTER_SPOT_DRAWS = 1000;

inline int s8At(int pos) { return AppQELplim::resourceBuffer[pos]; }                        // signed
inline int ub(int pos) { return static_cast<unsigned char>(AppQELplim::resourceBuffer[pos]); }  // unsigned

template <class T>
ArrayReference<T> filled(int n, T value) {
  ArrayReference<T> a(new Array<T>(n));
  for (int i = 0; i < n; ++i) a[i] = value;
  return a;
}

// Reads a block through bounds-checked steps; the first fault wins.
class BlockCheck {
 public:
  // Viewing the bytes as signed makes values above 127 negative, so one sign test is enough to
  // refuse them.
  BlockCheck(const char* data, int length) : p_(reinterpret_cast<const signed char*>(data)), n_(length) {}

  // Follows the block in the order the loaders read it and returns null when it passes. Otherwise
  // the result is a sentence fragment, worded to follow "block 5" in the message that _refuseLevel
  // prints. The size has to be stored before any rectangle or cell is tested, because those tests
  // compare against it.
  const char* run() {
    int cols = 0, rows = 0;
    if (!byte(cols) || !byte(rows)) return "it ends before its size";
    if (cols < 1 || cols > lf::MAX_GRID_SIZE || rows < 1 || rows > lf::MAX_GRID_SIZE) {
      return "its size is outside 1 to 70 cells";
    }
    cols_ = cols;
    rows_ = rows;
    const int cells = cols * rows;
    // One test covers a tile byte and a marker byte for every cell, so a grid of 10 by 8 needs 160
    // bytes here, and the loop below can read without testing again.
    if (!fits(2 * cells)) return "it ends inside its tiles or markers";
    for (int i = 0; i < cells; ++i) {
      // A negative cell byte would read as a sprite id.
      if (p_[at_ + i] < 0) return "a tile byte is above 127";
    }
    // Steps over the markers too, without looking at their values.
    at_ += 2 * cells;
    int areasX = 0, areasY = 0, buildings = 0;
    if (!byte(areasX) || !byte(areasY) || !ubyte(buildings)) return "it ends before its building records";
    // Zero has to be refused as well, since load3dObjects divides the grid size by both counts.
    if (areasX < 1 || areasY < 1) return "it has fewer than one building area across or down";
    // An area narrower than a cell makes the area width 0, and the
    // building painter divides by it.
    if (areasX > cols || areasY > rows) return "it has more building areas than cells across or down";
    for (int i = 0; i < buildings; ++i) {
      if (!rectangle()) return fault_ ? fault_ : "it ends inside its building records";
      // Neither byte is read here, so moving on first and comparing with the end afterwards is
      // enough.
      at_ += 2;  // type, walls
      if (at_ > n_) return "it ends inside its building records";
    }
    for (int a = 0; a < areasX * areasY; ++a) {
      int k = 0;
      if (!byte(k)) return "it ends inside its area lists";
      if (k < 0) return "an area list has a negative count";
      if (!fits(k)) return "it ends inside its area lists";
      for (int i = 0; i < k; ++i) {
        // With 5 buildings an entry of 4 passes and 5 fails. In a level without buildings all
        // lists therefore have to be empty.
        if (static_cast<unsigned char>(p_[at_ + i]) >= buildings) return "an area list names a missing building";
      }
      at_ += k;
    }
    int borders = 0;
    if (!byte(borders)) return "it ends before its borders";
    // The limit is the length of the border tables, which loadBuildingBorders fills without
    // checking the count again. The water limit further down does the same for
    // loadWaterIndicators.
    if (borders < 0 || borders > lf::MAX_BORDERS) return "it has more than 20 building borders";
    for (int i = 0; i < borders; ++i) {
      if (!rectangle()) return fault_ ? fault_ : "it ends inside its borders";
      int type = 0;
      if (!byte(type)) return "it ends inside its borders";
      if (type < lf::MARKER_PAINT_TARGET || type > lf::MARKER_LANDMARK_LAST) {
        return "a border is neither a paint target nor a landmark";
      }
    }
    int water = 0;
    if (!byte(water)) return "it ends before its water indicators";
    if (water < 0 || water > lf::MAX_WATER_INDICATORS) return "it has more than 8 water indicators";
    for (int i = 0; i < water; ++i) {
      int c = 0, r = 0;
      if (!byte(c) || !byte(r)) return "it ends inside its water indicators";
      if (!cell(c, r)) return "a water indicator lies outside the grid";
    }
    int length = 0;
    if (!byte(length)) return "it ends before its commands";
    if (length < 0) return "its command length is negative";
    if (!fits(length)) return "it ends inside its commands";
    // A command that would pass this point is a fault, so a walk without faults stops exactly on
    // it. Bytes after the command block are not looked at.
    const int end = at_ + length;
    while (at_ < end) {
      const char* fault = command(end);
      if (fault) return fault;
    }
    return nullptr;
  }

 private:
  bool fits(int k) const { return at_ + k <= n_; }
  // On a block that is too short this returns false, leaves v unchanged and does not move on.
  bool byte(int& v) {
    if (!fits(1)) return false;
    v = p_[at_++];
    return true;
  }
  bool ubyte(int& v) {
    if (!fits(1)) return false;
    v = static_cast<unsigned char>(p_[at_++]);
    return true;
  }
  bool cell(int c, int r) const { return c >= 0 && c < cols_ && r >= 0 && r < rows_; }
  // minCol minRow maxCol maxRow, inside the grid and not upside down.
  bool rectangle() {
    // Equal corners are allowed, so a rectangle may be a single cell; both corners belong to it.
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    if (!byte(c0) || !byte(r0) || !byte(c1) || !byte(r1)) return false;
    if (!cell(c0, r0) || !cell(c1, r1) || c0 > c1 || r0 > r1) {
      fault_ = "a building or border rectangle lies outside the grid";
      return false;
    }
    return true;
  }
  const char* command(int end) {
    // The caller has made sure that at_ is before the end, so the opcode itself can be read. Its
    // arguments are touched only after the length test below.
    const int op = p_[at_];
    const int len = lf::commandLength(op);
    if (at_ + len > end) return "a command runs past the end of the command block";
    const signed char* c = p_ + at_;
    at_ += len;
    auto mission = [&](int m) { return m >= 1 && m <= lf::MAX_MISSIONS; };
    switch (op) {
      case lf::CMD_LANDMARK:
        if (c[1] < 1 || c[1] > lf::LANDMARK_COUNT) return "a landmark command names a landmark outside 1 to 4";
        return nullptr;
      case lf::CMD_RACE:
        if (!mission(c[1])) return "a mission command names a mission outside 1 to 8";
        for (int i = 0; i < lf::MAX_RACE_WAYPOINTS; ++i) {
          // A negative entry is an unused slot and passes. Zero is refused because
          // checkLevelCommands would turn it into the code just below the first waypoint marker.
          if (c[2 + i] == 0 || c[2 + i] > lf::WAYPOINT_COUNT) return "a race names a waypoint outside 1 to 16";
        }
        return nullptr;
      case lf::CMD_PAINT:
        if (!mission(c[1])) return "a mission command names a mission outside 1 to 8";
        if (c[2] < 1 || c[2] > 4) return "a paint mission names a target outside 1 to 4";
        return nullptr;
      case lf::CMD_COLOR:
        if (!mission(c[1])) return "a mission command names a mission outside 1 to 8";
        return nullptr;
      case lf::CMD_BATTLE:
        if (!mission(c[1])) return "a mission command names a mission outside 1 to 8";
        if (c[2] < 1 || c[2] > lf::SPAWN_GROUP_COUNT) return "a battle names a spawn group outside 1 to 4";
        if (c[3] < 0 || c[3] >= lf::ENEMY_TYPE_COUNT) return "a battle names an enemy type outside 0 to 3";
        return nullptr;
      default:
        // An opcode without a case passes as long as its length fits; checkLevelCommands steps
        // over it in the same way.
        return nullptr;
    }
  }

  const signed char* p_;
  int n_;
  int at_ = 0;
  int cols_ = 0;
  int rows_ = 0;
  // Tells the two failures of rectangle() apart: set means that the corners are wrong, still null
  // means that the block ran out.
  const char* fault_ = nullptr;
};

}  // namespace

void AppQELplim::_initStatics_level() {
  LEVELS_RESOURCE = new String(u"/levels");
  // Zero is a valid index, so "no exit indicator" needs -1 in place of the zero the static starts
  // with.
  exitIndicatorIdx = -1;
  plimLetterCollectedTime = -1;
}

void AppQELplim::_releaseStatics_level() {
  LEVELS_RESOURCE.release();
  buildingCoordinates.release();
  buildingTypes.release();
  buildingWallPaintDirections.release();
  buildingsOnAreas.release();
  borderTypes.release();
  borderMinCols.release();
  borderMaxCols.release();
  borderMinRows.release();
  borderMaxRows.release();
  _data.release();
  effectX.release();
  effectY.release();
  effParam0.release();
  effParam1.release();
  indicatorColors.release();
  indicatorCols.release();
  indicatorRows.release();
  isMissionIndicator.release();
  indicatorParam.release();
  waterIndicatorCols.release();
  waterIndicatorRows.release();
  plimLetterCols.release();
  plimLetterRows.release();
  collectedLetters.release();
}

// Reads nothing but the given bytes and changes no game state, so it can run before the current
// level is given up.
const char* AppQELplim::_checkLevelBlock(const char* data, int length) { return BlockCheck(data, length).run(); }

// Does not return: it writes the block number and the fault to stderr and ends the process.
void AppQELplim::_refuseLevel(int block, const char* error) {
  // The view flow has no way back from a loading view but its completion,
  // and a level without its grid has neither start nor exit: the bundle is
  // damaged, so the game stops as it does for any damaged resource.
  std::fprintf(stderr, "plim: cannot use the level resource \"/levels\": block %d %s\n", block, error);
  std::exit(EXIT_FAILURE);
}

int AppQELplim::getLevelBlockNumber() {
  // Four blocks per district, moved up by one outside training. District 2, level 3 gives 8 + 3 =
  // 11 in training and 12 in the other modes. District 0, level 0 in training gives block 0, which
  // preloadLevel treats as the tutorial.
  return currentDistrict * 4 + currentLevel + (currentGameMode != GAME_MODE_TRAINING ? 1 : 0);
}

void AppQELplim::hook_prepareGameResourceLoading() {
  hook_prepareResourceLoading();
  preloadLevel();
}

void AppQELplim::hook_cleanUpLevelResources() { cleanUpLevel(); }

void AppQELplim::preloadLevel() {
  // Has to come first: besides dropping the old level it allocates the indicator, water and letter
  // tables through its init calls, and the steps below set up state that it would otherwise wipe,
  // such as the avatar.
  cleanUpLevel();
  initSpriteEngine();
  missionCarencyTimer = 0;
  if (!markers) markers = new Array<char>(GRID_CELLS);
  if (!trailsOnCells) trailsOnCells = new Array<char>(GRID_CELLS);
  if (!buildingsColoredPerColor) buildingsColoredPerColor = new Array<char>(lf::PAINT_COLOR_COUNT);
  if (!buildingsColoredPerColorInTutorial) {
    buildingsColoredPerColorInTutorial = new Array<char>(lf::PAINT_COLOR_COUNT);
  }
  // The five border tables are allocated together, so testing one of them stands for all.
  if (!borderTypes) {
    borderTypes = new Array<char>(lf::MAX_BORDERS);
    borderMinCols = new Array<char>(lf::MAX_BORDERS);
    borderMaxCols = new Array<char>(lf::MAX_BORDERS);
    borderMinRows = new Array<char>(lf::MAX_BORDERS);
    borderMaxRows = new Array<char>(lf::MAX_BORDERS);
  }
  if (!waypointCols) {
    waypointCols = new Array<char>(lf::WAYPOINT_COUNT);
    waypointRows = new Array<char>(lf::WAYPOINT_COUNT);
  }
  for (int i = 0; i < lf::PAINT_COLOR_COUNT; ++i) {
    buildingsColoredPerColor[i] = 0;
    buildingsColoredPerColorInTutorial[i] = 0;
  }
  for (int i = 0; i < lf::WAYPOINT_COUNT; ++i) {
    // EMPTY stands for a waypoint without a cell, because 0 is a real column and row.
    waypointCols[i] = static_cast<char>(EMPTY);
    waypointRows[i] = static_cast<char>(EMPTY);
  }
  levelCompleted = false;
  levelEnded = false;
  avatarCollisionCount = 0;
  leachBotsCollected = 0;
  currentTutorialStep = 0;
  currentLevelGrixAgentSquashed = 0;
  // Cycles through 6 to 9 as the district goes up, so district 5 gives 1 + 6 = 7.
  currentGameMusic = currentDistrict % 4 + 6;
  totalBuildingTilesCount = 0;
  districtTileSetOffset = currentDistrict;
  tutorial = getLevelBlockNumber() == 0;
  timeUsedMs = 0;
  // cleanUpLevel has dropped the previous avatar, so a new level needs one made again.
  if (!avatar) createAvatar();
  if (!alreadyCheckedTable) {
    alreadyCheckedTable = new Array<ArrayReference<int>>(lf::MAX_GRID_SIZE);
    for (int i = 0; i < lf::MAX_GRID_SIZE; ++i) alreadyCheckedTable[i] = new Array<int>(lf::MAX_GRID_SIZE);
  }
}

void AppQELplim::loadLevel() {
  const int block = getLevelBlockNumber();
  if (currentGameMode == GAME_MODE_REVOLUTION) {
    // Recorded just while no revolution exists, so levels played later in the same one keep the
    // block it started from.
    if (!revolutionExist) revolutionStartBlock = block;
    currentRevolutionDistrict = currentDistrict;
    currentRevolutionLevel = currentLevel;
  }
  const int length = loadResourceToResourceBuffer(LEVELS_RESOURCE, block, false);
  // Checked whole before anything changes, so a refused block leaves the
  // world as it was.
  const char* fault = length == 0 ? "is missing" : _checkLevelBlock(resourceBuffer->data, length);
  if (fault) {
    _refuseLevel(block, fault);
    return;
  }
  _setUpLevelFromBuffer();
}

void AppQELplim::_setUpLevelFromBuffer() {
  int pos = 0;
  // The size comes first because cell indexes depend on it: with 10 columns, column 3 of row 2 is
  // entry 3 + 2 * 10 = 23. The tables are packed to the level's width, not to the largest grid.
  colCount = s8At(pos++);
  rowCount = s8At(pos++);
  for (int r = 0; r < rowCount; ++r) {
    for (int c = 0; c < colCount; ++c) {
      char tile = resourceBuffer[pos++];
      // Adds to the zero that preloadLevel set, one for each tile with the building bit.
      if (tile & TILE_BUILDING) ++totalBuildingTilesCount;
      setTile(c, r, tile);
      trailsOnCells[c + r * colCount] = 0;
    }
  }
  plimSize = 0;
  plimColor = COLOR_NONE;
  // A second pass, so all tiles are in place before the first marker is loaded.
  for (int r = 0; r < rowCount; ++r) {
    for (int c = 0; c < colCount; ++c) {
      // Cleared before loadMarker runs, so nothing from an earlier level remains in the cell.
      markers[c + r * colCount] = 0;
      loadMarker(static_cast<char>(c), static_cast<char>(r), resourceBuffer[pos++]);
    }
  }
  pos = load3dObjects(pos);
  pos = loadBuildingBorders(pos);
  resolveSurroundings();
  pos = loadWaterIndicators(pos);
  // The length is a signed byte and the checker refuses negative ones, so a level has at most 127
  // bytes of commands.
  const int commandLength = s8At(pos++);
  const int end = pos + commandLength;
  while (pos < end) pos = checkLevelCommands(pos);
  makeTileCanvas();
  allocateEffects();
  effectCount = 0;
  createPlimLetters();
  _actions = 0;
  _positiveKeys = 0;
  _negativeKeys = 0;
  initBuildingColoring();
}

// Also works before the first level: the effect table is tested for null, and the indicator and
// letter init methods allocate what is not there yet.
void AppQELplim::cleanUpLevel() {
  if (_data) {
    for (int i = 0; i < EFFECT_SLOT_COUNT; ++i) _data[i] = -1;
    effectCount = 0;
  }
  cleanSprites();
  messageText = nullptr;
  messageWaiting = false;
  simpleMsg = nullptr;
  nextSimpleMsg = nullptr;
  speechOpenTime = 0;
  initLandmarks();
  initDirectionIndicators();
  initRevolutionaryMissions();
  initPlimLetters();
  avatarWaterTime = -1;
  paintedBuildingCount = 0;
  paintedBuildingTilesCount = 0;
  buildingColoredPercentageString = nullptr;
  hurried = false;
  exitGateOpened = false;
  avatar = nullptr;
  timeLeftString = nullptr;
  currentRevolutionaryFrame = 1;
}

int AppQELplim::load3dObjects(int pos) {
  buildingAreasInXDirection = s8At(pos++);
  buildingAreasInYDirection = s8At(pos++);
  // The division drops the remainder: 70 columns in 4 areas give a width of 17, which leaves 2
  // columns beyond the fourth full area.
  buildingAreaWidth = colCount / buildingAreasInXDirection;
  buildingAreaHeight = rowCount / buildingAreasInYDirection;
  totalBuildingCount = ub(pos++);
  buildingCoordinates = new Array<int>(totalBuildingCount);
  buildingTypes = new Array<char>(totalBuildingCount);
  buildingWallPaintDirections = new Array<char>(totalBuildingCount);
  for (int i = 0; i < totalBuildingCount; ++i) {
    // Packs minCol, minRow, maxCol and maxRow into one int, highest byte first, so 3, 4, 5, 6
    // becomes 0x03040506. This relies on the checker having kept the four inside the grid: a
    // negative byte would be sign-extended and overwrite the fields above it.
    buildingCoordinates[i] = static_cast<int>(static_cast<unsigned>(s8At(pos)) << 24 | static_cast<unsigned>(s8At(pos + 1)) << 16 |
                                              static_cast<unsigned>(s8At(pos + 2)) << 8 | static_cast<unsigned>(s8At(pos + 3)));
    buildingTypes[i] = resourceBuffer[pos + 4];
    buildingWallPaintDirections[i] = resourceBuffer[pos + 5];
    pos += lf::BUILDING_RECORD_BYTES;
  }
  const int areas = buildingAreasInXDirection * buildingAreasInYDirection;
  buildingsOnAreas = new Array<ArrayReference<char>>(areas);
  for (int a = 0; a < areas; ++a) {
    const int k = s8At(pos++);
    // Each list gets an array of its exact length, so a count of 0 gives an empty array, not a
    // null one.
    buildingsOnAreas[a] = new Array<char>(k);
    for (int i = 0; i < k; ++i) buildingsOnAreas[a][i] = resourceBuffer[pos++];
  }
  return pos;
}

int AppQELplim::loadBuildingBorders(int pos) {
  borderCount = s8At(pos++);
  for (int i = 0; i < borderCount; ++i) {
    borderMinCols[i] = resourceBuffer[pos];
    borderMinRows[i] = resourceBuffer[pos + 1];
    borderMaxCols[i] = resourceBuffer[pos + 2];
    borderMaxRows[i] = resourceBuffer[pos + 3];
    const int type = s8At(pos + 4);
    borderTypes[i] = static_cast<char>(type);
    // The first paint target type counts in entry 0, the next in entry 1. Landmark borders are
    // stored in the tables but not counted here.
    if (type >= lf::MARKER_PAINT_TARGET && type <= lf::MARKER_PAINT_TARGET_LAST) {
      targetBuildingMarkerCount[type - lf::MARKER_PAINT_TARGET] += 1;
    }
    pos += lf::BORDER_RECORD_BYTES;
  }
  return pos;
}

int AppQELplim::loadWaterIndicators(int pos) {
  const int n = s8At(pos++);
  for (int i = 0; i < n; ++i) {
    // The number of records is not kept. Entries past the last one stay EMPTY from
    // initDirectionIndicators, and that is what marks the end of the used part.
    waterIndicatorCols[i] = resourceBuffer[pos];
    waterIndicatorRows[i] = resourceBuffer[pos + 1];
    pos += lf::WATER_RECORD_BYTES;
  }
  return pos;
}

int AppQELplim::checkLevelCommands(int pos) {
  // Handles one command and returns the position of the next one, so the caller's loop needs to
  // know nothing about command lengths.
  const int op = s8At(pos);
  // The tail of a mission command from t: time, reward, reward time,
  // three texts, a reserved byte, the gate.
  auto mission = [](int type, int m, int t, const ArrayReference<int>& waypoints, int paintMarker, int count, int color,
                    int spawnMarker, int grixType, int spare2) {
    // The caller passes t because the number of bytes before the shared tail differs by command:
    // it starts at offset 10 for a race, 3 for paint, 4 for colour and 5 for battle. Arguments
    // that a mission type has no use for are passed as -1 or a null array.
    createRevolutionaryMission(type, m, s8At(t) * lf::SECONDS_MS, s8At(t + 1) * lf::MISSION_REWARD_UNIT,
                               s8At(t + 2) * lf::SECONDS_MS, s8At(t + 3), s8At(t + 4), s8At(t + 5), s8At(t + 6), s8At(t + 7),
                               waypoints, paintMarker, count, color, spawnMarker, grixType, spare2);
  };
  switch (op) {
    case lf::CMD_SETTINGS:
      setLevelSettings(s8At(pos + 1) * lf::SECONDS_MS, s8At(pos + 2), s8At(pos + 3));
      break;
    case lf::CMD_LANDMARK: {
      ArrayReference<char> parts(new Array<char>(lf::LANDMARK_PART_COUNT));
      for (int i = 0; i < lf::LANDMARK_PART_COUNT; ++i) parts[i] = resourceBuffer[pos + 7 + i];
      // The first two arguments count from 1 in the block and from 0 in the call, so a second byte
      // of 0 arrives as -1.
      setLandmarkBuilding(s8At(pos + 1) - 1, s8At(pos + 2) - 1, s8At(pos + 3), s8At(pos + 4),
                          s8At(pos + 5) * lf::LANDMARK_REWARD_UNIT, s8At(pos + 6), parts);
      break;
    }
    case lf::CMD_RACE: {
      ArrayReference<int> waypoints(new Array<int>(lf::MAX_RACE_WAYPOINTS));
      for (int i = 0; i < lf::MAX_RACE_WAYPOINTS; ++i) {
        const int w = s8At(pos + 2 + i);
        // Waypoint 1 becomes MARKER_WAYPOINT itself and waypoint 3 becomes MARKER_WAYPOINT + 2; an
        // unused slot becomes EMPTY.
        waypoints[i] = w < 0 ? EMPTY : w + lf::MARKER_WAYPOINT - 1;
      }
      // The tail offset is written out as a number, so it must change together with
      // MAX_RACE_WAYPOINTS.
      mission(lf::MISSION_RACE, s8At(pos + 1), pos + 10, waypoints, -1, -1, -1, -1, -1, -1);
      break;
    }
    case lf::CMD_PAINT:
      mission(lf::MISSION_PAINT_TARGETS, s8At(pos + 1), pos + 3, ArrayReference<int>(), s8At(pos + 2) + lf::MARKER_PAINT_TARGET - 1, -1,
              -1, -1, -1, -1);
      break;
    case lf::CMD_COLOR:
      mission(lf::MISSION_COLOR_BUILDINGS, s8At(pos + 1), pos + 4, ArrayReference<int>(), -1, s8At(pos + 2), s8At(pos + 3), -1, -1, -1);
      break;
    case lf::CMD_BATTLE:
      mission(lf::MISSION_BATTLE, s8At(pos + 1), pos + 5, ArrayReference<int>(), -1, -1, -1,
              s8At(pos + 2) + lf::MARKER_BATTLE_SPAWN - 1, s8At(pos + 3), s8At(pos + 4));
      break;
    default:
      break;
  }
  return pos + lf::commandLength(op);
}

void AppQELplim::allocateEffects() {
  if (!_data) {
    _data = new Array<int>(EFFECT_SLOT_COUNT);
    effectX = new Array<int>(EFFECT_SLOT_COUNT);
    effectY = new Array<int>(EFFECT_SLOT_COUNT);
    effParam0 = new Array<int>(EFFECT_SLOT_COUNT);
    effParam1 = new Array<int>(EFFECT_SLOT_COUNT);
  }
  for (int i = 0; i < EFFECT_SLOT_COUNT; ++i) _data[i] = -1;
}

void AppQELplim::initDirectionIndicators() {
  if (!indicatorColors) {
    indicatorColors = new Array<int>(lf::MAX_INDICATORS);
    indicatorCols = new Array<char>(lf::MAX_INDICATORS);
    indicatorRows = new Array<char>(lf::MAX_INDICATORS);
    isMissionIndicator = new Array<bool>(lf::MAX_INDICATORS);
    indicatorParam = new Array<char>(lf::MAX_INDICATORS);
    waterIndicatorCols = new Array<char>(lf::MAX_WATER_INDICATORS);
    waterIndicatorRows = new Array<char>(lf::MAX_WATER_INDICATORS);
  }
  for (int i = 0; i < lf::MAX_INDICATORS; ++i) indicatorColors[i] = -1;
  for (int i = 0; i < lf::MAX_WATER_INDICATORS; ++i) {
    waterIndicatorCols[i] = static_cast<char>(EMPTY);
    waterIndicatorRows[i] = static_cast<char>(EMPTY);
  }
  currentIndicatorCount = 0;
  exitIndicatorIdx = -1;
}

void AppQELplim::addIndicator(int col, int row, int color, bool isMission, int param) {
  // When the table is full the new indicator is dropped without notice. Testing this first also
  // keeps exitIndicatorIdx from pointing at an entry that was never stored.
  if (currentIndicatorCount == lf::MAX_INDICATORS) return;
  // Must be read before the count goes up, as the old count is the index of the new entry. A later
  // entry in the exit colour takes the place of an earlier one.
  if (color == EXIT_INDICATOR_COLOR) exitIndicatorIdx = currentIndicatorCount;
  const int i = currentIndicatorCount++;
  indicatorCols[i] = static_cast<char>(col);
  indicatorRows[i] = static_cast<char>(row);
  indicatorColors[i] = color;
  isMissionIndicator[i] = isMission;
  indicatorParam[i] = static_cast<char>(param);
}

void AppQELplim::removeIndicator(int index) {
  // Entries behind the removed one move down by one, so with the exit at 4, removing entry 2
  // leaves it at 3. The index must name an entry in use, since it is not tested.
  if (index < exitIndicatorIdx) exitIndicatorIdx -= 1;
  for (int i = index; i + 1 < currentIndicatorCount; ++i) {
    indicatorCols[i] = indicatorCols[i + 1];
    indicatorRows[i] = indicatorRows[i + 1];
    indicatorColors[i] = indicatorColors[i + 1];
    isMissionIndicator[i] = isMissionIndicator[i + 1];
    indicatorParam[i] = indicatorParam[i + 1];
  }
  // The last entry has been copied down, so its old slot is marked unused before the count
  // shrinks.
  indicatorColors[currentIndicatorCount - 1] = -1;
  currentIndicatorCount -= 1;
}

void AppQELplim::removeIndicator(int col, int row) {
  // Removes the first entry on that cell and stops, so a second one on the same cell stays;
  // without a match nothing changes.
  for (int i = 0; i < currentIndicatorCount; ++i) {
    if (indicatorCols[i] == col && indicatorRows[i] == row) {
      removeIndicator(i);
      return;
    }
  }
}

void AppQELplim::findAndAddIndicator(int markerCode, int color, bool isMission, int param) {
  // After a removal i stays put, because the next entry has moved into its place. With mission
  // entries at 1 and 2, stepping on after removing 1 would skip the other.
  for (int i = 0; i < currentIndicatorCount;) {
    if (isMissionIndicator[i]) {
      removeIndicator(i);
    } else {
      ++i;
    }
  }
  // Searches column by column from the top and takes the first match. If the marker is not on the
  // grid, the old mission indicators are gone and none replaces them.
  for (int c = 0; c < colCount; ++c) {
    for (int r = 0; r < rowCount; ++r) {
      if (getMarkerInsideGrid(c, r) == static_cast<char>(markerCode)) {
        addIndicator(c, r, color, isMission, param);
        return;
      }
    }
  }
}

void AppQELplim::initPlimLetters() {
  if (!plimLetterCols) {
    plimLetterCols = new Array<char>(lf::MAX_LETTER_SPOTS);
    plimLetterRows = new Array<char>(lf::MAX_LETTER_SPOTS);
    collectedLetters = new Array<bool>(lf::LETTER_COUNT);
  }
  for (int i = 0; i < lf::LETTER_COUNT; ++i) collectedLetters[i] = false;
  plimLetterLocationsCount = 0;
  plimLetterCollectedTime = -1;
}

void AppQELplim::createPlimLetters() {
  // Fewer than four spots means no letters at all, not a partial set.
  if (plimLetterLocationsCount <= 3) return;
  for (int letter = 0; letter < lf::LETTER_COUNT; ++letter) {
    int a = -1;
    // Random spots until a free one; a level set up again over spots taken
    // before may have too few free ones, so the draws are bounded (far above
    // what a free spot ever takes) and then the first free spot is used.
    for (int draw = 0; draw < MAX_LETTER_SPOT_DRAWS && a < 0; ++draw) {
      const int r = Clock::nextRandomInt();
      // Negating through unsigned avoids signed overflow for the smallest int, which stays
      // negative here. With 5 spots its remainder is -3, and the sign flip below turns that into
      // spot 3.
      const int magnitude = r < 0 ? static_cast<int>(0u - static_cast<unsigned>(r)) : r;
      // Java's |r| mod n keeps the sign of the smallest int.
      int pick = magnitude % plimLetterLocationsCount;
      if (pick < 0) pick = -pick;
      if (static_cast<unsigned char>(plimLetterCols[pick]) != EMPTY) a = pick;
    }
    for (int i = 0; i < plimLetterLocationsCount && a < 0; ++i) {
      if (static_cast<unsigned char>(plimLetterCols[i]) != EMPTY) a = i;
    }
    if (a < 0) return;  // no spot left: the other letters stay out
    createStaticSprite(KIND_LETTER, plimLetterCols[a], plimLetterRows[a], letter);
    // Done after the sprite is created, because the call above still needs the column. It keeps
    // the next letters off this spot.
    plimLetterCols[a] = static_cast<char>(EMPTY);
  }
}

}  // namespace defaultpkg
