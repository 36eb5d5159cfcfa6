// Commands, soft keys and lists on a fixture graph: which offered commands
// are shown and where, refreshes, the text box's own command, labels, the
// menu and selection stepping, the soft key of the key path, and the
// load-time check of the command table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contentc/Database.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "support/ViewFlowHarness.h"

using namespace defaultpkg;
using java::lang::String;
using testsupport::ViewFlowHarness;

namespace {

// Copies the characters one by one so a label can be compared with a u"" literal. A null reference
// gives an empty string, so a test that must tell a null label from an empty one has to check the
// reference itself.
std::u16string text(const Reference<String>& s) {
  std::u16string out;
  for (int i = 0; s && i < s->length(); ++i) out += static_cast<char16_t>(s->charAt(i));
  return out;
}

// These four index game().predicates; setting an entry makes the fixture graph's condition of the
// same hook hold.
constexpr int kPredTiltEnabled = 3;  // hook_isTiltControlEnabled
constexpr int kPredCalibrated = 4;   // hook_isCalibrated
constexpr int kPredTraining = 7;     // hook_isTrainingMode
constexpr int kPredFreeSplash = 16;  // hook_isFreeSplash
// Operation numbers as performOperation takes them.
constexpr int kOpTickDistrictSelection = 17;
constexpr int kOpTickLevelSelection = 18;

// CMD_MORE has a slot here but no view lists it, because it reaches the primary key only through a
// text box. Text box 1 of VIEW_LEVEL_INFO is the one the paging test replaces.
const char* const kCommands = R"(
command CMD_OK COMMAND_SLOT_PRIMARY
command CMD_BACK COMMAND_SLOT_SECONDARY
command CMD_SKIP_CALIBRATION COMMAND_SLOT_SECONDARY
command CMD_SELECT COMMAND_SLOT_PRIMARY_ALT
command CMD_MENU COMMAND_SLOT_SECONDARY
command CMD_VOLUME COMMAND_SLOT_MENU_ITEM
command CMD_TILT_CONTROL COMMAND_SLOT_MENU_ITEM
command CMD_RESET_GAME COMMAND_SLOT_MENU_ITEM
command CMD_MORE COMMAND_SLOT_PRIMARY

view VIEW_INITIAL_WAIT
  on TRIGGER_ANY_KEY -> VIEW_CALIBRATE_TILT_CONTROLS

# Two commands of the secondary slot.
view VIEW_CALIBRATE_TILT_CONTROLS
  on CMD_OK -> VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM
  on CMD_BACK if !hook_isTrainingMode -> TARGET_BACK
  on CMD_SKIP_CALIBRATION if !hook_isFreeSplash -> VIEW_OPTION_MENU

view VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM
  on CMD_OK do hook_playMenu -> VIEW_OPTION_MENU
  on CMD_BACK if hook_isCalibrated -> TARGET_BACK

view VIEW_OPTION_MENU
  on CMD_SELECT -> TARGET_SELECTED_ITEM
  on CMD_BACK -> TARGET_BACK
  on CMD_VOLUME -> TARGET_CONSUME
  on CMD_TILT_CONTROL if hook_isTiltControlEnabled -> VIEW_CALIBRATE_TILT_CONTROLS
  on CMD_RESET_GAME -> VIEW_SELECT_DISTRICT

view VIEW_SELECT_DISTRICT
  on CMD_SELECT -> VIEW_SELECT_LEVEL
  on CMD_MENU -> VIEW_OPTION_MENU

view VIEW_SELECT_LEVEL
  on CMD_SELECT -> VIEW_LEVEL_INFO
  on CMD_BACK -> TARGET_BACK

view VIEW_LEVEL_INFO
  textbox 1 custom
  on CMD_OK -> VIEW_OPTION_MENU
  on CMD_BACK -> TARGET_BACK
)";

class Commands : public ::testing::Test {
 protected:
  void SetUp() override { start(testsupport::compileViewFlow(kCommands)); }

