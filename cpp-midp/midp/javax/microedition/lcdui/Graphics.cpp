#include "javax/microedition/lcdui/Graphics.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <new>

#include "java/lang/String.h"
#include "javax/microedition/lcdui/FontUtils.h"
#include "javax/microedition/lcdui/Image.h"
#include "javax/microedition/lcdui/PixelPaths.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define PLIM_SSE2 1
#endif
// Eight pixels a register where the machine has AVX2.
#include "com/kestrovane/platform/Cpu.h"

namespace javax::microedition::lcdui {

namespace {

using std::uint32_t;

#ifdef PLIM_SSE2
bool gSimd = true;
#else
bool gSimd = false;
#endif
const bool kAvx2Present = com::kestrovane::platform::cpuHasAvx2();
bool gAvx2 = kAvx2Present;
#ifdef PLIM_SSE2
constexpr bool gSimdBuilt = true;
#else
constexpr bool gSimdBuilt = false;
#endif

// d + floor(a * (s - d) / 256) for red, green and blue: red and blue share
// one product, green takes a second. The products may wrap; the masked
// result does not depend on it.
inline uint32_t blend(uint32_t s, uint32_t d, uint32_t a) {
  const uint32_t drb = d & 0x00FF00FFu;
  const uint32_t dg = d & 0x0000FF00u;
  const uint32_t rb = (drb + ((a * ((s & 0x00FF00FFu) - drb)) >> 8)) & 0x00FF00FFu;
  const uint32_t g = (dg + ((a * ((s & 0x0000FF00u) - dg)) >> 8)) & 0x0000FF00u;
  return rb | g;
}

// One source pixel over one destination pixel. Alpha 0 keeps the destination,
// alpha 255 stores the source (through opaqueMask), anything between blends
// and gets the target's top byte.
inline uint32_t over(uint32_t s, uint32_t d, uint32_t opaqueMask, uint32_t top) {
  const uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s & opaqueMask;
  return blend(s, d, a) | top;
}

// Four pixels at a time in 16-bit lanes (the compiler's generic vectors, so
// no instruction set is assumed). Per channel the same value as blend():
// d + floor(a * (s - d) / 256) = (a * s + (256 - a) * d) >> 8, whose partial
// sums stay below 65536, so 16-bit products are exact.
using Quad = uint32_t __attribute__((vector_size(16)));
using Lanes16 = std::uint16_t __attribute__((vector_size(16)));

inline Quad overQuad(Quad s, Quad d, uint32_t opaqueMask, uint32_t top) {
  const Quad a = s >> 24;
  const Lanes16 alpha = reinterpret_cast<Lanes16>(a | (a << 16));
  const Lanes16 rest = reinterpret_cast<Lanes16>(0x01000100u - (a | (a << 16)));
  const Lanes16 rb = reinterpret_cast<Lanes16>(s & 0x00FF00FFu) * alpha +
                     reinterpret_cast<Lanes16>(d & 0x00FF00FFu) * rest;
  const Lanes16 g = reinterpret_cast<Lanes16>((s >> 8) & 0xFFu) * alpha +
                    reinterpret_cast<Lanes16>((d >> 8) & 0xFFu) * rest;
  const Quad mixed = ((reinterpret_cast<Quad>(rb) >> 8) & 0x00FF00FFu) | (reinterpret_cast<Quad>(g) & 0xFF00u) | top;
  const Quad clear = reinterpret_cast<Quad>(a == 0);
  const Quad full = reinterpret_cast<Quad>(a == 255);
  return (mixed & ~(clear | full)) | (d & clear) | (s & opaqueMask & full);
}

// A row of n pixels whose source advances by `step` words per pixel; kStep
// fixes the step at compile time when it is 1 or -1 (0: the run-time step).
// Groups of four wholly transparent or wholly opaque source pixels, the
// common case in sprites, skip the blend.
template <int kStep>
inline void overRow(uint32_t* d, const uint32_t* s, int n, std::ptrdiff_t step, uint32_t opaqueMask,
                    uint32_t top) {
  if constexpr (kStep != 0) step = kStep;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    Quad sq;
    uint32_t all, any;
    if constexpr (kStep == 1) {
      std::uint64_t lo, hi;
      std::memcpy(&lo, s + i, sizeof lo);
      std::memcpy(&hi, s + i + 2, sizeof hi);
      all = static_cast<uint32_t>(((lo & hi) >> 32) & (lo & hi));
      any = static_cast<uint32_t>(((lo | hi) >> 32) | (lo | hi));
      std::memcpy(&sq, s + i, sizeof sq);
    } else {
      const uint32_t* p = s + i * step;
      const uint32_t p0 = p[0], p1 = p[step], p2 = p[2 * step], p3 = p[3 * step];
      all = p0 & p1 & p2 & p3;
      any = p0 | p1 | p2 | p3;
      sq = Quad{p0, p1, p2, p3};
    }
    if ((any >> 24) == 0) continue;
    if ((all >> 24) == 255) {
      sq &= opaqueMask;
      std::memcpy(d + i, &sq, sizeof sq);
      continue;
    }
    Quad dq;
    std::memcpy(&dq, d + i, sizeof dq);
    dq = overQuad(sq, dq, opaqueMask, top);
    std::memcpy(d + i, &dq, sizeof dq);
  }
  for (; i < n; ++i) d[i] = over(s[i * step], d[i], opaqueMask, top);
}

// A row of source words stored as opaque: (s & keep) | set.
inline void opaqueRow(uint32_t* d, const uint32_t* s, int n, uint32_t keep, uint32_t set) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    Quad a, b;
    std::memcpy(&a, s + i, sizeof a);
    std::memcpy(&b, s + i + 4, sizeof b);
    a = (a & keep) | set;
    b = (b & keep) | set;
    std::memcpy(d + i, &a, sizeof a);
    std::memcpy(d + i + 4, &b, sizeof b);
  }
  for (; i < n; ++i) d[i] = (s[i] & keep) | set;
}

// A row of source words taken from right to left, through a mask; four at a
// time, reversed in the register.
inline void mirroredRow(uint32_t* d, const uint32_t* s, int n, uint32_t mask) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    Quad q;
    std::memcpy(&q, s - i - 3, sizeof q);
    q = __builtin_shufflevector(q, q, 3, 2, 1, 0) & mask;
    std::memcpy(d + i, &q, sizeof q);
  }
  for (; i < n; ++i) d[i] = s[-i] & mask;
}

// A row of source words taken `step` words apart, through a mask. Eight
// loads go before eight stores so the stride's cache misses overlap.
inline void stridedRow(uint32_t* d, const uint32_t* s, int n, std::ptrdiff_t step, uint32_t mask) {
  int i = 0;
  for (; i + 8 <= n; i += 8, s += 8 * step) {
    uint32_t v[8];
    for (int k = 0; k < 8; ++k) v[k] = s[k * step] & mask;
    std::memcpy(d + i, v, sizeof v);
  }
  for (; i < n; ++i, s += step) d[i] = *s & mask;
}

// A row of n destination pixels under one partly transparent source word s
// with alpha a: the source's share a * s is the same for every pixel.
inline void overRowConstant(uint32_t* d, int n, uint32_t s, uint32_t a, uint32_t top) {
  const Quad sq = Quad{s, s, s, s};
  const Lanes16 rest = reinterpret_cast<Lanes16>(Quad{} + (0x01000100u - (a | (a << 16))));
  const Lanes16 alpha = reinterpret_cast<Lanes16>(Quad{} + (a | (a << 16)));
  const Lanes16 srb = reinterpret_cast<Lanes16>(sq & 0x00FF00FFu) * alpha;
  const Lanes16 sg = reinterpret_cast<Lanes16>((sq >> 8) & 0xFFu) * alpha;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    Quad dq;
    std::memcpy(&dq, d + i, sizeof dq);
    const Lanes16 rb = srb + reinterpret_cast<Lanes16>(dq & 0x00FF00FFu) * rest;
    const Lanes16 g = sg + reinterpret_cast<Lanes16>((dq >> 8) & 0xFFu) * rest;
    dq = ((reinterpret_cast<Quad>(rb) >> 8) & 0x00FF00FFu) | (reinterpret_cast<Quad>(g) & 0xFF00u) | top;
    std::memcpy(d + i, &dq, sizeof dq);
  }
  for (; i < n; ++i) d[i] = blend(s, d[i], a) | top;
}

