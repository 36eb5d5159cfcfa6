// The tutorial mode: the training level played through every step of its
// guidance, in order, then the screens after it back to the play menu.
//
//   plim-autoplay BUNDLE OUT --tutorial [--tilt] [-v]
//
// With --tilt, tilt control is switched on and calibrated at the start-up
// and the plim is steered by tilt samples, one every tick (the attack
// button is still a touch).
//
// Each step has its own goal: the leech bots of the first room, the trigger
// markers, grey buildings in two colours, the pool until the plim is small,
// an enemy's touch, the pool by the squash room, three jumps on enemies, a
// red bot for the landmark, and the exit.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Player.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Sprite.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/LevelFormat.h"

namespace autoplay {

using A = defaultpkg::AppQELplim;
namespace lf = defaultpkg::levelformat;
using defaultpkg::Sprite;

namespace {

// The training level's trigger markers, by the step they start.
constexpr int TRIGGER_START = lf::MARKER_WAYPOINT;            // step 0
constexpr int TRIGGER_CONTROLS = lf::MARKER_WAYPOINT + 1;     // step 2
constexpr int TRIGGER_ENEMIES = lf::MARKER_WAYPOINT + 2;      // step 4
constexpr int TRIGGER_JUMP = lf::MARKER_WAYPOINT + 3;         // step 5
constexpr int TRIGGER_LANDMARK = lf::MARKER_WAYPOINT + 5;     // step 8

// What the player does in each step, for the script's comments.
const char* stepText(int step) {
  switch (step) {
    case 0: return "step 0: take the two leech bots of the first room, then through the open gate onto the trigger";
    case 1: return "step 1: paint the grey street in two colours (a second bot for the second colour)";
    case 2: return "step 2: through the opened gate onto the controls trigger";
    case 3: return "step 3: into the pool, and wait there until the plim is small";
    case 4: return "step 4: through the opened gate onto the enemies' trigger";
    case 5: return "step 5: on to the attack trigger";
    case 6: return "step 6: an enemy touches the plim";
    case 7: return "step 7: washed in the pool by the corridor, then three enemies squashed with the attack button";
    case 8: return "step 8: through the opened gates onto the landmark's trigger";
    case 9: return "step 9: a red bot, then the landmark";
    default: return "the guidance is over: on to the exit";
  }
}

bool inside(Cell c) { return c.col >= 0 && c.row >= 0 && c.col < A::colCount && c.row < A::rowCount; }

bool anySprite(Cell c, bool (*what)(const Sprite&)) {
  if (!inside(c)) return false;
  for (Reference<Sprite> s = A::getFirstSpriteAt(c.col, c.row); s; s = s->getNextSpriteInTheSameCell())
    if (what(*s)) return true;
  return false;
}

bool isBot(const Sprite& s) {
  return s.visible && s.kind >= lf::KIND_LEECH_BOT_YELLOW && s.kind <= lf::KIND_LEECH_BOT_BLUE;
}
bool isRedBot(const Sprite& s) { return s.visible && s.kind == lf::KIND_LEECH_BOT_RED; }
bool isEnemy(const Sprite& s) { return s.isEnemy(); }

bool nearEnemy(Cell c) {
  for (int dc = -1; dc <= 1; ++dc)
    for (int dr = -1; dr <= 1; ++dr)
      if (anySprite(Cell{c.col + dc, c.row + dr}, isEnemy)) return true;
  return false;
}

// Cells where the plim rolls; the givers stop it dead, enemies darken it
// (unless `toEnemies`).
int cost(Cell c, bool toEnemies) {
  int k = defaultCost(c);
  if (k == 0) return 0;
  if (anySprite(c, [](const Sprite& s) { return s.kind == lf::KIND_REVOLUTIONARY; })) return 0;
  if (!toEnemies && nearEnemy(c)) k += 12;
  return k;
}

const int kSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// The building cell beside a free cell that `what` picks, if any.
Cell besideBuilding(Cell c, bool (*what)(Cell)) {
  if (!passable(c)) return Cell{};
  for (auto& o : kSides) {
    const Cell b{c.col + o[0], c.row + o[1]};
    if (what(b)) return b;
  }
  return Cell{};
}

bool isGrey(Cell c) { return isGreyBuilding(c); }
bool isUncolouredLandmark(Cell c) {
  if (!inside(c) || !(A::getTile(c.col, c.row) & lf::TILE_BUILDING)) return false;
  const int m = markerAt(c);
  if (m < lf::MARKER_LANDMARK || m > lf::MARKER_LANDMARK_LAST) return false;
  return A::landmarkColored && !A::landmarkColored[m - lf::MARKER_LANDMARK];
}

// Water with water on every side: the plim stays in it when it stops.
bool isDeepWater(Cell c) {
  if (!isWater(c)) return false;
  for (auto& o : kSides)
    if (!isWater(Cell{c.col + o[0], c.row + o[1]})) return false;
  return true;
}

// Steering by touch, or by tilt when the run has tilt control on.
struct Control {
  static inline bool byTilt = false;
};

// The largest tilt on either axis that stays below the boost threshold of
// the sensitivity set (the channels are the tilt in g times 2300).
double tiltLimit() { return std::floor((A::currentSensitivityAdjustment + 400 - 5) / 2.3) / 1000.0; }

// The script keeps three decimals: the game gets the same sample.
double asWritten(double g) { return std::round(g * 1000.0) / 1000.0; }

void tiltAt(Driver& d, double gx, double gy) {
  const double zz = 1.0 - gx * gx - gy * gy;
  d.tilt(asWritten(gx), asWritten(gy), asWritten(zz > 0 ? -std::sqrt(zz) : 0.0));
}

// Lying still, as at the calibration.
void rest(Driver& d) { tiltAt(d, 0, 0); }

void steer(Driver& d, int x, int y) {
  if (!Control::byTilt) {
    steerToPixel(d, x, y);
    return;
  }
  d.release();
  int px, py;
  plimInPixels(px, py);
  const double dx = x - px, dy = y - py;
  const double most = std::max(std::abs(dx), std::abs(dy));
  if (most < 1) {
    rest(d);
    return;
  }
  // Tilting forward (positive y) rolls the plim up the screen.
  const double g = tiltLimit();
  tiltAt(d, g * dx / most, -g * dy / most);
}

void stop(Driver& d) {
  d.release();
  if (Control::byTilt) rest(d);
}

void follow(Driver& d, const std::vector<Cell>& path) {
  if (!Control::byTilt) {
    followPath(d, path);
    return;
  }
  int px, py;
  plimInPixels(px, py);
  size_t pick = 0;
  for (size_t i = 0; i < path.size() && i < 5; ++i)
    if (clearLine(px, py, path[i].col * 32 + 16, path[i].row * 32 + 16, 12)) pick = i;
  steer(d, path[pick].col * 32 + 16, path[pick].row * 32 + 16);
}

void toPixelOf(Driver& d, Cell c) { steer(d, c.col * 32 + 16, c.row * 32 + 16); }

struct Tutorial {
  // Heads for the nearest cell that `goal` picks; `atGoal` runs on it.
  template <class Goal, class AtGoal>
  static bool go(Driver& d, Goal goal, AtGoal atGoal, bool toEnemies = false) {
    bool found = false;
    const Cell here = plimCell();
    auto path = findPath(here, goal, [&](Cell c) { return cost(c, toEnemies); }, found);
    if (!found) {
      if (d.tick() % 50 == 0) d.log("tutorial: no goal from %d,%d in step %d", here.col, here.row, A::currentTutorialStep);
      stop(d);
      return true;
    }
    if (path.empty()) {
      atGoal(here);
    } else {
      follow(d, path);
    }
    return true;
  }

