// Tilt control: the vector helper, accelerometer samples through the filter
// to the gravity frame, calibration, the analog steering and the direction
// bits, and the tilt operations and predicates of the view flow.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "com/kestrovane/platform/io/PlatformString.h"
#include "com/kestrovane/platform/sensor/AcceleratorEventDispatcher.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/Vector3D.h"
#include "support/GameHarness.h"

using com::kestrovane::platform::io::fromPlatformString;
using com::kestrovane::platform::io::toPlatformString;
using defaultpkg::AppQELplim;
using defaultpkg::Unit;
using defaultpkg::Vector3D;

namespace {

Reference<Vector3D> v(int x, int y, int z) { return Reference<Vector3D>(new Vector3D(x, y, z)); }
std::string str(const Reference<Vector3D>& a) { return toPlatformString(a->toString()); }

TEST(Vector3DTest, LengthRoundsToTheNearestInteger) {
  struct Case {
    int x, y, z, length;
  } cases[] = {
      {3, 4, 0, 5},        {0, 0, 0, 0},          {1, 1, 1, 2},  // sqrt 3 = 1.73
      {1, 1, 0, 1},        {4096, 0, 0, 4096},    {0, -4096, 0, 4096},
      {-2300, 0, 0, 2300}, {1000, 1000, 1000, 1732},
      {23170, 0, 0, 23170},                        // the largest that fits 32 bits
      {30000, 40000, 0, 50000},                    // beyond it the true length
  };
  for (const Case& c : cases) EXPECT_EQ(v(c.x, c.y, c.z)->length(), c.length) << c.x << "," << c.y << "," << c.z;
}

TEST(Vector3DTest, UnitScalesTo4096FromTheOldComponents) {
  struct Case {
    int x, y, z;
    const char* unit;
  } cases[] = {
      {3, 0, 0, "4096,0,0"},
      {0, 0, 0, "0,0,0"},  // stays as it is
      {0, 0, -2300, "0,0,-4096"},
      {3, 4, 0, "2457,3276,0"},  // (3 << 12) / 5, (4 << 12) / 5, truncated
      {-3, -4, 0, "-2457,-3276,0"},
      {1, 1, 0, "4096,4096,0"},  // the length rounds to 1
      {30000, 40000, 0, "2457,3276,0"},
  };
  for (const Case& c : cases) {
    Reference<Vector3D> a = v(c.x, c.y, c.z);
    a->unit();
    EXPECT_EQ(str(a), c.unit) << c.x << "," << c.y << "," << c.z;
  }
}

// Every int vector has a length and a unit, however large its components
// (the root of a wrapped sum never ended).
TEST(Vector3DTest, LengthAndUnitAreTotalAtTheIntExtremes) {
  constexpr int kMax = INT_MAX, kMin = INT_MIN;
  struct Case {
    int x, y, z, length;
    const char* unit;
  } cases[] = {
      {kMax, 0, 0, kMax, "4096,0,0"},
      {kMin, 0, 0, kMax, "-4096,0,0"},  // 2^31 does not fit: the length saturates
      {0, kMin, 0, kMax, "0,-4096,0"},
      {0, 0, kMax, kMax, "0,0,4096"},
      {kMax, kMax, kMax, kMax, "2364,2364,2364"},
      {kMin, kMin, kMin, kMax, "-2364,-2364,-2364"},
      {kMin, kMax, 0, kMax, "-2896,2896,0"},
      {2300, kMax, 0, kMax, "0,4096,0"},
      {46341, 0, 0, 46341, "4096,0,0"},  // the first whose 4 s needs 33 bits
      {1 << 20, 1 << 20, 0, 1482910, "2896,2896,0"},
  };
  for (const Case& c : cases) {
    Reference<Vector3D> a = v(c.x, c.y, c.z);
    EXPECT_EQ(a->length(), c.length) << c.x << "," << c.y << "," << c.z;
    a->unit();
    EXPECT_EQ(str(a), c.unit) << c.x << "," << c.y << "," << c.z;
  }
}

TEST(Vector3DTest, ProductsRoundIn12FractionBits) {
  EXPECT_EQ(Vector3D::innerProduct(v(4096, 0, 0), v(4096, 0, 0)), 4096);
  EXPECT_EQ(v(4096, 0, 0)->innerProduct(v(0, 4096, 0)), 0);
  EXPECT_EQ(Vector3D::innerProduct(v(2048, 0, 0), v(1, 0, 0)), 1);   // (2048 + 2048) >> 12
  EXPECT_EQ(Vector3D::innerProduct(v(2047, 0, 0), v(1, 0, 0)), 0);
  EXPECT_EQ(Vector3D::innerProduct(v(-2049, 0, 0), v(1, 0, 0)), -1);  // the shift floors

  Reference<Vector3D> r = v(9, 9, 9);
  r->outerProduct(v(4096, 0, 0), v(0, 4096, 0));
  EXPECT_EQ(str(r), "0,0,4096");
  r->outerProduct(v(0, 4096, 0), v(4096, 0, 0));
  EXPECT_EQ(str(r), "0,0,-4096");
  r->outerProduct(v(0, 0, -4096), v(4096, 0, 0));
  EXPECT_EQ(str(r), "0,-4096,0");
  Reference<Vector3D> same = r->outerProduct(v(0, 0, -4096), v(0, -4096, 0));
  EXPECT_EQ(same.object, r.object);
  EXPECT_EQ(str(r), "-4096,0,0");
}

TEST(Vector3DTest, SetCopyInvertAndText) {
  Reference<Vector3D> a = v(0, 0, 0);
  EXPECT_EQ(str(a), "0,0,0");
  a->set(1, -2, 3);
  a->invert();
  EXPECT_EQ(str(a), "-1,2,-3");
  Reference<Vector3D> b(new Vector3D());
  b->set(a);
  EXPECT_EQ(str(b), "-1,2,-3");
  EXPECT_EQ(str(v(0, -4096, 0)), "0,-4096,0");
}

// A started game whose sensor samples come from the headless accelerometer.
class TiltTest : public ::testing::Test {
 protected:
  void SetUp() override {
    com::kestrovane::platform::sensor::AcceleratorEventDispatcher::init();
    game.host.accelerometer.setReceiver(
        [](const host::Acceleration& a) { com::kestrovane::platform::sensor::AcceleratorEventDispatcher::dispatchEvent(a); });
    game.app->startApp();
    AppQELplim::initSensors();
    Unit::boostPressed = false;
  }
  void TearDown() override {
    game.host.accelerometer.setReceiver(nullptr);
    com::kestrovane::platform::sensor::AcceleratorEventDispatcher::cleanup();
  }
  // A sample in g, as the phone gives it.
  void sample(double x, double y, double z) { game.host.accelerometer.feed(x, y, z); }
  // Raw channel values, as the sensor connection delivers them (X and Y
  // negated, 2300 per g); half a unit further from 0 so that the truncation
  // lands on the value whatever the rounding of the division.
  static double away(int c) { return c > 0 ? c + 0.5 : c < 0 ? c - 0.5 : 0.0; }
  void channels(int x, int y, int z) { sample(-away(x) / 2300.0, -away(y) / 2300.0, away(z) / 2300.0); }
  void addProperty(const char* key, const char* value) {
    auto& app = *game.app;
    if (!app.propertyKeys) {
      app.propertyKeys = new com::kestrovane::memory::Array<Reference<java::lang::String>>(32);
      app.propertyValues = new com::kestrovane::memory::Array<Reference<java::lang::String>>(32);
    }
    app.propertyKeys[app.propertyCount] = fromPlatformString(key);
    app.propertyValues[app.propertyCount] = fromPlatformString(value);
    ++app.propertyCount;
  }

