// The view handler on small fixture graphs, driven trigger by trigger
// without the main loop: predicates, the order of a view change, the back
// chain, junctions, timeouts, the help lists, text box paging, and the
// targets a damaged table may hold.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "contentc/Database.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "support/ViewFlowHarness.h"

using namespace defaultpkg;
using testsupport::ViewFlowHarness;
using Ops = std::vector<std::string>;

namespace {

constexpr int kPredTraining = 7;    // hook_isTrainingMode
constexpr int kPredFreeSplash = 16;  // hook_isFreeSplash

// A (4) -> B (3) -> C (37), with B and C able to go back; C goes forward
// to B again.
const char* const kChain = R"(
command CMD_OK COMMAND_SLOT_PRIMARY
command CMD_BACK COMMAND_SLOT_SECONDARY

view VIEW_INITIAL_WAIT
  on TRIGGER_ANY_KEY -> VIEW_LEVEL_START_CONFIRM

view VIEW_LEVEL_START_CONFIRM
  enter hook_enterMenu
  exit hook_stopMusic
  once hook_playVictory
  on CMD_OK if !hook_isTrainingMode do hook_playMenu -> VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM

view VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM
  enter hook_resetKeys
  on CMD_OK -> VIEW_LEVEL_INFO
  on CMD_BACK -> TARGET_BACK

view VIEW_LEVEL_INFO
  on CMD_OK -> VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM
  on CMD_BACK -> TARGET_BACK
)";

constexpr int A = VIEW_LEVEL_START_CONFIRM;
constexpr int B = VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM;
constexpr int C = VIEW_LEVEL_INFO;

class ViewHandler : public ::testing::Test {
 protected:
  void start(const std::vector<std::uint8_t>& db) {
    harness_ = std::make_unique<ViewFlowHarness>(db);
    harness_->startFlow();
    game().clearLog();
  }
  testsupport::RecordingGame& game() { return *harness_->game; }
  ViewFlowHarness& harness() { return *harness_; }

  // One frame's handler work at the application clock's time, as the frame
  // runs it: the paint time of the frame before, then the tick.
  void tickAt(long long ms) {
    long long now = AppQELplim::_clock->getTime();
    harness().runMs(ms - now);
    AppQELplim::_clock->update();
    AppQELplim::_tickViewHandler();
    AppQELplim::_lastPaintTime = AppQELplim::_clock->getTime();
  }

  std::unique_ptr<ViewFlowHarness> harness_;
};

TEST_F(ViewHandler, PredicateCodesNegateWithBitSevenAndUnlistedCodesHold) {
  start(testsupport::compileViewFlow(kChain));
  struct Case {
    int code;
    bool hookResult;
    bool holds;
  };
  const Case cases[] = {
      {0, false, true},     {128, false, false},  {kPredTraining, true, true},
      {kPredTraining, false, false}, {128 + kPredTraining, false, true}, {128 + kPredTraining, true, false},
      {14, false, false},   {128 + 14, false, true}, {23, false, true},
      {127, false, true},   {255, false, false},
  };
  for (const Case& c : cases) {
    game().predicates[c.code & 0x7F] = c.hookResult;
    EXPECT_EQ(AppQELplim::invokePredicate(c.code), c.holds) << "code " << c.code;
  }
}