  static bool marker(Driver& d, int code) {
    return go(
        d, [code](Cell c) { return markerAt(c) == code; }, [&](Cell c) { toPixelOf(d, c); });
  }

  static bool bots(Driver& d, bool (*which)(const Sprite&)) {
    return go(
        d, [which](Cell c) { return anySprite(c, which); }, [&](Cell c) { toPixelOf(d, c); });
  }

  static bool paint(Driver& d, bool (*which)(Cell)) {
    return go(
        d, [which](Cell c) { return besideBuilding(c, which).valid(); },
        [&](Cell c) { toPixelOf(d, besideBuilding(c, which)); });
  }

  // Rolls into the water and waits there, out of the enemies' reach (one
  // beside the pool darkens the plim again as soon as it is washed). Water
  // it can stop in comes first: a plim stopped in a strip of it rolls out
  // before it is washed.
  static bool soak(Driver& d) {
    bool found = false;
    auto deep = [](Cell c) { return isWater(c) && !nearEnemy(c) && isDeepWater(c); };
    auto any = [](Cell c) { return isWater(c) && !nearEnemy(c) && A::currentTutorialStep != 3; };
    findPath(plimCell(), deep, [](Cell c) { return cost(c, true); }, found);
    const std::function<bool(Cell)> good = found ? std::function<bool(Cell)>(deep) : std::function<bool(Cell)>(any);
    if (good(plimCell())) {
      stop(d);
      return true;
    }
    found = false;
    findPath(plimCell(), good, [](Cell c) { return cost(c, true); }, found);
    if (!found && isWater(plimCell())) {
      stop(d);
      return true;
    }
    return go(
        d, [&](Cell c) { return found ? good(c) : isWater(c); }, [&](Cell) { stop(d); }, true);
  }

