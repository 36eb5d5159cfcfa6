// The game world and its rules.
//
// Only what the frame needs to run: the world's statics, initialisers that
// reset nothing and predicates that never hold. Of the rules, only what the
// level set-up stores (the landmark definitions and their resets; the
// level settings are the progress's) and the least of what the game step
// and the plim call. The world core is in AppQELplim_cells.cpp,
// _sprites.cpp and _level.cpp; the game step in _gamestep.cpp, the score in
// _score.cpp; missions, gates and messages in _missions.cpp, the training
// level's script in _tutorial.cpp.
#include "defaultpkg/AppQELplim.h"
#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::String;

Reference<Unit> AppQELplim::avatar;
bool AppQELplim::messageWaiting = false;
int AppQELplim::paintedBuildingTilesCount = 0;
int AppQELplim::totalBuildingTilesCount = 0;
int AppQELplim::plimSize = 0;
int AppQELplim::plimColor = 0;
int AppQELplim::mostColoredIndex = 7;
int AppQELplim::missionTimeLeft = 0;
bool AppQELplim::exitGateOpened = false;
int AppQELplim::leachBotsCollected = 0;
int AppQELplim::currentTutorialStep = 0;
int AppQELplim::currentLevelGrixAgentSquashed = 0;
int AppQELplim::districtTileSetOffset = 0;
bool AppQELplim::tutorial = false;
int AppQELplim::paintedBuildingCount = 0;
int AppQELplim::currentRevolutionaryFrame = 0;
Reference<String> AppQELplim::buildingColoredPercentageString;
Reference<String> AppQELplim::messageText;
Reference<String> AppQELplim::simpleMsg;
Reference<String> AppQELplim::nextSimpleMsg;
int AppQELplim::speechOpenTime = 0;
ArrayReference<char> AppQELplim::buildingsColoredPerColor;
ArrayReference<char> AppQELplim::buildingsColoredPerColorInTutorial;
ArrayReference<char> AppQELplim::landmarkNames;
ArrayReference<char> AppQELplim::landmarkRequiredColors;
ArrayReference<char> AppQELplim::landmarkRequiredSize;
ArrayReference<int> AppQELplim::landmarkRewards;
ArrayReference<ArrayReference<char>> AppQELplim::landmarkColorIds;
ArrayReference<bool> AppQELplim::landmarkColored;
ArrayReference<int> AppQELplim::missionTypes;
ArrayReference<int> AppQELplim::timeLimits;
ArrayReference<int> AppQELplim::rewardScores;
ArrayReference<int> AppQELplim::rewardTimes;
ArrayReference<int> AppQELplim::startTextIds;
ArrayReference<int> AppQELplim::failedTextIds;
ArrayReference<int> AppQELplim::successTextIds;
ArrayReference<int> AppQELplim::afterMissionOpenGates;
ArrayReference<ArrayReference<int>> AppQELplim::racingWaypoints;
ArrayReference<int> AppQELplim::targetPaintMarkers;
ArrayReference<int> AppQELplim::targetBuildingCounts;
ArrayReference<int> AppQELplim::requiredColor;
ArrayReference<int> AppQELplim::battleSpawningMarkers;
ArrayReference<int> AppQELplim::battleGrixTypes;
ArrayReference<char> AppQELplim::battleSpawningMarkerCount;
ArrayReference<char> AppQELplim::targetBuildingMarkerCount;
int AppQELplim::currentMissionId = 0;
int AppQELplim::missionStartTime = 0;
bool AppQELplim::missionCompleted = false;
bool AppQELplim::missionFailed = false;
int AppQELplim::nextRaceWaypoint = 0;
int AppQELplim::targetCompletedCount = 0;
int AppQELplim::revolutionaryMissionsUncompleted = 0;
Reference<String> AppQELplim::missionTimeLeftString;

void AppQELplim::_initStatics_world() {}

void AppQELplim::_releaseStatics_world() {
  avatar.release();
  levelScoreString.release();
  levelScoreLeftString.release();
  // The rules' tables the level set-up creates.
  buildingsColoredPerColor.release();
  buildingsColoredPerColorInTutorial.release();
  landmarkNames.release();
  landmarkRequiredColors.release();
  landmarkRequiredSize.release();
  landmarkRewards.release();
  landmarkColorIds.release();
  landmarkColored.release();
  missionTypes.release();
  timeLimits.release();
  rewardScores.release();
  rewardTimes.release();
  startTextIds.release();
  failedTextIds.release();
  successTextIds.release();
  afterMissionOpenGates.release();
  racingWaypoints.release();
  targetPaintMarkers.release();
  targetBuildingCounts.release();
  requiredColor.release();
  battleSpawningMarkers.release();
  battleGrixTypes.release();
  battleSpawningMarkerCount.release();
  targetBuildingMarkerCount.release();
  buildingColoredPercentageString.release();
  messageText.release();
  simpleMsg.release();
  nextSimpleMsg.release();
  missionTimeLeftString.release();
}


namespace {

template <class T>
void fill(ArrayReference<T>& a, int n, T value) {
  if (!a) a = new Array<T>(n);
  for (int i = 0; i < n; ++i) a[i] = value;
}

}  // namespace

void AppQELplim::initLandmarks() {
  fill<char>(landmarkNames, levelformat::LANDMARK_COUNT, static_cast<char>(255));
  fill<char>(landmarkRequiredColors, levelformat::LANDMARK_COUNT, static_cast<char>(255));
  fill<char>(landmarkRequiredSize, levelformat::LANDMARK_COUNT, static_cast<char>(255));
  fill<int>(landmarkRewards, levelformat::LANDMARK_COUNT, -1);
  fill<bool>(landmarkColored, levelformat::LANDMARK_COUNT, false);
  if (!landmarkColorIds) landmarkColorIds = new Array<ArrayReference<char>>(levelformat::LANDMARK_COUNT);
  for (int i = 0; i < levelformat::LANDMARK_COUNT; ++i) {
    fill<char>(landmarkColorIds[i], levelformat::LANDMARK_PART_COUNT, static_cast<char>(255));
  }
}

void AppQELplim::setLandmarkBuilding(int index, int name, int color, int size, int reward, int,
                                     ArrayReference<char> partColors) {
  landmarkNames[index] = static_cast<char>(name);
  landmarkRequiredColors[index] = static_cast<char>(color);
  landmarkRequiredSize[index] = static_cast<char>(size);
  landmarkRewards[index] = reward;
  for (int i = 0; i < levelformat::LANDMARK_PART_COUNT; ++i) landmarkColorIds[index][i] = partColors[i];
}

// What the plim calls of the rules, at their least: a building takes the
// plim's colour with the colouring's score, and nothing else of the cells
// has an effect.

void AppQELplim::updateColoringStatistics() {}

void AppQELplim::avatarOverTile(int, int) {}

void AppQELplim::plimCollidedToBuilding(int col, int row, int tile, bool byHero) {
  if (!byHero || plimColor > COLOR_BROWN) return;
  const bool grey = (tile & TILE_COLOR_MASK) == COLOR_NONE;
  if ((tile & TILE_COLOR_MASK) == plimColor) return;
  colorBuildingTile(col, row, plimColor);
  addToLevelScore(100, grey);
}

void AppQELplim::breakObstacle(int marker, int col, int row, bool) {
  setMarker(col, row, static_cast<char>(marker | MARKER_DONE));
  invalidateCell(col, row);
}

void AppQELplim::disposeTileCanvas() {}


Reference<AppQELplim::Image> AppQELplim::getAttackButtonImage() { return nullptr; }

void AppQELplim::updateTargetedSprite() {}


}  // namespace defaultpkg