  testsupport::GameHarness game;
};

TEST_F(TiltTest, InitSensorsResetsTheStateAndListens) {
  EXPECT_TRUE(AppQELplim::accelerometerEnabled);
  EXPECT_TRUE(AppQELplim::firstLevelLaunch);
  EXPECT_TRUE(AppQELplim::tiltShown);
  EXPECT_FALSE(AppQELplim::defaultPositionSet);
  EXPECT_FALSE(AppQELplim::calibrationAccessedFromPause);
  EXPECT_EQ(AppQELplim::currentSensitivityLevel, 2);
  EXPECT_EQ(AppQELplim::currentSensitivityAdjustment, 90);
  EXPECT_EQ(AppQELplim::GRAVITY, 1000);
  ASSERT_TRUE(AppQELplim::sensor);

  sample(0.5, -0.25, -1.0);
  EXPECT_EQ(AppQELplim::channels[0], -1150);
  EXPECT_EQ(AppQELplim::channels[1], 575);
  EXPECT_EQ(AppQELplim::channels[2], -2300);
}

TEST_F(TiltTest, SamplesInGBecomeDirectionBits) {
  using A = AppQELplim;
  struct Case {
    double x, y;  // g, as the phone reports them lying face up
    int dirs;
    bool boost;
  } cases[] = {
      {0.0, 0.0, 0, false},
      {-0.06, 0.0, 0, false},         // X channel 138: inside the dead zone
      {-0.1, 0.0, A::DIR_LEFT, false},  // 230
      {0.1, 0.0, A::DIR_RIGHT, false},  // -230
      {0.25, 0.0, A::DIR_RIGHT, true},  // -575
      {0.0, 0.1, A::DIR_UP, false},     // Y channel -230
      {0.0, -0.1, A::DIR_DOWN, false},
      {-0.5, 0.5, A::DIR_LEFT | A::DIR_UP, true},
  };
  for (const Case& c : cases) {
    sample(c.x, c.y, -1.0);
    Unit::boostPressed = false;
    EXPECT_EQ(A::getAllCurrentGameDirections(false), c.dirs) << c.x << "," << c.y;
    EXPECT_EQ(Unit::boostPressed, c.boost) << c.x << "," << c.y;
  }
}

TEST_F(TiltTest, FirstSampleGivesItsDirectionAndTheFrameFollows) {
  EXPECT_EQ(str(AppQELplim::accelerometerZ), "0,0,0");
  sample(0, 0, -1);  // lying face up
  EXPECT_EQ(str(AppQELplim::accelerometerZ), "0,0,-4096");
  EXPECT_EQ(str(AppQELplim::accelerometerY), "0,-4096,0");
  EXPECT_EQ(str(AppQELplim::accelerometerX), "-4096,0,0");
}

TEST_F(TiltTest, TheFilterMoves80Of256OfTheWayPerSample) {
  sample(0, 0, -1);
  channels(2300, 0, 0);  // gravity along +x now: (4096, 0, 0) once unit
  // z: -4096 + ((0 + 4096) * 80 >> 8) = -2816; x: 1280; then unit.
  const int len = Vector3D(1280, 0, -2816).length();
  EXPECT_EQ(AppQELplim::accelerometerZ->x, (1280 << 12) / len);
  EXPECT_EQ(AppQELplim::accelerometerZ->z, (-2816 << 12) / len);
  for (int i = 0; i < 60; ++i) channels(2300, 0, 0);
  EXPECT_GE(AppQELplim::accelerometerZ->x, 4090);
  EXPECT_LE(AppQELplim::abs(AppQELplim::accelerometerZ->z), 120);
  // The frame stays orthogonal to the filtered gravity.
  EXPECT_LE(AppQELplim::abs(Vector3D::innerProduct(AppQELplim::accelerometerX, AppQELplim::accelerometerZ)), 2);
  EXPECT_LE(AppQELplim::abs(Vector3D::innerProduct(AppQELplim::accelerometerY, AppQELplim::accelerometerZ)), 2);
}

// Samples far beyond any sensor saturate their channels at the int range;
// each such value on each channel, alone or with the others, still gives a
// unit gravity frame (it used to hang in the vector length).
TEST_F(TiltTest, ExtremeSamplesOnEveryChannelKeepAUnitFrame) {
  const double extremes[] = {1e6, -1e6, 1e20, -1e20, 933700.0, -933700.0, HUGE_VAL, -HUGE_VAL, NAN, 0.0};
  auto check = [&](double x, double y, double z) {
    sample(x, y, z);
    for (const Reference<Vector3D>* f : {&AppQELplim::accelerometerX, &AppQELplim::accelerometerY,
                                         &AppQELplim::accelerometerZ}) {
      const int len = (*f)->length();
      EXPECT_TRUE(len == 0 || (len >= 4090 && len <= 4100)) << str(*f) << " after " << x << "," << y << "," << z;
    }
  };
  for (int channel = 0; channel < 3; ++channel) {
    for (double e : extremes) {
      double g[3] = {0.0, 0.0, -1.0};
      g[channel] = e;
      check(g[0], g[1], g[2]);
    }
  }
  for (double e : extremes) check(e, e, e);
  for (double e : extremes) check(e, -e, e);
  sample(1e20, -1e20, 1e20);
  EXPECT_EQ(AppQELplim::channels[0], INT_MIN);
  EXPECT_EQ(AppQELplim::channels[1], INT_MAX);
  EXPECT_EQ(AppQELplim::channels[2], INT_MAX);
  // The filter recovers from the extremes to an ordinary sample.
  for (int i = 0; i < 80; ++i) sample(0, 0, -1);
  EXPECT_LE(AppQELplim::accelerometerZ->z, -4080) << str(AppQELplim::accelerometerZ);
}

TEST_F(TiltTest, GravityDeficitPullsWeakSamplesDown) {
  struct Case {
    int gravity;
    int x, y, z;
    const char* filtered;  // the gravity direction after one sample from rest
  } cases[] = {
      {1000, 0, 0, 0, "0,0,-4096"},     // a zero sample becomes (0, 0, -GRAVITY)
      {1000, 2300, 0, 0, "4096,0,0"},   // 1 g: never changed before calibration
      {1000, 1000, 0, 0, "4096,0,0"},   // exactly GRAVITY: a deficit of 0
      // (1000, 0, -1300): unit (2497, 0, -3246), low-passed from 0 to
      // (780, 0, -1015), unit again.
      {2300, 1000, 0, 0, "2496,0,-3248"},
  };
  for (const Case& c : cases) {
    AppQELplim::accelerometerZ->set(0, 0, 0);
    AppQELplim::GRAVITY = c.gravity;
    channels(c.x, c.y, c.z);
    EXPECT_EQ(str(AppQELplim::accelerometerZ), c.filtered) << c.gravity << " " << c.x;
  }
}

TEST_F(TiltTest, FilteringGoesOnWhileTiltIsDisabled) {
  game.app->hook_disableTiltControl();
  channels(500, 0, 0);
  EXPECT_EQ(AppQELplim::channels[0], 500);
  // Weaker than GRAVITY (1000): (500, 0, -500), then unit.
  EXPECT_EQ(str(AppQELplim::accelerometerZ), "2896,0,-2896");
  EXPECT_EQ(AppQELplim::updateSensorControlDirections(), 0);
  EXPECT_FALSE(Unit::boostPressed);
}

TEST_F(TiltTest, DirectionBitsFromTheRawChannels) {
  using A = AppQELplim;
  struct Case {
    int level, x, y, dirs;
    bool boost;
  } cases[] = {
      {2, 0, 0, 0, false},
      {2, 145, 0, 0, false},  // the dead zone is (90 >> 1) + 100
      {2, 146, 0, A::DIR_LEFT, false},
      {2, 200, 0, A::DIR_LEFT, false},
      {2, 489, 0, A::DIR_LEFT, false},
      {2, 490, 0, A::DIR_LEFT, true},  // boost from 90 + 400
      {2, -146, 0, A::DIR_RIGHT, false},
      {2, -500, 0, A::DIR_RIGHT, true},
      {2, 0, 200, A::DIR_DOWN, false},
      {2, 0, -200, A::DIR_UP, false},
      {2, 0, -490, A::DIR_UP, true},
      {2, 300, -300, A::DIR_LEFT | A::DIR_UP, false},
      {2, -600, 600, A::DIR_RIGHT | A::DIR_DOWN, true},
      {0, 101, 0, A::DIR_LEFT, false},  // level 0: dead zone 100, boost at 400
      {0, 400, 0, A::DIR_LEFT, true},
      {4, 190, 0, 0, false},  // level 4: dead zone 190, boost at 580
      {4, 579, 0, A::DIR_LEFT, false},
      {4, 580, 0, A::DIR_LEFT, true},
  };
  for (const Case& c : cases) {
    A::currentSensitivityAdjustment = c.level * 45;
    A::channels[0] = c.x;
    A::channels[1] = c.y;
    Unit::boostPressed = false;
    EXPECT_EQ(A::getSensorDirection(), c.dirs) << c.level << ": " << c.x << "," << c.y;
    EXPECT_FALSE(Unit::boostPressed);
    EXPECT_EQ(A::updateSensorControlDirections(), c.dirs) << c.level << ": " << c.x << "," << c.y;
    EXPECT_EQ(Unit::boostPressed, c.boost) << c.level << ": " << c.x << "," << c.y;
    EXPECT_EQ(A::getAllCurrentGameDirections(true), c.dirs);
  }
}

TEST_F(TiltTest, CalibrationCapturesTheFrameAndSetsGravity) {
  sample(0, 0, -1);
  AppQELplim::realAdjX = 5;
  AppQELplim::realAdjY = 6;
  game.app->hook_setTiltControlDefaultPosition();
  EXPECT_EQ(str(AppQELplim::tempDefaultZ), "0,0,-4096");
  EXPECT_EQ(str(AppQELplim::tempDefaultX), "-4096,0,0");
  EXPECT_EQ(AppQELplim::realAdjX, 0);
  EXPECT_EQ(AppQELplim::realAdjY, 0);
  EXPECT_EQ(AppQELplim::GRAVITY, 2300);
  EXPECT_EQ(str(AppQELplim::defaultZ), "0,0,0");  // accepted only by operation 1

  addProperty("emulator", "");
  game.app->hook_setTiltControlDefaultPosition();
  EXPECT_EQ(AppQELplim::GRAVITY, 1000);

  game.app->hook_enableTiltControl();
  EXPECT_EQ(str(AppQELplim::defaultZ), "0,0,-4096");
  EXPECT_EQ(str(AppQELplim::defaultY), "0,-4096,0");
  EXPECT_TRUE(AppQELplim::defaultPositionSet);
}

TEST_F(TiltTest, AnalogSteeringAgainstTheRestFrame) {
  using A = AppQELplim;
  // At rest the steering is 0.
  sample(0, 0, -1);
  game.app->hook_setTiltControlDefaultPosition();
  game.app->hook_enableTiltControl();
  A::updateAdjustmentValues(false);
  EXPECT_EQ(A::realAdjX, 0);
  EXPECT_EQ(A::realAdjY, 0);

  // A frame chosen so that 1 - |cos| is exactly 1024: |(-FZ) . Z| = 3072.
  struct Case {
    int level, fzz, magnitude;
    bool calibrating;
  } cases[] = {
      {3, -4096, 1024, false},  // m = 4096 exactly: 4096 >> 2
      {4, -4096, 1024, false},  // m above 4096 is capped
      {2, -4096, 768, false},
      {0, -4096, 256, true},
      {3, 4096, -1024, false},  // a rest frame facing down mirrors x
  };
  for (const Case& c : cases) {
    Reference<Vector3D> fx = c.calibrating ? A::tempDefaultX : A::defaultX;
    Reference<Vector3D> fy = c.calibrating ? A::tempDefaultY : A::defaultY;
    Reference<Vector3D> fz = c.calibrating ? A::tempDefaultZ : A::defaultZ;
    fx->set(4096, 0, 0);
    fy->set(0, 4096, 0);
    fz->set(0, 0, c.fzz);
    A::accelerometerZ->set(2709, 0, c.fzz < 0 ? -3072 : 3072);
    A::currentSensitivityLevel = c.level;
    A::updateAdjustmentValues(c.calibrating);
    EXPECT_EQ(A::realAdjX, c.magnitude) << c.level << " " << c.fzz;
    EXPECT_EQ(A::realAdjY, 0) << c.level << " " << c.fzz;
  }

  // Tipped along y instead: the steering goes to realAdjY. The angle of a
  // vector straight down the screen floors to 129, one step past the axis.
  A::defaultX->set(4096, 0, 0);
  A::defaultY->set(0, 4096, 0);
  A::defaultZ->set(0, 0, -4096);
  A::accelerometerZ->set(0, -2709, -3072);
  A::currentSensitivityLevel = 3;
  A::updateAdjustmentValues(false);
  EXPECT_EQ(A::realAdjX, A::sin(129 + 128, 1024));
  EXPECT_EQ(A::realAdjX, -13);
  EXPECT_EQ(A::realAdjY, 1023);
}

TEST_F(TiltTest, OperationsAndPredicatesOfTheViewFlow) {
  auto& app = *game.app;
  struct Step {
    int op;
    bool enabled, calibrated, fromPause;
  } steps[] = {
      {4, true, false, false},  // calibration entered at start-up
      {1, true, true, false},   // accepted
      {5, true, false, true},   // entered from the pause menu
      {1, true, true, true},
      {6, false, false, true},  // toggled off
      {6, true, false, true},   // and on again
      {2, false, false, true},
      {1, true, true, true},
  };
  for (const Step& s : steps) {
    AppQELplim::performOperation(s.op);
    EXPECT_EQ(AppQELplim::invokePredicate(3), s.enabled) << s.op;
    EXPECT_EQ(AppQELplim::invokePredicate(4), s.calibrated) << s.op;
    EXPECT_EQ(AppQELplim::invokePredicate(2), s.fromPause) << s.op;
  }
  EXPECT_TRUE(AppQELplim::invokePredicate(1));
  AppQELplim::firstLevelLaunch = false;
  EXPECT_FALSE(app.hook_isFirstLevelStart());

  EXPECT_TRUE(app.hook_isTiltControlEnabledAndTiltShown());
  EXPECT_FALSE(app.hook_isTiltControlEnabledAndTiltHidden());
  app.hook_toggleTiltVisibility();
  EXPECT_FALSE(AppQELplim::tiltShown);
  EXPECT_TRUE(app.hook_isTiltControlEnabledAndTiltHidden());
}

}  // namespace
