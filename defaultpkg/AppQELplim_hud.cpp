// The in-game screen: the world view, the heads-up display over it, the
// pause slider, and the two soft keys every view ends its painting with.
#include <algorithm>
#include <cstdint>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/AppQELplim_viewflow.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/GameScreenFormat.h"

namespace defaultpkg {

using java::lang::String;
using javax::microedition::lcdui::Image;

// Opening stage of the attack button, kept between 0 (closed) and 5 (fully open). It moves by one
// per paint of the indicator bar, not per game step.
int AppQELplim::attackButtonTimer = 0;
// Paints left in which the button is forced to its fully open look. It counts down only while a
// sprite is targeted and drops to 0 as soon as the target is lost.
int AppQELplim::attackButtonPressed = 0;
// Vertical centre of the button's main image as last painted. It keeps its old value while the
// images are not loaded.
int AppQELplim::attackButtonYpos = 0;

void AppQELplim::_initStatics_hud() {
  attackButtonTimer = 0;
  attackButtonPressed = 0;
  attackButtonYpos = 0;
}

void AppQELplim::_releaseStatics_hud() {}

namespace {

using A = AppQELplim;
using viewflow::primaryCommand;

constexpr int OUTFIT_HUD_BAR = 146;
constexpr int OUTFIT_PAUSE_KNOB = 168;
// By plimColor: the colours 0 to 6, none, dark.
constexpr int COLOR_INDICATORS[9] = {153, 157, 152, 158, 154, 155, 156, 150, 151};
// By mostColoredIndex 0 to 6.
constexpr int MOST_COLORED_INDICATORS[7] = {160, 164, 159, 165, 161, 162, 163};
constexpr int STRING_SCORE_LABEL = 303;
constexpr int STRING_TIME_LABEL = 302;
constexpr int STRING_PAUSE_SLIDER = 274;
// Anchors are sums of the MIDP Graphics bits: 20 is TOP (16) plus LEFT (4), and 3 is HCENTER (1)
// plus VCENTER (2).
constexpr int ANCHOR_TOP_LEFT = 20;
constexpr int ANCHOR_CENTRE = 3;
constexpr int ANCHOR_LEFT = 4;
constexpr int ANCHOR_RIGHT = 8;
constexpr int ATTACK_BUTTON_STEPS = 5;
constexpr int MISSION_BLINK_MS = 15000;
constexpr int PAUSE_STRIP_HEIGHT = 58;
constexpr int PAUSE_STRIP_ALPHA = 204;
constexpr int PAUSE_STRIP_FADE_MS = 2000;
constexpr int PAUSE_KNOB_HALF = 28;
constexpr int SOFTKEY_MIN_WIDTH = 46;
// One margin for the pressed look and the trigger: a key looks pressed
// exactly where a release would fire it.
constexpr int SOFTKEY_MARGIN = 16;
constexpr int SPLATTER_DELAY_MS = 500;

// The arithmetic is unsigned so that overflow wraps instead of being undefined, and the mask
// clears the sign bit. The result is therefore never negative, and a remainder of it can serve as
// an array index.
int hash(int s) {
  const std::uint32_t k = 0xDEECE66Du;
  return static_cast<int>(((static_cast<std::uint32_t>(s) ^ k) * k + 11u) & 0x7FFFFFFFu);
}

// The colour depends on the position alone, so a splatter keeps its colour from one paint to the
// next without storing it.
int splatterColor(int x, int y) {
  int seed = static_cast<int>(static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(y) + 1u);
  return A::MENU_SPLASH_COLORS[hash(seed) % 6];
}

bool nonEmpty(Reference<String> s) { return s && s->length() > 0; }

// Tests a point in the open element's own coordinates, with both ends included: for a key 46 wide,
// x may run from -16 to 62.
bool insideGrown(int x, int y) {
  return -SOFTKEY_MARGIN <= x && x <= A::cw + SOFTKEY_MARGIN && -SOFTKEY_MARGIN <= y && y <= A::ch + SOFTKEY_MARGIN;
}

// Both the pointer's present place and the place where the press began must lie on the key. With
// no press recorded pby is INT_MAX, which fails the upper bound, so a pointer merely resting there
// does not light the key.
bool looksPressed() { return insideGrown(A::px, A::py) && insideGrown(A::pbx, A::pby); }

// A soft key's frame at screen position (x, y), inside the soft-key bar.
void openKey(int x, int y, int width, int height) {
  // Positions given to __if count from the enclosing element, so the current translation is taken
  // off first. The caller must close the key with _endIf.
  int rx = x - A::_translatedX;
  int ry = y - A::_translatedY;
  A::__if(rx, ry, width, height, rx, ry);
}

void drawCentred(Reference<Image> image, int x, int y) {
  if (image) A::graphics->drawImage(image, x, y, ANCHOR_CENTRE);
}

void paintAttackButton(int w) {
  // The stage advances before the image check below, so it follows the target even when nothing
  // can be drawn.
  if (A::targettedSprite) {
    A::attackButtonTimer = std::min(A::attackButtonTimer + 1, ATTACK_BUTTON_STEPS);
    if (A::attackButtonPressed > 0) --A::attackButtonPressed;
  } else {
    A::attackButtonPressed = 0;
    if (A::attackButtonTimer > 0) --A::attackButtonTimer;
  }
  Reference<Image> first = A::EXTRACONTENT_ATTACK_BUTTON_1;
  // Without its images (a run that never loaded them) the button is left out.
  if (!first) return;
  const int x = w >> 1;
  const int y0 = (A::VIEWPORT_HEIGHT - A::VIEWPORT_Y) - first->getHeight() / 2;
  A::attackButtonYpos = y0 - 8;
  // Stages 3 to 5 look the same. A new target thus reaches the full look on its third paint, and a
  // lost one keeps it for two more paints (5 to 4 to 3) before closing, which hides brief losses
  // of the target.
  if (A::attackButtonPressed > 0 || A::attackButtonTimer >= 3) {
    drawCentred(A::EXTRACONTENT_ATTACK_BUTTON_2, x, y0 - 8);
    drawCentred(A::EXTRACONTENT_ATTACK_BUTTON_8, x, y0 - 8);
    drawCentred(A::EXTRACONTENT_ATTACK_BUTTON_1, x - 3, y0 - 6);
  } else if (A::attackButtonTimer == 2) {
    drawCentred(A::EXTRACONTENT_ATTACK_BUTTON_3, x, y0 - 8);
    drawCentred(A::EXTRACONTENT_ATTACK_BUTTON_2, x - 3, y0 - 6);
  } else if (A::attackButtonTimer == 1) {
    drawCentred(A::EXTRACONTENT_ATTACK_BUTTON_5, x, y0 - 8);
    drawCentred(A::EXTRACONTENT_ATTACK_BUTTON_4, x - 3, y0 - 6);
  } else {
    drawCentred(A::EXTRACONTENT_ATTACK_BUTTON_7, x, y0 - 8);
    drawCentred(A::EXTRACONTENT_ATTACK_BUTTON_6, x - 3, y0 - 6);
  }
}

void paintPauseSlider() {
  const int bw = CItem::BACKGROUND_WIDTH;
  const int bh = CItem::BACKGROUND_HEIGHT;
  // -1 means no drag is under way, so the knob rests at the left edge. tickPauseSlider starts,
  // cancels and fires the drag; this function only shows it.
  if (A::pauseSliderStartTime == -1) {
    A::drawOutfit(A::graphics, OUTFIT_PAUSE_KNOB, PAUSE_KNOB_HALF, bh - 29, 0);
    return;
  }
  const int t = A::gameClock - A::pauseSliderStartTime;
  // Percentage of the fade, reaching 100 after 2000 ms and staying there, because the divisor
  // grows with t. At 500 ms p is 25 and the alpha 25 * 204 / 100 = 51. The lower bound of 2000
  // also prevents a division by zero when t is 0.
  const int p = t * 100 / std::max(t, PAUSE_STRIP_FADE_MS);
  A::fillTransparentRect(A::graphics, 0, bh - PAUSE_STRIP_HEIGHT, bw, PAUSE_STRIP_HEIGHT,
                         (p * PAUSE_STRIP_ALPHA / 100) << 24 | 0xFFFFFF);
  A::drawString(2, A::_loadedStrings[STRING_PAUSE_SLIDER], bw / 2, bh - 29, ANCHOR_CENTRE);
  // The knob follows the finger but stops half its width from either edge. std::clamp needs
  // ordered bounds, so cw must be at least 56.
  const int x = std::clamp(A::px, PAUSE_KNOB_HALF, A::cw - PAUSE_KNOB_HALF);
  A::drawOutfit(A::graphics, OUTFIT_PAUSE_KNOB, x, A::ch - 29, 0);
}

}  // namespace

// Paints from back to front. The slider's element is closed before paintButtons, which opens
// elements of its own, and the game view never gets splatters, whatever the caller asks for.
void AppQELplim::paintGameScreen(bool buttonSplatters, bool fullRepaint) {
  paintViewport();
  paintIndicatorBar(fullRepaint);
  __if(VIEWPORT_REAL_X, VIEWPORT_REAL_Y, VIEWPORT_REAL_WIDTH, VIEWPORT_REAL_HEIGHT, VIEWPORT_REAL_X, VIEWPORT_REAL_Y);
  const bool inGame = _currentView == VIEW_GAME;
  if (inGame && _applicationSuperState != SUPER_STATE_SUSPENDED) paintPauseSlider();
  _endIf();
  paintButtons(0xFFFFFF, inGame ? false : buttonSplatters);
}

void AppQELplim::paintIndicatorBar(bool) {
  const int w = VIEWPORT_WIDTH - VIEWPORT_X;
  drawOutfit(graphics, OUTFIT_HUD_BAR, VIEWPORT_X, VIEWPORT_Y, 0);
  namespace gs = gamescreen;
  // A value outside the table draws no disc rather than reading past its end; the badge below is
  // guarded the same way.
  if (plimColor >= 0 && plimColor < 9) {
    drawOutfit(graphics, COLOR_INDICATORS[plimColor], gs::COLOUR_DISC_X, gs::COLOUR_DISC_Y, 0);
  }
  if (mostColoredIndex >= 0 && mostColoredIndex < 7) {
    drawOutfit(graphics, MOST_COLORED_INDICATORS[mostColoredIndex], w - gs::BADGE_FROM_RIGHT, gs::BADGE_Y, 0);
  }
  drawString(5, _loadedStrings[STRING_SCORE_LABEL], 6, -1, ANCHOR_TOP_LEFT);
  drawString(5, _loadedStrings[STRING_TIME_LABEL], 214, -1, ANCHOR_TOP_LEFT);
  drawString(4, levelScoreString, 46, -6, ANCHOR_TOP_LEFT);
  drawString(3, levelScoreLeftString, 48, 15, ANCHOR_TOP_LEFT);
  drawString(7, timeLeftString, 244, -6, ANCHOR_TOP_LEFT);
  // plimSize counts from 0, but the player sees sizes from 1.
  drawString(6, String::valueOf(plimSize + 1), gs::SIZE_TEXT_X, gs::COLOUR_DISC_Y, ANCHOR_CENTRE);
  drawString(5, buildingColoredPercentageString, w - gs::BADGE_TEXT_FROM_RIGHT, gs::BADGE_Y, ANCHOR_CENTRE);
  const bool missionRuns = missionStartTime != -1 && !missionCompleted && !missionFailed && missionTimeLeftString;
  // The last 15 seconds blink: four game steps on, four off.
  const bool blinkOff = missionTimeLeft <= MISSION_BLINK_MS && (visualGameTick & 4) == 0;
  // In the blinking phase the time shows while visualGameTick is 4 to 7 and is hidden from 8 to
  // 11. That counter rises once per tickGameLogic call, even when the call runs several catch-up
  // steps.
  if (missionRuns && !blinkOff) drawString(3, missionTimeLeftString, 246, 15, ANCHOR_TOP_LEFT);
  paintAttackButton(w);
}

// Besides drawing the keys, this is where releases on them are tested, so a soft key can fire only
// in a frame that paints it. While suspended it returns at once and neither key reacts.
void AppQELplim::paintButtons(int, bool withSplatters) {
  if (_applicationSuperState == SUPER_STATE_SUSPENDED) return;
  Reference<String> primaryLabel = getPrimarySoftKeyLabel();
  Reference<String> secondaryLabel = getSecondarySoftKeyLabel();
  // One non-empty label is enough for both splatters to be drawn. While refreshSplatters is set
  // they are held back until the global time reaches 500 ms.
  if (withSplatters && (nonEmpty(primaryLabel) || nonEmpty(secondaryLabel)) &&
      (!refreshSplatters || getGlobalTime() >= SPLATTER_DELAY_MS)) {
    drawMenuSplatter(button1SplatterX, button1SplatterY, buttonSplatter1DelayTime,
                     splatterColor(button1SplatterX, button1SplatterY), 32);
    drawMenuSplatter(button2SplatterX, button2SplatterY, buttonSplatter2DelayTime,
                     splatterColor(button2SplatterX, button2SplatterY), 32);
  }
  _if(CItem::SOFTKEY_BAR, 0, 0);
  // A primary key carrying the list's select command is left to the list
  // entries, which fire it themselves.
  if (primaryCommand() != CMD_SELECT && primaryLabel) {
    int width = std::max(SOFTKEY_MIN_WIDTH, stringWidth(0, primaryLabel));
    openKey(CItem::BUTTON_PRIMARY_X, CItem::BUTTON_PRIMARY_Y, width, CItem::BUTTON_PRIMARY_HEIGHT);
      // The test applies to the element currently open, so it has to stand between openKey and
      // _endIf. True selects the primary key, false the secondary.
      triggerCommandIfPointerReleasedInsideCurrentElement(true, SOFTKEY_MARGIN);
    drawItemName(looksPressed() ? 2 : 0, primaryLabel, ANCHOR_LEFT);
    _endIf();
  }
  if (secondaryLabel) {
    int width = std::max(SOFTKEY_MIN_WIDTH, stringWidth(0, secondaryLabel));
    // The right edge stays fixed and a longer label widens the key to the left, whereas the
    // primary key grows to the right.
    openKey(CItem::BUTTON_SECONDARY_X + CItem::BUTTON_SECONDARY_WIDTH - width, CItem::BUTTON_SECONDARY_Y, width,
            CItem::BUTTON_SECONDARY_HEIGHT);
    triggerCommandIfPointerReleasedInsideCurrentElement(false, SOFTKEY_MARGIN);
    drawItemName(looksPressed() ? 2 : 0, secondaryLabel, ANCHOR_RIGHT);
    _endIf();
  }
  _endIf();
}

}  // namespace defaultpkg
