// The plim's movement: input to a steering angle and a speed, friction, the
// step along the heading, the probes against tiles and markers, bounces off
// buildings and sprites, the jump attack and the wobble.
//
// Everything is integer arithmetic in 20.12 fixed point, so a run replays
// bit for bit. The plim's angles use the convention of polarToVector (128 up
// the screen); angle() of a vector measures the other way, hence
// normalizeAngle(-angle(v)) where a vector becomes a heading.
#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

using A = AppQELplim;
namespace lf = levelformat;

namespace {

// Works out where the plim goes in a step and commits it separately. handleKeys() reduces keys,
// pointer and touch button to nextMovementDirection or a jump. checkConditionPlim() turns the
// heading, applies friction and proposes nextLocation, which the tile and sprite tests can refuse
// through blocked. move() then commits nextLocation and newHeadingAngle, so it relies on
// checkConditionPlim() having filled them. Steering comes last in move(), so a new targetAngle and
// speed first take effect in the next proposal.
constexpr int HALF_CELL_FP = 24576;  // 6.0
constexpr int FX_REVITALIZE = 1;
constexpr int FX_SMASH = 3;
constexpr int FX_WATER_SPLASH = 6;
constexpr int FX_END_SPLASH = 8;
constexpr int SOUND_JUMP = 23;
constexpr int SOUND_PAINT_DECOR = 31;
constexpr int SCORE_SQUASHED_GRIX = 40;
constexpr int SCORE_SQUASHED_GRIX_VEHICLE = 100;
constexpr int JUMP_TIME_REWARD_MS = 5000;
constexpr int BOUNCE_FORCE = 192;
constexpr int BOUNCE_DAMP = 8;

bool isVehicle(int kind) { return kind == lf::KIND_VEHICLE || kind == lf::KIND_BIG_VEHICLE; }

// A sprite mostly to the left or right of the plim, or an input angle
// mostly along x.
bool mostlyHorizontal(int a) { return a <= 63 || a > 448 || (193 <= a && a <= 319); }

// A full turn is 512 units, so 64 is 45 degrees. Besides plain left, a contradictory combination
// such as up with down also ends in the default and yields 256.
int directionAngle(int bits, int heading) {
  switch (bits) {
    case 0: return heading;
    case A::DIR_UP: return 128;
    case A::DIR_RIGHT: return 0;
    case A::DIR_UP | A::DIR_RIGHT: return 64;
    case A::DIR_DOWN: return 384;
    case A::DIR_DOWN | A::DIR_RIGHT: return 448;
    case A::DIR_UP | A::DIR_LEFT: return 192;
    case A::DIR_DOWN | A::DIR_LEFT: return 320;
    default: return 256;
  }
}

}  // namespace

// ---- Placing and stopping ----

void Unit::initializePlim(int c, int r, int h) {
  heading = h;
  kind = lf::KIND_AVATAR;
  _lastCollisionTick = 0;
  plimMovementChangeTime = 0;
  stopped = true;
  lastSpeed = 0;
  const long long point = A::getCellCenter(c, r);
  if (attached) {
    setLocation(point);
  } else {
    // Held while the engine decides, so a refusal does not free it.
    ++refCount;
    place(point);
    --refCount;
  }
  A::dampedAnchorLoc = point;
  A::setAnchor(point, true);
  nextLocation = location;
  // Needs the heading assigned above, because it copies heading into the two other angles.
  stopInstantly();
  A::moveAnchor();
  updateVisibility(c, r);
}

void Unit::stopInstantly() {
  currentSpeed = 0;
  // With all three angles equal the next step computes a turn of zero, so no leftover steering
  // swings the plim round after a stop.
  targetAngle = newHeadingAngle = heading;
  blocked = false;
  vector = 0;
  A::emptyAnchorAdvance();
}

// Goes back to the position move() last committed. A blocked step commits the old location again,
// so a refused nextLocation is not recorded there.
void Unit::resolveStuck() {
  setLocation(lastKnownCollisionFreePosition);
  stopInstantly();
}

