// The application delegate and the content view on the headless host: the
// lifecycle table (activation, interruptions, termination order), touches
// truncated toward zero, cancelled touches, and no more input or resuming
// once the application has recorded its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphicsFlusher.h"
#include "com/kestrovane/platform/media/AudioPlayer.h"
#include "com/kestrovane/platform/media/AudioTrace.h"
#include "defaultpkg/Config.h"
#include "com/kestrovane/platform/sensor/AcceleratorEventDispatcher.h"
#include "host/headless/HeadlessHost.h"
#include "javax/microedition/lcdui/Canvas.h"
#include "javax/microedition/lcdui/Display.h"
#include "plimAppDelegate.h"

using com::kestrovane::platform::media::AudioPlayer;
using javax::microedition::lcdui::Canvas;
using javax::microedition::lcdui::Display;
using javax::microedition::lcdui::Graphics;
using javax::microedition::midlet::MIDlet;

namespace {

// The fakes are created inside callbacks and hold no reference to the fixture, so they report
// through this pointer. It points at the fixture's log from SetUp to TearDown; outside that span
// it is null and note() drops the text.
std::vector<std::string>* gLog = nullptr;
void note(const std::string& s) {
  if (gLog) gLog->push_back(s);
}

// Logs the integer coordinates exactly as they arrive, so an expected entry such as "dragged
// -12,30" checks the conversion done before the canvas is called.
class FakeCanvas : public Canvas {
 public:
  void paint(Reference<Graphics>) override {}
  void showNotify() override { note("showNotify"); }
  void pointerPressed(int x, int y) override { note("pressed " + std::to_string(x) + "," + std::to_string(y)); }
  void pointerDragged(int x, int y) override { note("dragged " + std::to_string(x) + "," + std::to_string(y)); }
  void pointerReleased(int x, int y) override { note("released " + std::to_string(x) + "," + std::to_string(y)); }
};

// Making a canvas current in startApp gives touches and show notifications a receiver; without it
// only the application's own calls would reach the log.
class FakeMIDlet : public MIDlet {
 public:
  void startApp() override {
    note("startApp");
    Display::getDisplay(this)->setCurrent(new FakeCanvas());
  }
  void pauseApp() override { note("pauseApp"); }
  void destroyApp(bool unconditional) override { note(std::string("destroyApp ") + (unconditional ? "1" : "0")); }
};

class ShellTest : public ::testing::Test {
 protected:
  // Static state outlives a test, so the players and the fade state are reset before anything is
  // logged. The log pointer must be set before a test launches, because the launch already writes
  // "initialize" and "startApp".
  void SetUp() override {
    defaultpkg::Config::__staticInitializer();
    AudioPlayer::cleanup();
    AudioPlayer::_fadeState = 0;
    gLog = &log;
    // The last character of each trace line is cut off, so the entries compare equal to plain
    // names such as "fadeOutPlayers".
    com::kestrovane::platform::media::setAudioTraceSink([this](const std::string& line) {
      // Only the calls of the shell, not the steps of a running fade.
      if (line.rfind("fade", 0) == 0 || line.rfind("cancelled", 0) == 0) log.push_back(line.substr(0, line.size() - 1));
    });
    plimAppDelegate::Environment env;
    // Besides the counted reference handed to the delegate, the fixture keeps a raw pointer. It
    // adds no count, so tests can read refCount and see the delegate's hold alone.
    env.initialize = [this] {
      FakeMIDlet* m = new FakeMIDlet();
      midlet = m;
      note("initialize");
      return plimAppDelegate::MIDletRef(m);
    };
    env.finalize = [](plimAppDelegate::MIDletRef) { note("finalize"); };
    delegate = std::make_unique<plimAppDelegate>(env);
    h.application.setDelegate(delegate.get());
  }

  // A test may have terminated the application itself, so that step is conditional. The delegate
  // is detached before it is destroyed, and the trace sink is removed because its lambda captures
  // this fixture.
  void TearDown() override {
    if (!h.application.terminated()) h.application.terminate();
    h.application.setDelegate(nullptr);
    delegate.reset();
    com::kestrovane::platform::media::setAudioTraceSink(nullptr);
    gLog = nullptr;
    // The shell keeps the application object to the end of the process,
    // as the device did; the test lets it go.
    if (midlet && midlet->refCount == 0) delete midlet;
    Display::_display.release();
    defaultpkg::Config::__staticFinalizer();
  }

