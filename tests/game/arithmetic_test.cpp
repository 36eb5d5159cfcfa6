// The game's integer arithmetic: exact values at the edges, and the
// approximations against floating point where only a bound is promised.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "host/headless/HeadlessHost.h"
#include "java/util/Random.h"

namespace {

using defaultpkg::AppQELplim;
using defaultpkg::Clock;
using A = AppQELplim;

// The two ends of the int range. kMin has no positive counterpart in 32 bits, so negating it gives
// kMin again, which several expected values below rely on.
constexpr int kMin = INT_MIN;
constexpr int kMax = INT_MAX;

// The sine table is a static of the class, so tests that take sines use this fixture to have it
// built first. The plain TEST(Arithmetic, ...) cases run without it.
class ArithmeticTest : public ::testing::Test {
 protected:
  void SetUp() override { A::_sin = A::_createSinTable(); }
  void TearDown() override { A::_sin = nullptr; }
};

TEST_F(ArithmeticTest, SineTableFromTheRecurrence) {
  const auto& t = A::_sin;
  ASSERT_EQ(t->length, 129);
  // The table covers a quarter turn in 128 steps, a full turn being 512, with 65536 standing for
  // 1.0. Entry 64 is 65536 * sin(45 degrees) = 46340.95, stored as 46341.
  const int known[][2] = {{0, 0}, {1, 804}, {2, 1608}, {3, 2412}, {4, 3215}, {64, 46341}, {127, 65531}, {128, 65536}};
  for (const auto& k : known) EXPECT_EQ(t[k[0]], k[1]) << "entry " << k[0];
  int oneBelow = 0;
  for (int i = 0; i <= 128; ++i) {
    const long nearest = std::lround(65536.0 * std::sin(i * M_PI / 256.0));
    // The recurrence may land one below the rounded sine but never above it: entry 4 is 3215 where
    // the exact value is about 3215.7.
    ASSERT_TRUE(t[i] == nearest || t[i] == nearest - 1) << "entry " << i << " is " << t[i];
    if (t[i] == nearest - 1) ++oneBelow;
    if (i > 0) {
      ASSERT_GT(t[i], t[i - 1]);
    }
  }
  // Pins the rounding of the recurrence itself. A different way of building the table could pass
  // the tolerance above and still change results, and this count would show it.
  EXPECT_EQ(oneBelow, 41);
  // A fresh table each time, never shared.
  auto other = A::_createSinTable();
  // Compares the array objects, not their contents; the loop after it compares the contents.
  EXPECT_NE(other.object, t.object);
  for (int i = 0; i <= 128; ++i) ASSERT_EQ(other[i], t[i]);
}

TEST_F(ArithmeticTest, SineAndCosineEdges) {
  struct Case {
    bool cosine;
    int angle, radius, expected;
  };
  // The result is radius times table value, shifted down 16 bits, which floors. At 64 that is
  // 2896.3, giving 2896; at 320 it is -2896.3, giving -2897. For the cosine of kMax, adding 128
  // wraps and leaves angle 127, so 65531 * 4096 / 65536 = 4095.7 gives 4095.
  const Case cases[] = {
      {false, 0, 4096, 0},      {false, 128, 4096, 4096}, {false, 256, 4096, 0},
      {false, 384, 4096, -4096}, {false, 64, 4096, 2896},  {false, 320, 4096, -2897},  // floor, not mirror
      {false, 1, 1, 0},          {false, 257, 1, -1},      {false, -128, 4096, -4096},  // angles wrap
      {false, 512 + 128, 4096, 4096}, {false, kMax, 4096, -51},                   // kMax & 511 is 511
      {false, 128, -4096, -4096}, {false, 128, kMin, kMin},  {false, 384, kMin, kMin},    // 32-bit result
      {true, 0, 4096, 4096},     {true, 128, 4096, 0},     {true, 256, 4096, -4096},
      {true, 384, 4096, 0},      {true, 0, 1, 1},          {true, kMax, 4096, 4095},    // angle + 128 wraps
  };
  for (const auto& c : cases) {
    const int got = c.cosine ? A::cos(c.angle, c.radius) : A::sin(c.angle, c.radius);
    EXPECT_EQ(got, c.expected) << (c.cosine ? "cos(" : "sin(") << c.angle << ", " << c.radius << ")";
  }
}

TEST_F(ArithmeticTest, SineFollowsTheTableInEveryQuadrant) {
  for (int a = 0; a < 512; ++a) {
    const double exact = 65536.0 * std::sin(a * M_PI / 256.0);
    // With radius 65536 the scaling cancels out and the table value itself comes back. Its error
    // is at most half a step of rounding plus the one-below case, hence 1.5.
    ASSERT_LE(std::fabs(A::sin(a, 65536) - exact), 1.5) << a;
    ASSERT_EQ(A::sin(a, 65536), A::sin(a + 512 * 3, 65536)) << a;
    ASSERT_EQ(A::cos(a, 1000), A::sin(a + 128, 1000)) << a;
  }
}

TEST_F(ArithmeticTest, AngleOfVectors) {
  struct Case {
    int x, y, expected;
  };
  // These are the values the approximation really gives, not ideal ones: straight along y is 129
  // rather than 128, and along negative x 257 rather than 256. The zero vector has no direction
  // and gives 0.
  const Case cases[] = {
      {0, 0, 0},       {1, 0, 0},      {1, 1, 64},      {0, 1, 129},    {-1, 0, 257},
      {0, -1, 383},    {10000, -1, 511}, {10000, 1, 1}, {-1, -1, 320},  {-1, 1, 192},
      {4096, -4096, 448},
      // The one input whose divisor wraps to 0: the diagonal it lies on.
      {kMin, kMin, 320},
  };
  for (const auto& c : cases) EXPECT_EQ(A::angle(A::vector(c.x, c.y)), c.expected) << c.x << ", " << c.y;
}

TEST_F(ArithmeticTest, AngleStaysWithinTwoStepsOfTheTrueDirection) {
  std::vector<std::pair<int, int>> points;
  for (int x = -40; x <= 40; ++x)
    for (int y = -40; y <= 40; ++y)
      if (x || y) points.emplace_back(x, y);
  // The grid tries short vectors, where integer division is coarsest; these 512 points on a circle
  // of radius 2^24 try large components in each direction.
  for (int a = 0; a < 512; ++a) points.emplace_back(A::cos(a, 1 << 24), A::sin(a, 1 << 24));
  for (auto [x, y] : points) {
    const int got = A::angle(A::vector(x, y));
    ASSERT_GE(got, 0);
    ASSERT_LE(got, 511);
    // Turns radians into steps of 512 to the turn. atan2 gives negative values for the lower half,
    // so those are moved up by a full turn to match the 0 to 511 range.
    double truth = std::atan2(double(y), double(x)) * 256.0 / M_PI;
    if (truth < 0) truth += 512;
    double d = std::fabs(got - truth);
    // Distance is taken the short way round the circle: 511 against a truth of 0.5 differs by 1.5
    // steps, not 510.5.
    d = std::min(d, 512 - d);
    ASSERT_LT(d, 2.0) << x << ", " << y << " gives " << got;
  }
}

TEST_F(ArithmeticTest, PolarVectorsPointUpForAQuarterTurn) {
  struct Case {
    int angle, radius, x, y;
  };
  // At 64 the y is -2896, not -2897: the sine is floored to 2896 first and negated afterwards.
  // Taking the sine of the negated angle instead would be off by one.
  const Case cases[] = {
      {0, 4096, 4096, 0}, {128, 4096, 0, -4096}, {256, 4096, -4096, 0}, {384, 4096, 0, 4096}, {64, 4096, 2896, -2896},
  };
  for (const auto& c : cases) {
    const long long v = A::polarToVector(c.angle, c.radius);
    EXPECT_EQ(A::x(v), c.x) << c.angle;
    EXPECT_EQ(A::y(v), c.y) << c.angle;
  }
  // The two helpers use opposite senses of y: a round trip mirrors the angle.
  for (int a = 0; a < 512; a += 7) {
    const int back = A::angle(A::polarToVector(a, 1 << 20));
    // The mask matters for a = 0, where 512 - 0 has to become 0.
    const int mirrored = (512 - a) & 511;
    const int d = std::abs(back - mirrored);
    EXPECT_LE(std::min(d, 512 - d), 1) << a;
  }
}

TEST(Arithmetic, FixedPointProductsAndQuotients) {
  struct Case {
    int a, b, product, quotient;
  };
  // Fixed-point numbers have 12 fraction bits, so 4096 is 1.0. The product is a * b shifted down
  // 12 and the quotient is a * 4096 / b, both worked out in 64 bits: 10.0 / 3.0 is 40960 * 4096 /
  // 12288 = 13653.
  const Case cases[] = {
      {-1, 1, -1, -4096},            // product floors
      {-1, 8192, -2, 0},             // quotient truncates
      {4096, 4096, 4096, 4096},
      {6144, -4096, -6144, -6144},
      {-7, 2, -1, -14336},
      {10 * 4096, 3 * 4096, 30 * 4096, 13653},
      {kMax, kMax, -1048576, 4096},  // low 32 bits of the 64-bit result
      {kMin, kMin, 0, 4096},
      {kMin, -1, 524288, 0},
      {kMax, 1, 524287, -4096},
      {123456, -654321, -19721644, -772},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(A::multiply(c.a, c.b), c.product) << "multiply(" << c.a << ", " << c.b << ")";
    EXPECT_EQ(A::divide(c.a, c.b), c.quotient) << "divide(" << c.a << ", " << c.b << ")";
  }
}

TEST(Arithmetic, SmallIntegerHelpers) {
  EXPECT_EQ(A::normalizeAngle(-1), 511);
  EXPECT_EQ(A::normalizeAngle(512), 0);
  EXPECT_EQ(A::normalizeAngle(kMin), 0);
  EXPECT_EQ(A::addAngles(500, 20), 8);
  EXPECT_EQ(A::addAngles(kMax, 1), 0);  // wraps to kMin, whose low bits are 0
  EXPECT_EQ(A::addAngles(-10, -10), 492);
  EXPECT_EQ(A::abs(-5), 5);
  EXPECT_EQ(A::abs(kMin), kMin);
  EXPECT_EQ(A::abs(kMax), kMax);
  EXPECT_EQ(A::max(3, -3), 3);
  EXPECT_EQ(A::min(3, -3), -3);
  // With the bounds reversed, both tests would apply to 5; checking the upper bound first would
  // give 0 instead of 10.
  EXPECT_EQ(A::limitBetween(5, 10, 0), 10);  // lower bound first
  EXPECT_EQ(A::limitBetween(-5, 0, 10), 0);
  EXPECT_EQ(A::limitBetween(15, 0, 10), 10);
  EXPECT_EQ(A::limitBetween(7, 0, 10), 7);
  EXPECT_EQ(A::intToFixed(3), 12288);
  EXPECT_EQ(A::intToFixed(-1), -4096);
  EXPECT_EQ(A::intToFixed(0x80000), kMin);  // wraps
  EXPECT_EQ(A::intToFixed(kMin), 0);
}

// floor(sqrt(v)) for v >= 0 without floating point.
long long isqrt(long long v) {
  // The floating-point root is only a first guess. The integer loops below move it down or up
  // until r * r <= v < (r + 1) * (r + 1), so rounding in sqrt cannot affect the result.
  long long r = static_cast<long long>(std::sqrt(static_cast<long double>(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

TEST(Arithmetic, SquareRoots) {
  // Negative input gives 0. The result stays at 32767 from 2^30 on, where the true root is already
  // 32768, so the comparison with isqrt further down has to keep to smaller values.
  const int fixedI[][2] = {{24, 4}, {25, 5}, {26, 5}, {0, 0}, {1, 1}, {-5, 0}, {kMin, 0},
                           {(1 << 30) - 1, 32767}, {1 << 30, 32767}, {kMax, 32767}};
  for (const auto& c : fixedI) EXPECT_EQ(A::sqrtI(c[0]), c[1]) << "sqrtI(" << c[0] << ")";
  // The root of a fixed-point v is the integer root of v * 4096: 2.0 is 8192 and gives 5792, about
  // 1.414. The smallest positive input, 1, gives 64.
  const int fixedF[][2] = {{4096, 4096}, {8192, 5792}, {16384, 8192}, {1, 64}, {0, 0}, {-1, 0}, {kMin, 0},
                           {kMax, 2965820}};
  for (const auto& c : fixedF) EXPECT_EQ(A::sqrtF(c[0]), c[1]) << "sqrtF(" << c[0] << ")";

  std::vector<int> samples;
  for (int v = 0; v < 70000; ++v) samples.push_back(v);
  // Around a perfect square the floor steps from k - 1 to k, so the values just below, at and just
  // above k * k are the ones that catch an off-by-one.
  for (long long k = 256; k < 32768; k += 97)
    for (long long d : {-1LL, 0LL, 1LL}) samples.push_back(static_cast<int>(k * k + d));
  for (int v : samples) ASSERT_EQ(A::sqrtI(v), isqrt(v)) << v;
  // These larger samples are added only after the sqrtI loop has run, since they go past 2^30. The
  // counter is 64 bits wide so that tripling it cannot overflow before the bound is tested.
  for (long long v = 1; v < kMax; v = v * 3 + 1) samples.push_back(static_cast<int>(v));
  samples.push_back(kMax);
  for (int v : samples) ASSERT_EQ(A::sqrtF(v), isqrt(static_cast<long long>(v) * 4096)) << v;
}

TEST(Arithmetic, PackedVectorsKeepTheirHalvesApart) {
  struct Case {
    int ax, ay, bx, by, sx, sy, dx, dy;
  };
  // Each half wraps on its own: kMax + 1 in y becomes kMin and leaves x at 0. Adding the packed
  // 64-bit values directly would carry from y into x, as -1 + 1 in the first case would.
  const Case cases[] = {
      {0, -1, 0, 1, 0, 0, 0, -2},  // no borrow or carry into x
      {0, kMax, 0, 1, 0, kMin, 0, kMax - 1},
      {kMax, 0, 1, 0, kMin, 0, kMax - 1, 0},
      {-5, -7, 3, 2, -2, -5, -8, -9},
      {0, kMin, 0, kMin, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const long long a = A::vector(c.ax, c.ay);
    const long long b = A::vector(c.bx, c.by);
    EXPECT_EQ(A::x(a), c.ax);
    EXPECT_EQ(A::y(a), c.ay);
    const long long sum = A::add(a, b);
    const long long diff = A::subtract(a, b);
    EXPECT_EQ(A::x(sum), c.sx) << c.ax << "," << c.ay;
    EXPECT_EQ(A::y(sum), c.sy) << c.ax << "," << c.ay;
    EXPECT_EQ(A::x(diff), c.dx) << c.ax << "," << c.ay;
    EXPECT_EQ(A::y(diff), c.dy) << c.ax << "," << c.ay;
  }
  // x fills the upper 32 bits and y the lower. A negative y must not be sign-extended, or it would
  // turn an x of 0 into -1.
  EXPECT_EQ(A::vector(0, -1), 0xFFFFFFFFLL);
  EXPECT_EQ(A::vector(-1, 0), static_cast<long long>(0xFFFFFFFF00000000ULL));
  EXPECT_EQ(A::vector(1, 2), (1LL << 32) | 2);
}

TEST(Arithmetic, DotProductLengthAndViewCoordinates) {
  EXPECT_EQ(A::dotProduct(A::vector(2 * 4096, 3 * 4096), A::vector(4 * 4096, -5 * 4096)), -7 * 4096);
  // Each product is -1 shifted down 12, which floors to -1, and the two add up to -2. Summing
  // before the shift would give -1.
  EXPECT_EQ(A::dotProduct(A::vector(-1, -1), A::vector(1, 1)), -2);  // each term floors
  EXPECT_EQ(A::dotProduct(A::vector(kMax, kMax), A::vector(kMax, kMax)), -2097152);  // 32-bit sum

  struct Len {
    int x, y, len;
    bool shorter;
  };
  // Squares are compared, so no root is needed and the sign of a component does not matter: 3, 4,
  // 5 is the exact tie, and one unit more in length tips it.
  const Len lens[] = {
      {3 * 4096, 4 * 4096, 5 * 4096, false},  // exactly as long is not shorter
      {3 * 4096, 4 * 4096, 5 * 4096 + 1, true},
      {-3 * 4096, -4 * 4096, 5 * 4096 + 1, true},
      {0, 0, 0, false},
      {0, 0, 1, true},
      {kMin, 0, kMax, false},
      {kMax, kMax, kMax, false},  // squares summed in 64 bits
      {kMin, kMin, kMin, true},   // that sum wraps negative
  };
  for (const auto& l : lens)
    EXPECT_EQ(A::isShorterThan(A::vector(l.x, l.y), l.len), l.shorter) << l.x << "," << l.y << " vs " << l.len;

  // One view unit is 1536 fixed-point units and the division truncates toward zero, so -1535 gives
  // 0 and -3073 gives -2. The 7 in the other half would give 0 if the wrong half were read.
  const int views[][2] = {{1535, 0}, {1536, 1}, {-1535, 0}, {-1536, -1}, {-3073, -2}, {49152, 32}};
  for (const auto& v : views) {
    EXPECT_EQ(A::toViewX(A::vector(v[0], 7)), v[1]) << v[0];
    EXPECT_EQ(A::toViewY(A::vector(7, v[0])), v[1]) << v[0];
  }
}

TEST(Arithmetic, BlendColors) {
  struct Case {
    int c1, c2, t, expected;
  };
  // Weights run from 0 for the first colour to 256 for the second, and each channel is c1 + ((c2 -
  // c1) * t >> 8). From 0xFF to 0 at weight 1 the step is -255 >> 8 = -1, giving 0xFE; from 0x10
  // to 0x40 at 64 it is 12, giving 0x1C.
  const Case cases[] = {
      {0x12345678, static_cast<int>(0x9ABCDEF0), 0, 0x345678},    // top byte dropped
      {0x12345678, static_cast<int>(0x9ABCDEF0), 256, 0xBCDEF0},
      {0x000000, 0xFFFFFF, 128, 0x7F7F7F},
      {0xFF0000, 0x000000, 1, 0xFE0000},  // falling channel floors
      {0xFFFFFF, 0x000000, 255, 0x000000},
      {0x102030, 0x405060, 64, 0x1C2C3C},
      {-1, 0, 128, 0x7F7F7F},
      {0x00FF00, 0xFF00FF, 512, 0xFE01FE},  // out-of-range weights wrap per word
  };
  for (const auto& c : cases) EXPECT_EQ(A::blendColors(c.c1, c.c2, c.t), c.expected) << std::hex << c.c1 << " " << c.c2 << " " << std::dec << c.t;
}

TEST(Arithmetic, SeededGeneratorReplaysFromItsSeed) {
  struct Case {
    int seed;
    std::vector<int> bounds, expected;
    int finalSeed;
  };
  // The state goes up by one for each draw with a nonzero bound: eight draws take 0 to 8, while
  // the second case has two zero bounds among eight and so goes from -1 to 5.
  const Case cases[] = {
      {0, {100, 100, 100, 100, 100, 100, 100, 100}, {23, 94, 5, 52, 11, 82, 93, 40}, 8},
      // n = 0 gives 0 and leaves the state; a negative n gives 0 to |n| - 1.
      {-1, {7, 0, -7, 1000, kMax, kMin, 3, 0}, {1, 0, 4, 294, 323809505, 950825152, 0, 0}, 5},
      {kMax, {1000, 1000}, {364, 223}, kMin + 1},  // the state wraps
  };
  for (const auto& c : cases) {
    // The second pass shows that setting the seed restores the whole state, with nothing left over
    // from the first.
    for (int pass = 0; pass < 2; ++pass) {
      A::setRandomSeed(c.seed);
      EXPECT_EQ(A::effect_randseed, c.seed);
      std::vector<int> got;
      for (int n : c.bounds) got.push_back(A::getSeededRandom(n));
      EXPECT_EQ(got, c.expected) << "seed " << c.seed;
      EXPECT_EQ(A::effect_randseed, c.finalSeed) << "seed " << c.seed;
    }
  }
}

// Feeds the shared generator a script of values.
class ScriptedRandom : public java::util::Random {
 public:
  explicit ScriptedRandom(std::vector<int> v) : values(std::move(v)) {}
  // Starts over at the end of the script. The script must not be empty, as the modulo would then
  // divide by zero.
  int nextInt() override { return values[next_++ % values.size()]; }
  std::vector<int> values;

 private:
  size_t next_ = 0;
};

TEST(Arithmetic, PositiveRandomTakesTheFullMagnitude) {
  host::headless::HeadlessHost host;
  struct Case {
    int drawn, n, expected;
  };
  // The remainder is taken of the full magnitude: 2147483648 mod 10 is 8 and mod kMax is 1. A
  // 32-bit absolute value would stay negative for kMin and could give a negative remainder.
  const Case cases[] = {
      {kMin, 10, 8},  // |-2^31| is 2^31, not -2^31
      {kMin, 7, 2},   {kMin, kMax, 1}, {-5, 3, 2}, {5, 3, 2}, {kMax, 1, 0}, {-1, 2, 1}, {0, 9, 0},
  };
  for (const auto& c : cases) {
    Clock::_Random = new ScriptedRandom({c.drawn});
    EXPECT_EQ(A::getPositiveRandom(c.n), c.expected) << c.drawn << " mod " << c.n;
  }
  // Through the real generator: the magnitude of each nextInt, modulo n.
  Reference<java::util::Random> real(new java::util::Random());
  real->setSeed(42);
  Clock::_Random = real;
  // Seed 42 draws -1170105035 first, so the listed numbers are magnitudes and the first result is
  // 35.
  const int expected[] = {1170105035 % 100, 234785527 % 100, 1360544799 % 100};
  for (int e : expected) EXPECT_EQ(A::getPositiveRandom(100), e);
  // The generator is shared, so it is cleared to keep later tests from drawing on this one.
  Clock::_Random = nullptr;
}

}  // namespace
