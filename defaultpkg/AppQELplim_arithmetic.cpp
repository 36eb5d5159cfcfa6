// Game arithmetic and the time accessors of AppQELplim. Signed wrap-around
// and arithmetic shifts are written through unsigned or 64-bit operations,
// so nothing here depends on undefined behaviour.
#include <cassert>
#include <cstdint>

#include "defaultpkg/AppQELplim.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;

namespace {

inline int wrap(std::uint32_t v) { return static_cast<int>(v); }
inline std::uint32_t u32(int v) { return static_cast<std::uint32_t>(v); }
inline int add32(int a, int b) { return wrap(u32(a) + u32(b)); }
inline int sub32(int a, int b) { return wrap(u32(a) - u32(b)); }
inline int mul32(int a, int b) { return wrap(u32(a) * u32(b)); }
inline int neg32(int a) { return wrap(0u - u32(a)); }
inline long long shl64(long long a, int n) {
  return static_cast<long long>(static_cast<std::uint64_t>(a) << n);
}
// Low 32 bits of a 64-bit value.
inline int low32(long long v) { return wrap(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v))); }

}  // namespace

ArrayReference<int> AppQELplim::_sin;
int AppQELplim::effect_randseed = 0;

ArrayReference<int> AppQELplim::_createSinTable() {
  ArrayReference<int> table(new Array<int>(129));
  table[0] = 0;
  long long c = 16777216;  // 1.0 with 24 fraction bits
  long long s = 0;
  for (int i = 1; i <= 128; ++i) {
    // 1263 and 205882 are 2^24 (1 - cos(pi/256)) and 2^24 sin(pi/256),
    // rounded down; both updates read the values from before the step.
    const long long c2 = c - ((c * 1263) >> 24) - ((s * 205882) >> 24);
    const long long s2 = s + ((c * 205882) >> 24) - ((s * 1263) >> 24);
    c = c2;
    s = s2;
    table[i] = low32(s >> 8);
  }
  return table;
}

int AppQELplim::normalizeAngle(int a) { return a & 511; }

int AppQELplim::addAngles(int a, int b) { return add32(a, b) & 511; }

int AppQELplim::abs(int a) { return a < 0 ? neg32(a) : a; }

int AppQELplim::max(int a, int b) { return a < b ? b : a; }

int AppQELplim::min(int a, int b) { return a < b ? a : b; }

