#include "Missions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>
#include <vector>

#include "Player.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Sprite.h"
#include "defaultpkg/StaticObject.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/formats/LevelFormat.h"

namespace autoplay {

using A = defaultpkg::AppQELplim;
namespace lf = defaultpkg::levelformat;
using defaultpkg::Sprite;
using defaultpkg::StaticObject;
using defaultpkg::Unit;

int colourAfterBot(int from, int bot) {
  if (from == lf::COLOR_DARK) return from;
  if (from == lf::COLOR_NONE) return bot;
  const int column = bot == lf::COLOR_RED ? 1 : bot == lf::COLOR_YELLOW ? 2 : 0;
  return A::PLIM_COLORING_MATRIX[from][column];
}

int botsToColour(int from, int to) {
  static const int kBots[3] = {lf::COLOR_BLUE, lf::COLOR_RED, lf::COLOR_YELLOW};
  int dist[lf::COLOR_DARK + 1];
  std::fill(std::begin(dist), std::end(dist), -1);
  std::queue<int> open;
  dist[from] = 0;
  open.push(from);
  while (!open.empty()) {
    const int c = open.front();
    open.pop();
    if (c == to) return dist[c];
    for (int b : kBots) {
      const int n = colourAfterBot(c, b);
      if (dist[n] < 0) {
        dist[n] = dist[c] + 1;
        open.push(n);
      }
    }
  }
  return -1;
}

namespace {

constexpr int CELL = 32;
constexpr int NONE = lf::COLOR_NONE;
constexpr int DARK = lf::COLOR_DARK;
constexpr int FAR = 1 << 29;
// Attempts at a mission that only pays; one whose gate bars the way is
// tried again as long as the level lasts.
constexpr int OPTIONAL_TRIES = 1;
// An optional mission is taken only with this much level time to spare
// beyond its own limit.
constexpr int OPTIONAL_SPARE_MS = 30000;
// A walker marked for the jump within this many pixels is squashed before
// it can darken the plim.
constexpr int WALKER_REACH = 6 * CELL;

bool inside(Cell c) { return c.col >= 0 && c.row >= 0 && c.col < A::colCount && c.row < A::rowCount; }
int index(Cell c) { return c.col + c.row * A::colCount; }
Cell cellOf(int i) { return Cell{i % A::colCount, i / A::colCount}; }

void pixelsOf(const Sprite& s, int& x, int& y) {
  x = A::x(s.location) / A::PIXEL_SIZE_FP;
  y = A::y(s.location) / A::PIXEL_SIZE_FP;
}

Cell spriteCell(const Sprite& s) {
  int x, y;
  pixelsOf(s, x, y);
  return Cell{x / CELL, y / CELL};
}

// Whether the jump from pixel a to pixel b meets no cell the plim cannot
// enter: its centre's line and its front probe, one radius ahead, which is
// what stops a jump halfway.
bool clearJump(int ax, int ay, int bx, int by) {
  const double r = static_cast<double>(Unit::PLIM_SIZES[A::plimSize]) / A::PIXEL_SIZE_FP;
  const double dx = bx - ax, dy = by - ay;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len < 1) return true;
  const int steps = static_cast<int>(len / 4) + 1;
  for (int i = 0; i <= steps; ++i) {
    const double x = ax + dx * i / steps, y = ay + dy * i / steps;
    for (double ahead : {0.0, r}) {
      const Cell c{static_cast<int>(std::floor((x + dx / len * ahead) / CELL)),
                   static_cast<int>(std::floor((y + dy / len * ahead) / CELL))};
      if (!passable(c)) return false;
    }
  }
  return true;
}

// How near, centre to centre, an enemy touches the plim at its largest.
int touchPixels(Sprite& s) { return (s.getCollisionRadius() + Unit::PLIM_SIZES[3]) / A::PIXEL_SIZE_FP; }

// The farthest an enemy can be for the jump attack to go for it.
constexpr int JUMP_REACH_PIXELS = 186;

// The plim's size from which the jump attack can go for an enemy kind.
int sizeToTarget(int kind) { return kind == lf::KIND_BIG_VEHICLE ? 3 : kind == lf::KIND_VEHICLE ? 2 : 0; }

bool isWalker(int kind) { return kind == lf::KIND_GRIX_PATROL || kind == lf::KIND_GRIX_TROOP; }

bool isBot(const Sprite& s) { return s.kind >= lf::KIND_LEECH_BOT_YELLOW && s.kind <= lf::KIND_LEECH_BOT_BLUE; }

// The ms until a bot is back after it was taken (by the plim or a walker).
int botWaitMs(const Sprite& s) {
  const auto& o = static_cast<const StaticObject&>(s);
  if (o.collectedTime == -1) return 0;
  return std::max(0, o.collectedTime + A::leechBotRespawnTime + 1 - A::gameClock);
}

bool botReady(const Sprite& s) { return isBot(s) && botWaitMs(s) == 0; }

int botColour(int kind) {
  static const int colours[3] = {lf::COLOR_YELLOW, lf::COLOR_RED, lf::COLOR_BLUE};
  return colours[kind - lf::KIND_LEECH_BOT_YELLOW];
}

// The mission a giver offers, from the marker it stands on.
int giverMission(const Sprite& s) {
  const auto& o = static_cast<const StaticObject&>(s);
  return (A::getMarkerInsideGrid(o.markerCol, o.markerRow) & 0x7F) - lf::MARKER_REVOLUTIONARY;
}

bool running() { return A::missionStartTime != -1 && !A::missionCompleted && !A::missionFailed; }
bool closing() { return A::missionStartTime != -1 && (A::missionCompleted || A::missionFailed); }

int buildingColour(Cell c) { return A::getTile(c.col, c.row) & lf::TILE_COLOR_MASK; }

bool isLandmarkCell(Cell c) {
  const int m = A::getMarkerInsideGrid(c.col, c.row) & 0x7F;
  return m >= lf::MARKER_LANDMARK && m <= lf::MARKER_LANDMARK_LAST;
}

bool isBuilding(Cell c) { return inside(c) && (A::getTile(c.col, c.row) & lf::TILE_BUILDING); }

// Whether a gate's sprites still stand on any of its cells.
bool gateShut(int gate) {
  const char code = static_cast<char>(lf::MARKER_GATE - 1 + gate);
  for (int c = 0; c < A::colCount; ++c)
    for (int r = 0; r < A::rowCount; ++r) {
      if (A::getMarkerInsideGrid(c, r) != code) continue;
      for (Reference<Sprite> s = A::getFirstSpriteAt(c, r); s; s = s->getNextSpriteInTheSameCell())
        if (s->kind == lf::KIND_GATE_A || s->kind == lf::KIND_GATE_B) return true;
    }
  return false;
}

const int kSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// What the plim does this tick, and where.
enum class Aim { Giver, Waypoint, Bump, Bot, Water, Enemy };

struct Target {
  Aim aim = Aim::Giver;
  Cell cell;       // the cell to reach
  int px = 0;      // the point to push towards once there, world pixels
  int py = 0;
  int bias = 0;    // added to the path cost when choosing
  bool wait = false;  // once there, stay: the bot is not back yet
};

// One level's play of the missions. The driver plays one game at a time,
// so one of these lives for the run and starts over with every level.
struct MissionPlay {
  int level = -1;
  int lastTimeUsed = -1;
  int tries[lf::MAX_MISSIONS] = {};
  // A mission that could not be got ready is left alone until then.
  long long notBefore[lf::MAX_MISSIONS] = {};
  int counted = -1;  // the mission whose current run has been counted
  int wanted = -1;   // the mission being prepared for or walked to
  // Steering towards a target cell, and giving up on one that comes no
  // nearer.
  Cell goal;
  long long goalSince = 0;
  int goalBest = FAR;
  int ticksAtGoal = 0;
  std::map<int, long long> shunned;
  // The attack button: the steering touch is let go a tick before the
  // press, and the press is let go a tick after it.
  int attackPhase = 0;
  long long lastAttack = -100;

