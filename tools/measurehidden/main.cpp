// plim-measure-hidden: how long the game's own frames hide the plim, and
// what the player must find under the heads-up display or a roof.
//
//   plim-measure-hidden BUNDLE [--block N]... [-v] [--shots DIR]
//
// Launches the game headless on BUNDLE, starts a revolution, and loads each
// level through the game's own restart path (its loader, its district's
// art). In each level, for the smallest plim and for the largest the level
// can make, it rolls the plim along every straight run of street cells it
// can reach, both ways, and presses it into every face of a building,
// wall or parked vehicle beside such a cell, a held finger steering as a
// player's does and the game's real tick moving the plim and the camera.
// After every tick it paints the game screen (the world view with its
// lean, the bar, the discs, the badge, the attack button and the pause
// knob) twice, with and without the plim. Prints per level:
//
//   block N: plim wholly hidden at most T ticks (K moments); needed sprites hidden or under the HUD: S
//   block N: parked vehicles pinning a hidden plim: P
//
// With -v, each hidden moment, each pinning vehicle and each hidden sprite
// (its block, column and row, the plim's cell and the camera) follow on
// standard error.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "autoplay/Driver.h"
#include "autoplay/Player.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Clock.h"
#include "defaultpkg/Sprite.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/LevelFormat.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "host/PngWriter.h"
#include "javax/microedition/lcdui/Image.h"

namespace {

using A = defaultpkg::AppQELplim;
using defaultpkg::Sprite;
using defaultpkg::Unit;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;
namespace lf = defaultpkg::levelformat;
using autoplay::Cell;
using autoplay::Driver;

// Fewer pixels of the plim than this in a frame is a plim the player cannot
// find: a sliver under a roof's edge, smaller than a 3 x 3 patch, out of
// the smallest plim's some 250.
constexpr int kHiddenBelow = 9;
// A sprite the player must find counts as hidden when more than half of
// its pixels are covered: a giver showing only its legs under a roof, a
// bot half under a disc, no longer reads as what it is.
constexpr double kSpriteHiddenFraction = 0.5;
// Nearer than this (in cells, either axis) the player is after the sprite,
// as the level compiler judges the moving camera.
constexpr int kSpriteReach = 2;
// Ticks a finger holds a push into a face, and the most a roll may take.
constexpr int kPressTicks = 12;
constexpr int kRollTicks = 90;

int screenW() { return A::cw; }
int screenH() { return A::ch; }

struct Canvas {
  Reference<Image> image;
  int w = 0, h = 0;
  Canvas(int width, int height) : image(Image::createImage(width, height)), w(width), h(height) {}
  const std::uint32_t* pixels() const { return image->pixels; }
};

// The game screen as the game view paints it, into `into`.
void paintGameScreen(Canvas& into, std::vector<std::uint32_t>& out) {
  // The short message and the letters' row over the viewport pass in a
  // few seconds; the sweep's own takings raise them, a player's path
  // need not.
  Reference<java::lang::String> message = A::simpleMsg;
  const int letters = A::plimLetterCollectedTime;
  A::simpleMsg.release();
  A::plimLetterCollectedTime = -1;
  Reference<Graphics> saved = A::graphics;
  A::graphics = into.image->getGraphics();
  A::_resetItemStack();
  A::paintGameScreen(false, true);
  out.assign(into.pixels(), into.pixels() + into.w * into.h);
  A::graphics = saved;
  A::simpleMsg = message;
  A::plimLetterCollectedTime = letters;
}

// The sprite alone, painted on an empty page with a margin round the screen:
// the pixels it draws, on the screen and in all.
struct Footprint {
  std::vector<int> onScreen;  // screen pixel indices
  int total = 0;
};

constexpr int kMargin = 96;

Footprint footprintOf(Sprite& s, Canvas& page) {
  std::vector<char> drawn(static_cast<size_t>(page.w * page.h), 0);
  for (std::uint32_t fill : {0xFF00FF01u, 0xFF01FE00u}) {
    Reference<Graphics> saved = A::graphics;
    A::graphics = page.image->getGraphics();
    A::graphics->setColor(static_cast<int>(fill & 0xFFFFFF));
    A::graphics->fillRect(0, 0, page.w, page.h);
    const std::uint32_t blank = page.pixels()[0];
    A::graphics->translate(kMargin - A::ax, kMargin - A::ay);
    s.paint();
    A::graphics = saved;
    for (int i = 0; i < page.w * page.h; ++i) drawn[i] |= page.pixels()[i] != blank;
  }
  Footprint f;
  for (int y = 0; y < page.h; ++y) {
    for (int x = 0; x < page.w; ++x) {
      if (!drawn[y * page.w + x]) continue;
      ++f.total;
      const int sx = x - kMargin, sy = y - kMargin;
      if (sx >= 0 && sy >= 0 && sx < screenW() && sy < screenH()) f.onScreen.push_back(sy * screenW() + sx);
    }
  }
  return f;
}

bool neededKind(int kind) {
  return (kind >= lf::KIND_LEECH_BOT_YELLOW && kind <= lf::KIND_LEECH_BOT_BLUE) || kind == lf::KIND_REVOLUTIONARY ||
         kind == lf::KIND_RACE_WAYPOINT || kind == lf::KIND_LETTER;
}

const char* kindName(int kind) {
  switch (kind) {
    case lf::KIND_LEECH_BOT_YELLOW:
    case lf::KIND_LEECH_BOT_RED:
    case lf::KIND_LEECH_BOT_BLUE:
      return "leech bot";
    case lf::KIND_REVOLUTIONARY:
      return "giver";
    case lf::KIND_RACE_WAYPOINT:
      return "race flag";
    case lf::KIND_LETTER:
      return "letter";
    default:
      return "sprite";
  }
}

bool parkedVehicle(const Sprite& s) { return s.kind == lf::KIND_VEHICLE || s.kind == lf::KIND_BIG_VEHICLE; }

// The edges of the level the camera stands stopped at.
struct Stops {
  bool left, right, top, bottom;
};

Stops cameraStops() {
  const int vx = A::x(A::anchor), vy = A::y(A::anchor);
  const int maxX = A::colCount * A::CELL_SIZE_FP - A::ANCHOR_VIEW_X_BORDERS;
  const int maxY = A::rowCount * A::CELL_SIZE_FP - A::ANCHOR_VIEW_Y_BORDERS;
  return Stops{vx <= A::ANCHOR_VIEW_X_BORDERS, vx >= maxX, vy <= A::ANCHOR_VIEW_Y_BORDERS, vy >= maxY};
}

struct SpriteWorst {
  int kind = 0;
  Cell home;
  double hidden = 0;
  Cell plim;
  int camX = 0, camY = 0;
  std::vector<std::uint32_t> frame;  // with --shots: the screen then
};

struct Figures {
  int longest = 0;          // ticks
  int moments = 0;          // runs of wholly hidden ticks
  int pinning = 0;          // vehicle sides that pin a hidden plim
  std::map<std::pair<int, int>, SpriteWorst> sprites;  // by kind and home cell, hidden ones
  std::vector<std::uint32_t> longestFrame;  // with --shots: the last frame of the longest run
  Cell longestAt;
};

class Measure {
 public:
  Measure(Driver& d, int block, bool verbose) : d_(d), block_(block), verbose_(verbose),
      screen_(screenW(), screenH()), page_(screenW() + 2 * kMargin, screenH() + 2 * kMargin) {}

