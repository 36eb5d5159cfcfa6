#include "host/Checksum.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PLIM_CLMUL 1
#define PLIM_CLMUL_TARGET __attribute__((target("pclmul,ssse3")))
#endif

namespace host {
namespace {

// Table k gives the CRC of a byte followed by k zero bytes, so eight bytes
// (twelve for pixels) are folded in per step instead of one.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 12>;

CrcTables makeCrcTables() {
  CrcTables t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (std::uint32_t n = 0; n < 256; ++n) {
    for (int k = 1; k < 12; ++k) t[k][n] = t[0][t[k - 1][n] & 0xFF] ^ (t[k - 1][n] >> 8);
  }
  return t;
}

const CrcTables& crcTables() {
  static const CrcTables t = makeCrcTables();
  return t;
}

std::uint32_t tableCrc(std::uint32_t crc, const unsigned char* data, std::size_t n) {
  const CrcTables& t = crcTables();
  while (n >= 8) {
    std::uint32_t lo = 0, hi = 0;
    std::memcpy(&lo, data, 4);
    std::memcpy(&hi, data + 4, 4);
    if constexpr (std::endian::native == std::endian::big) {
      lo = __builtin_bswap32(lo);
      hi = __builtin_bswap32(hi);
    }
    lo ^= crc;
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    data += 8;
    n -= 8;
  }
  while (n--) crc = t[0][(crc ^ *data++) & 0xFF] ^ (crc >> 8);
  return crc;
}

// Both below take and give the CRC register itself (not complemented).
std::uint32_t tableCrcRgb(std::uint32_t crc, const std::uint32_t* words, std::size_t n) {
  const CrcTables& t = crcTables();
  // Four pixels are the twelve bytes R0 G0 B0 R1 | G1 B1 R2 G2 | B2 R3 G3 B3;
  // the first four meet the running CRC, the other eight only their tables.
  auto r = [](std::uint32_t p) { return (p >> 16) & 0xFF; };
  auto g = [](std::uint32_t p) { return (p >> 8) & 0xFF; };
  auto b = [](std::uint32_t p) { return p & 0xFF; };
  for (; n >= 4; n -= 4, words += 4) {
    const std::uint32_t p0 = words[0], p1 = words[1], p2 = words[2], p3 = words[3];
    const std::uint32_t lo = crc ^ (r(p0) | g(p0) << 8 | b(p0) << 16 | r(p1) << 24);
    crc = t[11][lo & 0xFF] ^ t[10][(lo >> 8) & 0xFF] ^ t[9][(lo >> 16) & 0xFF] ^ t[8][lo >> 24] ^ t[7][g(p1)] ^
          t[6][b(p1)] ^ t[5][r(p2)] ^ t[4][g(p2)] ^ t[3][b(p2)] ^ t[2][r(p3)] ^ t[1][g(p3)] ^ t[0][b(p3)];
  }
  for (; n > 0; --n, ++words) {
    crc = t[0][(crc ^ r(*words)) & 0xFF] ^ (crc >> 8);
    crc = t[0][(crc ^ g(*words)) & 0xFF] ^ (crc >> 8);
    crc = t[0][(crc ^ b(*words)) & 0xFF] ^ (crc >> 8);
  }
  return crc;
}

#ifdef PLIM_CLMUL
const bool kClmulPresent = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") != 0 && __builtin_cpu_supports("ssse3") != 0;
}();
bool gClmul = kClmulPresent;

// Folds n bytes (n >= 64, a multiple of 16) into the CRC register four
// 128-bit lanes at a time, then reduces to 32 bits (Barrett). The constants
// are x^k mod P for the reflected polynomial at the fold distances.
PLIM_CLMUL_TARGET inline __m128i load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

PLIM_CLMUL_TARGET inline __m128i fold(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00)), next);
}

// The folding constants: x^(d+32) and x^(d-32) mod P, bit-reflected and
// shifted left once, for a fold over d bits (low and high half).
PLIM_CLMUL_TARGET inline __m128i foldBy128() { return _mm_set_epi64x(0x00ccaa009e, 0x01751997d0); }

// 128 bits to 64, then Barrett's reduction to the 32-bit CRC register.
PLIM_CLMUL_TARGET inline std::uint32_t reduce(__m128i x1) {
  const __m128i k3k4 = foldBy128();
  const __m128i k5k0 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5k0, 0x00), _mm_srli_si128(x1, 4));
  __m128i x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10);
  x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), poly, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

