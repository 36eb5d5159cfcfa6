// The screen layout table and the values derived from it: all 62 elements
// at the design size, a larger and a smaller screen, the element lookup
// and the packed rectangles read back unsigned.
#include <gtest/gtest.h>

#include <array>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Config.h"
#include "support/GameHarness.h"

namespace {

using defaultpkg::AppQELplim;
using defaultpkg::CItem;
using defaultpkg::Config;

// One element's place in plain ints, the common form in which the design table and the unpacked
// table entries are compared. The defaulted comparison needs all four numbers to match.
struct Rect {
  int x, y, w, h;
  bool operator==(const Rect&) const = default;
};

// Found by googletest through the argument's namespace, so a failed comparison prints
// "0,383,28,32" instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << r.x << "," << r.y << "," << r.w << "," << r.h;
}

// Takes a packed element apart: x in the top 16 bits, then y, width and height in the lowest 16.
// The mask follows each shift, so sign bits drawn in by shifting a negative value are dropped, and
// each field comes out as 0 to 65535 and never negative.
Rect unpack(long long item) {
  return {static_cast<int>(item >> 48 & 0xFFFF), static_cast<int>(item >> 32 & 0xFFFF),
          static_cast<int>(item >> 16 & 0xFFFF), static_cast<int>(item & 0xFFFF)};
}

// The design table, by element index.
constexpr std::array<Rect, 62> kDesign{{
    {0, 0, 320, 480},    {0, 0, 320, 480},     {0, 0, 320, 480},     {0, 252, 320, 34},    {277, 199, 43, 41},
    {236, 70, 84, 26},   {0, 0, 320, 480},     {0, 44, 320, 416},    {0, 44, 320, 416},    {160, 332, 160, 34},
    {0, 44, 320, 416},   {133, 416, 55, 31},   {0, 0, 320, 480},     {133, 359, 55, 31},   {32, 342, 258, 30},
    {22, 45, 276, 399},  {48, 286, 218, 147},  {35, 150, 253, 208},  {0, 220, 320, 18},    {0, 280, 320, 68},
    {0, 165, 320, 44},   {0, 0, 320, 480},     {14, 120, 293, 269},  {2, 447, 139, 32},    {0, 199, 43, 41},
    {133, 159, 55, 31},  {0, 65, 320, 382},    {133, 119, 55, 31},   {52, 228, 190, 18},   {43, 168, 234, 38},
    {2, 447, 316, 32},   {0, 53, 320, 151},    {0, 4, 320, 159},     {133, 288, 55, 31},   {0, 447, 320, 32},
    {0, 252, 320, 34},   {17, 358, 283, 62},   {0, 286, 320, 142},   {133, 43, 55, 31},    {0, 32, 320, 54},
    {0, 5, 320, 38},     {0, 32, 320, 416},    {236, 42, 84, 26},    {32, 274, 254, 24},   {0, 32, 320, 416},
    {0, 32, 320, 416},   {0, 0, 320, 448},     {133, 406, 55, 31},   {0, 320, 160, 60},    {0, 42, 104, 26},
    {0, 44, 320, 208},   {0, 94, 320, 342},    {48, 317, 218, 86},   {0, 158, 320, 62},    {177, 447, 139, 32},
    {133, 414, 55, 31},  {106, 160, 96, 68},   {0, 5, 320, 38},      {22, 73, 276, 353},   {0, 165, 320, 271},
    {0, 383, 28, 32},    {0, 32, 320, 416},
}};

// The layout lives in statics that outlast a test, so TearDown scales the table back to the design
// size. It does not recompute the derived values in AppQELplim; a test that reads those has to
// call size() first.
class Layout : public ::testing::Test {
 protected:
  testsupport::GameHarness game;
  void TearDown() override { CItem::scaleLayout(320, 480); }
  // Sets up both halves of the layout for one screen size. The table is scaled first because the
  // second call derives its values from it; swapped, they would still belong to the previous size.
  static void size(int w, int h) {
    CItem::scaleLayout(w, h);
    AppQELplim::updateLayoutDependentValues();
  }
};