  // The cost field from the plim's cell, rebuilt every tick; `danger`
  // marks the cells where a standing vehicle touches the plim.
  std::vector<int> dist, prev, extra;
  std::vector<char> blocked, danger;

  void reset(int lvl) {
    *this = MissionPlay();
    level = lvl;
  }

  bool isShunned(Cell c, long long now) {
    auto it = shunned.find(index(c));
    return it != shunned.end() && it->second > now;
  }

  // Penalties of the sprites: enemies near (unless the plim is dark or
  // hunts them), givers other than the one sought, bots the plim must not
  // take.
  void buildExtra(bool avoidEnemies, bool avoidBots, int giverWanted) {
    const int n = A::colCount * A::rowCount;
    extra.assign(n, 0);
    blocked.assign(n, 0);
    danger.assign(n, 0);
    for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) {
      if (!s->attached || s->kind == lf::KIND_AVATAR) continue;
      const Cell c = spriteCell(*s);
      if (!inside(c)) continue;
      if (s->kind == lf::KIND_REVOLUTIONARY) {
        if (giverMission(*s) != giverWanted) blocked[index(c)] = 1;
      } else if (isWalker(s->kind)) {
        if (!avoidEnemies) continue;
        for (int dc = -1; dc <= 1; ++dc)
          for (int dr = -1; dr <= 1; ++dr) {
            const Cell e{c.col + dc, c.row + dr};
            if (inside(e)) extra[index(e)] += 12;
          }
      } else if (s->isEnemy()) {
        // A vehicle darkens the plim at a touch as a walker does, and a big
        // one reaches four cells round.
        int ex, ey;
        pixelsOf(*s, ex, ey);
        const int reach = touchPixels(*s) + CELL / 2;
        for (int dc = -reach / CELL - 1; dc <= reach / CELL + 1; ++dc)
          for (int dr = -reach / CELL - 1; dr <= reach / CELL + 1; ++dr) {
            const Cell e{c.col + dc, c.row + dr};
            const int x = e.col * CELL + CELL / 2 - ex, y = e.row * CELL + CELL / 2 - ey;
            if (!inside(e) || x * x + y * y >= reach * reach) continue;
            extra[index(e)] += 60;
            danger[index(e)] = 1;
          }
      } else if (avoidBots && botReady(*s)) {
        extra[index(c)] += 60;
      }
    }
  }

