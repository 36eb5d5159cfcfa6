// The screen composers most view painters are made of, and the painters'
// pieces with logic of their own: the splash sequence, the tilt calibration
// screens with the sensitivity slider and the tilt indicator, and the
// campaign status screen. Widgets read the pointer while they paint, so a
// composer is also what makes its screen answer touches.
#include <algorithm>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/AppQELplim_viewflow.h"
#include "defaultpkg/CColors.h"
#include "defaultpkg/CFonts.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Config.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace defaultpkg {

using java::lang::String;
using javax::microedition::lcdui::Graphics;

int AppQELplim::_lastSplashScreenIndex = 0;
int AppQELplim::_lastSplashScreenChangeTime = 0;
int AppQELplim::lastSelection = -1;
int AppQELplim::lastKeyTime = 0;

void AppQELplim::_initStatics_composers() {
  lastSelection = -1;
  lastKeyTime = 0;
}

void AppQELplim::_releaseStatics_composers() {}

namespace {

using A = AppQELplim;

constexpr int WHITE = 0xFFFFFF;
constexpr int OUTFIT_TILT_DOT = 147;
constexpr int OUTFIT_CALIBRATION_BACKGROUND = 148;
constexpr int OUTFIT_ARROWS = 149;
constexpr int ARROW_LEFT = 0;
constexpr int ARROW_RIGHT = 1;
constexpr int SLIDER_BARS = 5;
constexpr int SLIDER_LEVELS = 5;
constexpr int SENSITIVITY_STEP = 45;
// A bar that is on stands out dark on the white screen; one that is off
// stays a pale grey, so the level reads at a glance. The corners round the
// bars off halfway to white.
constexpr int SLIDER_ON = 0x646A6E;
constexpr int SLIDER_OFF = 0xDCDEDF;
constexpr int SLIDER_CORNER_ON = 0xB1B4B6;
constexpr int SLIDER_CORNER_OFF = 0xE5E6E7;
// The page flip of a two-page title band also takes presses this far
// outside the band.
constexpr int TITLE_BAND_MARGIN = 10;
// The fade's argument at which it has reached its final alpha.
constexpr int FADE_FINAL = 501;

bool suspended() { return A::_applicationSuperState == A::SUPER_STATE_SUSPENDED; }

bool fullRepaint() { return A::_fullRepaintPublic || suspended(); }

bool pressed() { return A::_pState == A::POINTER_PRESSED; }

void frozenGameScreen() {
  A::paintGameScreen(false, true);
  A::paintFade_FullTransparent_To_SemiTransparent(FADE_FINAL);
}

void progressLabelTitle(Reference<String> title) {
  A::paintTitle(title, true, CItem::PROGRESS_LABEL, CFonts::BIG, CColors::MENU_CYAN);
}

void setPixel(int x, int y) { A::fillRect(A::graphics, x, y, 1, 1); }

}  // namespace

void AppQELplim::paintTextBoxScreen(Reference<String> title, bool titleFlag, bool large) {
  paintMenuBackground(true, false);
  paintTextBox(false, large, false);
  if (title) paintTitle(title, titleFlag, large);
}

void AppQELplim::paintTextBoxScreenWithHorizontalSelection(Reference<String> title, bool titleFlag, bool large) {
  paintTextBoxScreen(title, titleFlag, large);
  _if(CItem::TEXT_BOX_LABEL, 0, 0);
  drawMenuSelectorAnimation(true, false);
  if (pressed() && -TITLE_BAND_MARGIN <= px && px <= cw + TITLE_BAND_MARGIN && -TITLE_BAND_MARGIN <= py &&
      py <= ch + TITLE_BAND_MARGIN) {
    if (px < CItem::MENU_LEFT_SELECTOR_WIDTH) {
      setGeneralSelectedListItemIndex(0, DIR_LEFT);
    } else if (px > CItem::MENU_RIGHT_SELECTOR_X) {
      setGeneralSelectedListItemIndex(0, DIR_RIGHT);
    }
  }
  _endIf();
}

void AppQELplim::paintListBoxScreen(Reference<String> title, bool titleFlag) {
  paintedTitle = title;
  if (title) {
    paintTitle(title, titleFlag, true);
  } else {
    paintTitleImage();
  }
  paintListBox(false);
}

void AppQELplim::paintHorizontalSelectionScreen(Reference<String> title) {
  paintMenuBackground(true, false);
  paintListBox(true);
  if (title) paintTitle(title, false, true);
}

void AppQELplim::paintCalibrationTextScreen(Reference<String> title, bool withPicture) {
  useItem(WHITE);
  paintButtons(WHITE, false);
  if (withPicture) {
    paintTextBox(false, true, false);
    paintTitle(title, true, true);
    paintButtons(WHITE, false);
    drawOutfit(graphics, OUTFIT_CALIBRATION_BACKGROUND, cw / 2 + 1, CALIBRATION_BG_CENTER_Y - 8, 0);
  } else {
    if (title) progressLabelTitle(title);
    paintTextBox(false, false, false);
    paintButtons(WHITE, false);
  }
}

void AppQELplim::paintRevolutionStatusScreen(Reference<String> title) {
  // The reference score is positive once the game modes are set up; before
  // that the gauge reads 0 rather than dividing by zero.
  const long long reference = revolution80PercentScore;
  const int pct = reference > 0 ? static_cast<int>(static_cast<long long>(revolutionGameScore) * 80 / reference) : 0;
  const int capped = std::min(pct, 100);
  const int light = sqrtI(std::max(capped, 0) * 256 / 100 * 255);
  const bool fireworks =
      currentRevolutionDistrict == 3 && currentRevolutionLevel == 3 && !revolutionExist && levelCompleted;
  drawParallaxCity(light, true, fireworks);
  paintButtons(WHITE, false);
  if (title) paintTitle(title, true, true);
  paintGauge(capped, revolutionGameScore);
}