  // The log is cleared after startFlow so that a test sees only the operations it causes itself;
  // the soft key test compares the whole log with a single entry.
  void start(const std::vector<std::uint8_t>& db) {
    harness_ = std::make_unique<ViewFlowHarness>(db);
    harness_->startFlow();
    game().clearLog();
  }
  testsupport::RecordingGame& game() { return *harness_->game; }
  void enter(int view) { AppQELplim::enterView(view, false); }
  static int slot(int s) { return AppQELplim::_currentCommands[s]; }
  // Only the first _menuItemCount entries of the array count as menu items, so the copy stops
  // there.
  static std::vector<int> menuItems() {
    return std::vector<int>(AppQELplim::_menuItems->data, AppQELplim::_menuItems->data + AppQELplim::_menuItemCount);
  }
  // Both flags are static and stay set until something clears them. Clearing them just before a
  // step makes a later check speak for that step alone.
  static void clearRepaint() {
    AppQELplim::_repaintRequested = false;
    AppQELplim::_fullRepaintInternal = false;
  }

  // Owns the game the tests talk to; game() may only be used after start has filled it.
  std::unique_ptr<ViewFlowHarness> harness_;
};

// The calibrated predicate starts out false, so on entry CMD_BACK is held back and the secondary
// slot stays empty.
TEST_F(Commands, ACommandIsShownExactlyWhenItsPredicateHoldsAndARefreshRepaintsOnlyAChange) {
  enter(VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM);
  EXPECT_EQ(slot(COMMAND_SLOT_PRIMARY), CMD_OK);
  EXPECT_EQ(slot(COMMAND_SLOT_SECONDARY), NO_COMMAND);

  clearRepaint();
  AppQELplim::refreshCommands();
  EXPECT_FALSE(AppQELplim::_repaintRequested) << "nothing changed";

  game().predicates[kPredCalibrated] = true;
  // Has to be asked before the refresh: areCommandsChanged compares the shown commands with what
  // the predicates now allow, and after the refresh the two agree again.
  EXPECT_TRUE(AppQELplim::areCommandsChanged());
  AppQELplim::refreshCommands();
  EXPECT_EQ(slot(COMMAND_SLOT_PRIMARY), CMD_OK);
  EXPECT_EQ(slot(COMMAND_SLOT_SECONDARY), CMD_BACK);
  EXPECT_TRUE(AppQELplim::_repaintRequested);
  EXPECT_TRUE(AppQELplim::_fullRepaintInternal);
  EXPECT_FALSE(AppQELplim::areCommandsChanged());

  // No refresh while a view change is half done.
  game().predicates[kPredCalibrated] = false;
  // The predicate no longer allows CMD_BACK, yet the refresh leaves it in its slot as long as this
  // flag is set. The flag is set by hand here, so it is also put back by hand.
  AppQELplim::_inTransition = true;
  AppQELplim::refreshCommands();
  EXPECT_EQ(slot(COMMAND_SLOT_SECONDARY), CMD_BACK);
  AppQELplim::_inTransition = false;
}

TEST_F(Commands, ALaterShownCommandOfTheSameSlotTakesIt) {
  struct Case {
    bool training;
    bool free;
    int secondary;
  };
  // Both conditions are negated. With both predicates false, CMD_BACK and CMD_SKIP_CALIBRATION are
  // both allowed and the skip command wins the slot; with free set only CMD_BACK is left; with
  // both set neither is.
  const Case cases[] = {
      {false, false, CMD_SKIP_CALIBRATION},
      {false, true, CMD_BACK},
      {true, true, NO_COMMAND},
  };
  for (const Case& c : cases) {
    game().predicates[kPredTraining] = c.training;
    game().predicates[kPredFreeSplash] = c.free;
    // The predicates are set before entering, since entering is what works out the slots here.
    enter(VIEW_CALIBRATE_TILT_CONTROLS);
    EXPECT_EQ(slot(COMMAND_SLOT_SECONDARY), c.secondary) << c.training << c.free;
    EXPECT_EQ(slot(COMMAND_SLOT_PRIMARY), CMD_OK);
  }
}

