#pragma once
// Loops in AVX2 registers, chosen at run time: PLIM_AVX2 where they can be
// built (x86-64 with GCC or Clang), PLIM_AVX2_TARGET on each such function,
// and cpuHasAvx2 to tell whether this processor runs them; cpuIsIntel for
// choices that differ by maker.
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PLIM_AVX2 1
#define PLIM_AVX2_TARGET __attribute__((target("avx2")))
#endif

namespace com::kestrovane::platform {

// Read once, on the first call: callers may ask during static
// initialisation, before the support library's own constructor has read the
// processor's features.
inline bool cpuHasAvx2() {
#ifdef PLIM_AVX2
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
#else
  return false;
#endif
}

// Read once, as cpuHasAvx2. False off x86-64 or without GCC or Clang.
inline bool cpuIsIntel() {
#ifdef PLIM_AVX2
  static const bool is = [] {
    __builtin_cpu_init();
    return __builtin_cpu_is("intel") != 0;
  }();
  return is;
#else
  return false;
#endif
}

}  // namespace com::kestrovane::platform