  int cost(Cell c) const {
    if (blocked[index(c)]) return 0;
    const int k = defaultCost(c);
    return k == 0 ? 0 : k + extra[index(c)];
  }

  void buildField(Cell from) {
    const int n = A::colCount * A::rowCount;
    dist.assign(n, FAR);
    prev.assign(n, -1);
    if (!inside(from)) return;
    using Item = std::pair<int, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    dist[index(from)] = 0;
    open.push({0, index(from)});
    while (!open.empty()) {
      auto [du, u] = open.top();
      open.pop();
      if (du != dist[u]) continue;
      const Cell cu = cellOf(u);
      for (auto& o : kSides) {
        const Cell cv{cu.col + o[0], cu.row + o[1]};
        if (!inside(cv)) continue;
        const int k = cost(cv);
        if (k <= 0) continue;
        const int v = index(cv);
        if (du + k < dist[v]) {
          dist[v] = du + k;
          prev[v] = u;
          open.push({du + k, v});
        }
      }
    }
  }

  bool reachable(Cell c) const { return inside(c) && dist[index(c)] < FAR; }

  // The path cost to a cell or, when it is blocked, to its nearest side.
  int distNear(Cell c) const {
    int k = reachable(c) ? dist[index(c)] : FAR;
    for (auto& o : kSides) {
      const Cell n{c.col + o[0], c.row + o[1]};
      if (reachable(n)) k = std::min(k, dist[index(n)]);
    }
    return k;
  }

  std::vector<Cell> pathTo(Cell c) const {
    std::vector<Cell> path;
    for (int u = index(c); u >= 0 && dist[u] > 0; u = prev[u]) path.push_back(cellOf(u));
    std::reverse(path.begin(), path.end());
    return path;
  }

  // The best of the targets by path cost plus bias, none when no target
  // can be reached.
  const Target* best(const std::vector<Target>& targets, long long now) {
    const Target* pick = nullptr;
    int pickCost = FAR;
    for (const Target& t : targets) {
      if (!reachable(t.cell) || isShunned(t.cell, now)) continue;
      const int k = dist[index(t.cell)] + t.bias;
      if (k < pickCost) {
        pick = &t;
        pickCost = k;
      }
    }
    return pick;
  }

