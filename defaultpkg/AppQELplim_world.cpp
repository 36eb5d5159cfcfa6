// The game world and its rules.
//
// Only what the frame needs to run: the world's statics, initialisers that
// reset nothing and predicates that never hold. Of the rules, only what the
// level set-up stores (the landmark and mission definitions and their
// resets; the level settings are the progress's) and the least of what the
// game step and the plim call. The world core is in AppQELplim_cells.cpp,
// _sprites.cpp and _level.cpp; the game step in _gamestep.cpp, the score in
// _score.cpp.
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

// What the game step and the plim call of the rules, at their least: no
// message box opens, no mission runs, the exit opens at once and a simple
// message is shown at once.
bool AppQELplim::handleMessageBox() { return false; }

void AppQELplim::tickRevolutionMission() {}

void AppQELplim::openExitGates() { exitGateOpened = true; }

int AppQELplim::simpleMsgStartTime = 0;

void AppQELplim::openSimpleGameMessage(Reference<String> text, int) {
  simpleMsg = text;
  simpleMsgStartTime = getEffectTime();
}



Reference<AppQELplim::Image> AppQELplim::getAttackButtonImage() { return nullptr; }

void AppQELplim::avatarOverRaceWaypoint() {}


void AppQELplim::hook_acceptMission() {}

// No campaign level is available until the world keeps the progress.
bool AppQELplim::hook_isFirstPlayedMission() { return !unlockedRevolutionLevels[0]; }

bool AppQELplim::hook_isMissionSpeech() { return false; }

}  // namespace defaultpkg