// A run of n equal words. The C library's wide-character fill is the
// fastest word fill at hand (wchar_t is a 32-bit unit here).
static_assert(sizeof(wchar_t) == sizeof(uint32_t));
inline void fillRow(uint32_t* d, int n, uint32_t c) {
  std::wmemset(reinterpret_cast<wchar_t*>(d), static_cast<wchar_t>(c), static_cast<size_t>(n));
}

#ifdef PLIM_SSE2
// The same blends and copies in SSE2, four pixels a register.

// Per channel (a * s + (256 - a) * d) >> 8 = (d * 256 + a * (s - d)) >> 8,
// worked in 16-bit lanes that may wrap (the true value fits): red and blue in
// one register, green and the top byte in another. Alpha 255 is taken as 256,
// so that it stores the source as over() does; alpha 0 keeps the
// destination. The top byte goes through the same sum with the factor 256
// (0 where alpha is 0) towards `v`: the source's top byte through opaqueMask
// where alpha is 255, otherwise `top`, as over() gives it.
struct BlendConstants {
  __m128i rbMask = _mm_set1_epi32(0x00FF00FF);
  __m128i gMask = _mm_set1_epi32(0x000000FF);
  __m128i agKeep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
  __m128i k255 = _mm_set1_epi32(255);
  __m128i topFactor = _mm_set1_epi32(0x01000000);
  __m128i vFull, vPart;
  BlendConstants(uint32_t opaqueMask, uint32_t top)
      : vFull(_mm_set1_epi32(static_cast<int>((opaqueMask >> 24) << 16))),
        vPart(_mm_set1_epi32(static_cast<int>((top >> 24) << 16))) {}
};

// kUniformTop: the top byte towards which alpha 255 and partial alpha go is
// the same (every target but the screen under drawImage).
template <bool kUniformTop>
inline __m128i overQuadSse2(__m128i s, __m128i d, __m128i alpha, __m128i clear, __m128i full,
                            const BlendConstants& k) {
  const __m128i a = _mm_sub_epi32(alpha, full);  // 255 becomes 256
  const __m128i rbFactor = _mm_or_si128(a, _mm_slli_epi32(a, 16));
  const __m128i agFactor = _mm_or_si128(a, _mm_andnot_si128(clear, k.topFactor));
  __m128i v = k.vPart;
  if constexpr (!kUniformTop) v = _mm_or_si128(_mm_and_si128(full, k.vFull), _mm_andnot_si128(full, k.vPart));
  const __m128i srb = _mm_and_si128(s, k.rbMask), drb = _mm_and_si128(d, k.rbMask);
  const __m128i sag = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(s, 8), k.gMask), v);
  const __m128i dag = _mm_srli_epi16(d, 8);
  const __m128i rb =
      _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(drb, 8), _mm_mullo_epi16(rbFactor, _mm_sub_epi16(srb, drb))), 8);
  const __m128i ag =
      _mm_and_si128(_mm_add_epi16(_mm_slli_epi16(dag, 8), _mm_mullo_epi16(agFactor, _mm_sub_epi16(sag, dag))), k.agKeep);
  return _mm_or_si128(rb, ag);
}

template <int kStep>
inline __m128i loadQuad(const uint32_t* s, std::ptrdiff_t step) {
  if constexpr (kStep == 1) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  } else if constexpr (kStep == -1) {
    return _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s - 3)), 0x1B);
  } else {
    return _mm_set_epi32(static_cast<int>(s[3 * step]), static_cast<int>(s[2 * step]), static_cast<int>(s[step]),
                         static_cast<int>(s[0]));
  }
}

template <int kStep, bool kUniformTop>
inline void overRowSse2(uint32_t* d, const uint32_t* s, int n, std::ptrdiff_t step, uint32_t opaqueMask,
                        uint32_t top) {
  if constexpr (kStep != 0) step = kStep;
  const BlendConstants k(opaqueMask, top);
  const __m128i maskq = _mm_set1_epi32(static_cast<int>(opaqueMask));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i sq = loadQuad<kStep>(s + i * step, step);
    const __m128i alpha = _mm_srli_epi32(sq, 24);
    const __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
    // Groups wholly transparent or wholly opaque, most of a sprite, skip
    // the blend.
    if (_mm_movemask_epi8(clear) == 0xFFFF) continue;
    uint32_t* dp = d + i;
    const __m128i full = _mm_cmpeq_epi32(alpha, k.k255);
    if (_mm_movemask_epi8(full) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), _mm_and_si128(sq, maskq));
      continue;
    }
    const __m128i dq = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), overQuadSse2<kUniformTop>(sq, dq, alpha, clear, full, k));
  }
  for (; i < n; ++i) d[i] = over(s[i * step], d[i], opaqueMask, top);
}

// overRowSse2 for a source no target draws into, with no branch on the
// alpha: every group goes through the blend, which keeps the destination
// where alpha is 0 and stores the source where it is 255. The group that
// ends the row may overlap the one before it; it is worked out from the
// destination as it was, before any store, so the pixels both cover get
// the same value twice. One to three pixels go as one or two pairs.
template <int kStep, bool kUniformTop>
inline void overSpanSse2(uint32_t* d, const uint32_t* s, int n, uint32_t opaqueMask, uint32_t top) {
  const BlendConstants k(opaqueMask, top);
  const auto over4 = [&](__m128i sq, __m128i dq) {
    const __m128i alpha = _mm_srli_epi32(sq, 24);
    const __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
    const __m128i full = _mm_cmpeq_epi32(alpha, k.k255);
    return overQuadSse2<kUniformTop>(sq, dq, alpha, clear, full, k);
  };
  const auto dLoad = [&](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)); };
  if (n >= 4) {
    const __m128i last = over4(loadQuad<kStep>(s + (n - 4) * kStep, kStep), dLoad(n - 4));
    for (int i = 0; i < n - 4; i += 4) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), over4(loadQuad<kStep>(s + i * kStep, kStep), dLoad(i)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 4), last);
    return;
  }
  // The pair of pixels i and i + 1 in the low half.
  const auto pair = [&](int i) {
    if constexpr (kStep == 1) {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i));
    } else {
      return _mm_shuffle_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s - i - 1)), 0xE1);
    }
  };
  const auto dPair = [&](int i) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i)); };
  if (n >= 2) {
    const __m128i first = over4(pair(0), dPair(0));
    const __m128i last = over4(pair(n - 2), dPair(n - 2));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), first);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + n - 2), last);
    return;
  }
  if (n == 1) {
    const __m128i one = over4(_mm_cvtsi32_si128(static_cast<int>(s[0])), _mm_cvtsi32_si128(static_cast<int>(d[0])));
    d[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(one));
  }
}

// n pixels under one source word of alpha a (1 to 254): a * s is the same
// for every pixel.
inline void overRowConstantSse2(uint32_t* d, int n, uint32_t s, uint32_t a, uint32_t top) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i sLanes = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(s)), zero);
  const __m128i alpha = _mm_set1_epi16(static_cast<short>(a));
  const __m128i share = _mm_mullo_epi16(sLanes, alpha);
  const __m128i rest = _mm_set1_epi16(static_cast<short>(256 - a));
  const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
  const __m128i topq = _mm_set1_epi32(static_cast<int>(top));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i dq = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(share, _mm_mullo_epi16(_mm_unpacklo_epi8(dq, zero), rest)), 8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(share, _mm_mullo_epi16(_mm_unpackhi_epi8(dq, zero), rest)), 8);
    const __m128i out = _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), colourMask), topq);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
  for (; i < n; ++i) d[i] = blend(s, d[i], a) | top;
}