TEST_F(Commands, MenuItemsAreListedInIdOrderAndAStoredSelectionBeyondThemIsClamped) {
  struct Case {
    int view;
    int stored;
    int clamped;
  };
  // A view without menu items clamps a stored selection above 0 to -1 but
  // keeps 0.
  const Case cases[] = {{VIEW_OPTION_MENU, 5, 1}, {VIEW_OPTION_MENU, 1, 1},
                        {VIEW_OPTION_MENU, 0, 0}, {VIEW_OPTION_MENU, -1, -1},
                        {VIEW_SELECT_LEVEL, 3, -1}, {VIEW_SELECT_LEVEL, 0, 0}};
  for (const Case& c : cases) {
    // Stored before entering because the entry does the clamping. The tilt item is hidden, so the
    // option menu has two items and a stored 5 becomes 1, the last index, while -1 stays as no
    // selection.
    AppQELplim::_selectedMenuItemIndices[c.view] = c.stored;
    enter(c.view);
    EXPECT_EQ(AppQELplim::_selectedMenuItemIndices[c.view], c.clamped) << c.view << " " << c.stored;
  }
  enter(VIEW_OPTION_MENU);
  EXPECT_EQ(menuItems(), (std::vector<int>{CMD_VOLUME, CMD_RESET_GAME}));
  EXPECT_EQ(slot(COMMAND_SLOT_PRIMARY_ALT), CMD_SELECT);
  game().predicates[kPredTiltEnabled] = true;
  AppQELplim::refreshCommands();
  // The tilt item appears between the other two and is not appended, so the index of
  // CMD_RESET_GAME moves from 1 to 2.
  EXPECT_EQ(menuItems(), (std::vector<int>{CMD_VOLUME, CMD_TILT_CONTROL, CMD_RESET_GAME}));
}

TEST_F(Commands, TheVolumeItemCarriesTheMusicLevelInItsMenuStatus) {
  enter(VIEW_OPTION_MENU);
  AppQELplim::_volumeLevel[1] = 3;
  // With the tilt item hidden, index 0 is the volume item and index 1 the reset item. An index
  // past the end gives 0, the same as an item without a status.
  EXPECT_EQ(game().getMenuStatus(0), 0x20005003);
  EXPECT_EQ(game().getMenuStatus(1), 0);
  EXPECT_EQ(game().getMenuStatus(2), 0) << "beyond the menu items";
}

TEST_F(Commands, RemovingACommandEmptiesItsSlotOrClosesTheGapInTheMenu) {
  game().predicates[kPredTiltEnabled] = true;
  enter(VIEW_OPTION_MENU);
  // The tilt item is the middle one of three, so CMD_RESET_GAME has to move down one place and the
  // count has to drop.
  AppQELplim::removeCommand(CMD_TILT_CONTROL);
  EXPECT_EQ(menuItems(), (std::vector<int>{CMD_VOLUME, CMD_RESET_GAME}));
  // Removing an item that is no longer listed, or NO_COMMAND, leaves the menu as it is.
  AppQELplim::removeCommand(CMD_TILT_CONTROL);
  AppQELplim::removeCommand(NO_COMMAND);
  EXPECT_EQ(menuItems(), (std::vector<int>{CMD_VOLUME, CMD_RESET_GAME}));
  // A slot command empties its slot whatever the slot holds.
  AppQELplim::removeCommand(CMD_MENU);
  // The slot held CMD_BACK, not CMD_MENU; the removal goes by the slot the command belongs to. The
  // alternative primary slot is a different one and keeps its command.
  EXPECT_EQ(slot(COMMAND_SLOT_SECONDARY), NO_COMMAND);
  EXPECT_EQ(slot(COMMAND_SLOT_PRIMARY_ALT), CMD_SELECT);
}

// A text box with more to show until it has been paged once.
class OnePageMore : public TextBox {
 public:
  bool more = true;
  // Asked again whenever the commands are worked out, so changing the flag shows up at the next
  // tick without entering the view again.
  int _getMoreCommand() override { return more ? CMD_MORE : NO_COMMAND; }
};

