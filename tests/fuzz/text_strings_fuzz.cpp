// Any bytes as the string file "/en": the index either refuses them with a
// reason or points every entry inside the file.
#include <cstddef>
#include <cstdint>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/StaticInitializationService.h"
#include "host/headless/HeadlessHost.h"

using defaultpkg::AppQELplim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static bool ready = [] {
    // The statics need the host's services (the clock seeds the random
    // generator).
    static host::headless::HeadlessHost host;
    defaultpkg::StaticInitializationService::__initStaticData();
    return true;
  }();
  (void)ready;
  if (size > (1 << 16)) return 0;
  if (AppQELplim::_parseStringIndex(reinterpret_cast<const char*>(data), static_cast<int>(size))) return 0;
  for (int id = 0; id < AppQELplim::LOADED_STRING_COUNT; ++id) {
    int at = AppQELplim::_stringOffsets[id];
    if (at == 0) continue;
    if (at < 5 || static_cast<size_t>(at) + 4 > size) __builtin_trap();
    size_t length = static_cast<size_t>(data[at] << 8 | data[at + 1]);
    if (static_cast<size_t>(at) + 2 + length > size) __builtin_trap();
  }
  return 0;
}
