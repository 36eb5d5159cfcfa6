// The game logic operations, the game step, the level timer and the camera.
//
// A step is exactly 60 ms of game time. Main-loop ticks may come late, so a
// call of the step function runs up to three steps to catch up and drops
// any lateness beyond that; gameClock therefore only moves while the game
// view ticks, and slow frames slow the game down rather than making it jump.
#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Config.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

using java::lang::String;

Reference<Clock> AppQELplim::effectClock;
int AppQELplim::gameTick = 0;
int AppQELplim::visualGameTick = 0;
int AppQELplim::gameState = 0;
int AppQELplim::lastGameTickTime = 0;
int AppQELplim::tickDriftTime = 0;
int AppQELplim::lastTickTime = 0;
int AppQELplim::timeLeftMs = 0;
int AppQELplim::timeUsedMs = 0;
Reference<String> AppQELplim::timeLeftString;
bool AppQELplim::hurried = false;
bool AppQELplim::levelEnded = false;
bool AppQELplim::levelCompleted = false;
int AppQELplim::levelEndTime = 0;
int AppQELplim::avatarCollisionCount = 0;
int AppQELplim::missionCarencyTimer = 0;

long long AppQELplim::anchor = 0;
long long AppQELplim::dampedAnchorLoc = 0;
long long AppQELplim::lastMovement = 0;
int AppQELplim::viewCenterX = 0;
int AppQELplim::viewCenterY = 0;
int AppQELplim::currentAnchorX = 0;
int AppQELplim::currentAnchorY = 0;
int AppQELplim::canvasOffsetX = 0;
int AppQELplim::canvasOffsetY = 0;
int AppQELplim::ax = 0;
int AppQELplim::ay = 0;
int AppQELplim::firstVisibleCol = 0;
int AppQELplim::lastVisibleCol = 0;
int AppQELplim::firstVisibleRow = 0;
int AppQELplim::lastVisibleRow = 0;
bool AppQELplim::_shouldPaintCanvas = false;

void AppQELplim::_initStatics_gamestep() {
  effectClock.release();
  gameTick = 0;
  visualGameTick = 0;
  lastGameTickTime = 0;
  tickDriftTime = 0;
  lastTickTime = 0;
  gameState = 0;
  timeLeftMs = 0;
  timeUsedMs = 0;
  hurried = false;
  levelEnded = false;
  levelCompleted = false;
  levelEndTime = 0;
  avatarCollisionCount = 0;
  missionCarencyTimer = 0;
  anchor = dampedAnchorLoc = lastMovement = 0;
  _shouldPaintCanvas = false;
}

void AppQELplim::_releaseStatics_gamestep() {
  effectClock.release();
  timeLeftString.release();
}

int AppQELplim::getEffectTime() { return effectClock ? effectClock->getTime() : 0; }

// ---- Game logic operations ----

void AppQELplim::hook_setFirstLevelStartedAndResumeGameLogic() {
  firstLevelLaunch = false;
  hook_resumeGameLogic();
}

void AppQELplim::hook_startGameLogic() {
  gameClock = 0;
  // Effects age by gameClock - lastTickTime: an age measured against the
  // previous level's clock would go negative in the first step.
  lastTickTime = 0;
  gameState = 1;
  updateColoringStatistics();
  playGameMusic();
  if (!effectClock) effectClock = new Clock(_clock);
  effectClock->start();
}

void AppQELplim::hook_pauseGameLogic() {
  if (effectClock) effectClock->pause();
  gameState = 2;
}

void AppQELplim::hook_resumeGameLogic() {
  if (effectClock) effectClock->start();
  gameState = 1;
  // A touch held across the pause is forgotten.
  _pState = POINTER_IDLE;
}

void AppQELplim::hook_stopGameLogic() {
  if (gameState == 0) return;
  disposeTileCanvas();
  gameState = 0;
  if (effectClock) effectClock->stop();
}

void AppQELplim::hook_tickGame() {
  if (effectClock) effectClock->update();
  tickGameLogic(true);
}

// ---- The step ----

void AppQELplim::tickGameLogic(bool) {
  if (handleMessageBox()) return;
  tickPauseSlider();
  // No level has been loaded into this game yet: game time runs, but there
  // is no world to step (and no level time, which would end it at once).
  if (!avatar || colCount == 0) {
    gameClock += GAME_STEP_MS;
    return;
  }
  if (missionCarencyTimer > 0) missionCarencyTimer = max(0, missionCarencyTimer - 60);

  const int now = getGlobalTime();
  const int drift = now - lastGameTickTime + tickDriftTime - GAME_STEP_MS;
  tickDriftTime = drift;
  int steps = 1;
  if (drift > GAME_STEP_MS) {
    steps = min(3, drift / GAME_STEP_MS + 1);
    tickDriftTime = 0;
  }
  visualGameTick += 1;

  for (int i = 0; i < steps; ++i) {
    gameClock += GAME_STEP_MS;
    gameTick += 1;
    tickRevolutionMission();
    if (gameTick & 1) {
      timeUsedMs += 120;
      updateTimeLeft(-120, true);
      if (!exitGateOpened && levelScore >= scoreRequiredToExit) openExitGates();
    }
    if (levelEnded && (!levelCompleted || now > levelEndTime + LEVEL_WON_DELAY_MS)) {
      _lastTrigger = TRIGGER_LEVEL_ENDED;
    }
    tickSprites();
    if (_data) {
      for (int slot = EFFECT_SLOT_COUNT - 1; slot >= 0; --slot) {
        const int d = _data[slot];
        if (d == -1) continue;
        const int type = d & 0xFF;
        const int age = static_cast<int>(static_cast<unsigned>(d) >> 16) + (gameClock - lastTickTime);
        const int limit = type == 1 || type == 6 ? 700 : 1000;
        if (age > limit) {
          _data[slot] = -1;
          effectCount -= 1;
        } else {
          _data[slot] = static_cast<int>(static_cast<unsigned>(age) << 16) | (d & 0xFFFF);
        }
      }
    }
    lastTickTime = gameClock;
    handlePlimCollisionsAndUpdateLocations();
  }

  updateTargetedSprite();
  moveAnchor();
  lastGameTickTime = now;
}

