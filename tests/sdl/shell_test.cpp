// The SDL2 backend's own rules that need no window: the window scale, the
// tilt that keys and the right-button drag give, and which addresses the
// URL opener hands on.
#include <gtest/gtest.h>

#ifdef PLIM_HAVE_HOST_SDL

#include <cmath>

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