// Rows of source words (s & mask) that advance by pixelStep per pixel and by
// rowStep = +1 or -1 per row (a quarter turn): four rows at a time, each
// four-by-four block read as four source runs and turned in registers, so
// that neither side is walked a word at a time.
inline void transposedRowsSse2(uint32_t* d, std::ptrdiff_t dStride, const uint32_t* s, int n, int rows,
                               std::ptrdiff_t pixelStep, std::ptrdiff_t rowStep, uint32_t mask) {
  const __m128i m = _mm_set1_epi32(static_cast<int>(mask));
  int row = 0;
  for (; row + 4 <= rows; row += 4, s += 4 * rowStep, d += 4 * dStride) {
    // Source run k holds the pixels i + k of the four rows, columns in the
    // order of the rows (reversed when rowStep is -1).
    const uint32_t* base = rowStep > 0 ? s : s - 3;
    uint32_t* out[4] = {d, d + dStride, d + 2 * dStride, d + 3 * dStride};
    if (rowStep < 0) {
      std::swap(out[0], out[3]);
      std::swap(out[1], out[2]);
    }
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      const uint32_t* p = base + i * pixelStep;
      const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pixelStep));
      const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * pixelStep));
      const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3 * pixelStep));
      const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
      const __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out[0] + i), _mm_and_si128(_mm_unpacklo_epi64(t0, t1), m));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out[1] + i), _mm_and_si128(_mm_unpackhi_epi64(t0, t1), m));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out[2] + i), _mm_and_si128(_mm_unpacklo_epi64(t2, t3), m));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out[3] + i), _mm_and_si128(_mm_unpackhi_epi64(t2, t3), m));
    }
    for (; i < n; ++i) {
      for (int k = 0; k < 4; ++k) d[k * dStride + i] = s[k * rowStep + i * pixelStep] & mask;
    }
  }
  for (; row < rows; ++row, s += rowStep, d += dStride) stridedRow(d, s, n, pixelStep, mask);
}
#endif

#ifdef PLIM_AVX2
// overQuadSse2 on eight pixels.
template <bool kUniformTop>
PLIM_AVX2_TARGET inline __m256i overOctAvx2(__m256i s, __m256i d, __m256i alpha, __m256i clear, __m256i full,
                                            __m256i vFull, __m256i vPart) {
  const __m256i rbMask = _mm256_set1_epi32(0x00FF00FF);
  const __m256i a = _mm256_sub_epi32(alpha, full);
  const __m256i rbFactor = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
  const __m256i agFactor = _mm256_or_si256(a, _mm256_andnot_si256(clear, _mm256_set1_epi32(0x01000000)));
  __m256i v = vPart;
  if constexpr (!kUniformTop) v = _mm256_or_si256(_mm256_and_si256(full, vFull), _mm256_andnot_si256(full, vPart));
  const __m256i srb = _mm256_and_si256(s, rbMask), drb = _mm256_and_si256(d, rbMask);
  const __m256i sag = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(s, 8), _mm256_set1_epi32(0xFF)), v);
  const __m256i dag = _mm256_srli_epi16(d, 8);
  const __m256i rb = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_slli_epi16(drb, 8), _mm256_mullo_epi16(rbFactor, _mm256_sub_epi16(srb, drb))), 8);
  const __m256i ag =
      _mm256_and_si256(_mm256_add_epi16(_mm256_slli_epi16(dag, 8), _mm256_mullo_epi16(agFactor, _mm256_sub_epi16(sag, dag))),
                       _mm256_set1_epi32(static_cast<int>(0xFF00FF00u)));
  return _mm256_or_si256(rb, ag);
}

template <int kStep>
PLIM_AVX2_TARGET inline __m256i loadOct(const uint32_t* s, std::ptrdiff_t step) {
  if constexpr (kStep == 1) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  } else if constexpr (kStep == -1) {
    return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s - 7)),
                                       _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
  } else {
    return _mm256_setr_epi32(static_cast<int>(s[0]), static_cast<int>(s[step]), static_cast<int>(s[2 * step]),
                             static_cast<int>(s[3 * step]), static_cast<int>(s[4 * step]),
                             static_cast<int>(s[5 * step]), static_cast<int>(s[6 * step]),
                             static_cast<int>(s[7 * step]));
  }
}

// overRowSse2 eight pixels a step; the rest of the row goes to it.
template <int kStep, bool kUniformTop>
PLIM_AVX2_TARGET void overRowAvx2(uint32_t* d, const uint32_t* s, int n, std::ptrdiff_t step, uint32_t opaqueMask,
                                  uint32_t top) {
  if constexpr (kStep != 0) step = kStep;
  const __m256i vFull = _mm256_set1_epi32(static_cast<int>((opaqueMask >> 24) << 16));
  const __m256i vPart = _mm256_set1_epi32(static_cast<int>((top >> 24) << 16));
  const __m256i maskq = _mm256_set1_epi32(static_cast<int>(opaqueMask));
  const __m256i k255 = _mm256_set1_epi32(255);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sq = loadOct<kStep>(s + i * step, step);
    const __m256i alpha = _mm256_srli_epi32(sq, 24);
    const __m256i clear = _mm256_cmpeq_epi32(alpha, _mm256_setzero_si256());
    if (_mm256_movemask_epi8(clear) == -1) continue;
    uint32_t* dp = d + i;
    const __m256i full = _mm256_cmpeq_epi32(alpha, k255);
    if (_mm256_movemask_epi8(full) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), _mm256_and_si256(sq, maskq));
      continue;
    }
    const __m256i dq = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp),
                        overOctAvx2<kUniformTop>(sq, dq, alpha, clear, full, vFull, vPart));
  }
  if (i < n) overRowSse2<kStep, kUniformTop>(d + i, s + i * step, n - i, step, opaqueMask, top);
}
#endif

#ifdef PLIM_AVX2
// overSpanSse2 eight pixels a group, over n >= 8.
template <int kStep, bool kUniformTop>
PLIM_AVX2_TARGET void overSpanAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t opaqueMask, uint32_t top) {
  const __m256i vFull = _mm256_set1_epi32(static_cast<int>((opaqueMask >> 24) << 16));
  const __m256i vPart = _mm256_set1_epi32(static_cast<int>((top >> 24) << 16));
  const __m256i k255 = _mm256_set1_epi32(255);
  const auto over8 = [&](int i) PLIM_AVX2_TARGET {
    const __m256i sq = loadOct<kStep>(s + i * kStep, kStep);
    const __m256i dq = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i alpha = _mm256_srli_epi32(sq, 24);
    const __m256i clear = _mm256_cmpeq_epi32(alpha, _mm256_setzero_si256());
    const __m256i full = _mm256_cmpeq_epi32(alpha, k255);
    return overOctAvx2<kUniformTop>(sq, dq, alpha, clear, full, vFull, vPart);
  };
  const __m256i last = over8(n - 8);
  for (int i = 0; i < n - 8; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), over8(i));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 8), last);
}
#endif

#ifdef PLIM_AVX2
// Rows of at least eight words of an opaque source through the mask, eight
// words a step: taken in order (step 1) or from right to left (step -1).
// The stores between the row's first and last 32-byte boundaries are
// aligned, so that none straddles a cache line; a ragged start or end takes
// one more store of eight words over its neighbour's, with the same words.
template <int kStep>
PLIM_AVX2_TARGET void opaqueRowsAvx2(uint32_t* d, std::ptrdiff_t dStride, const uint32_t* s, std::ptrdiff_t rowStep,
                                     int n, int rows, uint32_t mask) {
  const __m256i m = _mm256_set1_epi32(static_cast<int>(mask));
  // Destination words i to i + 7 of the row whose source is `from`.
  const auto oct = [m](const uint32_t* from, std::ptrdiff_t i) PLIM_AVX2_TARGET {
    if constexpr (kStep == 1) {
      return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)), m);
    } else {
      // Reversed within each half, then the halves exchanged.
      const __m256i q = _mm256_shuffle_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from - i - 7)), 0x1B);
      return _mm256_and_si256(_mm256_permute2x128_si256(q, q, 0x01), m);
    }
  };
  // Words before the row's first boundary.
  const auto lead = [](const uint32_t* p) {
    return static_cast<std::ptrdiff_t>((0 - (reinterpret_cast<std::uintptr_t>(p) >> 2)) & 7);
  };
  const std::ptrdiff_t last = n - 8;
  // Every row starts and ends on a boundary, as tiles on the screen do: the
  // loop has nothing else to decide.
  if ((dStride & 7) == 0 && lead(d) == 0 && (n & 7) == 0) {
    for (int row = 0; row < rows; ++row, s += rowStep, d += dStride) {
      // Four loads before their four stores, a tile's row of 32 words at a
      // time.
      if constexpr (kStep == 1) {
        std::ptrdiff_t i = 0;
        for (; i + 32 <= n; i += 32) {
          const __m256i q0 = oct(s, i), q1 = oct(s, i + 8), q2 = oct(s, i + 16), q3 = oct(s, i + 24);
          _mm256_store_si256(reinterpret_cast<__m256i*>(d + i), q0);
          _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 8), q1);
          _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 16), q2);
          _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 24), q3);
        }
        for (; i <= last; i += 8) _mm256_store_si256(reinterpret_cast<__m256i*>(d + i), oct(s, i));
      } else {
        // From the right end, so that the source is read upwards.
        std::ptrdiff_t i = n;
        for (; i >= 32; i -= 32) {
          const __m256i q3 = oct(s, i - 8), q2 = oct(s, i - 16), q1 = oct(s, i - 24), q0 = oct(s, i - 32);
          _mm256_store_si256(reinterpret_cast<__m256i*>(d + i - 32), q0);
          _mm256_store_si256(reinterpret_cast<__m256i*>(d + i - 24), q1);
          _mm256_store_si256(reinterpret_cast<__m256i*>(d + i - 16), q2);
          _mm256_store_si256(reinterpret_cast<__m256i*>(d + i - 8), q3);
        }
        for (; i >= 8; i -= 8) _mm256_store_si256(reinterpret_cast<__m256i*>(d + i - 8), oct(s, i - 8));
      }
    }
    return;
  }
  for (int row = 0; row < rows; ++row, s += rowStep, d += dStride) {
    const std::ptrdiff_t head = lead(d);
    if (head) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), oct(s, 0));
    std::ptrdiff_t i = head;
    for (; i <= last; i += 8) _mm256_store_si256(reinterpret_cast<__m256i*>(d + i), oct(s, i));
    if (i < n) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + last), oct(s, last));
  }
}
#endif

