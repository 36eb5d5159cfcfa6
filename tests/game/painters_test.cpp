// The view painters and their composers: the splash's switch time, the
// gauge's needle over time and its score, the sensitivity slider's bars and
// touches, the status screen's light, and the painters that must leave the
// previous picture alone.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "PaintFixture.h"
#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "java/lang/String.h"
#include "support/Contrast.h"

namespace {

using namespace painttest;
using com::kestrovane::memory::Array;
using defaultpkg::CItem;
using java::lang::String;
namespace vf = defaultpkg;

constexpr int PRESSED = AppQELplim::POINTER_PRESSED;
constexpr std::uint32_t NEEDLE = 0x493A17;

class Painters : public PaintTest {
 protected:
  // The view table, which the text boxes read.
  void SetUp() override {
    PaintTest::SetUp();
    AppQELplim::_loadDatabaseTables();
    painttest::greyGroundUnderTheGame();
  }
  void TearDown() override {
    AppQELplim::_currentView = 0;
    AppQELplim::_applicationSuperState = 0;
    AppQELplim::_fullRepaintPublic = false;
    AppQELplim::_lastKeyPressTime = 0;
    AppQELplim::_pState = 0;
    AppQELplim::_entryTime = 0;
    AppQELplim::_timeout = INT_MAX;
    PaintTest::TearDown();
  }
  // The view was entered ms ago and has no timeout.
  static void inViewFor(int ms) {
    AppQELplim::_entryTime = AppQELplim::getGlobalTime() - ms;
    AppQELplim::_timeout = AppQELplim::_entryTime + 1000000;
  }
  std::vector<std::uint32_t> frame() const {
    return std::vector<std::uint32_t>(target->pixels, target->pixels + 320 * 480);
  }
  // Whether a needle pixel lies within a pixel of (x, y).
  bool needleNear(int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (at(x + dx, y + dy) == NEEDLE) return true;
    return false;
  }
};

Reference<Image> solid(int w, int h, int color) {
  Reference<Image> image = Image::createImage(w, h);
  Reference<Graphics> g = image->getGraphics();
  g->setColor(color);
  g->fillRect(0, 0, w, h);
  return image;
}

TEST_F(Painters, TheSecondSplashReplacesTheFirstOnlyAfterMoreThanThreeSeconds) {
  struct Case {
    int elapsed;
    int index;
    std::uint32_t centre;
  } cases[] = {{0, 0, 0xFF0000}, {3000, 0, 0xFF0000}, {3001, 1, 0x00FF00}};
  for (const Case& c : cases) {
    AppQELplim::_splashScreens = new Array<Reference<Image>>(2);
    AppQELplim::_splashScreens->data[0] = solid(4, 4, 0xFF0000);
    AppQELplim::_splashScreens->data[1] = solid(4, 4, 0x00FF00);
    AppQELplim::_lastSplashScreenIndex = 0;
    AppQELplim::_lastSplashScreenChangeTime = 0;
    // Only the first frame of the view is a full repaint.
    AppQELplim::_fullRepaintPublic = c.elapsed == 0;
    clear(0x000000);
    inViewFor(c.elapsed);
    AppQELplim::_paintSplashScreen();
    EXPECT_EQ(AppQELplim::_lastSplashScreenIndex, c.index) << c.elapsed;
    if (c.elapsed != 3000) {
      EXPECT_EQ(at(160, 240), c.centre) << c.elapsed;
      EXPECT_EQ(at(0, 0), 0xFFFFFFu) << c.elapsed;
    } else {
      EXPECT_EQ(at(160, 240), 0x000000u) << "no repaint without a switch";
    }
    EXPECT_EQ(static_cast<bool>(AppQELplim::_splashScreens->data[0]), c.index == 0) << c.elapsed;
    if (c.index == 1) {
      EXPECT_EQ(AppQELplim::_lastSplashScreenChangeTime, 3001);
    }
  }
  AppQELplim::_lastSplashScreenIndex = 0;
  AppQELplim::_lastSplashScreenChangeTime = 0;
  AppQELplim::_splashScreens.release();
}

TEST_F(Painters, TheNeedleRestsForHalfASecondAndReachesItsValueAtTwoSeconds) {
  const int cx = 160;
  const int c = AppQELplim::REVOLUTION_STATUS_SCREEN_CENTER;
  // angle in 512 steps a turn; 320 is 0 % (down-left), 448 is 100 % (down-right).
  auto tip = [&](int angle) {
    const double a = angle * 2 * M_PI / 512;
    return std::pair<int, int>(static_cast<int>(std::lround(cx + 60 * std::cos(a))),
                               static_cast<int>(std::lround(c - 22 - 60 * std::sin(a))));
  };
  struct Case {
    int elapsed;
    int percent;
    int angle;
  } cases[] = {
      {0, 100, 320},   {500, 100, 320},  {514, 100, 320},  {515, 100, 317},  {1999, 100, 452},
      {2000, 100, 448}, {9000, 100, 448}, {9000, 0, 320},   {9000, 50, 128},  {1999, 0, 320},
  };
  for (const Case& k : cases) {
    clear(0xFFFFFF);
    inViewFor(k.elapsed);
    AppQELplim::paintGauge(k.percent, 0);
    auto [x, y] = tip(k.angle);
    EXPECT_TRUE(needleNear(x, y)) << k.elapsed << " ms, " << k.percent << " %: tip at angle " << k.angle;
    EXPECT_TRUE(needleNear(cx, c - 22)) << "the needle starts at the hub";
  }
  // The same frame all through the rest, and at the end.
  auto needleAt = [&](int elapsed, int percent) {
    clear(0xFFFFFF);
    inViewFor(elapsed);
    AppQELplim::paintGauge(percent, 0);
    return frame();
  };
  EXPECT_EQ(needleAt(0, 100), needleAt(514, 100));
  EXPECT_NE(needleAt(514, 100), needleAt(515, 100));
  EXPECT_NE(needleAt(1999, 100), needleAt(2000, 100));
  EXPECT_EQ(needleAt(2000, 100), needleAt(60000, 100));
  // The timeout stops the sweep where it is.
  clear(0xFFFFFF);
  AppQELplim::_entryTime = AppQELplim::getGlobalTime() - 5000;
  AppQELplim::_timeout = AppQELplim::_entryTime + 500;
  AppQELplim::paintGauge(100, 0);
  EXPECT_EQ(frame(), needleAt(0, 100));
}

TEST_F(Painters, TheScoreUnderTheGaugeHasAtLeastSevenDigits) {
  struct Case {
    int score;
    const char16_t* text;
  } cases[] = {{0, u"0000000"}, {1234, u"0001234"}, {1234567, u"1234567"}, {123456789, u"123456789"}};
  for (const Case& c : cases) {
    AppQELplim::paintGauge(0, c.score);
    EXPECT_TRUE(AppQELplim::sb->toString()->equals(Reference<String>(new String(c.text)))) << c.score;
  }
}

// The five bars of the sensitivity slider from the left, at 320 x 480:
// 34 wide, 2 apart, their bottoms at 404 + 30.
int barX(int i) { return 71 + (i - 1) * 36; }
int barTop(int i) { return 404 + 6 * (5 - i); }

TEST_F(Painters, TheSliderLightsTheBarsUpToTheLevelAndTheirCornersOneLater) {
  AppQELplim::currentSensitivityLevel = 2;
  AppQELplim::_pState = 0;
  clear(0x000000);
  AppQELplim::paintSensitivityAdjustment();
  for (int i = 1; i <= 5; ++i) {
    const bool on = i - 1 <= 2;
    EXPECT_EQ(at(barX(i) + 10, barTop(i) + 2), on ? 0x646A6Eu : 0xDCDEDFu) << "bar " << i;
    EXPECT_EQ(at(barX(i) + 10, barTop(i) - 1), 0x000000u) << "bar " << i << " has its own height";
    const std::uint32_t corner = i <= 2 ? 0xB1B4B6u : 0xE5E6E7u;
    EXPECT_EQ(at(barX(i), barTop(i)), corner) << "bar " << i;
    EXPECT_EQ(at(barX(i) + 33, barTop(i)), corner) << "bar " << i;
  }
  EXPECT_EQ(at(barX(1) + 10, 434), 0x000000u) << "the bottoms align";
}

// On the calibration screen's white, a bar that is on must stand out from
// one that is off at a glance, at every level: the on bars clearly darker
// than the off ones, which stay pale.
TEST_F(Painters, TheSlidersOnAndOffBarsAreClearlyApartOnWhite) {
  for (int level = 0; level <= 4; ++level) {
    AppQELplim::currentSensitivityLevel = level;
    AppQELplim::_pState = 0;
    clear(0xFFFFFF);
    AppQELplim::paintSensitivityAdjustment();
    for (int i = 1; i <= 5; ++i) {
      const std::uint32_t bar = at(barX(i) + 17, 433);
      if (i - 1 <= level) {
        EXPECT_GE(test_support::contrast(bar, 0xFFFFFF), 4.5) << "level " << level << ", bar " << i << " on";
      } else {
        EXPECT_LT(test_support::contrast(bar, 0xFFFFFF), 1.6) << "level " << level << ", bar " << i << " off";
      }
      for (int j = i + 1; j <= 5; ++j) {
        const std::uint32_t other = at(barX(j) + 17, 433);
        const bool sameState = (i - 1 <= level) == (j - 1 <= level);
        if (!sameState) {
          EXPECT_GE(test_support::contrast(bar, other), 3.0) << "level " << level << ", bars " << i << " and " << j;
        }
      }
    }
  }
}

// Every navigation arrow is ringed in ink: a pixel of the arrow's own
// colour never touches the ground beside it, whatever the ground, so a
// yellow arrow still reads over a yellow building. Over white, at each
// pulse size and in several directions.
TEST_F(Painters, NavigationArrowsAreRingedInInk) {
  const int yellow = AppQELplim::MISSION_INDICATOR_COLOR;
  const auto ink = static_cast<std::uint32_t>(AppQELplim::NAVIGATION_ARROW_OUTLINE);
  for (int angle : {0, 40, 128, 200, 256, 300, 384, 470}) {
    for (int size : {9, 12, 15}) {
      SCOPED_TRACE(testing::Message() << "angle " << angle << ", size " << size);
      clear(0xFFFFFF);
      AppQELplim::paintNavigationArrow(160, 240, angle, size, yellow);
      int fill = 0, bare = 0, outline = 0;
      for (int y = 210; y <= 270; ++y) {
        for (int x = 130; x <= 190; ++x) {
          if (at(x, y) == ink) ++outline;
          if (at(x, y) != static_cast<std::uint32_t>(yellow)) continue;
          ++fill;
          for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            if (at(x + dx, y + dy) == 0xFFFFFFu) ++bare;
          }
        }
      }
      EXPECT_GE(fill, size * size / 2) << "the arrow keeps its colour inside";
      EXPECT_GT(outline, 0);
      EXPECT_EQ(bare, 0) << "arrow pixels beside the ground";
    }
  }
}

