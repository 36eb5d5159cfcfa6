#pragma once
// The application property file, checked before it is copied into the
// bundle: the runtime reads it byte by byte and keeps at most 32 entries.
#include <string>
#include <vector>

#include "contentc/Model.h"

namespace contentc {

struct PropertyRules {
  // The shipped file: the keys the game reads are there, and the settings
  // of a release (cheats off, no games-catalogue link).
  bool release = false;
};

void checkProperties(const std::string& file, const std::string& bytes,
                     const PropertyRules& rules,
                     std::vector<Diagnostic>& diagnostics);

}  // namespace contentc
