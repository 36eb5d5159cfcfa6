// The world view: the ground canvas, then in world coordinates the pulsing
// rings around buildings to colour, the effects, the sprites and the plim,
// the buildings over them, and the reticle, score pop-up and the arrows
// toward off-screen goals over everything; then the short game message and
// the collected letters over the viewport.
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/AppQELplim_viewflow.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Sprite.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

using javax::microedition::lcdui::Graphics;

void AppQELplim::_initStatics_worldview() {}

void AppQELplim::_releaseStatics_worldview() {}

namespace {

using A = AppQELplim;

constexpr int MESSAGE_MS = 2500;
constexpr int OUTFIT_LETTERS = 118;
constexpr int OUTFIT_RETICLE = 144;
constexpr int OUTFIT_CIRCLE = 145;
constexpr int ENEMY_ARROW_COLOR = 0x232323;
constexpr int MISSION_RACE = 0;
constexpr int MISSION_BATTLE = 3;

// 0 up to 7 and back down over 16 game steps.
int triangleWave() {
  // Steps 7 and 8 both give 7, and steps 15 and 16 both give 0, so the wave rests for one extra
  // step at each end.
  const int t = A::gameTick % 16;
  return t < 8 ? t : 15 - t;
}

bool visibleCell(int col, int row) {
  return col >= A::firstVisibleCol && col <= A::lastVisibleCol && row >= A::firstVisibleRow &&
         row <= A::lastVisibleRow;
}

// Each slot packs an effect into one int, with -1 marking an empty slot. The low byte decides the
// layer: below 7 goes under the sprites and buildings, 7 and up goes over them.
// paintViewportContent calls this once with each flag, so a used slot is painted in exactly one of
// the two passes.
void paintEffects(bool above) {
  if (!A::_data) return;
  for (int slot = A::EFFECT_SLOT_COUNT - 1; slot >= 0; --slot) {
    const int d = A::_data[slot];
    if (d == -1) continue;
    if (((d & 0xFF) >= 7) == above) A::paint(slot);
  }
}

// The running mission's type, -1 when none runs or the tables are missing.
int runningMissionType() {
  if (A::missionStartTime == -1 || !A::missionTypes) return -1;
  if (A::currentMissionId < 0 || A::currentMissionId >= A::missionTypes->length) return -1;
  return A::missionTypes[A::currentMissionId];
}

}  // namespace

void AppQELplim::paintViewport() {
  __if(VIEWPORT_REAL_X, VIEWPORT_REAL_Y, VIEWPORT_REAL_WIDTH, VIEWPORT_REAL_HEIGHT, VIEWPORT_REAL_X, VIEWPORT_REAL_Y);
  paintViewportContent();
  if (tiltShown) paintAccelerometerPosition(false);
  _endIf();
  // Once the level has ended, the view itself is still painted but the message and the letters are
  // not.
  if (levelEnded) return;
  const int now = getEffectTime();
  // A message set at 10000 ms is shown up to 12499 ms.
  if (simpleMsg && now < simpleMsgStartTime + MESSAGE_MS) {
    drawMultiLineStringNoScroll(graphics, 0, SIMPLE_MSG_Y_LOCATION + 32, CItem::VIEWPORT_WIDTH, SIMPLE_MSG_MAX_HEIGHT,
                                simpleMsg, 0, 0, 17);
  }
  // A collection time of -1 means there is nothing to show.
  if (plimLetterCollectedTime != -1 && now < plimLetterCollectedTime + MESSAGE_MS && collectedLetters) {
    for (int i = 0; i < 4 && i < collectedLetters->length; ++i) {
      // The four places are 22 pixels apart and start 44 left of the middle: with cw 320 they are
      // at 116, 138, 160 and 182. A letter not yet collected leaves its place empty.
      if (collectedLetters[i]) drawOutfit(graphics, OUTFIT_LETTERS, cw / 2 + 22 * i - 44, PLIM_LETTERS_Y_LOCATION, i);
    }
  }
}

