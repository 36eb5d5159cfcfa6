// The way to the exit in the shipped levels, rolled for real by the largest
// plim the level's bots make, once the exit is open: a finger held where a
// player holds it (toward the farthest point of the way in sight, or down
// the street toward the exit as that street opens at a corner), and the
// plim must reach the exit without standing or creeping for two seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "defaultpkg/Unit.h"
#include "game/GameStepFixture.h"
#include "game/ShippedLevels.h"
#include "game/WorldFixture.h"

namespace {

using namespace world_test;
namespace lf = defaultpkg::levelformat;
using Bytes = std::vector<std::uint8_t>;




// Game steps of 60 ms in two seconds.
constexpr int kTwoSeconds = (2000 + 59) / 60;
// The last stretch of the way, in cells: about a screen before the exit.
constexpr int kApproachCells = 16;
constexpr int kCell = 32;

// The largest plim the level's bots make: a bot's first colour leaves the
// size, each bot after grows it, and bots that come back grow it to the top.
int largestSize() {
  int bots = 0;
  for (Sprite* s : World::list()) bots += s->kind >= lf::KIND_LEECH_BOT_YELLOW && s->kind <= lf::KIND_LEECH_BOT_BLUE;
  return bots == 0 ? 0 : A::leechBotRespawnTime > 0 ? 3 : std::min(3, bots - 1);
}

// Each rolling cell's number of steps to the nearest exit cell (-1: none).
struct Way {
  int w = 0, h = 0;
  std::vector<int> steps, exits;
  int at(int c, int r) const { return c < 0 || r < 0 || c >= w || r >= h ? -1 : steps[static_cast<size_t>(c + r * w)]; }
  // The cells from (c, r) down the steps to the exit.
  std::vector<int> from(int c, int r) const {
    std::vector<int> out{c + r * w};
    for (int u = out.back(); at(u % w, u / w) > 0; u = out.back()) {
      const int x = u % w, y = u / w, here = at(x, y);
      int next = -1;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        if (next < 0 && at(x + dx, y + dy) == here - 1) next = x + dx + (y + dy) * w;
      }
      if (next < 0) break;
      out.push_back(next);
    }
    return out;
  }
};

Way wayToExit() {
  Way way;
  way.w = A::colCount, way.h = A::rowCount;
  way.steps.assign(static_cast<size_t>(way.w * way.h), -1);
  std::vector<int> todo;
  for (int r = 0; r < way.h; ++r) {
    for (int c = 0; c < way.w; ++c) {
      if ((A::getMarkerInsideGrid(c, r) & 0x7F) != lf::MARKER_EXIT) continue;
      way.exits.push_back(c + r * way.w);
      way.steps[static_cast<size_t>(c + r * way.w)] = 0;
      todo.push_back(c + r * way.w);
    }
  }
  for (size_t i = 0; i < todo.size(); ++i) {
    const int c = todo[i] % way.w, r = todo[i] / way.w;
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int x = c + dx, y = r + dy;
      if (x < 0 || y < 0 || x >= way.w || y >= way.h || A::isCollidingCell(x, y) || way.at(x, y) >= 0) continue;
      way.steps[static_cast<size_t>(x + y * way.w)] = way.at(c, r) + 1;
      todo.push_back(x + y * way.w);
    }
  }
  return way;
}

// The plim's centre in pixels of the world.
double plimX() { return A::x(A::avatar->location) / static_cast<double>(A::PIXEL_SIZE_FP); }
double plimY() { return A::y(A::avatar->location) / static_cast<double>(A::PIXEL_SIZE_FP); }