  // Steers to the target: along the path, then pushes towards its point.
  void steer(Driver& d, const Target& t) {
    const std::vector<Cell> path = pathTo(t.cell);
    if (!(t.cell == goal)) {
      goal = t.cell;
      goalSince = d.tick();
      goalBest = FAR;
      ticksAtGoal = 0;
    }
    if (static_cast<int>(path.size()) < goalBest) {
      goalBest = static_cast<int>(path.size());
      goalSince = d.tick();
    }
    // No nearer for a good while, or at it and nothing happens: another
    // target for a while.
    const bool stale = d.tick() - goalSince > 120;
    if (path.empty()) ++ticksAtGoal;
    if (stale || ticksAtGoal > 60) {
      shunned[index(goal)] = d.tick() + 400;
      d.log("missions: gave up on %d,%d", goal.col, goal.row);
      goal = Cell{};
      d.release();
      return;
    }
    if (d.tick() % 50 == 0) {
      const Cell here = plimCell();
      d.log("missions: plim %d,%d colour %d size %d aim %d at %d,%d path %zu", here.col, here.row, A::plimColor,
            A::plimSize, static_cast<int>(t.aim), t.cell.col, t.cell.row, path.size());
    }
    if (path.empty() && t.wait) ticksAtGoal = 0;
    if ((t.aim == Aim::Water || t.wait) && path.empty()) {
      d.release();
      return;
    }
    if (path.empty() || (path.size() <= 1 && t.aim != Aim::Bump)) {
      steerToPixel(d, t.px, t.py);
    } else if (!brakeForTurn(d, path)) {
      followPath(d, path);
    }
  }

  // At full speed the plim rolls past the mouth of a one-cell lane before
  // it has turned: when the path turns close ahead, a touch against the
  // motion halves the speed first.
  static bool brakeForTurn(Driver& d, const std::vector<Cell>& path) {
    const Cell here = plimCell();
    const int dc = path[0].col - here.col, dr = path[0].row - here.row;
    if (std::abs(dc) + std::abs(dr) != 1) return false;
    size_t k = 0;
    while (k + 1 < path.size() && path[k + 1].col - path[k].col == dc && path[k + 1].row - path[k].row == dr) ++k;
    if (k + 1 >= path.size()) return false;
    const long long v = A::avatar->vector;
    const double vx = static_cast<double>(A::x(v)) / A::PIXEL_SIZE_FP, vy = static_cast<double>(A::y(v)) / A::PIXEL_SIZE_FP;
    const double along = vx * dc + vy * dr;
    if (along < 5) return false;
    int px, py;
    plimInPixels(px, py);
    const double gap = dc ? (path[k].col * CELL + CELL / 2 - px) * dc : (path[k].row * CELL + CELL / 2 - py) * dr;
    if (gap > 2.5 * along + 8) return false;
    const double len = std::sqrt(vx * vx + vy * vy);
    steerToPixel(d, px - static_cast<int>(std::lround(vx / len * 64)), py - static_cast<int>(std::lround(vy / len * 64)));
    return true;
  }

  // ---- Targets ----

