// The trophy carousel's eased, wrapping motion, its text, the medal row, the
// high-score and credits page toggles and the mission giver's drop-in.
#include <gtest/gtest.h>

#include <vector>

#include "DrawRecorder.h"
#include "MenuArtFixture.h"
#include "defaultpkg/CItem.h"
#include "java/lang/String.h"

namespace {

using namespace menuart;
using java::lang::String;
namespace vf = defaultpkg;
using defaultpkg::CItem;

constexpr int LEFT = AppQELplim::DIR_LEFT;
constexpr int RIGHT = AppQELplim::DIR_RIGHT;
constexpr int PX = 4096;  // one pixel, Fixed12
// The device's filled ellipse reaches one pixel past its width on its
// middle row.
constexpr int ELLIPSE_MIDDLE_EXTRA = 1;

class Trophies : public MenuArtTest {
 protected:
  int page = 0, total = 0, step = 0, slow = 0;
  void SetUp() override {
    MenuArtTest::SetUp();
    page = AppQELplim::TROPHY_VIEWPORT_MOVE_FP;
    total = AppQELplim::TROPHIES_TOTAL_WIDTH_FP;
    step = 3 * AppQELplim::VIEWPORT_SCROLL_SPEED;
    slow = AppQELplim::viewportDeccelerateDist << 12;
    AppQELplim::_currentView = vf::VIEW_TROPHIES;
    for (int t = 0; t < 16; ++t) AppQELplim::trophiesGained[t] = false;
    AppQELplim::_loadedStrings[294] = new String(u"stars {0}");
    AppQELplim::_loadedStrings[288] = new String(u"all");
  }
  // The carousel at rest on trophy t.
  void restOn(int t) {
    game.app->hook_resetTrophyLocation();
    AppQELplim::trophyViewportX = AppQELplim::trophyViewportTargetX = t * page;
    AppQELplim::selectedTrophiesList = t;
    AppQELplim::viewportSpeed = 0;
  }
  // Frames of motion until the carousel rests (at most 100): the positions.
  static std::vector<int> glide() {
    std::vector<int> xs;
    for (int i = 0; i < 100 && AppQELplim::trophyViewportX != AppQELplim::trophyViewportTargetX; ++i) {
      AppQELplim::setTrophyDirection(0);
      xs.push_back(AppQELplim::trophyViewportX);
    }
    return xs;
  }
};

TEST_F(Trophies, TheEasedStepSlowsNearTheTargetButNeverBelowAPixel) {
  struct Case {
    int pos, target, speed, next;
  } cases[] = {
      // Far away: the full speed.
      {0, 10 * page, 9 * 81920, 9 * 81920},
      // Within 40 px the speed falls with the distance: 20 px left at 20 px
      // a frame goes on 10 px; at 60 px a frame it would pass the target.
      {10 * page - 20 * PX, 10 * page, 81920, 10 * page - 10 * PX},
      {10 * page - 20 * PX, 10 * page, 3 * 81920, 10 * page},
      // Never slower than a pixel a frame, with the speed's sign; 0 goes on.
      {10 * page - 2 * PX, 10 * page, 81920, 10 * page - PX},
      {10 * page - 2 * PX, 10 * page, 0, 10 * page - PX},
      {10 * page + 2 * PX, 10 * page, -81920, 10 * page + PX},
      // A step past the target stops on it.
      {10 * page - 41 * PX, 10 * page, 60 * PX, 10 * page},
      {10 * page, 10 * page, 60 * PX, 10 * page},
      // Toward page 0 from the last page the way goes on through the end.
      {16 * page - 10 * PX, 0, 3 * 81920, 16 * page + 5 * PX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppQELplim::updatePos(c.pos, c.target, c.speed, slow), c.next) << c.pos << " " << c.speed;
  }
}

TEST_F(Trophies, FromTheLastTrophyARightStepGoesOnThroughTheEndToTheFirst) {
  restOn(15);
  AppQELplim::setTrophyDirection(RIGHT);
  EXPECT_EQ(AppQELplim::selectedTrophiesList, 0);
  EXPECT_EQ(AppQELplim::trophyViewportTargetX, 0);
  std::vector<int> xs = glide();
  xs.insert(xs.begin(), AppQELplim::trophyViewportX == 0 ? 0 : xs.front());
  ASSERT_FALSE(xs.empty());
  EXPECT_EQ(xs.back(), 0);
  EXPECT_EQ(AppQELplim::selectedTrophiesList, 0);
  int previous = 15 * page;
  for (size_t i = 1; i + 1 < xs.size(); ++i) {
    EXPECT_GT(xs[i], previous) << i;
    EXPECT_LT(xs[i], total) << i;
    previous = xs[i];
  }
  // The frame at rest stops it.
  AppQELplim::setTrophyDirection(0);
  EXPECT_EQ(AppQELplim::viewportSpeed, 0);
  EXPECT_EQ(AppQELplim::trophyViewportX, 0);
}

TEST_F(Trophies, FromTheFirstTrophyALeftStepWrapsAtOnceAndGlidesToTheLast) {
  restOn(0);
  AppQELplim::setTrophyDirection(LEFT);
  EXPECT_EQ(AppQELplim::selectedTrophiesList, 15);
  EXPECT_EQ(AppQELplim::trophyViewportTargetX, 15 * page);
  EXPECT_EQ(AppQELplim::trophyViewportX, total - step);
  std::vector<int> xs = glide();
  ASSERT_FALSE(xs.empty());
  EXPECT_EQ(xs.back(), 15 * page);
  int previous = total - step;
  for (int x : xs) {
    EXPECT_LT(x, previous);
    EXPECT_GE(x, 15 * page);
    previous = x;
  }
}

TEST_F(Trophies, StepsAddUpTheirSpeedAndAStepAgainstTheMotionStopsItFirst) {
  restOn(2);
  AppQELplim::setTrophyDirection(RIGHT);
  AppQELplim::setTrophyDirection(RIGHT);
  AppQELplim::setTrophyDirection(RIGHT);
  EXPECT_EQ(AppQELplim::viewportSpeed, 3 * step);  // 180 px a frame
  EXPECT_EQ(AppQELplim::trophyViewportTargetX, 5 * page);
  EXPECT_EQ(AppQELplim::trophyViewportX, 2 * page + step + 2 * step + 3 * step);
  int x = AppQELplim::trophyViewportX;
  std::vector<int> xs = glide();
  ASSERT_FALSE(xs.empty());
  for (int next : xs) {
    int moved = next - x;
    int left = 5 * page - x;
    if (left > slow) {
      EXPECT_EQ(moved, std::min(left, 3 * step)) << x;
    } else {
      EXPECT_LT(moved, 3 * step) << x;
      EXPECT_GE(moved, std::min(left, PX)) << x;
    }
    x = next;
  }
  EXPECT_EQ(x, 5 * page);

  restOn(6);
  AppQELplim::setTrophyDirection(RIGHT);
  AppQELplim::setTrophyDirection(LEFT);
  EXPECT_EQ(AppQELplim::viewportSpeed, -step);
  EXPECT_EQ(AppQELplim::selectedTrophiesList, 6);
  EXPECT_EQ(AppQELplim::trophyViewportTargetX, 6 * page);
  EXPECT_EQ(AppQELplim::trophyViewportX, 6 * page + step - step);
}

TEST_F(Trophies, TheTextBoxIsEmptyWhileMovingAndShowsTheTrophyOnceAtRest) {
  restOn(0);
  AppQELplim::setTrophyDirection(0);
  EXPECT_EQ(boxText(), "stars 5");
  AppQELplim::setTrophyDirection(LEFT);
  EXPECT_EQ(boxText(), "");
  EXPECT_FALSE(AppQELplim::textSet);
  EXPECT_TRUE(AppQELplim::_fullRepaintInternal);
  int frames = 0;
  while (AppQELplim::trophyViewportX != AppQELplim::trophyViewportTargetX && frames < 100) {
    AppQELplim::setTrophyDirection(0);
    ++frames;
    if (AppQELplim::trophyViewportX != AppQELplim::trophyViewportTargetX) {
      EXPECT_EQ(boxText(), "") << frames;
    }
  }
  // Arrived in this frame: the text comes with the next one, at rest.
  EXPECT_EQ(boxText(), "");
  AppQELplim::setTrophyDirection(0);
  EXPECT_EQ(boxText(), "all");
  EXPECT_TRUE(AppQELplim::textSet);
  // The reset goes back to trophy 0 and marks the trophies as seen.
  AppQELplim::newTrophiesToBeViewed = true;
  game.app->hook_resetTrophyLocation();
  EXPECT_EQ(AppQELplim::trophyViewportX, 0);
  EXPECT_EQ(AppQELplim::selectedTrophiesList, 0);
  EXPECT_FALSE(AppQELplim::newTrophiesToBeViewed);
}

TEST_F(Trophies, MedalsBySelectionAndWins) {
  AppQELplim::trophiesGained[3] = true;
  AppQELplim::trophiesGained[4] = true;
  AppQELplim::trophiesGained[14] = true;
  AppQELplim::trophiesGained[15] = true;
  struct Case {
    int selected, index, size;
    std::uint32_t colour;
  } cases[] = {
      {3, 3, 16, 0xFFE300},   // selected, won, gold (3 mod 3)
      {3, 4, 10, 0xD9DBD8},   // neighbour, silver
      {3, 2, 10, 0x93998F},   // neighbour, not won
      {3, 14, 8, 0xAA6A14},   // other, bronze (14 mod 3)
      {3, 15, 8, 0xAA6A14},   // the last trophy is bronze
      {0, 15, 8, 0xAA6A14},   // no neighbour across the wrap
      {15, 0, 8, 0x93998F},
  };
  for (const Case& c : cases) {
    clear(0);
    AppQELplim::_resetItemStack();
    AppQELplim::selectedTrophiesList = c.selected;
    AppQELplim::paintTrophyMedal(c.index, 100);
    EXPECT_EQ(runWidth(100, 240, c.colour), c.size + ELLIPSE_MIDDLE_EXTRA) << c.selected << " " << c.index;
  }
}

TEST_F(Trophies, TheMedalRowKeepsTheSelectedMedalUnderTheCentre) {
  AppQELplim::trophiesGained[0] = true;
  restOn(0);
  AppQELplim::paintTrophiesMedalRow();
  // The row of the label frame moved up by its own height, along its middle.
  const int y = CItem::PROGRESS_LABEL_Y - CItem::PROGRESS_LABEL_HEIGHT / 2;
  EXPECT_EQ(runWidth(160, y, 0xFFE300), 16 + ELLIPSE_MIDDLE_EXTRA);
  // Medals a fifth of a page apart.
  EXPECT_EQ(runWidth(160 + 64, y, 0x93998F), 10 + ELLIPSE_MIDDLE_EXTRA);
  restOn(15);
  clear(0);
  AppQELplim::_resetItemStack();
  AppQELplim::paintTrophiesMedalRow();
  EXPECT_EQ(runWidth(160, y, 0x93998F), 16 + ELLIPSE_MIDDLE_EXTRA);
  EXPECT_EQ(runWidth(160 + 64, y, 0xFFE300), 8 + ELLIPSE_MIDDLE_EXTRA) << "trophy 0 after the last";
}

// Which medals the row draws and where, as the centres of the recorded
// circles: medal i sits at 160 + (320 i - position) / 5 (truncated), and only
// those with -202 < x < 522 are drawn; after the last, the first again one
// fifth of a page on. Worked out by hand for carousel positions at rest, in
// motion and either side of the reach.
TEST_F(Trophies, TheMedalRowDrawsTheMedalsWithinItsReachAFifthOfAPageApart) {
  auto* recorder = new draw_recorder::RecordingGraphics(target);
  AppQELplim::graphics = Reference<Graphics>(recorder);
  struct Case {
    const char* what;
    int position;  // whole pixels
    std::vector<int> centres;
  } cases[] = {
      {"at rest on the first", 0, {160, 224, 288, 352, 416, 480}},
      {"at rest on the last", 15 * 320, {-160, -96, -32, 32, 96, 160, 224}},
      {"gliding", 1003, {-40, 24, 88, 152, 215, 279, 343, 407, 471}},
      {"the first just inside the left reach", 1805, {-201, -137, -73, -9, 55, 119, 183, 247, 311, 375, 439, 503}},
      {"the first just outside the left reach", 1810, {-138, -74, -10, 54, 118, 182, 246, 310, 374, 438, 502}},
      {"medal 12 just inside the right reach", 2035, {-183, -119, -55, 9, 73, 137, 201, 265, 329, 393, 457, 521}},
      {"medal 12 just outside the right reach", 2030, {-182, -118, -54, 10, 74, 138, 202, 266, 330, 394, 458}},
  };
  AppQELplim::selectedTrophiesList = 3;
  for (const Case& c : cases) {
    AppQELplim::trophyViewportX = c.position << 12;
    recorder->calls.clear();
    AppQELplim::_resetItemStack();
    AppQELplim::paintTrophiesMedalRow();
    std::vector<int> centres;
    for (const draw_recorder::Call& e : recorder->of(draw_recorder::Call::ELLIPSE)) {
      centres.push_back(e.at[0] + (e.at[2] >> 1));
    }
    EXPECT_EQ(centres, c.centres) << c.what;
  }
  AppQELplim::graphics = target->getGraphics();
}

// The high-score view names the list it shows in its title.
TEST_F(Trophies, TheHighScoreTitleNamesTheListShown) {
  ASSERT_EQ(draw_recorder::recordedFonts(), nullptr);
  auto* recorder = new draw_recorder::RecordingGraphics(target);
  AppQELplim::graphics = Reference<Graphics>(recorder);
  AppQELplim::_loadedStrings[42] = new String(u"FIRST");
  AppQELplim::_loadedStrings[43] = new String(u"OTHER");
  AppQELplim::_currentView = vf::VIEW_LOCAL_HIGH_SCORES;
  for (int list : {0, 1}) {
    AppQELplim::currentViewedHighScoreList = list;
    recorder->texts.clear();
    AppQELplim::_resetItemStack();
    game.app->AppQELplim::paintView_LocalHighScores();
    std::vector<std::string> titles;
    for (const draw_recorder::Text& t : recorder->texts) {
      if (t.text == "FIRST" || t.text == "OTHER") titles.push_back(t.text);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{list == 1 ? "FIRST" : "OTHER"})) << list;
  }
  AppQELplim::currentViewedHighScoreList = 0;
  AppQELplim::graphics = target->getGraphics();
}

