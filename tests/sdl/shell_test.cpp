// The SDL2 backend's own rules that need no window: the window scale, the
// tilt that keys and the right-button drag give, and which addresses the
// URL opener hands on.
#include <gtest/gtest.h>

#ifdef PLIM_HAVE_HOST_SDL

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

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
  {
    host::sdl::SdlHost h(host::sdl::SdlOptions{1, d, d + "/data"});
    ASSERT_TRUE(h.ok()) << h.error();
    EXPECT_FALSE(h.screen->openURL("file:///etc/passwd"));
    EXPECT_TRUE(h.screen->openURL("https://example.org/catalogue?a=1&b=2"));
    std::ofstream(dir / "go") << "";
    // The opener ends on its own within its bound either way.
    for (int i = 0; i < 800 && read(dir / "result").empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(read(dir / "result"), "released\n");
    EXPECT_EQ(read(dir / "arg"), "https://example.org/catalogue?a=1&b=2");
  }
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

  struct Case {
    int dx, dy;
    double x, y;
  } arrows[] = {{-1, 0, -0.5, 0}, {1, 0, 0.5, 0}, {0, -1, 0, 0.5}, {0, 1, 0, -0.5}};
  for (const Case& c : arrows) {
    acc.setArrow(c.dx, c.dy, true);
    host::Acceleration a = sample();
    EXPECT_TRUE(near(a.x, c.x) && near(a.y, c.y)) << c.dx << "," << c.dy;
    EXPECT_TRUE(near(a.x * a.x + a.y * a.y + a.z * a.z, 1.0));  // still 1 g
    acc.setArrow(c.dx, c.dy, false);
  }
  // Opposite arrows cancel.
  acc.setArrow(-1, 0, true);
  acc.setArrow(1, 0, true);
  EXPECT_TRUE(near(sample().x, 0));
  acc.setArrow(-1, 0, false);
  acc.setArrow(1, 0, false);

  // A drag right and up by 100 points tips by half a g each way; far drags
  // stop at 1 g.
  acc.setDrag(true, 100, -100);
  host::Acceleration d = sample();
  EXPECT_TRUE(near(d.x, 0.5) && near(d.y, 0.5));
  acc.setDrag(true, -1000, 0);
  EXPECT_TRUE(near(sample().x, -1) && near(sample().z, 0));
  acc.setDrag(false, 0, 0);
  EXPECT_TRUE(near(sample().x, 0));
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
