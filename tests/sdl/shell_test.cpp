// The SDL2 backend's own rules that need no window: the window scale, the
// tilt that keys and the right-button drag give, and which addresses the
// URL opener hands on.
#include <gtest/gtest.h>

#ifdef PLIM_HAVE_HOST_SDL

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "host/WebOpener.h"
#include "host/headless/HeadlessHost.h"
#include "host/sdl/SdlHost.h"

using host::sdl::SdlAccelerometer;
using host::sdl::SdlScreen;

namespace {

TEST(SdlScreenRules, ScaleIsTheLargestWholeFactorThatFits) {
  struct Case {
    int w, h, scale;
  } cases[] = {{320, 480, 1}, {639, 959, 1}, {640, 960, 2}, {1920, 1040, 2}, {2560, 1440, 3},
               {3840, 2160, 4}, {100, 100, 1}, {0, 0, 1}, {5000, 480, 1}};
  for (const Case& c : cases) EXPECT_EQ(SdlScreen::fittingScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

// A window of any size shows the frame at the largest whole factor that
// fits, centred on black, and a pointer maps back through the same place:
// the frame's corners and centre land on the view's.
TEST(SdlScreenRules, AResizedWindowCentresTheFrameAtTheFittingFactorAndThePointerFollows) {
  struct Case {
    int w, h, x, y, scale;
  } cases[] = {
      {320, 480, 0, 0, 1},      // the start at factor 1
      {640, 960, 0, 0, 2},      // the start at factor 2
      {500, 700, 90, 110, 1},   // smaller than twice: factor 1, centred
      {960, 1000, 160, 20, 2},  // wider than the factor needs
      {961, 1441, 0, 0, 3},     // the odd pixel goes right and down
      {300, 400, -10, -40, 1},  // smaller than the frame: it overhangs alike
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SdlScreen::Placement at = SdlScreen::placement(c.w, c.h);
    EXPECT_EQ(at.x, c.x);
    EXPECT_EQ(at.y, c.y);
    EXPECT_EQ(at.scale, c.scale);
    struct Point {
      double wx, wy, vx, vy;
    } points[] = {{double(c.x), double(c.y), 0, 0},
                  {c.x + 160.0 * c.scale, c.y + 240.0 * c.scale, 160, 240},
                  {c.x + 319.5 * c.scale, c.y + 479.5 * c.scale, 319.5, 479.5},
                  {c.x - 10.0 * c.scale, c.y - 4.0 * c.scale, -10, -4}};
    for (const Point& p : points) {
      host::TouchPoint v = SdlScreen::viewPoint(at, p.wx, p.wy);
      EXPECT_DOUBLE_EQ(v.x, p.vx);
      EXPECT_DOUBLE_EQ(v.y, p.vy);
    }
  }
}

TEST(SdlScreenRules, OnlyPlainWebAddressesAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.org/catalogue", true},
      {"http://example.org/a?b=c&d=e#f", true},
      {"https://", false},
      {"ftp://example.org/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"HTTPS://example.org/", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--x", false},
      {"https://example.org/\t", false},
      {"https://ex\xc3\xa4mple.org/", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SdlScreen::isWebAddress(c.url), c.ok) << c.url;
}

// A browser that is not running yet keeps xdg-open in the foreground until
// it closes; the window must not wait for it. The stand-in opener records
// its argument and waits until the test lets it go, which the test can do
// only once openURL has returned.
TEST(SdlScreenRules, OpeningAnAddressDoesNotWaitForTheBrowser) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("plim-opener-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "bin");
  const std::string d = dir.string();
  {
    std::ofstream script(dir / "bin" / "xdg-open");
    script << "#!/bin/sh\n"
              "printf '%s' \"$1\" > '" << d << "/arg'\n"
              "i=0\n"
              "while [ ! -e '" << d << "/go' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
              "if [ -e '" << d << "/go' ]; then echo released; else echo waited; fi > '" << d << "/result'\n";
  }
  fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  ::setenv("PATH", (d + "/bin:" + savedPath).c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto read = [](const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  };
  // As a player's run, whoever runs the tests: root's opens nothing.
  const auto savedUser = host::WebOpener::effectiveUser;
  {
    host::sdl::SdlHost h(host::sdl::SdlOptions{1, d, d + "/data"});
    ASSERT_TRUE(h.ok()) << h.error();
    host::WebOpener::effectiveUser = [] { return static_cast<uid_t>(0); };
    EXPECT_FALSE(h.screen->openURL("https://example.org/catalogue?a=1&b=2"));
    host::WebOpener::effectiveUser = [] { return static_cast<uid_t>(1000); };
    EXPECT_FALSE(h.screen->openURL("file:///etc/passwd"));
    EXPECT_TRUE(h.screen->openURL("https://example.org/catalogue?a=1&b=2"));
    std::ofstream(dir / "go") << "";
    // The opener ends on its own within its bound either way.
    for (int i = 0; i < 800 && read(dir / "result").empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(read(dir / "result"), "released\n");
    EXPECT_EQ(read(dir / "arg"), "https://example.org/catalogue?a=1&b=2");
  }
  host::WebOpener::effectiveUser = savedUser;
  ::setenv("PATH", savedPath.c_str(), 1);
  fs::remove_all(dir);
}

TEST(SdlTilt, ArrowsAndTheDragTipThePhoneFromFaceUp) {
  host::headless::HeadlessHost h;
  SdlAccelerometer acc(h.runLoop, h.clock);
  auto sample = [&] { return acc.current(); };
  auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9; };

  host::Acceleration rest = sample();
  EXPECT_TRUE(near(rest.x, 0) && near(rest.y, 0) && near(rest.z, -1));

  // A held arrow reaches its full half a g, and levels out again once let go.
  struct Case {
    int dx, dy;
    double x, y;
  } arrows[] = {{-1, 0, -0.5, 0}, {1, 0, 0.5, 0}, {0, -1, 0, 0.5}, {0, 1, 0, -0.5}};
  for (const Case& c : arrows) {
    acc.setArrow(c.dx, c.dy, true);
    h.clock.advance(SdlAccelerometer::kKeyRamp);
    host::Acceleration a = sample();
    EXPECT_TRUE(near(a.x, c.x) && near(a.y, c.y)) << c.dx << "," << c.dy;
    EXPECT_TRUE(near(a.x * a.x + a.y * a.y + a.z * a.z, 1.0));  // still 1 g
    acc.setArrow(c.dx, c.dy, false);
    h.clock.advance(SdlAccelerometer::kKeyRamp);
    EXPECT_TRUE(near(sample().x, 0) && near(sample().y, 0) && near(sample().z, -1)) << c.dx << "," << c.dy;
  }
  // Opposite arrows cancel.
  acc.setArrow(-1, 0, true);
  acc.setArrow(1, 0, true);
  h.clock.advance(SdlAccelerometer::kKeyRamp);
  EXPECT_TRUE(near(sample().x, 0));
  acc.setArrow(-1, 0, false);
  acc.setArrow(1, 0, false);

  // A drag right and up by 100 points tips by half a g each way at once; far
  // drags stop at 1 g.
  acc.setDrag(true, 100, -100);
  host::Acceleration d = sample();
  EXPECT_TRUE(near(d.x, 0.5) && near(d.y, 0.5));
  acc.setDrag(true, -1000, 0);
  EXPECT_TRUE(near(sample().x, -1) && near(sample().z, 0));
  acc.setDrag(false, 0, 0);
  EXPECT_TRUE(near(sample().x, 0));
}

// The keys tilt like a hand: the tilt grows with the time a key is held, to
// the full tilt after half a second, falls back to level as fast when it is
// let go, and swings through level to the other side at the same rate when
// the opposite key takes over. Each step is (key, pressed, ms later, tilt
// then), on the virtual clock.
TEST(SdlTilt, ArrowKeysRampWithTheTimeHeldAndReleased) {
  struct Step {
    int dx;  // 0: no key change, only time passes
    bool down;
    int ms;
    double x;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"held", {{1, true, 40, 0.04}, {0, false, 60, 0.1}, {0, false, 150, 0.25}, {0, false, 250, 0.5},
                {0, false, 1500, 0.5}}},
      {"released after full tilt", {{1, true, 1000, 0.5}, {1, false, 100, 0.4}, {0, false, 150, 0.25},
                                    {0, false, 250, 0}, {0, false, 1000, 0}}},
      {"a short tap", {{-1, true, 80, -0.08}, {-1, false, 40, -0.04}, {0, false, 40, 0}, {0, false, 500, 0}}},
      {"a tap shorter than a sample", {{1, true, 10, 0.01}, {1, false, 0, 0.01}, {0, false, 10, 0}}},
      {"released half way", {{1, true, 200, 0.2}, {1, false, 100, 0.1}, {0, false, 100, 0}}},
      {"the opposite key takes over", {{1, true, 600, 0.5}, {1, false, 0, 0.5}, {-1, true, 250, 0.25},
                                       {0, false, 250, 0}, {0, false, 250, -0.25}, {0, false, 250, -0.5},
                                       {0, false, 500, -0.5}}},
      {"both keys held level out", {{1, true, 500, 0.5}, {-1, true, 250, 0.25}, {0, false, 500, 0}}},
      {"a key held again picks up where the tilt is", {{1, true, 300, 0.3}, {1, false, 100, 0.2},
                                                       {1, true, 100, 0.3}, {0, false, 1000, 0.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::headless::HeadlessHost h;
    SdlAccelerometer acc(h.runLoop, h.clock);
    for (const Step& s : c.steps) {
      if (s.dx != 0) acc.setArrow(s.dx, 0, s.down);
      h.clock.advance(s.ms * 1000);
      host::Acceleration a = acc.current();
      EXPECT_NEAR(a.x, s.x, 1e-9) << "after " << s.ms << " ms";
      EXPECT_NEAR(a.y, 0, 1e-9);
      EXPECT_NEAR(a.x * a.x + a.y * a.y + a.z * a.z, 1.0, 1e-9);
    }
  }
}

// The two axes ramp on their own, and the samples the run loop sends carry
// the ramp: the tilt grows by the same step each sample while a key is held.
TEST(SdlTilt, TheSamplesSentFollowTheRampOnBothAxes) {
  host::headless::HeadlessHost h;
  SdlAccelerometer acc(h.runLoop, h.clock);
  std::vector<host::Acceleration> got;
  acc.setReceiver([&](const host::Acceleration& a) { got.push_back(a); });
  acc.setArrow(1, 0, true);
  acc.setArrow(0, -1, true);
  h.runLoop.runFor(20 * SdlAccelerometer::kInterval);
  ASSERT_EQ(got.size(), 20u);
  const double step = SdlAccelerometer::kKeyTilt * SdlAccelerometer::kInterval / SdlAccelerometer::kKeyRamp;
  for (size_t i = 0; i < got.size(); ++i) {
    double want = std::min(SdlAccelerometer::kKeyTilt, step * (i + 1));
    EXPECT_NEAR(got[i].x, want, 1e-9) << i;
    EXPECT_NEAR(got[i].y, want, 1e-9) << i;
  }
  acc.setArrow(0, -1, false);
  got.clear();
  h.runLoop.runFor(5 * SdlAccelerometer::kInterval);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_NEAR(got.back().x, SdlAccelerometer::kKeyTilt, 1e-9);
  EXPECT_NEAR(got.back().y, SdlAccelerometer::kKeyTilt - 5 * step, 1e-9);
}

TEST(SdlTilt, SamplesFlowAtAFixedRateOnTheRunLoop) {
  host::headless::HeadlessHost h;
  SdlAccelerometer acc(h.runLoop, h.clock);
  int n = 0;
  acc.setReceiver([&](const host::Acceleration&) { ++n; });
  h.runLoop.runFor(10 * SdlAccelerometer::kInterval);
  EXPECT_EQ(n, 10);
}

}  // namespace

#endif
