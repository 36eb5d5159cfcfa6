// Stand-in for what the buildings' colour picker will provide: the least
// that lets the view painters run.
#include "defaultpkg/AppQELplim.h"

namespace defaultpkg {

using java::lang::String;

int AppQELplim::getNextBuildingColor(int previous, bool gameColors) {
  effect_randseed = static_cast<int>(static_cast<unsigned>(effect_randseed) + 1u);
  const unsigned k = 0xDEECE66Du;
  const int n = static_cast<int>(((static_cast<unsigned>(effect_randseed) ^ k) * k + 11u) & 0x7FFFFFFFu);
  int i = (n % 28) >> 2;
  const int* table = gameColors ? GAME_COLORS : CITY_SCAPE_COLORS;
  if (table[i] == previous) i = (i + 1) % 7;
  return table[i];
}

}  // namespace defaultpkg