// The finger held toward a world point (pixels): on it, or farther along the
// same line where it lies within 100 pixels of the plim (a finger that close
// barely rolls it), kept on the screen above the bottom strip, where a press
// starts the pause knob.
void holdToward(GameStep& g, double tx, double ty, bool first) {
  const double px = GameStep::screenX(), py = GameStep::screenY();
  const double dx = tx - plimX(), dy = ty - plimY(), len = std::hypot(dx, dy);
  double k = len > 0 && len < 100 ? 100 / len : 1;
  if (px + dx * k > 315) k = (315 - px) / dx;
  if (px + dx * k < 4) k = (4 - px) / dx;
  if (py + dy * k > 400) k = std::min(k, (400 - py) / dy);
  if (py + dy * k < 40) k = std::min(k, (40 - py) / dy);
  const int x = static_cast<int>(px + dx * k), y = static_cast<int>(py + dy * k);
  if (first) {
    g.press(x, y);
  } else {
    g.moveTo(x, y);
  }
}

// The farthest cell of the way ahead that a straight line from the plim
// reaches over open cells: where a player looks and holds the finger.
std::pair<double, double> farthestInSight(const Way& way) {
  const std::vector<int> ahead = way.from(A::avatar->getCol(), A::avatar->getRow());
  std::pair<double, double> best{plimX(), plimY()};
  for (const int u : ahead) {
    const double tx = (u % way.w) * kCell + kCell / 2, ty = (u / way.w) * kCell + kCell / 2;
    const int n = static_cast<int>(std::hypot(tx - plimX(), ty - plimY()) / 4) + 1;
    bool clear = true;
    for (int i = 0; i <= n && clear; ++i) {
      const double x = plimX() + (tx - plimX()) * i / n, y = plimY() + (ty - plimY()) * i / n;
      clear = !A::isCollidingCell(static_cast<int>(x) / kCell, static_cast<int>(y) / kCell);
    }
    if (clear) best = {tx, ty};
  }
  return best;
}

// The level b started with its exit open, its walking units and civilians
// gone (they stop or darken the plim, which is not the layout's doing), the
// plim of `size` standing at (x, y) pixels.
void placed(GameStep& g, int b, int size, double x, double y) {
  startBlock(g, b);
  for (Sprite* s : World::list()) {
    if (s->kind == lf::KIND_CIVILIAN || s->kind == lf::KIND_GRIX_PATROL || s->kind == lf::KIND_GRIX_TROOP) s->remove();
  }
  A::hurried = true;
  A::openExitGates();
  A::plimSize = size;
  A::plimColor = lf::COLOR_RED;
  A::avatar->setLocation(A::vector(static_cast<int>(x * A::PIXEL_SIZE_FP), static_cast<int>(y * A::PIXEL_SIZE_FP)));
  Unit::lastKnownCollisionFreePosition = A::avatar->location;
  A::avatar->stopInstantly();
  // The camera settles where the game puts it for the plim standing there.
  g.ticks(10);
}

// A giver's touch stops the plim dead and reaches half a cell round it;
// a cell with a sprite on it is no place to start from either.
bool besideGiver(int c, int r) {
  if (!World::cell(c, r).empty()) return true;
  for (int y = r - 1; y <= r + 1; ++y) {
    for (int x = c - 1; x <= c + 1; ++x) {
      for (Sprite* s : World::cell(x, y)) {
        if (s->kind == lf::KIND_REVOLUTIONARY) return true;
      }
    }
  }
  return false;
}

struct Roll {
  bool reached = false;
  int ms = 0;          // how long it took, or when it stalled (40 s: never)
  double x = 0, y = 0;  // where it stalled
};