TEST_F(Commands, ATextBoxPutsItsPagingCommandOnThePrimaryKeyWhileItHasMore) {
  Reference<OnePageMore> box(new OnePageMore());
  // Put in place before the view is entered, so that the first set of commands already takes the
  // box's paging command into account.
  AppQELplim::_textBoxes[1] = box;
  // A command's label is the string at its id plus 13.
  AppQELplim::_loadedStrings[CMD_MORE + 13] = new String(u"More");
  AppQELplim::_loadedStrings[CMD_OK + 13] = new String(u"OK");
  enter(VIEW_LEVEL_INFO);
  // The view offers CMD_OK for this same slot, but the box's command takes precedence; the
  // secondary slot is not affected.
  EXPECT_EQ(slot(COMMAND_SLOT_PRIMARY), CMD_MORE);
  EXPECT_EQ(slot(COMMAND_SLOT_SECONDARY), CMD_BACK);
  EXPECT_EQ(text(AppQELplim::getPrimarySoftKeyLabel()), u"More");

  // A tick with nothing new changes nothing.
  clearRepaint();
  AppQELplim::_tickViewHandler();
  EXPECT_FALSE(AppQELplim::_repaintRequested);

  box->more = false;
  // The tick notices the changed answer by itself: CMD_OK gets its slot back and a full repaint is
  // requested.
  AppQELplim::_tickViewHandler();
  EXPECT_EQ(slot(COMMAND_SLOT_PRIMARY), CMD_OK);
  EXPECT_EQ(slot(COMMAND_SLOT_SECONDARY), CMD_BACK);
  EXPECT_TRUE(AppQELplim::_repaintRequested);
  EXPECT_TRUE(AppQELplim::_fullRepaintInternal);
  EXPECT_EQ(text(AppQELplim::getPrimarySoftKeyLabel()), u"OK");
}