#ifdef PLIM_AVX2
// transposedRowsSse2 in blocks of eight by eight, over n a multiple of 8;
// kDown when rowStep is -1, so that the rows' order is known when compiled.
template <bool kDown>
PLIM_AVX2_TARGET void transposedBlocksAvx2(uint32_t* d, std::ptrdiff_t dStride, const uint32_t* s, int n, int rows,
                                           std::ptrdiff_t pixelStep, uint32_t mask) {
  const __m256i m = _mm256_set1_epi32(static_cast<int>(mask));
  constexpr std::ptrdiff_t kRowStep = kDown ? -1 : 1;
  // The eight output rows, in order, of the block of eight by eight whose
  // source runs start at p.
  const auto turned = [m, pixelStep](const uint32_t* p, __m256i* out) PLIM_AVX2_TARGET {
    // Run j holds output column j. Lane halves pair runs j and j + 4, so
    // that a four-by-four turn within each lane gives whole output rows:
    // one exchange of halves per pair of runs, no other shuffle across lanes.
    __m256i a[4], b[4];
    for (int j = 0; j < 4; ++j) {
      const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + j * pixelStep));
      const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + (j + 4) * pixelStep));
      a[j] = _mm256_permute2x128_si256(lo, hi, 0x20);
      b[j] = _mm256_permute2x128_si256(lo, hi, 0x31);
    }
    const auto turn = [&](const __m256i* v, int first) PLIM_AVX2_TARGET {
      const __m256i t0 = _mm256_unpacklo_epi32(v[0], v[1]), t1 = _mm256_unpackhi_epi32(v[0], v[1]);
      const __m256i t2 = _mm256_unpacklo_epi32(v[2], v[3]), t3 = _mm256_unpackhi_epi32(v[2], v[3]);
      const __m256i rowsOut[4] = {_mm256_unpacklo_epi64(t0, t2), _mm256_unpackhi_epi64(t0, t2),
                                  _mm256_unpacklo_epi64(t1, t3), _mm256_unpackhi_epi64(t1, t3)};
      for (int k = 0; k < 4; ++k) out[kDown ? 7 - (first + k) : first + k] = _mm256_and_si256(rowsOut[k], m);
    };
    turn(a, 0);
    turn(b, 4);
  };
  const auto block = [&](const uint32_t* p, uint32_t* q) PLIM_AVX2_TARGET {
    __m256i out[8];
    turned(p, out);
    for (int k = 0; k < 8; ++k) _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + k * dStride), out[k]);
  };
  // Two blocks side by side: each output row's sixteen words (a whole line
  // where the row is aligned) stored together.
  const auto pair = [&](const uint32_t* p, uint32_t* q) PLIM_AVX2_TARGET {
    __m256i left[8], right[8];
    turned(p, left);
    turned(p + 8 * pixelStep, right);
    for (int k = 0; k < 8; ++k) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + k * dStride), left[k]);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + k * dStride + 8), right[k]);
    }
  };
  // Sixteen output rows at a time where there are, so that the sixteen
  // words each source run gives (a whole line of the source, at a tile's
  // edge) are used up while the line is at hand: eight output rows take
  // half of it, and with a source row a power of two long, as tile sheets
  // are, the other half would meet its line evicted by the time it came.
  int row = 0;
  for (; row + 16 <= rows; row += 16, s += 16 * kRowStep, d += 16 * dStride) {
    const uint32_t* p = kDown ? s - 7 : s;
    int i = 0;
    for (; i + 16 <= n; i += 16, p += 16 * pixelStep) {
      pair(p, d + i);
      pair(p + 8 * kRowStep, d + 8 * dStride + i);
    }
    if (i < n) {
      block(p, d + i);
      block(p + 8 * kRowStep, d + 8 * dStride + i);
    }
  }
  if (row + 8 <= rows) {
    const uint32_t* p = kDown ? s - 7 : s;
    for (int i = 0; i < n; i += 8, p += 8 * pixelStep) block(p, d + i);
  }
}

// The columns split so that the eight-word stores never straddle a cache
// line where the rows start 16 bytes past one: four columns by SSE2 up to
// 32-byte alignment, blocks of eight, the rest by SSE2 again.
PLIM_AVX2_TARGET void transposedRowsAvx2(uint32_t* d, std::ptrdiff_t dStride, const uint32_t* s, int n, int rows,
                                         std::ptrdiff_t pixelStep, std::ptrdiff_t rowStep, uint32_t mask) {
  if (n >= 12 && (reinterpret_cast<std::uintptr_t>(d) & 31) == 16) {
    transposedRowsSse2(d, dStride, s, 4, rows, pixelStep, rowStep, mask);
    d += 4;
    s += 4 * pixelStep;
    n -= 4;
  }
  const int n8 = n & ~7;
  const int rows8 = rows & ~7;
  if (n8 > 0 && rows8 > 0) {
    if (rowStep > 0) {
      transposedBlocksAvx2<false>(d, dStride, s, n8, rows8, pixelStep, mask);
    } else {
      transposedBlocksAvx2<true>(d, dStride, s, n8, rows8, pixelStep, mask);
    }
  }
  if (n8 < n && rows8 > 0) {
    transposedRowsSse2(d + n8, dStride, s + n8 * pixelStep, n - n8, rows8, pixelStep, rowStep, mask);
  }
  if (rows8 < rows) {
    transposedRowsSse2(d + rows8 * dStride, dStride, s + rows8 * rowStep, n, rows - rows8, pixelStep, rowStep, mask);
  }
}
#endif

// The blend of a row through the loops in use.
template <int kStep>
inline void blendRow(uint32_t* d, const uint32_t* s, int n, std::ptrdiff_t step, uint32_t opaqueMask, uint32_t top) {
#ifdef PLIM_SSE2
  if (gSimd) {
#ifdef PLIM_AVX2
    if (gAvx2 && n >= 8) {
      if ((opaqueMask ^ top) >> 24 == 0) {
        overRowAvx2<kStep, true>(d, s, n, step, opaqueMask, top);
      } else {
        overRowAvx2<kStep, false>(d, s, n, step, opaqueMask, top);
      }
      return;
    }
#endif
    if ((opaqueMask ^ top) >> 24 == 0) {
      overRowSse2<kStep, true>(d, s, n, step, opaqueMask, top);
    } else {
      overRowSse2<kStep, false>(d, s, n, step, opaqueMask, top);
    }
    return;
  }
#endif
  overRow<kStep>(d, s, n, step, opaqueMask, top);
}

// blendRow for a source no target draws into (so that source and
// destination never share words), through the span loops.
template <int kStep>
inline void blendSpan(uint32_t* d, const uint32_t* s, int n, uint32_t opaqueMask, uint32_t top) {
#ifdef PLIM_SSE2
  if (gSimd) {
    const bool uniform = (opaqueMask ^ top) >> 24 == 0;
#ifdef PLIM_AVX2
    if (gAvx2 && n >= 8) {
      if (uniform) {
        overSpanAvx2<kStep, true>(d, s, n, opaqueMask, top);
      } else {
        overSpanAvx2<kStep, false>(d, s, n, opaqueMask, top);
      }
      return;
    }
#endif
    if (uniform) {
      overSpanSse2<kStep, true>(d, s, n, opaqueMask, top);
    } else {
      overSpanSse2<kStep, false>(d, s, n, opaqueMask, top);
    }
    return;
  }
#endif
  overRow<kStep>(d, s, n, kStep, opaqueMask, top);
}

