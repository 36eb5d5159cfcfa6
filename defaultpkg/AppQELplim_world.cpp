// The game world and its rules.
//
// Only what the frame needs to run: the world's statics, initialisers that
// reset nothing, predicates that never hold, and of the view operations only
// what the frame and the input read: the effect clock, the first-level flag,
// the pointer reset on resume, the pause slider and the game time.
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;

Reference<Clock> AppQELplim::effectClock;
Reference<Unit> AppQELplim::avatar;
int AppQELplim::currentAnchorX = 0;
int AppQELplim::currentAnchorY = 0;
int AppQELplim::currentDistrict = 0;
int AppQELplim::currentLevel = 0;
int AppQELplim::currentGameMode = 0;
bool AppQELplim::messageWaiting = false;
bool AppQELplim::levelCompleted = false;
int AppQELplim::paintedBuildingTilesCount = 0;
int AppQELplim::totalBuildingTilesCount = 0;
int AppQELplim::plimSize = 0;
int AppQELplim::plimColor = 0;
ArrayReference<bool> AppQELplim::unlockedRevolutionLevels;
ArrayReference<bool> AppQELplim::unlockedFreeSplashLevels;
ArrayReference<bool> AppQELplim::trophiesGained;
int AppQELplim::gameState = 0;
int AppQELplim::mostColoredIndex = 7;
Reference<java::lang::String> AppQELplim::buildingColoredPercentageString;
Reference<java::lang::String> AppQELplim::levelScoreString;
Reference<java::lang::String> AppQELplim::levelScoreLeftString;
Reference<java::lang::String> AppQELplim::timeLeftString;
int AppQELplim::missionStartTime = -1;
bool AppQELplim::missionCompleted = false;
bool AppQELplim::missionFailed = false;
int AppQELplim::missionTimeLeft = 0;
Reference<java::lang::String> AppQELplim::missionTimeLeftString;
int AppQELplim::visualGameTick = 0;
Reference<Unit> AppQELplim::targettedSprite;
bool AppQELplim::newTrophiesToBeViewed = false;
bool AppQELplim::newHighscoreToBeViewed = false;

void AppQELplim::_initStatics_world() {
  unlockedRevolutionLevels = new Array<bool>(16);
  unlockedFreeSplashLevels = new Array<bool>(16);
  trophiesGained = new Array<bool>(16);
}

void AppQELplim::_releaseStatics_world() {
  effectClock.release();
  avatar.release();
  unlockedRevolutionLevels.release();
  unlockedFreeSplashLevels.release();
  trophiesGained.release();
  buildingColoredPercentageString.release();
  levelScoreString.release();
  levelScoreLeftString.release();
  timeLeftString.release();
  missionTimeLeftString.release();
  targettedSprite.release();
}

void AppQELplim::initGameModes() {}

void AppQELplim::initLocalHighScoresAndTrophies() {}

void AppQELplim::initResultShowing() {}

void AppQELplim::initRevolutionaryMissions() {}

void AppQELplim::initPlimLetters() {}

void AppQELplim::loadLevel() {}

// One game step per frame: no world moves yet, but the pause slider runs and
// game time advances.
void AppQELplim::tickGameLogic() {
  tickPauseSlider();
  gameClock += 60;
}

void AppQELplim::updateTimeLeft(int, bool) {}

void AppQELplim::addToLevelScore(int, bool) {}

void AppQELplim::hook_setFirstLevelStartedAndResumeGameLogic() {
  firstLevelLaunch = false;
  hook_resumeGameLogic();
}

void AppQELplim::hook_prepareGameResourceLoading() {}

void AppQELplim::hook_cleanUpLevelResources() {}

void AppQELplim::hook_resetRevolutionGame() {}

void AppQELplim::hook_setGameModeRevolution() {}

void AppQELplim::hook_setNextRevolutionMission() {}

void AppQELplim::hook_enterRevolutionStatus() {}

void AppQELplim::hook_setGameModeFreeSplash() {}

void AppQELplim::hook_prepareNextResult() {}

void AppQELplim::hook_tickLevelResult() {}

void AppQELplim::hook_setTrainingMission() {}

void AppQELplim::hook_setGameModeTraining() {}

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

void AppQELplim::hook_calculateLevelResults() {}

void AppQELplim::hook_calculateLevelResultsAndEndGame() { hook_stopGameLogic(); }

void AppQELplim::hook_acceptMission() {}

bool AppQELplim::hook_isDistrictAvailable() { return false; }

bool AppQELplim::hook_isLevelAvailable() { return false; }

bool AppQELplim::hook_isTrainingMode() { return false; }

bool AppQELplim::hook_isLastLevel() { return false; }

bool AppQELplim::hook_isRevolutionSaved() { return false; }

bool AppQELplim::hook_isFirstRevolutionMission() { return false; }

bool AppQELplim::hook_isRevolutionFirstBlockInDistrict() { return false; }

bool AppQELplim::hook_isMoreResults() { return false; }

bool AppQELplim::hook_isTrophiesEarned() { return false; }

bool AppQELplim::hook_isFreeSplash() { return false; }

// No campaign level is available until the world keeps the progress.
bool AppQELplim::hook_isFirstPlayedMission() { return !unlockedRevolutionLevels[0]; }

bool AppQELplim::hook_isMissionSpeech() { return false; }

bool AppQELplim::hook_isLevelPassed() { return false; }

bool AppQELplim::hook_isLevelFailedAndRevolutionMode() { return false; }

}  // namespace defaultpkg
