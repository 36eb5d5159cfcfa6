// The game world and its rules.
//
// Only what the frame needs to run: the world's statics, initialisers that
// reset nothing, predicates that never hold, and of the view operations only
// what the frame and the input read: the effect clock, the first-level flag,
// the pointer reset on resume, the pause slider and the game time. Of the
// rules, only what the level set-up stores: the landmark and mission
// definitions and their resets (the level settings are the progress's).
// The world core is in AppQELplim_cells.cpp, _sprites.cpp and _level.cpp.
#include "defaultpkg/AppQELplim.h"
#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::String;

Reference<Clock> AppQELplim::effectClock;
Reference<Unit> AppQELplim::avatar;
int AppQELplim::currentAnchorX = 0;
int AppQELplim::currentAnchorY = 0;
bool AppQELplim::messageWaiting = false;
bool AppQELplim::levelCompleted = false;
int AppQELplim::paintedBuildingTilesCount = 0;
int AppQELplim::totalBuildingTilesCount = 0;
int AppQELplim::plimSize = 0;
int AppQELplim::plimColor = 0;
int AppQELplim::gameState = 0;
int AppQELplim::mostColoredIndex = 7;
Reference<java::lang::String> AppQELplim::levelScoreString;
Reference<java::lang::String> AppQELplim::levelScoreLeftString;
int AppQELplim::missionTimeLeft = 0;
int AppQELplim::visualGameTick = 0;
int AppQELplim::firstVisibleCol = 0;
int AppQELplim::lastVisibleCol = 0;
int AppQELplim::firstVisibleRow = 0;
int AppQELplim::lastVisibleRow = 0;
bool AppQELplim::exitGateOpened = false;
bool AppQELplim::levelEnded = false;
int AppQELplim::avatarCollisionCount = 0;
int AppQELplim::leachBotsCollected = 0;
int AppQELplim::currentTutorialStep = 0;
int AppQELplim::currentLevelGrixAgentSquashed = 0;
int AppQELplim::districtTileSetOffset = 0;
bool AppQELplim::tutorial = false;
int AppQELplim::timeUsedMs = 0;
int AppQELplim::missionCarencyTimer = 0;
int AppQELplim::paintedBuildingCount = 0;
bool AppQELplim::hurried = false;
int AppQELplim::currentRevolutionaryFrame = 0;
Reference<String> AppQELplim::buildingColoredPercentageString;
Reference<String> AppQELplim::timeLeftString;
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
  effectClock.release();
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
  timeLeftString.release();
  messageText.release();
  simpleMsg.release();
  nextSimpleMsg.release();
  missionTimeLeftString.release();
}


// One game step per frame: no world moves yet, but the pause slider runs and
// game time advances.
void AppQELplim::tickGameLogic() {
  tickPauseSlider();
  gameClock += 60;
}

void AppQELplim::updateTimeLeft(int, bool) {}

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

void AppQELplim::initRevolutionaryMissions() {
  const int n = levelformat::MAX_MISSIONS;
  fill<int>(missionTypes, n, 255);
  fill<int>(timeLimits, n, -1);
  fill<int>(rewardScores, n, -1);
  fill<int>(rewardTimes, n, -1);
  fill<int>(startTextIds, n, -1);
  fill<int>(failedTextIds, n, -1);
  fill<int>(successTextIds, n, -1);
  fill<int>(afterMissionOpenGates, n, -1);
  fill<int>(targetPaintMarkers, n, -1);
  fill<int>(targetBuildingCounts, n, -1);
  fill<int>(requiredColor, n, -1);
  fill<int>(battleSpawningMarkers, n, -1);
  fill<int>(battleGrixTypes, n, -1);
  if (!racingWaypoints) racingWaypoints = new Array<ArrayReference<int>>(n);
  for (int i = 0; i < n; ++i) racingWaypoints[i] = nullptr;
  fill<char>(battleSpawningMarkerCount, levelformat::SPAWN_GROUP_COUNT, 0);
  fill<char>(targetBuildingMarkerCount, levelformat::SPAWN_GROUP_COUNT, 0);
  currentMissionId = -1;
  missionStartTime = -1;
  missionCompleted = false;
  missionTimeLeftString = nullptr;
  nextRaceWaypoint = -1;
  targetCompletedCount = 0;
  revolutionaryMissionsUncompleted = 0;
}

void AppQELplim::createRevolutionaryMission(int type, int number, int timeLimit, int rewardScore, int rewardTime,
                                            int startText, int failedText, int successText, int, int gate,
                                            ArrayReference<int> waypoints, int paintMarker, int count, int color,
                                            int spawnMarker, int grixType, int) {
  const int m = number - 1;
  missionTypes[m] = type;
  timeLimits[m] = timeLimit;
  rewardScores[m] = rewardScore;
  rewardTimes[m] = rewardTime;
  startTextIds[m] = startText;
  failedTextIds[m] = failedText;
  successTextIds[m] = successText;
  afterMissionOpenGates[m] = gate;
  racingWaypoints[m] = waypoints;
  targetPaintMarkers[m] = paintMarker;
  targetBuildingCounts[m] = count;
  requiredColor[m] = color;
  battleSpawningMarkers[m] = spawnMarker;
  battleGrixTypes[m] = grixType;
  const char giver = static_cast<char>(levelformat::MARKER_REVOLUTIONARY - 1 + number);
  bool placed = false;
  for (int c = 0; c < colCount && !placed; ++c) {
    for (int r = 0; r < rowCount && !placed; ++r) {
      if (getMarkerInsideGrid(c, r) == giver) {
        createStaticSprite(KIND_REVOLUTIONARY, c, r, 36 + number);
        placed = true;
      }
    }
  }
  revolutionaryMissionsUncompleted += 1;
}

void AppQELplim::openRevolutionaryDialog(int) {}

void AppQELplim::avatarOverRaceWaypoint() {}

void AppQELplim::letterCollected(int) {}

void AppQELplim::updateTargetedSprite() {}

void AppQELplim::addToLevelScore(int, bool) {}

void AppQELplim::hook_setFirstLevelStartedAndResumeGameLogic() {
  firstLevelLaunch = false;
  hook_resumeGameLogic();
}


void AppQELplim::hook_startGameLogic() {
  gameClock = 0;
  // Effects run on game-view time, which stops with the application clock.
  if (!effectClock) effectClock = new Clock(_clock);
  effectClock->start();
}

void AppQELplim::hook_pauseGameLogic() {
  if (effectClock) effectClock->pause();
}

void AppQELplim::hook_resumeGameLogic() {
  if (effectClock) effectClock->start();
  // A touch held across the pause is forgotten.
  _pState = POINTER_IDLE;
}

void AppQELplim::hook_stopGameLogic() {
  if (effectClock) effectClock->stop();
}

void AppQELplim::hook_tickGame() {
  if (effectClock) effectClock->update();
  tickGameLogic();
}

void AppQELplim::hook_acceptMission() {}

// No campaign level is available until the world keeps the progress.
bool AppQELplim::hook_isFirstPlayedMission() { return !unlockedRevolutionLevels[0]; }

bool AppQELplim::hook_isMissionSpeech() { return false; }

}  // namespace defaultpkg
