// Pointer and key input on a started game: touches arriving between ticks
// become pressed, held and released on the right frames; the touch steering
// with its ties; the pause slider; the resume tap while suspended; the key
// masks with their deferred releases.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "defaultpkg/AppCanvas.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Clock.h"
#include "defaultpkg/Unit.h"
#include "support/GameHarness.h"

using defaultpkg::AppQELplim;

namespace {

// Records what each painted frame sees of the input.
class InputApp : public testsupport::RecordingApp {
 public:
  struct Seen {
    int tick, state, px, py, superState;
    long long keys;
  };
  std::vector<Seen> seen;
  void _paintFrame(Reference<javax::microedition::lcdui::Graphics> g, int width, int height) override {
    seen.push_back({tickNumber, _pState, px, py, _applicationSuperState, _positiveKeys});
    RecordingApp::_paintFrame(g, width, height);
  }
};

constexpr int I = AppQELplim::POINTER_IDLE;
constexpr int P = AppQELplim::POINTER_PRESSED;
constexpr int H = AppQELplim::POINTER_HELD;
constexpr int R = AppQELplim::POINTER_RELEASED;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override { game.reset(); }

  // A new game, started; its first tick comes 60 ms later.
  void fresh() {
    game.reset();
    game = std::make_unique<testsupport::GameHarness>();
    game->app = new InputApp();
    app()->startApp();
    start = game->host.clock.now();
  }
  InputApp* app() { return static_cast<InputApp*>(game->app.object); }
  // The middle of the interval after tick n.
  host::Micros between(int n) const { return start + n * 60000 + 30000; }
  void at(host::Micros when, std::function<void()> f) { game->host.runLoop.addTimer(when, 0, std::move(f)); }
  void touchAt(host::Micros when, int kind, int x, int y) {
    at(when, [kind, x, y] { touch(kind, x, y); });
  }
  static void touch(int kind, int x, int y) {
    auto& c = AppQELplim::appCanvas;
    if (kind == 1) c->pointerPressed(x, y);
    if (kind == 2) c->pointerDragged(x, y);
    if (kind == 3) c->pointerReleased(x, y);
  }
  void runToTick(int n) { game->host.runLoop.runFor(start + n * 60000 - game->host.clock.now()); }
  // What the frames painted by ticks 1 to n saw.
  std::vector<InputApp::Seen> framesUpTo(int n) {
    runToTick(n);
    std::vector<InputApp::Seen> out;
    for (const auto& s : app()->seen) {
      if (s.tick >= 1 && s.tick <= n) out.push_back(s);
    }
    return out;
  }
  std::vector<int> statesUpTo(int n) {
    std::vector<int> out;
    for (const auto& s : framesUpTo(n)) out.push_back(s.state);
    return out;
  }

  std::unique_ptr<testsupport::GameHarness> game;
  host::Micros start = 0;
};

TEST_F(InputTest, TouchesBecomeStatesOnTheFramesAfterThem) {
  struct Touch {
    int afterTick;  // arrives between this tick and the next
    int kind;       // 1 press, 2 drag, 3 release
  };
  struct Case {
    const char* name;
    std::vector<Touch> touches;
    std::vector<int> frames;  // of ticks 1 to 8
  } cases[] = {
      {"nothing: no press on the first ticks", {}, {I, I, I, I, I, I, I, I}},
      {"tap inside one tick", {{3, 1}, {3, 3}}, {I, I, I, P, R, I, I, I}},
      {"release one tick later", {{3, 1}, {4, 3}}, {I, I, I, P, R, I, I, I}},
      {"longer touch", {{2, 1}, {3, 2}, {6, 3}}, {I, I, P, H, H, H, R, I}},
      {"held on", {{0, 1}, {4, 2}}, {P, H, H, H, H, H, H, H}},
      {"two taps in a row", {{3, 1}, {3, 3}, {4, 1}, {4, 3}}, {I, I, I, P, P, R, I, I}},
      {"press again after a release", {{1, 1}, {3, 3}, {4, 1}}, {I, P, H, R, P, H, H, H}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    for (const Touch& t : c.touches) touchAt(between(t.afterTick), t.kind, 100, 200);
    EXPECT_EQ(statesUpTo(8), c.frames);
  }
}

TEST_F(InputTest, TheFrameSeesTheLastPositionAndThePaintIsRequested) {
  touchAt(between(2), 1, 10, 20);
  touchAt(between(2), 2, 30, 40);
  auto frames = framesUpTo(3);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2].px, 30);
  EXPECT_EQ(frames[2].py, 40);
  EXPECT_EQ(AppQELplim::_px, 30);
  // The touch asked for a full repaint of the current view.
  touch(2, 50, 60);
  EXPECT_TRUE(AppQELplim::_repaintRequested);
  EXPECT_TRUE(AppQELplim::_fullRepaintInternal);
  EXPECT_EQ(AppQELplim::_lastPointerPressTick, 2);
}