  std::vector<Target> giverTargets(int m) {
    std::vector<Target> out;
    for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) {
      if (s->kind != lf::KIND_REVOLUTIONARY || giverMission(*s) != m) continue;
      Target t;
      t.aim = Aim::Giver;
      t.cell = spriteCell(*s);
      pixelsOf(*s, t.px, t.py);
      out.push_back(t);
    }
    return out;
  }

  std::vector<Target> waterTargets() {
    std::vector<Target> out;
    for (int r = 0; r < A::rowCount; ++r)
      for (int c = 0; c < A::colCount; ++c) {
        const Cell w{c, r};
        if (!isWater(w)) continue;
        Target t;
        t.aim = Aim::Water;
        t.cell = w;
        // Away from the shore, where walkers wait for the plim to come out.
        for (int dc = -1; dc <= 1; ++dc)
          for (int dr = -1; dr <= 1; ++dr)
            if (!isWater(Cell{c + dc, r + dr})) t.bias += 8;
        t.px = c * CELL + CELL / 2;
        t.py = r * CELL + CELL / 2;
        out.push_back(t);
      }
    return out;
  }

  // The bots, each biased by what its colour is worth: `worth`
  // gives the bias of the colour the plim would have after it (FAR: not
  // wanted).
  template <class Worth>
  std::vector<Target> botTargets(Worth worth) {
    std::vector<Target> out;
    for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) {
      if (!isBot(*s)) continue;
      const int after = colourAfterBot(A::plimColor, botColour(s->kind));
      const int bias = worth(after);
      if (bias >= FAR) continue;
      Target t;
      t.aim = Aim::Bot;
      t.cell = spriteCell(*s);
      pixelsOf(*s, t.px, t.py);
      // A bot that is not back yet is worth the wait when it is near.
      t.bias = bias + botWaitMs(*s) / 40;
      t.wait = !botReady(*s);
      out.push_back(t);
    }
    return out;
  }

  // Free cells beside the building cells for which `wanted` holds.
  template <class Wanted>
  std::vector<Target> bumpTargets(Wanted wanted) {
    std::vector<Target> out;
    for (int r = 0; r < A::rowCount; ++r)
      for (int c = 0; c < A::colCount; ++c) {
        const Cell b{c, r};
        if (!isBuilding(b) || !wanted(b)) continue;
        for (auto& o : kSides) {
          const Cell f{c + o[0], r + o[1]};
          if (!inside(f) || !passable(f) || isBuilding(f)) continue;
          Target t;
          t.aim = Aim::Bump;
          t.cell = f;
          t.px = c * CELL + CELL / 2;
          t.py = r * CELL + CELL / 2;
          out.push_back(t);
        }
      }
    return out;
  }

  // ---- The plim's colour ----

  // Towards colour `want`: water when dark, else the bot that brings it
  // nearest (a wash when that is quicker).
  bool fetchColour(Driver& d, int want) {
    if (A::plimColor == DARK) return wash(d);
    const int now = botsToColour(A::plimColor, want);
    std::vector<Target> targets = botTargets([&](int after) {
      const int k = botsToColour(after, want);
      return k < 0 || k >= now ? FAR : k * 40;
    });
    if (botsToColour(NONE, want) < now) {
      for (Target t : waterTargets()) {
        t.bias = botsToColour(NONE, want) * 40 + 60;
        targets.push_back(t);
      }
    }
    const Target* t = best(targets, d.tick());
    if (!t) return false;
    steer(d, *t);
    return true;
  }

  bool wash(Driver& d) {
    const std::vector<Target> targets = waterTargets();
    const Target* t = best(targets, d.tick());
    if (!t) return false;
    steer(d, *t);
    return true;
  }

  // A bot of any colour: the plim grows, or takes its first colour.
  bool fetchAnyBot(Driver& d) {
    if (A::plimColor == DARK) return wash(d);
    const std::vector<Target> targets = botTargets([](int) { return 0; });
    const Target* t = best(targets, d.tick());
    if (!t) return false;
    steer(d, *t);
    return true;
  }

  // ---- The attack ----

  // Presses the attack button when an enemy is marked; true while the
  // press is this tick's input.
  bool attack(Driver& d, bool walkersOnly, int nearPixels) {
    if (attackPhase == 1) {
      const int h = A::EXTRACONTENT_ATTACK_BUTTON_1 ? A::EXTRACONTENT_ATTACK_BUTTON_1->getHeight() : 0;
      d.press((A::VIEWPORT_WIDTH - A::VIEWPORT_X) / 2, A::attackButtonYpos + h / 2);
      attackPhase = 2;
      return true;
    }
    if (attackPhase == 2) {
      d.log("missions: %s", Unit::jumpTarget ? "jumped" : "no jump");
      d.release();
      attackPhase = 0;
      return true;
    }
    if (!A::targettedSprite || A::plimColor == DARK || Unit::jumpTarget) return false;
    if (d.tick() - lastAttack < 12) return false;
    const Sprite& e = *A::targettedSprite;
    if (walkersOnly && !isWalker(e.kind)) return false;
    int ex, ey, px, py;
    pixelsOf(e, ex, ey);
    plimInPixels(px, py);
    if (std::abs(ex - px) + std::abs(ey - py) > nearPixels) return false;
    // A wall, a building or a gate in the way stops the jump halfway.
    if (!clearJump(px, py, ex, ey)) return false;
    d.log("missions: attack kind %d at %d,%d", e.kind, ex / CELL, ey / CELL);
    lastAttack = d.tick();
    if (d.touching()) {
      d.release();
      attackPhase = 1;
    } else {
      attackPhase = 1;
      return attack(d, walkersOnly, nearPixels);
    }
    return true;
  }

  // ---- Choosing a mission ----

  bool worthTaking(int m, long long now) const {
    if (A::missionTypes[m] == 255 || notBefore[m] > now) return false;
    const int gate = A::afterMissionOpenGates[m];
    if (gate >= 1 && gateShut(gate)) return true;
    return tries[m] < OPTIONAL_TRIES && A::timeLeftMs > A::timeLimits[m] + OPTIONAL_SPARE_MS;
  }

  // The mission to walk to next: one that opens a shut gate first, then the
  // nearest giver.
  int choose(long long now) {
    int pick = -1, pickCost = FAR;
    for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) {
      if (s->kind != lf::KIND_REVOLUTIONARY) continue;
      const int m = giverMission(*s);
      if (m < 0 || m >= lf::MAX_MISSIONS || !worthTaking(m, now)) continue;
      const int near = distNear(spriteCell(*s));
      if (near >= FAR) continue;
      const int gate = A::afterMissionOpenGates[m];
      const int k = near + (gate >= 1 && gateShut(gate) ? 0 : 10000);
      if (k < pickCost) {
        pick = m;
        pickCost = k;
      }
    }
    return pick;
  }

  int battleKind(int m) const { return A::battleGrixTypes[m] + lf::KIND_GRIX_PATROL; }

  // Gets the plim ready for mission m before its giver is asked; true
  // while that takes this tick, false when it is ready (or cannot be got
  // ready, which leaves the mission alone for a while).
  bool prepare(Driver& d, int m) {
    switch (A::missionTypes[m]) {
      case lf::MISSION_COLOR_BUILDINGS: {
        const int want = A::requiredColor[m];
        if (A::plimColor == want) return false;
        if (fetchColour(d, want)) return true;
        break;
      }
      case lf::MISSION_PAINT_TARGETS:
        if (A::plimColor != NONE && A::plimColor != DARK) return false;
        if (fetchAnyBot(d)) return true;
        break;
      case lf::MISSION_BATTLE: {
        const int size = A::plimColor == DARK ? -1 : A::plimSize;
        if (size >= sizeToTarget(battleKind(m))) return false;
        if (fetchAnyBot(d)) return true;
        break;
      }
      default:
        return false;
    }
    d.log("missions: cannot get ready for mission %d", m + 1);
    notBefore[m] = d.tick() + 300;
    return false;
  }

  // ---- Playing the running mission ----

  bool playRace(Driver& d, int m) {
    const auto w = A::racingWaypoints[m];
    const int i = A::nextRaceWaypoint;
    if (!w || i < 0 || i >= lf::MAX_RACE_WAYPOINTS) return false;
    const int code = w[i];
    if (code < lf::MARKER_WAYPOINT || code > lf::MARKER_WAYPOINT_LAST) return false;
    Target t;
    t.aim = Aim::Waypoint;
    t.cell = Cell{static_cast<unsigned char>(A::waypointCols[code - lf::MARKER_WAYPOINT]),
                  static_cast<unsigned char>(A::waypointRows[code - lf::MARKER_WAYPOINT])};
    t.px = t.cell.col * CELL + CELL / 2;
    t.py = t.cell.row * CELL + CELL / 2;
    if (attack(d, true, WALKER_REACH)) return true;
    if (!reachable(t.cell)) return false;
    steer(d, t);
    return true;
  }

  // The buildings whose top-left cell carries the target marker of m, not
  // yet done.
  std::vector<Cell> paintTargets(int m) {
    std::vector<Cell> out;
    const char code = static_cast<char>(A::targetPaintMarkers[m]);
    for (int c = 0; c < A::colCount; ++c)
      for (int r = 0; r < A::rowCount; ++r)
        if (A::getMarkerInsideGrid(c, r) == code) out.push_back(Cell{c, r});
    return out;
  }

  // The corner the colouring rule finds for a hit on building cell b: the
  // mission counts the hit only when that is the marked cell, which a hit
  // on the narrow part of a stepped building is not.
  static Cell cornerOf(Cell b) {
    const int col = A::buildingTopLeftCol, row = A::buildingTopLeftRow;
    A::findBuildingTopLeftCorner(b.col, b.row, A::getTile(b.col, b.row) & A::TILE_STYLE_MASK);
    const Cell corner{A::buildingTopLeftCol, A::buildingTopLeftRow};
    A::buildingTopLeftCol = col;
    A::buildingTopLeftRow = row;
    return corner;
  }

  bool playPaint(Driver& d, int m) {
    if (attack(d, true, WALKER_REACH)) return true;
    const std::vector<Cell> targets = paintTargets(m);
    if (targets.empty()) return false;
    if (A::plimColor == DARK) return wash(d);
    if (A::plimColor != NONE) {
      const int colour = A::plimColor;
      std::vector<Target> bumps = bumpTargets([&](Cell b) {
        for (const Cell& t : targets)
          if (buildingColour(t) != colour && cornerOf(b) == t) return true;
        return false;
      });
      if (const Target* t = best(bumps, d.tick())) {
        steer(d, *t);
        return true;
      }
    }
    // No colour, or only targets in the plim's own colour left: a bot that
    // gives another.
    std::vector<int> colours;
    for (const Cell& t : targets) colours.push_back(buildingColour(t));
    const std::vector<Target> bots = botTargets([&](int after) {
      for (int c : colours)
        if (c != after) return 0;
      return FAR;
    });
    if (const Target* t = best(bots, d.tick())) {
      steer(d, *t);
      return true;
    }
    return false;
  }

  bool playColour(Driver& d, int m) {
    if (attack(d, true, WALKER_REACH)) return true;
    const int want = A::requiredColor[m];
    if (A::plimColor != want) return fetchColour(d, want);
    const std::vector<Target> bumps =
        bumpTargets([&](Cell b) { return !isLandmarkCell(b) && buildingColour(b) != want; });
    if (const Target* t = best(bumps, d.tick())) {
      steer(d, *t);
      return true;
    }
    return false;
  }

  // Whether a vehicle other than `self` touches a plim standing at the pixel.
  static bool touchedByOtherVehicle(int x, int y, const Sprite& self) {
    for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) {
      if (s.get() == &self || !s->isEnemy() || isWalker(s->kind)) continue;
      int ex, ey;
      pixelsOf(*s, ex, ey);
      const int reach = touchPixels(*s) + 8;
      if ((x - ex) * (x - ex) + (y - ey) * (y - ey) < reach * reach) return true;
    }
    return false;
  }

  bool playBattle(Driver& d, int m) {
    if (attack(d, false, 8 * CELL)) return true;
    if (A::plimColor == DARK) return wash(d);
    // Washed, the plim may be too small for the vehicles: it grows first.
    if (A::plimSize < sizeToTarget(battleKind(m)) && fetchAnyBot(d)) return true;
    const int group = A::battleSpawningMarkers[m] - lf::MARKER_BATTLE_SPAWN;
    std::vector<Target> enemies;
    Reference<Sprite> s = A::_firstSprite;
    for (int i = 0; i < A::_lastEnemy && s; ++i, s = s->getNextAttached()) {
      if (!s->isEnemy() || s->parameter != group) continue;
      int ex, ey;
      pixelsOf(*s, ex, ey);
      if (isWalker(s->kind)) {
        Target t;
        t.aim = Aim::Enemy;
        t.cell = spriteCell(*s);
        t.px = ex;
        t.py = ey;
        enemies.push_back(t);
        continue;
      }
      // A vehicle stands: the plim stops out of its touch, within the
      // jump's reach and with a clear line to it, and waits for the mark.
      const int nearest = touchPixels(*s) + 8, farthest = JUMP_REACH_PIXELS - 8;
      const Cell c = spriteCell(*s);
      for (int dc = -farthest / CELL - 1; dc <= farthest / CELL + 1; ++dc)
        for (int dr = -farthest / CELL - 1; dr <= farthest / CELL + 1; ++dr) {
          const Cell f{c.col + dc, c.row + dr};
          const int x = f.col * CELL + CELL / 2, y = f.row * CELL + CELL / 2;
          const int d2 = (x - ex) * (x - ex) + (y - ey) * (y - ey);
          if (!inside(f) || d2 < nearest * nearest || d2 > farthest * farthest) continue;
          if (!passable(f) || !clearJump(x, y, ex, ey) || touchedByOtherVehicle(x, y, *s)) continue;
          Target t;
          t.aim = Aim::Enemy;
          t.cell = f;
          t.px = x;
          t.py = y;
          t.wait = true;
          enemies.push_back(t);
        }
    }
    if (const Target* t = best(enemies, d.tick())) {
      steer(d, *t);
      return true;
    }
    return false;
  }

  bool playRunning(Driver& d) {
    const int m = A::currentMissionId;
    if (m < 0 || m >= lf::MAX_MISSIONS) return false;
    if (counted != m) {
      // A new run of mission m (taken by us or by a giver touched on the way).
      counted = m;
      tries[m] += 1;
      d.log("missions: mission %d (type %d) running, try %d", m + 1, A::missionTypes[m], tries[m]);
    }
    const bool hunting = A::missionTypes[m] == lf::MISSION_BATTLE;
    // Bots are taken only on purpose, except in a race.
    buildExtra(!hunting && A::plimColor != DARK, A::missionTypes[m] != lf::MISSION_RACE, -1);
    buildField(plimCell());
    switch (A::missionTypes[m]) {
      case lf::MISSION_RACE:
        return playRace(d, m);
      case lf::MISSION_PAINT_TARGETS:
        return playPaint(d, m);
      case lf::MISSION_COLOR_BUILDINGS:
        return playColour(d, m);
      case lf::MISSION_BATTLE:
        return playBattle(d, m);
      default:
        return false;
    }
  }

  bool tick(Driver& d) {
    if (running()) return playRunning(d);
    if (attackPhase != 0) return attack(d, false, 0);
    if (counted >= 0) {
      d.log("missions: mission %d %s at %d ms left", counted + 1, A::missionCompleted ? "won" : "lost", A::timeLeftMs);
      counted = -1;
    }
    if (closing()) return false;
    // The way out is open: the default play heads for it.
    buildExtra(A::plimColor != DARK, false, wanted);
    buildField(plimCell());
    if (A::exitGateOpened) {
      for (int c = 0; c < A::colCount; ++c)
        for (int r = 0; r < A::rowCount; ++r)
          if ((A::getMarkerInsideGrid(c, r) & 0x7F) == lf::MARKER_EXIT && reachable(Cell{c, r})) return false;
    }
    const int m = choose(d.tick());
    if (m != wanted) {
      if (m >= 0) d.log("missions: going for mission %d (type %d)", m + 1, A::missionTypes[m]);
      wanted = m;
      buildExtra(A::plimColor != DARK, false, wanted);
      buildField(plimCell());
    }
    if (m < 0) return false;
    if (A::missionTypes[m] != lf::MISSION_RACE) {
      buildExtra(A::plimColor != DARK, true, wanted);
      buildField(plimCell());
    }
    if (attack(d, true, WALKER_REACH)) return true;
    if (prepare(d, m)) return true;
    if (notBefore[m] > d.tick()) return false;
    const std::vector<Target> givers = giverTargets(m);
    const Target* t = best(givers, d.tick());
    if (!t) return false;
    steer(d, *t);
    return true;
  }
};

MissionPlay& play() {
  static MissionPlay p;
  return p;
}

}  // namespace

namespace {
bool missionsPlayed = true;
}  // namespace

void setMissionsPlayed(bool on) { missionsPlayed = on; }

bool missionsTick(Driver& d) {
  if (!missionsPlayed || !inLevel() || A::levelEnded) return false;
  MissionPlay& p = play();
  const int level = A::currentGameMode * 100 + A::currentRevolutionDistrict * 4 + A::currentRevolutionLevel;
  // A new level, or the same one again: its clock went back.
  if (level != p.level || A::timeUsedMs < p.lastTimeUsed) p.reset(level);
  p.lastTimeUsed = A::timeUsedMs;
  if (A::tutorial) return false;
  return p.tick(d);
}

}  // namespace autoplay
