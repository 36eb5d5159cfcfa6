// Any bytes as a level block: the check must end without a fault, and a
// block it accepts must set up a level without reading or writing outside
// the world's tables.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/StaticInitializationService.h"
#include "host/headless/HeadlessHost.h"

using defaultpkg::AppQELplim;

namespace {

// "/db" with an empty table for each of tables 0 to 7 and the 17 rows of
// the level table, which the settings command reads.
std::vector<std::uint8_t> database() {
  std::vector<std::uint8_t> db = {'F', 'Z', 'Z', 10};
  for (int t = 0; t < 8; ++t) db.insert(db.end(), {1, 1, 0, 0});
  db.insert(db.end(), {4, 1, 1, 1, 1, 0, 17});
  for (int r = 0; r < 17; ++r) db.insert(db.end(), {12, 3, 6, 2});
  db.insert(db.end(), {2, 1, 1, 0, 0});
  return db;
}

void initialiseOnce() {
  static host::headless::HeadlessHost* host = nullptr;
  if (host) return;
  host = new host::headless::HeadlessHost();
  defaultpkg::StaticInitializationService::__initStaticData();
  std::vector<std::uint8_t> db = database();
  AppQELplim::_parseDatabaseTables(reinterpret_cast<const char*>(db.data()), static_cast<int>(db.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > 65535) return 0;
  initialiseOnce();
  const char* bytes = reinterpret_cast<const char*>(data);
  if (AppQELplim::_checkLevelBlock(bytes, static_cast<int>(size)) != nullptr) return 0;
  AppQELplim::currentGameMode = static_cast<int>(size % 3);
  AppQELplim::preloadLevel();
  std::memcpy(AppQELplim::resourceBuffer->data, data, size);
  AppQELplim::_setUpLevelFromBuffer();
  AppQELplim::tickSprites();
  AppQELplim::cleanUpLevel();
  return 0;
}