#ifdef PLIM_AVX2
// overRowConstantSse2 eight pixels a step.
PLIM_AVX2_TARGET void overRowConstantAvx2(uint32_t* d, int n, uint32_t s, uint32_t a, uint32_t top) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i share =
      _mm256_mullo_epi16(_mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(s)), zero),
                         _mm256_set1_epi16(static_cast<short>(a)));
  const __m256i rest = _mm256_set1_epi16(static_cast<short>(256 - a));
  const __m256i colourMask = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i topq = _mm256_set1_epi32(static_cast<int>(top));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i dq = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i lo =
        _mm256_srli_epi16(_mm256_add_epi16(share, _mm256_mullo_epi16(_mm256_unpacklo_epi8(dq, zero), rest)), 8);
    const __m256i hi =
        _mm256_srli_epi16(_mm256_add_epi16(share, _mm256_mullo_epi16(_mm256_unpackhi_epi8(dq, zero), rest)), 8);
    // The unpacks and the pack work within each half alike, so the order
    // of the pixels is kept.
    const __m256i out = _mm256_or_si256(_mm256_and_si256(_mm256_packus_epi16(lo, hi), colourMask), topq);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), out);
  }
  if (i < n) overRowConstantSse2(d + i, n - i, s, a, top);
}
#endif

inline void blendRowConstant(uint32_t* d, int n, uint32_t s, uint32_t a, uint32_t top) {
#ifdef PLIM_AVX2
  if (gAvx2 && n >= 8) {
    overRowConstantAvx2(d, n, s, a, top);
    return;
  }
#endif
#ifdef PLIM_SSE2
  if (gSimd) {
    overRowConstantSse2(d, n, s, a, top);
    return;
  }
#endif
  overRowConstant(d, n, s, a, top);
}

// Cuts the run of len pixels from start to the clip's [lo, hi): first and
// count give what is left, skipped how many were cut at the start. Worked
// in 64 bits, so that a coordinate plus a size can never wrap around past
// the clip and lead a fill out of the buffer.
inline bool cutRun(int start, int len, int lo, int hi, int& first, int& count, int& skipped) {
  const std::int64_t a = std::max<std::int64_t>(start, lo);
  const std::int64_t b = std::min<std::int64_t>(static_cast<std::int64_t>(start) + len, hi);
  if (a >= b) return false;
  first = static_cast<int>(a);
  count = static_cast<int>(b - a);
  skipped = static_cast<int>(a - start);
  return true;
}

// The first and last set bits among bits [lo, hi) of a row of words (bit i
// of word i / 64); false when none is set.
inline bool inkedSpan(const std::uint64_t* row, int lo, int hi, int& first, int& last) {
  const int w0 = lo >> 6, w1 = (hi - 1) >> 6;
  const std::uint64_t headMask = ~std::uint64_t{0} << (lo & 63);
  const std::uint64_t tailMask = ~std::uint64_t{0} >> (63 - ((hi - 1) & 63));
  int w = w0;
  std::uint64_t v = row[w] & headMask;
  if (w == w1) v &= tailMask;
  while (v == 0) {
    if (++w > w1) return false;
    v = row[w];
    if (w == w1) v &= tailMask;
  }
  first = w * 64 + std::countr_zero(v);
  w = w1;
  v = row[w] & tailMask;
  if (w == w0) v &= headMask;
  while (v == 0) {  // stops at the word of `first` at the latest
    v = row[--w];
    if (w == w0) v &= headMask;
  }
  last = w * 64 + 63 - std::countl_zero(v);
  return true;
}

// a / b rounding towards zero with the wrap of 32-bit arithmetic, which
// never traps (the one quotient that does not fit, INT_MIN / -1, wraps).
inline int quotient(int a, int b) { return static_cast<int>(static_cast<std::int64_t>(a) / b); }

}  // namespace

namespace pixelpaths {
Level best() { return kAvx2Present ? Level::Avx2 : gSimdBuilt ? Level::Sse2 : Level::Plain; }
void use(Level level) {
  const Level b = best();
  const Level l = static_cast<int>(level) < static_cast<int>(b) ? level : b;
  gSimd = l != Level::Plain;
  gAvx2 = l == Level::Avx2;
}
Level inUse() { return gAvx2 ? Level::Avx2 : gSimd ? Level::Sse2 : Level::Plain; }
}  // namespace pixelpaths

namespace {
constexpr std::align_val_t kPixelBlockAlignment{64};
}  // namespace

std::uint32_t* newPixelBlock(std::size_t words) {
  return new (kPixelBlockAlignment) std::uint32_t[words ? words : 1];
}

void deletePixelBlock(std::uint32_t* block) { ::operator delete[](block, kPixelBlockAlignment); }

Graphics::Graphics(std::uint32_t* pixels, int width, int height, int colorScheme, bool screenTarget)
    : pixels(pixels),
      width(width),
      height(height),
      clipRight(width),
      clipBottom(height),
      colorScheme(colorScheme),
      screenTarget(screenTarget),
      font(Font::getDefaultFont()) {}

Graphics::~Graphics() { font.release(); }

// ---- State ------------------------------------------------------------------

void Graphics::translate(int dx, int dy) {
  translateX += dx;
  translateY += dy;
}

int Graphics::getTranslateX() { return translateX; }
int Graphics::getTranslateY() { return translateY; }

void Graphics::setClip(int x, int y, int w, int h) {
  const int X = x + translateX;
  const int Y = y + translateY;
  clipX = X;
  clipY = Y;
  if (X < 0) {
    clipX = 0;
    w += X;
  } else if (X > width) {
    clipX = width;
    w = 0;
  }
  if (Y < 0) {
    clipY = 0;
    h += Y;
  } else if (Y > height) {
    clipY = height;
    h = 0;
  }
  clipRight = std::min(clipX + w, width);
  clipBottom = std::min(clipY + h, height);
}

void Graphics::clipRect(int x, int y, int w, int h) {
  const int X = x + translateX;
  const int Y = y + translateY;
  const int left = std::max(X, clipX);
  const int right = std::min(X + w, clipRight);
  const int top = std::max(Y, clipY);
  const int bottom = std::min(Y + h, clipBottom);
  setClip(left - translateX, top - translateY, right - left, bottom - top);
}

int Graphics::getClipX() { return clipX - translateX; }
int Graphics::getClipY() { return clipY - translateY; }
int Graphics::getClipWidth() { return clipRight - clipX; }
int Graphics::getClipHeight() { return clipBottom - clipY; }

void Graphics::setColor(int c) {
  color = c;
  pixelValue = static_cast<uint32_t>(c) | 0xFF000000u;
}

void Graphics::setColor(int r, int g, int b) { setColor((r & 255) << 16 | (g & 255) << 8 | (b & 255)); }

int Graphics::getColor() { return color; }
int Graphics::getRedComponent() { return (color >> 16) & 255; }
int Graphics::getGreenComponent() { return (color >> 8) & 255; }
int Graphics::getBlueComponent() { return color & 255; }

void Graphics::setFont(Reference<Font> f) { font = f; }

Reference<Font> Graphics::getFont() { return font; }

void Graphics::applyAnchor(int& x, int& y, int w, int h, int anchor) {
  if (anchor & HCENTER) x -= w >> 1;
  if (anchor & VCENTER) y -= h >> 1;
  if (anchor & RIGHT) x -= w;
  if (anchor & BOTTOM) y -= h;
}

// ---- Fills and drawing steps ------------------------------------------------

void Graphics::fillRect(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  int X, Y, skipped;
  if (!cutRun(x + translateX, w, clipX, clipRight, X, w, skipped)) return;
  if (!cutRun(y + translateY, h, clipY, clipBottom, Y, h, skipped)) return;
  const uint32_t c = colorWord();
  uint32_t* row = pixels + static_cast<std::ptrdiff_t>(Y) * width + X;
  if (w == width) {
    fillRow(row, w * h, c);  // whole rows are one run
    return;
  }
  for (int j = 0; j < h; ++j, row += width) fillRow(row, w, c);
}

void Graphics::point(int x, int y, uint32_t c) {
  if (x >= clipX && x < clipRight && y >= clipY && y < clipBottom) {
    pixels[static_cast<std::ptrdiff_t>(y) * width + x] = c;
  }
}