  // Three jumps on enemies: close in until one is marked, then the button.
  static bool squash(Driver& d) {
    if (defaultpkg::Unit::jumpTarget) {
      stop(d);
      return true;
    }
    if (A::targettedSprite) {
      // A finger lifted now could not press again before the next tick.
      if (d.touching()) {
        stop(d);
        return true;
      }
      if (Control::byTilt) rest(d);
      int x, y;
      attackButton(x, y);
      d.tap(x, y);
      return true;
    }
    return go(
        d, [](Cell c) { return nearEnemy(c); }, [&](Cell) { stop(d); }, true);
  }

  static bool tick(Driver& d) {
    if (!A::tutorial || A::levelEnded) return false;
    const int step = A::currentTutorialStep;
    if (d.tick() % 50 == 0)
      d.log("tutorial: step %d plim %d,%d colour %d size %d bots %d squashed %d score %d", step, plimCell().col,
            plimCell().row, A::plimColor, A::plimSize, A::leachBotsCollected, A::currentLevelGrixAgentSquashed,
            A::levelScore);
    // Past the lesson a unit left in the way is squashed when marked, as a
    // player would.
    if (step >= 8 && (A::targettedSprite || defaultpkg::Unit::jumpTarget)) return squash(d);
    switch (step) {
      case 0:
        if (A::leachBotsCollected < 2) return bots(d, isBot);
        return marker(d, TRIGGER_START);
      case 1: {
        int total = 0, colours = 0;
        for (int i = 0; i < lf::PAINT_COLOR_COUNT; ++i) {
          total += A::buildingsColoredPerColorInTutorial[i];
          colours += A::buildingsColoredPerColorInTutorial[i] > 0;
        }
        const bool colourCounted =
            A::plimColor < lf::PAINT_COLOR_COUNT && A::buildingsColoredPerColorInTutorial[A::plimColor] > 0;
        // Enough of this colour: a bot for the second.
        if (A::plimColor >= lf::PAINT_COLOR_COUNT || (colours < 2 && colourCounted && total >= 3))
          return bots(d, isBot);
        return paint(d, isGrey);
      }
      case 2:
        return marker(d, TRIGGER_CONTROLS);
      case 3:
        return soak(d);
      case 4:
        if (A::plimColor == A::COLOR_DARK) return soak(d);
        return marker(d, TRIGGER_ENEMIES);
      case 5:
        // The room's enemies wait past the trigger, out of reach until then.
        return marker(d, TRIGGER_JUMP);
      case 6:
        // Meet an enemy first, as the level means it: a plim darkened on the
        // way is washed, then rolls into the nearest enemy.
        if (A::plimColor == A::COLOR_DARK) return soak(d);
        return go(
            d, [](Cell c) { return anySprite(c, isEnemy); }, [&](Cell c) { toPixelOf(d, c); }, true);
      case 7:
        if (A::plimColor == A::COLOR_DARK) return soak(d);
        return squash(d);
      case 8:
        return marker(d, TRIGGER_LANDMARK);
      default:
        break;
    }
    // The training's one landmark takes red.
    if (A::landmarkColored && !A::landmarkColored[0]) {
      if (A::plimColor == A::COLOR_RED) return paint(d, isUncolouredLandmark);
      if (A::plimColor == A::COLOR_NONE) {
        // A bot out of view is not seen: back to the landmark's room first.
        bool seen = false;
        for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) seen = seen || isRedBot(*s);
        return seen ? bots(d, isRedBot) : marker(d, TRIGGER_LANDMARK);
      }
      return soak(d);
    }
    if (A::exitGateOpened)
      return go(
          d, [](Cell c) { return markerAt(c) == lf::MARKER_EXIT; }, [&](Cell c) { toPixelOf(d, c); });
    return paint(d, isGrey);
  }
};

// Waits until the view has stayed the same a while (its transition over).
void settle(Driver& d) {
  int view = currentView(), still = 0;
  while (still < 6 && d.step()) {
    if (currentView() == view) {
      ++still;
    } else {
      view = currentView();
      still = 0;
    }
  }
}

void tapAndWait(Driver& d, int x, int y) {
  const int view = currentView();
  d.tap(x, y);
  for (int i = 0; i < 40 && currentView() == view && d.step(); ++i) {
  }
}

constexpr int LEFT_X = 20, SOFT_Y = 462;

struct Run {
  Driver& d;
  // Ticks of the game whose frames are to be checked.
  std::vector<long long> frames;
  LevelResult result;
  int lastStep = -1;

