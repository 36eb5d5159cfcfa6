#pragma once
// The route of the inflater's long copies in a benchmark: the processor's
// own unless PLIM_COPY_ROUTE names another (wide, library or pieces), so
// that one machine can time each. Prints the route taken.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "com/kestrovane/zip/InflaterInputStream.h"

namespace benchroute {

inline void chooseCopyRoute() {
  namespace copypaths = com::kestrovane::zip::copypaths;
  if (const char* wanted = std::getenv("PLIM_COPY_ROUTE")) {
    for (auto route : {copypaths::Route::kPieces, copypaths::Route::kWide, copypaths::Route::kLibrary}) {
      if (std::strcmp(wanted, copypaths::name(route)) == 0) copypaths::use(route);
    }
  }
  std::printf("Inflater's long copies: the %s route (this processor's own: %s)\n",
              copypaths::name(copypaths::inUse()), copypaths::name(copypaths::preferred()));
}

}  // namespace benchroute