  Figures figures;
  bool shots = false;
  int trials = 0, ticks = 0;

  // One trial: the plim placed at cell `from` of the given size, then a
  // finger held toward world pixel (tx, ty) for up to `ticks` ticks, or
  // until the plim has passed `until` (when valid). Returns the longest
  // wholly hidden run seen.
  int trial(Cell from, int size, int tx, int ty, int ticks, const std::string& what, Cell until = Cell{}) {
    if (!ready()) return 0;
    A::plimSize = size;
    A::plimColor = A::COLOR_NONE;
    A::timeLeftMs = 600000;
    A::avatar->initializePlim(from.col, from.row, A::avatar->heading);
    ++trials;
    run_ = 0;
    int longest = 0;
    int passedAt = -1, still = 0, lastX = -1, lastY = -1;
    for (int t = 0; t < ticks; ++t) {
      autoplay::steerToPixel(d_, tx, ty);
      if (!d_.step()) return longest;
      if (!inPlay()) break;
      ++this->ticks;
      A::plimSize = size;
      const int shown = plimShown();
      if (shown < kHiddenBelow) {
        ++run_;
        if (shots) hiddenFrame_ = with_;
        longest = std::max(longest, run_);
      } else {
        endRun(what);
      }
      checkSprites();
      int px, py;
      autoplay::plimInPixels(px, py);
      // A roll ends a push's time after the plim reached the run's last
      // cell, or once it has stood still a while (wedged, or held by water).
      still = std::abs(px - lastX) + std::abs(py - lastY) <= 1 ? still + 1 : 0;
      lastX = px;
      lastY = py;
      if (still >= kPressTicks) break;
      if (until.valid()) {
        const int ux = until.col * 32 + 16, uy = until.row * 32 + 16;
        if (passedAt < 0 && (tx - ux) * (tx - px) + (ty - uy) * (ty - py) <= (tx - ux) * (tx - ux) + (ty - uy) * (ty - uy)) {
          passedAt = t;
        }
        if (passedAt >= 0 && t >= passedAt + kPressTicks) break;
      }
    }
    endRun(what);
    d_.release();
    d_.step();
    return longest;
  }

