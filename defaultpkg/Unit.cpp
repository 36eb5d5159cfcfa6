#include "defaultpkg/Unit.h"

namespace defaultpkg {

bool Unit::boostPressed = false;

Unit::~Unit() = default;

void Unit::updateNextMovementDirection() {}

void Unit::handleKeys() {}

void Unit::collectLeachBotOfColor(int) {}

void Unit::setBoostPressed() { boostPressed = true; }

void Unit::__staticInitializer() {}

void Unit::__staticFinalizer() {}

}  // namespace defaultpkg
