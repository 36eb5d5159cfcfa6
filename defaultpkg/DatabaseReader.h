#pragma once
// The "/db" reader: bytes in, tables out, or the text of what is wrong.
// It keeps no state, so tests and fuzzers call it directly; the application
// class loads the resource and stores what it returns
// (AppQELplim_database.cpp).
#include <cstddef>
#include <string>
#include <vector>

namespace defaultpkg {

struct DbTables {
  // Per table its column count, and all its values row after row.
  std::vector<int> columns;
  std::vector<std::vector<int>> values;
};

// Empty when the first `length` bytes of `data` hold whole tables, which
// are then in `out`; otherwise what is wrong (naming the table), and `out`
// is left empty.
std::string parseDbTables(const unsigned char* data, std::size_t length, DbTables& out);

}  // namespace defaultpkg
