// Screen values derived from the layout table (CItem) and the screen size,
// recomputed at start-up and on every display-size change.
#include <algorithm>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Config.h"

namespace defaultpkg {

// Turns the screen size and the CItem layout table into the pixel positions, sizes and speeds kept
// in these statics. They are all zero until updateLayoutDependentValues runs once, and that single
// pass sets them in order, with later lines reusing results from earlier ones. After the numbers
// it puts the trophy carousel back to its start and refreshes the menu splatter and the splashes.
// If a level is under way, it then rebuilds the tile canvas and asks for a full repaint.
int AppQELplim::VIEWPORT_X = 0;
int AppQELplim::VIEWPORT_Y = 0;
int AppQELplim::VIEWPORT_WIDTH = 0;
int AppQELplim::VIEWPORT_HEIGHT = 0;
int AppQELplim::CANVAS_COL_COUNT = 0;
int AppQELplim::CANVAS_ROW_COUNT = 0;
int AppQELplim::CANVAS_WIDTH = 0;
int AppQELplim::CANVAS_HEIGHT = 0;
int AppQELplim::TRUE_VIEWPORT_WIDTH = 0;
int AppQELplim::TRUE_VIEWPORT_HEIGHT = 0;
int AppQELplim::TRUE_VIEWPORT_HALF_WIDTH = 0;
int AppQELplim::TRUE_VIEWPORT_HALF_HEIGHT = 0;
int AppQELplim::VIEWPORT_REAL_X = 0;
int AppQELplim::VIEWPORT_REAL_Y = 0;
int AppQELplim::VIEWPORT_REAL_WIDTH = 0;
int AppQELplim::VIEWPORT_REAL_HEIGHT = 0;
int AppQELplim::VISIBLE_LIST_ITEM_COUNT = 0;
int AppQELplim::MENU_SELECTOR_BASE_SIZE = 0;
int AppQELplim::LEVEL_STARS_X = 0;
int AppQELplim::MENU_RANDOM_SPLATTER_MAX_HEIGHT = 0;
int AppQELplim::MENU_BUTTON_SPLATTER_MAX_VARIATION = 0;
int AppQELplim::VIEWPORT_SCROLL_SPEED = 0;
int AppQELplim::TROPHY_VIEWPORT_MOVE_FP = 0;
int AppQELplim::TROPHIES_TOTAL_WIDTH_FP = 0;
int AppQELplim::TROPHY_MEDAL_ROW_DIVIDER = 0;
int AppQELplim::TROPHY_MEDAL_MAX_SIZE = 0;
int AppQELplim::ZONE_SELECTED_RISE = 0;
int AppQELplim::ZONE_BASE_Y = 0;
int AppQELplim::ANCHOR_VIEW_X_BORDERS = 0;
int AppQELplim::ANCHOR_VIEW_Y_BORDERS = 0;
int AppQELplim::PLIM_LETTERS_Y_LOCATION = 0;
int AppQELplim::SIMPLE_MSG_Y_LOCATION = 0;
int AppQELplim::SIMPLE_MSG_MAX_HEIGHT = 0;
int AppQELplim::DISTRICT_STAR_COUNT_Y = 0;
int AppQELplim::REVOLUTION_STATUS_SCREEN_CENTER = 0;
int AppQELplim::TROPHY_CENTER_Y = 0;
int AppQELplim::STAR_PANEL_Y = 0;
int AppQELplim::REVOLUTION_LEVEL_RESULT_STAR_PANEL_Y = 0;
int AppQELplim::CALIBRATION_BG_CENTER_Y = 0;
int AppQELplim::CALIBRATION_SLIDER_SINGLE_HEIGHT = 0;
int AppQELplim::CALIBRATION_SLIDER_SINGLE_WIDTH = 0;
int AppQELplim::CALIBRATION_SLIDER_SPACE = 0;
int AppQELplim::CALIBRATION_SLIDER_Y_COORD = 0;
int AppQELplim::viewportDeccelerateDist = 0;

void AppQELplim::_initStatics_layout() {}

void AppQELplim::_releaseStatics_layout() {}

namespace {

// Whole cells covering the size, plus one for the scroll; one more when the
// size is not a whole number of cells.
int canvasCells(int size) { return size / 32 + 1 + (size % 32 != 0 ? 1 : 0); }

}  // namespace

// Config and CItem must already hold the new sizes when this is called, because the formulas read
// them here and keep no link to them. A change made afterwards has no effect on these values until
// the next call.
void AppQELplim::updateLayoutDependentValues() {
  const int W = Config::SCREEN_WIDTH;
  const int H = Config::SCREEN_HEIGHT;
  VIEWPORT_X = 0;
  VIEWPORT_Y = 0;
  VIEWPORT_WIDTH = W;
  VIEWPORT_HEIGHT = H;
  // A width of 240 gives 7 + 1 + 1 = 9 columns and a canvas 288 wide, while 320 divides evenly and
  // gives 10 + 1 = 11 columns.
  CANVAS_COL_COUNT = canvasCells(W);
  CANVAS_ROW_COUNT = canvasCells(H);
  CANVAS_WIDTH = CANVAS_COL_COUNT * 32;
  CANVAS_HEIGHT = CANVAS_ROW_COUNT * 32;
  TRUE_VIEWPORT_WIDTH = W;
  TRUE_VIEWPORT_HEIGHT = H;
  TRUE_VIEWPORT_HALF_WIDTH = W / 2;
  TRUE_VIEWPORT_HALF_HEIGHT = H / 2;
  VIEWPORT_REAL_X = 0;
  VIEWPORT_REAL_Y = 0;
  VIEWPORT_REAL_WIDTH = W;
  VIEWPORT_REAL_HEIGHT = H;
  // A list item of height 0 shows no entries rather than dividing by zero.
  VISIBLE_LIST_ITEM_COUNT = CItem::LIST_ITEM_HEIGHT > 0 ? CItem::BIGGER_LIST_ITEMS_HEIGHT / CItem::LIST_ITEM_HEIGHT : 0;
  MENU_SELECTOR_BASE_SIZE = 16;
  // The first term centres a span of 220 in the star panel and the second centres the panel in the
  // background. With a panel of 240 on a background of 320 this is 10 + 40 + 22 = 72.
  LEVEL_STARS_X = (CItem::STAR_PANEL_WIDTH - 220) / 2 + (CItem::BACKGROUND_WIDTH - CItem::STAR_PANEL_WIDTH) / 2 + 22;
  MENU_RANDOM_SPLATTER_MAX_HEIGHT = 2 * H / 3;
  MENU_BUTTON_SPLATTER_MAX_VARIATION = 32;
  VIEWPORT_SCROLL_SPEED = 81920;
  TROPHY_VIEWPORT_MOVE_FP = W << 12;
  TROPHIES_TOTAL_WIDTH_FP = W << 16;
  // The width cancels out, so a width of 240 gives 3840 / 720 = 5 after truncation; the test keeps
  // a zero width from dividing by zero.
  TROPHY_MEDAL_ROW_DIVIDER = W != 0 ? 16 * W / (3 * W) : 0;
  TROPHY_MEDAL_MAX_SIZE = CItem::MEDAL_BAR_HEIGHT - 2;
  ZONE_SELECTED_RISE = 17;
  // Up to a label y of 252 the base equals the label; beyond that it is pulled up by half the
  // excess, so 300 gives 300 - 24 = 276.
  ZONE_BASE_Y = CItem::PROGRESS_LABEL_Y - std::max(0, (CItem::PROGRESS_LABEL_Y - 252) / 2);
  ANCHOR_VIEW_X_BORDERS = W * 768;
  ANCHOR_VIEW_Y_BORDERS = H * 768;
  PLIM_LETTERS_Y_LOCATION = (H >> 2) + (H >> 1);
  SIMPLE_MSG_Y_LOCATION = CItem::TIME_SECONDARY_Y + CItem::TIME_SECONDARY_HEIGHT;
  // Needs the two values set just above, so the three lines must keep this order.
  SIMPLE_MSG_MAX_HEIGHT = PLIM_LETTERS_Y_LOCATION - SIMPLE_MSG_Y_LOCATION;
  const int labelBottom = CItem::PROGRESS_LABEL_Y + CItem::PROGRESS_LABEL_HEIGHT;
  DISTRICT_STAR_COUNT_Y = labelBottom + ((CItem::BACKGROUND_HEIGHT - labelBottom - (CItem::STAR_HEIGHT >> 1)) >> 1);
  REVOLUTION_STATUS_SCREEN_CENTER =
      (CItem::BACKGROUND_HEIGHT + CItem::TEXT_BOX_LABEL_Y + CItem::TEXT_BOX_LABEL_HEIGHT) >> 1;
  TROPHY_CENTER_Y = (CItem::PROGRESS_LABEL_Y - CItem::PROGRESS_LABEL_HEIGHT) >> 1;
  STAR_PANEL_Y = CItem::STAR_PANEL_Y + (CItem::STAR_PANEL_HEIGHT >> 1);
  REVOLUTION_LEVEL_RESULT_STAR_PANEL_Y = STAR_PANEL_Y;
  CALIBRATION_BG_CENTER_Y = 3 * H / 5;
  CALIBRATION_SLIDER_SINGLE_HEIGHT = 6;
  CALIBRATION_SLIDER_SINGLE_WIDTH = 34;
  CALIBRATION_SLIDER_SPACE = 2;
  CALIBRATION_SLIDER_Y_COORD = CALIBRATION_BG_CENTER_Y + 116;
  viewportDeccelerateDist = W / 8;

  // The trophy carousel starts over at the new size.
  trophyViewportX = 0;
  trophyViewportTargetX = 0;
  selectedTrophiesList = 0;
  textSet = false;
  if (Instance) Instance->hook_setOtherMenuSplatterLocations();
  initLoadingSplashes();
  // A running or paused level gets a canvas of the new size and the camera
  // clamped again for it.
  if (_canvas && gameState != 0) {
    disposeTileCanvas();
    makeTileCanvas();
    // cleanUpLevel sets avatar to null, so a canvas can exist here without an avatar to centre on.
    if (avatar) updateAnchor(avatar->location, true);
    updateViewportLocation();
    _shouldPaintCanvas = true;
    _repaintRequested = true;
    _fullRepaintInternal = true;
  }
}

}  // namespace defaultpkg