  bool ready() {
    for (int i = 0; i < 200 && !inPlay() && !d_.ended(); ++i) {
      d_.release();
      if (autoplay::currentView() == defaultpkg::VIEW_GAME) {
        d_.step();
      } else {
        autoplay::answerScreenOverGame(d_);
      }
    }
    return inPlay();
  }

 private:
  Driver& d_;
  int block_;
  bool verbose_;
  Canvas screen_, page_;
  std::vector<std::uint32_t> with_, without_, withoutSprite_, hiddenFrame_;
  int run_ = 0;

  bool inPlay() const { return autoplay::inLevel() && !A::levelEnded && A::gameState == 1; }

  void endRun(const std::string& what) {
    if (run_ > 0) {
      if (shots && run_ > figures.longest) {
        figures.longestFrame = hiddenFrame_;
        const Cell c = autoplay::plimCell();
        figures.longestAt = c;
      }
      ++figures.moments;
      figures.longest = std::max(figures.longest, run_);
      if (verbose_ && run_ > 2) {
        const Cell c = autoplay::plimCell();
        std::fprintf(stderr, "block %d: plim size %d wholly hidden %d ticks ending at column %d, row %d (%s; camera %d,%d)\n",
                     block_, A::plimSize + 1, run_, c.col, c.row, what.c_str(), A::ax, A::ay);
      }
    }
    run_ = 0;
  }

  // The plim's pixels that show in the game screen: the two frames compared
  // round the plim (what else a paint draws at random is not the plim's).
  int plimShown() {
    paintGameScreen(screen_, with_);
    A::avatar->attached = false;
    paintGameScreen(screen_, without_);
    A::avatar->attached = true;
    int sx, sy;
    autoplay::plimOnScreen(sx, sy);
    int shown = 0;
    for (int y = std::max(0, sy - 48); y < std::min(screenH(), sy + 48); ++y) {
      for (int x = std::max(0, sx - 48); x < std::min(screenW(), sx + 48); ++x) {
        shown += with_[y * screenW() + x] != without_[y * screenW() + x];
      }
    }
    return shown;
  }

  // Every sprite the player must find near the plim, or anywhere in view
  // while the camera stands at an edge: how much of it the roofs and the
  // heads-up display cover, in the frame without the plim (the plim rolling
  // over a bot does not hide it).
  void checkSprites() {
    const Cell plim = autoplay::plimCell();
    const Stops stops = cameraStops();
    for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) {
      if (!neededKind(s->kind) || !s->visible || s.get() == A::avatar.get()) continue;
      const Cell at{s->getCol(), s->getRow()};
      // Judged where the player is after it: near the plim, or along its
      // row or column with the camera stopped at the edge it lies by, where
      // it keeps its place on the screen as the plim closes in. Far off
      // the moving camera brings it out from under the bar or a disc.
      const int dc = std::abs(at.col - plim.col), dr = std::abs(at.row - plim.row);
      const int sx = at.col * 32 + 16 - A::ax, sy = at.row * 32 + 16 - A::ay;
      const bool near = dc <= kSpriteReach && dr <= kSpriteReach;
      const bool byStoppedEdge =
          (dc <= kSpriteReach && ((stops.top && sy < screenH() / 2) || (stops.bottom && sy >= screenH() / 2))) ||
          (dr <= kSpriteReach && ((stops.left && sx < screenW() / 2) || (stops.right && sx >= screenW() / 2)));
      if (!near && !byStoppedEdge) continue;
      // Only what the camera shows whole: a sprite leaving the screen's
      // edge is not hidden.
      const Footprint f = footprintOf(*s, page_);
      if (f.total == 0 || static_cast<int>(f.onScreen.size()) < f.total) continue;
      A::avatar->attached = false;
      s->visible = false;
      paintGameScreen(screen_, withoutSprite_);
      s->visible = true;
      A::avatar->attached = true;
      int shown = 0;
      for (int i : f.onScreen) shown += without_[i] != withoutSprite_[i];
      const double hidden = 1.0 - static_cast<double>(shown) / f.total;
      if (hidden <= kSpriteHiddenFraction) continue;
      SpriteWorst& w = figures.sprites[{s->kind, at.col * 1000 + at.row}];
      if (hidden > w.hidden) {
        w = SpriteWorst{s->kind, at, hidden, plim, A::ax, A::ay, {}};
        if (shots) w.frame = with_;
      }
    }
  }
};