void AppQELplim::paintInGameConfirmScreen(Reference<String> title) {
  if (!fullRepaint() && _lastKeyPressTime == 0) return;
  frozenGameScreen();
  paintButtons(WHITE, false);
  if (title) progressLabelTitle(title);
  paintTextBox(false, false, false);
  paintButtons(WHITE, false);
}

void AppQELplim::paintInGameListScreen(Reference<String> title) {
  const int selection =
      viewflow::isHelpList(_currentView) ? selectedHelpChapter : _selectedMenuItemIndices[_currentView];
  if (fullRepaint() || selection != lastSelection) {
    frozenGameScreen();
    paintButtons(WHITE, false);
    lastSelection = selection;
  }
  paintListBoxScreen(title, true);
}

void AppQELplim::paintInGameSpeechScreen() {
  if (!fullRepaint() && _lastKeyPressTime == 0) return;
  frozenGameScreen();
  paintTextBox(true, false, true);
  paintButtons(WHITE, false);
}

void AppQELplim::_clearSplashScreenBackground() {
  graphics->setClip(0, 0, Config::SCREEN_WIDTH, Config::SCREEN_HEIGHT);
  graphics->setColor(WHITE);
  graphics->fillRect(0, 0, Config::SCREEN_WIDTH, Config::SCREEN_HEIGHT);
}

// The first splash from the view's start, the second from the first frame
// more than 3000 ms later; the first is released when the second shows.
void AppQELplim::_paintSplashScreen() {
  int now = _clock->getTime();
  int elapsed = std::min(now - _entryTime, _timeout - _entryTime);
  bool advance = _lastSplashScreenIndex <= 0 && elapsed - _lastSplashScreenChangeTime > 3000;
  int index = _lastSplashScreenIndex + (advance ? 1 : 0);
  if (fullRepaint() || advance) {
    _clearSplashScreenBackground();
    if (_splashScreens && index < _splashScreens->length) {
      Reference<Image> splash = _splashScreens->data[index];
      if (splash) graphics->drawImage(splash, Config::SCREEN_WIDTH / 2, Config::SCREEN_HEIGHT / 2, 3);
    }
  }
  if (index != _lastSplashScreenIndex) {
    _lastSplashScreenIndex = index;
    _lastSplashScreenChangeTime = elapsed;
    if (_splashScreens) _splashScreens->data[index - 1].release();
  }
}

void AppQELplim::paintSensitivityAdjustment() {
  const int w = CALIBRATION_SLIDER_SINGLE_WIDTH;
  const int h = CALIBRATION_SLIDER_SINGLE_HEIGHT;
  const int space = CALIBRATION_SLIDER_SPACE;
  const int total = SLIDER_BARS * w + (SLIDER_BARS - 1) * space;
  const int left = cw / 2 - total / 2;
  const int y0 = CALIBRATION_SLIDER_Y_COORD;
  for (int i = 1; i <= SLIDER_BARS; ++i) {
    const int x = left + (i - 1) * (w + space);
    const int y = y0 + h * (SLIDER_BARS - i);
    graphics->setColor(i - 1 <= currentSensitivityLevel ? SLIDER_ON : SLIDER_OFF);
    fillRect(graphics, x, y, w, i * h);
    // The corners light one bar later than the bars themselves.
    graphics->setColor(i <= currentSensitivityLevel ? SLIDER_CORNER_ON : SLIDER_CORNER_OFF);
    setPixel(x, y);
    setPixel(x + w - 1, y);
  }
  if (pressed() && y0 < py && py < y0 + SLIDER_BARS * h) {
    int step = 0;
    if (px < left) {
      step = -1;
    } else if (px > left + total) {
      step = 1;
    }
    if (step != 0) {
      currentSensitivityLevel = (currentSensitivityLevel + step + SLIDER_LEVELS) % SLIDER_LEVELS;
      _actions = 0;
      _positiveKeys = 0;
      _negativeKeys = 0;
    }
    currentSensitivityAdjustment = currentSensitivityLevel * SENSITIVITY_STEP;
  }
  drawOutfit(graphics, OUTFIT_ARROWS, CItem::MENU_RIGHT_SELECTOR_X + 17, y0 + 13, ARROW_RIGHT);
  drawOutfit(graphics, OUTFIT_ARROWS, CItem::MENU_LEFT_SELECTOR_X + CItem::MENU_LEFT_SELECTOR_WIDTH - 17, y0 + 13,
             ARROW_LEFT);
}

void AppQELplim::paintAccelerometerPosition(bool draw) {
  if (_currentView != VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM) return;
  const int direction = getSensorDirection();
  updateAdjustmentValues(true);
  paintTiltIndicator(realAdjX, realAdjY, draw, direction);
}

void AppQELplim::paintTiltIndicator(int x, int y, bool draw, int) {
  const int reach = std::min(cw, ch) * 80 >> 8;
  const int ox = std::clamp(x >> 2, -255, 255) * reach >> 8;
  const int oy = std::clamp(y >> 2, -255, 255) * reach >> 8;
  if (draw) drawOutfit(graphics, OUTFIT_TILT_DOT, cw / 2 + ox, CALIBRATION_BG_CENTER_Y + oy, 0);
}

}  // namespace defaultpkg
