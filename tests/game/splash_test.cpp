// The splash view: the first splash centred on white from the view's start,
// the second from the first frame more than 3000 ms later, when the first is
// let go.
#include <gtest/gtest.h>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "support/GameHarness.h"
#include "support/KeypadHarness.h"

using defaultpkg::AppQELplim;
using testsupport::GameHarness;

namespace {

// A game whose splash view keeps the real painter (the harness's recording
// app replaces only the painters of the first view and the main menu).
std::vector<testsupport::DbTableSpec> splashTables() {
  auto t = testsupport::emptyFlowTables();
  testsupport::setView(t, defaultpkg::VIEW_INITIAL_WAIT, 0, 0, 0, 0, false, 100);
  testsupport::addTransition(t, defaultpkg::VIEW_INITIAL_WAIT, defaultpkg::TRIGGER_TIMEOUT, 0, 0,
                             defaultpkg::VIEW_PLATFORM_INITIALIZATION);
  testsupport::setView(t, defaultpkg::VIEW_PLATFORM_INITIALIZATION, 60, 0, 0, 0, true, 0);
  return t;
}

TEST(SplashView, FirstSplashThenTheSecondAfterThreeSeconds) {
#ifndef PLIM_HAVE_ZLIB
  GTEST_SKIP() << "the fixture images need zlib";
#endif
  AppQELplim::_lastSplashScreenIndex = 0;
  AppQELplim::_lastSplashScreenChangeTime = 0;
  GameHarness game(splashTables());
  game.app->startApp();
  game.runMs(400);
  ASSERT_EQ(AppQELplim::_currentView, defaultpkg::VIEW_PLATFORM_INITIALIZATION);
  // splash1 is 2x3 red, centred on (160, 240): it covers x 159-160, y 239-241.
  EXPECT_EQ(game.pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(game.pixel(159, 239), 0xFF0000u);
  EXPECT_EQ(game.pixel(160, 241), 0xFF0000u);
  EXPECT_EQ(game.pixel(161, 240), 0xFFFFFFu);
  EXPECT_EQ(AppQELplim::_lastSplashScreenIndex, 0);

  game.runMs(3000);
  // splash2 is 4x5 green: x 158-161, y 238-242; the first one is let go.
  EXPECT_EQ(AppQELplim::_lastSplashScreenIndex, 1);
  EXPECT_EQ(game.pixel(158, 238), 0x00FF00u);
  EXPECT_EQ(game.pixel(161, 242), 0x00FF00u);
  EXPECT_EQ(game.pixel(157, 240), 0xFFFFFFu);
  ASSERT_TRUE(AppQELplim::_splashScreens);
  EXPECT_FALSE(AppQELplim::_splashScreens[0]);
  EXPECT_TRUE(AppQELplim::_splashScreens[1]);

  // It stays on the second.
  game.runMs(4000);
  EXPECT_EQ(AppQELplim::_lastSplashScreenIndex, 1);
  EXPECT_EQ(game.pixel(158, 238), 0x00FF00u);
  AppQELplim::_lastSplashScreenIndex = 0;
  AppQELplim::_lastSplashScreenChangeTime = 0;
}

}  // namespace