// ---- The physics step ----

bool Unit::checkConditionPlim() {
  // The turn takes the shorter way round the circle. From heading 448 to target 64 the plain
  // difference is -384; adding 512 gives 128, so the plim turns through 0 rather than back through
  // 256.
  int d = targetAngle - heading;
  if (heading > 256 && targetAngle < heading - 256) {
    d += 512;
  } else if (heading <= 256 && targetAngle > 256 && heading < targetAngle - 256) {
    d -= 512;
  }
  // Half of the remaining turn is made per step, which gives a smooth curve. The shift rounds
  // down, so a remainder of 1 adds nothing while a remainder of -1 is still closed.
  newHeadingAngle = A::addAngles(heading, d >> 1);
  // Fast plims wander: r grows by one for each 32.0 of speed, and the random offset starts at r =
  // 3, a speed of 393216 (96.0).
  const int r = currentSpeed >> 17;
  if (r > 2) newHeadingAngle += r - A::getPositiveRandom(2 * r);
  newHeadingAngle = A::normalizeAngle(newHeadingAngle);

  // Friction per step is 5.0 up to the single-press limit and 9.375 above it; water raises these
  // to 40.0 and 75.0.
  int friction = currentSpeed <= SINGLE_PRESS_MAX_SPEED_LIMIT_FP ? 20480 : 38400;
  if (A::isAvatarOnWater()) {
    friction *= 8;
    if (currentSpeed > SLOW_SPEED_FP) A::createEffect(FX_WATER_SPLASH, location);
  }
  currentSpeed = A::max(0, currentSpeed - friction);

  // In a jump the position comes from the interpolation, not from speed and heading. The three
  // angles are then derived from the movement, so that the probes point along the flight.
  if (jumpTarget) {
    nextLocation = interpolateJumpPosition(jumpCounter);
    vector = A::subtract(nextLocation, location);
    heading = newHeadingAngle = targetAngle = A::normalizeAngle(-A::angle(vector));
  } else if (currentSpeed != 0) {
    vector = A::polarToVector(newHeadingAngle, A::divide(currentSpeed, STEP_DIVISOR_FP));
    nextLocation = A::add(location, vector);
  } else {
    vector = 0;
    nextLocation = location;
  }

  // This must follow the proposal, since the tests read vector, nextLocation and newHeadingAngle
  // and may turn the plim or slow it. Resetting nextLocation lets move() commit a blocked step
  // without a special case.
  if (handleCollisionWhileMoving()) {
    blocked = true;
    nextLocation = location;
  } else {
    blocked = false;
  }
  return blocked;
}

bool Unit::handleCollisionWhileMoving() {
  // A standing plim skips the tile probes but can still be hit by a sprite that moves into it.
  if (vector == 0) return checkCollisionWithOtherSprites(location);
  if (A::isInsideGrid(nextLocation)) {
    // Tiles go first, so a step already stopped by terrain does not bounce off a sprite as well.
    if (isCollisionWithTileOrObject()) return true;
    return checkCollisionWithOtherSprites(nextLocation);
  }
  if (A::levelEnded) {
    // After the level the plim rolls off the grid and leaves the world.
    A::createEffect(FX_END_SPLASH, location);
    remove();
  } else {
    vector = 0;
  }
  return true;
}

