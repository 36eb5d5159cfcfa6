// Stand-ins for what the effects lane builds, so the maps link before it
// lands: the particle puff of the zone reveal draws nothing yet.
#include "defaultpkg/Unit.h"

namespace defaultpkg {

void Unit::drawBasicParticlePuff(int, int, int, int, int, int, int, int, bool) {}

}  // namespace defaultpkg
