// The enemies: two kinds walk after the plim or after painted civilians and
// darken the plim when they touch it; two kinds are vehicles that stand.
//
// Distances are squared whole world units in 64 bits. An enemy's heading is
// in the convention of angle() (128 down the screen), unlike the plim's.
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

using A = AppQELplim;
using java::lang::String;
namespace lf = levelformat;

namespace {

constexpr int STRING_DARKENED = 163;
constexpr int SOUND_DARKENED = 32;
constexpr int SOUND_PATROL_SQUASHED = 16;
constexpr int SOUND_TROOP_SQUASHED = 17;
constexpr long long STANDING_D2 = 4;
constexpr int SLIDE_MIN = 4;

bool walks(int kind) { return kind == lf::KIND_GRIX_PATROL || kind == lf::KIND_GRIX_TROOP; }

long long noLocation() { return A::vector(-1, -1); }

// The shift drops the 12 fraction bits before squaring: an offset of (14336, -8192) becomes (3,
// -2) and gives 13.
long long squaredWholeUnits(long long offset) {
  const long long dx = A::x(offset) >> 12;
  const long long dy = A::y(offset) >> 12;
  return dx * dx + dy * dy;
}

}  // namespace

// The avatar is measured first and a civilian replaces it only when strictly nearer, so a tie goes
// to the avatar. A dark avatar is not chased.
long long Unit::findClosestTarget() {
  bool found = false;
  long long best = 0;
  long long result = noLocation();
  if (A::avatar && A::avatar->attached && A::plimColor != A::COLOR_DARK) {
    result = A::subtract(A::avatar->location, location);
    best = squaredWholeUnits(result);
    found = true;
  }
  // The scan starts behind the last enemy, which relies on civilians coming after the enemies in
  // the sprite list.
  Reference<Sprite> s = A::_lastEnemySprite ? A::_lastEnemySprite->getNextAttached() : A::_firstSprite;
  for (; s; s = s->getNextAttached()) {
    if (s->kind != lf::KIND_CIVILIAN || s->parameter == 0) continue;
    const long long offset = A::subtract(s->location, location);
    const long long d = squaredWholeUnits(offset);
    if (!found || d < best) {
      best = d;
      result = offset;
      found = true;
    }
  }
  return result;
}

// A full turn is 512, with 128 down and 384 up. One vertical and one horizontal neighbour are
// tested for each heading: 64 looks down and right, 300 up and left.
int Unit::getCollisionDirection(int c, int r, int h) {
  int bits = 0;
  if (h >= 257) {
    if (!A::isWalkableTile(c, r - 1)) bits |= A::DIR_UP;
  } else if (!A::isWalkableTile(c, r + 1)) {
    bits |= A::DIR_DOWN;
  }
  if (h >= 128 && h <= 384) {
    if (!A::isWalkableTile(c - 1, r)) bits |= A::DIR_LEFT;
  } else if (!A::isWalkableTile(c + 1, r)) {
    bits |= A::DIR_RIGHT;
  }
  return bits;
}

bool Unit::checkConditionEnemy() {
  if (walks(kind)) {
    blocked = false;
    // The enemy under the plim's jump waits for it to land.
    if (jumpTarget.get() == this) {
      vector = 0;
      return false;
    }
    const long long t = findClosestTarget();
    if (t == noLocation()) {
      vector = 0;
      return false;
    }
    const int dx = A::x(t) >> 12;
    const int dy = A::y(t) >> 12;
    const long long d2 = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
    const long long range = kind == lf::KIND_GRIX_PATROL ? GRIX_PATROL_ATTACK_RANGE : GRIX_TROOP_ATTACK_RANGE;
    // Both limits are exclusive. An offset of (60, 80) gives 10000, which is just out of reach for
    // a patrol but inside the 16900 of a troop. At 2 units or less the enemy stands.
    if (STANDING_D2 < d2 && d2 < range * range) {
      heading = A::angle(t);
      // When both neighbours are closed two bits are set, none of the branches below matches and
      // the enemy stays put.
      const int b = getCollisionDirection(col, row, heading);
      const int step = GRIX_WALK_SPEED[kind - lf::KIND_GRIX_PATROL];
      if (b == 0) {
        vector = A::vector(A::cos(heading, step * 4096), A::sin(heading, step * 4096));
        nextLocation = A::add(location, vector);
      } else if (b == A::DIR_LEFT || b == A::DIR_RIGHT) {
        // A wall beside: slide along it towards the target's row.
        if (A::abs(dy) > SLIDE_MIN) nextLocation = A::add(location, A::vector(0, (dy > 0 ? step : -step) * 4096));
      } else if (b == A::DIR_UP || b == A::DIR_DOWN) {
        // With a wall above or below, the enemy slides along x: a dx of 30 moves it one step
        // right, a dx of 3 not at all.
        if (A::abs(dx) > SLIDE_MIN) nextLocation = A::add(location, A::vector((dx > 0 ? step : -step) * 4096, 0));
      }
    }
  }
  const long long p = nextLocation == noLocation() ? location : nextLocation;
  if (checkCollisionWithOtherSprites(p)) {
    // Aiming at the present location cancels the step, so act leaves the enemy in place.
    nextLocation = location;
    return true;
  }
  return false;
}

bool Unit::handleCollisionAsEnemy(Reference<Sprite> other) {
  if (other->kind != lf::KIND_AVATAR) return true;
  if (jumpTarget) return false;
  // The colour is tested before it is set, so the sound plays on the change and not during lasting
  // contact.
  if (A::plimColor != A::COLOR_DARK) A::playSoundEffect(SOUND_DARKENED, 100);
  A::plimColor = A::COLOR_DARK;
  if (A::missionStartTime == -1 || A::missionCompleted || A::missionFailed) {
    A::openSimpleGameMessage(A::_loadedStrings ? A::_loadedStrings[STRING_DARKENED] : Reference<String>(), 0);
  }
  if (A::tutorial) A::tutorialAvatarDarkened();
  return false;
}

void Unit::countKill() {
  // Vehicles count for no total: the landing of the jump scores them.
  if (A::gameState != 1 || !walks(kind)) return;
  if (A::currentGameMode == 1) A::totalGrixAgentsSquashed += 1;
  // The start time is tested first, so the mission tables are read only once a mission has
  // started. A battle counts only enemies of its own group: a marker of MARKER_BATTLE_SPAWN + 2
  // needs parameter 2.
  if (A::missionStartTime != -1 && A::missionTypes[A::currentMissionId] == lf::MISSION_BATTLE &&
      parameter == A::battleSpawningMarkers[A::currentMissionId] - lf::MARKER_BATTLE_SPAWN) {
    A::targettedEnemyKilled();
  }
  if (A::tutorial) {
    A::currentLevelGrixAgentSquashed += 1;
    A::tutorialGrixAgentSquashed();
  }
  A::playEffect(kind == lf::KIND_GRIX_PATROL ? SOUND_PATROL_SQUASHED : SOUND_TROOP_SQUASHED, true);
}

}  // namespace defaultpkg