TEST_F(Layout, EveryElementAtTheDesignSizeAndItsFourInts) {
  size(320, 480);
  // The design table is indexed without a bounds check, so ELEMENT_COUNT must not grow past its 62
  // entries unless rows are added there too.
  for (int i = 0; i < CItem::ELEMENT_COUNT; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(unpack(CItem::_getElementData(i)), kDesign[static_cast<size_t>(i)]);
  }
  // The ints agree with the packed form.
  EXPECT_EQ((Rect{CItem::TEXT_BOX_CONTENT_X, CItem::TEXT_BOX_CONTENT_Y, CItem::TEXT_BOX_CONTENT_WIDTH,
                  CItem::TEXT_BOX_CONTENT_HEIGHT}),
            unpack(CItem::TEXT_BOX_CONTENT));
  // The two accessors pick the width and the height out of a packed element, here 139 by 32.
  EXPECT_EQ(AppQELplim::itemD3(CItem::BUTTON_SECONDARY), 139);
  EXPECT_EQ(AppQELplim::itemD4(CItem::BUTTON_SECONDARY), 32);
}

TEST_F(Layout, TheLookupAnswersOnlyTheSixtyTwoIndices) {
  size(320, 480);
  // Read in 16-bit groups, the constant is x 0, y 0x17F = 383, width 0x1C = 28 and height 0x20 =
  // 32, which is row 60 of the design table.
  EXPECT_EQ(CItem::_getElementData(60), 0x0000017F001C0020LL);
  // 62 is the first index past the end. An index outside the table on either side yields -1, all
  // bits set, rather than a neighbouring entry.
  EXPECT_EQ(CItem::_getElementData(62), -1);
  EXPECT_EQ(CItem::_getElementData(-1), -1);
}

// The screen is 160 wider and 320 higher than the design. The text box takes up both differences,
// 276 + 160 = 436 and 353 + 320 = 673, while a list item grows in width alone and stays 44 high.
TEST_F(Layout, ALargerScreenStretchesAndKeepsFixedSizes) {
  size(480, 800);
  EXPECT_EQ(unpack(CItem::BACKGROUND), (Rect{0, 0, 480, 800}));
  EXPECT_EQ(unpack(CItem::TEXT_BOX_CONTENT), (Rect{22, 73, 436, 673}));
  EXPECT_EQ(unpack(CItem::LIST_ITEM), (Rect{0, 165, 480, 44}));
  // The left edge stays at 177 and the width grows to 139 + 160 = 299; the button keeps its height
  // of 32 and moves down with the bottom edge, 447 + 320 = 767.
  EXPECT_EQ(unpack(CItem::BUTTON_SECONDARY), (Rect{177, 767, 299, 32}));
  // At this width the two soft-key areas overlap.
  EXPECT_GT(CItem::BUTTON_PRIMARY_X + CItem::BUTTON_PRIMARY_WIDTH, CItem::BUTTON_SECONDARY_X);
  // Seven more than the 8 at the design size: the 320 extra pixels hold seven further rows of 44.
  EXPECT_EQ(AppQELplim::VISIBLE_LIST_ITEM_COUNT, 15);
  EXPECT_EQ(AppQELplim::CANVAS_COL_COUNT, 16);
  EXPECT_EQ(AppQELplim::CANVAS_ROW_COUNT, 26);
}

