#include "Player.h"

namespace autoplay {

// Missions are left to their givers for now: the default play paints and
// heads for the exit.
bool missionsTick(Driver&) { return false; }

}  // namespace autoplay
