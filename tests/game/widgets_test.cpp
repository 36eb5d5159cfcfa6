// Touch scripts on the list box, its arrows, the volume entry and the soft
// keys: the widgets answer the pointer of the frame they are painted in and
// leave their command in _lastTrigger. Positions come from the layout table.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "DrawRecorder.h"
#include "IdentifiableArt.h"
#include "PaintFixture.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "java/lang/String.h"

namespace {

using namespace painttest;
using defaultpkg::CItem;
using java::lang::String;
namespace vf = defaultpkg;

constexpr int PRESSED = AppQELplim::POINTER_PRESSED;
constexpr int HELD = AppQELplim::POINTER_HELD;
constexpr int RELEASED = AppQELplim::POINTER_RELEASED;
constexpr int NONE = defaultpkg::NO_TRIGGER;

class Widgets : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    AppQELplim::_currentView = vf::VIEW_OPTION_MENU;
    AppQELplim::_selectedMenuItemIndices[vf::VIEW_OPTION_MENU] = 0;
    AppQELplim::firstVisibleListItemIndex = 0;
    AppQELplim::wasSoundSelected = false;
    AppQELplim::pbx = -1;
    AppQELplim::pby = INT_MAX;
    // The touches of these frames began in the list's own view.
    AppQELplim::tickNumber = 10;
    AppQELplim::_viewEntryTick = 10;
    AppQELplim::_lastPointerPressTick = 10;
    for (int c : {vf::CMD_SELECT, vf::CMD_YES, vf::CMD_NO, vf::CMD_BACK}) {
      AppQELplim::_loadedStrings[c + vf::COMMAND_LABEL_STRING_OFFSET] = new String(u"Ok");
    }
  }
  void TearDown() override {
    AppQELplim::tickNumber = 0;
    AppQELplim::_viewEntryTick = 0;
    AppQELplim::_lastPointerPressTick = -2;
    AppQELplim::_currentView = 0;
    AppQELplim::_applicationSuperState = 0;
    PaintTest::TearDown();
  }
  static void entries(std::vector<int> commands) {
    AppQELplim::_menuItemCount = static_cast<int>(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) AppQELplim::_menuItems[static_cast<int>(i)] = commands[i];
  }
  // The soft-key slots, put back before each frame: a selection change
  // rebuilds them from the (empty) view tables.
  static void commands(int primary, int secondary) {
    for (int s = 0; s < AppQELplim::COMMAND_SLOT_COUNT; ++s) AppQELplim::_currentCommands[s] = vf::NO_COMMAND;
    AppQELplim::_currentCommands[vf::COMMAND_SLOT_PRIMARY] = primary;
    AppQELplim::_currentCommands[vf::COMMAND_SLOT_SECONDARY] = secondary;
  }
  static int selection() { return AppQELplim::_selectedMenuItemIndices[vf::VIEW_OPTION_MENU]; }
  // The centre line of entry i of a list under the title picture.
  static int entryY(int i) {
    int count = AppQELplim::_menuItemCount;
    return CItem::LIST_ITEMS_Y + ((CItem::LIST_ITEMS_HEIGHT - count * CItem::LIST_ITEM_HEIGHT) >> 1) +
           i * CItem::LIST_ITEM_HEIGHT + CItem::LIST_ITEM_HEIGHT / 2;
  }
  // One painted frame of the list with the pointer at (x, y); the trigger
  // it leaves.
  static int listFrame(int state, int x, int y) {
    commands(vf::CMD_SELECT, vf::CMD_BACK);
    pointer(state, x, y);
    AppQELplim::_lastTrigger = NONE;
    AppQELplim::paintListBox(false);
    return AppQELplim::_lastTrigger;
  }
  static int keysFrame(int state, int x, int y, int primary = vf::CMD_YES) {
    commands(primary, vf::CMD_NO);
    pointer(state, x, y);
    AppQELplim::_lastTrigger = NONE;
    AppQELplim::paintButtons(0xFFFFFF, false);
    return AppQELplim::_lastTrigger;
  }
};

