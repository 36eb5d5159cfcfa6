#include "java/util/Random.h"

#include <cstdint>

#include "java/lang/System.h"

namespace java::util {

namespace {
constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr std::uint64_t kAddend = 0xBULL;
constexpr std::uint64_t kMask = (1ULL << 48) - 1;
}  // namespace

Random::Random() { setSeed(java::lang::System::currentTimeMillis()); }

int Random::nextInt() { return next(32); }

int Random::nextInt(int n) {
  // n & -n == n exactly for powers of two (and for 0).
  const std::uint32_t un = static_cast<std::uint32_t>(n);
  if ((un & (0u - un)) == un) {
    const int r = next(31);
    return static_cast<int>((static_cast<std::int64_t>(n) * r) >> 31);
  }
  int bits;
  int val;
  do {
    bits = next(31);
    val = bits % n;
    // Rejects the draws of the last, incomplete block of n values; the test
    // relies on 32-bit wrap-around.
  } while (static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) - static_cast<std::uint32_t>(val) +
                                     (un - 1u)) < 0);
  return val;
}

void Random::setSeed(long long s) {
  seed = static_cast<long long>((static_cast<std::uint64_t>(s) ^ kMultiplier) & kMask);
}

int Random::next(int bits) {
  const std::uint64_t x = (static_cast<std::uint64_t>(seed) * kMultiplier + kAddend) & kMask;
  seed = static_cast<long long>(x);
  const std::uint64_t top = (x >> (48 - bits)) & ((1ULL << bits) - 1);
  return static_cast<int>(static_cast<std::uint32_t>(top));
}

}  // namespace java::util