TEST_F(Painters, APressOnTheSliderBandStepsWrapsOrRewritesTheAdjustment) {
  struct Case {
    int level;
    int x;
    int y;
    int newLevel;
    int adjustment;
  } cases[] = {
      {0, 70, 420, 4, 180},   // left of the bars: down, wrapping
      {4, 250, 420, 0, 0},    // right of the bars: up, wrapping
      {2, 250, 420, 3, 135},
      {3, 71, 420, 3, 135},   // on the bars: the level stays
      {3, 160, 405, 3, 135},  // just inside the band's top
      {3, 70, 404, 3, 7},     // on the band's edges nothing happens
      {3, 70, 434, 3, 7},
  };
  for (const Case& c : cases) {
    AppQELplim::currentSensitivityLevel = c.level;
    AppQELplim::currentSensitivityAdjustment = 7;
    AppQELplim::_actions = 5;
    pointer(PRESSED, c.x, c.y);
    AppQELplim::paintSensitivityAdjustment();
    EXPECT_EQ(AppQELplim::currentSensitivityLevel, c.newLevel) << c.x << "," << c.y;
    EXPECT_EQ(AppQELplim::currentSensitivityAdjustment, c.adjustment) << c.x << "," << c.y;
    EXPECT_EQ(AppQELplim::_actions, c.level != c.newLevel ? 0 : 5) << "a step clears the input";
  }
}