TEST_F(Widgets, AnEntrySelectsOnThePressAndFiresOnTheReleaseOnItself) {
  AppQELplim::paintedTitle.release();
  entries({vf::CMD_TILT_CONTROL, vf::CMD_RESET_GAME, vf::CMD_BACK});
  EXPECT_EQ(listFrame(PRESSED, 160, entryY(1)), NONE);
  EXPECT_EQ(selection(), 1);
  // Released on another entry: that one is not selected, nothing fires.
  EXPECT_EQ(listFrame(RELEASED, 160, entryY(2)), NONE);
  EXPECT_EQ(selection(), 1);
  EXPECT_EQ(listFrame(PRESSED, 160, entryY(2)), NONE);
  EXPECT_EQ(listFrame(HELD, 160, entryY(2)), NONE);
  EXPECT_EQ(listFrame(RELEASED, 160, entryY(2)), vf::CMD_SELECT);
  // A press between the list and the keys selects nothing.
  EXPECT_EQ(listFrame(PRESSED, 160, entryY(2) + CItem::LIST_ITEM_HEIGHT), NONE);
  EXPECT_EQ(selection(), 2);
}

// A touch pressed before the list's view was entered (a finger steering
// when the level ended, the pause slide) neither selects an entry, nor
// moves the selection by an arrow, nor fires the chosen entry on release.
TEST_F(Widgets, ATouchPressedBeforeTheListsViewWasEnteredIsIgnored) {
  AppQELplim::paintedTitle.release();
  entries({vf::CMD_TILT_CONTROL, vf::CMD_RESET_GAME, vf::CMD_BACK});
  AppQELplim::_lastPointerPressTick = 9;
  EXPECT_EQ(listFrame(PRESSED, 160, entryY(1)), NONE);
  EXPECT_EQ(selection(), 0);
  EXPECT_EQ(listFrame(HELD, 160, entryY(0)), NONE);
  EXPECT_EQ(listFrame(RELEASED, 160, entryY(0)), NONE);
  EXPECT_EQ(selection(), 0);
  // Pressed in the tick the view was entered: the list's own touch.
  AppQELplim::_lastPointerPressTick = 10;
  EXPECT_EQ(listFrame(PRESSED, 160, entryY(1)), NONE);
  EXPECT_EQ(selection(), 1);
  EXPECT_EQ(listFrame(RELEASED, 160, entryY(1)), vf::CMD_SELECT);
}

TEST_F(Widgets, TheVolumeEntryFiresOnTheSecondTapAndStepsAtItsEnds) {
  AppQELplim::paintedTitle.release();
  entries({vf::CMD_VOLUME, vf::CMD_TILT_CONTROL});
  AppQELplim::_volumeLevel[1] = 2;
  const int y = entryY(0);
  const int middle = CItem::LIST_ITEM_WIDTH / 2;
  listFrame(PRESSED, middle, y);
  EXPECT_EQ(listFrame(RELEASED, middle, y), NONE) << "the first tap only selects";
  listFrame(PRESSED, middle, y);
  EXPECT_EQ(listFrame(RELEASED, middle, y), vf::CMD_SELECT);
  // Inside the left mark, plus its reach: one level down.
  listFrame(PRESSED, CItem::MENU_LEFT_SELECTOR_WIDTH + 7, y);
  EXPECT_EQ(listFrame(RELEASED, CItem::MENU_LEFT_SELECTOR_WIDTH + 7, y), vf::TRIGGER_VOLUME_CHANGED);
  EXPECT_EQ(AppQELplim::_volumeLevel[1], 1);
  listFrame(PRESSED, CItem::MENU_RIGHT_SELECTOR_X - 7, y);
  EXPECT_EQ(listFrame(RELEASED, CItem::MENU_RIGHT_SELECTOR_X - 7, y), vf::TRIGGER_VOLUME_CHANGED);
  EXPECT_EQ(AppQELplim::_volumeLevel[1], 2);
  // Just inside the middle: the entry fires (it was already selected).
  listFrame(PRESSED, CItem::MENU_LEFT_SELECTOR_WIDTH + 8, y);
  EXPECT_EQ(listFrame(RELEASED, CItem::MENU_LEFT_SELECTOR_WIDTH + 8, y), vf::CMD_SELECT);
  // A release on another entry clears the state: back on the volume entry
  // the first tap only selects again.
  listFrame(PRESSED, middle, entryY(1));
  EXPECT_EQ(listFrame(RELEASED, middle, entryY(1)), vf::CMD_SELECT);
  listFrame(PRESSED, middle, y);
  EXPECT_EQ(listFrame(RELEASED, middle, y), NONE);
  // A release that misses the selected volume entry clears it too.
  listFrame(PRESSED, middle, y);
  listFrame(RELEASED, middle, 10);
  listFrame(PRESSED, middle, y);
  EXPECT_EQ(listFrame(RELEASED, middle, y), NONE);
}