PLIM_CLMUL_TARGET std::uint32_t clmulCrc(std::uint32_t crc, const unsigned char* buf, std::size_t len) {
  const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i k3k4 = foldBy128();
  __m128i x1 = _mm_xor_si128(load(buf), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = load(buf + 16), x3 = load(buf + 32), x4 = load(buf + 48);
  buf += 64;
  len -= 64;
  for (; len >= 64; buf += 64, len -= 64) {
    x1 = fold(x1, k1k2, load(buf));
    x2 = fold(x2, k1k2, load(buf + 16));
    x3 = fold(x3, k1k2, load(buf + 32));
    x4 = fold(x4, k1k2, load(buf + 48));
  }
  x1 = fold(x1, k3k4, x2);
  x1 = fold(x1, k3k4, x3);
  x1 = fold(x1, k3k4, x4);
  for (; len >= 16; buf += 16, len -= 16) x1 = fold(x1, k3k4, load(buf));
  return reduce(x1);
}

std::uint32_t fastCrc(std::uint32_t crc, const unsigned char* data, std::size_t n) {
  if (n >= 64) {
    const std::size_t body = n & ~std::size_t{15};
    crc = clmulCrc(crc, data, body);
    data += body;
    n -= body;
  }
  return tableCrc(crc, data, n);
}

// Sixteen pixels give 48 colour bytes: each word's R, G, B picked by a
// shuffle, the four 12-byte groups joined into three registers.
struct Rgb48 {
  __m128i a, b, c;
};

PLIM_CLMUL_TARGET inline Rgb48 pack16(const std::uint32_t* words) {
  const __m128i pick = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m128i* w = reinterpret_cast<const __m128i*>(words);
  const __m128i p = _mm_shuffle_epi8(_mm_loadu_si128(w), pick);
  const __m128i q = _mm_shuffle_epi8(_mm_loadu_si128(w + 1), pick);
  const __m128i r = _mm_shuffle_epi8(_mm_loadu_si128(w + 2), pick);
  const __m128i t = _mm_shuffle_epi8(_mm_loadu_si128(w + 3), pick);
  return {_mm_or_si128(p, _mm_slli_si128(q, 12)), _mm_or_si128(_mm_srli_si128(q, 4), _mm_slli_si128(r, 8)),
          _mm_or_si128(_mm_srli_si128(r, 8), _mm_slli_si128(t, 4))};
}

// The colour bytes folded straight from the registers, six 128-bit lanes
// (32 pixels) a step so the multiplications' latencies overlap.
PLIM_CLMUL_TARGET std::uint32_t fastCrcRgb(std::uint32_t crc, const std::uint32_t* words, std::size_t n) {
  if (n < 32) return tableCrcRgb(crc, words, n);
  const __m128i k768 = _mm_set_epi64x(0x018cb44e58, 0x00df068dc2);
  const __m128i k128 = foldBy128();
  Rgb48 u = pack16(words), v = pack16(words + 16);
  __m128i x[6] = {_mm_xor_si128(u.a, _mm_cvtsi32_si128(static_cast<int>(crc))), u.b, u.c, v.a, v.b, v.c};
  words += 32;
  n -= 32;
  for (; n >= 32; words += 32, n -= 32) {
    u = pack16(words);
    v = pack16(words + 16);
    x[0] = fold(x[0], k768, u.a);
    x[1] = fold(x[1], k768, u.b);
    x[2] = fold(x[2], k768, u.c);
    x[3] = fold(x[3], k768, v.a);
    x[4] = fold(x[4], k768, v.b);
    x[5] = fold(x[5], k768, v.c);
  }
  __m128i acc = x[0];
  for (int k = 1; k < 6; ++k) acc = fold(acc, k128, x[k]);
  if (n >= 16) {
    u = pack16(words);
    acc = fold(fold(fold(acc, k128, u.a), k128, u.b), k128, u.c);
    words += 16;
    n -= 16;
  }
  return tableCrcRgb(reduce(acc), words, n);
}
#else
const bool kClmulPresent = false;
bool gClmul = false;
#endif

}  // namespace

CrcPath crcBestPath() { return kClmulPresent ? CrcPath::CarryLess : CrcPath::Tables; }

void crcUsePath(CrcPath path) { gClmul = kClmulPresent && path == CrcPath::CarryLess; }

std::uint32_t crc32Update(std::uint32_t crc, const unsigned char* data, std::size_t n) {
#ifdef PLIM_CLMUL
  if (gClmul) return ~fastCrc(~crc, data, n);
#endif
  return ~tableCrc(~crc, data, n);
}

std::uint32_t crc32UpdateRgb(std::uint32_t crc, const std::uint32_t* words, std::size_t n) {
#ifdef PLIM_CLMUL
  if (gClmul) return ~fastCrcRgb(~crc, words, n);
#endif
  return ~tableCrcRgb(~crc, words, n);
}

std::uint32_t adler32Update(std::uint32_t adler, const unsigned char* data, std::size_t n) {
  std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
  while (n > 0) {
    // 5552 bytes keep b below 2^32 before the reduction.
    std::size_t k = n < 5552 ? n : 5552;
    n -= k;
    while (k--) {
      a += *data++;
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return (b << 16) | a;
}

}  // namespace host
