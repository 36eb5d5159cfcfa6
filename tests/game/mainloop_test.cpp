// The main loop and the application states: pause, resume and destroy, and
// what ticks (or does not) in each state.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

// The first view as a game view: the game starts on entry and its step is
// the view's tick; the pause slider leads to the main menu.
std::vector<testsupport::DbTableSpec> gameViewTables() {
  auto tables = testsupport::emptyFlowTables();
  testsupport::setView(tables, defaultpkg::VIEW_INITIAL_WAIT, 48, 0, 44, 0, false, 0);
  auto key = static_cast<std::int32_t>(defaultpkg::VIEW_INITIAL_WAIT |
                                       static_cast<std::uint32_t>(defaultpkg::TRIGGER_PAUSE_SLIDER) << 16);
  tables[defaultpkg::DB_TRANSITIONS].rows.push_back({key, defaultpkg::VIEW_MAIN_MENU << 16});
  return tables;
}

TEST(MainLoopGameView, EveryTickOfTheGameViewStepsTheGameAndItsEffectClock) {
  GameHarness game(gameViewTables());
  game.app->startApp();
  ASSERT_TRUE(AppQELplim::effectClock);
  EXPECT_EQ(AppQELplim::effectClock->parent.object, AppQELplim::_clock.object);
  game.runMs(600);
  EXPECT_EQ(AppQELplim::gameClock, 600);
  EXPECT_EQ(AppQELplim::effectClock->getTime(), 600);

  // Pause and resume of the game logic: effect time stands still between,
  // and a touch held across the pause is forgotten.
  game.app->hook_pauseGameLogic();
  game.runMs(300);
  EXPECT_EQ(AppQELplim::effectClock->getTime(), 600);
  AppQELplim::_pState = AppQELplim::POINTER_HELD;
  AppQELplim::firstLevelLaunch = true;
  game.app->hook_setFirstLevelStartedAndResumeGameLogic();
  EXPECT_FALSE(AppQELplim::firstLevelLaunch);
  EXPECT_EQ(AppQELplim::_pState, AppQELplim::POINTER_IDLE);
  game.runMs(60);
  EXPECT_EQ(AppQELplim::effectClock->getTime(), 660);

  // A new game restarts the game time and the same effect clock.
  auto clock = AppQELplim::effectClock;
  game.app->hook_stopGameLogic();
  EXPECT_EQ(AppQELplim::effectClock->state, defaultpkg::Clock::_STATE_STOPPED);
  game.app->hook_startGameLogic();
  EXPECT_EQ(AppQELplim::gameClock, 0);
  EXPECT_EQ(AppQELplim::effectClock.object, clock.object);
  EXPECT_EQ(AppQELplim::effectClock->state, defaultpkg::Clock::_STATE_RUNNING);
  // Ending the level stops the game as the stop operation does.
  game.app->hook_calculateLevelResultsAndEndGame();
  EXPECT_EQ(AppQELplim::effectClock->state, defaultpkg::Clock::_STATE_STOPPED);
}

TEST(MainLoopGameView, ThePauseSliderRunsInTheGameStep) {
  GameHarness game(gameViewTables());
  game.app->startApp();
  game.runMs(120);
  AppQELplim::appCanvas->pointerPressed(20, 470);
  game.runMs(60);
  AppQELplim::appCanvas->pointerDragged(300, 470);
  game.runMs(60);
  EXPECT_EQ(AppQELplim::_currentView, defaultpkg::VIEW_MAIN_MENU);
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