TEST_F(Widgets, AListArrowAnswersInsideItAndSixteenPixelsAroundItsCentre) {
  AppQELplim::paintedTitle = new String();
  entries(std::vector<int>(12, vf::CMD_BACK));
  const int cx = CItem::LIST_DOWN_X + CItem::LIST_DOWN_WIDTH / 2;
  const int top = CItem::LIST_DOWN_Y;
  const int bottom = CItem::LIST_DOWN_Y + CItem::LIST_DOWN_HEIGHT;
  const int centreY = CItem::LIST_DOWN_Y + CItem::LIST_DOWN_HEIGHT / 2;
  struct Case {
    const char* name;
    int x, y;
    bool steps;
  } cases[] = {
      {"centre", cx, centreY, true},
      {"bottom edge, included", cx, bottom, true},
      {"one below the edge", cx, bottom + 1, false},
      {"16 above the centre, outside the frame", cx, centreY - 16, true},
      {"17 above the centre", cx, top - 2, false},
      {"left edge", CItem::LIST_DOWN_X, centreY, true},
      {"one left of it", CItem::LIST_DOWN_X - 1, centreY, false},
  };
  ASSERT_GE(centreY - 16, top - 1);
  for (const Case& c : cases) {
    AppQELplim::firstVisibleListItemIndex = 3;
    AppQELplim::_selectedMenuItemIndices[vf::VIEW_OPTION_MENU] = 5;
    listFrame(PRESSED, c.x, c.y);
    EXPECT_EQ(selection(), c.steps ? 6 : 5) << c.name;
  }
  // Only a press steps: held and released pointers on the arrow do not.
  AppQELplim::_selectedMenuItemIndices[vf::VIEW_OPTION_MENU] = 5;
  listFrame(HELD, cx, centreY);
  listFrame(RELEASED, cx, centreY);
  EXPECT_EQ(selection(), 5);
}

TEST_F(Widgets, TheWindowFollowsTheSelection) {
  AppQELplim::paintedTitle = new String();
  entries(std::vector<int>(12, vf::CMD_BACK));
  struct Case {
    int first, sel, expected;
  } cases[] = {{0, 9, 2}, {4, 1, 1}, {2, 5, 2}, {4, 11, 4}, {6, 6, 4}};
  for (const Case& c : cases) {
    AppQELplim::firstVisibleListItemIndex = c.first;
    AppQELplim::_selectedMenuItemIndices[vf::VIEW_OPTION_MENU] = c.sel;
    listFrame(AppQELplim::POINTER_IDLE, -100, -100);
    EXPECT_EQ(AppQELplim::firstVisibleListItemIndex, c.expected) << c.first << " " << c.sel;
  }
  // Fewer entries than the window: from the first, whatever was kept.
  entries({vf::CMD_BACK, vf::CMD_BACK});
  AppQELplim::firstVisibleListItemIndex = 5;
  AppQELplim::_selectedMenuItemIndices[vf::VIEW_OPTION_MENU] = 1;
  listFrame(AppQELplim::POINTER_IDLE, -100, -100);
  EXPECT_EQ(AppQELplim::firstVisibleListItemIndex, 0);
}