TEST_F(Painters, TheStatusScreenLightFollowsTheScoreAgainstEightyPerCent) {
  // The sky's top band is the day colour 0x55E2FC scaled by the light.
  auto top = [](int light) {
    return static_cast<std::uint32_t>((0x55 * light / 256) << 16 | (0xE2 * light / 256) << 8 | (0xFC * light / 256));
  };
  struct Case {
    int score;
    int reference;
    int light;
  } cases[] = {{0, 1000, 0},      {500, 1000, 161},  {1000, 1000, 228}, {1249, 1000, 253},
               {1250, 1000, 255}, {4000, 1000, 255}, {30000000, 40000000, 197},  // a product past 32 bits
               // Before the game modes set the reference up: dark, not a crash.
               {500, 0, 0}};
  for (const Case& c : cases) {
    AppQELplim::revolution80PercentScore = c.reference;
    AppQELplim::revolutionGameScore = c.score;
    AppQELplim::revolutionStatusAnimationTick = 0;
    clear(0x123456);
    AppQELplim::paintRevolutionStatusScreen(Reference<String>());
    EXPECT_EQ(at(0, 0), top(c.light)) << c.score;
  }
  AppQELplim::revolutionGameScore = 0;
}

// Fireworks only once the campaign is won: the last block of the last
// district completed and no campaign running. A firework in its quiet half
// moves its row's seed on, which shows whether it was asked for.
TEST_F(Painters, TheStatusScreenHasFireworksOnlyWhenTheCampaignIsWon) {
  struct Case {
    int district;
    int level;
    bool exists;
    bool completed;
    bool fireworks;
  } cases[] = {{3, 3, false, true, true},  {2, 3, false, true, false}, {3, 2, false, true, false},
               {3, 3, true, true, false},  {3, 3, false, false, false}};
  for (const Case& c : cases) {
    AppQELplim::currentRevolutionDistrict = c.district;
    AppQELplim::currentRevolutionLevel = c.level;
    AppQELplim::revolutionExist = c.exists;
    AppQELplim::levelCompleted = c.completed;
    AppQELplim::revolution80PercentScore = 1000;
    AppQELplim::tickNumber = 0;  // row 0's firework in its quiet half
    const int seed = AppQELplim::buildingLayerFireworkSeed[0];
    AppQELplim::_resetItemStack();
    AppQELplim::paintRevolutionStatusScreen(Reference<String>());
    EXPECT_EQ(AppQELplim::buildingLayerFireworkSeed[0] - seed, c.fireworks ? 1 : 0)
        << c.district << " " << c.level << " " << c.exists << " " << c.completed;
  }
  AppQELplim::levelCompleted = false;
  AppQELplim::revolutionExist = false;
}