// The finger held toward `target()` each tick until the plim is in the
// exit; a stall is two seconds without a step nearer the exit.
Roll rollToExit(GameStep& g, const Way& way, const std::function<std::pair<double, double>()>& target) {
  Roll out;
  int nearest = way.at(A::avatar->getCol(), A::avatar->getRow()), since = 0;
  std::vector<std::pair<double, double>> trail;
  for (int t = 0; t < 20 * kTwoSeconds; ++t) {
    const auto [x, y] = target();
    holdToward(g, x, y, t == 0);
    g.tick();
    out.ms = (t + 1) * 60;
    // Water before the exit shrinks the plim, which then passes. The last
    // step, into the border's exit cells, is left out: where the
    // camera stops at the level's edge the finger cannot be held farther
    // than the screen's edge, and the plim rolls in slowly but surely.
    const int d = way.at(A::avatar->getCol(), A::avatar->getRow());
    if (A::levelCompleted || d == 1 || (A::isAvatarOnWater() && d >= 0 && d < nearest)) {
      out.reached = true;
      break;
    }
    // Rolling on (bounced round a corner) is no stall; creeping along a
    // face is.
    trail.push_back({plimX(), plimY()});
    const auto& back = trail[trail.size() > kTwoSeconds ? trail.size() - 1 - kTwoSeconds : 0];
    if ((d >= 0 && d < nearest) || std::hypot(plimX() - back.first, plimY() - back.second) >= kCell) {
      nearest = std::min(nearest, d < 0 ? nearest : d), since = t;
    }
    if (t - since >= kTwoSeconds) break;
  }
  out.x = plimX(), out.y = plimY();
  g.release();
  g.tick();
  return out;
}

std::string cellOf(double x, double y) {
  return std::to_string(static_cast<int>(x) / kCell) + "," + std::to_string(static_cast<int>(y) / kCell);
}

// From every cell of the way's last stretch, the largest plim steered as a
// player steers: the finger toward the farthest point of the way in sight
// (so across a corner as a street opens, where the way turns).
TEST(ExitWayInShippedLevels, TheLargestPlimSteeredAlongTheWayReachesTheExit) {
  GameStep g(shippedBlocks());
  int rolls = 0;
  for (int b = 1; b < lf::LEVEL_BLOCK_COUNT; ++b) {
    startBlock(g, b);
    const int size = largestSize();
    const Way way = wayToExit();
    for (int r = 0; r < way.h; ++r) {
      for (int c = 0; c < way.w; ++c) {
        const int d = way.at(c, r);
        // In water the plim shrinks: that is water before the exit.
        if (d <= 1 || d > kApproachCells || besideGiver(c, r) || (A::getTile(c, r) & 0xDF) == A::GROUND_WATER) continue;
        placed(g, b, size, c * kCell + kCell / 2, r * kCell + kCell / 2);
        ++rolls;
        const Roll roll = rollToExit(g, way, [&] { return farthestInSight(way); });
        EXPECT_TRUE(roll.reached) << "block " << b << ": the plim of size " << size << " steered along the way from "
                                  << c << "," << r << " stalls on " << cellOf(roll.x, roll.y) << " (" << roll.x << ","
                                  << roll.y << " px) after " << roll.ms << " ms";
      }
    }
  }
  EXPECT_GT(rolls, 0);
}

// Where the exit's way leaves a street at the border wall and turns into a
// two-cell street along that wall (the corner an L makes), found in the
// level's cells as the compiler finds them: (c, r) is the new street's first
// cell at the wall's side, s its way along, t across it toward where the plim
// comes from. The corner's own cell, at (c, r) + 2t, is left out of the
// shape: open it is the three-cell mouth that lets the plim in, closed it is
// the corner a size-3 plim stands pressed against.
struct Mouth {
  int c = 0, r = 0;
  int sx = 0, sy = 0, tx = 0, ty = 0;
};

