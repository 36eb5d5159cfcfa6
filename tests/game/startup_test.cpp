// The first start of the game object, the staged platform initialisation
// and the start-up operations of the view flow.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "defaultpkg/AppCanvas.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Config.h"
#include "defaultpkg/MIDletEnvironment.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "host/headless/HeadlessHost.h"
#include "java/lang/String.h"
#include "support/GameHarness.h"

using defaultpkg::AppQELplim;
using testsupport::GameHarness;

namespace {

// Takes the game object through its start on simulated time and reads the outcome from
// AppQELplim's statics. The first test makes the object itself through MIDletEnvironment. The
// others let a GameHarness do that, call startApp where a running game is needed, and then either
// advance the time with runMs or call a hook directly. Because the state is static, a test first
// sets whatever its hook depends on. Time goes in ticks of 60 ms, so the expected counts follow
// from the milliseconds run.
TEST(StartUp, TheEnvironmentMakesOneGameObjectThatStartsAndEnds) {
  host::headless::HeadlessHost host;
  // The database is put into the bundle directory first, so that it is in place before the object
  // is made and started.
  testsupport::writeFile(host.files.bundleDir(), "db", testsupport::encodeDatabase(testsupport::emptyFlowTables()));
  Reference<javax::microedition::midlet::MIDlet> midlet = defaultpkg::MIDletEnvironment::initializeMIDletEnvironment();
  ASSERT_TRUE(midlet);
  // The statics were set up before the object existed; Config's came first,
  // since the application's depend on them.
  EXPECT_EQ(AppQELplim::tickInterval, 60);
  EXPECT_EQ(defaultpkg::Config::SCREEN_WIDTH, 320);
  // The layout table, third, was computed from Config's screen size.
  EXPECT_EQ(defaultpkg::CItem::BACKGROUND_WIDTH, 320);
  EXPECT_EQ(defaultpkg::CItem::BACKGROUND_HEIGHT, 480);
  midlet->startApp();
  EXPECT_EQ(AppQELplim::Instance.object, midlet.object);
  EXPECT_EQ(AppQELplim::_applicationSuperState, AppQELplim::SUPER_STATE_RUNNING);
  // runFor counts in microseconds: 600,000 of them are 600 ms, which is ten periods of 60 ms.
  host.runLoop.runFor(600 * 1000);
  EXPECT_EQ(AppQELplim::tickNumber, 10);
  midlet->invokeDestroyApp(false);
  // The local reference still holds the object here, so the checks below show that the statics are
  // emptied by the finaliser and not by the object's end.
  defaultpkg::MIDletEnvironment::finalizeMIDletEnvironment(midlet);
  EXPECT_FALSE(AppQELplim::Instance);
  EXPECT_FALSE(AppQELplim::_clock);
  midlet.release();
  testsupport::resetFrameStatics();
}

TEST(StartUp, TheFirstFrameComesBeforeTheCanvasIsCurrentAndPaintsNoView) {
  GameHarness game;
  game.app->startApp();
  // startApp draws this frame itself, before any time has run. The size is asserted because the
  // next line indexes the list.
  ASSERT_EQ(game.app->frames.size(), 1u);
  const auto& first = game.app->frames[0];
  EXPECT_EQ(first.view, defaultpkg::VIEW_NONE);
  EXPECT_FALSE(first.canvasCurrent);
  EXPECT_EQ(first.superState, AppQELplim::SUPER_STATE_RUNNING);
  // The frame was recorded, yet no view was painted in it, which agrees with VIEW_NONE above.
  EXPECT_TRUE(game.app->paints.empty());
  // Afterwards the canvas is current and the flow is in its first view.
  EXPECT_EQ(AppQELplim::display->getCurrent().object, AppQELplim::appCanvas.object);
  EXPECT_EQ(AppQELplim::_currentView, defaultpkg::VIEW_INITIAL_WAIT);
  // Pointers are compared, not text: the table must share Config's own String objects.
  EXPECT_EQ(AppQELplim::_platformStrings[0].object, defaultpkg::Config::PAUSE_LABEL.object);
  EXPECT_EQ(AppQELplim::_platformStrings[1].object, defaultpkg::Config::SELECT_BUTTON_LABEL.object);
  EXPECT_EQ(AppQELplim::_platformStrings[2].object, defaultpkg::Config::EXIT_BUTTON_LABEL.object);
  EXPECT_EQ(AppQELplim::_platformStrings[3].object, defaultpkg::Config::RESUME_BUTTON_LABEL.object);
  EXPECT_EQ(AppQELplim::_platformStrings[4].object, defaultpkg::Config::LANDSCAPE_NOT_SUPPORTED_LABEL.object);
}

TEST(StartUp, TheFirstTickComesSixtyMillisecondsLater) {
  GameHarness game;
  game.app->startApp();
  // The frame drawn by startApp does not count as a tick.
  EXPECT_EQ(AppQELplim::tickNumber, 0);
  // One millisecond short of the period, so neither the tick count nor the frame count may move.
  game.runMs(59);
  EXPECT_EQ(AppQELplim::tickNumber, 0);
  EXPECT_EQ(game.app->frames.size(), 1u);
  game.runMs(1);
  EXPECT_EQ(AppQELplim::tickNumber, 1);
  game.runMs(60 * 9);
  EXPECT_EQ(AppQELplim::tickNumber, 10);
  // One frame from startApp and one for each of the ten ticks.
  EXPECT_EQ(game.app->frames.size(), 11u);
  // The clock has advanced by the full period on each tick: 10 * 60 = 600.
  EXPECT_EQ(AppQELplim::_clock->getTime(), 600);
}

TEST(StartUp, ASecondStartDoesNothing) {
  GameHarness game;
  game.app->startApp();
  // Holding a reference keeps the first canvas alive, so a new canvas could not reuse its address
  // and pass the comparison.
  auto canvas = AppQELplim::appCanvas;
  game.app->startApp();
  EXPECT_EQ(AppQELplim::appCanvas.object, canvas.object);
  EXPECT_EQ(game.app->frames.size(), 1u);
  // One task only: one tick per period.
  game.runMs(600);
  // A second task would have doubled this to 20.
  EXPECT_EQ(AppQELplim::tickNumber, 10);
}

TEST(StartUp, TheSplashImagesAreNumberedFromOne) {
#ifndef PLIM_HAVE_ZLIB
  GTEST_SKIP() << "the fixture images need zlib";
#endif
  GameHarness game;
  game.app->startApp();
  ASSERT_TRUE(AppQELplim::_splashScreens);
  ASSERT_EQ(AppQELplim::_splashScreens->length, 2);
  ASSERT_TRUE(AppQELplim::_splashScreens[0]);
  ASSERT_TRUE(AppQELplim::_splashScreens[1]);
  // The two fixture pictures differ in width, so 2 and 4 prove that entry 0 came from splash1 and
  // entry 1 from splash2.
  EXPECT_EQ(AppQELplim::_splashScreens[0]->getWidth(), 2);
  EXPECT_EQ(AppQELplim::_splashScreens[1]->getWidth(), 4);
  // Operation 61 lets them go.
  game.app->hook_platformInitializationCompleted();
  EXPECT_FALSE(AppQELplim::_splashScreens);
}

TEST(StartUp, MissingSplashImagesLeaveEmptyEntries) {
  GameHarness game;
  // The harness has already filled the bundle directory and startApp has not yet read it, so the
  // files must be changed between the two.
  std::remove((game.host.files.bundleDir() + "/splash2.image").c_str());
  // A damaged picture is no picture either; the start goes on.
  testsupport::writeFile(game.host.files.bundleDir(), "splash1.image", {0x89, 'P', 'N', 'G', 0, 0, 0, 9, 'I'});
  game.app->startApp();
  // The array itself is still made; a picture that fails leaves just its own entry empty.
  ASSERT_TRUE(AppQELplim::_splashScreens);
  EXPECT_FALSE(AppQELplim::_splashScreens[0]);
  EXPECT_FALSE(AppQELplim::_splashScreens[1]);
  EXPECT_EQ(AppQELplim::_currentView, defaultpkg::VIEW_INITIAL_WAIT);
}

// The platform initialisation as the tick operation of the first view.
TEST(PlatformInitialization, OneStagePerTickThenTheTriggerAfterSixSeconds) {
  auto tables = testsupport::emptyFlowTables();
  // The last argument is the view's timeout. With 0 the measured time is not cut short and can
  // reach the six seconds.
  testsupport::setView(tables, defaultpkg::VIEW_INITIAL_WAIT, 60, 0, 0, 0, false, 0);
  GameHarness game(tables);
  game.app->startApp();
  // The view was entered at time 0, so the clock's time is also the time spent in the view.
  EXPECT_EQ(AppQELplim::_entryTime, 0);
  game.runMs(60 * 4);
  // Stage 3, the sound support, ran on the fourth tick.
  EXPECT_EQ(game.app->soundSupportTick, 4);
  // The state names the next stage: stages 0 to 3 have run on four ticks, which leaves 4.
  EXPECT_EQ(AppQELplim::_platformInitializationState, 4);
  game.runMs(60 * 2);
  EXPECT_EQ(AppQELplim::_platformInitializationState, 6);
  // Tick 99 is at 5940 ms, tick 100 at 6000 ms.
  game.runMs(60 * 93);
  // 4 + 2 + 93 ticks have run, one short of the trigger.
  EXPECT_EQ(AppQELplim::tickNumber, 99);
  EXPECT_FALSE(AppQELplim::_platformInitialized);
  game.runMs(60);
  EXPECT_TRUE(AppQELplim::_platformInitialized);
  // The state goes on counting ticks after the last stage, so it equals the tick number here.
  EXPECT_EQ(AppQELplim::_platformInitializationState, 100);
}

TEST(PlatformInitialization, AViewTimeoutBelowSixSecondsCapsTheMeasuredTime) {
  auto tables = testsupport::emptyFlowTables();
  testsupport::setView(tables, defaultpkg::VIEW_INITIAL_WAIT, 60, 0, 0, 0, false, 3000);
  GameHarness game(tables);
  game.app->startApp();
  // 10,000 ms give 166 ticks, well past tick 100, but the measured time stops at 3000 and never
  // reaches 6000.
  game.runMs(10000);
  EXPECT_GT(AppQELplim::_platformInitializationState, 100);
  EXPECT_FALSE(AppQELplim::_platformInitialized);
}

TEST(PlatformInitialization, CompletionTest) {
  struct Case {
    int entry;
    int timeout;
    int now;
    bool raised;
  };
  // The trigger needs min(now - entry, timeout) to be at least 6000. With entry 500 and timeout
  // 8000, 6499 gives 5999 and fails while 6500 gives 6000 and passes. A timeout of 5999 fails
  // however late it is, and a clock behind the entry time gives a negative span, which fails too.
  const Case cases[] = {
      {0, INT_MAX, 5999, false},  {0, INT_MAX, 6000, true},   {1000, INT_MAX, 6999, false},
      {1000, INT_MAX, 7000, true}, {0, 5999, 100000, false},   {0, 6000, 100000, true},
      {500, 8000, 6499, false},   {500, 8000, 6500, true},    {7000, INT_MAX, 6000, false},
  };
  GameHarness game;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entry << " " << c.timeout << " " << c.now);
    // All the state the hook reads is set anew for each row, so no row depends on the one before.
    AppQELplim::_platformInitializationState = 6;
    AppQELplim::_platformInitialized = false;
    AppQELplim::_lastTrigger = defaultpkg::NO_TRIGGER;
    AppQELplim::_entryTime = c.entry;
    AppQELplim::_timeout = c.timeout;
    // The clock's field is written directly, so no tick runs and the hook below is the single step
    // under test.
    AppQELplim::_clock->time = c.now;
    game.app->hook_tickPlatformInitialization();
    EXPECT_EQ(AppQELplim::_platformInitialized, c.raised);
    EXPECT_EQ(AppQELplim::_lastTrigger, c.raised ? defaultpkg::TRIGGER_PLATFORM_INITIALIZED : defaultpkg::NO_TRIGGER);
    // The state moves on by one whether or not the trigger was raised.
    EXPECT_EQ(AppQELplim::_platformInitializationState, 7);
    // Raised again on every later tick of the view.
    if (c.raised) {
      // The trigger is cleared but the initialised flag stays true, which shows that the flag does
      // not hold back a second trigger.
      AppQELplim::_lastTrigger = defaultpkg::NO_TRIGGER;
      game.app->hook_tickPlatformInitialization();
      EXPECT_EQ(AppQELplim::_lastTrigger, defaultpkg::TRIGGER_PLATFORM_INITIALIZED);
    }
  }
}

