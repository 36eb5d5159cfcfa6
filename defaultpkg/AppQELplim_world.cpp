// The game world and its rules.
//
// The state the world's parts share (the plim's colour and size, the
// colouring statistics, the landmark and mission tables, the messages) and
// its release at the end of the game. The world core is in
// AppQELplim_cells.cpp, _sprites.cpp and _level.cpp; the game step in
// _gamestep.cpp, the score in _score.cpp; the colouring and landmarks in
// _colouring.cpp, the enemies in _enemies.cpp; missions, gates and messages
// in _missions.cpp, the training level's script in _tutorial.cpp.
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

}  // namespace defaultpkg