// Painters that must leave the previous picture in place: the last start-up
// view, the sound view while running, and the in-game dialogs between key
// presses (their frozen game screen is painted once).
TEST_F(Painters, SomeViewsLeaveThePreviousPictureAlone) {
  // The game's own painters, not the recording harness's.
  AppQELplim* app = game.app.object;
  struct Case {
    const char* what;
    std::function<void()> paint;
    int view;
  } cases[] = {
      {"initial wait", [app] { app->AppQELplim::paintView_InitialWait(); }, vf::VIEW_INITIAL_WAIT},
      {"sound selected", [app] { app->AppQELplim::paintView_SoundSelected(); }, vf::VIEW_SOUND_SELECTED},
      {"in-game confirm", [app] { app->AppQELplim::paintView_ConfirmQuitGame(); }, vf::VIEW_CONFIRM_QUIT_GAME},
      {"in-game speech", [app] { app->AppQELplim::paintView_InGameSpeech(); }, vf::VIEW_IN_GAME_SPEECH},
      {"in-game help text", [app] { app->AppQELplim::paintView_InGameHelpView(); }, vf::VIEW_IN_GAME_HELP_VIEW},
  };
  for (const Case& c : cases) {
    AppQELplim::_currentView = c.view;
    AppQELplim::_fullRepaintPublic = false;
    AppQELplim::_lastKeyPressTime = 0;
    AppQELplim::lastKeyTime = 0;
    clear(0x123456);
    c.paint();
    EXPECT_EQ(at(160, 240), 0x123456u) << c.what;
    EXPECT_EQ(at(5, 470), 0x123456u) << c.what;
    // A full repaint paints them, except the two that never paint while
    // running.
    AppQELplim::_fullRepaintPublic = true;
    AppQELplim::_resetItemStack();
    c.paint();
    const bool paints = c.view != vf::VIEW_INITIAL_WAIT && c.view != vf::VIEW_SOUND_SELECTED;
    EXPECT_EQ(at(160, 240) != 0x123456u, paints) << c.what;
  }
}

TEST_F(Painters, AKeyPressRepaintsTheInGameDialogsAndTheHelpTextOnlyOnce) {
  AppQELplim::_currentView = vf::VIEW_IN_GAME_HELP_VIEW;
  AppQELplim::_fullRepaintPublic = false;
  AppQELplim::lastKeyTime = 0;
  AppQELplim::_lastKeyPressTime = 1200;
  clear(0x123456);
  AppQELplim::Instance->paintView_InGameHelpView();
  EXPECT_NE(at(160, 240), 0x123456u);
  EXPECT_EQ(AppQELplim::lastKeyTime, 1200);
  clear(0x123456);
  AppQELplim::_resetItemStack();
  AppQELplim::Instance->paintView_InGameHelpView();
  EXPECT_EQ(at(160, 240), 0x123456u) << "the same key press paints once";

  // The confirm dialog paints on every frame after a key press in its view.
  AppQELplim::_currentView = vf::VIEW_CONFIRM_LEVEL_RESTART;
  for (int i = 0; i < 2; ++i) {
    clear(0x123456);
    AppQELplim::_resetItemStack();
    AppQELplim::Instance->paintView_ConfirmLevelRestart();
    EXPECT_NE(at(160, 240), 0x123456u) << i;
  }
}