bool insideGrid(Cell c) { return c.col >= 0 && c.row >= 0 && c.col < A::colCount && c.row < A::rowCount; }

// The cells the plim reaches from its start, gates counted open (a mission
// opens them).
std::vector<char> reachable() {
  const int w = A::colCount, h = A::rowCount;
  std::vector<char> in(static_cast<size_t>(w * h), 0);
  auto open = [&](Cell c) { return insideGrid(c) && !A::isCollidingCell(c.col, c.row); };
  std::vector<Cell> todo{autoplay::plimCell()};
  in[todo[0].col + todo[0].row * w] = 1;
  while (!todo.empty()) {
    const Cell c = todo.back();
    todo.pop_back();
    const Cell next[4] = {{c.col + 1, c.row}, {c.col - 1, c.row}, {c.col, c.row + 1}, {c.col, c.row - 1}};
    for (const Cell& n : next) {
      if (!open(n) || in[n.col + n.row * w]) continue;
      in[n.col + n.row * w] = 1;
      todo.push_back(n);
    }
  }
  return in;
}

// The largest plim the level can make: a level with leech bots grows it
// to the full size (they come back after a while), one without keeps it
// at the smallest.
int largestSize() {
  for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) {
    if (s->kind >= lf::KIND_LEECH_BOT_YELLOW && s->kind <= lf::KIND_LEECH_BOT_BLUE) return 3;
  }
  return 0;
}

void loadBlock(Driver& d, int block) {
  d.release();
  d.step();
  A::currentGameMode = block == 0 ? A::GAME_MODE_TRAINING : A::GAME_MODE_REVOLUTION;
  A::currentDistrict = block == 0 ? 0 : (block - 1) / 4;
  A::currentLevel = block == 0 ? 0 : (block - 1) % 4;
  // The game's own restart of a level: its loader and its district's art.
  // From the same seed, a level is measured alike whatever came before.
  defaultpkg::Clock::_Random->setSeed(2024 + block);
  A::performOperation(47);
  A::enterView(defaultpkg::VIEW_FROM_MENU_TO_LOAD_GAME, false);
  autoplay::toNextLevel(d, -1);
  // The exit never opens: a won plim would leave the level.
  A::scoreRequiredToExit = 1 << 30;
}

std::string shotsDir;

