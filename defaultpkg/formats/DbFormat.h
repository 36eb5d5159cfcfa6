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

#include "defaultpkg/ViewFlowCodes.h"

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

// The rows of the data tables: a group mask per string, outfit and sound
// slot, a row per level (the training level first) and a row per rank of
// the default high-score lists.
constexpr int OUTFIT_GROUP_ROWS = 170;
constexpr int SOUND_GROUP_ROWS = 33;
constexpr int LEVEL_ROWS = 17;
constexpr int LEVEL_COLUMNS = 4;
constexpr int HIGH_SCORE_ROWS = 20;
constexpr int HIGH_SCORE_COLUMNS = 2;  // one column per list

// What each table must hold at least, because its readers read that far
// without looking: the game refuses a "/db" with less, and the compiler
// writes none.
struct TableShape {
  int table;
  int columns;
  int rows;
};

inline constexpr TableShape TABLE_SHAPES[] = {
    {DB_VIEWS, VIEW_COLUMNS, VIEW_COUNT},
    {DB_COMMANDS, 1, CMD_PLATFORM_RESUME + 1},
    {DB_JUNCTIONS, 1, 0},
    {DB_JUNCTION_BRANCHES, 1, 0},
    {DB_TRANSITIONS, TRANSITION_COLUMNS, 0},
    {DB_STRING_GROUPS, 1, STRING_COUNT},
    {DB_OUTFIT_GROUPS, 1, OUTFIT_GROUP_ROWS},
    {DB_SOUND_GROUPS, 1, SOUND_GROUP_ROWS},
    {DB_LEVELS, LEVEL_COLUMNS, LEVEL_ROWS},
    {DB_DEFAULT_HIGH_SCORES, HIGH_SCORE_COLUMNS, HIGH_SCORE_ROWS},
};

}  // namespace defaultpkg::dbformat