// Here the differences are negative, -220 and -380. The text panel still has room, 276 - 220 = 56
// and 399 - 380 = 19; a stretched size that would fall below zero becomes 0, and fixed sizes such
// as the list item's height are untouched.
TEST_F(Layout, ASmallerScreenClampsStretchedSizesAtZero) {
  size(100, 100);
  EXPECT_EQ(unpack(CItem::TEXT_BOX_PANEL), (Rect{22, 45, 56, 19}));
  EXPECT_EQ(CItem::TROPHY_BAR_HEIGHT, 0);
  EXPECT_EQ(CItem::LIST_ITEM_HEIGHT, 44);
  EXPECT_EQ(CItem::STAR_PANEL_WIDTH, 283);
  // Below the design size the example elements sit at negative positions;
  // their packed fields still read back as 16-bit values.
  EXPECT_EQ(CItem::EXAMPLE08_X, -440);
  // The packed field keeps only the low 16 bits, so -440 reads back as 65536 - 440 = 65096. Code
  // that needs the sign has to use the separate int.
  EXPECT_EQ(unpack(CItem::EXAMPLE08).x, -440 & 0xFFFF);
}

TEST_F(Layout, DerivedValuesAtTheDesignSize) {
  size(320, 480);
  // The rows copy the values when the array is built, so size() has to run before this point. Some
  // numbers hang together: the canvas is 11 * 32 = 352 by 16 * 32 = 512, and 20971520 is 320 *
  // 65536.
  struct Case {
    const char* name;
    int actual, expected;
  } cases[] = {
      {"VIEWPORT_WIDTH", AppQELplim::VIEWPORT_WIDTH, 320},
      {"VIEWPORT_HEIGHT", AppQELplim::VIEWPORT_HEIGHT, 480},
      {"CANVAS_COL_COUNT", AppQELplim::CANVAS_COL_COUNT, 11},
      {"CANVAS_ROW_COUNT", AppQELplim::CANVAS_ROW_COUNT, 16},
      {"CANVAS_WIDTH", AppQELplim::CANVAS_WIDTH, 352},
      {"CANVAS_HEIGHT", AppQELplim::CANVAS_HEIGHT, 512},
      {"TRUE_VIEWPORT_HALF_WIDTH", AppQELplim::TRUE_VIEWPORT_HALF_WIDTH, 160},
      {"TRUE_VIEWPORT_HALF_HEIGHT", AppQELplim::TRUE_VIEWPORT_HALF_HEIGHT, 240},
      {"VIEWPORT_REAL_HEIGHT", AppQELplim::VIEWPORT_REAL_HEIGHT, 480},
      {"VISIBLE_LIST_ITEM_COUNT", AppQELplim::VISIBLE_LIST_ITEM_COUNT, 8},
      {"MENU_SELECTOR_BASE_SIZE", AppQELplim::MENU_SELECTOR_BASE_SIZE, 16},
      {"LEVEL_STARS_X", AppQELplim::LEVEL_STARS_X, 71},
      {"MENU_RANDOM_SPLATTER_MAX_HEIGHT", AppQELplim::MENU_RANDOM_SPLATTER_MAX_HEIGHT, 320},
      {"MENU_BUTTON_SPLATTER_MAX_VARIATION", AppQELplim::MENU_BUTTON_SPLATTER_MAX_VARIATION, 32},
      {"VIEWPORT_SCROLL_SPEED", AppQELplim::VIEWPORT_SCROLL_SPEED, 81920},
      {"TROPHY_VIEWPORT_MOVE_FP", AppQELplim::TROPHY_VIEWPORT_MOVE_FP, 1310720},
      {"TROPHIES_TOTAL_WIDTH_FP", AppQELplim::TROPHIES_TOTAL_WIDTH_FP, 20971520},
      {"TROPHY_MEDAL_ROW_DIVIDER", AppQELplim::TROPHY_MEDAL_ROW_DIVIDER, 5},
      {"TROPHY_MEDAL_MAX_SIZE", AppQELplim::TROPHY_MEDAL_MAX_SIZE, 16},
      {"ZONE_SELECTED_RISE", AppQELplim::ZONE_SELECTED_RISE, 17},
      {"ZONE_BASE_Y", AppQELplim::ZONE_BASE_Y, 252},
      {"ANCHOR_VIEW_X_BORDERS", AppQELplim::ANCHOR_VIEW_X_BORDERS, 245760},
      {"ANCHOR_VIEW_Y_BORDERS", AppQELplim::ANCHOR_VIEW_Y_BORDERS, 368640},
      {"PLIM_LETTERS_Y_LOCATION", AppQELplim::PLIM_LETTERS_Y_LOCATION, 360},
      {"SIMPLE_MSG_Y_LOCATION", AppQELplim::SIMPLE_MSG_Y_LOCATION, 96},
      {"SIMPLE_MSG_MAX_HEIGHT", AppQELplim::SIMPLE_MSG_MAX_HEIGHT, 264},
      {"DISTRICT_STAR_COUNT_Y", AppQELplim::DISTRICT_STAR_COUNT_Y, 368},
      {"REVOLUTION_STATUS_SCREEN_CENTER", AppQELplim::REVOLUTION_STATUS_SCREEN_CENTER, 261},
      {"TROPHY_CENTER_Y", AppQELplim::TROPHY_CENTER_Y, 109},
      {"STAR_PANEL_Y", AppQELplim::STAR_PANEL_Y, 389},
      {"REVOLUTION_LEVEL_RESULT_STAR_PANEL_Y", AppQELplim::REVOLUTION_LEVEL_RESULT_STAR_PANEL_Y, 389},
      {"CALIBRATION_BG_CENTER_Y", AppQELplim::CALIBRATION_BG_CENTER_Y, 288},
      {"CALIBRATION_SLIDER_Y_COORD", AppQELplim::CALIBRATION_SLIDER_Y_COORD, 404},
      {"viewportDeccelerateDist", AppQELplim::viewportDeccelerateDist, 40},
  };
  // The name tells which row failed, and since EXPECT does not stop the loop, one run reports
  // every value that is off.
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// The column count is the width divided by 32, rounded up, plus one. 320 fills exactly 10 cells
// and gives 11; 321 needs an eleventh cell and gives 12, the same as 352, which fills 11 exactly.
TEST_F(Layout, CanvasCellsCoverTheScreenWithOneToSpare) {
  struct Case {
    int width, cols;
  } cases[] = {{320, 11}, {352, 12}, {321, 12}, {100, 5}, {32, 2}};
  for (const Case& c : cases) {
    size(c.width, 480);
    EXPECT_EQ(AppQELplim::CANVAS_COL_COUNT, c.cols) << c.width;
    // The canvas is whole cells wide, not as wide as the screen: a width of 100 gives 5 * 32 =
    // 160.
    EXPECT_EQ(AppQELplim::CANVAS_WIDTH, c.cols * 32) << c.width;
  }
}

// The carousel fields and the text flag get values other than their reset state first, so the
// checks can tell a reset from a value that was there already. Recomputing the layout therefore
// drops the selected trophy list and the scroll position.
TEST_F(Layout, TheUpdateStartsTheCarouselOverAndPlacesTheSplatters) {
  AppQELplim::trophyViewportX = 5000;
  AppQELplim::trophyViewportTargetX = 7000;
  AppQELplim::selectedTrophiesList = 3;
  AppQELplim::textSet = true;
  // Emptied beforehand, so that an array found after size() must have been made by the update.
  AppQELplim::loadingSplashStartTimes.release();
  size(320, 480);
  EXPECT_EQ(AppQELplim::trophyViewportX, 0);
  EXPECT_EQ(AppQELplim::trophyViewportTargetX, 0);
  EXPECT_EQ(AppQELplim::selectedTrophiesList, 0);
  EXPECT_FALSE(AppQELplim::textSet);
  ASSERT_TRUE(AppQELplim::loadingSplashStartTimes);
  EXPECT_EQ(AppQELplim::lastLoadinSplashIdx, 0);
}

}  // namespace
