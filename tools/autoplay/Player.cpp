#include "Player.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Sprite.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/LevelFormat.h"

namespace autoplay {

using A = defaultpkg::AppQELplim;
namespace lf = defaultpkg::levelformat;
using namespace defaultpkg;

namespace {

constexpr int LEFT_X = 20, RIGHT_X = 295, SOFT_Y = 462;

// Waits until the view has been up a while, so its transition is over.
void settle(Driver& d, int ticks = 6) {
  int view = currentView();
  int still = 0;
  while (still < ticks && d.step()) {
    if (currentView() == view) {
      ++still;
    } else {
      view = currentView();
      still = 0;
    }
  }
}

// Taps, then waits until the view changes (or a while).
void tapAndWait(Driver& d, int x, int y, int limit = 40) {
  const int view = currentView();
  d.tap(x, y);
  for (int i = 0; i < limit && currentView() == view && d.step(); ++i) {
  }
}

// The default answer of a screen that is not the game: its left soft key
// (OK, yes, continue), except the screens that ask something else.
void answerScreen(Driver& d) {
  settle(d);
  switch (currentView()) {
    case VIEW_ENABLE_TILT_CONTROLS_PROMPT:
      d.comment("no to tilt control");
      tapAndWait(d, RIGHT_X, SOFT_Y);
      break;
    case VIEW_LEVEL_END_CONFIRM:
      d.comment("continue");
      tapAndWait(d, 160, 188);
      break;
    default:
      tapAndWait(d, LEFT_X, SOFT_Y);
      break;
  }
}

bool isSprite(Cell c, const std::function<bool(const Sprite&)>& what) {
  if (c.col < 0 || c.row < 0 || c.col >= A::colCount || c.row >= A::rowCount) return false;
  for (Reference<Sprite> s = A::getFirstSpriteAt(c.col, c.row); s; s = s->getNextSpriteInTheSameCell())
    if (what(*s)) return true;
  return false;
}

bool isBot(const Sprite& s) {
  return s.visible && s.kind >= lf::KIND_LEECH_BOT_YELLOW && s.kind <= lf::KIND_LEECH_BOT_BLUE;
}

std::vector<Cell> spriteCells(const std::function<bool(const Sprite&)>& what) {
  std::vector<Cell> out;
  for (Reference<Sprite> s = A::_firstSprite; s; s = s->nextAttached)
    if (what(*s)) out.push_back(Cell{s->col, s->row});
  return out;
}

const int kSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// A free cell beside a grey building, and the building cell to push into.
Cell greyNeighbour(Cell c) {
  if (!passable(c)) return Cell{};
  for (auto& o : kSides) {
    const Cell b{c.col + o[0], c.row + o[1]};
    if (isGreyBuilding(b)) return b;
  }
  return Cell{};
}

bool isGreyGrass(Cell c) {
  return passable(c) && (A::getTile(c.col, c.row) & lf::TILE_TYPE_MASK) == lf::GROUND_GREY_GRASS;
}

struct LevelPlay {
  Driver& d;
  bool paintAll;
  // Goals given up on for a while: cell index -> tick until which.
  std::map<int, long long> shunned;
  Cell goal;
  long long goalSince = 0;
  int goalBest = 1 << 30;
  int ticksAtGoal = 0;
  bool nothingLeft = false;

  bool isShunned(Cell c) {
    auto it = shunned.find(c.col + c.row * A::colCount);
    return it != shunned.end() && it->second > d.tick();
  }

  // Enemies darken the plim: keep a cell's distance unless it is dark already.
  int cost(Cell c) {
    int k = defaultCost(c);
    if (k == 0) return 0;
    if (isSprite(c, [](const Sprite& s) { return s.kind == lf::KIND_REVOLUTIONARY; })) return 0;
    if (A::plimColor != A::COLOR_DARK) {
      for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr)
          if (isSprite(Cell{c.col + dc, c.row + dr}, [](const Sprite& s) { return s.isEnemy(); })) k += 12;
    }
    return k;
  }

  void go(const std::function<bool(Cell)>& isGoal, const std::function<void(Cell)>& atGoal, bool mayShun = true) {
    bool found = false;
    const Cell here = plimCell();
    auto path = findPath(
        here, [&](Cell c) { return (!mayShun || !isShunned(c)) && isGoal(c); }, [&](Cell c) { return cost(c); }, found);
    if (!found) {
      // Nothing reachable.
      nothingLeft = true;
      if (d.tick() % 50 == 0) d.log("no goal reachable from %d,%d colour %d size %d", here.col, here.row, A::plimColor, A::plimSize);
      d.release();
      return;
    }
    const Cell target = path.empty() ? here : path.back();
    if (d.tick() % 50 == 0)
      d.log("plim %d,%d colour %d size %d score %d exit %d goal %d,%d path %zu", here.col, here.row, A::plimColor, A::plimSize, A::levelScore, A::exitGateOpened,
            target.col, target.row, path.size());
    if (!(target == goal)) {
      ticksAtGoal = 0;
      goal = target;
      goalSince = d.tick();
      goalBest = 1 << 30;
    }
    if (static_cast<int>(path.size()) < goalBest) {
      goalBest = static_cast<int>(path.size());
      goalSince = d.tick();
    }
    // No nearer for a good while: try another goal.
    if (mayShun && d.tick() - goalSince > 80) {
      shunned[goal.col + goal.row * A::colCount] = d.tick() + 600;
      d.log("gave up on goal %d,%d", goal.col, goal.row);
      goal = Cell{};
      return;
    }
    if (path.empty()) {
      // At the goal and nothing happens: it is not what it seemed.
      if (mayShun && ++ticksAtGoal > (isWater(here) ? 70 : 30)) {
        shunned[goal.col + goal.row * A::colCount] = d.tick() + 600;
        d.log("nothing happens at goal %d,%d tile %d marker %d", goal.col, goal.row, A::getTile(goal.col, goal.row) & 0xFF, markerAt(goal));
        ticksAtGoal = 0;
        goal = Cell{};
        return;
      }
      atGoal(here);
    } else {
      followPath(d, path);
    }
  }

