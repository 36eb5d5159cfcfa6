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
bool AppQELplim::messageWaiting = false;
bool AppQELplim::levelCompleted = false;
int AppQELplim::paintedBuildingTilesCount = 0;
int AppQELplim::totalBuildingTilesCount = 0;
int AppQELplim::plimSize = 0;
int AppQELplim::plimColor = 0;

void AppQELplim::_initStatics_world() {}

void AppQELplim::_releaseStatics_world() {
  effectClock.release();
  avatar.release();
}

void AppQELplim::initRevolutionaryMissions() {}

void AppQELplim::initPlimLetters() {}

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
