#include "host/Checksum.h"

#include <array>
#include <bit>
#include <cstring>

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

}  // namespace

std::uint32_t crc32Update(std::uint32_t crc, const unsigned char* data, std::size_t n) {
  const CrcTables& t = crcTables();
  crc = ~crc;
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
  return ~crc;
}

namespace {

inline std::uint32_t red(std::uint32_t p) { return (p >> 16) & 0xFF; }
inline std::uint32_t green(std::uint32_t p) { return (p >> 8) & 0xFF; }
inline std::uint32_t blue(std::uint32_t p) { return p & 0xFF; }

// Four pixels are the twelve bytes R0 G0 B0 R1 | G1 B1 R2 G2 | B2 R3 G3 B3;
// the first four meet the running (inverted) CRC, the other eight only their
// tables.
inline std::uint32_t fourPixels(const CrcTables& t, std::uint32_t crc, const std::uint32_t* w) {
  const std::uint32_t p0 = w[0], p1 = w[1], p2 = w[2], p3 = w[3];
  const std::uint32_t lo = crc ^ (red(p0) | green(p0) << 8 | blue(p0) << 16 | red(p1) << 24);
  return t[11][lo & 0xFF] ^ t[10][(lo >> 8) & 0xFF] ^ t[9][(lo >> 16) & 0xFF] ^ t[8][lo >> 24] ^ t[7][green(p1)] ^
         t[6][blue(p1)] ^ t[5][red(p2)] ^ t[4][green(p2)] ^ t[3][blue(p2)] ^ t[2][red(p3)] ^ t[1][green(p3)] ^
         t[0][blue(p3)];
}

// a * b modulo the polynomial, both in the reflected order of the CRC.
std::uint32_t multModP(std::uint32_t a, std::uint32_t b) {
  std::uint32_t product = 0;
  for (std::uint32_t m = 1u << 31; m != 0; m >>= 1) {
    if (a & m) product ^= b;
    b = (b & 1) ? (b >> 1) ^ 0xEDB88320u : b >> 1;
  }
  return product;
}

// x to the power 8 * n modulo the polynomial: what a CRC is multiplied by
// when n bytes follow it.
std::uint32_t shiftOfBytes(std::size_t n) {
  std::uint32_t result = 1u << 31;  // x^0
  std::uint32_t square = 1u << 23;  // x^8
  for (; n != 0; n >>= 1) {
    if (n & 1) result = multModP(square, result);
    square = multModP(square, square);
  }
  return result;
}

}  // namespace

std::uint32_t crc32Combine(std::uint32_t crcA, std::uint32_t crcB, std::size_t bytesOfB) {
  return multModP(shiftOfBytes(bytesOfB), crcA) ^ crcB;
}

std::uint32_t crc32UpdateRgb(std::uint32_t crc, const std::uint32_t* words, std::size_t n) {
  const CrcTables& t = crcTables();
  // Each step waits for the one before, so a long run is taken as four
  // quarters side by side, whose CRCs are joined at the end.
  if (n >= 1024) {
    const std::size_t quarter = n / 16 * 4;
    const std::uint32_t* q[4] = {words, words + quarter, words + 2 * quarter, words + 3 * quarter};
    std::uint32_t c[4] = {~crc, ~0u, ~0u, ~0u};
    for (std::size_t i = 0; i < quarter; i += 4) {
      for (int k = 0; k < 4; ++k) c[k] = fourPixels(t, c[k], q[k] + i);
    }
    std::uint32_t joined = ~c[0];
    for (int k = 1; k < 4; ++k) joined = crc32Combine(joined, ~c[k], 3 * quarter);
    return crc32UpdateRgb(joined, words + 4 * quarter, n - 4 * quarter);
  }
  crc = ~crc;
  for (; n >= 4; n -= 4, words += 4) crc = fourPixels(t, crc, words);
  for (; n > 0; --n, ++words) {
    crc = t[0][(crc ^ red(*words)) & 0xFF] ^ (crc >> 8);
    crc = t[0][(crc ^ green(*words)) & 0xFF] ^ (crc >> 8);
    crc = t[0][(crc ^ blue(*words)) & 0xFF] ^ (crc >> 8);
  }
  return ~crc;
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
