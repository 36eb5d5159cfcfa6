#include "Player.h"

namespace autoplay {

// The training level's tutorial is played by the default play for now.
bool tutorialTick(Driver&) { return false; }

}  // namespace autoplay