bool Unit::isCollisionWithTileOrObject() {
  const int r = PLIM_SIZES[A::plimSize];
  // All three probes from the headings at entry: a side probe's turn does
  // not move the probes tested after it.
  const int newHeading = newHeadingAngle;
  const int oldHeading = heading;
  // Order matters here: index 0 is the front, 1 the left side and 2 the right side. Heading 0
  // points right and +128 points up the screen, which is the plim's left.
  const long long newProbes[3] = {A::add(nextLocation, A::polarToVector(newHeading, r)),
                                  A::add(nextLocation, A::polarToVector(newHeading + 128, r)),
                                  A::add(nextLocation, A::polarToVector(newHeading - 128, r))};
  const long long oldProbes[3] = {A::add(location, A::polarToVector(oldHeading, r)),
                                  A::add(location, A::polarToVector(oldHeading + 128, r)),
                                  A::add(location, A::polarToVector(oldHeading - 128, r))};
  // Only the front probe can make this return true. A side probe may turn the plim or change the
  // cell, but it lets the step go on.
  for (int i = 0; i < 3; ++i) {
    if (handleTileCollision(newProbes[i], oldProbes[i], i == 0, i == 2)) return true;
  }
  return false;
}

bool Unit::handleTileCollision(long long newProbe, long long oldProbe, bool front, bool rightSide) {
  // A probe left of or above the grid lies outside it, as one right of or
  // below it does; read toward zero it would fall in the first column or
  // row, and a plim pushed into an open left or top border would roll on
  // until its centre left the grid, where every step is blocked and no
  // steering runs.
  const int c = A::toColOrRow(A::x(newProbe));
  const int r = A::toColOrRow(A::y(newProbe));
  const int tile = A::getTile(c, r);
  int marker = 0;
  // Once the level has ended, tile 0 lets the probe through, so the plim can roll out to the point
  // where handleCollisionWhileMoving() removes it.
  if (A::levelEnded) {
    if (tile == 0) return false;
    marker = A::getMarkerInsideGrid(c, r);
  } else if (tile != 0) {
    marker = A::getMarkerInsideGrid(c, r);
  }
  if (!A::isCollidingTile(tile, marker)) return false;

  if (tile & A::TILE_BUILDING) {
    A::plimCollidedToBuilding(c, r, tile, true);
  } else if ((marker >= 1 && marker <= 12) || marker == lf::MARKER_PAINTED_PROP || marker == lf::MARKER_BARE_PROP) {
    // True means the obstacle was broken, so the probe passes. A painted or unpainted prop returns
    // false and still bounces the plim below.
    if (collideToMarker(c, r, tile, marker)) return false;
  }

  if (!front) {
    // Turns 45 degrees away from the side that touched, without losing speed. nextLocation is
    // already fixed, so the turn shows from the next step.
    correctDirectionAfterCollision(rightSide ? heading + 64 : heading - 64, false, true);
    return false;
  }

  const int cx = A::getCellCenter(c);
  const int cy = A::getCellCenter(r);
  const int left = cx - HALF_CELL_FP, right = cx + HALF_CELL_FP;
  const int top = cy - HALF_CELL_FP, bottom = cy + HALF_CELL_FP;
  const int qx = A::x(oldProbe);
  const int qy = A::y(oldProbe);
  // The old front probe tells which face was crossed. For a cell spanning 94.0 to 106.0 both ways,
  // an old probe at (100.0, 92.0) is inside in x but not in y, so it came through the top and the
  // bounce is vertical.
  const bool inX = left < qx && qx < right;
  const bool inY = top < qy && qy < bottom;
  bool vertical;
  if (inX && !inY) {
    vertical = true;
  } else if (inY && !inX) {
    vertical = false;
  } else if (A::isCollidingCell(qx < left ? c - 1 : c + 1, r)) {
    vertical = true;
  } else if (A::isCollidingCell(c, qy <= top ? r - 1 : r + 1)) {
    vertical = false;
  } else {
    // Open: the face the new probe point lies nearer to was hit.
    const int px = A::x(newProbe);
    const int py = A::y(newProbe);
    const int toSide = A::min(A::abs(px - left), A::abs(right - px));
    const int toTopOrBottom = A::min(A::abs(py - top), A::abs(bottom - py));
    vertical = toTopOrBottom < toSide;
  }
  if (vertical) {
    // Mirrors the heading on a horizontal face: 64 (up right) becomes 448 (down right). The side
    // case below turns 64 into 192 (up left).
    correctDirectionAfterCollision(512 - newHeadingAngle, true, true);
    giveBouncingForceForAvatar(BOUNCE_AXIS_Y, BOUNCE_FORCE, BOUNCE_DAMP);
  } else {
    correctDirectionAfterCollision(256 - newHeadingAngle, true, true);
    giveBouncingForceForAvatar(BOUNCE_AXIS_X, BOUNCE_FORCE, BOUNCE_DAMP);
  }
  return true;
}

