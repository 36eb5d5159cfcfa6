// The world view: what is drawn in which order, the building rings, the
// reticle and the navigation arrows, recorded at the Graphics boundary over
// the identifiable art.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim_viewflow.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Unit.h"
#include "game/DrawRecorder.h"
#include "game/TileCanvasFixture.h"

namespace canvas_test {
namespace {

using draw_recorder::Call;
using draw_recorder::RecordingGraphics;
namespace lf = defaultpkg::levelformat;

std::vector<std::string> ground(int w, int h) {
  std::vector<std::string> t(static_cast<size_t>(h), std::string(static_cast<size_t>(w), ','));
  return t;
}

class View : public Canvas {
 public:
  explicit View(const std::vector<std::uint8_t>& level = levelOf(ground(40, 40))) : Canvas(level) {
    recorder = new RecordingGraphics(target);
    A::graphics = Reference<Graphics>(recorder);
    A::_resetItemStack();
    A::_currentView = defaultpkg::VIEW_GAME;
    A::tutorial = false;
    A::missionStartTime = -1;
    A::plimColor = A::COLOR_NONE;
    A::visualGameTick = 0;
    A::gameTick = 0;
    A::targettedSprite = nullptr;
    lookAt(320, 480);
  }
  ~View() { A::targettedSprite = nullptr; }
  // One landmark border of cells (c0, r0)-(c1, r1) wanting `rings` rings of
  // colour index `color`.
  static void landmarkBorder(int c0, int r0, int c1, int r1, int rings, int color) {
    A::borderCount = 1;
    A::borderMinCols[0] = static_cast<char>(c0);
    A::borderMinRows[0] = static_cast<char>(r0);
    A::borderMaxCols[0] = static_cast<char>(c1);
    A::borderMaxRows[0] = static_cast<char>(r1);
    A::borderTypes[0] = static_cast<char>(lf::MARKER_LANDMARK);
    A::landmarkColored[0] = false;
    A::landmarkRequiredSize[0] = static_cast<char>(rings);
    A::landmarkRequiredColors[0] = static_cast<char>(color);
  }
  // The arrows drawn, one per three triangles: colour and head point.
  struct Arrow {
    int color, headX, headY;
  };
  // The triangles of the arrows themselves, without the ink outline drawn
  // under each.
  std::vector<Call> arrowTriangles() const {
    std::vector<Call> t;
    for (const Call& c : recorder->of(Call::TRIANGLE)) {
      if (c.color != A::NAVIGATION_ARROW_OUTLINE) t.push_back(c);
    }
    return t;
  }
  std::vector<Arrow> arrows() const {
    std::vector<Call> t = arrowTriangles();
    std::vector<Arrow> out;
    for (size_t i = 0; i + 2 < t.size(); i += 3) out.push_back({t[i].color, t[i].at[0], t[i].at[1]});
    return out;
  }
  RecordingGraphics* recorder;
};

TEST(WorldView, DrawsGroundRingsEffectsReticleAndArrowsInThatOrder) {
  View v;
  v.landmarkBorder(12, 17, 13, 18, 1, 2);
  A::createEffect(A::FX_BUILDING_HIT, 400, 600, 11, 4);  // over the buildings
  A::createEffect(A::FX_REVITALIZE, 420, 620, 12, 0);    // under the sprites
  A::createEffect(A::FX_WATER_SPLASH, 440, 640, 13, 0);
  A::targettedSprite = A::avatar;
  A::currentIndicatorCount = 0;
  A::exitIndicatorIdx = -1;
  A::addIndicator(1, 1, 0x123456, false, 0);
  A::paintViewportContent();

  std::string order;
  for (const Call& c : v.recorder->calls) {
    char k = c.kind == Call::CANVAS ? 'C' : c.kind == Call::RECT ? 'R' : c.kind == Call::ELLIPSE ? 'E'
             : c.kind == Call::TRIANGLE ? 'T' : 'O';
    if (order.empty() || order.back() != k) order += k;
  }
  // Canvas, rings, the effects below, then the plim's own ellipses and
  // pieces, the reticle's outfits and the arrows.
  ASSERT_GE(order.size(), 5u);
  EXPECT_EQ(order.substr(0, 3), "CRE");
  EXPECT_EQ(order.substr(order.size() - 2), "OT");
  // Effects below the sprites from slot 7 down, then those above.
  std::vector<Call> e = v.recorder->of(Call::ELLIPSE);
  ASSERT_FALSE(e.empty());
  EXPECT_NEAR(e.front().at[0], 420, 40) << "slot 6, the revitalize, first";
  EXPECT_EQ(e.back().color, A::blendColors(0xFFFFFF, A::PARTICLE_COLORS[4], 180)) << "the building hit last";
  // The reticle: the circle's quarters, then four arrows 26 px out.
  const int x = A::avatar->viewX, y = A::avatar->viewY;
  struct Expect {
    int outfit, frame, x, y;
  } want[] = {{145, 0, x - 10, y - 10}, {145, 1, x - 10, y + 10}, {145, 2, x + 10, y + 10}, {145, 3, x + 10, y - 10},
              {144, 0, x + 26, y},      {144, 2, x - 26, y},      {144, 1, x, y - 26},      {144, 3, x, y + 26}};
  std::vector<Call> o;
  for (const Call& c : v.recorder->of(Call::OUTFIT))
    if (c.outfit == 144 || c.outfit == 145) o.push_back(c);
  ASSERT_EQ(o.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(o[i].outfit, want[i].outfit) << i;
    EXPECT_EQ(o[i].frame, want[i].frame) << i;
    EXPECT_EQ(o[i].at, (std::vector<int>{want[i].x, want[i].y})) << i;
  }
  ASSERT_EQ(v.arrows().size(), 1u);
  EXPECT_EQ(v.arrows()[0].color, 0x123456);

  // The in-game help view shows nothing of the world.
  v.recorder->calls.clear();
  A::_currentView = defaultpkg::VIEW_IN_GAME_HELP_VIEW;
  A::paintViewportContent();
  EXPECT_TRUE(v.recorder->calls.empty());
}

TEST(WorldView, RingsAppearAtOnceAndVanishFromTheOutsideInEveryFourTicks) {
  View v;
  const int x = 100, y = 200, w = 64, h = 32;
  struct Case {
    int tick;
    bool fast;
    int rings;  // shown
  } cases[] = {{0, false, 2}, {3, false, 2}, {4, false, 1}, {7, false, 1}, {8, false, 0},
               {11, false, 0}, {12, false, 2}, {0, true, 2}, {2, true, 1}, {4, true, 0}, {6, true, 2}};
  for (const Case& c : cases) {
    v.recorder->calls.clear();
    A::visualGameTick = c.tick;
    A::drawBorders(x, y, w, h, 2, 0xABCDEF, c.fast);
    std::vector<Call> r = v.recorder->of(Call::RECT);
    ASSERT_EQ(static_cast<int>(r.size()), 2 * c.rings) << "tick " << c.tick << (c.fast ? " fast" : "");
    // Outermost first; each ring is a pair of rectangles one pixel apart.
    for (int i = 0; i < c.rings; ++i) {
      const int d = (c.rings + 1 - i) * A::BORDER_OFFSET;
      EXPECT_EQ(r[2 * i].at, (std::vector<int>{x - d, y - d, w + 2 * d, h + 2 * d}));
      EXPECT_EQ(r[2 * i + 1].at, (std::vector<int>{x - d - 1, y - d - 1, w + 2 * d + 2, h + 2 * d + 2}));
      EXPECT_EQ(r[2 * i].color, 0xABCDEF);
    }
  }
  v.recorder->calls.clear();
  A::drawBorders(x, y, w, h, 0, 0xABCDEF, false);
  EXPECT_TRUE(v.recorder->calls.empty());
}

TEST(WorldView, ABorderIsDrawnOnlyWhenACornerOrItsMiddleCellIsVisible) {
  View v;
  // The view covers columns 10-19 and rows 15-29.
  ASSERT_EQ(A::firstVisibleCol, 10);
  ASSERT_EQ(A::firstVisibleRow, 15);
  ASSERT_EQ(A::lastVisibleCol, 19);
  ASSERT_EQ(A::lastVisibleRow, 29);
  struct Case {
    const char* what;
    int c0, r0, c1, r1;
    bool drawn;
  } cases[] = {
      {"inside", 12, 17, 13, 18, true},
      {"only the top-left corner inside", 19, 29, 25, 35, true},
      {"only the bottom-right corner inside", 5, 10, 10, 15, true},
      {"only the middle cell inside", 0, 20, 30, 22, true},
      {"overlapping, no corner nor middle inside", 2, 2, 16, 40, false},
      {"far away", 30, 0, 35, 5, false},
  };
  for (const Case& c : cases) {
    v.recorder->calls.clear();
    v.landmarkBorder(c.c0, c.r0, c.c1, c.r1, 1, 2);
    A::drawBuildingBorders();
    EXPECT_EQ(!v.recorder->of(Call::RECT).empty(), c.drawn) << c.what;
  }
  // Any colour will do: the rings cycle through the seven paint colours.
  v.landmarkBorder(12, 17, 13, 18, 1, 7);
  for (int tick = 0; tick < 32; tick += 4) {
    v.recorder->calls.clear();
    A::visualGameTick = tick;
    A::drawBuildingBorders();
    std::vector<Call> r = v.recorder->of(Call::RECT);
    if (r.empty()) continue;  // the empty step of the cycle
    EXPECT_EQ(r[0].color, A::GAME_COLORS[(tick >> 2) % 7] & 0xFFFFFF) << tick;
  }
}

TEST(WorldView, ArrowsSitAtTheViewEdgeAndPointAtTheirTarget) {
  View v;
  const int cx = A::viewCenterX, cy = A::viewCenterY;
  struct Case {
    const char* what;
    int col, row;
    bool shown;
    int dirX, dirY;  // sign of the head from the arrow's centre
  } cases[] = {
      {"well inside", 15, 22, false, 0, 0},
      {"in the first visible column", A::firstVisibleCol, 22, true, -1, 0},
      {"straight below", cx / 32, 38, true, 0, 1},
      {"straight right", 38, cy / 32, true, 1, 0},
      {"up and left", 0, 0, true, -1, -1},
  };
  for (const Case& c : cases) {
    v.recorder->calls.clear();
    A::paintNavigationIndicator(c.col, c.row, 0x00FF00);
    std::vector<View::Arrow> a = v.arrows();
    ASSERT_EQ(a.size(), c.shown ? 1u : 0u) << c.what;
    if (!c.shown) continue;
    std::vector<Call> t = v.arrowTriangles();
    // The shaft's base: the centre lies between the head and the tail.
    const int midX = (t[1].at[0] + t[1].at[2]) / 2, midY = (t[1].at[1] + t[1].at[3]) / 2;
    auto sign = [](int d) { return d > 2 ? 1 : d < -2 ? -1 : 0; };
    EXPECT_EQ(sign(a[0].headX - midX), c.dirX) << c.what;
    EXPECT_EQ(sign(a[0].headY - midY), c.dirY) << c.what;
    // Within the viewport.
    EXPECT_GE(a[0].headX, A::ax);
    EXPECT_LE(a[0].headX, A::ax + A::VIEWPORT_REAL_WIDTH);
    EXPECT_GE(a[0].headY, A::ay);
    EXPECT_LE(a[0].headY, A::ay + A::VIEWPORT_REAL_HEIGHT);
  }
  // Straight below: at the bottom edge; straight right: at the right edge.
  v.recorder->calls.clear();
  A::paintNavigationIndicator(cx / 32, 38, 1);
  EXPECT_GT(v.arrows()[0].headY, A::ay + A::VIEWPORT_REAL_HEIGHT - 30);
  v.recorder->calls.clear();
  A::paintNavigationIndicator(38, cy / 32, 1);
  EXPECT_GT(v.arrows()[0].headX, A::ax + A::VIEWPORT_REAL_WIDTH - 30);
}

// Where an arrow sits and how big it is, worked out by hand from the edge
// rule for a view whose centre lies on the middle of cell (15, 22): the
// arrow's box is 7 px inside the edge it leaves through (30 px on the far
// side), follows the line from the centre along that edge within those
// margins, and its head lies `size` px from the box centre (box corner +
// 10), the size pulsing from 15 down to 9 over the 16 steps.
TEST(WorldView, ArrowsArePlacedByTheEdgeRuleAndPulseInSize) {
  View v;
  Canvas::lookAt(336, 480);
  ASSERT_EQ(A::ax, 336);
  ASSERT_EQ(A::ay, 480);
  ASSERT_EQ(A::viewCenterX, 32 * 15 + 16);
  ASSERT_EQ(A::viewCenterY, 32 * 22 + 16);
  ASSERT_EQ(A::VIEWPORT_REAL_WIDTH, 320);
  ASSERT_EQ(A::VIEWPORT_REAL_HEIGHT, 480);
  struct Case {
    const char* what;
    int col, row, tick;
    int centreX, centreY;  // the arrow box's corner + 10
    int headX, headY;      // within a pixel: the angle is an approximation
  } cases[] = {
      {"straight below, full size", 15, 38, 0, 496 - 7 + 10, 960 - 30 + 10, 496 + 3, 940 + 15},
      {"straight below, smallest", 15, 38, 8, 499, 940, 499, 940 + 9},
      {"straight below, halfway down the pulse", 15, 38, 12, 499, 940, 499, 940 + 15 - (3 * 15 >> 4)},
      {"straight right", 38, 22, 0, 656 - 30 + 10, 720 - 7 + 10, 636 + 15, 723},
      {"straight left", 0, 22, 0, 336 + 7 + 10, 723, 353 - 15, 723},
      // d = (320, 544): past the bottom corner of the line's right-edge
      // crossing, so it leaves through the bottom at x = 496 + 141, pulled
      // back into the right margin.
      {"below and right, clamped to the margin", 25, 39, 0, 626 + 10, 940, -1, -1},
      // d = (160, 544): leaves through the bottom at x = 496 + 70.
      {"below and a little right", 20, 39, 0, 566 - 7 + 10, 940, -1, -1},
      {"straight above", 15, 0, 0, 499, 480 + 7 + 10, 499, 497 - 15},
      // d = (96, -704): leaves through the top at x = 496 + 32.
      {"above and a little right", 18, 0, 0, 528 - 7 + 10, 497, -1, -1},
      // d = (-96, 544): leaves through the bottom at x = 496 - 42.
      {"below and a little left", 12, 39, 0, 454 - 7 + 10, 940, -1, -1},
      // d = (-480, -704): leaves through the left edge at y = 720 - 234,
      // pulled down into the top margin.
      {"up and left, clamped to the top margin", 0, 0, 0, 353, 497, -1, -1},
      // d = (-480, -128): leaves through the left edge at y = 720 - 42.
      {"left and a little up", 0, 18, 0, 353, 678 - 7 + 10, -1, -1},
      // d = (480, 672): leaves through the right edge at y = 720 + 224,
      // pulled up into the bottom margin.
      {"right and down, clamped to the bottom margin", 30, 43, 0, 636, 940, -1, -1},
      // d = (480, 544): leaves through the right edge at y = 720 + 181.
      {"right and down, inside the margins", 30, 39, 0, 636, 901 - 7 + 10, -1, -1},
  };
  for (const Case& c : cases) {
    v.recorder->calls.clear();
    A::gameTick = c.tick;
    A::paintNavigationIndicator(c.col, c.row, 0x00FF00);
    std::vector<Call> t = v.arrowTriangles();
    ASSERT_EQ(t.size(), 3u) << c.what;
    // The shaft's base points lie half a turn apart at the same radius,
    // either side of the centre but for the sine's rounding.
    EXPECT_NEAR(t[1].at[0] + t[1].at[2], 2 * c.centreX, 1) << c.what;
    EXPECT_NEAR(t[1].at[1] + t[1].at[3], 2 * c.centreY, 1) << c.what;
    if (c.headX < 0) continue;
    EXPECT_NEAR(t[0].at[0], c.headX, 1) << c.what;
    EXPECT_NEAR(t[0].at[1], c.headY, 1) << c.what;
  }
  A::gameTick = 0;
}

TEST(WorldView, TheModeChoosesWhichGoalsGetArrows) {
  View v;
  A::currentIndicatorCount = 0;
  A::exitIndicatorIdx = -1;
  A::addIndicator(0, 0, 0x111111, false, 0);               // a plain goal
  A::addIndicator(39, 0, 0x222222, true, 3);               // a race waypoint 3
  A::addIndicator(0, 39, 0x333333, true, 4);               // a race waypoint 4
  A::addIndicator(39, 39, A::EXIT_INDICATOR_COLOR, false, 0);  // the exit
  A::waterIndicatorCols[0] = 1, A::waterIndicatorRows[0] = 1;
  A::waterIndicatorCols[1] = static_cast<char>(255);
  A::missionTypes = new com::kestrovane::memory::Array<int>(2);
  A::battleSpawningMarkers = new com::kestrovane::memory::Array<int>(2);
  A::missionTypes[0] = 0;  // race
  A::missionTypes[1] = 3;  // battle
  A::battleSpawningMarkers[1] = 86;

  auto colours = [&] {
    v.recorder->calls.clear();
    A::paintNavigationIndicators();
    std::vector<int> out;
    for (const View::Arrow& a : v.arrows()) out.push_back(a.color);
    return out;
  };
  const int exit = A::EXIT_INDICATOR_COLOR;
  EXPECT_EQ(colours(), (std::vector<int>{0x111111, exit})) << "no mission: mission goals hidden";
  A::missionStartTime = 0;
  A::currentMissionId = 0;
  A::nextRaceWaypoint = 4;
  EXPECT_EQ(colours(), (std::vector<int>{0x111111, 0x333333, exit})) << "a race: only the next waypoint";
  A::currentMissionId = 1;
  EXPECT_EQ(colours(), (std::vector<int>{exit})) << "a battle without enemies: only the exit";
  A::plimColor = A::COLOR_DARK;
  EXPECT_EQ(colours(), (std::vector<int>{exit, A::GAME_COLORS[0]})) << "dark: the water too";
  A::missionStartTime = -1;
  A::plimColor = A::COLOR_NONE;
  A::tutorial = true;
  A::currentTutorialStep = 2;
  EXPECT_EQ(colours(), (std::vector<int>{0x111111, 0x222222, 0x333333, exit})) << "tutorial: every goal";
  A::currentTutorialStep = 6;
  EXPECT_EQ(colours(), (std::vector<int>{exit})) << "tutorial steps 6 and 7: enemies and the exit";
  A::tutorial = false;
}

// Two patrols off screen, one of the running battle's group and one not:
// the battle points only at its own enemies and the exit, the training's
// enemy steps at every enemy.
TEST(WorldView, EnemyArrowsPointAtTheBattlesOwnEnemiesOrEveryEnemyInTraining) {
  std::vector<std::string> markers(40, std::string(40, '.'));
  markers[2][2] = 'p';
  markers[35][35] = 'p';
  markers.back()[0] = 'S';
  markers.back()[1] = 'E';
  View v(world_test::compileOk(world_test::levelSource(
      0, std::string("settings respawn=5 exit_gate=0\nmarker p = patrol\n") + kTileKinds, ground(40, 40), markers)));
  Reference<defaultpkg::Sprite> first = A::getFirstSpriteAt(2, 2);
  Reference<defaultpkg::Sprite> second = A::getFirstSpriteAt(35, 35);
  ASSERT_TRUE(first && first->isEnemy());
  ASSERT_TRUE(second && second->isEnemy());
  first->parameter = 1;
  second->parameter = 2;
  A::currentIndicatorCount = 0;
  A::exitIndicatorIdx = -1;
  A::addIndicator(0, 10, 0x111111, false, 0);
  A::addIndicator(39, 39, A::EXIT_INDICATOR_COLOR, false, 0);
  A::exitIndicatorIdx = 1;
  A::missionTypes = new com::kestrovane::memory::Array<int>(2);
  A::battleSpawningMarkers = new com::kestrovane::memory::Array<int>(2);
  A::missionTypes[1] = 3;
  A::battleSpawningMarkers[1] = 85 + 2;
  A::missionStartTime = 0;
  A::currentMissionId = 1;

  struct Case {
    const char* what;
    bool tutorial;
    int step;
    std::vector<std::pair<int, int>> heads;  // colour, and the side: -1 up-left, 1 down-right
  } cases[] = {
      {"the battle: its own enemy and the exit", false, 0, {{0x232323, 1}, {A::EXIT_INDICATOR_COLOR, 1}}},
      {"training step 7: every enemy and the exit", true, 7,
       {{0x232323, -1}, {0x232323, 1}, {A::EXIT_INDICATOR_COLOR, 1}}},
      {"training step 5: the plain goals", true, 5, {{0x111111, -1}, {A::EXIT_INDICATOR_COLOR, 1}}},
  };
  for (const Case& c : cases) {
    A::tutorial = c.tutorial;
    A::currentTutorialStep = c.step;
    v.recorder->calls.clear();
    A::paintNavigationIndicators();
    std::vector<View::Arrow> a = v.arrows();
    ASSERT_EQ(a.size(), c.heads.size()) << c.what;
    // The list keeps its own order of enemies; compare as a set of pairs.
    std::vector<std::pair<int, int>> got;
    for (const View::Arrow& h : a) got.push_back({h.color, h.headY < A::viewCenterY ? -1 : 1});
    std::sort(got.begin(), got.end());
    std::vector<std::pair<int, int>> want = c.heads;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.what;
  }
  A::tutorial = false;
  A::missionStartTime = -1;
}

TEST(WorldView, CollectedLettersShowOverTheViewForTwoAndAHalfSeconds) {
  View v;
  for (int i = 0; i < 4; ++i) A::collectedLetters[i] = i == 0 || i == 2;
  A::levelEnded = false;
  A::simpleMsg = nullptr;
  struct Case {
    int collectedAt;  // effect clock time of the pick-up (-1: none); the clock reads 0
    bool ended;
    bool shown;
  } cases[] = {{0, false, true}, {-2499, false, true}, {-2500, false, false}, {-10, true, false}, {-1, false, false}};
  for (const Case& c : cases) {
    v.recorder->calls.clear();
    A::_resetItemStack();
    A::plimLetterCollectedTime = c.collectedAt;
    A::levelEnded = c.ended;
    A::paintViewport();
    std::vector<Call> letters;
    for (const Call& o : v.recorder->of(Call::OUTFIT)) {
      if (o.outfit == 118) letters.push_back(o);
    }
    ASSERT_EQ(letters.size(), c.shown ? 2u : 0u) << c.collectedAt << (c.ended ? " ended" : "");
    if (!c.shown) continue;
    EXPECT_EQ(letters[0].frame, 0);
    EXPECT_EQ(letters[0].at, (std::vector<int>{160 - 44, A::PLIM_LETTERS_Y_LOCATION}));
    EXPECT_EQ(letters[1].frame, 2);
    EXPECT_EQ(letters[1].at, (std::vector<int>{160, A::PLIM_LETTERS_Y_LOCATION}));
  }
  A::levelEnded = false;
  A::plimLetterCollectedTime = -1;
}

// The score pop-up under the plim for a second, and the short message at
// the top for two and a half, both gone once the level has ended (the
// message) or their time is up.
TEST(WorldView, TheScorePopUpAndTheMessageShowForTheirTime) {
  View v;
  ASSERT_EQ(draw_recorder::recordedFonts(), nullptr);
  A::levelEnded = false;
  A::plimLetterCollectedTime = -1;
  A::lastScoresTotalString = texttest::str(u"300");
  A::simpleMsg = texttest::str(u"WELL DONE");
  const int popUpX = A::avatar->viewX - A::ax + A::VIEWPORT_REAL_X;
  const int popUpY = A::avatar->viewY + 32 - A::ay + A::VIEWPORT_REAL_Y;
  struct Case {
    int sinceScore, sinceMessage;  // ms
    bool ended;
    bool popUp, message;
  } cases[] = {
      {0, 0, false, true, true},       {999, 2499, false, true, true}, {1000, 2500, false, false, false},
      {500, 3000, false, true, false}, {1500, 100, false, false, true}, {0, 0, true, true, false},
  };
  for (const Case& c : cases) {
    v.recorder->calls.clear();
    v.recorder->texts.clear();
    A::_resetItemStack();
    A::gameClock = 5000;
    A::lastScoreIncreaseTime = 5000 - c.sinceScore;
    A::simpleMsgStartTime = A::getEffectTime() - c.sinceMessage;
    A::levelEnded = c.ended;
    A::paintViewport();
    bool popUp = false, message = false;
    for (const draw_recorder::Text& t : v.recorder->texts) {
      if (t.text == "300") {
        popUp = true;
        EXPECT_EQ(t, draw_recorder::centredText(0, "300", popUpX, popUpY));
      }
      if (t.text == "WELL DONE") {
        message = true;
        EXPECT_EQ(t.font, 0);
        EXPECT_EQ(t.y, A::SIMPLE_MSG_Y_LOCATION + 32);
        // Centred across the view.
        const int left = t.anchor & Graphics::HCENTER ? t.x - A::stringWidth(0, A::simpleMsg) / 2 : t.x;
        EXPECT_NEAR(left + A::stringWidth(0, A::simpleMsg) / 2, defaultpkg::CItem::VIEWPORT_WIDTH / 2, 1);
      }
    }
    EXPECT_EQ(popUp, c.popUp) << c.sinceScore << (c.ended ? " ended" : "");
    EXPECT_EQ(message, c.message) << c.sinceMessage << (c.ended ? " ended" : "");
  }
  A::levelEnded = false;
  A::lastScoresTotalString = nullptr;
  A::simpleMsg = nullptr;
  A::gameClock = 0;
}

}  // namespace
}  // namespace canvas_test