void AppQELplim::paintViewportContent() {
  // Leaving here, before the translation, keeps the two translate calls paired.
  if (_currentView == VIEW_IN_GAME_HELP_VIEW) return;
  paintTileBackground();
  // Everything down to the opposite translate draws in world coordinates. A return added in
  // between would leave the origin shifted for the drawing that follows.
  graphics->translate(-ax, -ay);
  drawBuildingBorders();
  paintEffects(false);
  paintSprites();
  // paintSprites skips the avatar, so painting it here puts it above the other sprites without
  // drawing it twice.
  if (avatar && avatar->attached) avatar->paint();
  paintVisible3dObjects(firstVisibleCol - 1, firstVisibleRow - 1, lastVisibleCol + 1, lastVisibleRow + 1);
  paintEffects(true);
  paintTargetingReticle();
  if (lastScoresTotalString && avatar && gameClock < lastScoreIncreaseTime + SCORE_POPUP_MS) {
    drawString(0, lastScoresTotalString, avatar->viewX, avatar->viewY + 32, 3);
  }
  paintNavigationIndicators();
  graphics->translate(ax, ay);
}

void AppQELplim::paintSprites() {
  for (Reference<Sprite> s = _firstSprite; s; s = s->getNextAttached()) {
    if (s->visible && s.get() != avatar.get()) s->paint();
  }
}

void AppQELplim::drawBuildingBorders() {
  if (!borderMinCols) return;
  for (int i = 0; i < borderCount; ++i) {
    // The mask reads the stored byte as 0 to 255, so cells from 128 up do not turn negative.
    const int minCol = borderMinCols[i] & 0xFF;
    const int minRow = borderMinRows[i] & 0xFF;
    const int maxCol = borderMaxCols[i] & 0xFF;
    const int maxRow = borderMaxRows[i] & 0xFF;
    const int rings = getBuildingBorderCount(minCol, minRow, borderTypes[i]);
    if (rings <= 0) continue;
    // A building counts as in view when one of its four corner cells or its middle cell is
    // visible.
    if (!visibleCell(minCol, minRow) && !visibleCell(maxCol, maxRow) && !visibleCell(maxCol, minRow) &&
        !visibleCell(minCol, maxRow) &&
        !visibleCell(minCol + (maxCol - minCol) / 2, minRow + (maxRow - minRow) / 2)) {
      continue;
    }
    int c = lastBuildingRequiredColor;
    // Colour 7 stands for no single colour here: the rings run through colours 0 to 6, changing
    // every four visual ticks.
    if (c == 7) c = (visualGameTick >> 2) % 7;
    if (c < 0 || c > 8) continue;  // no such colour: nothing to point at
    // The maximum cells are inclusive, hence the + 1: columns 3 to 5 give x 96 and a width of 96.
    drawBorders(32 * minCol, 32 * minRow, 32 * (maxCol - minCol + 1), 32 * (maxRow - minRow + 1), rings,
                GAME_COLORS[c], false);
  }
}

// The phase takes away one ring at a time from the outside, then all of them return. With 3 rings,
// successive phases draw 3, 2, 1 and 0 rings. A phase lasts two ticks when fast, otherwise four.
// The early return also keeps rings + 1 from being a zero divisor.
void AppQELplim::drawBorders(int x, int y, int w, int h, int rings, int rgb, bool fast) {
  if (rings <= 0) return;
  const int phase = (visualGameTick >> (fast ? 1 : 2)) % (rings + 1);
  const int k = rings - phase;
  graphics->setColor(rgb);
  // Counting stops at 2, so the innermost ring lies two offsets away from the building. Each ring
  // is two nested rectangles, which makes its line two pixels thick.
  for (int m = k + 1; m >= 2; --m) {
    const int d = m * BORDER_OFFSET;
    graphics->drawRect(x - d, y - d, w + 2 * d, h + 2 * d);
    graphics->drawRect(x - d - 1, y - d - 1, w + 2 * d + 2, h + 2 * d + 2);
  }
}