// Returns true only when an obstacle is broken, which takes plimSize 1 for the small kind and 2
// for the big one. Painting and unpainting swap the marker for its counterpart and score +100 and
// -100, so doing one after the other leaves the score as it was.
bool Unit::collideToMarker(int c, int r, int tile, int marker) {
  auto paint = [&](int code) {
    A::setMarker(c, r, static_cast<char>(code));
    A::createEffect(FX_REVITALIZE, location);
    A::invalidateCell(c, r);
    A::addToLevelScore(100, false);
    if (tile == A::GROUND_GREY_GRASS) A::updateTileType(c, r, static_cast<char>(A::GROUND_PAINTED_GRASS));
    A::playSoundEffect(SOUND_PAINT_DECOR, 100);
  };
  auto unpaint = [&](int code) {
    A::setMarker(c, r, static_cast<char>(code));
    A::invalidateCell(c, r);
    A::addToLevelScore(-100, false);
    if (tile == A::GROUND_PAINTED_GRASS) A::updateTileType(c, r, static_cast<char>(A::GROUND_GREY_GRASS));
  };
  switch (marker) {
    case lf::MARKER_SMALL_OBSTACLE:
    case lf::MARKER_SMALL_OBSTACLE + 1:
      if (A::plimSize < 1) return false;
      A::breakObstacle(marker, c, r, true);
      return true;
    case lf::MARKER_BIG_OBSTACLE:
    case lf::MARKER_BIG_OBSTACLE + 1:
      if (A::plimSize < 2) return false;
      A::breakObstacle(marker, c, r, true);
      return true;
    case lf::MARKER_BARE_DECOR:
      if (A::plimColor <= A::COLOR_BROWN) paint(lf::MARKER_PAINTED_DECOR);
      return false;
    case lf::MARKER_BARE_PROP:
      if (A::plimColor <= A::COLOR_BROWN) paint(lf::MARKER_PAINTED_PROP);
      return false;
    case lf::MARKER_PAINTED_DECOR:
      if (A::plimColor == A::COLOR_DARK) unpaint(lf::MARKER_BARE_DECOR);
      return false;
    case lf::MARKER_PAINTED_PROP:
      if (A::plimColor == A::COLOR_DARK) unpaint(lf::MARKER_BARE_PROP);
      return false;
    default:
      return false;
  }
}

void Unit::correctDirectionAfterCollision(int angle, bool slowDown, bool blockInput) {
  const int a = A::normalizeAngle(angle);
  // Two bounces in a row that would turn the plim back where it was.
  if (_lastCollisionTick == A::gameTick - 1 && A::abs(a - beforeCollisionHeading) <= 2) {
    // Stamping the tick even when the turn is refused keeps the run of consecutive collisions
    // going, so the next tick is compared with the same beforeCollisionHeading.
    _lastCollisionTick = A::gameTick;
    return;
  }
  // handleKeys() ignores directions for INPUT_LOCK_MS after this time, so held input cannot steer
  // straight back into the wall. Bounces off sprites leave it alone.
  if (blockInput) _lastCollisionTime = A::getGameTime();
  beforeCollisionHeading = heading;
  heading = newHeadingAngle = targetAngle = a;
  // Both cuts can apply, the second to the result of the first: 409600 (100.0) becomes 327600 and
  // then 131008, about 32.0. A speed still at or above 817152 (199.5) after the first cut loses
  // only about a fifth.
  if (slowDown) {
    // 64 bits: the product passes 2^31 above 160.0.
    if (currentSpeed > 81920) currentSpeed = static_cast<int>(static_cast<long long>(currentSpeed) * 3276 / 4096);
    if (currentSpeed < 817152) currentSpeed = static_cast<int>(static_cast<long long>(currentSpeed) * 1638 / 4096);
  }
  _lastCollisionTick = A::gameTick;
}