TEST_F(Widgets, SoftKeysAreAtLeastFortySixWideWithASixteenPixelMargin) {
  ASSERT_LE(AppQELplim::stringWidth(0, AppQELplim::getCommandLabel(vf::CMD_YES)), 46);
  const int y = CItem::BUTTON_PRIMARY_Y + CItem::BUTTON_PRIMARY_HEIGHT / 2;
  const int primaryRight = CItem::BUTTON_PRIMARY_X + 46;
  const int secondaryLeft = CItem::BUTTON_SECONDARY_X + CItem::BUTTON_SECONDARY_WIDTH - 46;
  struct Case {
    const char* name;
    int pressX, releaseX, releaseY;
    int trigger;
  } cases[] = {
      {"primary", CItem::BUTTON_PRIMARY_X + 5, CItem::BUTTON_PRIMARY_X + 5, y, vf::CMD_YES},
      {"primary, released 16 beside", CItem::BUTTON_PRIMARY_X + 5, primaryRight + 16, y, vf::CMD_YES},
      {"primary, released 17 beside", CItem::BUTTON_PRIMARY_X + 5, primaryRight + 17, y, NONE},
      {"primary, released 16 above", CItem::BUTTON_PRIMARY_X + 5, CItem::BUTTON_PRIMARY_X + 5,
       CItem::BUTTON_PRIMARY_Y - 16, vf::CMD_YES},
      {"secondary", secondaryLeft + 5, secondaryLeft + 5, y, vf::CMD_NO},
      {"secondary, released 17 left of it", secondaryLeft + 5, secondaryLeft - 17, y, NONE},
      {"pressed on one, released on the other", CItem::BUTTON_PRIMARY_X + 5, secondaryLeft + 5, y, NONE},
      {"between the keys", primaryRight + 40, primaryRight + 40, y, NONE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keysFrame(PRESSED, c.pressX, y), NONE) << c.name;
    EXPECT_EQ(keysFrame(RELEASED, c.releaseX, c.releaseY), c.trigger) << c.name;
  }
}

TEST_F(Widgets, TheSelectCommandHidesThePrimaryKeyButNotTheSecondary) {
  const int y = CItem::BUTTON_PRIMARY_Y + 10;
  keysFrame(PRESSED, CItem::BUTTON_PRIMARY_X + 5, y, vf::CMD_SELECT);
  EXPECT_EQ(keysFrame(RELEASED, CItem::BUTTON_PRIMARY_X + 5, y, vf::CMD_SELECT), NONE);
  const int x = CItem::BUTTON_SECONDARY_X + CItem::BUTTON_SECONDARY_WIDTH - 10;
  keysFrame(PRESSED, x, y, vf::CMD_SELECT);
  EXPECT_EQ(keysFrame(RELEASED, x, y, vf::CMD_SELECT), vf::CMD_NO);
}

TEST_F(Widgets, WhileSuspendedTheKeysNeitherDrawNorFire) {
  AppQELplim::_applicationSuperState = AppQELplim::SUPER_STATE_SUSPENDED;
  clear(0x123456);
  AppQELplim::button1SplatterX = 20;
  AppQELplim::button1SplatterY = 460;
  const int y = CItem::BUTTON_PRIMARY_Y + 10;
  keysFrame(PRESSED, CItem::BUTTON_PRIMARY_X + 5, y);
  commands(vf::CMD_YES, vf::CMD_NO);
  pointer(RELEASED, CItem::BUTTON_PRIMARY_X + 5, y);
  AppQELplim::_lastTrigger = NONE;
  AppQELplim::paintButtons(0xFFFFFF, true);
  EXPECT_EQ(AppQELplim::_lastTrigger, NONE);
  for (int x = 0; x < 320; x += 7) EXPECT_EQ(at(x, 460), 0x123456u) << x;
}

