#include "Player.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Sprite.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/LevelFormat.h"

namespace autoplay {

using A = defaultpkg::AppQELplim;
namespace lf = defaultpkg::levelformat;
using namespace defaultpkg;

namespace {

constexpr int LEFT_X = 20, RIGHT_X = 295, SOFT_Y = 462;
// Pixels kept between the plim and a giver's touch.
constexpr int GIVER_MARGIN = 8;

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
  d.checkNextFrame();
  d.step();
  switch (currentView()) {
    case VIEW_ENABLE_TILT_CONTROLS_PROMPT:
      d.comment("no to tilt control");
      tapAndWait(d, RIGHT_X, SOFT_Y);
      break;
    case VIEW_CREDITS:
      // Read them, then back to the menus.
      d.stepFor(120);
      d.checkNextFrame();
      d.stepFor(120);
      d.comment("back from the credits");
      tapAndWait(d, RIGHT_X, SOFT_Y);
      break;
    case VIEW_LEVEL_END_CONFIRM:
      d.comment("continue");
      tapAndWait(d, 160, endListFirstEntryY());
      break;
    default:
      tapAndWait(d, LEFT_X, SOFT_Y);
      break;
  }
}

}  // namespace

void answerScreenOverGame(Driver& d) { answerScreen(d); }

int endListFirstEntryY() {
  using defaultpkg::CItem;
  const int count = A::getListItemCount();
  return CItem::BIGGER_LIST_ITEMS_Y + ((CItem::BIGGER_LIST_ITEMS_HEIGHT - count * CItem::LIST_ITEM_HEIGHT) >> 1) +
         CItem::LIST_ITEM_HEIGHT / 2;
}

