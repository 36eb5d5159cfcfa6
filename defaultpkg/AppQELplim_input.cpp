// Pointer and key input: touches resolved into a pointer state per frame,
// the touch steering, the pause slider, the resume tap while suspended, and
// the key path with its deferred releases.
#include <climits>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/AppCanvas.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Config.h"
#include "defaultpkg/Unit.h"
#include "javax/microedition/lcdui/Font.h"

namespace defaultpkg {

int AppQELplim::_px;
int AppQELplim::_py;
int AppQELplim::px;
int AppQELplim::py;
int AppQELplim::_pState;
long long AppQELplim::_positiveKeys;
long long AppQELplim::_negativeKeys;
long long AppQELplim::_positiveKeyReleases;
long long AppQELplim::_negativeKeyReleases;
long long AppQELplim::_actions;
long long AppQELplim::_actionReleases;
int AppQELplim::_lastKeyPress;
int AppQELplim::_lastKeyPressTick;
int AppQELplim::_lastKeyPressTime;
int AppQELplim::_lastKeyReleaseTime;
int AppQELplim::_lastPointerPressTick = 0;
int AppQELplim::_lastPointerReleaseTick = 0;
int AppQELplim::pbx = 0;
int AppQELplim::pby = 0;
int AppQELplim::pauseSliderStartTime = 0;

void AppQELplim::_initStatics_input() {
  // So that no press and no release is seen on the first ticks.
  _lastPointerPressTick = -2;
  _lastPointerReleaseTick = -2;
  // No soft-key press recorded, as after a release. (-1, -1) would lie
  // within a key's margin: the key under a pointer left there (a tap on the
  // splash) looked pressed, and a release on it fired with no press.
  pbx = -1;
  pby = INT_MAX;
  pauseSliderStartTime = -1;
}

void AppQELplim::_releaseStatics_input() {}

namespace {

long long bit(int n) { return static_cast<long long>(1ULL << n); }

}  // namespace

// ---- pointer ----

void AppQELplim::_setPointer(int x, int y, int kind) {
  if (_applicationSuperState != SUPER_STATE_SUSPENDED) {
    _px = x;
    _py = y;
    _repaintRequested = true;
    _fullRepaintInternal = true;
    if (kind == 1) _lastPointerPressTick = tickNumber;
    if (kind == 3) _lastPointerReleaseTick = tickNumber;
    return;
  }
  // While suspended, a release in the lower left corner resumes.
  if (kind == 3) {
    const int h = javax::microedition::lcdui::Font::getFont(0, 0, 0)->getHeight();
    if (y >= Config::SCREEN_HEIGHT - h - 2 && x < Config::SCREEN_WIDTH / 2) _resumeFromSuspendedState();
  }
  // The stored release becomes idle in the next frame before anything is
  // painted, so the resuming tap is never seen as a release.
  _px = x;
  _py = y;
  _pState = kind;
}

void AppQELplim::_updatePointerState() {
  const int t = tickNumber - 1;
  if (t == _lastPointerPressTick) {
    _pState = POINTER_PRESSED;
  } else {
    switch (_pState) {
      case POINTER_RELEASED:
        _pState = POINTER_IDLE;
        break;
      case POINTER_PRESSED:
      case POINTER_HELD:
        if (_lastPointerPressTick == _lastPointerReleaseTick || t == _lastPointerReleaseTick) {
          _pState = POINTER_RELEASED;
          // The soft keys and list entries see a release only in a paint,
          // and the screens that repaint on demand paint only in full: a
          // tap within one tick spent its repaint on the press frame, and
          // its release would be lost (an OK on a speech bubble ignored).
          _repaintRequested = true;
          _fullRepaintInternal = true;
        } else {
          _pState = POINTER_HELD;
        }
        break;
      default:
        break;
    }
  }
  px = _px - _translatedX;
  py = _py - _translatedY;
}

bool AppQELplim::isPointerPressed() { return _pState == POINTER_PRESSED; }
bool AppQELplim::isPointerReleased() { return _pState == POINTER_RELEASED; }
bool AppQELplim::isPointerDown() { return _pState == POINTER_PRESSED || _pState == POINTER_HELD; }

int AppQELplim::getCurrentPointerDirection() {
  if (!isPointerDown() || !avatar) return 0;
  const int ax = toViewX(avatar->location) - currentAnchorX;
  const int ay = toViewY(avatar->location) - currentAnchorY;
  const int dx = abs(px - ax);
  const int dy = abs(py - ay);
  // Diagonal unless one axis is at least twice the other; ties go right
  // and down.
  int dirs = 0;
  if (dy < 2 * dx) {
    dirs = ax <= px ? DIR_RIGHT : DIR_LEFT;
    if (dx < 2 * dy) dirs |= ay > py ? DIR_UP : DIR_DOWN;
  } else if (dx < 2 * dy) {
    dirs = ay > py ? DIR_UP : DIR_DOWN;
  }
  return dirs;
}

void AppQELplim::tickPauseSlider() {
  if (isPointerDown() && py > CItem::BACKGROUND_HEIGHT - PAUSE_SLIDER_BAND) {
    if (pauseSliderStartTime != -1 && px > CItem::BACKGROUND_WIDTH - PAUSE_SLIDER_EDGE) {
      _lastTrigger = TRIGGER_PAUSE_SLIDER;
    }
    if (pauseSliderStartTime == -1 && _pState == POINTER_PRESSED && px < PAUSE_SLIDER_EDGE) {
      pauseSliderStartTime = gameClock;
    }
  } else {
    pauseSliderStartTime = -1;
  }
}

// ---- game input ----

int AppQELplim::getAllCurrentGameDirections(bool) { return updateSensorControlDirections(); }

int AppQELplim::getCurrentDirection() {
  if (_actions & bit(GAME_ACTION_UP)) return DIR_UP;
  if (_actions & bit(GAME_ACTION_DOWN)) return DIR_DOWN;
  if (_actions & bit(GAME_ACTION_LEFT)) return DIR_LEFT;
  if (_actions & bit(GAME_ACTION_RIGHT)) return DIR_RIGHT;
  return 0;
}

int AppQELplim::getDeltaY(int dirs) { return ((dirs & DIR_DOWN) ? 1 : 0) - ((dirs & DIR_UP) ? 1 : 0); }

bool AppQELplim::isActionButtonPressed() { return false; }

void AppQELplim::resetAllKeys() {
  _positiveKeys = 0;
  _negativeKeys = 0;
}

void AppQELplim::resetAllActions() { _actions = 0; }

void AppQELplim::hook_resetKeys() {
  _positiveKeys = 0;
  _negativeKeys = 0;
  _actions = 0;
}

int AppQELplim::getCustomCurrentDirection() { return 0; }
int AppQELplim::getAllCustomCurrentDirections() { return 0; }
bool AppQELplim::isCustomFireKey(int) { return false; }

int AppQELplim::shouldDoDelayedKeyDrivenAction(int lastActionTime, int delay) {
  if (_lastKeyPressTime != lastActionTime) return _lastKeyPressTime;
  if (_lastKeyPressTime >= _lastKeyReleaseTime && _clock->getTime() - _lastKeyPressTime >= delay) {
    return _lastKeyPressTime;
  }
  return -_lastKeyPressTime;
}

// ---- keys ----

namespace {

int gameActionOf(int key) { return AppQELplim::appCanvas ? AppQELplim::appCanvas->getGameAction(key) : 0; }

}  // namespace

void AppQELplim::_keyPressed(int key) {
  _lastKeyPressTick = tickNumber;
  if (key == 0) return;
  _lastKeyPress = key;
  _lastKeyPressTime = _clock->getTime();
  if (key >= 1 && key <= 63) {
    _positiveKeys |= bit(key);
    _positiveKeyReleases &= ~bit(key);
  } else if (key >= -63 && key <= -1) {
    _negativeKeys |= bit(-key);
    _negativeKeyReleases &= ~bit(-key);
  }
  if (Instance->_handleSoftKey(key)) return;
  const int action = gameActionOf(key);
  if (action != 0 && action <= 63) {
    _actions |= bit(action);
    _actionReleases &= ~bit(action);
  }
  _checkCheat(key);
  if (_lastTrigger != -1 && _triggerNow(_lastTrigger)) return;
  if (_handleMenu(key)) return;
  if (action != 0 && _sendActionEvent(action)) return;
  _triggerNow(TRIGGER_ANY_KEY);
}

bool AppQELplim::_sendActionEvent(int action) {
  const int slot = action == GAME_ACTION_FIRE ? 5 : action == 0 ? 4 : -1;
  if (slot >= 0 && _currentCommands && _currentCommands[slot] != NO_COMMAND) {
    _triggerNow(_currentCommands[slot]);
    _positiveKeys = 0;
    _negativeKeys = 0;
    return true;
  }
  return _triggerNow(-action);
}

void AppQELplim::_keyReleased(int key) {
  if (key == 0) return;
  _lastKeyReleaseTime = _clock->getTime();
  // A release before any frame saw the press waits until the frame's end,
  // so the key is down for exactly one frame.
  const bool seen = tickNumber > _lastKeyPressTick;
  if (key >= 1 && key <= 63) {
    if (seen) {
      _positiveKeys &= ~bit(key);
    } else {
      _positiveKeyReleases |= bit(key);
    }
  } else if (key >= -63 && key <= -1) {
    if (seen) {
      _negativeKeys &= ~bit(-key);
    } else {
      _negativeKeyReleases |= bit(-key);
    }
  }
  const int action = gameActionOf(key);
  if (action != 0 && action <= 63) {
    if (seen) {
      _actions &= ~bit(action);
    } else {
      _actionReleases |= bit(action);
    }
  }
}

}  // namespace defaultpkg