void AppQELplim::paintTargetingReticle() {
  if (!targettedSprite) return;
  const int x = targettedSprite->viewX;
  const int y = targettedSprite->viewY;
  paintCircleAround(x, y, false);
  int g = 20;
  // During a jump attack the four pointers close in and open again: g goes from 20 at wave 0 down
  // to 6 at wave 7.
  if (avatar && avatar->isJumpAttack()) g = (40 - 4 * triangleWave()) >> 1;
  drawOutfit(graphics, OUTFIT_RETICLE, x + g + 6, y, 0);
  drawOutfit(graphics, OUTFIT_RETICLE, x - g - 6, y, 2);
  drawOutfit(graphics, OUTFIT_RETICLE, x, y - g - 6, 1);
  drawOutfit(graphics, OUTFIT_RETICLE, x, y + g + 6, 3);
}

void AppQELplim::paintCircleAround(int x, int y, bool pulsing) {
  // The circle is made of four quarter frames, so f is the first of a set of four. Pulsing swaps
  // between the sets at 4 and 8 every two visual ticks.
  const int f = !pulsing ? 0 : (visualGameTick & 2) ? 8 : 4;
  drawOutfit(graphics, OUTFIT_CIRCLE, x - 10, y - 10, f);
  drawOutfit(graphics, OUTFIT_CIRCLE, x - 10, y + 10, f + 1);
  drawOutfit(graphics, OUTFIT_CIRCLE, x + 10, y + 10, f + 2);
  drawOutfit(graphics, OUTFIT_CIRCLE, x + 10, y - 10, f + 3);
}

void AppQELplim::paintNavigationIndicators() {
  const int missionType = runningMissionType();
  const bool enemyMode = tutorial ? (currentTutorialStep == 6 || currentTutorialStep == 7)
                                  : missionType == MISSION_BATTLE;
  if (enemyMode) {
    // The marker less 85 is the value that a mission's enemies carry as their parameter; marker 87
    // selects parameter 2. The tutorial ignores the group and points at every enemy.
    const int group = !tutorial && battleSpawningMarkers && currentMissionId < battleSpawningMarkers->length
                          ? battleSpawningMarkers[currentMissionId] - 85
                          : -1;
    // The walk ends at the first sprite that is not an enemy, so it relies on enemies standing
    // together at the head of the sprite list.
    for (Reference<Sprite> s = _firstSprite; s && s->isEnemy(); s = s->getNextAttached()) {
      if (tutorial || s->parameter == group) paintNavigationIndicator(s->getCol(), s->getRow(), ENEMY_ARROW_COLOR);
    }
    if (exitIndicatorIdx != -1) {
      paintNavigationIndicator(indicatorCols[exitIndicatorIdx] & 0xFF, indicatorRows[exitIndicatorIdx] & 0xFF,
                               indicatorColors[exitIndicatorIdx]);
    }
  } else {
    for (int i = 0; i < currentIndicatorCount; ++i) {
      // Outside the tutorial, mission indicators appear only while a mission runs, and a race
      // shows just those of the next waypoint.
      bool shown = tutorial || !isMissionIndicator[i];
      if (!shown && missionType != -1) {
        shown = missionType != MISSION_RACE || (indicatorParam[i] & 0xFF) == nextRaceWaypoint;
      }
      if (shown) paintNavigationIndicator(indicatorCols[i] & 0xFF, indicatorRows[i] & 0xFF, indicatorColors[i]);
    }
  }
  if (plimColor == COLOR_DARK && waterIndicatorCols) {
    for (int i = 0; i < 8 && i < waterIndicatorCols->length; ++i) {
      // A column byte of 0xFF ends the list early.
      if ((waterIndicatorCols[i] & 0xFF) == 0xFF) break;
      paintNavigationIndicator(waterIndicatorCols[i] & 0xFF, waterIndicatorRows[i] & 0xFF, GAME_COLORS[0]);
    }
  }
}

