// The district and level maps: four zones drawn as stacked tiles, back to
// front, that answer a press near their centre; the stars of a level and the
// colours of the last free-mode results; the animation that marks a finished
// campaign level and moves on to the next one; the level summaries with their
// result rows. Nothing here keeps state: the animation is a function of the
// time spent in the view.
#include <algorithm>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/AppQELplim_viewflow.h"
#include "defaultpkg/CColors.h"
#include "defaultpkg/CFonts.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/StringFormat.h"

namespace defaultpkg {

using com::kestrovane::memory::ArrayReference;
using java::lang::String;

// Draws the zone maps and level results, and handles presses on the zones while painting them. The
// view painters choose a mode's map; the map painters turn unlock tables and campaign progress
// into a frame per zone, and paintZone places, clips and hit-tests that zone. Levels are numbered
// two ways: unlock tables use 4 * district + level, while levelStars uses that plus 1, outside
// training. Texts go through the shared string buffer, so each result is taken out before the next
// is built.
void AppQELplim::_initStatics_maps() {}

void AppQELplim::_releaseStatics_maps() {}

namespace {

using A = AppQELplim;

constexpr int OUTFIT_DISTRICT_ZONE = 97;
constexpr int OUTFIT_LEVEL_ZONE = 98;
constexpr int OUTFIT_STARS = 102;
constexpr int OUTFIT_RESULT_COLOR = 106;
constexpr int DISTRICT_ZONE_HEIGHT = 69;
constexpr int LEVEL_ZONE_HEIGHT = 101;
constexpr int STAR_EMPTY_FRAME = 0;
constexpr int STAR_COUNT_FRAME = 6;
constexpr int STAR_SPACING = 44;
constexpr int STAR_COUNT = 5;
constexpr int STAR_SPLATTER_SIZE = 32;
constexpr int STAR_SPLATTER_DELAY_MS = 1000;
// Four levels of five stars each; paintDistrictStarCount shows it as the total beside the stars
// reached.
constexpr int STARS_PER_DISTRICT = 20;
constexpr int LEVEL_RESULT_STAR_ANIMATION_COLORS[STAR_COUNT] = {0xC7FF6F, 0xB8F4FF, 0xFF9D72, 0xFFD02E, 0xF7A3FF};
constexpr int NO_ROW = 255;
constexpr int NO_COLOR = 255;
constexpr int HISTORY = 5;

constexpr int FRAME_OPEN = 0;
constexpr int FRAME_LOCKED = 1;
constexpr int FRAME_COMPLETED = 2;
// Zone 3 has a tile of its own, and the last level of all another.
constexpr int ZONE3_FRAME_SHIFT = 3;
// Shifts add up with the one paintZone makes for zone 3. An ordinary zone 3 uses frames 3, 4 and 5
// for open, locked and completed; in district 3 the same states give 8, 9 and 10.
constexpr int LAST_LEVEL_FRAME_SHIFT = 5;
// Zones back to front.
constexpr int ZONE_ORDER[4] = {1, 0, 2, 3};
// A press this near a zone's centre (squared distance below) hits it.
constexpr int ZONE_TOUCH_RADIUS_SQUARED = 700;
// The hit test compares squared distances, strictly below 700: straight to the side, 26 pixels
// (676) hit and 27 (729) miss.
constexpr int ZONE_CENTRE_ABOVE_BASE = 34;
constexpr int PUFF_ABOVE_BASE = 46;
constexpr int PUFF_COUNT = 4;
constexpr int PUFF_PARTICLES = 5;
constexpr int PUFF_SPREAD = 16;
constexpr int PUFF_SIZE = 64;
constexpr int PUFF_SEED = 9999;

constexpr int STRING_SELECT_LEVEL_TITLE = 75;
constexpr int STRING_LEVEL_PROGRESS_DISTRICT = 77;
constexpr int STRING_LEVEL_NUMBER = 241;
constexpr int STRING_DISTRICT_STAR_COUNT = 252;
constexpr int ANCHOR_CENTRE = 3;
constexpr int ANCHOR_LEFT_VCENTRE = 6;
// The bonus line waits half a second after its row appears.
constexpr int BONUS_LINE_DELAY_MS = 499;

// A missing table, id or entry gives an empty string instead of null, so the painters can use the
// result without a test.
Reference<String> str(int id) {
  if (id < 0 || id >= A::LOADED_STRING_COUNT || !A::_loadedStrings || !A::_loadedStrings[id]) {
    return Reference<String>(new String());
  }
  return A::_loadedStrings[id];
}

// Overwrites the shared buffer and returns its text as a string, so two results can be held side
// by side, as the header and label of animateLevelProgress are.
Reference<String> withNumber(int id, int n) {
  A::initStringBuffer(str(id));
  A::expandTag(A::sb, 0, String::valueOf(n));
  return A::sb->toString();
}

// A missing table or an index outside it counts as locked.
bool unlocked(const ArrayReference<bool>& table, int index) {
  return table && index >= 0 && index < table->length && table[index];
}

// The type of the result row on screen, -1 before the first.
int rowOnScreen() {
  // The mask reads the row type as an unsigned byte, so a stored 255 comes back as 255 (NO_ROW)
  // and can't be mistaken for the -1 that means no row.
  int i = A::resultIndex;
  if (!A::resultType || i < 0 || i >= A::RESULT_ROW_COUNT) return -1;
  return A::resultType[i] & 0xFF;
}

int stars(int block) {
  if (!A::levelStars || block < 0 || block >= A::levelStars->length) return 0;
  return A::levelStars[block] & 0xFF;
}

int lastLevelShift(int zone, int district) { return zone == 3 && district == 3 ? LAST_LEVEL_FRAME_SHIFT : 0; }

}  // namespace

// The coordinates are the foot of the tile, and the selection rise moves picture, clip and touch
// centre together. A progress of 0 means a plain drawing; 1000 down to 1 means a reveal. The
// height matters for the reveal alone.
void AppQELplim::paintZone(int zone, int xOffset, bool selected, int outfit, int height, int frame, int progress) {
  int x = xOffset + CItem::PANEL_TOP_WIDTH / 2;
  int y = ZONE_BASE_Y;
  switch (zone) {
    case 0:
      x -= 48;
      y -= 34;
      break;
    case 1:
      y -= 61;
      break;
    case 2:
      x += 48;
      y -= 34;
      break;
    default:
      y -= 8;
      frame += ZONE3_FRAME_SHIFT;
      break;
  }
  if (selected) y -= ZONE_SELECTED_RISE;
  if (progress > 0) {
    // Revealed from its top down as progress falls to 0.
    saveClip(graphics);
    // At height 101 and progress 500, 101 * 500 / 1000 is 50, so the top 51 rows show. The clip
    // saved above is restored under the same condition further down; the two tests must stay
    // alike.
    clipRect(graphics, 0, y - height, cw, std::max(0, height - height * progress / 1000));
  }
  drawOutfit(graphics, outfit, x, y, frame);
  // The view test keeps the progress animation, which draws the same zones, from reacting to
  // presses.
  if (_pState == POINTER_PRESSED && (_currentView == VIEW_SELECT_DISTRICT || _currentView == VIEW_SELECT_LEVEL)) {
    long long dx = x - px;
    long long dy = (y - ZONE_CENTRE_ABOVE_BASE) - py;
    if (dx * dx + dy * dy < ZONE_TOUCH_RADIUS_SQUARED) {
      // A press on another zone selects it and refreshes the commands; a press on the selected
      // zone fires the view's primary command, if it has one.
      if (!selected) {
        if (_currentView == VIEW_SELECT_DISTRICT) {
          currentDistrict = zone;
        } else {
          currentLevel = zone;
        }
        refreshCommands();
      } else {
        int command = viewflow::primaryCommand();
        if (command != NO_COMMAND) _lastTrigger = command;
      }
    }
  }
  if (progress > 0) {
    restoreClip(graphics);
    // Turns the falling progress into a rising time for the puffs: 1000 gives 0, 500 gives 512 and
    // 1 gives 1023.
    int t = std::clamp(1024 - progress * 1024 / 1000, 0, 1024);
    unsigned seed = PUFF_SEED;
    for (int k = 0; k < PUFF_COUNT; ++k) {
      // Each puff is seeded from its number and the zone's height, so successive frames use the
      // same seeds and the particles move along their paths instead of jumping about. The unsigned
      // sums may wrap.
      setRandomSeed(static_cast<int>(seed));
      Unit::drawBasicParticlePuff(0, x, y - PUFF_ABOVE_BASE, t, GAME_COLORS[k], PUFF_PARTICLES, PUFF_SPREAD,
                                  PUFF_SIZE, false);
      seed += static_cast<unsigned>(y - PUFF_ABOVE_BASE) * static_cast<unsigned>(PUFF_SEED);
    }
  }
}

void AppQELplim::paintDistricts() {
  const ArrayReference<bool>& table =
      currentGameMode == GAME_MODE_REVOLUTION ? unlockedRevolutionLevels : unlockedFreeSplashLevels;
  for (int k : ZONE_ORDER) {
    // A district counts as open when its first level is unlocked: district 2 looks at index 8.
    // Modes other than the revolution share the free-mode table.
    int frame = unlocked(table, 4 * k) ? FRAME_OPEN : FRAME_LOCKED;
    paintZone(k, 0, k == currentDistrict, OUTFIT_DISTRICT_ZONE, DISTRICT_ZONE_HEIGHT, frame, 0);
  }
}

void AppQELplim::paintFreeSplashLevels(int selected, int district) {
  for (int k : ZONE_ORDER) {
    int frame = (unlocked(unlockedFreeSplashLevels, 4 * district + k) ? FRAME_OPEN : FRAME_LOCKED) +
                lastLevelShift(k, district);
    paintZone(k, 0, k == selected, OUTFIT_LEVEL_ZONE, LEVEL_ZONE_HEIGHT, frame, 0);
  }
}

// passed is the highest completed zone of the district, -1 for none. animatedZone, also -1 for
// none, is painted again in its completed frame straight after its own base tile, so that the
// zones in front still cover it.
void AppQELplim::paintRevolutionLevels(int selected, int district, int xOffset, int passed, int animatedZone,
                                       int progress) {
  for (int k : ZONE_ORDER) {
    int frame;
    // Completed only when played in the running campaign.
    if (k <= passed && 4 * district + k + 1 >= revolutionStartBlock) {
      frame = FRAME_COMPLETED;
    } else {
      frame = unlocked(unlockedRevolutionLevels, 4 * district + k) ? FRAME_OPEN : FRAME_LOCKED;
    }
    frame += lastLevelShift(k, district);
    paintZone(k, xOffset, k == selected, OUTFIT_LEVEL_ZONE, LEVEL_ZONE_HEIGHT, frame, 0);
    if (animatedZone == k) paintZone(k, 0, true, OUTFIT_LEVEL_ZONE, LEVEL_ZONE_HEIGHT, FRAME_COMPLETED, progress);
  }
}

void AppQELplim::paintLevelStars(bool animated, int block) {
  const int reached = rowOnScreen();
  const int y = animated ? REVOLUTION_LEVEL_RESULT_STAR_PANEL_Y : STAR_PANEL_Y;
  if (animated && resultType) {
    for (int k = 0; k < STAR_COUNT; ++k) {
      // Finds the result row that belongs to star k, since the splatter is timed by the row and
      // not by the star. A star without a row gets no splatter.
      int j = 0;
      while (j < RESULT_ROW_COUNT && (resultType[j] & 0xFF) != k) ++j;
      if (j < RESULT_ROW_COUNT && (newStarsEarned & 1 << k) != 0 && k <= reached) {
        drawMenuSplatter(LEVEL_STARS_X + STAR_SPACING * k, REVOLUTION_LEVEL_RESULT_STAR_PANEL_Y,
                         resultShowStarTimes[j] + STAR_SPLATTER_DELAY_MS, LEVEL_RESULT_STAR_ANIMATION_COLORS[k],
                         STAR_SPLATTER_SIZE);
      }
    }
  }
  const int bits = stars(block);
  for (int k = 0; k < STAR_COUNT; ++k) {
    bool newlyEarned = (newStarsEarned & 1 << k) != 0;
    // A star earned just now stays empty until its row has come up. With stars 0 and 2 held and
    // star 2 new, a row of type 1 on screen shows star 0 alone; type 2 shows both.
    bool shown = (bits & 1 << k) != 0 && (!newlyEarned || k <= reached);
    drawOutfit(graphics, OUTFIT_STARS, LEVEL_STARS_X + STAR_SPACING * k, y, shown ? k + 1 : STAR_EMPTY_FRAME);
  }
}

void AppQELplim::paintLevelColors(int y) {
  if (!lastFreeSplashColors) return;
  for (int i = 0; i < HISTORY && i < lastFreeSplashColors->length; ++i) {
    // The mask lets an entry stored as a negative byte match 255, which marks no result; its place
    // stays blank and the others don't move up.
    int color = lastFreeSplashColors[i] & 0xFF;
    if (color == NO_COLOR) continue;
    // The newest at the right.
    drawOutfit(graphics, OUTFIT_RESULT_COLOR, LEVEL_STARS_X + 176 - STAR_SPACING * i, y, color);
  }
}

void AppQELplim::paintDistrictStarCount() {
  const int middle = CItem::BACKGROUND_WIDTH / 2;
  drawOutfit(graphics, OUTFIT_STARS, middle - STAR_SPACING, DISTRICT_STAR_COUNT_Y, STAR_COUNT_FRAME);
  int n = 0;
  for (int block = 4 * currentDistrict + 1; block <= 4 * currentDistrict + 4; ++block) {
    // Counts the five star bits of the district's four blocks; district 1 covers blocks 5 to 8.
    for (int bits = stars(block) & 0x1F; bits != 0; bits &= bits - 1) ++n;
  }
  initStringBuffer(str(STRING_DISTRICT_STAR_COUNT));
  expandTag(sb, 0, String::valueOf(n));
  expandTag(sb, 1, String::valueOf(STARS_PER_DISTRICT));
  drawString(CFonts::BIG, graphics, sb->toString(), middle, DISTRICT_STAR_COUNT_Y, ANCHOR_LEFT_VCENTRE);
}

// D and L name the level to play next, so the one just completed is zone L - 1, or zone 3 of the
// district before when L is 0. Both cases reveal the completed tile from 1000 to 2000 ms; a change
// of district then slides the maps before selecting the new zone.
void AppQELplim::animateLevelProgress() {
  const int D = currentRevolutionDistrict;
  const int L = currentRevolutionLevel;
  // In 64 bits: a view without a timeout has it at INT_MAX.
  const long long now = getGlobalTime();
  // Time stops at the view's timeout, so a late frame keeps the final picture.
  const int t = static_cast<int>(std::min(now - _entryTime, static_cast<long long>(_timeout) - _entryTime));
  const int cwNow = cw;
  bool districtHeader = t >= 3000;
  int starsBlock = -1;
  int lastPhaseFrom;
  if (L >= 1) {
    lastPhaseFrom = 4000;
    if (t < 1000) {
      paintRevolutionLevels(L - 1, D, 0, L - 2, -1, 0);
      // Block 4 * D + L is the completed level and one more is the next. For D 1 and L 2 that is
      // block 6 first, then 7. Phases that leave starsBlock at -1 draw no stars.
      starsBlock = 4 * D + L;
    } else if (t < 2000) {
      paintRevolutionLevels(L - 1, D, 0, L - 2, L - 1, 2000 - t);
      starsBlock = 4 * D + L;
    } else if (t < 3000) {
      paintRevolutionLevels(-1, D, 0, L - 1, -1, 0);
    } else {
      paintRevolutionLevels(L, D, 0, L - 1, -1, 0);
      starsBlock = 4 * D + L + 1;
    }
  } else {
    lastPhaseFrom = 7000;
    if (t < 1000) {
      paintRevolutionLevels(3, D - 1, 0, 2, -1, 0);
      starsBlock = 4 * D;
    } else if (t < 2000) {
      paintRevolutionLevels(3, D - 1, 0, 2, 3, 2000 - t);
      starsBlock = 4 * D;
    } else if (t < 3000) {
      paintRevolutionLevels(-1, D - 1, 0, 3, -1, 0);
    } else if (t < 5000) {
      // Both maps slide left by one screen width.
      int shift = static_cast<int>(static_cast<long long>(cwNow) * (t - 3000) / 2000);
      paintRevolutionLevels(-1, D - 1, -shift, 3, -1, 0);
      paintRevolutionLevels(-1, D, cwNow - shift, -1, -1, 0);
    } else if (t < 6000) {
      paintRevolutionLevels(-1, D, 0, -1, -1, 0);
    } else {
      paintRevolutionLevels(0, D, 0, -1, -1, 0);
      starsBlock = 4 * D + L + 1;
    }
  }
  if (starsBlock >= 0) paintLevelStars(false, starsBlock);
  // The commands are refreshed from the last phase on: after 4 seconds within a district, after 7
  // with the slide.
  if (t >= lastPhaseFrom) refreshCommands();
  Reference<String> header = districtHeader ? str(STRING_LEVEL_PROGRESS_DISTRICT)
                                            : withNumber(stringformat::HEADER_LEVEL_COMPLETED, 4 * D + L);
  paintTitle(header, false, true);
  // The number changes together with the header at 3000 ms: for D 1 and L 2 the label goes from 6
  // to 7.
  Reference<String> label = withNumber(STRING_LEVEL_NUMBER, 4 * D + L + 1 + (districtHeader ? 0 : -1));
  paintTitle(label, false, CItem::PROGRESS_LABEL, CFonts::BIG, CColors::MENU_YELLOW);
}

void AppQELplim::paintLevelSummaryScreen(bool withStars) {
  useItem(0xFFFFFF);
  // The splatters under the summary, the soft keys over it.
  paintButtons(0xFFFFFF, true);
  paintTitle(str(levelCompleted ? stringformat::HEADER_LEVEL_COMPLETED : stringformat::HEADER_LEVEL_FAILED), false,
             CItem::TEXT_BOX_LABEL, CFonts::BIG, CColors::MENU_CYAN);
  if (withStars) {
    // Training uses block 0 onwards, the other modes start at 1: level 2 of district 1 is block 7
    // in the campaign.
    paintLevelStars(true, currentLevel + 4 * currentDistrict + (currentGameMode != GAME_MODE_TRAINING ? 1 : 0));
  } else {
    paintLevelColors(STAR_PANEL_Y + CItem::STAR_PANEL_HEIGHT / 2);
  }
  paintCurrentScoreBonus();
  paintTotalScore();
  paintButtons(0xFFFFFF, false);
}

void AppQELplim::paintCurrentScoreBonus() {
  // The first test has to come first, as it also covers a missing resultType before row 0 is read.
  // A first row of type 255 means that there are no rows to describe.
  if (rowOnScreen() < 0 || (resultType[0] & 0xFF) == NO_ROW) return;
  if (getGlobalTime() - resultShowStarTimes[resultIndex] <= BONUS_LINE_DELAY_MS) return;
  const int top = CItem::TEXT_BOX_LABEL_Y + CItem::TEXT_BOX_LABEL_HEIGHT;
  drawMultiLineStringNoScroll(graphics, 0, top + 8, CItem::BACKGROUND_WIDTH, CItem::HIGHSCORE_TEXT_Y - top,
                              getCurrentLevelResultBonusString(), CFonts::BIG, 2, ANCHOR_CENTRE);
}

void AppQELplim::paintTotalScore() {
  Reference<String> text = getCurrentLevelResultTotalScore();
  if (!text || text->length() == 0) return;
  drawMultiLineStringNoScroll(graphics, 0, CItem::HIGHSCORE_TEXT_Y, cw, CItem::HIGHSCORE_TEXT_HEIGHT, text,
                              CFonts::BIG, 2, ANCHOR_CENTRE);
}

}  // namespace defaultpkg

// ---- The views of the maps ----

namespace defaultpkg {

void AppQELplim::paintView_LevelProgressAnimation() {
  useItem(0xFFFFFF);
  animateLevelProgress();
  paintButtons(0xFFFFFF, true);
}

void AppQELplim::paintView_SelectLevel() {
  paintHorizontalSelectionScreen(str(STRING_SELECT_LEVEL_TITLE));
  // The campaign shows the stars of the selected level; the other modes show the colours of the
  // last results instead.
  if (currentGameMode == GAME_MODE_REVOLUTION) {
    paintRevolutionLevels(currentLevel, currentDistrict, 0, currentRevolutionLevel - 1, -1, 0);
    paintLevelStars(false, currentLevel + 4 * currentDistrict + 1);
  } else {
    paintFreeSplashLevels(currentLevel, currentDistrict);
    paintLevelColors(STAR_PANEL_Y);
  }
}

void AppQELplim::paintView_RevolutionLevelSummary() { paintLevelSummaryScreen(true); }

void AppQELplim::paintView_FreeSplashLevelSummary() { paintLevelSummaryScreen(false); }

}  // namespace defaultpkg