TEST_F(ViewHandler, OperationCodesCallTheirHookAndOtherCodesNothing) {
  start(testsupport::compileViewFlow(kChain));
#define PLIM_CHECK_OPERATION(code, hook)              \
  game().clearLog();                                  \
  AppQELplim::performOperation(code);                 \
  EXPECT_EQ(game().operations, Ops{#hook}) << code;
  PLIM_OPERATIONS(PLIM_CHECK_OPERATION)
#undef PLIM_CHECK_OPERATION
  game().clearLog();
  for (int code : {0, 63, 127, 255, -1, 256}) AppQELplim::performOperation(code);
  EXPECT_TRUE(game().operations.empty());
}

TEST_F(ViewHandler, ANegatedPredicateLetsTheTriggerThroughOnlyWhenTheHookIsFalse) {
  for (bool training : {false, true}) {
    start(testsupport::compileViewFlow(kChain));
    AppQELplim::_triggerNow(TRIGGER_ANY_KEY);
    game().predicates[kPredTraining] = training;
    game().clearLog();
    bool handled = AppQELplim::_triggerNow(CMD_OK);
    EXPECT_EQ(handled, !training);
    EXPECT_EQ(AppQELplim::_currentView, training ? A : B);
    // A refused row runs nothing, its operation included.
    if (training) {
      EXPECT_TRUE(game().operations.empty());
    }
    harness_.reset();
  }
}

TEST_F(ViewHandler, AViewChangeRunsTheRowThenTheOldViewsOnceAndExitThenTheNewEntry) {
  start(testsupport::compileViewFlow(kChain));
  AppQELplim::_triggerNow(TRIGGER_ANY_KEY);
  EXPECT_EQ(game().operations, Ops{"hook_enterMenu"});
  EXPECT_EQ(AppQELplim::_lastView[A], VIEW_INITIAL_WAIT);
  AppQELplim::_lastTrigger = CEvents::COMPLETE;
  game().clearLog();
  // A was left before its first paint: its once-operation runs at the exit.
  ASSERT_TRUE(AppQELplim::_triggerNow(CMD_OK));
  EXPECT_EQ(game().operations, (Ops{"hook_playMenu", "hook_playVictory", "hook_stopMusic", "hook_resetKeys"}));
  EXPECT_EQ(AppQELplim::_lastTrigger, NO_TRIGGER) << "handling a trigger drops the pending one";
  EXPECT_TRUE(AppQELplim::_repaintRequested);
  EXPECT_TRUE(AppQELplim::_fullRepaintInternal);
  EXPECT_FALSE(AppQELplim::_inTransition);
  // The entered view's commands are in their slots.
  EXPECT_EQ(AppQELplim::_currentCommands[COMMAND_SLOT_PRIMARY], CMD_OK);
  EXPECT_EQ(AppQELplim::_currentCommands[COMMAND_SLOT_SECONDARY], CMD_BACK);
}

TEST_F(ViewHandler, ATriggerWithoutARowIsNotHandledAndChangesNothing) {
  start(testsupport::compileViewFlow(kChain));
  AppQELplim::_triggerNow(TRIGGER_ANY_KEY);
  game().clearLog();
  for (int trigger : {CMD_BACK, TRIGGER_TIMEOUT, -AppQELplim::GAME_ACTION_FIRE, 0x7FFF}) {
    EXPECT_FALSE(AppQELplim::_triggerNow(trigger)) << trigger;
  }
  EXPECT_EQ(AppQELplim::_currentView, A);
  EXPECT_TRUE(game().operations.empty());
}

TEST_F(ViewHandler, ForwardIntoAViewOnTheChainUnwindsItAndBackReturnsAlongIt) {
  start(testsupport::compileViewFlow(kChain));
  AppQELplim::_triggerNow(TRIGGER_ANY_KEY);
  AppQELplim::_triggerNow(CMD_OK);  // A -> B
  AppQELplim::_triggerNow(CMD_OK);  // B -> C
  ASSERT_EQ(AppQELplim::_currentView, C);
  EXPECT_EQ(AppQELplim::_lastView[C], B);

  AppQELplim::_triggerNow(CMD_OK);  // C forward to B
  EXPECT_EQ(AppQELplim::_currentView, B);
  EXPECT_EQ(AppQELplim::_lastView[C], 0);
  EXPECT_EQ(AppQELplim::_lastView[B], A);

  EXPECT_TRUE(AppQELplim::_triggerNow(CMD_BACK));  // B back to A
  EXPECT_EQ(AppQELplim::_currentView, A);
  EXPECT_EQ(AppQELplim::_lastView[B], 0);
  EXPECT_EQ(AppQELplim::_lastView[A], VIEW_INITIAL_WAIT);
}

TEST_F(ViewHandler, BackFromAViewWithoutABackLinkLeavesNoViewAndNoCommands) {
  start(testsupport::compileViewFlow(kChain));
  AppQELplim::_triggerNow(TRIGGER_ANY_KEY);
  AppQELplim::_triggerNow(CMD_OK);
  AppQELplim::_lastView[B] = 0;
  EXPECT_TRUE(AppQELplim::_triggerNow(CMD_BACK));
  EXPECT_EQ(AppQELplim::_currentView, VIEW_NONE);
  for (int slot = 0; slot < AppQELplim::COMMAND_SLOT_COUNT; ++slot) {
    EXPECT_EQ(AppQELplim::_currentCommands[slot], NO_COMMAND) << slot;
  }
  EXPECT_EQ(AppQELplim::_menuItemCount, 0);
}

// Our content compiler refuses such a transition (the re-entry is no full
// repaint, which leaves an overlay's old picture under the new one), but the
// handler follows any table in the format.
TEST_F(ViewHandler, AForwardMoveIntoTheSameViewRunsExitAndEntryAgain) {
  start(testsupport::compileViewFlowUnchecked(R"(
command CMD_OK COMMAND_SLOT_PRIMARY
view VIEW_INITIAL_WAIT
  on TRIGGER_ANY_KEY -> VIEW_LEVEL_START_CONFIRM
view VIEW_LEVEL_START_CONFIRM
  enter hook_enterMenu
  exit hook_stopMusic
  on CMD_OK -> VIEW_LEVEL_START_CONFIRM
)"));
  AppQELplim::_triggerNow(TRIGGER_ANY_KEY);
  AppQELplim::_lastView[A] = 0;
  game().clearLog();
  AppQELplim::_fullRepaintInternal = false;
  AppQELplim::_triggerNow(CMD_OK);
  EXPECT_EQ(game().operations, (Ops{"hook_stopMusic", "hook_enterMenu"}));
  EXPECT_EQ(AppQELplim::_lastView[A], A);
  EXPECT_TRUE(AppQELplim::_repaintRequested);
  EXPECT_FALSE(AppQELplim::_fullRepaintInternal) << "the same view is not a full repaint";
}

TEST_F(ViewHandler, AJunctionTakesTheFirstBranchThatHoldsAndRunsOnlyItsOperation) {
  const char* source = R"(
view VIEW_INITIAL_WAIT
  on TRIGGER_ANY_KEY -> CHOICE
junction CHOICE
  if hook_isTrainingMode do hook_playMenu -> VIEW_SAVE_OPTIONS_AFTER_GAME_FAILED
  if hook_isFreeSplash do hook_playVictory -> SECOND
  else do hook_stopMusic -> VIEW_RESET_GAME_FAILED
junction SECOND
  if !hook_isTrainingMode -> VIEW_SAVE_GAME_FAILED
  else -> VIEW_RESET_GAME_FAILED
)";
  struct Case {
    bool training;
    bool free;
    int view;
    Ops operations;
  };
  const Case cases[] = {
      {false, false, VIEW_RESET_GAME_FAILED, {"hook_stopMusic"}},
      {true, false, VIEW_SAVE_OPTIONS_AFTER_GAME_FAILED, {"hook_playMenu"}},
      {true, true, VIEW_SAVE_OPTIONS_AFTER_GAME_FAILED, {"hook_playMenu"}},
      {false, true, VIEW_SAVE_GAME_FAILED, {"hook_playVictory"}},
  };
  for (const Case& c : cases) {
    start(testsupport::compileViewFlow(source));
    game().predicates[kPredTraining] = c.training;
    game().predicates[kPredFreeSplash] = c.free;
    EXPECT_TRUE(AppQELplim::_triggerNow(TRIGGER_ANY_KEY));
    EXPECT_EQ(AppQELplim::_currentView, c.view) << c.training << c.free;
    EXPECT_EQ(game().operations, c.operations) << c.training << c.free;
    EXPECT_EQ(AppQELplim::_lastView[c.view], VIEW_INITIAL_WAIT);
    harness_.reset();
  }
}

// Tables the compiler would refuse: the handler treats what leads nowhere
// as no target and never reads or writes outside the tables.
TEST_F(ViewHandler, TargetsOutsideTheFlowLeadNowhere) {
  const char* source = R"(
view VIEW_INITIAL_WAIT
  on TRIGGER_ANY_KEY do hook_playMenu -> VIEW_LEVEL_START_CONFIRM
junction ONLY
  else -> VIEW_LEVEL_START_CONFIRM
)";
  struct Case {
    int target;
    bool handled;
    int view;
  };
  const Case cases[] = {
      {-5, false, VIEW_INITIAL_WAIT},       {-32768, false, VIEW_INITIAL_WAIT},
      {FIRST_JUNCTION_ID + 1, false, VIEW_INITIAL_WAIT}, {32767, false, VIEW_INITIAL_WAIT},
      {FIRST_JUNCTION_ID, true, A},          {TARGET_CONSUME, true, VIEW_INITIAL_WAIT},
      {TARGET_NONE, false, VIEW_INITIAL_WAIT},
  };
  for (const Case& c : cases) {
    start(testsupport::compileViewFlowUnchecked(source, [&](std::vector<contentc::DbTable>& tables) {
      tables[DB_TRANSITIONS].widths = {4, 4};
      tables[DB_TRANSITIONS].rows[0][1] = contentc::packTransition(0, 29, c.target);
    }));
    EXPECT_EQ(AppQELplim::_triggerNow(TRIGGER_ANY_KEY), c.handled) << c.target;
    EXPECT_EQ(AppQELplim::_currentView, c.view) << c.target;
    // The row's operation has run whatever the target.
    EXPECT_EQ(game().operations, Ops{"hook_playMenu"}) << c.target;
    harness_.reset();
  }
}

TEST_F(ViewHandler, AJunctionSearchStopsAtTheEndOfItsTable) {
  const char* source = R"(
view VIEW_INITIAL_WAIT
  on TRIGGER_ANY_KEY -> LAST
junction LAST
  if hook_isTrainingMode do hook_playMenu -> VIEW_LEVEL_START_CONFIRM
)";
  for (bool training : {false, true}) {
    start(testsupport::compileViewFlowUnchecked(source));
    game().predicates[kPredTraining] = training;
    EXPECT_TRUE(AppQELplim::_triggerNow(TRIGGER_ANY_KEY));
    EXPECT_EQ(AppQELplim::_currentView, training ? A : VIEW_INITIAL_WAIT);
    EXPECT_EQ(game().operations, training ? Ops{"hook_playMenu"} : Ops{});
    harness_.reset();
  }
  // A branch's target is unsigned: 0xFFFF is junction 65535, which has no
  // row, and no special target.
  start(testsupport::compileViewFlowUnchecked(source, [](std::vector<contentc::DbTable>& tables) {
    tables[DB_JUNCTION_BRANCHES].widths = {4};
    tables[DB_JUNCTION_BRANCHES].rows[0][0] = contentc::packTransition(0, 0, 0xFFFF);
  }));
  EXPECT_TRUE(AppQELplim::_triggerNow(TRIGGER_ANY_KEY));
  EXPECT_EQ(AppQELplim::_currentView, VIEW_INITIAL_WAIT);
  EXPECT_FALSE(game().destroyed);
}

