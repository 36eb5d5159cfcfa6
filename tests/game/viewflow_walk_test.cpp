// The view flow in the running game: a fixture graph walked from its first
// view to the quit target by taps on the touch soft keys, frame by frame on
// virtual time; the touch soft keys' margins; the once-operation's timing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "support/ViewFlowHarness.h"

using namespace defaultpkg;
using testsupport::RecordingGame;
using testsupport::ViewFlowHarness;

namespace {

constexpr int kTick = 60;
constexpr int kOpPlayVictory = 30;

// Every view but the first offers its commands on the soft keys; the first
// leaves by itself. The exit confirmation quits.
const char* const kWalk = R"(
command CMD_OK COMMAND_SLOT_PRIMARY
command CMD_BACK COMMAND_SLOT_SECONDARY
command CMD_YES COMMAND_SLOT_PRIMARY
command CMD_NO COMMAND_SLOT_SECONDARY

view VIEW_INITIAL_WAIT
  repaint
  timeout 100
  on TRIGGER_TIMEOUT -> VIEW_LEVEL_START_CONFIRM

view VIEW_LEVEL_START_CONFIRM
  repaint
  once hook_playVictory
  thread 2
  on CMD_OK -> VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM

view VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM
  repaint
  on CMD_OK -> VIEW_LEVEL_INFO
  on CMD_BACK -> TARGET_BACK

view VIEW_LEVEL_INFO
  repaint
  on CMD_OK -> VIEW_CONFIRM_EXIT
  on CMD_BACK -> TARGET_BACK

view VIEW_CONFIRM_EXIT
  repaint
  exit hook_stopMusic
  on CMD_YES -> TARGET_QUIT
  on CMD_NO -> TARGET_BACK
)";

class ViewFlowWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_ = std::make_unique<ViewFlowHarness>(testsupport::compileViewFlow(kWalk));
    harness_->launch();
  }
  ViewFlowHarness& h() { return *harness_; }
  RecordingGame& game() { return *harness_->game; }
  // Until the first view has timed out into the first view with commands.
  void reachFirstConfirmation() {
    h().runMs(3 * kTick);
    ASSERT_EQ(AppQELplim::_currentView, VIEW_LEVEL_START_CONFIRM);
  }

  std::unique_ptr<ViewFlowHarness> harness_;
};

TEST_F(ViewFlowWalk, TapsOnTheSoftKeysWalkTheGraphFromTheFirstViewToQuit) {
  h().runMs(2 * kTick);
  EXPECT_EQ(AppQELplim::_currentView, VIEW_INITIAL_WAIT);
  EXPECT_EQ(h().pixel(0, 0), RecordingGame::colorOf(VIEW_INITIAL_WAIT));
  // A timeout changes the view before the frame's paint: it shows at once.
  h().runMs(kTick);
  EXPECT_EQ(AppQELplim::_currentView, VIEW_LEVEL_START_CONFIRM);
  EXPECT_EQ(h().pixel(0, 0), RecordingGame::colorOf(VIEW_LEVEL_START_CONFIRM));

  enum Key { PRIMARY, SECONDARY };
  struct Step {
    Key key;
    int from;
    int to;
  };
  const Step steps[] = {
      {PRIMARY, VIEW_LEVEL_START_CONFIRM, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM},
      {PRIMARY, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM, VIEW_LEVEL_INFO},
      {SECONDARY, VIEW_LEVEL_INFO, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM},
      {PRIMARY, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM, VIEW_LEVEL_INFO},
      {PRIMARY, VIEW_LEVEL_INFO, VIEW_CONFIRM_EXIT},
      {SECONDARY, VIEW_CONFIRM_EXIT, VIEW_LEVEL_INFO},
      {PRIMARY, VIEW_LEVEL_INFO, VIEW_CONFIRM_EXIT},
  };
  for (const Step& s : steps) {
    ASSERT_EQ(AppQELplim::_currentView, s.from);
    if (s.key == PRIMARY) {
      h().tapPrimaryKey();
    } else {
      h().tapSecondaryKey();
    }
    // The release's frame fires the command after painting: the new view
    // is current, but that frame still shows the old one.
    EXPECT_EQ(AppQELplim::_currentView, s.to) << s.from;
    EXPECT_EQ(h().pixel(0, 0), RecordingGame::colorOf(s.from)) << s.from;
    h().runMs(kTick);
    EXPECT_EQ(h().pixel(0, 0), RecordingGame::colorOf(s.to)) << s.to;
  }
  EXPECT_EQ(AppQELplim::_lastView[VIEW_CONFIRM_EXIT], VIEW_LEVEL_INFO);
  EXPECT_EQ(AppQELplim::_lastView[VIEW_LEVEL_INFO], VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM);

  game().clearLog();
  int tick = AppQELplim::tickNumber;
  h().tapPrimaryKey();  // "yes"
  EXPECT_EQ(AppQELplim::_currentView, VIEW_NONE);
  for (int slot = 0; slot < AppQELplim::COMMAND_SLOT_COUNT; ++slot) {
    EXPECT_EQ(AppQELplim::_currentCommands[slot], NO_COMMAND) << slot;
  }
  EXPECT_EQ(AppQELplim::_menuItemCount, 0);
  EXPECT_TRUE(game().destroyed);
  EXPECT_EQ(game().destroys, 1);
  // Quitting leaves the view without its exit operation.
  EXPECT_TRUE(game().operations.empty());

  // The main loop has stopped: nothing ticks or paints any more, and the
  // game is not destroyed again.
  size_t paints = game().paints.size();
  h().runMs(20 * kTick);
  EXPECT_EQ(AppQELplim::tickNumber, tick + 2);
  EXPECT_EQ(game().paints.size(), paints);
  EXPECT_EQ(game().destroys, 1);
}

