/*
 * Decodes a byte block of integer tables into column counts and flat value lists. The first pass
 * walks the whole layout and checks every size against the data's length; the second relies on
 * those checks and reads without bounds tests. An empty string reports success, and any error
 * returns before the output is filled.
 */
#include "defaultpkg/DatabaseReader.h"

#include <cstdint>

#include "defaultpkg/formats/DbFormat.h"

namespace defaultpkg {

namespace {

std::string tableError(int table, const char* what) { return "table " + std::to_string(table) + " " + what; }

int signedByte(unsigned char b) { return static_cast<signed char>(b); }

// A w-byte big-endian two's-complement value: the first byte signed, the
// rest unsigned; only the low 32 bits of a wider value are kept.
int readValue(const unsigned char* p, int width) {
  int value = 0;
  for (int b = 0; b < width; ++b) {
    // The first byte carries the sign through the later shifts: FF FE becomes -1, then -2.
    value = b == 0 ? signedByte(p[0]) : static_cast<int>(static_cast<std::uint32_t>(value) << 8 | p[b]);
  }
  return value;
}

int rowCount(const unsigned char* p) { return p[0] << 8 | p[1]; }

}  // namespace

std::string parseDbTables(const unsigned char* bytes, std::size_t size, DbTables& out) {
  out = DbTables{};
  auto length = static_cast<long long>(size);
  if (length < dbformat::HEADER_BYTES) return "it is shorter than its 4-byte header";
  int tableCount = signedByte(bytes[dbformat::IGNORED_HEADER_BYTES]);

  // First make sure every record lies inside the data, so that nothing is
  // read past it and nothing is returned from a damaged file.
  long long p = dbformat::HEADER_BYTES;
  for (int i = 0; i < tableCount; ++i) {
    if (p + 1 > length) return tableError(i, "is cut off before its column count");
    int columns = signedByte(bytes[p]);
    p += 1;
    if (columns < 0) return tableError(i, "has a negative column count");
    // The widths and the row count are checked together, before either is read.
    if (p + columns + dbformat::ROW_COUNT_BYTES > length) {
      return tableError(i, "is cut off in its column widths or row count");
    }
    long long rowBytes = 0;
    for (int c = 0; c < columns; ++c) {
      int width = signedByte(bytes[p + c]);
      // A column of width 0 or less takes no bytes. Widths 1, 2 and 0 make 3 bytes a row, so 10
      // rows take 30.
      if (width > 0) rowBytes += width;
    }
    p += columns;
    int rows = rowCount(bytes + p);
    p += dbformat::ROW_COUNT_BYTES;
    p += rows * rowBytes;
    if (p > length) return tableError(i, "is cut off in its values");
  }

  // A negative table count is treated as no tables.
  int n = tableCount > 0 ? tableCount : 0;
  out.columns.resize(static_cast<std::size_t>(n));
  out.values.resize(static_cast<std::size_t>(n));
  p = dbformat::HEADER_BYTES;
  for (int i = 0; i < n; ++i) {
    int columns = signedByte(bytes[p]);
    p += 1;
    const unsigned char* widths = bytes + p;
    p += columns;
    int rows = rowCount(bytes + p);
    p += dbformat::ROW_COUNT_BYTES;
    std::vector<int>& values = out.values[static_cast<std::size_t>(i)];
    // Values are stored row by row, so row r, column c is at r * columns + c. Resizing fills them
    // with 0.
    values.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    std::size_t k = 0;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        int width = signedByte(widths[c]);
        if (width > 0) {
          values[k] = readValue(bytes + p, width);
          p += width;
        }
        // The index advances for columns without bytes too; they keep their 0 and later values
        // stay in place.
        ++k;
      }
    }
    out.columns[static_cast<std::size_t>(i)] = columns;
  }
  return std::string();
}

}  // namespace defaultpkg
