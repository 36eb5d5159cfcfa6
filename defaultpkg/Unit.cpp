/*
 * Creates, steps and removes moving sprites, choosing by kind between the avatar and the rest. For
 * an enemy, checkCondition picks nextLocation and act commits it, so the check has to come first
 * in a step. The avatar goes through checkConditionPlim and handleKeys instead. Its movement state
 * is static: __staticInitializer sets all of it, and constructing an avatar resets only part.
 */
#include "defaultpkg/Unit.h"

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using A = AppQELplim;
namespace lf = levelformat;

ArrayReference<int> Unit::PLIM_SIZE_ACCELERATION_FACTOR_FP;
ArrayReference<int> Unit::PLIM_SIZES;
ArrayReference<char> Unit::GRIX_WALK_SPEED;
ArrayReference<int> Unit::avatarWobblePhase;
ArrayReference<int> Unit::avatarWobbleDampFactor;
ArrayReference<int> Unit::avatarWobbleDampening;
ArrayReference<int> Unit::avatarWobbleAmplitude;
ArrayReference<int> Unit::avatarWobbleVisualAmplitude;
ArrayReference<int> Unit::avatarBySpeedDeformation;
int Unit::avatarHeading = 0;

int Unit::currentSpeed = 0;
int Unit::targetAngle = 0;
int Unit::newHeadingAngle = 0;
int Unit::nextMovementDirection = 0;
bool Unit::boostPressed = false;
bool Unit::needsKeyReleaseBeforeNextAcceleration = false;
int Unit::slowCounter = 0;
int Unit::lastBrakeDirection = 0;
int Unit::lastKeyPressTime = 0;
int Unit::lastKeyPressDirection = 0;
int Unit::realX = 0;
int Unit::realY = 0;
int Unit::_lastCollisionTime = 0;
int Unit::_lastCollisionTick = 0;
int Unit::beforeCollisionHeading = 0;
long long Unit::lastKnownCollisionFreePosition = 0;
int Unit::lastSpeed = 0;
bool Unit::stopped = false;
int Unit::plimMovementChangeTime = 0;
Reference<Sprite> Unit::jumpTarget;
long long Unit::jumpStartLocation = 0;
int Unit::jumpDuration = 0;
int Unit::jumpCounter = 0;
int Unit::jumpDurationReciprocalFixed = 0;
bool Unit::jumpAgain = false;
bool Unit::jumpLandingFlag = false;
int Unit::jumpLandingCounter = 0;

namespace {

ArrayReference<int> ints(std::initializer_list<int> values) {
  ArrayReference<int> a(new Array<int>(static_cast<int>(values.size())));
  int i = 0;
  for (int v : values) a[i++] = v;
  return a;
}

// Has to equal A::vector(-1, -1), because the enemy code tests nextLocation against that value.
constexpr long long NO_LOCATION = static_cast<long long>(0xFFFFFFFFFFFFFFFFull);  // (-1, -1)

}  // namespace

Unit::Unit(char kind, int parameter) : Sprite(A::Instance, kind, 0, parameter) {
  if (kind != lf::KIND_AVATAR) {
    // Returning here keeps the creation of an enemy from resetting the avatar's shared movement
    // state below.
    nextLocation = NO_LOCATION;
    return;
  }
  lastKeyPressDirection = 0;
  lastBrakeDirection = 0;
  lastKeyPressTime = -1;
  beforeCollisionHeading = -1;
  needsKeyReleaseBeforeNextAcceleration = false;
  slowCounter = 0;
  boostPressed = false;
  jumpTarget.release();
  jumpAgain = false;
  jumpLandingFlag = false;
  jumpLandingCounter = 0;
  stopped = true;
  plimMovementChangeTime = 0;
  lastSpeed = 0;
  _lastCollisionTime = 0;
}

Unit::~Unit() = default;