namespace {

bool isSprite(Cell c, const std::function<bool(const Sprite&)>& what) {
  if (c.col < 0 || c.row < 0 || c.col >= A::colCount || c.row >= A::rowCount) return false;
  for (Reference<Sprite> s = A::getFirstSpriteAt(c.col, c.row); s; s = s->getNextSpriteInTheSameCell())
    if (what(*s)) return true;
  return false;
}

bool isBot(const Sprite& s) {
  return s.kind >= lf::KIND_LEECH_BOT_YELLOW && s.kind <= lf::KIND_LEECH_BOT_BLUE;
}

std::vector<const Sprite*> spritesOf(const std::function<bool(const Sprite&)>& what) {
  std::vector<const Sprite*> out;
  for (Reference<Sprite> s = A::_firstSprite; s; s = s->nextAttached)
    if (what(*s)) out.push_back(s.get());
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
  LevelPlay(Driver& driver, bool all) : d(driver), paintAll(all) {}
  Driver& d;
  bool paintAll;
  // Goals given up on for a while: cell index -> tick until which.
  std::map<int, long long> shunned;
  Cell goal;
  long long goalSince = 0;
  int goalBest = 1 << 30;
  int ticksAtGoal = 0;
  bool nothingLeft = false;
  bool headingOut = false;
  long long lastAttack = -100;
  const Sprite* lastTarget = nullptr;
  int attacksOnTarget = 0;
  int goalsGivenUp = 0;

  bool isShunned(Cell c) {
    auto it = shunned.find(c.col + c.row * A::colCount);
    return it != shunned.end() && it->second > d.tick();
  }

  // Enemies darken the plim: keep a cell's distance unless it is dark already.
  int cost(Cell c) {
    int k = defaultCost(c);
    if (k == 0) return 0;
    if (isSprite(c, [](const Sprite& s) { return s.kind == lf::KIND_REVOLUTIONARY; })) return 0;
    // A giver stops the plim at every touch, and its reach closes the cells
    // beside it to a big plim: round it, not along it.
    if (nearGiver(c)) return 0;
    // Not out through the exit before it is time.
    if (!headingOut)
      for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr)
          if (markerAt(Cell{c.col + dc, c.row + dr}) == lf::MARKER_EXIT) return 0;
    if (A::plimColor != A::COLOR_DARK) {
      for (const Sprite* e : enemies) {
        const int reach = e->kind >= lf::KIND_VEHICLE ? 3 : 2;
        const int dist = std::max(std::abs(e->col - c.col), std::abs(e->row - c.row));
        if (dist <= reach) k += 20 * (reach + 1 - dist);
      }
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
      if (A::plimColor != A::COLOR_NONE && A::plimColor != A::COLOR_DARK) nothingLeft = true;
      if (d.verbose && std::getenv("PLIM_AUTOPLAY_DUMP") && d.tick() == std::atoll(std::getenv("PLIM_AUTOPLAY_DUMP"))) {
        for (int r = 0; r < A::rowCount; ++r) {
          std::string line;
          for (int c = 0; c < A::colCount; ++c) {
            const Cell x{c, r};
            line += x == here ? '@' : isGreyBuilding(x) ? 'g' : (A::getTile(c, r) & lf::TILE_BUILDING) ? 'B' : passable(x) ? (cost(x) > 8 ? 'e' : '.') : '#';
          }
          std::fprintf(stderr, "%s\n", line.c_str());
        }
      }
      if (d.tick() % 50 == 0) d.log("no goal reachable from %d,%d colour %d size %d", here.col, here.row, A::plimColor, A::plimSize);
      d.release();
      return;
    }
    const Cell target = path.empty() ? here : path.back();
    if (d.tick() % 50 == 0)
      d.log("plim %d,%d colour %d size %d score %d exit %d jump %d speed %d goal %d,%d path %zu", here.col, here.row, A::plimColor, A::plimSize, A::levelScore, A::exitGateOpened, defaultpkg::Unit::jumpTarget ? defaultpkg::Unit::jumpTarget->kind : -1, defaultpkg::Unit::currentSpeed,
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
      ++goalsGivenUp;
      d.log("gave up on goal %d,%d", goal.col, goal.row);
      goal = Cell{};
      return;
    }
    if (path.empty()) {
      // At the goal and nothing happens: it is not what it seemed.
      if (mayShun && ++ticksAtGoal > (isWater(here) ? 70 : 30)) {
        shunned[goal.col + goal.row * A::colCount] = d.tick() + 600;
        ++goalsGivenUp;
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

  // The sprite of `sprites` in or beside the cell, if any.
  static const Sprite* nextTo(Cell c, const std::vector<const Sprite*>& sprites) {
    for (const Sprite* s : sprites)
      if (std::abs(s->col - c.col) <= 1 && std::abs(s->row - c.row) <= 1) return s;
    return nullptr;
  }

  // Sprites stand on cells the plim cannot path through: go beside one and
  // roll into it.
  void goToSprites(const std::vector<const Sprite*>& sprites, bool mayShun = true) {
    go([&](Cell c) { return nextTo(c, sprites) != nullptr; },
       [&](Cell c) {
         const Sprite* s = nextTo(c, sprites);
         steerToPixel(d, A::x(s->location) / A::PIXEL_SIZE_FP, A::y(s->location) / A::PIXEL_SIZE_FP);
       },
       mayShun);
  }

  std::vector<const Sprite*> enemies;
  std::vector<const Sprite*> givers;

  // Whether the plim, centred in the cell, would come within a few pixels
  // of a giver's touch.
  bool nearGiver(Cell c) const {
    const int plim = Unit::PLIM_SIZES[std::clamp(A::plimSize, 0, 3)] / A::PIXEL_SIZE_FP;
    const int x = c.col * 32 + 16, y = c.row * 32 + 16;
    for (const Sprite* g : givers) {
      const int reach = const_cast<Sprite*>(g)->getCollisionRadius() / A::PIXEL_SIZE_FP + plim + GIVER_MARGIN;
      const int gx = A::x(g->location) / A::PIXEL_SIZE_FP - x, gy = A::y(g->location) / A::PIXEL_SIZE_FP - y;
      if (gx * gx + gy * gy < reach * reach) return true;
    }
    return false;
  }

  void tickInLevel() {
    enemies = spritesOf([](const Sprite& s) { return s.isEnemy() && &s != A::targettedSprite.get(); });
    givers = spritesOf([](const Sprite& s) { return s.kind == lf::KIND_REVOLUTIONARY; });
    if (A::levelEnded) {
      d.release();
      return;
    }
    if (missionsTick(d) || tutorialTick(d)) return;
    // An enemy in reach that the plim is big enough for: jump on it.
    if (d.verbose && std::getenv("PLIM_AUTOPLAY_TRACE")) {
      using U = defaultpkg::Unit;
      d.log("down %d dir %d speed %d lock %d gt %d pstate %d paused %d carency %d stopped %d", A::isPointerDown(), U::nextMovementDirection,
            U::currentSpeed, U::_lastCollisionTime, A::getGameTime(), A::_pState, A::pauseSliderStartTime, A::missionCarencyTimer, U::stopped);
    }
    // The attack resets the game's touch: lift the finger after it.
    if (d.tick() == lastAttack + 1) d.release();
    const Sprite* target = A::targettedSprite.get();
    if (target != lastTarget) {
      lastTarget = target;
      attacksOnTarget = 0;
    }
    if (target && !defaultpkg::Unit::jumpTarget && A::plimColor != A::COLOR_DARK && d.tick() - lastAttack > 15 &&
        attacksOnTarget < 2) {
      ++attacksOnTarget;
      int x, y;
      attackButton(x, y);
      d.release();
      if (d.press(x, y)) lastAttack = d.tick();
      return;
    }
    const bool exitOpen = A::exitGateOpened;
    const bool greyLeft = A::paintedBuildingTilesCount < A::totalBuildingTilesCount;
    const bool lowTime = A::timeLeftMs < 40000;
    if (!greyLeft) nothingLeft = true;
    if (exitOpen && (!paintAll || lowTime || !greyLeft || nothingLeft)) {
      headingOut = true;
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
      const auto bots = spritesOf(isBot);
      goToSprites(bots);
      return;
    }
    // Coloured: grey buildings to bump, grey grass to roll over, letters.
    const auto letters = spritesOf([](const Sprite& s) { return s.kind == lf::KIND_LETTER; });
    go(
        [&](Cell c) { return greyNeighbour(c).valid() || isGreyGrass(c) || nextTo(c, letters) != nullptr; },
        [&](Cell c) {
          const Cell b = greyNeighbour(c);
          if (const Sprite* l = nextTo(c, letters)) {
            steerToPixel(d, A::x(l->location) / A::PIXEL_SIZE_FP, A::y(l->location) / A::PIXEL_SIZE_FP);
          } else if (b.valid()) {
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
  d.comment("play, revolution (with none saved it begins at once; else new game)");
  tapAndWait(d, 160, 212);
  settle(d);
  tapAndWait(d, 160, 300);
  settle(d);
  if (currentView() == VIEW_REVOLUTION_MENU) tapAndWait(d, 160, 256);
  d.comment("the district's story, and into the first level");
  toNextLevel(d, -1);
}

LevelResult playLevel(Driver& d, bool paintAll) {
  LevelResult r;
  r.startTick = d.tick();
  r.exitScore = A::scoreRequiredToExit;
  LevelPlay play(d, paintAll);
  d.checkNextFrame();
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
      if (play.nothingLeft && r.doneMs < 0) {
        r.doneMs = A::timeUsedMs;
        r.doneScore = A::levelScore;
      }
      r.score = A::levelScore;
      r.timeUsedMs = A::timeUsedMs;
      r.buildingsPainted = A::paintedBuildingCount;
      r.buildings = A::totalBuildingTilesCount;
      if (A::levelCompleted && !r.won) d.checkNextFrame();
      r.won = A::levelCompleted;
      if (d.tick() == r.startTick + 100) d.checkNextFrame();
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
  r.goalsGivenUp = play.goalsGivenUp;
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
