// The main loop and the application states: pause, resume and destroy, and
// what ticks (or does not) in each state.
#include <gtest/gtest.h>

#include "defaultpkg/AppCanvas.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Clock.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "support/GameHarness.h"

using defaultpkg::AppQELplim;
using testsupport::GameHarness;

namespace {

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.app->startApp();
    game.runMs(600);
    ASSERT_EQ(AppQELplim::tickNumber, 10);
  }
  int frames() const { return static_cast<int>(game.app->frames.size()); }
  GameHarness game;
};

TEST_F(MainLoopTest, TwoPausesAndOneResumeLeaveOneRunningTask) {
  game.app->pauseApp();
  game.app->pauseApp();
  EXPECT_EQ(AppQELplim::_applicationSuperState, AppQELplim::SUPER_STATE_SUSPENDED);
  EXPECT_FALSE(game.app->mainLoopTask);
  AppQELplim::appCanvas->showNotify();
  EXPECT_EQ(AppQELplim::_applicationSuperState, AppQELplim::SUPER_STATE_RUNNING);
  int ticks = AppQELplim::tickNumber;
  game.runMs(600);
  EXPECT_EQ(AppQELplim::tickNumber, ticks + 10);
}

TEST_F(MainLoopTest, NothingTicksAndNoTimePassesWhileSuspended) {
  int before = frames();
  int clockTime = AppQELplim::_clock->getTime();
  game.app->pauseApp();
  // The suspended screen is painted once, at once.
  EXPECT_EQ(frames(), before + 1);
  EXPECT_EQ(game.app->frames.back().superState, AppQELplim::SUPER_STATE_SUSPENDED);
  game.runMs(5000);
  EXPECT_EQ(AppQELplim::tickNumber, 10);
  EXPECT_EQ(frames(), before + 1);
  EXPECT_EQ(AppQELplim::_clock->state, defaultpkg::Clock::_STATE_PAUSED);

  // Resuming paints the suspended screen, then a running frame, and the
  // clock goes on from where it stopped.
  AppQELplim::appCanvas->showNotify();
  EXPECT_EQ(frames(), before + 3);
  EXPECT_EQ(game.app->frames[before + 1].superState, AppQELplim::SUPER_STATE_SUSPENDED);
  EXPECT_EQ(game.app->frames[before + 2].superState, AppQELplim::SUPER_STATE_RUNNING);
  EXPECT_EQ(AppQELplim::_clock->getTime(), clockTime);
  game.runMs(60);
  EXPECT_EQ(AppQELplim::tickNumber, 11);
  EXPECT_EQ(AppQELplim::_clock->getTime(), clockTime + 60);
}

TEST_F(MainLoopTest, ShowWhileRunningPaintsOneFrameAndSchedulesNothing) {
  int before = frames();
  AppQELplim::_actions = 0x12;
  AppQELplim::_pState = AppQELplim::POINTER_HELD;
  AppQELplim::appCanvas->showNotify();
  EXPECT_EQ(frames(), before + 1);
  EXPECT_EQ(AppQELplim::_actions, 0);
  EXPECT_EQ(AppQELplim::_pState, AppQELplim::POINTER_IDLE);
  game.runMs(600);
  EXPECT_EQ(AppQELplim::tickNumber, 20);
}

TEST_F(MainLoopTest, PauseClearsTheKeysAndAsksForAFullRepaint) {
  AppQELplim::_actions = 1;
  AppQELplim::_positiveKeys = 2;
  AppQELplim::_negativeKeys = 4;
  game.app->pauseApp();
  EXPECT_EQ(AppQELplim::_actions, 0);
  EXPECT_EQ(AppQELplim::_positiveKeys, 0);
  EXPECT_EQ(AppQELplim::_negativeKeys, 0);
  // The suspended frame painted the view in full.
  ASSERT_FALSE(game.app->paints.empty());
  EXPECT_TRUE(game.app->paints.back().full);
}

TEST_F(MainLoopTest, DestroyStopsTheClockAndTheLoopButKeepsTheState) {
  game.app->destroyApp(true);
  EXPECT_EQ(AppQELplim::_applicationSuperState, AppQELplim::SUPER_STATE_RUNNING);
  EXPECT_EQ(AppQELplim::_clock->state, defaultpkg::Clock::_STATE_STOPPED);
  EXPECT_FALSE(game.app->mainLoopTask);
  int before = frames();
  game.runMs(1000);
  EXPECT_EQ(AppQELplim::tickNumber, 10);
  EXPECT_EQ(frames(), before);
}

TEST_F(MainLoopTest, TheShellsDestroyAfterTheGameEndedItselfDoesNotRunAgain) {
  game.app->destroyApp(true);
  game.app->notifyDestroyed();
  game.app->invokeDestroyApp(false);
  EXPECT_EQ(game.app->destroys, 1);
}

TEST(MainLoopStates, PauseBeforeTheFirstStartDoesNothing) {
  GameHarness game;
  game.app->pauseApp();
  EXPECT_EQ(AppQELplim::_applicationSuperState, AppQELplim::SUPER_STATE_INITIAL);
  EXPECT_TRUE(game.app->frames.empty());
  game.app->startApp();
  EXPECT_EQ(AppQELplim::_applicationSuperState, AppQELplim::SUPER_STATE_RUNNING);
}

}  // namespace