// Radii are in fixed point with 12 fraction bits: 49152 is 12 world units and 196608 is 48. The
// avatar's radius follows its current size.
int Unit::getCollisionRadius() {
  switch (kind) {
    case lf::KIND_AVATAR:
      return PLIM_SIZES[A::plimSize];
    case lf::KIND_GRIX_PATROL:
    case lf::KIND_GRIX_TROOP:
    case lf::KIND_VEHICLE:
      return 49152;
    case lf::KIND_BIG_VEHICLE:
      return 196608;
    default:
      return 0;
  }
}

void Unit::remove() {
  if (kind == lf::KIND_AVATAR) {
    // The static reference would otherwise keep the target sprite alive after the avatar has gone.
    jumpTarget.release();
  } else {
    countKill();
  }
  Sprite::remove();
}

bool Unit::supportsCollisions() { return true; }

void Unit::checkCondition() {
  updateVisibility(col, row);
  if (kind == lf::KIND_AVATAR) {
    checkConditionPlim();
  } else {
    checkConditionEnemy();
  }
}

// A blocked enemy stays where it is. After a move nextLocation is cleared, so a step in which the
// check chooses no new place does not commit an old one.
void Unit::act() {
  if (kind == lf::KIND_AVATAR) {
    handleKeys();
  } else if (!blocked && nextLocation != NO_LOCATION) {
    setLocation(nextLocation);
    nextLocation = NO_LOCATION;
  }
}

void Unit::__fieldInitializer() {}

void Unit::__staticInitializer() {
  // With 12 fraction bits these are 1.0, 1.25, 1.5 and 2.0.
  PLIM_SIZE_ACCELERATION_FACTOR_FP = ints({4096, 5120, 6144, 8192});
  PLIM_SIZES = ints({lf::PLIM_RADIUS_FP[0], lf::PLIM_RADIUS_FP[1], lf::PLIM_RADIUS_FP[2], lf::PLIM_RADIUS_FP[3]});
  // Indexed by kind minus KIND_GRIX_PATROL, so the troop kind has to follow the patrol kind
  // directly. The values are whole world units per step: 1 for a patrol, 2 for a troop.
  GRIX_WALK_SPEED = new Array<char>(2);
  GRIX_WALK_SPEED[0] = 1;
  GRIX_WALK_SPEED[1] = 2;
  avatarWobblePhase = ints({0, 0});
  avatarWobbleDampFactor = ints({0, 0});
  avatarWobbleDampening = ints({0, 0});
  avatarWobbleAmplitude = ints({0, 0});
  avatarWobbleVisualAmplitude = ints({0, 0});
  avatarBySpeedDeformation = ints({255, 255});
  avatarHeading = -1;
  // The plim's state as at program start, for every game of the process.
  currentSpeed = targetAngle = newHeadingAngle = nextMovementDirection = 0;
  boostPressed = needsKeyReleaseBeforeNextAcceleration = false;
  slowCounter = lastBrakeDirection = lastKeyPressTime = lastKeyPressDirection = 0;
  realX = realY = 0;
  _lastCollisionTime = _lastCollisionTick = beforeCollisionHeading = 0;
  lastKnownCollisionFreePosition = jumpStartLocation = 0;
  lastSpeed = plimMovementChangeTime = 0;
  stopped = false;
  jumpDuration = jumpCounter = jumpDurationReciprocalFixed = 0;
  jumpAgain = jumpLandingFlag = false;
  jumpLandingCounter = 0;
}

void Unit::__staticFinalizer() {
  PLIM_SIZE_ACCELERATION_FACTOR_FP.release();
  PLIM_SIZES.release();
  GRIX_WALK_SPEED.release();
  avatarWobblePhase.release();
  avatarWobbleDampFactor.release();
  avatarWobbleDampening.release();
  avatarWobbleAmplitude.release();
  avatarWobbleVisualAmplitude.release();
  avatarBySpeedDeformation.release();
  jumpTarget.release();
}

}  // namespace defaultpkg