  // Brings the application to its normal running state: the first activation arms
  // _handleActivation, and clearing the log afterwards leaves only what the test itself causes.
  void launch() {
    h.application.launch();
    h.application.becomeActive();
    log.clear();
  }
  void touch(host::TouchPhase phase, double x, double y) { h.application.touch(phase, {host::TouchPoint{x, y}}); }

  host::headless::HeadlessHost h;
  std::vector<std::string> log;
  std::unique_ptr<plimAppDelegate> delegate;
  MIDlet* midlet = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(ShellTest, LaunchStartsTheGameAndOpensTheAudioSession) {
  h.application.launch();
  EXPECT_EQ(log, (Log{"initialize", "startApp"}));
  ASSERT_NE(midlet, nullptr);
  EXPECT_EQ(midlet->refCount, 1);  // the delegate's hold only
  EXPECT_EQ(delegate->_midlet, midlet);
  EXPECT_FALSE(delegate->_handleActivation);
  EXPECT_TRUE(h.screen.idleTimerDisabled());
  EXPECT_EQ(h.audioSession.calls, (Log{"initialize", "category medi", "active 1"}));
  EXPECT_NE(GraphicsFlusher::getInstance()->view, nullptr);
  EXPECT_NE(com::kestrovane::platform::sensor::AcceleratorEventDispatcher::_channelX.object, nullptr);
}

// The second activation resumes through the current canvas's showNotify; startApp is not called
// again.
TEST_F(ShellTest, FirstActivationOnlyArmsThePauseAndResume) {
  h.application.launch();
  log.clear();
  h.application.becomeActive();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(delegate->_handleActivation);

  h.application.resignActive();
  h.application.becomeActive();
  EXPECT_EQ(log, (Log{"pauseApp", "fadeOutPlayers", "showNotify", "fadeInPlayers"}));
}

// The flag is still false here, so neither the pause nor the fade out is logged.
TEST_F(ShellTest, ResignBeforeTheFirstActivationDoesNothing) {
  h.application.launch();
  log.clear();
  h.application.resignActive();
  EXPECT_TRUE(log.empty());
}

// The first four entries come from two events: the interruption gives "pauseApp" and "cancelled
// none", and the last resign gives "pauseApp" and "fadeOutPlayers". The resign and the activation
// between them log nothing.
TEST_F(ShellTest, InterruptionPausesOnceAndItsEndResumes) {
  launch();
  h.audioSession.interrupt(host::kAudioSessionBeginInterruption);
  EXPECT_FALSE(delegate->_handleActivation);
  h.application.resignActive();  // during the interruption: no second pause
  h.application.becomeActive();  // only re-arms the flag
  h.application.resignActive();
  EXPECT_EQ(log, (Log{"pauseApp", "cancelled none", "pauseApp", "fadeOutPlayers"}));

  log.clear();
  h.audioSession.calls.clear();
  // The run loop has not advanced since the last resign, so its fade out is still pending and this
  // interruption cancels it. The end of the interruption starts the fade in before showNotify, the
  // reverse of the order on an ordinary activation.
  h.audioSession.interrupt(host::kAudioSessionBeginInterruption);
  h.audioSession.interrupt(host::kAudioSessionEndInterruption);
  EXPECT_EQ(h.audioSession.calls, (Log{"category medi", "active 1"}));
  EXPECT_TRUE(delegate->_handleActivation);
  h.application.resignActive();
  EXPECT_EQ(log, (Log{"pauseApp", "cancelled fade out", "fadeInPlayers", "showNotify", "pauseApp",
                      "fadeOutPlayers"}));
}

TEST_F(ShellTest, TerminationDestroysBeforeTheFinalisersAndKeepsTheObject) {
  launch();
  // Pausing first starts a fade, so the timer check at the end has something to prove.
  h.application.resignActive();
  log.clear();
  h.application.terminate();
  EXPECT_EQ(log, (Log{"destroyApp 0", "finalize"}));
  EXPECT_EQ(delegate->_midlet, nullptr);
  // Reading the count is valid only because the object outlives the delegate's hold; TearDown
  // deletes it once the count is zero.
  EXPECT_EQ(midlet->refCount, 0);  // the hold is given up without destroying
  EXPECT_EQ(GraphicsFlusher::_instance, nullptr);
  // The audio players' cleanup stopped the fade timer of the last pause.
  EXPECT_EQ(AudioPlayer::_timer, 0u);
}

// Rounding down would turn -0.5 into -1, but truncation gives 0. Points outside the view are
// passed on without clamping: 400.2 arrives as 400 and -3.9 as -3.
TEST_F(ShellTest, TouchesBecomePointerEventsInTruncatedViewPoints) {
  launch();
  touch(host::TouchPhase::Began, 10.9, 20.5);
  touch(host::TouchPhase::Moved, -0.5, 479.99);
  touch(host::TouchPhase::Moved, -12.7, 30.0);  // slid off the view to the left
  touch(host::TouchPhase::Ended, 400.2, -3.9);
  EXPECT_EQ(log, (Log{"pressed 10,20", "dragged 0,479", "dragged -12,30", "released 400,-3"}));
}

// The canvas is not told of the cancellation, not even by a pointerReleased, so a press can stay
// without its release.
TEST_F(ShellTest, CancelledTouchGivesNoPointerEvent) {
  launch();
  touch(host::TouchPhase::Began, 5, 5);
  touch(host::TouchPhase::Moved, 6, 7);
  touch(host::TouchPhase::Cancelled, 6, 7);
  EXPECT_EQ(log, (Log{"pressed 5,5", "dragged 6,7"}));
}

TEST_F(ShellTest, EveryTouchOfASetIsDeliveredInOrder) {
  launch();
  h.application.touch(host::TouchPhase::Began, {host::TouchPoint{1, 2}, host::TouchPoint{3, 4}});
  EXPECT_EQ(log, (Log{"pressed 1,2", "pressed 3,4"}));
}

TEST_F(ShellTest, TouchWithoutACurrentDisplayableIsDropped) {
  launch();
  // Empties the display that startApp filled. The pause still appears in the log below because it
  // goes to the MIDlet, while showNotify and the press need a canvas.
  Display::getDisplay(nullptr)->current.release();
  touch(host::TouchPhase::Began, 1, 1);
  h.application.becomeActive();  // nothing current: no show notification
  h.application.resignActive();
  h.application.becomeActive();
  EXPECT_EQ(log, (Log{"fadeInPlayers", "pauseApp", "fadeOutPlayers", "fadeInPlayers"}));
}

TEST_F(ShellTest, AnEndedApplicationGetsNoInputAndIsNeverResumed) {
  launch();
  midlet->notifyDestroyed();
  EXPECT_TRUE(delegate->applicationHasEnded());
  touch(host::TouchPhase::Began, 1, 1);
  h.application.resignActive();
  h.application.becomeActive();
  h.audioSession.interrupt(host::kAudioSessionBeginInterruption);
  h.audioSession.interrupt(host::kAudioSessionEndInterruption);
  // Checks for forbidden entries instead of an exact log, since fade lines may still appear after
  // the end.
  for (const std::string& s : log) {
    EXPECT_TRUE(s != "pauseApp" && s != "showNotify" && s.rfind("pressed", 0) != 0) << s;
  }
  // At termination the game's own destroy is skipped: it ended itself.
  log.clear();
  h.application.terminate();
  EXPECT_EQ(log, (Log{"finalize"}));
}

// Both flushes are requested before the run loop gets any time, so they merge into one
// presentation, and its first pixel shows that the second frame won.
TEST_F(ShellTest, TheViewPresentsTheNewestFlushedFrameWhenItDraws) {
  launch();
  std::vector<std::uint32_t> a(320 * 480, 0x112233), b(320 * 480, 0x445566);
  GraphicsFlusher::getInstance()->requestFlush(host::makeFrame(a.data(), 320, 480));
  GraphicsFlusher::getInstance()->requestFlush(host::makeFrame(b.data(), 320, 480));
  h.runLoop.runFor(1000);
  ASSERT_EQ(h.screen.presentedCount(), 1);
  EXPECT_EQ(h.screen.lastFrame()->pixels[0], 0x445566u);
}

TEST(ShellView, PointConversionTruncatesTowardZero) {
  // The two huge inputs must saturate at the limits of int, as a plain cast of an out-of-range
  // double is undefined in C++. The lowest int is written as a subtraction because 2147483648 does
  // not fit an int literal.
  struct Case {
    double in;
    int out;
  } cases[] = {{10.9, 10}, {-0.5, 0}, {-1.5, -1}, {0.0, 0}, {479.999, 479}, {1e12, 2147483647}, {-1e12, -2147483647 - 1}};
  for (const Case& c : cases) EXPECT_EQ(plimView::toViewPoint(c.in), c.out) << c.in;
}

}  // namespace