  // A screen over the game or after it: its picture is checked, then its
  // left soft key (the level's end has its own button).
  void answer() {
    // A view on its way in takes no taps.
    while ((currentView() == defaultpkg::VIEW_TO_IN_GAME_SPEECH || currentView() == defaultpkg::VIEW_TO_LEVEL_END_CONFIRM) &&
           d.step()) {
    }
    settle(d);
    d.checkNextFrame();
    d.step();
    if (currentView() == defaultpkg::VIEW_LEVEL_END_CONFIRM) {
      d.comment("continue");
      tapAndWait(d, 160, endListFirstEntryY());
    } else {
      tapAndWait(d, LEFT_X, SOFT_Y);
    }
  }

  void playLevel() {
    result.startTick = d.tick();
    result.exitScore = A::scoreRequiredToExit;
    d.checkNextFrame();
    while (!d.ended()) {
      const int v = currentView();
      if (std::find(frames.begin(), frames.end(), d.tick() + 1) != frames.end()) d.checkNextFrame();
      if (v == defaultpkg::VIEW_GAME && !A::levelEnded) {
        if (A::currentTutorialStep != lastStep) {
          d.comment(stepText(A::currentTutorialStep));
          d.log("tutorial: step %d", A::currentTutorialStep);
          lastStep = A::currentTutorialStep;
        }
        if (!tutorialTick(d)) stop(d);
        result.score = A::levelScore;
        result.timeUsedMs = A::timeUsedMs;
        result.won = A::levelCompleted;
        if (!d.step()) break;
      } else if (v == defaultpkg::VIEW_GAME) {
        // Rolling out of the level after its end.
        stop(d);
        result.won = A::levelCompleted;
        if (!d.step()) break;
      } else if (v == defaultpkg::VIEW_IN_GAME_SPEECH || v == defaultpkg::VIEW_TO_IN_GAME_SPEECH ||
                 v == defaultpkg::VIEW_IN_GAME_PAUSE) {
        stop(d);
        answer();
        // The game a little after each speech: its gates and indicator.
        frames.push_back(d.tick() + 12);
      } else {
        break;
      }
    }
    stop(d);
    result.endTick = d.tick();
  }
};


}  // namespace

bool tutorialTick(Driver& d) { return Tutorial::tick(d); }