TEST_F(Trophies, PagesToggleOnlyForLeftOrRight) {
  AppQELplim::_loadedStrings[107] = new String(u"maker");
  AppQELplim::_loadedStrings[108] = new String(u"publisher");
  AppQELplim::_loadedStrings[259] = new String(u"{2}");
  AppQELplim::highScoresLists[0][0] = 111;
  AppQELplim::highScoresLists[1][0] = 222;
  AppQELplim::currentViewedHighScoreList = 0;
  AppQELplim::_currentView = vf::VIEW_LOCAL_HIGH_SCORES;
  for (int d : {0, AppQELplim::DIR_UP, AppQELplim::DIR_DOWN, LEFT | RIGHT}) {
    AppQELplim::setHighScoreList(d);
    EXPECT_EQ(AppQELplim::currentViewedHighScoreList, 0) << d;
  }
  AppQELplim::setHighScoreList(LEFT);
  EXPECT_EQ(AppQELplim::currentViewedHighScoreList, 1);
  EXPECT_EQ(boxText().substr(0, 4), "222|");
  EXPECT_TRUE(AppQELplim::_repaintRequested);
  AppQELplim::setHighScoreList(LEFT);
  EXPECT_EQ(AppQELplim::currentViewedHighScoreList, 0);
  AppQELplim::setHighScoreList(RIGHT);
  EXPECT_EQ(AppQELplim::currentViewedHighScoreList, 1);

  AppQELplim::_currentView = vf::VIEW_CREDITS;
  AppQELplim::lastCreditsChapter = 0;
  AppQELplim::setCreditsSelection(LEFT | RIGHT);
  EXPECT_EQ(AppQELplim::lastCreditsChapter, 0);
  AppQELplim::setCreditsSelection(AppQELplim::DIR_UP);
  EXPECT_EQ(AppQELplim::lastCreditsChapter, 0);
  AppQELplim::setCreditsSelection(RIGHT | AppQELplim::DIR_UP);
  EXPECT_EQ(AppQELplim::lastCreditsChapter, 1);
  EXPECT_EQ(boxText(), "publisher");
  AppQELplim::setCreditsSelection(RIGHT);
  EXPECT_EQ(AppQELplim::lastCreditsChapter, 0);
  EXPECT_EQ(boxText(), "maker");

  AppQELplim::newHighscoreToBeViewed = true;
  game.app->hook_enterHighScoreLists();
  EXPECT_FALSE(AppQELplim::newHighscoreToBeViewed);
}

