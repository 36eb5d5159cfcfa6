/*
 * Holds the rules of the sprites that stay on their cell, chosen by kind: whether they are solid,
 * how far they reach, when they can be touched and what a touch does. The constructor places the
 * object; after that a collision search asks supportsCollisions, tests the reach and calls
 * handleCollisionWithSprite, whose false lets the search go on. Leech bots keep their state in
 * collectedTime and civilians in parameter, while the race, score and colour values live in the
 * application's statics.
 */
#include "defaultpkg/StaticObject.h"

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

using com::kestrovane::memory::ArrayReference;
using A = AppQELplim;
namespace lf = levelformat;

ArrayReference<int> StaticObject::extraContentCivilian_xOffset;
ArrayReference<int> StaticObject::extraContentCivilian_yOffset;
ArrayReference<int> StaticObject::extraContentCivilian_outfit;
ArrayReference<int> StaticObject::extraContentCivilian_numFrames;
ArrayReference<int> StaticObject::extraContentRevolutionary_xOffset;
ArrayReference<int> StaticObject::extraContentRevolutionary_yOffset;
ArrayReference<int> StaticObject::extraContentRevolutionary_outfit;
ArrayReference<int> StaticObject::extraContentRevolutionary_numFrames;

namespace {

// Fixed point with 4096 to the unit: 12 * 4096 = 49152 and 48 * 4096 = 196608.
constexpr int RADIUS_SMALL = 49152;   // 12.0
constexpr int RADIUS_GIVER = unitformat::GIVER_RADIUS_FP;
constexpr int RADIUS_LARGE = 196608;  // 48.0

}  // namespace

StaticObject::StaticObject(Reference<AppQELplim> app, char kind, int parameter, int col, int row)
    : Sprite(app, kind, 0, parameter) {
  collectedTime = -1;
  switch (kind) {
    case lf::KIND_LEECH_BOT_YELLOW:
    case lf::KIND_LEECH_BOT_RED:
    case lf::KIND_LEECH_BOT_BLUE:
    case lf::KIND_RACE_WAYPOINT:
    case lf::KIND_LETTER:
    case lf::KIND_CIVILIAN:
      solid = false;
      break;
    default:
      break;
  }
  // The engine may refuse the object; the holders taken while it tries
  // must not free it before its creator holds it.
  ++refCount;
  place(col, row);
  --refCount;
  // Set only after placing, so code that runs during place still reads marker cell 0, 0.
  markerCol = static_cast<char>(col);
  markerRow = static_cast<char>(row);
}

StaticObject::~StaticObject() = default;

bool StaticObject::isLeechBot() const { return kind >= lf::KIND_LEECH_BOT_YELLOW && kind <= lf::KIND_LEECH_BOT_BLUE; }

// Gates get the rectangle test, in which the summed radii are halved.
bool StaticObject::circleCollision() { return kind != lf::KIND_GATE_A && kind != lf::KIND_GATE_B; }

int StaticObject::getCollisionRadius() {
  switch (kind) {
    case lf::KIND_LEECH_BOT_YELLOW:
    case lf::KIND_LEECH_BOT_RED:
    case lf::KIND_LEECH_BOT_BLUE:
    case lf::KIND_GATE_A:
    case lf::KIND_GATE_B:
    case lf::KIND_CIVILIAN:
      return RADIUS_SMALL;
    case lf::KIND_REVOLUTIONARY:
      return RADIUS_GIVER;
    case lf::KIND_RACE_WAYPOINT:
    case lf::KIND_LETTER:
      return RADIUS_LARGE;
    default:
      return 0;
  }
}

bool StaticObject::supportsCollisions() {
  switch (kind) {
    case lf::KIND_LEECH_BOT_YELLOW:
    case lf::KIND_LEECH_BOT_RED:
    case lf::KIND_LEECH_BOT_BLUE:
      // A bot never taken is ready at once. With a respawn time of 100, one taken at 500 is still
      // out at 600 and back at 601.
      return collectedTime == -1 || collectedTime + A::leechBotRespawnTime < A::gameClock;
    case lf::KIND_GATE_A:
    case lf::KIND_GATE_B:
    case lf::KIND_REVOLUTIONARY:
    case lf::KIND_LETTER:
    case lf::KIND_CIVILIAN:
      return true;
    case lf::KIND_RACE_WAYPOINT:
      // Waypoints count only in their order: one that is not next cannot be touched.
      return parameter == A::nextRaceWaypoint;
    default:
      return false;
  }
}