std::vector<Mouth> exitWayMouths(const Way& way) {
  std::vector<Mouth> out;
  auto open = [&](int x, int y) { return x >= 0 && y >= 0 && x < way.w && y < way.h && !A::isCollidingCell(x, y); };
  for (int r = 0; r < way.h; ++r) {
    for (int c = 0; c < way.w; ++c) {
      for (auto [sx, sy] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
        for (const int k : {1, -1}) {
          const Mouth m{c, r, sx, sy, sy * k, sx * k};
          // Cell i along the new street and j across it.
          auto on = [&](int i, int j) { return open(c + i * sx + j * m.tx, r + i * sy + j * m.ty); };
          auto at = [&](int i, int j) { return way.at(c + i * sx + j * m.tx, r + i * sy + j * m.ty); };
          // The street's two rows end at (-1, -1) and (-2, -1), in the wall.
          if (on(-1, -1) || on(-2, -1) || on(0, -1) || on(1, -1)) continue;
          const int wx = c - m.tx, wy = r - m.ty;
          if (wx > 0 && wy > 0 && wx < way.w - 1 && wy < way.h - 1) continue;
          if (!on(-2, 0) || !on(-2, 1) || !on(-1, 0) || !on(-1, 1) || !on(0, 0) || !on(0, 1) || !on(1, 0) ||
              !on(1, 1)) {
            continue;
          }
          // The new street is two cells wide a cell in from the corner, and
          // the corner building stands on beside its corner cell (else the
          // street is three rows wide, no corner to press into).
          if (on(1, 2) || on(0, 3)) continue;
          // The way comes along the street and turns down the new one, on
          // the last stretch, where the player heads for the exit.
          if (!(at(-1, 3) > at(-1, 0) && at(-1, 0) > at(1, 0) && at(1, 0) >= 0) || at(-1, 0) > kApproachCells) continue;
          out.push_back(m);
        }
      }
    }
  }
  return out;
}

// The largest plim rolled along the street toward the corner with the finger
// ahead, and the finger put straight down the new street toward the exit as
// the plim comes within two cells of the corner, where a player sees the
// street open, from across the street's two rows, where the plim fits: what
// stops it. With `closed`, the corner's cell is made a building's first, the
// corner as it stood before its mouth was opened.
std::vector<std::string> stallsTurningAt(GameStep& g, int b, const Way& way, const Mouth& m, bool closed) {
  std::vector<std::string> out;
  const int size = largestSize();
  // Pixels: the new street's first cell's centre, and the far side of the
  // new street, where the corner stands.
  const double ox = m.c * kCell + kCell / 2, oy = m.r * kCell + kCell / 2;
  const double cornerX = ox + m.tx * 1.5 * kCell, cornerY = oy + m.ty * 1.5 * kCell;
  const int fromC = m.c + 8 * m.tx - 2 * m.sx, fromR = m.r + 8 * m.ty - 2 * m.sy;
  for (int across = 18; across <= 46; across += 4) {
    const double along = -2 * kCell - kCell / 2 + across;
    placed(g, b, size, ox + m.tx * 8 * kCell + m.sx * along, oy + m.ty * 8 * kCell + m.sy * along);
    if (closed) {
      const int x = m.c + 2 * m.tx, y = m.r + 2 * m.ty;
      A::setTile(x, y, A::getTile(x + m.sx, y + m.sy));
    }
    bool turned = false;
    const Roll roll = rollToExit(g, way, [&]() -> std::pair<double, double> {
      turned = turned || (plimX() - cornerX) * m.tx + (plimY() - cornerY) * m.ty <= 2 * kCell;
      if (!turned) return {plimX() - 4 * kCell * m.tx, plimY() - 4 * kCell * m.ty};
      return {plimX() + 4 * kCell * m.sx, plimY() + 4 * kCell * m.sy};
    });
    if (roll.reached) continue;
    std::ostringstream line;
    line << "block " << b << ": the plim of size " << size << " rolled from " << fromC << "," << fromR << " ("
         << across << " px into the street) toward the corner at " << m.c << "," << m.r << " and turned down the street "
         << (roll.ms >= 20 * 2 * 1000 ? "does not reach the exit, on " : "stalls on ") << cellOf(roll.x, roll.y) << " ("
         << roll.x << "," << roll.y << " px) after " << roll.ms << " ms";
    out.push_back(line.str());
  }
  return out;
}