void Graphics::span(int y, int a, int b, uint32_t c) {
  // An empty clip returns first: its right edge may be INT_MIN, and
  // clipRight - 1 would then wrap to the far right.
  if (y < clipY || y >= clipBottom || clipRight <= clipX) return;
  const int lo = std::max(std::min(a, b), clipX);
  const int hi = std::min(std::max(a, b), clipRight - 1);
  if (lo > hi) return;
  fillRow(pixels + static_cast<std::ptrdiff_t>(y) * width + lo, hi - lo + 1, c);
}

void Graphics::drawVerticalLineNoTranslate(int x, int y1, int y2) {
  if (x < clipX || x >= clipRight || clipBottom <= clipY) return;  // as in span()
  const int lo = std::max(std::min(y1, y2), clipY);
  const int hi = std::min(std::max(y1, y2), clipBottom - 1);
  if (lo > hi) return;
  const uint32_t c = colorWord();
  // The stride in a local: the stores could otherwise change `width`, for
  // all the compiler knows, and it would be read again for every pixel.
  const std::ptrdiff_t stride = width;
  uint32_t* p = pixels + lo * stride + x;
  for (int y = lo; y <= hi; ++y, p += stride) *p = c;
}

// ---- Lines ------------------------------------------------------------------

void Graphics::drawLine(int x1, int y1, int x2, int y2) {
  const int X1 = x1 + translateX;
  const int Y1 = y1 + translateY;
  const int X2 = x2 + translateX;
  const int Y2 = y2 + translateY;
  // The clip arithmetic is done in 64 bits: for the distances the callers
  // keep (below 28672 pixels) it gives exactly the 32-bit results, and for
  // larger ones it neither overflows nor traps. Every point is still tested
  // against the clip, because 16.16 parameters lose a pixel on long lines.
  using i64 = std::int64_t;
  const i64 dx = static_cast<i64>(X2) - X1;
  const i64 dy = static_cast<i64>(Y2) - Y1;
  if (dx == 0) {
    drawVerticalLineNoTranslate(X1, Y1, Y2);
    return;
  }
  const uint32_t c = colorWord();
  if (dy == 0) {
    span(Y1, X1, X2, c);
    return;
  }

  constexpr i64 kOne = 0x10000;
  i64 tmin, tmax, t;
  t = ((static_cast<i64>(X1) - clipX) * kOne) / (-dx);
  if (dx > 0) {
    if (t > kOne) return;
    tmin = std::max<i64>(t, 0);
    tmax = kOne;
  } else {
    if (t < 0) return;
    tmin = 0;
    tmax = std::min(t, kOne);
  }
  t = ((static_cast<i64>(clipRight) - X1 - 1) * kOne) / dx;
  if (dx < 0) {
    if (tmax < t) return;
    tmin = std::max(tmin, t);
  } else {
    if (tmin > t) return;
    tmax = std::min(tmax, t);
  }
  t = ((static_cast<i64>(Y1) - clipY) * kOne) / (-dy);
  if (dy > 0) {
    if (tmax < t) return;
    tmin = std::max(tmin, t);
  } else {
    if (tmin > t) return;
    tmax = std::min(tmax, t);
  }
  t = ((static_cast<i64>(clipBottom) - Y1 - 1) * kOne) / dy;
  if (dy < 0) {
    if (tmax < t) return;
    tmin = std::max(tmin, t);
  } else {
    if (tmin > t) return;
    tmax = std::min(tmax, t);
  }

  // Clipped end points, rounded with seven sixteenths of a pixel.
  auto at = [&](i64 tt, i64& px, i64& py) {
    if (tt >= kOne) {
      px = X2;
      py = Y2;
    } else if (tt == 0) {
      px = X1;
      py = Y1;
    } else {
      px = X1 + ((tt * dx + 0x7000) >> 16);
      py = Y1 + ((tt * dy + 0x7000) >> 16);
    }
  };
  i64 sx, sy, ex, ey;
  at(tmin, sx, sy);
  at(tmax, ex, ey);

  // Bresenham from both ends at once.
  const bool yMajor = std::abs(ey - sy) > std::abs(ex - sx);
  i64 aMaj = yMajor ? sy : sx, aMin = yMajor ? sx : sy;
  i64 bMaj = yMajor ? ey : ex, bMin = yMajor ? ex : ey;
  if (bMaj < aMaj) {
    std::swap(aMaj, bMaj);
    std::swap(aMin, bMin);
  }
  const i64 D = bMaj - aMaj;
  const i64 m = std::abs(bMin - aMin);
  const i64 s = aMin < bMin ? 1 : -1;
  i64 err = (aMaj - bMaj) >> 1;
  i64 n = (D >> 1) + 1;
  auto plot = [&](i64 maj, i64 mnr) {
    const i64 px = yMajor ? mnr : maj;
    const i64 py = yMajor ? maj : mnr;
    if (px >= clipX && px < clipRight && py >= clipY && py < clipBottom) {
      pixels[py * width + px] = c;
    }
  };
  for (; n > 0; --n) {
    plot(aMaj, aMin);
    plot(bMaj, bMin);
    err += m;
    ++aMaj;
    --bMaj;
    if (err > 0) {
      aMin += s;
      bMin -= s;
      err -= D;
    }
  }
}

void Graphics::drawRect(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  const int X = x + translateX;
  const int Y = y + translateY;
  const uint32_t c = colorWord();
  span(Y, X, X + w, c);
  span(Y + h, X, X + w, c);
  drawVerticalLineNoTranslate(X, Y, Y + h);
  drawVerticalLineNoTranslate(X + w, Y, Y + h);
}

// ---- Circles and ellipses ---------------------------------------------------

void Graphics::drawCircle(int cx, int cy, int r, int, int, int dx, int dy) {
  const uint32_t c = colorWord();
  point(cx + dx, cy + dy + r, c);
  point(cx + dx, cy - r, c);
  point(cx + dx + r, cy + dy, c);
  point(cx - r, cy + dy, c);
  if (r <= 0) return;
  int x = 0;
  int y = r;
  int e = 1 - r;
  do {
    if (e >= 0) {
      y -= 1;
      e -= 2 * y;
    }
    x += 1;
    e += 2 * x + 1;
    point(cx + dx + x, cy + dy + y, c);
    point(cx - x, cy + dy + y, c);
    point(cx + dx + x, cy - y, c);
    point(cx - x, cy - y, c);
    point(cx + dx + y, cy + dy + x, c);
    point(cx - y, cy + dy + x, c);
    point(cx + dx + y, cy - x, c);
    point(cx - y, cy - x, c);
  } while (y > x);
}

void Graphics::fillCircle(int cx, int cy, int r, int, int, int dx, int dy) {
  const uint32_t c = colorWord();
  span(cy, cx - r, cx + r + dx, c);
  int x = 0;
  int y = r;
  int d = (5 - 4 * r) >> 2;
  int lastY = 0;
  for (;;) {
    x += 1;
    if (y <= x) break;
    if (d >= 0) {
      y -= 1;
      d += 2 * (x - y) + 1;
    } else {
      d += 2 * x + 1;
    }
    if (y != lastY) {
      span(cy - y, cx - x, cx + dx + x, c);
      span(cy + dy + y, cx - x, cx + dx + x, c);
      lastY = y;
    }
    if (y != x) {
      span(cy + dy + x, cx - y, cx + dx + y, c);
      span(cy - x, cx - y, cx + dx + y, c);
    }
  }
}