void AppQELplim::paintNavigationIndicator(int col, int row, int rgb) {
  // A target gets no arrow when it lies inside the visible cells, not counting their outermost
  // ring. One in that ring still gets an arrow.
  if (firstVisibleCol + 1 <= col && col <= lastVisibleCol - 1 && firstVisibleRow + 1 <= row &&
      row <= lastVisibleRow - 1) {
    return;
  }
  const int cx = viewCenterX;
  const int cy = viewCenterY;
  const int dx = 32 * col + 16 - cx;
  const int dy = 32 * row + 16 - cy;
  // ex and ey are the signed distances from the view centre to the edges on the target's side. The
  // line to the target is cut at whichever edge it meets first.
  const int ex = dx > 0 ? ax + VIEWPORT_REAL_WIDTH - cx : ax - cx;
  const int ey = dy >= 0 ? ay + VIEWPORT_REAL_HEIGHT - cy : ay - cy;
  // Without a horizontal part the line leaves through the top or bottom.
  const bool topOrBottom = dx == 0 || [&] {
    // For example, take a 320 by 480 viewport at 0, 0 with its centre at 160, 240 and a target at
    // column 17, row 10. Then dx is 400, dy is 96 and ex is 160, so yEdge is 278. That is within
    // the height, so the arrow goes to the right edge, at x 290 and y 271. The wide product avoids
    // overflow.
    const long long yEdge = cy + static_cast<long long>(dy) * ex / dx;
    return yEdge < ay || yEdge > ay + VIEWPORT_REAL_HEIGHT;
  }();
  int x;
  int y;
  if (topOrBottom) {
    // dy can be 0 here only when dx is 0 too, with the target at the view centre; the test
    // prevents a division by zero.
    const int xEdge = dy == 0 ? cx : static_cast<int>(cx + static_cast<long long>(dx) * ey / dy);
    x = limitBetween(xEdge - 7, ax + 7, ax + VIEWPORT_REAL_WIDTH - 30);
    y = dy <= 6 ? ay + 7 : ay + VIEWPORT_REAL_HEIGHT - 30;
  } else {
    const int yEdge = static_cast<int>(cy + static_cast<long long>(dy) * ex / dx);
    y = limitBetween(yEdge - 7, ay + 7, ay + VIEWPORT_REAL_HEIGHT - 30);
    x = dx <= 7 ? ax + 7 : ax + VIEWPORT_REAL_WIDTH - 30;
  }
  const int a = angle(vector(dy, dx));
  // The arrow pulses between size 15 at wave 0 and size 9 at wave 7, as 105 >> 4 is 6.
  const int size = 15 - ((triangleWave() * 15) >> 4);
  paintNavigationArrow(x + 10, y + 10, a, size, rgb);
}

void AppQELplim::paintNavigationArrow(int x, int y, int a, int s, int rgb) {
  auto arrow = [&](int ox, int oy) {
    auto px = [&](int angle, int r) { return x + ox + sin(angle, r); };
    auto py = [&](int angle, int r) { return y + oy + sin(angle + 128, r); };
    // The head is one triangle with its tip at angle a. The shaft is a four-sided shape, drawn as
    // the two triangles below, which share a diagonal.
    fillTriangle(graphics, px(a, s), py(a, s), px(a - 138, s), py(a - 138, s), px(a + 138, s), py(a + 138, s));
    const int h = s >> 1;
    fillTriangle(graphics, px(a - 128, h), py(a - 128, h), px(a + 128, h), py(a + 128, h), px(a + 210, s),
                 py(a + 210, s));
    fillTriangle(graphics, px(a - 128, h), py(a - 128, h), px(a + 210, s), py(a + 210, s), px(a - 210, s),
                 py(a - 210, s));
  };
  // The outline: the arrow's shape moved by a pixel each way, under it.
  graphics->setColor(NAVIGATION_ARROW_OUTLINE);
  for (int oy = -1; oy <= 1; ++oy) {
    for (int ox = -1; ox <= 1; ++ox) {
      if (ox != 0 || oy != 0) arrow(ox, oy);
    }
  }
  graphics->setColor(rgb);
  arrow(0, 0);
}

}  // namespace defaultpkg
