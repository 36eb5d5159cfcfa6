// Painting one frame: when the current view is painted, the repaint flags,
// the suspended screen, the end-of-frame trigger and the test-mode banner.
#include <gtest/gtest.h>

#include <cstdint>

#include "defaultpkg/AppCanvas.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Config.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "support/GameHarness.h"

using defaultpkg::AppQELplim;
using testsupport::GameHarness;
using testsupport::RecordingApp;

namespace {

std::vector<testsupport::DbTableSpec> tablesWith(bool repaintEveryFrame) {
  auto tables = testsupport::emptyFlowTables();
  testsupport::setView(tables, defaultpkg::VIEW_INITIAL_WAIT, 0, 0, 0, 0, repaintEveryFrame, 0);
  // Any key in the first view leads to the main menu.
  auto key = static_cast<std::int32_t>(defaultpkg::VIEW_INITIAL_WAIT |
                                       static_cast<std::uint32_t>(defaultpkg::TRIGGER_ANY_KEY) << 16);
  tables[defaultpkg::DB_TRANSITIONS].rows.push_back({key, defaultpkg::VIEW_MAIN_MENU << 16});
  return tables;
}

TEST(FramePaint, AViewThatAsksForNothingIsPaintedOnce) {
  GameHarness game(tablesWith(false));
  game.app->startApp();
  game.runMs(600);
  // Entering the view asked for one paint, in the first tick.
  ASSERT_EQ(game.app->paints.size(), 1u);
  EXPECT_EQ(game.app->paints[0].tick, 1);
  EXPECT_TRUE(AppQELplim::_viewAlreadyPainted);
  // Every frame still takes its paint time and flushes the old picture.
  EXPECT_EQ(AppQELplim::_lastPaintTime, 600);
  EXPECT_EQ(game.pixel(0, 0), RecordingApp::colorOf(defaultpkg::VIEW_INITIAL_WAIT));
}

TEST(FramePaint, AViewThatRepaintsEveryFrameIsPaintedOnEveryTick) {
  GameHarness game(tablesWith(true));
  game.app->startApp();
  game.runMs(600);
  ASSERT_EQ(game.app->paints.size(), 10u);
  EXPECT_TRUE(game.app->paints[0].full);
  for (size_t i = 1; i < 10; ++i) EXPECT_FALSE(game.app->paints[i].full) << i;
}

TEST(FramePaint, AFullRequestIsNeverWithdrawn) {
  GameHarness game(tablesWith(false));
  game.app->startApp();
  game.runMs(120);
  struct Case {
    bool first;
    bool second;
    bool full;
  };
  const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  for (const Case& c : cases) {
    AppQELplim::requestRepaint(c.first);
    AppQELplim::requestRepaint(c.second);
    size_t before = game.app->paints.size();
    game.runMs(60);
    ASSERT_EQ(game.app->paints.size(), before + 1);
    EXPECT_EQ(game.app->paints.back().full, c.full) << c.first << c.second;
    EXPECT_FALSE(AppQELplim::isFullRepaint());
  }
}

TEST(FramePaint, TheSuspendedScreenIsClearedAndPaintedInFull) {
  GameHarness game(tablesWith(false));
  game.app->startApp();
  game.runMs(120);
  ASSERT_EQ(game.pixel(0, 0), RecordingApp::colorOf(defaultpkg::VIEW_INITIAL_WAIT));
  game.app->pauseApp();
  ASSERT_EQ(game.app->paints.size(), 2u);
  EXPECT_TRUE(game.app->paints[1].full);
  EXPECT_EQ(game.app->paints[1].firstPixel, 0u);
  // Every frame painted while suspended is painted, and in full.
  AppQELplim::appCanvas->_repaintGraphics();
  ASSERT_EQ(game.app->paints.size(), 3u);
  EXPECT_TRUE(game.app->paints[2].full);
  EXPECT_EQ(game.app->paints[2].firstPixel, 0u);
}

TEST(FramePaint, AViewChangeAtTheEndOfAFrameShowsFromTheNextFrame) {
  GameHarness game(tablesWith(true));
  game.app->startApp();
  game.runMs(60);
  AppQELplim::_lastTrigger = defaultpkg::TRIGGER_ANY_KEY;
  game.runMs(60);
  // The trigger was handled after this frame's paint.
  EXPECT_EQ(AppQELplim::_currentView, defaultpkg::VIEW_MAIN_MENU);
  EXPECT_EQ(AppQELplim::_lastTrigger, defaultpkg::NO_TRIGGER);
  EXPECT_EQ(game.pixel(10, 10), RecordingApp::colorOf(defaultpkg::VIEW_INITIAL_WAIT));
  game.runMs(60);
  EXPECT_EQ(game.pixel(10, 10), RecordingApp::colorOf(defaultpkg::VIEW_MAIN_MENU));
}

TEST(FramePaint, TheTestModeBannerKeepsTheViewRepaintingForItsTime) {
  GameHarness game(tablesWith(false));
  game.app->startApp();
  game.runMs(1020);
  size_t before = game.app->paints.size();
  AppQELplim::_testModeToggleTime = AppQELplim::_clock->getTime();
  AppQELplim::requestRepaint(false);
  // Frames at 1080 ms to 3480 ms are within 2500 ms of the toggle; the
  // frame at 3540 ms ends the banner.
  game.runMs(60 * 42);
  EXPECT_EQ(game.app->paints.size(), before + 42);
  EXPECT_EQ(AppQELplim::_testModeToggleTime, 0);
  game.runMs(600);
  EXPECT_EQ(game.app->paints.size(), before + 42);
}

TEST(FramePaint, ASizeChangeLaysOutAgainAndPaintsOneFullFrame) {
  GameHarness game(tablesWith(false));
  game.app->startApp();
  game.runMs(120);
  size_t paints = game.app->paints.size();
  AppQELplim::appCanvas->sizeChanged(300, 400);
  EXPECT_EQ(defaultpkg::Config::SCREEN_WIDTH, 300);
  EXPECT_EQ(defaultpkg::Config::SCREEN_HEIGHT, 400);
  EXPECT_EQ(defaultpkg::CItem::BACKGROUND_WIDTH, 300);
  // The canvas keeps its own size and its buffer.
  EXPECT_EQ(AppQELplim::appCanvas->getWidth(), 320);
  ASSERT_EQ(game.app->paints.size(), paints + 1);
  EXPECT_TRUE(game.app->paints.back().full);
  ASSERT_TRUE(AppQELplim::_textBoxes[0]);
}

}  // namespace