namespace {

// Sound on and tilt control on, calibrated lying still.
void startUpWithTilt(Driver& d) {
  while (currentView() != defaultpkg::VIEW_MAIN_MENU && d.step()) {
    switch (currentView()) {
      case defaultpkg::VIEW_ENABLE_SOUNDS:
        settle(d);
        d.checkNextFrame();
        d.step();
        d.comment("yes to sound");
        tapAndWait(d, LEFT_X, SOFT_Y);
        break;
      case defaultpkg::VIEW_ENABLE_TILT_CONTROLS_PROMPT:
        settle(d);
        d.checkNextFrame();
        d.step();
        d.comment("yes to tilt control");
        tapAndWait(d, LEFT_X, SOFT_Y);
        break;
      case defaultpkg::VIEW_CALIBRATE_TILT_CONTROLS:
        d.comment("held still, and OK");
        for (int i = 0; i < 12 && d.step(); ++i) rest(d);
        d.checkNextFrame();
        tapAndWait(d, LEFT_X, SOFT_Y);
        break;
      case defaultpkg::VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM: {
        // The most sensitive setting: the plim rolls fast at small tilts.
        d.comment("held still, the sensitivity slider to its top, and OK");
        for (int i = 0; i < 12 && d.step(); ++i) rest(d);
        const int y = A::CALIBRATION_SLIDER_Y_COORD + A::CALIBRATION_SLIDER_SINGLE_HEIGHT * 5 / 2;
        for (int i = 0; i < 6 && A::currentSensitivityLevel != 4; ++i) {
          d.tap(312, y);
          d.stepFor(4);
        }
        d.checkNextFrame();
        d.step();
        tapAndWait(d, LEFT_X, SOFT_Y);
        break;
      }
      default:
        break;
    }
  }
  settle(d);
}

}  // namespace

int tutorialMain(int argc, char** argv) {
  const std::string bundle = argv[1], out = argv[2];
  bool verbose = false;
  for (int i = 4; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--tilt")) {
      Control::byTilt = true;
    } else if (!std::strcmp(argv[i], "-v")) {
      verbose = true;
    } else {
      std::fprintf(stderr, "plim-autoplay: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  Driver d(bundle);
  d.verbose = verbose;
  Run run{d, {}, {}, -1};
  int resultScore = 0;
  bool backToPlayMenu = false;
  d.run([&](Driver& d) {
    if (Control::byTilt) {
      startUpWithTilt(d);
    } else {
      answerStartUp(d);
    }
    d.comment("play, training, and through its page to the level");
    tapAndWait(d, 160, 212);
    settle(d);
    tapAndWait(d, 160, 256);
    while (currentView() != defaultpkg::VIEW_GAME && !d.ended()) run.answer();
    d.comment("the training level, step by step");
    run.playLevel();
    d.comment("the screens after the training, back to the play menu");
    for (int n = 0; n < 20 && currentView() != defaultpkg::VIEW_PLAY_MENU && !d.ended(); ++n) run.answer();
    backToPlayMenu = currentView() == defaultpkg::VIEW_PLAY_MENU;
    settle(d);
    d.stepFor(20);
    d.checkNextFrame();
    d.stepFor(10);
    resultScore = A::levelScore;
  });
  const LevelResult& r = run.result;
  std::printf("training %s ticks %lld-%lld used %d ms score %d (%d with the result's bonuses) exit %d\n",
              r.won ? "won" : "lost", r.startTick, r.endTick, r.timeUsedMs, r.score, resultScore, r.exitScore);
  std::printf(backToPlayMenu ? "back to the play menu\n" : "the screens after the training never led back to the play menu\n");
  std::string text = d.script({
      std::string("The training level from the play menu, ") + (Control::byTilt ? "by tilt" : "by touch") +
          ", through every step of its guidance in order, to its exit,",
      std::string("the training's end and back to the play menu. Played by tools/autoplay (plim-autoplay --tutorial") +
          (Control::byTilt ? " --tilt" : "") + ").",
      "Checked frames: \"#= frame <tick> <crc32>\" (each screen as it settles, the game a little after each speech);",
      "regenerate on purpose with tools/replay.sh update (which also fills in the save)."});
  text += "#= save -\n";
  std::FILE* f = std::fopen(out.c_str(), "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "plim-autoplay: cannot write %s\n", out.c_str());
    return 1;
  }
  return r.won && backToPlayMenu ? 0 : 1;
}

}  // namespace autoplay