bool Unit::handleCollisionWithSprite(Reference<Sprite> other) {
  if (kind != lf::KIND_AVATAR) return handleCollisionAsEnemy(other);
  // The sprite being jumped at must not stop the flight, or the landing in move() would not be
  // reached.
  if (other == jumpTarget) return false;
  if (other->kind == lf::KIND_REVOLUTIONARY && A::missionStartTime == -1) {
    stopInstantly();
    return true;
  }
  if (!other->solid) return true;
  const int a = A::angle(A::subtract(other->location, nextLocation));
  if (other->circleCollision()) {
    // Sends the plim straight away from the other sprite's centre. Because angle() runs opposite
    // to headings, a sprite straight below gives 128, and 256 - 128 = 128 is up the screen.
    correctDirectionAfterCollision(256 - a, true, false);
  } else if (mostlyHorizontal(a)) {
    correctDirectionAfterCollision(256 - newHeadingAngle, true, false);
    giveBouncingForceForAvatar(BOUNCE_AXIS_X, BOUNCE_FORCE, BOUNCE_DAMP);
  } else {
    correctDirectionAfterCollision(512 - newHeadingAngle, true, false);
    giveBouncingForceForAvatar(BOUNCE_AXIS_Y, BOUNCE_FORCE, BOUNCE_DAMP);
  }
  return true;
}

// ---- Input ----

void Unit::handleKeys() {
  // After a completed level the player's input is not read; the plim steers itself off the grid.
  if (A::levelEnded && A::levelCompleted) {
    // Off the nearest edge; elsewhere the last direction holds.
    if (col <= 4) {
      nextMovementDirection = A::DIR_LEFT;
    } else if (row <= 4) {
      nextMovementDirection = A::DIR_UP;
    } else if (row > A::rowCount - 5) {
      nextMovementDirection = A::DIR_DOWN;
    } else if (col > A::colCount - 5) {
      nextMovementDirection = A::DIR_RIGHT;
    }
    return;
  }
  int direction = A::getAllCurrentGameDirections(false);
  if (direction == 0 && A::pauseSliderStartTime == -1) direction = A::getCurrentPointerDirection();
  // A zeroed direction also skips the press bookkeeping below, so a press during the lock does not
  // open the boost window.
  if (A::getGameTime() < _lastCollisionTime + INPUT_LOCK_MS) direction = 0;
  nextMovementDirection = direction;
  const bool pressed = A::isPointerPressed();
  if (direction != 0 && pressed) {
    lastKeyPressTime = A::getGameTime();
    needsKeyReleaseBeforeNextAcceleration = false;
  }
  if (pressed) {
    A::attackButtonPressed = 2;
    Reference<javax::microedition::lcdui::Image> button = A::EXTRACONTENT_ATTACK_BUTTON_1;
    const int w = button ? button->getWidth() : 0;
    const int h = button ? button->getHeight() : 0;
    const int cx = (A::VIEWPORT_WIDTH - A::VIEWPORT_X) / 2;
    const int cy = A::attackButtonYpos + h / 2;
    const int dx = A::px - cx;
    const int dy = A::py - cy;
    // The touch area is a circle whose radius is the full button width, compared in squares to
    // avoid a root. Without an image w is 0 and the test cannot succeed.
    if (dx * dx + dy * dy < w * w) {
      if (A::plimColor != A::COLOR_DARK) jumpToTarget();
      A::resetAllActions();
      A::resetAllKeys();
    }
  }
}

// ---- Steering ----