TEST(StartUpOperations, RevolutionModeSelectsTheSecondEntryUnlessTheFirstMissionIsDue) {
  GameHarness game;
  game.app->startApp();
  AppQELplim::_currentView = defaultpkg::VIEW_REVOLUTION_MENU;
  // Cleared after the start, so that a true value below can come from the hook alone.
  AppQELplim::_repaintRequested = false;
  game.app->firstPlayedMission = true;
  game.app->hook_setRevolutionModeSelected();
  // With the first mission due the hook leaves both the selection and the repaint flag as they
  // were.
  EXPECT_EQ(AppQELplim::_selectedMenuItemIndices[defaultpkg::VIEW_REVOLUTION_MENU], 0);
  EXPECT_FALSE(AppQELplim::_repaintRequested);
  game.app->firstPlayedMission = false;
  game.app->hook_setRevolutionModeSelected();
  EXPECT_EQ(AppQELplim::_selectedMenuItemIndices[defaultpkg::VIEW_REVOLUTION_MENU], 1);
  // The changed selection has to be shown, so the hook asks for a repaint along with it.
  EXPECT_TRUE(AppQELplim::_repaintRequested);
}

TEST(StartUpOperations, InitializeSetsTheTrophyCarouselDefaults) {
  GameHarness game;
  game.app->startApp();
  // Values the hook would not produce, so the zeros and the false below must have been written by
  // it.
  AppQELplim::trophyViewportX = 99;
  AppQELplim::trophyViewportTargetX = 98;
  AppQELplim::selectedTrophiesList = 7;
  AppQELplim::textSet = true;
  game.app->hook_initialize();
  // Both width statics take the screen's 320.
  EXPECT_EQ(AppQELplim::VIEWPORT_WIDTH, 320);
  EXPECT_EQ(AppQELplim::vewportWidth, 320);
  EXPECT_EQ(AppQELplim::viewportDeccelerateDist, 40);
  EXPECT_EQ(AppQELplim::trophyViewportX, 0);
  EXPECT_EQ(AppQELplim::trophyViewportTargetX, 0);
  EXPECT_EQ(AppQELplim::selectedTrophiesList, 0);
  EXPECT_FALSE(AppQELplim::textSet);
}

}  // namespace