TEST_F(InputTest, SteeringTowardThePointerWithTiesToRightAndDown) {
  using A = AppQELplim;
  A::avatar = new defaultpkg::Unit(AppQELplim::KIND_AVATAR, -1);
  // The plim at screen pixel (100, 200): world (150, 230) less the anchor.
  A::avatar->location = A::vector(150 * A::PIXEL_SIZE_FP + A::PIXEL_SIZE_FP - 1, 230 * A::PIXEL_SIZE_FP);
  A::currentAnchorX = 50;
  A::currentAnchorY = 30;
  struct Case {
    int state, dx, dy, dirs;
  } cases[] = {
      {P, 30, -16, A::DIR_RIGHT | A::DIR_UP},
      {H, 30, -15, A::DIR_RIGHT},  // one axis twice the other: straight
      {H, 0, 0, 0},                // on the plim
      {H, -30, 16, A::DIR_LEFT | A::DIR_DOWN},
      {H, -30, 0, A::DIR_LEFT},
      {H, 0, 10, A::DIR_DOWN},
      {H, 0, -10, A::DIR_UP},
      {H, 10, 6, A::DIR_RIGHT | A::DIR_DOWN},
      {H, 10, 5, A::DIR_RIGHT},
      {H, 5, 10, A::DIR_DOWN},
      {H, 6, -10, A::DIR_RIGHT | A::DIR_UP},
      {I, 30, -16, 0},  // not down
      {R, 30, -16, 0},
  };
  for (const Case& c : cases) {
    A::_pState = c.state;
    A::px = 100 + c.dx;
    A::py = 200 + c.dy;
    EXPECT_EQ(A::getCurrentPointerDirection(), c.dirs) << c.dx << "," << c.dy;
  }
}