template <bool kFill>
void Graphics::ellipse(int cx, int cy, int rx, int ry) {
  const uint32_t c = colorWord();
  int a2 = rx * rx;
  int b2 = ry * ry;
  int B;
  if (b2 == 0) {
    b2 = 1;
    B = 0;
  } else {
    B = 1 - b2;
  }
  if (a2 == 0) a2 = 1;
  int C = b2 + 2 * a2 * B + 2 * b2 * rx * (rx - 1);
  int E = 4 * b2 * (1 - rx);
  int D = rx * b2;
  int F = 6 * a2;
  int x = rx;
  int y = 0;
  int m = 0;
  int sum = 0;

  auto mark = [&]() {
    if constexpr (kFill) {
      span(cy - y, cx - x, cx + x, c);
      span(cy + y, cx - x, cx + x, c);
    } else {
      point(cx - x, cy - y, c);
      point(cx + x, cy - y, c);
      point(cx - x, cy + y, c);
      point(cx + x, cy + y, c);
    }
  };

  if constexpr (kFill) {
    span(cy, cx - rx, cx + rx, c);
  } else {
    point(cx - rx, cy, c);
    point(cx + rx, cy, c);
  }

  // Region 1: y steps every pass.
  do {
    if (C >= 0) {
      x -= 1;
      C += E;
      E += 4 * b2;
      D -= b2;
    }
    y += 1;
    mark();
    m += 1;
    sum += a2;
    C += F;
    F += 4 * a2;
  } while (sum < D);

  // Region 2: x steps every pass.
  int G = a2 * (1 - 2 * b2) + 2 * b2 + 2 * b2 * x * (x - 2) + 2 * a2 * (m * m + m);
  int H = 4 * a2 * (m + 1);
  int e = 2 * b2 * (3 - 2 * x);
  int k = x;
  do {
    bool stepped = false;
    if (G <= 0) {
      y += 1;
      G += H;
      H += 4 * a2;
      stepped = true;
    }
    x -= 1;
    if (!kFill || stepped) mark();
    G += e;
    e += 4 * b2;
    k -= 1;
  } while (kFill ? k > 0 : k > 1);

  if constexpr (!kFill) {
    point(cx, cy - y, c);
    point(cx, cy + y, c);
  }
}

void Graphics::drawEllipse(int cx, int cy, int rx, int ry) { ellipse<false>(cx, cy, rx, ry); }

void Graphics::fillEllipse(int cx, int cy, int rx, int ry) {
  if (rx <= 0 || ry <= 0) return;
  ellipse<true>(cx, cy, rx, ry);
}

void Graphics::drawArc(int x, int y, int w, int h, int startAngle, int arcAngle) {
  if (w <= 0 || h <= 0) return;
  const int cx = x + translateX + (w >> 1);
  const int cy = y + translateY + (h >> 1);
  if (w == h) {
    drawCircle(cx, cy, w >> 1, startAngle, arcAngle, 0, 0);
  } else {
    drawEllipse(cx, cy, w >> 1, h >> 1);
  }
}

void Graphics::fillArc(int x, int y, int w, int h, int startAngle, int arcAngle) {
  if (w <= 0 || h <= 0) return;
  const int cx = x + translateX + (w >> 1);
  const int cy = y + translateY + (h >> 1);
  if (w == h) {
    fillCircle(cx, cy, w >> 1, startAngle, arcAngle, 0, 0);
  } else {
    fillEllipse(cx, cy, w >> 1, h >> 1);
  }
}

void Graphics::drawRoundRect(int x, int y, int w, int h, int arcWidth, int arcHeight) {
  if (h <= 0 || w <= 0 || arcWidth != arcHeight) return;
  const int X = x + translateX;
  const int Y = y + translateY;
  const int r = arcWidth >> 1;
  drawCircle(X + r, Y + r, r, 0, 360, w - arcWidth, h - arcWidth);
  const uint32_t c = colorWord();
  span(Y, X + r, X + w - r, c);
  span(Y + h, X + r, X + w - r, c);
  drawVerticalLineNoTranslate(X, Y + r, Y + h - r);
  drawVerticalLineNoTranslate(X + w, Y + r, Y + h - r);
}

void Graphics::fillRoundRect(int x, int y, int w, int h, int arcWidth, int arcHeight) {
  if (h <= 0 || w <= 0 || arcWidth != arcHeight) return;
  const int X = x + translateX;
  const int Y = y + translateY;
  const int r = arcWidth >> 1;
  fillCircle(X + r, Y + r, r, 0, 360, w - arcWidth, h - arcWidth);
  fillRect(x, y + r, w, h - arcWidth + 1);
}

// ---- Triangles --------------------------------------------------------------

void Graphics::fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
  struct P {
    int x, y;
  };
  P A{x1 + translateX, y1 + translateY};
  P B{x2 + translateX, y2 + translateY};
  P C{x3 + translateX, y3 + translateY};
  if (A.y > C.y) std::swap(A, C);
  if (A.y > B.y) {
    std::swap(A, B);
  } else if (C.y < B.y) {
    std::swap(B, C);
  }
  if (A.y == C.y) return;

  // 16.16 x of the long edge A-C on row B.y.
  const int q = quotient(((C.x - A.x) << 8) * (B.y - A.y), C.y - A.y);
  const int M = ((A.x << 8) + q) << 8;
  const int Bx = B.x << 16;
  if (((M - Bx) >> 16) == 0) return;
  const int L0 = std::min(M, Bx);
  const int R0 = std::max(M, Bx);
  const uint32_t c = colorWord();

  auto rows = [&](int top, int bottom, int left, int right, int dL, int dR) {
    int row = top;
    if (row < clipY) {
      left += dL * (clipY - row);
      right += dR * (clipY - row);
      row = clipY;
    }
    const int end = std::min(bottom, clipBottom);
    for (; row < end; ++row) {
      span(row, left >> 16, (right >> 16) + 1, c);
      left += dL;
      right += dR;
    }
  };

  if (A.y != B.y && B.y >= clipY) {
    const int n = B.y - A.y;
    const int Ax = A.x << 16;
    rows(A.y, B.y, Ax, Ax, quotient(L0 - Ax, n), quotient(R0 - Ax, n));
  }
  if (B.y != C.y && B.y < clipBottom) {
    const int n = C.y - B.y;
    const int Cx = C.x << 16;
    rows(B.y, C.y, L0, R0, quotient(Cx - L0, n), quotient(Cx - R0, n));
  }
}

// ---- Images -----------------------------------------------------------------

void Graphics::drawImage(Reference<Image> image, int x, int y, int anchor, bool opaque) {
  drawPixels(image->pixels, image->width, image->height, x, y, anchor, opaque, image->opaque,
             screenTarget && opaque ? nullptr : image->inkedBits());
}

void Graphics::drawPixels(const std::uint32_t* src, int srcWidth, int srcHeight, int x, int y, int anchor,
                          bool opaque, bool srcOpaque, const std::uint64_t* inked) {
  applyAnchor(x, y, srcWidth, srcHeight, anchor);
  // sx, sy: the source columns and rows cut away by the clip.
  int X, Y, w, h, sx, sy;
  if (!cutRun(x + translateX, srcWidth, clipX, clipRight, X, w, sx)) return;
  if (!cutRun(y + translateY, srcHeight, clipY, clipBottom, Y, h, sy)) return;

  const uint32_t* s = src + static_cast<std::ptrdiff_t>(sy) * srcWidth + sx;
  uint32_t* d = pixels + static_cast<std::ptrdiff_t>(Y) * width + X;
  // An opaque source word is stored whole, on every target.
  if ((screenTarget && opaque) || srcOpaque) {
    if (w == width && w == srcWidth) {
      std::memcpy(d, s, sizeof(uint32_t) * w * h);  // whole rows are one block
      return;
    }
    for (int j = 0; j < h; ++j, s += srcWidth, d += width) std::memcpy(d, s, sizeof(uint32_t) * w);
    return;
  }
  // drawImage stores an opaque source word whole, also on the screen.
  const uint32_t top = screenTarget ? 0u : 0xFF000000u;
  if (inked) {
    // Only the pixels from the row's first to its last of alpha above 0.
    const std::ptrdiff_t words = (srcWidth + 63) / 64;
    const std::uint64_t* bits = inked + sy * words;
    for (int j = 0; j < h; ++j, s += srcWidth, d += width, bits += words) {
      int first, last;
      if (!inkedSpan(bits, sx, sx + w, first, last)) continue;
      blendSpan<1>(d + (first - sx), s + (first - sx), last - first + 1, 0xFFFFFFFFu, top);
    }
    return;
  }
  for (int j = 0; j < h; ++j, s += srcWidth, d += width) blendRow<1>(d, s, w, 1, 0xFFFFFFFFu, top);
}

void Graphics::drawRegion(Reference<Image> image, int xSrc, int ySrc, int w, int h, int transform, int x, int y,
                          int anchor) {
  drawPixelRegion(image->pixels, image->width, xSrc, ySrc, w, h, transform, x, y, anchor, image->opaque,
                  image->inkedBits());
}