Figures measureBlock(Driver& d, int block, bool verbose) {
  Figures all;
  loadBlock(d, block);
  const int largest = largestSize();
  for (int size : {0, largest}) {
    // Each size in a fresh level: the letters and bots the last pass took
    // are back.
    if (size != 0) loadBlock(d, block);
    Measure m(d, block, verbose);
    m.shots = !shotsDir.empty();
    if (!m.ready()) break;
    const std::vector<char> reach = reachable();
    const int w = A::colCount, h = A::rowCount;
    auto reached = [&](Cell c) { return insideGrid(c) && reach[c.col + c.row * w]; };
    static const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // Streets: every straight run of reached cells, rolled end to end both
    // ways; the roll ends pushing into what closes the run.
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) {
        const Cell at{c, r};
        if (!reached(at)) continue;
        for (const auto& dir : dirs) {
          const Cell before{c - dir[0], r - dir[1]};
          if (reached(before)) continue;  // not the run's first cell
          Cell end = at;
          while (reached(Cell{end.col + dir[0], end.row + dir[1]})) end = Cell{end.col + dir[0], end.row + dir[1]};
          if (end == at) continue;
          const int tx = end.col * 32 + 16 + dir[0] * 64, ty = end.row * 32 + 16 + dir[1] * 64;
          m.trial(at, size, tx, ty, kRollTicks, "rolling", end);
        }
      }
    }
    // Faces: from every reached cell into each blocked cell beside it,
    // coming from a cell back where there is one.
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) {
        const Cell at{c, r};
        if (!reached(at)) continue;
        for (const auto& dir : dirs) {
          const Cell face{c + dir[0], r + dir[1]};
          if (!insideGrid(face) || autoplay::passable(face)) continue;
          const Cell back{c - dir[0], r - dir[1]};
          const Cell from = reached(back) ? back : at;
          const int tx = face.col * 32 + 16, ty = face.row * 32 + 16;
          m.trial(from, size, tx, ty, kPressTicks + (from == back ? 6 : 0), "pressed into a face");
        }
      }
    }
    // Parked vehicles: pushed into from each side.
    std::vector<std::pair<long long, int>> vehicles;
    for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) {
      if (parkedVehicle(*s)) vehicles.push_back({s->location, s->kind});
    }
    for (const auto& [loc, kind] : vehicles) {
      const int vx = A::x(loc) / A::PIXEL_SIZE_FP, vy = A::y(loc) / A::PIXEL_SIZE_FP;
      const Cell vc{vx / 32, vy / 32};
      for (const auto& dir : dirs) {
        const Cell side{vc.col + dir[0] * (kind == lf::KIND_BIG_VEHICLE ? 2 : 1),
                        vc.row + dir[1] * (kind == lf::KIND_BIG_VEHICLE ? 2 : 1)};
        if (!reached(side)) continue;
        const int longest = m.trial(side, size, vx, vy, 40, "pressed against a parked vehicle");
        if (longest > 2) {
          ++m.figures.pinning;
          if (verbose)
            std::fprintf(stderr, "block %d: the parked vehicle at column %d, row %d pins a size %d plim hidden "
                                 "%d ticks from column %d, row %d\n",
                         block, vc.col, vc.row, size + 1, longest, side.col, side.row);
        }
      }
    }
    if (m.figures.longest > all.longest) {
      all.longestFrame = m.figures.longestFrame;
      all.longestAt = m.figures.longestAt;
    }
    if (verbose)
      std::fprintf(stderr, "block %d: size %d: %d trials, %d ticks, longest %d\n", block, size + 1, m.trials, m.ticks,
                   m.figures.longest);
    all.longest = std::max(all.longest, m.figures.longest);
    all.moments += m.figures.moments;
    all.pinning += m.figures.pinning;
    for (const auto& [key, s] : m.figures.sprites) {
      SpriteWorst& w2 = all.sprites[key];
      if (s.hidden > w2.hidden) w2 = s;
    }
    if (largest == 0) break;
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: plim-measure-hidden BUNDLE [--block N]... [-v] [--shots DIR]\n");
    return 2;
  }
  const std::string bundle = argv[1];
  std::vector<int> blocks;
  bool verbose = false;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--block") && i + 1 < argc) {
      blocks.push_back(std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--shots") && i + 1 < argc) {
      shotsDir = argv[++i];
    } else if (!std::strcmp(argv[i], "-v")) {
      verbose = true;
    } else {
      std::fprintf(stderr, "plim-measure-hidden: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (blocks.empty()) {
    for (int b = 0; b < 17; ++b) blocks.push_back(b);
  }
  for (int b : blocks) {
    if (b < 0 || b > 16) {
      std::fprintf(stderr, "plim-measure-hidden: no block %d (0 to 16)\n", b);
      return 2;
    }
  }
  Driver d(bundle);
  int status = 0;
  d.run([&](Driver& d) {
    autoplay::answerStartUp(d);
    autoplay::startRevolution(d);
    for (int b : blocks) {
      if (d.ended()) {
        status = 1;
        break;
      }
      const Figures f = measureBlock(d, b, verbose);
      if (verbose) {
        for (const auto& [key, s] : f.sprites) {
          std::fprintf(stderr, "block %d: %s at column %d, row %d %.0f %% hidden (plim at column %d, row %d, camera %d,%d)\n",
                       b, kindName(s.kind), s.home.col, s.home.row, s.hidden * 100, s.plim.col, s.plim.row, s.camX,
                       s.camY);
          if (!s.frame.empty()) {
            const std::string path = shotsDir + "/block" + std::to_string(b) + "-" + kindName(s.kind) + "-" +
                                     std::to_string(s.home.col) + "-" + std::to_string(s.home.row) + ".png";
            host::writePng(path, s.frame.data(), screenW(), screenH());
          }
        }
      }
      if (!f.longestFrame.empty()) {
        host::writePng(shotsDir + "/block" + std::to_string(b) + "-plim-hidden-" + std::to_string(f.longestAt.col) +
                           "-" + std::to_string(f.longestAt.row) + ".png",
                       f.longestFrame.data(), screenW(), screenH());
      }
      std::printf("block %d: plim wholly hidden at most %d ticks (%d moments); needed sprites hidden or under the HUD: %zu\n",
                  b, f.longest, f.moments, f.sprites.size());
      std::printf("block %d: parked vehicles pinning a hidden plim: %d\n", b, f.pinning);
      std::fflush(stdout);
    }
  });
  return status;
}