bool StaticObject::handleCollisionWithSprite(Reference<Sprite> other) {
  if (other->kind == lf::KIND_AVATAR) {
    switch (kind) {
      case lf::KIND_LEECH_BOT_YELLOW:
      case lf::KIND_LEECH_BOT_RED:
      case lf::KIND_LEECH_BOT_BLUE: {
        // Indexed by the distance from the yellow kind, so the order must match the kind codes:
        // yellow 0, red 1, blue 2.
        static constexpr int colors[] = {lf::COLOR_YELLOW, lf::COLOR_RED, lf::COLOR_BLUE};
        if (A::avatar) A::avatar->collectLeachBotOfColor(colors[kind - lf::KIND_LEECH_BOT_YELLOW]);
        // The bot is not removed; this time alone keeps it from being touched until it respawns.
        collectedTime = A::gameClock;
        return false;
      }
      case lf::KIND_REVOLUTIONARY:
        // The marker byte of the cell tells which giver this is. The mask clears the top bit, and
        // subtracting the base leaves the giver's number: base + 2 opens dialog 2.
        A::openRevolutionaryDialog((A::getMarkerInsideGrid(markerCol, markerRow) & 0x7F) - lf::MARKER_REVOLUTIONARY);
        return true;
      case lf::KIND_RACE_WAYPOINT:
        if (parameter == A::nextRaceWaypoint) {
          A::avatarOverRaceWaypoint();
          remove();
        }
        return true;
      case lf::KIND_LETTER:
        A::letterCollected(parameter);
        remove();
        return false;
      case lf::KIND_CIVILIAN:
        // Needs a plim colour in the range from blue to brown. Parameter goes from 0 to 1, so
        // further touches score nothing until a grix sets it back.
        if (A::plimColor >= lf::COLOR_BLUE && A::plimColor <= lf::COLOR_BROWN && parameter == 0) {
          parameter = 1;
          A::addToLevelScore(25, false);
          A::createEffect(1, location);
          A::playEffect(31, true);
        }
        return false;
      default:
        return true;
    }
  }
  bool grix = other->kind == lf::KIND_GRIX_PATROL || other->kind == lf::KIND_GRIX_TROOP;
  if (grix && kind == lf::KIND_CIVILIAN) {
    // A grix undoes the avatar's work, so the same civilian can bring the 25 points again.
    parameter = 0;
    return false;
  }
  // A grix starts the same respawn wait as the avatar does, but no colour is collected.
  if (grix && isLeechBot()) collectedTime = A::gameClock;
  return true;
}

void StaticObject::checkCondition() {
  updateVisibility(markerCol, markerRow);
  if (kind == lf::KIND_REVOLUTIONARY) {
    // The giver leaves once its marker carries the done bit; the marker is read again on each
    // check.
    if (A::getMarkerInsideGrid(markerCol, markerRow) & lf::MARKER_DONE) remove();
  } else if (kind == lf::KIND_RACE_WAYPOINT) {
    // A failed mission clears away the waypoints that were not reached.
    if (A::missionFailed) remove();
  }
}

void StaticObject::act() {}

void StaticObject::__fieldInitializer() {}

// The painter and its tables' initialiser are in AppQELplim_spritepaint.cpp.

void StaticObject::__staticFinalizer() {
  // Released by hand, because the order in which statics of different source files are destroyed
  // is not fixed.
  extraContentCivilian_xOffset.release();
  extraContentCivilian_yOffset.release();
  extraContentCivilian_outfit.release();
  extraContentCivilian_numFrames.release();
  extraContentRevolutionary_xOffset.release();
  extraContentRevolutionary_yOffset.release();
  extraContentRevolutionary_outfit.release();
  extraContentRevolutionary_numFrames.release();
}

}  // namespace defaultpkg