  void tickInLevel() {
    if (A::levelEnded) {
      d.release();
      return;
    }
    if (missionsTick(d) || tutorialTick(d)) return;
    const bool exitOpen = A::exitGateOpened;
    const bool greyLeft = A::paintedBuildingTilesCount < A::totalBuildingTilesCount;
    const bool lowTime = A::timeLeftMs < 40000;
    if (exitOpen && (!paintAll || lowTime || !greyLeft || nothingLeft)) {
      go([](Cell c) { return markerAt(c) == lf::MARKER_EXIT; },
         [&](Cell c) { steerToPixel(d, c.col * 32 + 16, c.row * 32 + 16); }, false);
      return;
    }
    if (A::plimColor == A::COLOR_DARK) {
      // Wash it off in water, and wait there.
      go([](Cell c) { return isWater(c); }, [&](Cell) { d.release(); });
      return;
    }
    if (A::plimColor == A::COLOR_NONE) {
      const auto bots = spriteCells(isBot);
      go(
          [&](Cell c) {
            for (const Cell& b : bots)
              if (b == c) return true;
            return false;
          },
          [&](Cell c) {
            int x = c.col * 32 + 16, y = c.row * 32 + 16;
            steerToPixel(d, x, y);
          });
      return;
    }
    // Coloured: grey buildings to bump, grey grass to roll over, letters.
    const auto letters = spriteCells([](const Sprite& s) { return s.visible && s.kind == lf::KIND_LETTER; });
    go(
        [&](Cell c) {
          if (greyNeighbour(c).valid() || isGreyGrass(c)) return true;
          for (const Cell& l : letters)
            if (l == c) return true;
          return false;
        },
        [&](Cell c) {
          const Cell b = greyNeighbour(c);
          if (b.valid()) {
            steerToPixel(d, b.col * 32 + 16, b.row * 32 + 16);
          } else {
            steerToPixel(d, c.col * 32 + 16, c.row * 32 + 16);
          }
        });
  }
};

}  // namespace

void answerStartUp(Driver& d) {
  // Until the main menu: the loading screens pass by themselves.
  while (currentView() != VIEW_MAIN_MENU && d.step()) {
    if (currentView() == VIEW_ENABLE_SOUNDS) {
      settle(d);
      d.comment("yes to sound");
      tapAndWait(d, LEFT_X, SOFT_Y);
    } else if (currentView() == VIEW_ENABLE_TILT_CONTROLS_PROMPT) {
      answerScreen(d);
    }
  }
  settle(d);
}

void startRevolution(Driver& d) {
  d.comment("play, revolution, new game");
  tapAndWait(d, 160, 212);
  settle(d);
  tapAndWait(d, 160, 300);
  settle(d);
  tapAndWait(d, 160, 256);
  d.comment("the district's story, and into the first level");
  toNextLevel(d, -1);
}

LevelResult playLevel(Driver& d, bool paintAll) {
  LevelResult r;
  r.startTick = d.tick();
  r.exitScore = A::scoreRequiredToExit;
  LevelPlay play{d, paintAll, {}, Cell{}, 0, 1 << 30, 0, false};
  d.log("level start: exit score %d, time %d ms", A::scoreRequiredToExit, A::timeLeftMs);
  int lastView = currentView();
  while (!d.ended()) {
    const int v = currentView();
    if (v != lastView) {
      d.log("view %d -> %d", lastView, v);
      lastView = v;
    }
    if (v == VIEW_GAME) {
      if (A::levelEnded && !A::levelCompleted) break;
      play.tickInLevel();
      r.score = A::levelScore;
      r.timeUsedMs = A::timeUsedMs;
      r.buildingsPainted = A::paintedBuildingCount;
      r.buildings = A::totalBuildingTilesCount;
      r.won = A::levelCompleted;
      if (!d.step()) break;
    } else if (A::levelEnded || v == VIEW_LEVEL_END_CONFIRM || v == VIEW_TO_LEVEL_END_CONFIRM) {
      break;
    } else {
      // A speech or message over the game.
      d.release();
      answerScreen(d);
    }
  }
  d.release();
  r.endTick = d.tick();
  d.log("level end: won %d, score %d, time used %d ms", r.won, r.score, r.timeUsedMs);
  return r;
}

bool toNextLevel(Driver& d, int stopView, int maxTicks) {
  const long long until = d.tick() + maxTicks;
  while (d.tick() < until && !d.ended()) {
    const int v = currentView();
    if (v == stopView) return false;
    if (v == VIEW_GAME && A::avatar && !A::levelEnded) return true;
    d.log("screen");
    if (v == VIEW_GAME) {
      d.step();
      continue;
    }
    answerScreen(d);
  }
  return false;
}

}  // namespace autoplay
