#pragma once
// The byte layout of the "/db" resource, shared by the game's reader
// (defaultpkg/DatabaseReader.cpp) and the content compiler's writer
// (tools/contentc/Database.cpp).
//
// Every bundle format gets one header like this one in defaultpkg/formats/,
// named <Name>Format.h: the constants and record layouts both sides use, and
// small constexpr helpers where the two must compute a thing the same way.
// It depends on nothing but the language (and the other shared code lists),
// so the compiler can include it without the game.
//
// The file: three bytes nobody reads, the table count (a signed byte; 0 or
// less is no table), then each table: its column count (a signed byte), one
// width per column (signed bytes), the row count (two bytes, big-endian,
// unsigned), then the rows, each column's value in its width. A width of 0
// or less stores no bytes and reads 0; a width w above 0 is a w-byte
// big-endian two's-complement value of which the low 32 bits are kept.
#include <cstdint>

namespace defaultpkg::dbformat {

constexpr int IGNORED_HEADER_BYTES = 3;
constexpr int HEADER_BYTES = IGNORED_HEADER_BYTES + 1;  // with the table count
constexpr int MAX_TABLES = 127;
constexpr int MAX_COLUMNS = 127;
constexpr int MIN_WIDTH = -128;
constexpr int MAX_WIDTH = 127;
constexpr int ROW_COUNT_BYTES = 2;
constexpr int MAX_ROWS = 0xFFFF;

// The value the reader gets back from a width-byte field holding `value`
// written big-endian, bytes beyond the eighth repeating the sign.
constexpr std::int32_t valueAsRead(std::int64_t value, int width) {
  if (width <= 0) return 0;
  if (width >= 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  int shift = 32 - 8 * width;
  auto low = static_cast<std::uint32_t>(value) << shift;
  return static_cast<std::int32_t>(low) >> shift;
}

// Whether a column of that width gives back `value` exactly.
constexpr bool valueFits(std::int64_t value, int width) { return valueAsRead(value, width) == value; }

}  // namespace defaultpkg::dbformat