// The labels sit at their keys' outer edges, the primary's left and the
// secondary's right, in font 0; a key the finger pressed and still holds
// within its margin writes its label in font 2.
TEST_F(Widgets, SoftKeyLabelsSitAtTheirOuterEdgesAndLookPressedUnderTheFinger) {
  ASSERT_EQ(draw_recorder::recordedFonts(), nullptr);
  auto* recorder = new draw_recorder::RecordingGraphics(target);
  AppQELplim::graphics = Reference<Graphics>(recorder);
  AppQELplim::_loadedStrings[vf::CMD_YES + vf::COMMAND_LABEL_STRING_OFFSET] = new String(u"Yes");
  AppQELplim::_loadedStrings[vf::CMD_NO + vf::COMMAND_LABEL_STRING_OFFSET] = new String(u"No");
  ASSERT_LE(AppQELplim::stringWidth(0, AppQELplim::getCommandLabel(vf::CMD_YES)), 46) << "a 46-pixel key";
  const int y = CItem::BUTTON_PRIMARY_Y + 10;
  const int secondaryRight = CItem::BUTTON_SECONDARY_X + CItem::BUTTON_SECONDARY_WIDTH;
  auto labels = [&](int state, int x) {
    recorder->texts.clear();
    keysFrame(state, x, y);
    return recorder->texts;
  };
  using T = draw_recorder::Text;
  const int left = Graphics::LEFT, right = Graphics::RIGHT;
  struct Case {
    const char* what;
    int pressX, holdX;
    int primaryFont, secondaryFont;
  } cases[] = {
      {"untouched", -1000, -1000, 0, 0},
      {"primary held", CItem::BUTTON_PRIMARY_X + 5, CItem::BUTTON_PRIMARY_X + 5, 2, 0},
      {"primary held 16 beside", CItem::BUTTON_PRIMARY_X + 5, CItem::BUTTON_PRIMARY_X + 46 + 16, 2, 0},
      {"primary, the finger slid away", CItem::BUTTON_PRIMARY_X + 5, CItem::BUTTON_PRIMARY_X + 46 + 17, 0, 0},
      {"secondary held", secondaryRight - 5, secondaryRight - 5, 0, 2},
  };
  for (const Case& c : cases) {
    AppQELplim::pbx = -1;
    AppQELplim::pby = INT_MAX;
    labels(PRESSED, c.pressX);
    EXPECT_EQ(labels(HELD, c.holdX),
              (std::vector<T>{{c.primaryFont, "Yes", CItem::BUTTON_PRIMARY_X, CItem::BUTTON_PRIMARY_Y, left},
                              {c.secondaryFont, "No", secondaryRight, CItem::BUTTON_SECONDARY_Y, right}}))
        << c.what;
  }
  AppQELplim::graphics = target->getGraphics();
}