TEST_F(Commands, SoftKeyLabelsComeFromTheStringsOrThePlatformLabels) {
  AppQELplim::_initPlatformBasicData();
  AppQELplim::_loadedStrings[CMD_BACK + 13] = new String(u"Back");
  // The slots are given by index. An ordinary primary or secondary command, at index 0 or 1, comes
  // before the fallback at index 5 or 3: Resume hides Select in the second case, and Back hides
  // Exit in the third.
  struct Case {
    int slots[6];
    const char16_t* primary;    // null: no label
    const char16_t* secondary;
  };
  const int N = NO_COMMAND;
  const Case cases[] = {
      {{N, N, N, N, N, CMD_PLATFORM_SELECT}, u"Select", nullptr},
      {{CMD_PLATFORM_RESUME, N, N, CMD_PLATFORM_EXIT, N, CMD_PLATFORM_SELECT}, u"Resume", u"Exit"},
      {{N, CMD_BACK, N, CMD_PLATFORM_EXIT, N, N}, nullptr, u"Back"},
      {{N, N, N, N, N, N}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    for (int s = 0; s < 6; ++s) AppQELplim::_currentCommands[s] = c.slots[s];
    Reference<String> primary = AppQELplim::getPrimarySoftKeyLabel();
    Reference<String> secondary = AppQELplim::getSecondarySoftKeyLabel();
    // Needed besides the text comparison, because text() turns a null label into an empty string
    // too.
    EXPECT_EQ(static_cast<bool>(primary), c.primary != nullptr);
    EXPECT_EQ(static_cast<bool>(secondary), c.secondary != nullptr);
    EXPECT_EQ(text(primary), c.primary ? c.primary : u"");
    EXPECT_EQ(text(secondary), c.secondary ? c.secondary : u"");
  }
}

TEST_F(Commands, ListsAreTheMenuItemsOrTheHelpChapters) {
  AppQELplim::_loadedStrings[CMD_VOLUME + 13] = new String(u"Volume");
  AppQELplim::_loadedStrings[CMD_RESET_GAME + 13] = new String(u"Reset");
  // Help chapter labels start at string 110, so list index 4 reads string 114.
  AppQELplim::_loadedStrings[110 + 4] = new String(u"Chapter 5");
  enter(VIEW_OPTION_MENU);
  EXPECT_EQ(AppQELplim::getListItemCount(), 2);
  EXPECT_EQ(text(AppQELplim::getListItemLabel(0)), u"Volume");
  EXPECT_EQ(text(AppQELplim::getListItemLabel(1)), u"Reset");
  for (int view : {VIEW_HELP_MENU, VIEW_IN_GAME_HELP_MENU}) {
    // The view is set directly because the fixture graph has no help views. The two menu items of
    // the option menu are still in place, so a count of 6 shows that the view decides which list
    // is used.
    AppQELplim::_currentView = view;
    EXPECT_EQ(AppQELplim::getListItemCount(), 6) << view;
    EXPECT_EQ(text(AppQELplim::getListItemLabel(4)), u"Chapter 5") << view;
  }
}

TEST_F(Commands, AViewsOwnTextComesFromItsTextOperation) {
  struct Case {
    int view;
    const char16_t* text;
  };
  // No two views expect the same text, so a view wired to another one's operation fails here.
  const Case cases[] = {
      {VIEW_ENABLE_TILT_CONTROLS_PROMPT, u"EnableTiltControlsPrompt"},
      {VIEW_CALIBRATE_TILT_CONTROLS, u"CalibrateTiltControls"},
      {VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM, u"CalibrateTiltControlsConfirm"},
      {VIEW_LEVEL_START_CONFIRM, u"LevelStartConfirm"},
      {VIEW_IN_GAME_TILT_CONFIRM, u"InGameTiltConfirm"},
      {VIEW_FIRST_BLOCK_IN_DISTRICT_TEXT, u"FirstBlockInDistrictText"},
      {VIEW_LEVEL_INFO, u"LevelInfo"},
      {VIEW_GET_MORE_GAMES, u"GetMoreGames"},
      {VIEW_CREDITS, u"Credits"},
      {VIEW_HELP, u"Help"},
      {VIEW_IN_GAME_HELP_VIEW, u"InGameHelpView"},
      {VIEW_IN_GAME_SPEECH, u"InGameSpeech"},
      {VIEW_ABOUT, u"About"},
      {VIEW_DISPLAY_LEVEL_TROPHIES, u"DisplayLevelTrophies"},
      {VIEW_LOCAL_HIGH_SCORES, u"LocalHighScores"},
      {VIEW_TROPHIES, u"Trophies"},
  };
  for (const Case& c : cases) {
    AppQELplim::_currentView = c.view;
    EXPECT_EQ(text(game()._getCustomTextBoxText()), c.text) << c.view;
  }
  for (int view : {VIEW_NONE, VIEW_IN_GAME_PAUSE, VIEW_MAIN_MENU, VIEW_INITIAL_WAIT}) {
    AppQELplim::_currentView = view;
    // Views without a text of their own return null; text() would hide the difference from an
    // empty string, so the reference is tested.
    EXPECT_FALSE(game()._getCustomTextBoxText()) << view;
  }
}

TEST_F(Commands, DirectionKeysStepTheMenuOnlyInTheMenuViews) {
  struct Case {
    int view;
    int items;  // forced menu item count
    int stored;
    int action;
    bool handled;
    int selected;
  };
  // With two items, down from 1 wraps to 0, up from 0 wraps to 1, and down from -1 selects 0. With
  // fewer than two items the key is left unhandled, as are sideways keys and any view that is not
  // a menu, even with a forced count of 2.
  const Case cases[] = {
      {VIEW_OPTION_MENU, 2, 0, AppQELplim::GAME_ACTION_DOWN, true, 1},
      {VIEW_OPTION_MENU, 2, 1, AppQELplim::GAME_ACTION_DOWN, true, 0},
      {VIEW_OPTION_MENU, 2, 0, AppQELplim::GAME_ACTION_UP, true, 1},
      {VIEW_OPTION_MENU, 2, -1, AppQELplim::GAME_ACTION_DOWN, true, 0},
      {VIEW_OPTION_MENU, 1, 0, AppQELplim::GAME_ACTION_DOWN, false, 0},
      {VIEW_OPTION_MENU, 2, 0, AppQELplim::GAME_ACTION_RIGHT, false, 0},
      {VIEW_OPTION_MENU, 0, 0, AppQELplim::GAME_ACTION_DOWN, false, 0},
      {VIEW_SELECT_LEVEL, 2, 0, AppQELplim::GAME_ACTION_DOWN, false, 0},
  };
  for (const Case& c : cases) {
    enter(c.view);
    // Forced after entering, since entering a view fills the count with its own items.
    AppQELplim::_menuItemCount = c.items;
    AppQELplim::_selectedMenuItemIndices[c.view] = c.stored;
    // _actions is a bit mask with one bit per game action; 1LL keeps the shift in 64 bits.
    AppQELplim::_actions = 1LL << c.action;
    AppQELplim::_repaintRequested = false;
    EXPECT_EQ(AppQELplim::_handleMenu(), c.handled) << c.view << " " << c.stored << " " << c.action;
    EXPECT_EQ(AppQELplim::_selectedMenuItemIndices[c.view], c.selected);
    EXPECT_EQ(AppQELplim::_repaintRequested, c.handled);
  }
}

TEST_F(Commands, SelectionSteppingWrapsPerView) {
  struct Case {
    int view;
    int district;
    int level;
    int current;
    int direction;
    int wantDistrict;
    int wantLevel;
    int wantStored;  // the view's stored selection afterwards
  };
  const int L = AppQELplim::DIR_LEFT;
  const int R = AppQELplim::DIR_RIGHT;
  // There are four districts and four levels, so 3 and 0 are neighbours. Those views step from
  // currentDistrict or currentLevel and ignore the index passed in: level 3 stepped right gives 0
  // although current is 0. The option menu does use it: current 1 stepped right gives 0, while its
  // stored 0 would have given 1.
  const Case cases[] = {
      {VIEW_SELECT_LEVEL, 0, 3, 0, R, 0, 0, 0},
      {VIEW_SELECT_LEVEL, 0, 0, 0, L, 0, 3, 0},
      {VIEW_SELECT_DISTRICT, 0, 2, 0, L, 3, 2, 0},
      {VIEW_SELECT_DISTRICT, 1, 2, 0, AppQELplim::DIR_UP, 2, 2, 0},
      {VIEW_OPTION_MENU, 0, 0, 1, R, 0, 0, 0},
      {VIEW_OPTION_MENU, 0, 0, 0, L, 0, 0, 1},
      {VIEW_OPTION_MENU, 0, 0, 0, R, 0, 0, 1},
  };
  for (const Case& c : cases) {
    enter(c.view);
    AppQELplim::currentDistrict = c.district;
    AppQELplim::currentLevel = c.level;
    AppQELplim::_selectedMenuItemIndices[c.view] = 0;
    // Every bit is set, so the check for 0 below shows that a step drops all pending actions, not
    // just the one for its direction.
    AppQELplim::_actions = -1;
    AppQELplim::setGeneralSelectedListItemIndex(c.current, c.direction);
    EXPECT_EQ(AppQELplim::currentDistrict, c.wantDistrict) << c.view << " " << c.current << " " << c.direction;
    EXPECT_EQ(AppQELplim::currentLevel, c.wantLevel);
    EXPECT_EQ(AppQELplim::_selectedMenuItemIndices[c.view], c.wantStored);
    EXPECT_EQ(AppQELplim::_actions, 0);
  }
}

TEST_F(Commands, TheDistrictAndLevelTicksStepByLeftAndRightOnly) {
  struct Case {
    bool level;
    int start;
    int action;  // 0: none
    int want;
  };
  const Case cases[] = {
      {false, 3, AppQELplim::GAME_ACTION_RIGHT, 0}, {false, 0, AppQELplim::GAME_ACTION_LEFT, 3},
      {false, 1, AppQELplim::GAME_ACTION_UP, 1},    {true, 2, AppQELplim::GAME_ACTION_RIGHT, 3},
      {true, 0, AppQELplim::GAME_ACTION_LEFT, 3},   {true, 2, 0, 2},
  };
  // These two operations have to do their real work here, because the test checks the values they
  // change.
  game().realOperations = {kOpTickDistrictSelection, kOpTickLevelSelection};
  enter(VIEW_SELECT_DISTRICT);
  for (const Case& c : cases) {
    // A reference to the static itself, so value shows the result after the operation has run.
    int& value = c.level ? AppQELplim::currentLevel : AppQELplim::currentDistrict;
    value = c.start;
    AppQELplim::_actions = c.action ? 1LL << c.action : 0;
    // The level operation is run directly while the district view is current. Up leaves the
    // district alone here, although setGeneralSelectedListItemIndex does step on DIR_UP.
    AppQELplim::performOperation(c.level ? kOpTickLevelSelection : kOpTickDistrictSelection);
    EXPECT_EQ(value, c.want) << c.level << " " << c.start << " " << c.action;
    // A step consumes the pending actions. Nothing is claimed about them when the value stays the
    // same.
    if (c.want != c.start) {
      EXPECT_EQ(AppQELplim::_actions, 0);
    }
  }
}

TEST_F(Commands, TheSoftKeyOfTheKeyPathFiresThePrimaryCommand) {
  enter(VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM);
  // Set explicitly because the super state decides whether a key is looked at or just swallowed.
  AppQELplim::_applicationSuperState = AppQELplim::SUPER_STATE_RUNNING;
  // The secondary slot is empty in this view as long as the calibrated predicate is false, so key
  // 1 finds nothing to fire and the view stays.
  EXPECT_FALSE(game()._handleSoftKey(1));
  EXPECT_EQ(AppQELplim::_currentView, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM);
  EXPECT_TRUE(game()._handleSoftKey(0));
  EXPECT_EQ(AppQELplim::_currentView, VIEW_OPTION_MENU);
  EXPECT_EQ(game().operations, std::vector<std::string>{"hook_playMenu"});
  // The option menu's primary command is in the alternative slot.
  AppQELplim::_currentCommands[COMMAND_SLOT_PRIMARY_ALT] = NO_COMMAND;
  // CMD_SELECT was the only primary command of the option menu, so with its slot emptied key 0 is
  // reported as not handled.
  EXPECT_FALSE(game()._handleSoftKey(0)) << "both primary slots empty";
  // While suspended every key is swallowed.
  AppQELplim::_applicationSuperState = AppQELplim::SUPER_STATE_SUSPENDED;
  // The same key returned false while running; here true means it was consumed, not that a command
  // fired.
  EXPECT_TRUE(game()._handleSoftKey(1));
}

TEST_F(Commands, TheCommandCheckRefusesTablesTheViewsCannotUse) {
  using Edit = std::function<void(std::vector<contentc::DbTable>&)>;
  struct Case {
    const char* what;
    Edit edit;
    bool refused;
  };
  // Builds an edit that overwrites the slot of one command's row in the compiled table.
  auto setSlot = [](int command, int slot) {
    return [=](std::vector<contentc::DbTable>& t) {
      t[DB_COMMANDS].widths = {1};
      t[DB_COMMANDS].rows[command][0] = slot;
    };
  };
  // Valid slots are 0 to 5. The slot is checked for commands a view offers and for the paging
  // command, which a text box can show without any view offering it; a slot of 9 on an unused row
  // is accepted.
  const Case cases[] = {
      {"as compiled", [](std::vector<contentc::DbTable>&) {}, false},
      {"slot 5", setSlot(CMD_OK, 5), false},
      {"slot 6", setSlot(CMD_OK, 6), true},
      {"slot -1", setSlot(CMD_BACK, -1), true},
      {"slot of the paging command", setSlot(CMD_MORE, 9), true},
      {"slot of a command no view offers", setSlot(1, 9), false},
      {"no row for an offered command", [](std::vector<contentc::DbTable>& t) { t[DB_COMMANDS].rows.resize(50); },
       true},
      {"text box 5", [](std::vector<contentc::DbTable>& t) {
         // The text box index sits above the low eight bits of the component value, and 5 << 8 is
         // 1280, too large for one byte, so the column's width is set along with the value.
         t[DB_VIEWS].widths[2] = 4;
         t[DB_VIEWS].rows[VIEW_LEVEL_INFO][2] = COMPONENT_TEXT_BOX | 5 << 8;
       }, true},
  };
  for (const Case& c : cases) {
    // The old harness goes first, because start builds the new one before the assignment would
    // destroy the old, and both work on the same static state of AppQELplim.
    harness_.reset();
    // Compiled without the compiler's own check, so that the faulty tables reach the one made at
    // load time.
    start(testsupport::compileViewFlowUnchecked(kCommands, c.edit));
    // Null means the tables are accepted; otherwise the result is a text naming the fault, which
    // the failure message prints.
    const char* fault = AppQELplim::_checkViewFlowTables();
    EXPECT_EQ(fault != nullptr, c.refused) << c.what << ": " << (fault ? fault : "accepted");
  }
}

}  // namespace