int AppQELplim::limitBetween(int v, int lo, int hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

int AppQELplim::intToFixed(int n) { return wrap(u32(n) << 12); }

int AppQELplim::multiply(int a, int b) { return low32((static_cast<long long>(a) * b) >> 12); }

int AppQELplim::divide(int a, int b) {
  assert(b != 0);
  return low32(shl64(a, 12) / b);
}

int AppQELplim::sqrtI(int a) {
  int res = 0;
  int bit = 1 << 28;
  for (int round = 0; round < 15; ++round) {
    const int t = res + bit;
    res >>= 1;
    if (t <= a) {
      a -= t;
      res += bit;
    }
    bit >>= 2;
  }
  return res;
}

int AppQELplim::sqrtF(int a) {
  long long n = shl64(a, 12);
  long long res = 0;
  long long bit = 1LL << 42;
  for (int round = 0; round < 22; ++round) {
    const long long t = res + bit;
    res >>= 1;
    if (t <= n) {
      n -= t;
      res += bit;
    }
    bit >>= 2;
  }
  return low32(res);
}

long long AppQELplim::vector(int x, int y) {
  return static_cast<long long>((static_cast<std::uint64_t>(u32(x)) << 32) | u32(y));
}

int AppQELplim::x(long long v) { return low32(v >> 32); }

int AppQELplim::y(long long v) { return low32(v); }

long long AppQELplim::add(long long a, long long b) { return vector(add32(x(a), x(b)), add32(y(a), y(b))); }

long long AppQELplim::subtract(long long a, long long b) {
  return vector(sub32(x(a), x(b)), sub32(y(a), y(b)));
}

int AppQELplim::dotProduct(long long a, long long b) { return add32(multiply(x(a), x(b)), multiply(y(a), y(b))); }

bool AppQELplim::isShorterThan(long long v, int len) {
  const long long vx = x(v);
  const long long vy = y(v);
  // Each square fits in 63 bits; their sum may not, and wraps as the
  // 64-bit sum does.
  const auto sum = static_cast<long long>(static_cast<std::uint64_t>(vx * vx) + static_cast<std::uint64_t>(vy * vy));
  return static_cast<long long>(len) * len > sum;
}

int AppQELplim::toViewX(long long v) { return x(v) / PIXEL_SIZE_FP; }

int AppQELplim::toViewY(long long v) { return y(v) / PIXEL_SIZE_FP; }

int AppQELplim::sin(int angle, int radius) {
  const int a = angle & 511;
  int v;
  switch (a >> 7) {
    case 0: v = _sin[a]; break;
    case 1: v = _sin[256 - a]; break;
    case 2: v = -_sin[a - 256]; break;
    default: v = -_sin[512 - a]; break;
  }
  // The sign goes on before the product, and the shift floors, so the
  // lower half-turn is not the exact mirror of the upper one.
  return low32((static_cast<long long>(radius) * v) >> 16);
}

int AppQELplim::cos(int angle, int radius) { return sin(add32(angle, 128), radius); }

long long AppQELplim::polarToVector(int angle, int radius) {
  return vector(cos(angle, radius), neg32(sin(angle, radius)));
}

int AppQELplim::angle(long long v) {
  const int vx = x(v);
  const int vy = y(v);
  if (vx == 0 && vy == 0) return 0;
  const int m = abs(vy);
  long long num;
  int den;
  int base;
  if (vx >= 0) {
    num = shl64(sub32(vx, m), 12);
    den = add32(vx, m);
    base = 64;
  } else {
    num = shl64(add32(vx, m), 12);
    den = sub32(m, vx);
    base = 192;
  }
  // The divisor is 0 only for (-2^31, -2^31), whose numerator wraps to 0 as
  // well; its direction is the diagonal, ratio 0.
  const int r = den == 0 ? 0 : low32(num / den);
  // About 80r - 16r^3 steps of the octant, r in -1..1 as 20.12.
  const int cube = mul32(mul32(r, r) >> 12, r) >> 12;
  const int p = sub32(mul32(r, 327664) >> 12, mul32(cube, 65519) >> 12) >> 12;
  int a = sub32(base, p);
  if (vy < 0) a = sub32(512, a);
  return a;
}

int AppQELplim::blendColors(int c1, int c2, int t) {
  const int rb1 = c1 & 0xFF00FF;
  const int g1 = c1 & 0xFF00;
  const int rb = add32(rb1, mul32(t, sub32(c2 & 0xFF00FF, rb1)) >> 8) & 0xFF00FF;
  const int g = add32(g1, mul32(t, sub32(c2 & 0xFF00, g1)) >> 8) & 0xFF00;
  return rb | g;
}

void AppQELplim::setRandomSeed(int s) { effect_randseed = s; }

int AppQELplim::getSeededRandom(int n) {
  if (n == 0) return 0;
  effect_randseed = add32(effect_randseed, 1);
  const std::uint32_t k = 0xDEECE66Du;
  const int v = wrap(((u32(effect_randseed) ^ k) * k + 11u) & 0x7FFFFFFFu);
  return v % n;  // v >= 0, so 0 to |n| - 1
}

int AppQELplim::getPositiveRandom(int n) {
  assert(n != 0);
  const long long r = Clock::nextRandomInt();
  const long long magnitude = r < 0 ? -r : r;  // |-2^31| is 2^31 here
  return static_cast<int>(magnitude % n);
}

Reference<Clock> AppQELplim::_clock;
int AppQELplim::gameClock = 0;

void AppQELplim::_initStatics_arithmetic() {
  _clock = new Clock(nullptr);
  _sin = _createSinTable();
}

void AppQELplim::_releaseStatics_arithmetic() {
  _sin.release();
  _clock.release();
}

int AppQELplim::getGlobalTime() { return _clock->getTime(); }

int AppQELplim::getGameTime() { return gameClock; }

}  // namespace defaultpkg