// The selected entry's two dots start at the label's edges, run outward by
// the label's left margin, shrink from 16 pixels and fade from white to pale
// cyan over each 500 ms of the application clock.
TEST_F(Widgets, TheSelectionDotsRunOutwardShrinkAndFadeEveryHalfSecond) {
  auto* recorder = new draw_recorder::RecordingGraphics(target);
  AppQELplim::graphics = Reference<Graphics>(recorder);
  AppQELplim::_resetItemStack();
  const int lx = CItem::LIST_ITEM_LABEL_X, lw = CItem::LIST_ITEM_LABEL_WIDTH;
  struct Dot {
    int x, size, colour;
  };
  struct Case {
    int phase;
    Dot right, left;
  } cases[] = {
      {0, {lx + lw - 1, 16, 0xFFFFFF}, {lx - 16 + 1, 16, 0xFFFFFF}},
      {250, {lx + lw + lx / 2 - 1, 8, 0xCEF8FE}, {lx - lx / 2 - 8 + 1, 8, 0xCEF8FE}},
      {499, {lx + lw + lx * 499 / 500 - 1, 1, 0x9DF2FE}, {lx - lx * 499 / 500, 1, 0x9DF2FE}},
  };
  auto dots = [&] {
    std::vector<draw_recorder::Call> e = recorder->of(draw_recorder::Call::ELLIPSE);
    recorder->calls.clear();
    return e;
  };
  for (const Case& c : cases) {
    AppQELplim::paintMenuCircleIndicator(c.phase, true);
    AppQELplim::paintMenuCircleIndicator(c.phase, false);
    std::vector<draw_recorder::Call> e = dots();
    ASSERT_EQ(e.size(), 2u) << c.phase;
    const Dot* want[2] = {&c.right, &c.left};
    for (int k = 0; k < 2; ++k) {
      const int s = want[k]->size;
      EXPECT_EQ(e[k].at, (std::vector<int>{want[k]->x, 240 - s / 2, s, s})) << c.phase << (k ? " left" : " right");
      EXPECT_EQ(e[k].color, want[k]->colour) << c.phase;
    }
  }
  // The phase is the application clock's time modulo 500.
  advance(500 - AppQELplim::getGlobalTime() % 500 + 250);
  AppQELplim::drawMenuSelectorAnimation(false, false);
  std::vector<draw_recorder::Call> e = dots();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].at[2], 8);
  advance(500);
  AppQELplim::drawMenuSelectorAnimation(false, false);
  EXPECT_EQ(dots()[0].at, e[0].at);
  AppQELplim::graphics = target->getGraphics();
}

