// Any bytes as the "/db" file: the loader either refuses them with a message
// and stores nothing, or stores tables whose every value can be read; the
// check of the tables the view flow reads then answers without a fault.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "defaultpkg/AppQELplim.h"

using defaultpkg::AppQELplim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  // A buffer of exactly the input's size, so a read past it is caught.
  std::vector<char> exact(data, data + size);
  AppQELplim::_dbTables.release();
  AppQELplim::_dbRowSizes.release();
  const char* error = AppQELplim::_parseDatabaseTables(exact.data(), static_cast<int>(size));
  if (error) {
    if (!*error || AppQELplim::_dbTables) __builtin_trap();
  } else {
    if (!AppQELplim::_dbTables || !AppQELplim::_dbRowSizes) __builtin_trap();
    volatile unsigned sum = 0;
    for (int t = 0; t < AppQELplim::_dbTables->length; ++t) {
      if (!AppQELplim::_dbTables[t]) continue;
      const int rows = AppQELplim::_getRowCount(t);
      const int columns = AppQELplim::_dbRowSizes[t];
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) sum = sum + static_cast<unsigned>(AppQELplim::readDatabase(t, r, c));
    }
    (void)AppQELplim::_checkDatabaseTables();
  }
  AppQELplim::_dbTables.release();
  AppQELplim::_dbRowSizes.release();
  return 0;
}