void Graphics::drawPixelRegion(const std::uint32_t* src, int srcWidth, int xSrc, int ySrc, int w, int h,
                               int transform, int x, int y, int anchor, bool srcOpaque, const std::uint64_t* inked) {
  const bool swapped = (transform & 4) != 0;
  const int dw = swapped ? h : w;
  const int dh = swapped ? w : h;
  applyAnchor(x, y, dw, dh, anchor);
  const int X0 = x + translateX;
  const int Y0 = y + translateY;
  if (transform < 0 || transform > 7) return;
  int xa, ya, n, rows, u0, v0;
  if (!cutRun(X0, dw, clipX, clipRight, xa, n, u0)) return;
  if (!cutRun(Y0, dh, clipY, clipBottom, ya, rows, v0)) return;

  // Source offsets (a, b) = (a0 + au*u + av*v, b0 + bu*u + bv*v) for the
  // destination offsets (u, v), one row of coefficients per transform.
  struct Map {
    int a0w, au, av, b0h, bu, bv;  // a0 = a0w * (w - 1), b0 = b0h * (h - 1)
  };
  static constexpr Map kMaps[8] = {
      {0, 1, 0, 0, 0, 1},  {0, 1, 0, 1, 0, -1},  {1, -1, 0, 0, 0, 1},  {1, -1, 0, 1, 0, -1},
      {0, 0, 1, 0, 1, 0},  {0, 0, 1, 1, -1, 0},  {1, 0, -1, 0, 1, 0},  {1, 0, -1, 1, -1, 0},
  };
  const Map& mp = kMaps[transform];
  const std::ptrdiff_t a = static_cast<std::ptrdiff_t>(mp.a0w) * (w - 1) + mp.au * u0 + mp.av * v0;
  const std::ptrdiff_t b = static_cast<std::ptrdiff_t>(mp.b0h) * (h - 1) + mp.bu * u0 + mp.bv * v0;

  const std::ptrdiff_t pixelStep = mp.au + static_cast<std::ptrdiff_t>(mp.bu) * srcWidth;
  const std::ptrdiff_t rowStep = mp.av + static_cast<std::ptrdiff_t>(mp.bv) * srcWidth;

  const uint32_t* s = src + (ySrc + b) * srcWidth + (xSrc + a);
  uint32_t* d = pixels + static_cast<std::ptrdiff_t>(ya) * width + xa;
  const uint32_t opaqueMask = screenTarget ? 0x00FFFFFFu : 0xFFFFFFFFu;
  const uint32_t top = screenTarget ? 0u : 0xFF000000u;
  if (srcOpaque) {
    // Alpha 255 everywhere: each pixel is the source word through the mask.
#ifdef PLIM_SSE2
    if (gSimd && swapped) {
#ifdef PLIM_AVX2
      if (gAvx2) {
        transposedRowsAvx2(d, width, s, n, rows, pixelStep, rowStep, opaqueMask);
        return;
      }
#endif
      transposedRowsSse2(d, width, s, n, rows, pixelStep, rowStep, opaqueMask);
      return;
    }
#endif
#ifdef PLIM_AVX2
    if (gAvx2 && n >= 8 && (pixelStep == -1 || (pixelStep == 1 && screenTarget))) {
      if (pixelStep == 1) {
        opaqueRowsAvx2<1>(d, width, s, rowStep, n, rows, opaqueMask);
      } else {
        opaqueRowsAvx2<-1>(d, width, s, rowStep, n, rows, opaqueMask);
      }
      return;
    }
#endif
    for (int row = 0; row < rows; ++row, s += rowStep, d += width) {
      if (pixelStep == 1) {
        if (screenTarget) {
          opaqueRow(d, s, n, opaqueMask, 0);
        } else {
          std::memcpy(d, s, sizeof(uint32_t) * n);
        }
      } else if (pixelStep == -1) {
        mirroredRow(d, s, n, opaqueMask);
      } else {
        stridedRow(d, s, n, pixelStep, opaqueMask);
      }
    }
    return;
  }
  if (inked && !swapped) {
    // Rows of the source (turns of a half and mirrors): only the pixels
    // from the row's first to its last of alpha above 0. Destination
    // pixel i is source column col - i when mirrored. (A quarter turn of a
    // one-pixel column also steps one word a pixel, but down the column.)
    const std::ptrdiff_t words = (srcWidth + 63) / 64;
    const int col = xSrc + static_cast<int>(a);
    const int lo = pixelStep == 1 ? col : col - n + 1;
    const std::uint64_t* bits = inked + (ySrc + b) * words;
    const std::ptrdiff_t bitsStep = mp.bv * words;
    for (int row = 0; row < rows; ++row, s += rowStep, d += width, bits += bitsStep) {
      int first, last;
      if (!inkedSpan(bits, lo, lo + n, first, last)) continue;
      if (pixelStep == 1) {
        blendSpan<1>(d + (first - lo), s + (first - lo), last - first + 1, opaqueMask, top);
      } else {
        blendSpan<-1>(d + (col - last), s - (col - last), last - first + 1, opaqueMask, top);
      }
    }
    return;
  }
  for (int row = 0; row < rows; ++row, s += rowStep, d += width) {
    if (pixelStep == 1) {
      blendRow<1>(d, s, n, 1, opaqueMask, top);
    } else if (pixelStep == -1) {
      blendRow<-1>(d, s, n, -1, opaqueMask, top);
    } else {
      blendRow<0>(d, s, n, pixelStep, opaqueMask, top);
    }
  }
}

void Graphics::drawRGB(com::kestrovane::memory::ArrayReference<int> rgb, int offset, int scanlength, int x, int y,
                       int w, int h, bool processAlpha) {
  drawRGBPixels(reinterpret_cast<const uint32_t*>(rgb->data), offset, scanlength, x, y, w, h, processAlpha);
}

void Graphics::drawRGBPixels(const std::uint32_t* rgb, int offset, int scanlength, int x, int y, int w, int h,
                             bool processAlpha) {
  // cx, cy: the columns and rows of the block cut away by the clip.
  int X, Y, cx, cy;
  if (!cutRun(x + translateX, w, clipX, clipRight, X, w, cx)) return;
  if (!cutRun(y + translateY, h, clipY, clipBottom, Y, h, cy)) return;

  const uint32_t* s = rgb + offset + static_cast<std::ptrdiff_t>(cy) * scanlength + cx;
  uint32_t* d = pixels + static_cast<std::ptrdiff_t>(Y) * width + X;
  if (processAlpha) {
    const uint32_t opaqueMask = screenTarget ? 0x00FFFFFFu : 0xFFFFFFFFu;
    const uint32_t top = screenTarget ? 0u : 0xFF000000u;
    // The game's translucent rectangles: one row of equal words, repeated.
    if (scanlength == 0 && std::all_of(s, s + w, [&](uint32_t v) { return v == s[0]; })) {
      const uint32_t a = s[0] >> 24;
      if (a == 0) return;
      for (int j = 0; j < h; ++j, d += width) {
        if (a == 255) {
          fillRow(d, w, s[0] & opaqueMask);
        } else {
          blendRowConstant(d, w, s[0], a, top);
        }
      }
      return;
    }
    for (int j = 0; j < h; ++j, s += scanlength, d += width) blendRow<1>(d, s, w, 1, opaqueMask, top);
  } else {
    const uint32_t keep = screenTarget ? 0x00FFFFFFu : 0xFFFFFFFFu;
    const uint32_t set = screenTarget ? 0u : 0xFF000000u;
    for (int j = 0; j < h; ++j, s += scanlength, d += width) opaqueRow(d, s, w, keep, set);
  }
}

// ---- Text -------------------------------------------------------------------

void Graphics::drawSubstring(Reference<java::lang::String> str, int offset, int length, int x, int y, int anchor) {
  int X = x + translateX;
  int Y = y + translateY;
  // The metrics never look at the font, so a null font is measured too.
  const int w = FontUtils::substringWidth(font.object, str, offset, length);
  const int h = FontUtils::getHeight(font.object);
  applyAnchor(X, Y, w, h, anchor);
  FontUtils::drawSubstring(font.object, color, str, offset, length, X, Y);
}

void Graphics::drawString(Reference<java::lang::String> str, int x, int y, int anchor) {
  drawSubstring(str, 0, str ? str->length() : 0, x, y, anchor);
}

void Graphics::drawString(unsigned short* text, int x, int y, int anchor) {
  Reference<java::lang::String> str(new java::lang::String(text));
  drawString(str, x, y, anchor);
  str.release();
}

void Graphics::drawChar(unsigned short, int, int, int) {}

void Graphics::drawChars(com::kestrovane::memory::ArrayReference<unsigned short>, int, int, int, int, int) {}

}  // namespace javax::microedition::lcdui