TEST_F(Trophies, TheEnteringGiverDropsInOverTheLastHalfSecond) {
  AppQELplim::currentGameMode = AppQELplim::GAME_MODE_REVOLUTION;
  AppQELplim::currentDistrict = 1;
  AppQELplim::currentLevel = 2;
  AppQELplim::currentRevolutionaryFrame = 3;
  const int x = 320 - 52;
  struct Case {
    bool entering;
    int left, y;  // y -1: not drawn
  } cases[] = {{true, 501, -1}, {true, 500, -1}, {true, 499, 0}, {true, 250, 28}, {true, 1, 55}, {true, 0, 56}, {true, -300, 56},
               {false, 5000, 56}};
  for (const Case& c : cases) {
    clear(0);
    AppQELplim::_resetItemStack();
    AppQELplim::_timeout = AppQELplim::getGlobalTime() + c.left;
    AppQELplim::paintRevolutionary(c.entering);
    if (c.y < 0) {
      for (int y = 0; y < 100; ++y) EXPECT_EQ(at(x, y), 0u) << c.left;
    } else {
      // The figure is 20 px high and centred on its point.
      EXPECT_EQ(at(x, c.y + 9), colourOf(103, 3)) << c.left;
      EXPECT_NE(at(x, c.y + 10), colourOf(103, 3)) << c.left;
    }
  }
  // In the training level the giver shows its frame 1.
  AppQELplim::currentGameMode = AppQELplim::GAME_MODE_TRAINING;
  AppQELplim::currentDistrict = 0;
  AppQELplim::currentLevel = 0;
  clear(0);
  AppQELplim::paintRevolutionary(false);
  EXPECT_EQ(at(x, 56), colourOf(103, 1));
}