void Unit::updateNextMovementDirection() {
  const int s0 = currentSpeed;
  if (s0 > SLOW_SPEED_FP) slowCounter = 0;
  // A requested boost gets through without a direction and then pushes along the current heading.
  // These early exits leave boostPressed set, so the request waits for a later update.
  if ((nextMovementDirection == 0 && !boostPressed) || A::pauseSliderStartTime != -1 || jumpAgain) return;

  int b = directionAngle(nextMovementDirection, heading);
  if (!A::accelerometerEnabled || A::isPointerDown()) {
    const int dx = A::px - (A::x(location) / A::PIXEL_SIZE_FP - A::currentAnchorX);
    const int dy = A::py - (A::y(location) / A::PIXEL_SIZE_FP - A::currentAnchorY);
    // Scales by 300/256 before the distance test. A touch 28 pixels to the right gives 32, whose
    // square 1024 passes; 27 pixels gives 31 and 961, which is too close.
    const int ax = (300 * dx) >> 8;
    const int ay = (300 * dy) >> 8;
    // A touch too close to the plim keeps the last analog vector.
    if (ax * ax + ay * ay > 1000) {
      // Moves the stored vector 200/256 of the way to the touch, smoothing jitter; it carries 8
      // fraction bits. y is negated to point up the screen, so its angle() is already a heading
      // and needs no sign change.
      realX += (((ax << 8) - realX) * 200) >> 8;
      realY += (((-(ay << 8)) - realY) * 200) >> 8;
      b = A::angle(A::vector(realX >> 8, realY >> 8));
    }
  } else {
    A::updateAdjustmentValues(false);
    realX = 150 * A::realAdjX;
    realY = -150 * A::realAdjY;
    b = A::angle(A::vector(realX >> 8, realY >> 8));
  }

  giveBouncingForceForAvatar(mostlyHorizontal(b) ? BOUNCE_AXIS_Y : BOUNCE_AXIS_X, BOUNCE_FORCE, BOUNCE_DAMP);
  const long long v = A::polarToVector(targetAngle, s0);

  // A boost: a touch that began at most 124 ms ago and keeps the direction
  // of the last update. It covers the press step and the two after it, so a
  // touch held on from its first update boosts in its second and third.
  if (lastKeyPressTime != -1 && A::getGameTime() - lastKeyPressTime <= BOOST_WINDOW_MS &&
      lastKeyPressDirection == nextMovementDirection) {
    boostPressed = true;
  }

  if (!boostPressed) {
    if (s0 > SLOW_SPEED_FP) {
      // Adding two vectors of equal length gives a short sum when they oppose each other. At 100.0
      // a right-angle turn sums to about 141 and steers, while a 135-degree turn sums to about 77
      // and brakes.
      const long long w = A::add(v, A::polarToVector(b, s0));
      const int wx = A::x(w) >> 12;
      const int wy = A::y(w) >> 12;
      if (wx * wx + wy * wy <= 9999) {
        // Reversing: slow down on the old course.
        currentSpeed = s0 >> 1;
        needsKeyReleaseBeforeNextAcceleration = true;
        lastBrakeDirection = nextMovementDirection;
        return;
      }
    } else if (needsKeyReleaseBeforeNextAcceleration) {
      // After a brake, holding the same direction is ignored for three slow updates and steers
      // again from the fourth. Another direction releases the latch at once.
      slowCounter += 1;
      if (slowCounter <= 3) {
        if (nextMovementDirection == lastBrakeDirection) return;
        slowCounter = 0;
        needsKeyReleaseBeforeNextAcceleration = false;
      }
    }
  }

  targetAngle = b;
  int h;
  int cap;
  const int factor = PLIM_SIZE_ACCELERATION_FACTOR_FP[A::plimSize];
  if (boostPressed) {
    h = A::divide(2 * BOOST_ENERGY_FP, factor);
    cap = MAX_SPEED_FP;
  } else {
    // Ordinary steering cannot push the plim past the single-press limit, but a plim already
    // faster keeps its speed instead of being cut down to it.
    cap = s0 > SINGLE_PRESS_MAX_SPEED_LIMIT_FP ? s0 : SINGLE_PRESS_MAX_SPEED_LIMIT_FP;
    h = A::divide(STEERING_ENERGY_FP, factor);
    if (s0 > 0 && s0 <= SLOW_SPEED_FP) h >>= 1;
    // From a near standstill the plim faces the new direction at once instead of turning by halves
    // in checkConditionPlim().
    if (s0 < SLOW_SPEED_FP) heading = newHeadingAngle = b;
  }

  const long long w = A::add(v, A::polarToVector(b, h));
  // Divided by 5.0 first, so the squares stay within 32 bits.
  const long long q = A::vector(A::divide(A::x(w), 20480), A::divide(A::y(w), 20480));
  // t is the squared length of the new velocity over 5.0. Unboosted, the root times 5.0 restores
  // that length. Boosted, the factor under the root is 5.0 plus 2.0 per size: at size 2 it is 9.0,
  // so the speed is 3/5 of the length.
  const int t = A::dotProduct(q, q);
  if (boostPressed) {
    currentSpeed = A::sqrtF(A::multiply(t, 20480 + 8192 * A::plimSize));
  } else {
    currentSpeed = A::multiply(A::sqrtF(t), 20480);
  }

  const int rx = realX >> 8;
  const int ry = realY >> 8;
  // The length of the analog vector scales the speed by m/512. The limit of 512 means a long
  // vector can reduce nothing and add nothing.
  const int m = A::min(512, A::sqrtF(rx * rx + ry * ry) >> 4);
  currentSpeed = static_cast<int>(static_cast<long long>(m) * currentSpeed >> 9);

  currentSpeed = A::min(currentSpeed, cap);
  boostPressed = false;
  currentSpeed = A::min(currentSpeed, MAX_SPEED_FP);
  // Recorded only when steering went through; an update that braked or waited leaves the direction
  // that the boost test compares with.
  lastKeyPressDirection = nextMovementDirection;
}

