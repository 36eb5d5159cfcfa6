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

std::uint32_t crc32UpdateRgb(std::uint32_t crc, const std::uint32_t* words, std::size_t n) {
  const CrcTables& t = crcTables();
  crc = ~crc;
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