TEST_F(Painters, TheInGameListRepaintsTheGameUnderItOnlyWhenTheSelectionChanges) {
  AppQELplim::_currentView = vf::VIEW_IN_GAME_PAUSE;
  AppQELplim::_menuItemCount = 0;
  AppQELplim::_selectedMenuItemIndices[vf::VIEW_IN_GAME_PAUSE] = 0;
  AppQELplim::_fullRepaintPublic = true;
  AppQELplim::Instance->paintView_InGamePause();
  const std::uint32_t game = at(160, 300);
  ASSERT_NE(game, 0x000000u);
  auto repaint = [&](int selection) {
    AppQELplim::_fullRepaintPublic = false;
    AppQELplim::_selectedMenuItemIndices[vf::VIEW_IN_GAME_PAUSE] = selection;
    clear(0x123456);
    AppQELplim::_resetItemStack();
    AppQELplim::Instance->paintView_InGamePause();
    return at(160, 300);
  };
  EXPECT_EQ(repaint(0), 0x123456u) << "the same selection leaves the game picture";
  EXPECT_EQ(repaint(1), game);
  EXPECT_EQ(repaint(1), 0x123456u);
  EXPECT_EQ(AppQELplim::lastSelection, 1);
  // The help menu over the game follows the help chapter instead.
  AppQELplim::_currentView = vf::VIEW_IN_GAME_HELP_MENU;
  AppQELplim::selectedHelpChapter = 1;
  AppQELplim::_fullRepaintPublic = false;
  clear(0x123456);
  AppQELplim::_resetItemStack();
  AppQELplim::Instance->paintView_InGameHelpMenu();
  EXPECT_EQ(at(160, 300), 0x123456u);
  AppQELplim::selectedHelpChapter = 2;
  AppQELplim::_resetItemStack();
  AppQELplim::Instance->paintView_InGameHelpMenu();
  EXPECT_EQ(at(160, 300), game);
  AppQELplim::selectedHelpChapter = 0;
}

TEST_F(Painters, AListTitleIsRememberedNullUnderTheTitleImageAndEmptyForTheBiggerList) {
  AppQELplim::_menuItemCount = 0;
  AppQELplim::_currentView = vf::VIEW_MAIN_MENU;
  AppQELplim::Instance->AppQELplim::paintView_MainMenu();
  EXPECT_FALSE(AppQELplim::paintedTitle);
  AppQELplim::_currentView = vf::VIEW_REVOLUTION_MENU;
  AppQELplim::_resetItemStack();
  AppQELplim::Instance->paintView_RevolutionMenu();
  ASSERT_TRUE(AppQELplim::paintedTitle);
  EXPECT_EQ(AppQELplim::paintedTitle->length(), 0);
}

// The two-page title band: a press left of the left mark steps back, right
// of the right mark forward, in the band or up to 10 pixels around it.
// Shown on the district selector, whose step is visible in currentDistrict.
TEST_F(Painters, APressOnATwoPageTitleBandStepsOnlyOutsideItsMiddle) {
  struct Case {
    int x;
    int y;
    int district;
  } cases[] = {
      {20, 20, 3},  {42, 20, 3},  {43, 20, 0},  {160, 20, 0}, {277, 20, 0},
      {278, 20, 1}, {300, 20, 1}, {20, 53, 3},  {20, 54, 0},  {20, 0, 3},
  };
  AppQELplim::_currentView = vf::VIEW_SELECT_DISTRICT;
  for (const Case& c : cases) {
    AppQELplim::currentDistrict = 0;
    pointer(PRESSED, c.x, c.y);
    AppQELplim::paintTextBoxScreenWithHorizontalSelection(Reference<String>(), true, true);
    EXPECT_EQ(AppQELplim::currentDistrict, c.district) << c.x << "," << c.y;
  }
  AppQELplim::currentDistrict = 0;
}

}  // namespace