// An entry's prefix icon and where its label starts: the lock of a locked
// district or level one pixel under the centre line, the text 14 pixels on;
// the news badge of the score menus' entries on the centre line, turning
// one frame every three ticks, the text 12 pixels on; no icon otherwise.
TEST_F(Widgets, ALockedOrNewEntryShowsItsIconAndItsLabelStartsPastIt) {
  AppQELplim::_loadDatabaseTables();
  identifiable_art::load(game.host.files.bundleDir());
  ASSERT_EQ(draw_recorder::recordedFonts(), nullptr);
  auto* recorder = new draw_recorder::RecordingGraphics(target);
  AppQELplim::graphics = Reference<Graphics>(recorder);
  constexpr int LOCK = 107, BADGE = 108, NO_ICON = -1;
  AppQELplim::_loadedStrings[57] = new String(u"Scores");
  AppQELplim::_loadedStrings[65] = new String(u"High");
  AppQELplim::_loadedStrings[66] = new String(u"Medals");
  AppQELplim::_loadedStrings[86 + 1] = new String(u"Harbour");
  AppQELplim::_loadedStrings[241] = new String(u"Level");
  struct Case {
    const char* what;
    int view;
    const char16_t* label;  // of the list's one entry; the selectors name their own
    bool newTrophies, newHighScore, unlocked;
    int icon, iconY, textOffset;  // iconY in the entry's frame
  } cases[] = {
      {"main menu, new trophies", vf::VIEW_MAIN_MENU, u"Scores", true, false, true, BADGE, 22, 12},
      {"main menu, a new high score", vf::VIEW_MAIN_MENU, u"Scores", false, true, true, BADGE, 22, 12},
      {"main menu, nothing new", vf::VIEW_MAIN_MENU, u"Scores", false, false, true, NO_ICON, 0, 0},
      {"main menu, another entry", vf::VIEW_MAIN_MENU, u"Play", true, true, true, NO_ICON, 0, 0},
      {"score menu, new trophies", vf::VIEW_LOCAL_HIGH_SCORE_MENU, u"Medals", true, false, true, BADGE, 22, 12},
      {"score menu, trophies but a new score", vf::VIEW_LOCAL_HIGH_SCORE_MENU, u"Medals", false, true, true, NO_ICON,
       0, 0},
      {"score menu, a new high score", vf::VIEW_LOCAL_HIGH_SCORE_MENU, u"High", false, true, true, BADGE, 22, 12},
      {"score menu's entry in the main menu", vf::VIEW_MAIN_MENU, u"High", true, true, true, NO_ICON, 0, 0},
      {"a locked district", vf::VIEW_SELECT_DISTRICT, nullptr, true, true, false, LOCK, 18, 14},
      {"an open district", vf::VIEW_SELECT_DISTRICT, nullptr, true, true, true, NO_ICON, 0, 0},
      {"a locked level", vf::VIEW_SELECT_LEVEL, nullptr, false, false, false, LOCK, 18, 14},
      {"an open level", vf::VIEW_SELECT_LEVEL, nullptr, false, false, true, NO_ICON, 0, 0},
  };
  AppQELplim::currentGameMode = AppQELplim::GAME_MODE_REVOLUTION;
  AppQELplim::currentDistrict = 1;
  AppQELplim::currentLevel = 2;
  for (const Case& c : cases) {
    const bool selector = !c.label;
    AppQELplim::_currentView = c.view;
    AppQELplim::_selectedMenuItemIndices[c.view] = 0;
    AppQELplim::newTrophiesToBeViewed = c.newTrophies;
    AppQELplim::newHighscoreToBeViewed = c.newHighScore;
    AppQELplim::unlockedFreeSplashLevels[4] = c.unlocked;
    AppQELplim::unlockedRevolutionLevels[6] = c.unlocked;
    if (!selector) {
      AppQELplim::_loadedStrings[vf::CMD_TILT_CONTROL + vf::COMMAND_LABEL_STRING_OFFSET] = new String(c.label);
      entries({vf::CMD_TILT_CONTROL});
    }
    // The badge's frame over nine ticks; the lock and the label stay.
    for (int tick = 0; tick < 9; ++tick) {
      SCOPED_TRACE(testing::Message() << c.what << ", tick " << tick);
      AppQELplim::tickNumber = 100 * 9 + tick;
      recorder->calls.clear();
      recorder->texts.clear();
      noPointer();
      AppQELplim::paintListBox(selector);
      ASSERT_EQ(recorder->texts.size(), 1u);
      const draw_recorder::Text& t = recorder->texts[0];
      const int x0 = 160 - AppQELplim::stringWidth(t.font, AppQELplim::getGeneralListItemLabel(0)) / 2;
      EXPECT_EQ(t.x, x0 + c.textOffset);
      std::vector<draw_recorder::Call> icons;
      for (const draw_recorder::Call& o : recorder->of(draw_recorder::Call::OUTFIT)) {
        if (o.outfit == LOCK || o.outfit == BADGE) icons.push_back(o);
      }
      if (c.icon == NO_ICON) {
        EXPECT_TRUE(icons.empty());
        continue;
      }
      ASSERT_EQ(icons.size(), 1u);
      EXPECT_EQ(icons[0].outfit, c.icon);
      EXPECT_EQ(icons[0].at, (std::vector<int>{x0, c.iconY}));
      EXPECT_EQ(icons[0].frame, c.icon == BADGE ? tick / 3 : 0);
    }
  }
  AppQELplim::newTrophiesToBeViewed = AppQELplim::newHighscoreToBeViewed = false;
  AppQELplim::currentGameMode = AppQELplim::currentDistrict = AppQELplim::currentLevel = 0;
  AppQELplim::graphics = target->getGraphics();
}

TEST_F(Widgets, AnEmptyTitleDrawsNotEvenItsBand) {
  clear(0x000000);
  AppQELplim::paintTitle(Reference<String>(new String()), true, true);
  EXPECT_EQ(at(CItem::TEXT_BOX_LABEL_X + 5, CItem::TEXT_BOX_LABEL_Y + 5), 0u);
  AppQELplim::paintTitle(Reference<String>(new String(u"T")), true, true);
  EXPECT_EQ(at(CItem::TEXT_BOX_LABEL_X + 5, CItem::TEXT_BOX_LABEL_Y + 5), 0x9B5DA0u);
  AppQELplim::paintTitle(Reference<String>(new String(u"T")), true, false);
  EXPECT_EQ(at(CItem::LABEL_X + 5, CItem::LABEL_Y + 5), 0x72ECFEu);
}

}  // namespace