TEST_F(ViewFlowWalk, ASoftKeyFiresOnlyForATouchThatBeganAndEndedOnItWithinItsMargin) {
  reachFirstConfirmation();
  const int y = RecordingGame::KEY_Y + RecordingGame::KEY_HEIGHT / 2;
  const int primaryCentre = RecordingGame::PRIMARY_KEY_X + RecordingGame::KEY_WIDTH / 2;
  const int primaryRight = RecordingGame::PRIMARY_KEY_X + RecordingGame::KEY_WIDTH;
  const int secondaryCentre = RecordingGame::SECONDARY_KEY_X + RecordingGame::KEY_WIDTH / 2;
  struct Case {
    const char* what;
    int pressX, pressY;
    int releaseX, releaseY;
    bool fires;
  };
  const Case cases[] = {
      {"release 10 px right of the key", primaryCentre, y, primaryRight + 10, y, true},
      {"release on the margin's edge", primaryCentre, y, primaryRight + 16, y, true},
      {"release 20 px right of the key", primaryCentre, y, primaryRight + 20, y, false},
      {"release 17 px below the key", primaryCentre, y, primaryCentre,
       RecordingGame::KEY_Y + RecordingGame::KEY_HEIGHT + 17, false},
      {"press 10 px above the key", primaryCentre, RecordingGame::KEY_Y - 10, primaryCentre, y, true},
      {"press on the secondary key", secondaryCentre, y, primaryCentre, y, false},
      {"press on the screen", 160, 200, primaryCentre, y, false},
  };
  for (const Case& c : cases) {
    h().press(c.pressX, c.pressY);
    h().runMs(kTick);
    h().drag(c.releaseX, c.releaseY);
    h().runMs(kTick);
    h().release(c.releaseX, c.releaseY);
    h().runMs(kTick);
    EXPECT_EQ(AppQELplim::_currentView == VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM, c.fires) << c.what;
    // Back to the first confirmation for the next case.
    if (AppQELplim::_currentView != VIEW_LEVEL_START_CONFIRM) {
      AppQELplim::_lastTrigger = CMD_BACK;
      h().runMs(2 * kTick);
    }
    ASSERT_EQ(AppQELplim::_currentView, VIEW_LEVEL_START_CONFIRM) << c.what;
  }
}

TEST_F(ViewFlowWalk, WhileSuspendedTheSoftKeySwallowsKeysAndKeyZeroResumes) {
  reachFirstConfirmation();
  game().pauseApp();
  ASSERT_EQ(AppQELplim::_applicationSuperState, AppQELplim::SUPER_STATE_SUSPENDED);
  EXPECT_TRUE(game()._handleSoftKey(5));
  EXPECT_EQ(AppQELplim::_applicationSuperState, AppQELplim::SUPER_STATE_SUSPENDED);
  EXPECT_TRUE(game()._handleSoftKey(0));
  EXPECT_EQ(AppQELplim::_applicationSuperState, AppQELplim::SUPER_STATE_RUNNING);
  EXPECT_EQ(AppQELplim::_currentView, VIEW_LEVEL_START_CONFIRM) << "resuming fires no command";
  // Running again: key 0 is the primary soft key.
  EXPECT_TRUE(game()._handleSoftKey(0));
  EXPECT_EQ(AppQELplim::_currentView, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM);
}

TEST_F(ViewFlowWalk, TheOnceOperationRunsOnTheTickAfterTheFirstPaint) {
  int onceTick = -1;
  bool threadBeforeOnce = true;
  game().onOperation[kOpPlayVictory] = [&] {
    onceTick = AppQELplim::tickNumber;
    threadBeforeOnce = static_cast<bool>(AppQELplim::_threads[2]);
  };
  reachFirstConfirmation();
  EXPECT_FALSE(AppQELplim::_threads[2]) << "the thread slot waits for the first paint too";
  ASSERT_FALSE(game().paints.empty());
  int firstPaint = game().paints.back().tick;
  ASSERT_EQ(game().paints.back().view, VIEW_LEVEL_START_CONFIRM);
  EXPECT_EQ(onceTick, -1) << "not before the first paint";
  h().runMs(5 * kTick);
  EXPECT_EQ(onceTick, firstPaint + 1);
  // The view's thread slot is started in the same tick, after the
  // once-operation.
  EXPECT_FALSE(threadBeforeOnce);
  EXPECT_TRUE(AppQELplim::_threads[2]);
  int count = 0;
  for (const std::string& op : game().operations) count += op == "hook_playVictory";
  EXPECT_EQ(count, 1);
}

}  // namespace