TEST_F(InputTest, PauseSliderStartsLeftAndTriggersRight) {
  using A = AppQELplim;
  const int band = defaultpkg::CItem::BACKGROUND_HEIGHT - 72 + 1;  // the band's top row
  struct Step {
    int state, x, y;
    int startTime;  // pauseSliderStartTime afterwards
    bool trigger;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"slide from 69 to 251", {{P, 69, 479, 1234, false}, {H, 150, 460, 1234, false}, {H, 251, band, 1234, true},
                                {H, 260, band, 1234, true}}},
      {"250 is not far enough", {{P, 69, 479, 1234, false}, {H, 250, 479, 1234, false}}},
      {"a start at 70 is no start", {{P, 70, 479, -1, false}, {H, 251, 479, -1, false}}},
      {"a start above the band is no start", {{P, 10, band - 1, -1, false}, {H, 251, 479, -1, false}}},
      {"only a fresh press starts", {{H, 10, 479, -1, false}, {H, 251, 479, -1, false}}},
      {"leaving the band cancels", {{P, 10, 479, 1234, false}, {H, 100, band - 1, -1, false},
                                    {H, 251, 479, -1, false}}},
      {"lifting the finger cancels", {{P, 10, 479, 1234, false}, {R, 100, 479, -1, false},
                                      {H, 251, 479, -1, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    A::pauseSliderStartTime = -1;
    A::gameClock = 1234;
    for (const Step& s : c.steps) {
      A::_lastTrigger = -1;
      A::_pState = s.state;
      A::px = s.x;
      A::py = s.y;
      A::tickPauseSlider();
      EXPECT_EQ(A::pauseSliderStartTime, s.startTime) << s.x << "," << s.y;
      EXPECT_EQ(A::_lastTrigger, s.trigger ? defaultpkg::TRIGGER_PAUSE_SLIDER : -1) << s.x << "," << s.y;
    }
  }
}

TEST_F(InputTest, WhileSuspendedOnlyAReleaseAtTheBottomLeftResumes) {
  // The default font of the headless text measure is 13 pixels high, so the
  // corner starts at 480 - 13 - 2 = 465 and ends before x 160.
  struct Case {
    int x, y;
    bool resumes;
  } cases[] = {{10, 470, true}, {159, 465, true}, {160, 470, false}, {10, 464, false}, {300, 100, false}};
  for (const Case& c : cases) {
    fresh();
    runToTick(3);
    app()->pauseApp();
    ASSERT_EQ(AppQELplim::_applicationSuperState, AppQELplim::SUPER_STATE_SUSPENDED);
    touch(1, c.x, c.y);
    touch(2, c.x, c.y);
    EXPECT_EQ(AppQELplim::_applicationSuperState, AppQELplim::SUPER_STATE_SUSPENDED);
    touch(3, c.x, c.y);
    EXPECT_EQ(AppQELplim::_applicationSuperState,
              c.resumes ? AppQELplim::SUPER_STATE_RUNNING : AppQELplim::SUPER_STATE_SUSPENDED)
        << c.x << "," << c.y;
    // No tick stamp is taken while suspended, and the resuming tap is never
    // seen as a release by any frame.
    EXPECT_EQ(AppQELplim::_lastPointerPressTick, -2);
    runToTick(6);
    for (const auto& s : app()->seen) EXPECT_NE(s.state, R) << "tick " << s.tick;
  }
}

TEST_F(InputTest, KeysPressedAndReleasedInOneTickAreDownForOneFrame) {
  using A = AppQELplim;
  at(between(2), [] {
    A::_keyPressed(5);
    A::_keyReleased(5);
    A::_keyPressed(-7);
  });
  at(between(4), [] { A::_keyReleased(-7); });
  auto frames = framesUpTo(5);
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[1].keys, 0);
  EXPECT_EQ(frames[2].keys, 1LL << 5);  // the frame of tick 3 sees it
  EXPECT_EQ(frames[3].keys, 0);         // and the end of that frame let it go
  EXPECT_EQ(A::_positiveKeys, 0);
  // A release after a frame saw the press clears the key at once.
  EXPECT_EQ(A::_negativeKeys, 0);
  EXPECT_EQ(A::_negativeKeyReleases, 0);
  EXPECT_EQ(A::_lastKeyPress, -7);
  EXPECT_EQ(A::_lastKeyPressTick, 2);
}

TEST_F(InputTest, KeyCodesOutsideTheMasksGetNoBit) {
  using A = AppQELplim;
  for (int key : {0, 64, -64, 1000, -1000}) A::_keyPressed(key);
  EXPECT_EQ(A::_positiveKeys, 0);
  EXPECT_EQ(A::_negativeKeys, 0);
  A::_keyPressed(63);
  A::_keyPressed(-63);
  A::_keyPressed(1);
  EXPECT_EQ(A::_positiveKeys, static_cast<long long>(0x8000000000000002ULL));
  EXPECT_EQ(A::_negativeKeys, static_cast<long long>(0x8000000000000000ULL));
  game->app->hook_resetKeys();
  EXPECT_EQ(A::_positiveKeys | A::_negativeKeys | A::_actions, 0);
}

TEST_F(InputTest, DirectionsFromGameActionsAndTheirSmallHelpers) {
  using A = AppQELplim;
  struct Case {
    long long actions;
    int dir;
  } cases[] = {{0, 0},
               {1LL << A::GAME_ACTION_UP, A::DIR_UP},
               {1LL << A::GAME_ACTION_DOWN, A::DIR_DOWN},
               {1LL << A::GAME_ACTION_LEFT, A::DIR_LEFT},
               {1LL << A::GAME_ACTION_RIGHT, A::DIR_RIGHT},
               {(1LL << A::GAME_ACTION_UP) | (1LL << A::GAME_ACTION_DOWN), A::DIR_UP},
               {(1LL << A::GAME_ACTION_LEFT) | (1LL << A::GAME_ACTION_DOWN), A::DIR_DOWN},
               {1LL << A::GAME_ACTION_FIRE, 0}};
  for (const Case& c : cases) {
    A::_actions = c.actions;
    EXPECT_EQ(A::getCurrentDirection(), c.dir) << c.actions;
  }
  EXPECT_EQ(A::getDeltaY(A::DIR_UP | A::DIR_DOWN), 0);
  EXPECT_EQ(A::getDeltaY(A::DIR_UP | A::DIR_LEFT), -1);
  EXPECT_EQ(A::getDeltaY(A::DIR_DOWN), 1);
  EXPECT_EQ(A::getDeltaY(0), 0);
  EXPECT_FALSE(A::isActionButtonPressed());
  A::resetAllActions();
  EXPECT_EQ(A::_actions, 0);
  auto& app = *game->app;
  EXPECT_EQ(app.getCustomCurrentDirection(), 0);
  EXPECT_EQ(app.getAllCustomCurrentDirections(), 0);
  EXPECT_FALSE(app.isCustomFireKey(8));
}

TEST_F(InputTest, DelayedKeyDrivenActionRepeatsWhileHeld) {
  using A = AppQELplim;
  // No key ever pressed: 0, which is not negative, so the caller acts.
  A::_lastKeyPressTime = 0;
  A::_lastKeyReleaseTime = 0;
  EXPECT_EQ(A::shouldDoDelayedKeyDrivenAction(0, 800), 0);

  runToTick(5);  // _clock at 300 ms
  const int now = A::_clock->getTime();
  A::_lastKeyPressTime = now - 100;
  A::_lastKeyReleaseTime = 0;
  EXPECT_EQ(A::shouldDoDelayedKeyDrivenAction(0, 800), now - 100);         // a new press: act
  EXPECT_EQ(A::shouldDoDelayedKeyDrivenAction(now - 100, 800), -(now - 100));  // wait
  EXPECT_EQ(A::shouldDoDelayedKeyDrivenAction(now - 100, 100), now - 100);  // held long enough
  A::_lastKeyReleaseTime = now;  // released: no more repeats
  EXPECT_EQ(A::shouldDoDelayedKeyDrivenAction(now - 100, 100), -(now - 100));
}

}  // namespace