TEST_F(Trophies, AWonTrophyShowsItsOwnFrameAnUnwonOneTheCommonFigure) {
  AppQELplim::trophiesGained[7] = true;
  AppQELplim::paintTrophy(7, 100);
  AppQELplim::paintTrophy(8, 200);
  EXPECT_EQ(at(100, AppQELplim::TROPHY_CENTER_Y), colourOf(99, 7));
  EXPECT_EQ(at(200, AppQELplim::TROPHY_CENTER_Y), colourOf(100, 0));
}

}  // namespace

namespace {

TEST_F(Trophies, GoldenFrameOfTheCarouselGliding) {
  for (int t : {2, 3, 4, 9, 15}) AppQELplim::trophiesGained[t] = true;
  restOn(3);
  AppQELplim::setTrophyDirection(RIGHT);
  AppQELplim::setTrophyDirection(0);
  // The trophies as the trophy view places them, one page apart, trophy 0
  // again after the last; then the medal row.
  const int w = AppQELplim::VIEWPORT_WIDTH;
  for (int i = 0; i <= 16; ++i) {
    int x = i * w + w / 2 - (AppQELplim::trophyViewportX >> 12);
    if (x >= -404 && x <= w + 202) AppQELplim::paintTrophy(i % 16, x);
  }
  AppQELplim::paintTrophiesMedalRow();
  expectGolden("trophies-gliding", 0x142ff56e);
}

}  // namespace

namespace {

// The trophy view draws trophy 0 once more one screen width right of trophy
// 15, so past the last trophy the first one comes in from the right.
TEST_F(Trophies, TheViewDrawsTheFirstTrophyAgainRightOfTheLast) {
  const int w = AppQELplim::VIEWPORT_WIDTH;
  for (bool won : {true, false}) {
    AppQELplim::trophiesGained[0] = won;
    restOn(15);
    // 200 pixels on from trophy 15: it stands at w / 2 - 200, trophy 0 at
    // w / 2 - 200 + w.
    AppQELplim::trophyViewportX = 15 * page + (200 << 12);
    AppQELplim::_resetItemStack();
    game.app->AppQELplim::paintView_Trophies();
    EXPECT_EQ(at(w / 2 - 200 + w, AppQELplim::TROPHY_CENTER_Y), won ? colourOf(99, 0) : colourOf(100, 0)) << won;
  }
}

}  // namespace
