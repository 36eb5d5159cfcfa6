// The trophy screen's carousel (one trophy a page, gliding with easing and
// wrapping from the last trophy to the first), its trophies and medal row,
// the high-score and credits page toggles, and the mission giver beside the
// speech texts. Positions of the carousel are Fixed12 pixels.
#include <algorithm>
#include <cstdlib>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/AppQELplim_viewflow.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/TextBox.h"

namespace defaultpkg {

using java::lang::String;

// Runs the paged screens that the player flips with left and right, and paints the trophy medals
// and the mission giver. On the trophy screen a key press moves a target position and the selected
// index together, and the per-frame tick then glides the viewport toward that target. The
// description is blanked while gliding and set once on arrival, with textSet remembering that this
// was done. The medal row follows the same viewport position, so it moves along with the glide.
// High scores and credits simply toggle between two pages.
int AppQELplim::trophyViewportX = 0;
int AppQELplim::trophyViewportTargetX = 0;
int AppQELplim::viewportSpeed = 0;
int AppQELplim::selectedTrophiesList = 0;
bool AppQELplim::textSet = false;
int AppQELplim::currentViewedHighScoreList = 0;

void AppQELplim::_initStatics_trophies() {
  trophyViewportX = 0;
  trophyViewportTargetX = 0;
  viewportSpeed = 0;
  selectedTrophiesList = 0;
  textSet = false;
  currentViewedHighScoreList = 0;
}

void AppQELplim::_releaseStatics_trophies() {}

namespace {

using A = AppQELplim;

constexpr int TROPHY_COUNT = 16;
constexpr int OUTFIT_TROPHY = 99;
constexpr int OUTFIT_TROPHY_NOT_WON = 100;
constexpr int OUTFIT_REVOLUTIONARY = 103;
// Cycled by index, except that the last trophy takes the third colour; 15 % 3 would otherwise give
// it the first.
constexpr int MEDAL_COLORS[3] = {0xFFE300, 0xD9DBD8, 0xAA6A14};
constexpr int MEDAL_NOT_WON = 0x93998F;
constexpr int LAST_TROPHY = TROPHY_COUNT - 1;
// Medals are drawn this far outside the screen.
constexpr int MEDAL_REACH = 202;
constexpr int STEP_SPEED_FACTOR = 3;
constexpr int ONE_PIXEL_FP = 4096;
// The mission giver drops in over the view's last half second.
constexpr int GIVER_X_FROM_RIGHT = 52;
constexpr int GIVER_Y = 56;
constexpr int GIVER_DROP_MS = 500;
constexpr int TRAINING_GIVER_FRAME = 1;

void setBoxText(Reference<String> text) {
  Reference<TextBox> box = A::getTextBoxComponent();
  if (box) box->_setText(text);
}

void requestFullRepaint() {
  A::_repaintRequested = true;
  A::_fullRepaintInternal = true;
}

// A two-page toggle: +1 for right, -1 for left, wrapping over 0 and 1.
int togglePage(int page, int step) { return ((page + step) % 2 + 2) % 2; }

}  // namespace

// Returns the position one frame further on. Within slowDistance the speed shrinks in proportion
// to the distance left: 10 pixels away, at 8 pixels a frame and a slowDistance of 30, the step is
// 10922, about 2.7 pixels. The result may lie outside the carousel's range, and the caller wraps
// it.
int AppQELplim::updatePos(int pos, int target, int speed, int slowDistance) {
  int dist = std::abs(target - pos);
  // Gliding from the last trophy to the first runs on to the right, so the distance that counts is
  // the one to the wrap point, not the long way back to 0.
  if (target == 0 && pos > TROPHIES_TOTAL_WIDTH_FP - TROPHY_VIEWPORT_MOVE_FP) dist = TROPHIES_TOTAL_WIDTH_FP - pos;
  if (dist == 0) return pos;
  if (dist <= slowDistance && slowDistance > 0) {
    long long slowed = (static_cast<long long>(dist) * speed) >> 12;
    slowed = slowed * ONE_PIXEL_FP / slowDistance;
    speed = static_cast<int>(slowed);
    // Never slower than a pixel a frame.
    if (std::abs(speed) <= ONE_PIXEL_FP) speed = speed < 0 ? -ONE_PIXEL_FP : ONE_PIXEL_FP;
  }
  int next = pos + speed;
  // A step that crosses the target stops on it, so the caller's test for equality is sure to see
  // the arrival.
  if ((target > pos) != (target > next)) next = target;
  return next;
}

// Called each frame, with or without a key. Only a pure left or right takes a step; any other
// value just continues the glide.
void AppQELplim::setTrophyDirection(int direction) {
  if (direction == DIR_LEFT || direction == DIR_RIGHT) {
    if (direction == DIR_LEFT) {
      // Turning round drops the old speed first, so the viewport reverses at once. Repeated
      // presses the same way add up, and the glide gets faster as the target moves further off.
      if (viewportSpeed > 0) viewportSpeed = 0;
      viewportSpeed -= STEP_SPEED_FACTOR * VIEWPORT_SCROLL_SPEED;
      trophyViewportTargetX -= TROPHY_VIEWPORT_MOVE_FP;
      if (trophyViewportTargetX < 0) trophyViewportTargetX += TROPHIES_TOTAL_WIDTH_FP;
      selectedTrophiesList = selectedTrophiesList - 1 < 0 ? LAST_TROPHY : selectedTrophiesList - 1;
    } else {
      if (viewportSpeed < 0) viewportSpeed = 0;
      viewportSpeed += STEP_SPEED_FACTOR * VIEWPORT_SCROLL_SPEED;
      trophyViewportTargetX += TROPHY_VIEWPORT_MOVE_FP;
      if (trophyViewportTargetX >= TROPHIES_TOTAL_WIDTH_FP) trophyViewportTargetX -= TROPHIES_TOTAL_WIDTH_FP;
      selectedTrophiesList = selectedTrophiesList + 1 > LAST_TROPHY ? 0 : selectedTrophiesList + 1;
    }
    setBoxText(Reference<String>(new String()));
    // The direction is read again every frame, so a held key would otherwise skip a trophy per
    // frame.
    viewflow::clearKeysAndActions();
    requestFullRepaint();
    textSet = false;
  }
  // Also true on the first tick after a reset, which is how the first trophy gets its text.
  if (trophyViewportX == trophyViewportTargetX) {
    viewportSpeed = 0;
    if (!textSet) {
      setBoxText(Instance->getTextForView_Trophies());
      textSet = true;
    }
    return;
  }
  // viewportDeccelerateDist is in whole pixels, so it is shifted to match the Fixed12 positions.
  int next = updatePos(trophyViewportX, trophyViewportTargetX, viewportSpeed, viewportDeccelerateDist << 12);
  if (next < 0) {
    next += TROPHIES_TOTAL_WIDTH_FP;
    if (trophyViewportTargetX == 0) next = 0;
  } else if (next >= TROPHIES_TOTAL_WIDTH_FP) {
    // The end of the carousel is the same place as its start, so any overshoot is dropped and a
    // glide to the first trophy lands exactly on its target.
    next = 0;
  }
  trophyViewportX = next;
}

void AppQELplim::hook_tickTrophiesList() {
  setTrophyDirection(getCurrentDirection());
  requestFullRepaint();
}

void AppQELplim::hook_resetTrophyLocation() {
  viewportDeccelerateDist = VIEWPORT_WIDTH / 8;
  trophyViewportX = 0;
  trophyViewportTargetX = 0;
  selectedTrophiesList = 0;
  textSet = false;
  newTrophiesToBeViewed = false;
}

void AppQELplim::setHighScoreList(int direction) {
  if (direction != DIR_LEFT && direction != DIR_RIGHT) return;
  currentViewedHighScoreList = togglePage(currentViewedHighScoreList, direction == DIR_LEFT ? -1 : 1);
  viewflow::clearKeysAndActions();
  setBoxText(Instance->getTextForView_LocalHighScores());
  requestFullRepaint();
}

void AppQELplim::hook_tickLocalHighScoreList() { setHighScoreList(getCurrentDirection()); }

void AppQELplim::hook_enterHighScoreLists() { newHighscoreToBeViewed = false; }

// Tests bits, unlike setHighScoreList, so a diagonal still turns the page, while left and right
// together cancel out.
void AppQELplim::setCreditsSelection(int direction) {
  int step = ((direction & DIR_RIGHT) != 0 ? 1 : 0) - ((direction & DIR_LEFT) != 0 ? 1 : 0);
  if (step == 0) return;
  lastCreditsChapter = togglePage(lastCreditsChapter, step);
  viewflow::clearKeysAndActions();
  setBoxText(Instance->getTextForView_Credits());
  requestFullRepaint();
}

void AppQELplim::hook_tickCreditsSelection() { setCreditsSelection(getCurrentDirection()); }

void AppQELplim::paintTrophy(int index, int x) {
  // An index out of range or a missing trophiesGained array counts as not won.
  bool won = index >= 0 && index < TROPHY_COUNT && trophiesGained && trophiesGained[index];
  if (won) {
    drawOutfit(graphics, OUTFIT_TROPHY, x, TROPHY_CENTER_Y, index);
  } else {
    drawOutfit(graphics, OUTFIT_TROPHY_NOT_WON, x, TROPHY_CENTER_Y, 0);
  }
}

void AppQELplim::paintTrophyMedal(int index, int x) {
  int s, r;
  if (index == selectedTrophiesList) {
    s = TROPHY_MEDAL_MAX_SIZE;
    r = s >> 1;
  } else if (index == selectedTrophiesList - 1 || index == selectedTrophiesList + 1) {
    // For a maximum size of 30 the selected medal is 30 wide, its neighbours 20 and the others 15.
    s = 2 * TROPHY_MEDAL_MAX_SIZE / 3;
    r = s >> 1;
  } else {
    s = TROPHY_MEDAL_MAX_SIZE >> 1;
    r = TROPHY_MEDAL_MAX_SIZE >> 2;
  }
  bool won = index >= 0 && index < TROPHY_COUNT && trophiesGained && trophiesGained[index];
  int color = MEDAL_NOT_WON;
  if (won) color = index == LAST_TROPHY ? MEDAL_COLORS[2] : MEDAL_COLORS[index % 3];
  graphics->setColor(color);
  fillEllipse(graphics, x - r, ch / 2 - r, s, s);
}

void AppQELplim::paintTrophiesMedalRow() {
  // Has to be matched by the _endIf at the end, so nothing in between may return early.
  _if(CItem::PROGRESS_LABEL, 0, -CItem::PROGRESS_LABEL_HEIGHT);
  const int w = VIEWPORT_WIDTH;
  for (int i = 0; i < TROPHY_COUNT; ++i) {
    // Each trophy takes a full view width in the viewport but only a fraction of it here. With the
    // viewport at i * w medal i sits in the middle, at w / 2.
    int x = w / 2 + (i * w - (trophyViewportX >> 12)) / TROPHY_MEDAL_ROW_DIVIDER;
    if (-MEDAL_REACH < x && x < w + MEDAL_REACH) {
      paintTrophyMedal(i, x);
      // A second copy of the first medal follows the last, so the row has something to slide to
      // the middle during the wrap.
      if (i == LAST_TROPHY) paintTrophyMedal(0, x + w / TROPHY_MEDAL_ROW_DIVIDER);
    }
  }
  _endIf();
}

void AppQELplim::paintRevolutionary(bool entering) {
  // Zero only for the first level of the first district in training mode, which has its own frame.
  int block = currentLevel + 4 * currentDistrict + (currentGameMode != GAME_MODE_TRAINING ? 1 : 0);
  int frame = block == 0 ? TRAINING_GIVER_FRAME : currentRevolutionaryFrame;
  int y = GIVER_Y;
  if (entering) {
    // The drop is timed by the view's timeout: with 250 ms left y is 28, and at 0 it reaches 56. A
    // timeout already past counts as 0, which keeps the giver in place. A view without a timeout
    // has INT_MAX here, so nothing is drawn; the wider type keeps the subtraction from
    // overflowing.
    long long left = std::max(0LL, static_cast<long long>(_timeout) - getGlobalTime());
    if (left >= GIVER_DROP_MS) return;
    y = static_cast<int>((GIVER_DROP_MS - left) * GIVER_Y / GIVER_DROP_MS);
  }
  drawOutfit(graphics, OUTFIT_REVOLUTIONARY, cw - GIVER_X_FROM_RIGHT, y, frame);
}

}  // namespace defaultpkg
