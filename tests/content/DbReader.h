#pragma once
// A reader of the "/db" format written from its description, independent of
// the compiler, so the tests check the bytes the game will load.
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace content_test {

struct ReadTable {
  int columns = 0;
  std::vector<int> widths;
  std::vector<std::int32_t> values;  // row after row
  int rows() const { return columns ? static_cast<int>(values.size()) / columns : 0; }
  std::int32_t at(int row, int column) const { return values.at(row * columns + column); }
};

inline std::vector<ReadTable> readDatabase(const std::vector<std::uint8_t>& bytes) {
  std::size_t p = 3;  // three bytes nobody reads
  auto byte = [&]() -> std::uint8_t {
    if (p >= bytes.size()) throw std::runtime_error("database ends early");
    return bytes[p++];
  };
  int count = static_cast<std::int8_t>(byte());
  std::vector<ReadTable> tables;
  for (int t = 0; t < count; ++t) {
    ReadTable table;
    table.columns = static_cast<std::int8_t>(byte());
    for (int c = 0; c < table.columns; ++c) table.widths.push_back(static_cast<std::int8_t>(byte()));
    int rows = byte() << 8;
    rows |= byte();
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < table.columns; ++c) {
        std::int32_t v = 0;
        for (int b = 0; b < table.widths[c]; ++b) {
          std::uint8_t x = byte();
          // The first byte is signed, the others unsigned.
          v = b == 0 ? static_cast<std::int8_t>(x)
                     : static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 8 | x);
        }
        table.values.push_back(v);
      }
    }
    tables.push_back(table);
  }
  if (p != bytes.size()) throw std::runtime_error("bytes after the last table");
  return tables;
}

}  // namespace content_test