// ---- Commit ----

void Unit::move() {
  if (jumpTarget) {
    if (blocked) {
      // Terrain in the way cancels the jump without a landing.
      jumpTarget.release();
      jumpAgain = false;
      // A bounce during this step may have turned the angles; this puts them back on the line of
      // flight.
      heading = newHeadingAngle = targetAngle = A::normalizeAngle(-A::angle(vector));
    } else {
      jumpCounter += 1;
      if (jumpCounter >= jumpDuration) {
        // Holds the sprite through remove() and the release of jumpTarget.
        Reference<Sprite> target = jumpTarget;
        currentSpeed = currentSpeed < SLOW_SPEED_FP ? SLOW_SPEED_FP : currentSpeed >> 1;
        A::createEffect(FX_SMASH, target->location);
        if (isVehicle(target->kind)) A::createEffect(FX_SMASH, target->location);
        A::addToLevelScore(isVehicle(target->kind) ? SCORE_SQUASHED_GRIX_VEHICLE : SCORE_SQUASHED_GRIX, false);
        A::updateTimeLeft(JUMP_TIME_REWARD_MS, true);
        target->remove();
        jumpTarget.release();
        jumpLandingFlag = true;
        jumpLandingCounter = 0;
        // A second press during the flight chains straight into the next jump, which resets the
        // landing speed to zero through stopInstantly().
        if (jumpAgain && A::targettedSprite) jumpTowardsTarget(A::targettedSprite);
        jumpAgain = false;
      }
    }
  }
  // Compares speeds from one move() to the next, before steering. A start caused by the steering
  // below is therefore noticed one move() later.
  if (lastSpeed == 0 && currentSpeed != 0) {
    plimMovementChangeTime = A::getEffectTime();
    stopped = false;
  } else if (lastSpeed != 0 && currentSpeed == 0) {
    plimMovementChangeTime = A::getEffectTime();
    stopped = true;
  }
  lastSpeed = currentSpeed;
  setLocation(nextLocation);
  heading = newHeadingAngle;
  lastKnownCollisionFreePosition = nextLocation;
  if (!jumpTarget) {
    A::avatarOverTile(col, row);
    // A blocked step gets no steering, so the bounce heading survives until a step succeeds.
    if (!blocked) updateNextMovementDirection();
  }
}

