// Any bytes as the "/db" file: the reader either names what is wrong and
// gives no tables, or gives tables whose every value can be read; stored by
// the application class, the check of the tables the view flow reads then
// answers without a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/DatabaseReader.h"

using defaultpkg::AppQELplim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  // A buffer of exactly the input's size, so a read past it is caught.
  const std::vector<unsigned char> exact(data, data + size);
  defaultpkg::DbTables tables;
  const std::string error = defaultpkg::parseDbTables(exact.data(), exact.size(), tables);
  if (!error.empty()) {
    if (!tables.columns.empty() || !tables.values.empty()) __builtin_trap();
    return 0;
  }
  if (tables.columns.size() != tables.values.size()) __builtin_trap();
  volatile unsigned sum = 0;
  for (size_t t = 0; t < tables.values.size(); ++t) {
    if (tables.columns[t] < 0) __builtin_trap();
    if (tables.columns[t] > 0 && tables.values[t].size() % static_cast<size_t>(tables.columns[t]) != 0) {
      __builtin_trap();
    }
    for (int v : tables.values[t]) sum = sum + static_cast<unsigned>(v);
  }

  AppQELplim::_dbTables.release();
  AppQELplim::_dbRowSizes.release();
  const std::vector<char> bytes(data, data + size);
  if (AppQELplim::_parseDatabaseTables(bytes.data(), static_cast<int>(size))) __builtin_trap();
  if (!AppQELplim::_checkDatabaseTables()) (void)AppQELplim::_checkViewFlowTables();
  AppQELplim::_dbTables.release();
  AppQELplim::_dbRowSizes.release();
  return 0;
}