void AppQELplim::handlePlimCollisionsAndUpdateLocations() {
  if (!avatar) return;
  avatar->move();
  if (avatar->blocked) {
    avatarCollisionCount += 1;
    if (avatarCollisionCount > 9) avatar->resolveStuck();
  } else {
    avatarCollisionCount = 0;
    Unit::beforeCollisionHeading = -1;
  }
}

void AppQELplim::updateTimeLeft(int ms, bool relative) {
  timeLeftMs = relative ? timeLeftMs + ms : ms;
  if (timeLeftMs < 0) timeLeftMs = 0;
  if (timeLeftMs <= HURRY_MS && !hurried) {
    openSimpleGameMessage(_loadedStrings ? _loadedStrings[STRING_HURRY] : Reference<String>(), 3);
    hurried = true;
  }
  if (!levelCompleted && timeLeftMs <= 0) {
    if (!levelEnded) {
      levelEnded = true;
      levelEndTime = getGlobalTime();
    }
    playSoundEffect(SOUND_TIME_OUT, 100);
  }
  timeLeftString = getTimeString(timeLeftMs);
}

// ---- Camera ----

void AppQELplim::moveAnchor() {
  if (!avatar) return;
  lastMovement = vector((x(lastMovement) + x(avatar->vector)) / 2, (y(lastMovement) + y(avatar->vector)) / 2);
  updateAnchor(add(avatar->location, lastMovement), false);
  updateViewportLocation();
}

void AppQELplim::emptyAnchorAdvance() { lastMovement = 0; }

void AppQELplim::updateAnchor(long long v, bool force) {
  dampedAnchorLoc = v;
  int vx = x(v);
  int vy = y(v);
  const int maxX = colCount * CELL_SIZE_FP - ANCHOR_VIEW_X_BORDERS;
  const int maxY = rowCount * CELL_SIZE_FP - ANCHOR_VIEW_Y_BORDERS;
  if (vx < ANCHOR_VIEW_X_BORDERS) {
    vx = ANCHOR_VIEW_X_BORDERS;
  } else if (vx > maxX) {
    vx = maxX;
  }
  if (vy < ANCHOR_VIEW_Y_BORDERS) {
    vy = ANCHOR_VIEW_Y_BORDERS;
  } else if (vy > maxY) {
    vy = maxY;
  }
  const int oldCol = (x(anchor) / PIXEL_SIZE_FP - TRUE_VIEWPORT_HALF_WIDTH) / 32;
  const int oldRow = (y(anchor) / PIXEL_SIZE_FP - TRUE_VIEWPORT_HALF_HEIGHT) / 32;
  setAnchor(vector(vx, vy), force);
  const int newCol = (x(anchor) / PIXEL_SIZE_FP - TRUE_VIEWPORT_HALF_WIDTH) / 32;
  const int newRow = (y(anchor) / PIXEL_SIZE_FP - TRUE_VIEWPORT_HALF_HEIGHT) / 32;
  if (newCol != oldCol || newRow != oldRow) _shouldPaintCanvas = true;
}

void AppQELplim::setAnchor(long long v, bool force) {
  if (!force && v == anchor) return;
  anchor = v;
  viewCenterX = x(v) / PIXEL_SIZE_FP;
  viewCenterY = y(v) / PIXEL_SIZE_FP;
  currentAnchorX = viewCenterX - TRUE_VIEWPORT_HALF_WIDTH;
  currentAnchorY = viewCenterY - TRUE_VIEWPORT_HALF_HEIGHT;
  // Before the layout has sized the canvas (a level loaded without a
  // screen) there is no canvas to offset into.
  canvasOffsetX = CANVAS_WIDTH > 0 ? max(0, currentAnchorX) % CANVAS_WIDTH : 0;
  canvasOffsetY = CANVAS_HEIGHT > 0 ? max(0, currentAnchorY) % CANVAS_HEIGHT : 0;
}

namespace {

// First and last cell an extent of the viewport touches, from its start.
void visibleRange(int start, int extent, int& first, int& last) {
  first = start / 32;
  const int b = extent + start % 32 - 32;
  last = first + b / 32 + (b % 32 != 0 ? 1 : 0);
}

}  // namespace

void AppQELplim::updateViewportLocation() {
  int left = viewCenterX - (VIEWPORT_REAL_WIDTH >> 1);
  int top = viewCenterY - (VIEWPORT_REAL_HEIGHT >> 1);
  visibleRange(top, VIEWPORT_REAL_HEIGHT, firstVisibleRow, lastVisibleRow);
  visibleRange(left, VIEWPORT_REAL_WIDTH, firstVisibleCol, lastVisibleCol);
  ax = max(left, 0);
  ay = max(top, 0);
}

}  // namespace defaultpkg
