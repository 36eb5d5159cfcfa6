// Any bytes as the string check rules "/$check": the reader either refuses
// them with a reason or accepts a rule list ended by its mark.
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
  const char* error = AppQELplim::_parseStringCheckRules(reinterpret_cast<const char*>(data), static_cast<int>(size));
  // Accepted rules end with the mark -1.
  if (!error && size < 2) __builtin_trap();
  return 0;
}