TEST_F(ViewHandler, TheSelectedItemTargetFiresTheSelectedMenuItemOnlyWhenThereIsOne) {
  // A list view other than the help lists starts with its selection at -1.
  start(testsupport::compileViewFlowUnchecked(R"(
command CMD_SELECT COMMAND_SLOT_PRIMARY_ALT
command CMD_BACK COMMAND_SLOT_SECONDARY
command CMD_TRAINING COMMAND_SLOT_MENU_ITEM
command CMD_REVOLUTION COMMAND_SLOT_MENU_ITEM
command CMD_FREE_SPLASH COMMAND_SLOT_MENU_ITEM
view VIEW_INITIAL_WAIT
  on TRIGGER_ANY_KEY -> VIEW_PLAY_MENU
view VIEW_PLAY_MENU
  list
  on CMD_SELECT do hook_playMenu -> TARGET_SELECTED_ITEM
  on CMD_BACK -> TARGET_BACK
  on CMD_TRAINING -> VIEW_TRAINING_INFO
  on CMD_REVOLUTION -> VIEW_REVOLUTION_MENU
  on CMD_FREE_SPLASH -> VIEW_SELECT_DISTRICT
)"));
  AppQELplim::_triggerNow(TRIGGER_ANY_KEY);
  ASSERT_EQ(AppQELplim::_menuItemCount, 3);
  ASSERT_EQ(AppQELplim::_selectedMenuItemIndices[VIEW_PLAY_MENU], -1);
  EXPECT_TRUE(AppQELplim::_triggerNow(CMD_SELECT));
  EXPECT_EQ(AppQELplim::_currentView, VIEW_PLAY_MENU);
  EXPECT_EQ(game().operations, Ops{"hook_playMenu"});

  AppQELplim::_selectedMenuItemIndices[VIEW_PLAY_MENU] = 1;
  EXPECT_TRUE(AppQELplim::_triggerNow(CMD_SELECT));
  EXPECT_EQ(AppQELplim::_currentView, VIEW_REVOLUTION_MENU);
  EXPECT_EQ(AppQELplim::_lastView[VIEW_REVOLUTION_MENU], VIEW_PLAY_MENU);
}

// Re-entrant targets that a damaged table makes go round for ever: each
// chain is cut off, nothing else changes, and the flow works on after it.
TEST_F(ViewHandler, ChainsOfTargetsThatNeverSettleAreCutOff) {
  // Junctions that lead back to themselves until a predicate holds.
  start(testsupport::compileViewFlowUnchecked(R"(
view VIEW_INITIAL_WAIT
  on TRIGGER_ANY_KEY -> FIRST
junction FIRST
  if hook_isTrainingMode -> VIEW_LEVEL_START_CONFIRM
  else do hook_playMenu -> SECOND
junction SECOND
  else -> FIRST
)"));
  EXPECT_TRUE(AppQELplim::_triggerNow(TRIGGER_ANY_KEY));
  EXPECT_EQ(AppQELplim::_currentView, VIEW_INITIAL_WAIT);
  EXPECT_EQ(game().operations, Ops{"hook_playMenu"}) << "each junction of the chain tried once";
  game().predicates[kPredTraining] = true;
  EXPECT_TRUE(AppQELplim::_triggerNow(TRIGGER_ANY_KEY));
  EXPECT_EQ(AppQELplim::_currentView, A);
  harness_.reset();

  // A menu item whose own row selects the selected item again (the
  // compiler refuses it; a damaged table can still hold it).
  start(testsupport::compileViewFlowUnchecked(R"(
command CMD_SELECT COMMAND_SLOT_PRIMARY_ALT
command CMD_BACK COMMAND_SLOT_SECONDARY
command CMD_TRAINING COMMAND_SLOT_MENU_ITEM
command CMD_REVOLUTION COMMAND_SLOT_MENU_ITEM
command CMD_FREE_SPLASH COMMAND_SLOT_MENU_ITEM
view VIEW_INITIAL_WAIT
  on TRIGGER_ANY_KEY -> VIEW_PLAY_MENU
view VIEW_PLAY_MENU
  on CMD_SELECT -> TARGET_SELECTED_ITEM
  on CMD_BACK -> TARGET_BACK
  on CMD_TRAINING do hook_playMenu -> TARGET_SELECTED_ITEM
  on CMD_REVOLUTION -> VIEW_REVOLUTION_MENU
  on CMD_FREE_SPLASH -> VIEW_SELECT_DISTRICT
)"));
  AppQELplim::_triggerNow(TRIGGER_ANY_KEY);
  ASSERT_EQ(AppQELplim::_menuItemCount, 3);
  AppQELplim::_selectedMenuItemIndices[VIEW_PLAY_MENU] = 0;
  game().clearLog();
  EXPECT_TRUE(AppQELplim::_triggerNow(CMD_SELECT));
  EXPECT_EQ(AppQELplim::_currentView, VIEW_PLAY_MENU);
  EXPECT_EQ(game().operations, Ops(MAX_MENU_ITEMS, "hook_playMenu"));
  AppQELplim::_selectedMenuItemIndices[VIEW_PLAY_MENU] = 1;
  EXPECT_TRUE(AppQELplim::_triggerNow(CMD_SELECT));
  EXPECT_EQ(AppQELplim::_currentView, VIEW_REVOLUTION_MENU);
}

// Timeouts: A is left for B before its timeout; B's own timeout row is
// refused at entry, so B keeps A's passed time and fires on every tick
// until its predicate holds. C has no timeout row and no time.
const char* const kTimeouts = R"(
command CMD_OK COMMAND_SLOT_PRIMARY
command CMD_BACK COMMAND_SLOT_SECONDARY
view VIEW_INITIAL_WAIT
  timeout 100
  on TRIGGER_TIMEOUT do hook_playMenu -> VIEW_LEVEL_START_CONFIRM
  on TRIGGER_ANY_KEY -> VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM
view VIEW_LEVEL_START_CONFIRM
  on CMD_OK -> VIEW_INITIAL_WAIT
view VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM
  on TRIGGER_TIMEOUT if hook_isFreeSplash do hook_stopMusic -> VIEW_LEVEL_INFO
  on CMD_OK -> VIEW_LEVEL_INFO
  on CMD_BACK -> TARGET_BACK
view VIEW_LEVEL_INFO
  on CMD_OK -> VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM
  on CMD_BACK -> TARGET_BACK
)";

TEST_F(ViewHandler, ATimeoutFiresAtTheFirstTickWhoseFramePaintTimeReachesIt) {
  start(testsupport::compileViewFlowUnchecked(kTimeouts));
  EXPECT_EQ(AppQELplim::_entryTime, 0);
  EXPECT_EQ(AppQELplim::_timeout, 100);
  tickAt(60);
  tickAt(120);  // the paint time of the frame before is 60
  EXPECT_EQ(AppQELplim::_currentView, VIEW_INITIAL_WAIT);
  tickAt(180);
  EXPECT_EQ(AppQELplim::_currentView, A);
  EXPECT_EQ(game().operations, Ops{"hook_playMenu"});
  EXPECT_EQ(AppQELplim::_entryTime, 180);
  // A has no timeout row and no time of its own.
  EXPECT_EQ(AppQELplim::_timeout, INT_MAX);
}

TEST_F(ViewHandler, ARefusedTimeoutKeepsThePassedTimeOfTheViewBefore) {
  start(testsupport::compileViewFlowUnchecked(kTimeouts));
  tickAt(50);
  AppQELplim::_triggerNow(TRIGGER_ANY_KEY);
  ASSERT_EQ(AppQELplim::_currentView, B);
  EXPECT_EQ(AppQELplim::_timeout, 100);
  tickAt(110);
  tickAt(170);
  tickAt(230);
  EXPECT_EQ(AppQELplim::_currentView, B) << "refused on every tick";
  EXPECT_TRUE(game().operations.empty());
  game().predicates[kPredFreeSplash] = true;
  tickAt(290);
  EXPECT_EQ(AppQELplim::_currentView, C);
  EXPECT_EQ(game().operations, Ops{"hook_stopMusic"});
  EXPECT_EQ(AppQELplim::_timeout, INT_MAX);
}

TEST_F(ViewHandler, TheHelpListsWrapTheirSelectionWithEveryTrigger) {
  const char* source = R"(
command CMD_SELECT COMMAND_SLOT_PRIMARY_ALT
command CMD_BACK COMMAND_SLOT_SECONDARY
view VIEW_INITIAL_WAIT
  on TRIGGER_ANY_KEY -> VIEW_HELP_MENU
view VIEW_HELP_MENU
  list
  on CMD_SELECT do hook_playMenu -> TARGET_CONSUME
  on CMD_BACK -> TARGET_BACK
)";
  struct Case {
    int selected;
    int action;
    int expected;
  };
  const Case cases[] = {
      {5, AppQELplim::GAME_ACTION_DOWN, 0},
      {0, AppQELplim::GAME_ACTION_UP, 5},
      {2, AppQELplim::GAME_ACTION_DOWN, 3},
      {2, AppQELplim::GAME_ACTION_LEFT, 2},
  };
  for (const Case& c : cases) {
    start(testsupport::compileViewFlow(source));
    AppQELplim::selectedHelpChapter = c.selected;
    AppQELplim::_triggerNow(TRIGGER_ANY_KEY);
    ASSERT_EQ(AppQELplim::_listItemCount, 6);
    ASSERT_EQ(AppQELplim::_selectedListItemIndex, c.selected);
    AppQELplim::_actions = 1LL << c.action;
    AppQELplim::_repaintRequested = false;
    // The trigger steps the selection and is looked up as well.
    EXPECT_TRUE(AppQELplim::_triggerNow(CMD_SELECT));
    EXPECT_EQ(game().operations, Ops{"hook_playMenu"});
    EXPECT_EQ(AppQELplim::_selectedListItemIndex, c.expected) << c.selected << " " << c.action;
    EXPECT_EQ(AppQELplim::selectedHelpChapter, c.expected);
    bool moved = c.expected != c.selected;
    EXPECT_EQ(AppQELplim::_repaintRequested, moved);
    EXPECT_EQ(AppQELplim::_actions, moved ? 0 : 1LL << c.action);
    harness_.reset();
  }
}

TEST_F(ViewHandler, AStoredHelpChapterBeyondTheListIsClampedOnEntry) {
  start(testsupport::compileViewFlow(R"(
command CMD_SELECT COMMAND_SLOT_PRIMARY_ALT
command CMD_BACK COMMAND_SLOT_SECONDARY
view VIEW_INITIAL_WAIT
  on TRIGGER_ANY_KEY -> VIEW_HELP_MENU
view VIEW_HELP_MENU
  list
  on CMD_SELECT -> TARGET_CONSUME
  on CMD_BACK -> TARGET_BACK
)"));
  AppQELplim::selectedHelpChapter = 9;
  AppQELplim::_triggerNow(TRIGGER_ANY_KEY);
  EXPECT_EQ(AppQELplim::_selectedListItemIndex, 5);
  EXPECT_EQ(AppQELplim::selectedHelpChapter, 5);
}

// A text box that has more to show until it has been paged `pages` times.
class PagedTextBox : public TextBox {
 public:
  int pages = 1;
  int paged = 0;
  int ticks = 0;
  int _getMoreCommand() override { return paged < pages ? CMD_MORE : NO_COMMAND; }
  void _tick() override { ++ticks; }
};

TEST_F(ViewHandler, TheTextBoxsPagingCommandPagesItAndIsNotLookedUp) {
  start(testsupport::compileViewFlow(R"(
command CMD_OK COMMAND_SLOT_PRIMARY
command CMD_BACK COMMAND_SLOT_SECONDARY
command CMD_MORE COMMAND_SLOT_PRIMARY
view VIEW_INITIAL_WAIT
  on TRIGGER_ANY_KEY -> VIEW_LEVEL_INFO
view VIEW_LEVEL_INFO
  textbox 2 custom
  on CMD_OK do hook_playMenu -> TARGET_CONSUME
  on CMD_BACK -> TARGET_BACK
)"));
  Reference<PagedTextBox> box(new PagedTextBox());
  box->pages = 2;
  AppQELplim::_textBoxes[2] = box;
  AppQELplim::_triggerNow(TRIGGER_ANY_KEY);
  ASSERT_EQ(AppQELplim::_textBox.object, box.object);
  for (int page = 0; page < 2; ++page) {
    box->paged = page;
    EXPECT_TRUE(AppQELplim::_triggerNow(CMD_MORE)) << page;
  }
  EXPECT_TRUE(game().operations.empty());
  box->paged = 2;
  EXPECT_FALSE(AppQELplim::_triggerNow(CMD_MORE)) << "no more text: the command is looked up, and has no row";
  AppQELplim::_tickViewHandler();
  EXPECT_EQ(box->ticks, 1);
  // Leaving the view empties the box and lets it go.
  AppQELplim::_lastView[C] = 0;
  AppQELplim::_triggerNow(CMD_BACK);
  EXPECT_FALSE(AppQELplim::_textBox);
}

}  // namespace