// ---- Jump attack ----

void Unit::jumpToTarget() {
  if (jumpTarget) {
    jumpAgain = true;
  } else if (A::targettedSprite) {
    jumpTowardsTarget(A::targettedSprite);
    jumpAgain = false;
  }
}

void Unit::jumpTowardsTarget(Reference<Sprite> target) {
  stopInstantly();
  // Must be set before getJumpAttackDuration(), which returns 0 without a target and would leave a
  // zero divisor below.
  jumpTarget = target;
  jumpStartLocation = location;
  jumpDuration = getJumpAttackDuration();
  jumpCounter = 0;
  jumpDurationReciprocalFixed = A::divide(4096, jumpDuration << 12);
  A::playEffect(SOUND_JUMP, true);
}

int Unit::getJumpAttackDuration() {
  if (!jumpTarget) return 0;
  const int dx = (jumpTarget->x - x) >> 12;
  const int dy = (jumpTarget->y - y) >> 12;
  const int d = A::sqrtI(dx * dx + dy * dy);
  // One step per 4 whole units: 40 units take 10 steps. The minimum of 1 covers targets closer
  // than 4 units and keeps the reciprocal finite.
  return A::max(1, d >> 2);
}

long long Unit::interpolateJumpPosition(int k) {
  // Maps k out of jumpDuration to 0..511, so 5 of 10 gives about 255, halfway. The target's
  // location is read afresh each time, so the path follows a moving target.
  const int t = A::multiply(A::multiply(k << 12, jumpDurationReciprocalFixed), 511 << 12) >> 12;
  const long long target = jumpTarget->location;
  const long long sx = A::x(jumpStartLocation);
  const long long sy = A::y(jumpStartLocation);
  return A::vector(static_cast<int>(sx + (A::x(target) - sx) * t / 511),
                   static_cast<int>(sy + (A::y(target) - sy) * t / 511));
}

// ---- Wobble ----

void Unit::giveBouncingForceForAvatar(int axis, int force, int dampFactor) {
  // A weaker push does not shorten a stronger wobble still running, yet its damping factor
  // replaces the old one.
  avatarWobbleDampening[axis] = A::max(avatarWobbleDampening[axis], force);
  avatarWobbleDampFactor[axis] = dampFactor;
}

void Unit::updateAvatarSpringModel() {
  for (int axis = 0; axis < 2; ++axis) {
    const int d = avatarWobbleDampening[axis];
    if (d <= 0) continue;
    // Bigger plims wobble more slowly.
    const int a = (avatarWobblePhase[axis] << 2) / (A::plimSize + 1);
    // The remaining force doubles as the countdown: 192 with a damping of 8 lasts 24 calls, and
    // the last one resets phase and amplitude so that the next wobble starts afresh.
    avatarWobbleDampening[axis] = d - avatarWobbleDampFactor[axis];
    if (avatarWobbleDampening[axis] <= 0) {
      avatarWobblePhase[axis] = 0;
      avatarWobbleAmplitude[axis] = 0;
      avatarWobbleDampening[axis] = 0;
    } else {
      avatarWobbleAmplitude[axis] = A::cos(a, d);
      avatarWobblePhase[axis] += 48;
    }
  }
}

// Only a request: updateNextMovementDirection() uses it and clears it once it has applied the
// push.
void Unit::setBoostPressed() { boostPressed = true; }

}  // namespace defaultpkg