// At every such corner of a district level whose bots grow the plim to size
// 3, the plim presses into the corner building's face as it turns, and must
// still roll into the street and on to the exit, not stand pressed into the
// face or bounce back into the street it came along (block 3's bottom
// streets into the street along its east wall, and the same turn in the
// others).
TEST(ExitWayInShippedLevels, TheLargestPlimTurnedOntoTheExitAtACornerRollsIntoTheStreet) {
  GameStep g(shippedBlocks());
  int corners = 0;
  for (int b = 1; b < lf::LEVEL_BLOCK_COUNT; ++b) {
    startBlock(g, b);
    // Smaller plims pass two cells.
    if (largestSize() < 3) continue;
    const Way way = wayToExit();
    for (const Mouth& m : exitWayMouths(way)) {
      ++corners;
      for (const std::string& stall : stallsTurningAt(g, b, way, m, false)) ADD_FAILURE() << stall;
    }
  }
  // The levels have such corners: a test that finds none tests nothing.
  EXPECT_GT(corners, 0);
}

// The corners found are the ones that wedge the plim: block 3's, where the
// way to the exit turns into the street along its east wall, with its
// corner cell a building's again, stops the largest plim turned there.
TEST(ExitWayInShippedLevels, TheCornerBeforeItsMouthWasOpenedStopsTheLargestPlim) {
  GameStep g(shippedBlocks());
  startBlock(g, 3);
  ASSERT_EQ(largestSize(), 3);
  const Way way = wayToExit();
  const std::vector<Mouth> mouths = exitWayMouths(way);
  ASSERT_FALSE(mouths.empty()) << "block 3: no corner found where its way to the exit turns into the east street";
  EXPECT_FALSE(stallsTurningAt(g, 3, way, mouths.front(), true).empty())
      << "block 3: the largest plim rolls round the closed corner at " << mouths.front().c << "," << mouths.front().r;
}


// The exit's arrows are all exit: the largest plim pushed from beside any
// arrow toward it, straight or diagonally into a corner, the finger held
// toward it as far as the screen lets (at the level's edge, a finger cannot
// go past the screen's), ends the level, however near the level's corner
// the arrow lies (block 4's bottom left, where it once stood covering the
// arrows with its centre a cell short of them; block 1's, where a push
// left and down into the corner of its west column and bottom row sat on
// the arrows).
TEST(ExitWayInShippedLevels, TheLargestPlimPushedOntoAnyArrowEndsTheLevel) {
  GameStep g(shippedBlocks());
  int pushes = 0;
  for (int b = 0; b < lf::LEVEL_BLOCK_COUNT; ++b) {
    startBlock(g, b);
    const int size = largestSize();
    const int w = A::colCount, h = A::rowCount;
    std::vector<std::pair<int, int>> arrows;
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) {
        if ((A::getMarkerInsideGrid(c, r) & 0x7F) == lf::MARKER_EXIT) arrows.push_back({c, r});
      }
    }
    for (const auto& [ec, er] : arrows) {
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) {
        const int c = ec + dx, r = er + dy;
        if (c < 0 || r < 0 || c >= w || r >= h || A::isCollidingCell(c, r) || besideGiver(c, r)) continue;
        if ((A::getMarkerInsideGrid(c, r) & 0x7F) == lf::MARKER_EXIT) continue;
        // Diagonally only into a corner the two cells beside the push leave
        // open: past a wall's corner no player expects the plim to slip.
        if (dx != 0 && dy != 0 && (A::isCollidingCell(ec, r) || A::isCollidingCell(c, er))) continue;
        placed(g, b, size, c * kCell + kCell / 2, r * kCell + kCell / 2);
        ++pushes;
        const double tx = ec * kCell + kCell / 2, ty = er * kCell + kCell / 2;
        for (int t = 0; t < 3 * kTwoSeconds / 2 && !A::levelCompleted; ++t) {
          holdToward(g, tx, ty, t == 0);
          g.tick();
        }
        EXPECT_TRUE(A::levelCompleted) << "block " << b << ": the plim of size " << size << " pushed from " << c << ","
                                       << r << " onto the arrow at " << ec << "," << er << " stands on "
                                       << cellOf(plimX(), plimY()) << " (" << plimX() << "," << plimY()
                                       << " px) after 3 s without the level ending";
        g.release();
        g.tick();
      }
    }
  }
  EXPECT_GT(pushes, 0);
}

}  // namespace
