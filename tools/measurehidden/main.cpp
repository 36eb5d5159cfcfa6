// plim-measure-hidden: how long the game's own frames hide the plim, what
// the player must find under the heads-up display or a roof, and where the
// largest plim is held.
//
//   plim-measure-hidden BUNDLE [--block N]... [--seed S]... [--jobs J]
//                       [--hidden-only|--wedges-only] [--slants] [-v] [--shots DIR]
//
// Launches the game headless on BUNDLE and starts a revolution; then each
// job (a level, a seed, and the smallest plim, the largest the level can
// make, or the wedge sweep) runs in a process forked from that same start,
// J at a time, so that nothing one level leaves in the game's state
// reaches another. A job seeds the game's draws and loads its level
// through the game's own restart path (its loader, its district's art).
// The hidden sweep rolls the plim along every straight run of street cells
// it can reach, both ways, presses it into every blocked cell beside such a
// cell and into every parked vehicle from each side, a held finger
// steering as a player's does and the game's real tick moving the plim and
// the camera. After every tick it paints the game screen (the world view
// with its lean, the bar, the discs, the badge, the attack button and the
// pause knob) round the plim with and without it, and, for each letter,
// leech bot, giver, race flag and exit cell the player is after, over its
// pixels without it too: near the plim, or with the camera stopped at an
// edge along it, more than half of one under roofs or the display is
// hidden, and more than a twentieth under the display alone (anywhere in
// view in the half by a top or bottom edge the camera stands at); the
// units walking by are left out of that cover. The wedge sweep steers the largest plim, bare and
// painted, through every cell it fits in, straight on and round each turn
// (see sweepWedges); with --slants the slant sweep presses it on each
// diagonal from every cell, as a player's finger held beyond a crossing
// does (see sweepSlants). The game's own frame of each tick, which nobody
// looks at, is painted on a single pixel. Prints per level, the worst over
// its seeds and sizes:
//
//   block N: plim wholly hidden at most T ticks (seed S, column C, row R, size Z; K moments over E seeds); needed sprites hidden or under the HUD: S
//   block N: parked vehicles pinning a hidden plim: P
//   block N: places that hold the largest plim over 2 s: W
//   block N: places that hold the largest plim pressed on the slant toward open room: D  (with --slants)
//   block N: processor time of the sweeps: hidden H s wedges G s
//
// With -v, each hidden run of more than two ticks, each pinning vehicle,
// each hidden sprite (its block, column and row, where the plim and the
// camera stood) and each wedge follow on standard error, with their seeds;
// --shots DIR writes their frames into DIR as PNG, with a look at each
// size measured.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <tuple>
#include <map>
#include <string>
#include <vector>

#include "autoplay/Driver.h"
#include "autoplay/ForkedJobs.h"
#include "autoplay/Player.h"
#include "defaultpkg/AppCanvas.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Clock.h"
#include "defaultpkg/Config.h"
#include "defaultpkg/Sprite.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/GameScreenFormat.h"
#include "defaultpkg/formats/LevelFormat.h"
#include "defaultpkg/formats/UnitFormat.h"
#include "host/PngWriter.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"

namespace {

using A = defaultpkg::AppQELplim;
using defaultpkg::Sprite;
using defaultpkg::Unit;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;
namespace lf = defaultpkg::levelformat;
namespace gs = defaultpkg::gamescreen;
using autoplay::Cell;
using autoplay::Driver;

// Fewer pixels of the plim than this in a frame is a plim the player cannot
// find: a sliver under a roof's edge, smaller than a 3 x 3 patch, where the
// smallest plim in the open changes some 600 (with its shadow).
constexpr int kHiddenBelow = 9;
// A sprite the player must find counts as hidden when more than half of
// its pixels are covered: a giver showing only its legs under a roof, a
// bot half under a disc, no longer reads as what it is.
constexpr double kSpriteHiddenFraction = 0.5;
// The heads-up display is held to more: what the player is after reads
// as covered by the bar, a disc, the knob or the attack button well before
// half of it is (a bot's top under the button, a flag's ring under the
// bar), so more than this much of it there counts.
constexpr double kSpriteUnderHudFraction = 0.05;
// A race flag is found by its rings, the first of which reaches this far
// out of its cell: its cell grown by them is what must keep clear of the
// heads-up display.
constexpr int kFlagRing = 8;
// Nearer than this (in cells, either axis) the player is after the sprite,
// as the level compiler judges the moving camera.
constexpr int kSpriteReach = 2;
// Ticks a finger holds a push into a face, and the most a roll may take.
constexpr int kPressTicks = 12;
constexpr int kRollTicks = 90;
// A plim held this long (2 s of 60 ms ticks) without coming nearer its
// goal under a held finger is wedged: a player would think it stuck.
constexpr int kWedgeTicks = 34;
// The seeds every level is measured from: the game's draws (traffic, the
// bots' turns, where the letters go) differ by seed, and a player's game
// may fall on any. The wedge sweeps take the first eight; the hidden
// sweeps, whose figures a seed moves by the tick or two a roof's edge
// hides a plim nudged off its line, take all sixteen, so that a place
// only some seeds' paths reach is met (over thirty seeds besides these
// gave no more than these at the levels they hold).
const int kSeeds[] = {2024, 2025, 2026, 2027, 3000, 3001, 7, 42, 1, 99, 7919, 31337, 104729, 123456, 65537, 8191};
constexpr int kWedgeSeedCount = 8;

// The screen the game paints, as its frame clears it.
int screenW() { return defaultpkg::Config::SCREEN_WIDTH; }
int screenH() { return defaultpkg::Config::SCREEN_HEIGHT; }

struct Canvas {
  Reference<Image> image;
  int w = 0, h = 0;
  Canvas(int width, int height) : image(Image::createImage(width, height)), w(width), h(height) {}
  const std::uint32_t* pixels() const { return image->pixels; }
};

// A rectangle of the screen, in screen pixels (right and bottom excluded).
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Box wholeScreen() { return Box{0, 0, screenW(), screenH()}; }

// The box of the given half side round a screen point, on the screen.
Box around(int x, int y, int half) {
  return Box{std::max(0, x - half), std::max(0, y - half), std::min(screenW(), x + half),
             std::min(screenH(), y + half)};
}

// The game screen's pixels, painted a box at a time: only the pixels of
// the boxes last painted hold the screen; the sweep reads no others.
struct Screen {
  std::vector<std::uint32_t> words = std::vector<std::uint32_t>(static_cast<size_t>(screenW() * screenH()), 0);
  const std::uint32_t* pixels() const { return words.data(); }
};

// Runs `paint` on an image the size of `box`, translated so that the
// screen's pixels inside the box land on it, and copies them into `into`:
// what falls outside the box costs only the clip's test, where painting
// the whole screen for the few pixels a sweep compares was most of its
// time.
void paintBox(Screen& into, Box box, const std::function<void()>& paint) {
  if (box.empty()) return;
  const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
  Reference<Image> part = Image::createImage(bw, bh);
  Reference<Graphics> saved = A::graphics;
  A::graphics = part->getGraphics();
  A::graphics->translate(-box.x0, -box.y0);
  A::_resetItemStack();
  paint();
  A::graphics = saved;
  for (int y = 0; y < bh; ++y)
    std::copy(part->pixels + y * bw, part->pixels + (y + 1) * bw,
              into.words.begin() + (box.y0 + y) * screenW() + box.x0);
}

// The game screen as the game view paints it, the box of it into `into`.
void paintGameScreen(Screen& into, Box box) {
  // The short message, the letters' row and the score popping up by the
  // plim pass in a few seconds; the sweep's own takings raise them, a
  // player's path need not.
  Reference<java::lang::String> message = A::simpleMsg, popup = A::lastScoresTotalString;
  const int letters = A::plimLetterCollectedTime;
  A::simpleMsg.release();
  A::lastScoresTotalString.release();
  A::plimLetterCollectedTime = -1;
  // Nor the effects' puffs: a plim under the dark puff of its own squash
  // or splash is not hidden by the level, and is painted under it either
  // way. Type 2 draws nothing; the slots are given back as they were.
  int effects[A::EFFECT_SLOT_COUNT];
  for (int slot = 0; slot < A::EFFECT_SLOT_COUNT; ++slot) {
    effects[slot] = A::_data[slot];
    if (effects[slot] != -1) A::_data[slot] = (effects[slot] & ~0xFF) | 2;
  }
  paintBox(into, box, [] { A::paintGameScreen(false, true); });
  for (int slot = 0; slot < A::EFFECT_SLOT_COUNT; ++slot) A::_data[slot] = effects[slot];
  A::simpleMsg = message;
  A::lastScoresTotalString = popup;
  A::plimLetterCollectedTime = letters;
}

// The ground alone, as the world view lays it under everything else.
void paintGround(Screen& into, Box box) {
  paintBox(into, box, [] {
    A::__if(A::VIEWPORT_REAL_X, A::VIEWPORT_REAL_Y, A::VIEWPORT_REAL_WIDTH, A::VIEWPORT_REAL_HEIGHT, A::VIEWPORT_REAL_X,
            A::VIEWPORT_REAL_Y);
    A::paintTileBackground();
    A::_endIf();
  });
}

std::vector<std::uint32_t> copyOf(const Screen& c) { return c.words; }

// The sprite alone, painted on an empty page with a margin round the screen:
// the pixels it draws, on the screen and in all.
struct Footprint {
  std::vector<int> onScreen;  // screen pixel indices
  int total = 0;
  Box box;  // round the pixels on the screen
};

constexpr int kMargin = 96;
// Half the side of the box round a sprite's place that holds all it draws.
constexpr int kSpriteBox = 80;

// A race flag is a ring round its cell pulsing out over the cells beside
// it, whose roofs cut its outer rings whatever the layout: its own cell
// is what it is judged by.
Footprint footprintOf(Sprite& s, Canvas& page) {
  const int cx = s.viewX - A::ax + kMargin, cy = s.viewY - A::ay + kMargin;
  int x0 = std::max(0, cx - kSpriteBox), x1 = std::min(page.w, cx + kSpriteBox);
  int y0 = std::max(0, cy - kSpriteBox), y1 = std::min(page.h, cy + kSpriteBox);
  if (s.kind == lf::KIND_RACE_WAYPOINT) {
    const int left = s.getCol() * 32 - A::ax + kMargin, top = s.getRow() * 32 - A::ay + kMargin;
    x0 = std::max(x0, left), x1 = std::min(x1, left + 32);
    y0 = std::max(y0, top), y1 = std::min(y1, top + 32);
  }
  Footprint f;
  if (x0 >= x1 || y0 >= y1) return f;
  const int bw = x1 - x0;
  std::vector<char> drawn(static_cast<size_t>(bw * (y1 - y0)), 0);
  for (std::uint32_t fill : {0xFF00FF01u, 0xFF01FE00u}) {
    Reference<Graphics> saved = A::graphics;
    A::graphics = page.image->getGraphics();
    A::graphics->setColor(static_cast<int>(fill & 0xFFFFFF));
    A::graphics->fillRect(x0, y0, bw, y1 - y0);
    const std::uint32_t blank = page.pixels()[y0 * page.w + x0];
    A::graphics->translate(kMargin - A::ax, kMargin - A::ay);
    s.paint();
    A::graphics = saved;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) drawn[(y - y0) * bw + x - x0] |= page.pixels()[y * page.w + x] != blank;
  }
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (!drawn[(y - y0) * bw + x - x0]) continue;
      ++f.total;
      const int sx = x - kMargin, sy = y - kMargin;
      if (sx < 0 || sy < 0 || sx >= screenW() || sy >= screenH()) continue;
      f.onScreen.push_back(sy * screenW() + sx);
      f.box = f.onScreen.size() == 1 ? Box{sx, sy, sx + 1, sy + 1}
                                     : Box{std::min(f.box.x0, sx), std::min(f.box.y0, sy), std::max(f.box.x1, sx + 1),
                                           std::max(f.box.y1, sy + 1)};
    }
  }
  return f;
}

bool neededKind(int kind) {
  return (kind >= lf::KIND_LEECH_BOT_YELLOW && kind <= lf::KIND_LEECH_BOT_BLUE) || kind == lf::KIND_REVOLUTIONARY ||
         kind == lf::KIND_RACE_WAYPOINT || kind == lf::KIND_LETTER;
}

// The stand-in race flags are numbered from here.
constexpr int kStandInFlag = 1000;

// The exit is ground, not a sprite: its cells are told by this kind.
constexpr int kExitKind = -1;

const char* kindName(int kind) {
  switch (kind) {
    case kExitKind:
      return "exit cell";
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

// The units that walk the streets (grey units and civilians) pass over
// whatever lies on their way, at a place and time each seed draws anew:
// they cover a bot, a giver or an exit cell for a moment whatever the
// layout, so the cover a sweep judges is painted without them (and
// without the reticle the game draws round a marked one).
class WalkersAside {
 public:
  WalkersAside() {
    for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) {
      const int k = s->kind;
      if ((k == lf::KIND_GRIX_PATROL || k == lf::KIND_GRIX_TROOP || k == lf::KIND_CIVILIAN) && s->visible) {
        s->visible = false;
        hidden_.push_back(s);
      }
    }
    target_ = A::targettedSprite;
    A::targettedSprite.release();
  }
  ~WalkersAside() {
    for (const Reference<Sprite>& s : hidden_) s->visible = true;
    A::targettedSprite = target_;
  }
  WalkersAside(const WalkersAside&) = delete;
  WalkersAside& operator=(const WalkersAside&) = delete;

 private:
  std::vector<Reference<Sprite>> hidden_;
  Reference<Sprite> target_;
};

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

// Whether the player is after what lies at `at` (world pixel (px, py)):
// near the plim, or along its row or column with the camera stopped at the
// edge it lies by, where it keeps its place on the screen as the plim
// closes in. Far off, the moving camera brings it out from under the bar or
// a disc.
bool judged(Cell at, int px, int py, Cell plim, const Stops& stops) {
  const int dc = std::abs(at.col - plim.col), dr = std::abs(at.row - plim.row);
  const int sx = px - A::ax, sy = py - A::ay;
  if (dc <= kSpriteReach && dr <= kSpriteReach) return true;
  return (dc <= kSpriteReach && ((stops.top && sy < screenH() / 2) || (stops.bottom && sy >= screenH() / 2))) ||
         (dr <= kSpriteReach && ((stops.left && sx < screenW() / 2) || (stops.right && sx >= screenW() / 2)));
}

// Whether the screen pixel lies under a part of the heads-up display: the
// bar, the colour disc, the painted badge with its percentage, the pause
// knob or the attack button, as the game draws them over the world.
bool underHud(int x, int y) {
  const int w = screenW(), h = screenH();
  if (y < gs::TOP_BAR_HEIGHT) return true;
  for (const gs::ScreenRect& r : {gs::colourDisc(), gs::badgeDisc(w), gs::pauseKnob(h), gs::attackButton(w, h)})
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// Whether the heads-up display is judged over what lies at world pixel
// (px, py): wherever it is judged at all, and, while the camera stands
// stopped at the top or the bottom edge, anywhere in view in that half
// however far along the edge the plim is: the camera then holds it at its
// height on the screen, the height of the bar and the discs (the knob and
// the button) along that edge, while the plim rolls along the street there,
// so that it passes under them on the way. (A thing passing under them as
// the camera scrolls up or down to it is under them only a moment.)
bool judgedUnderHud(Cell at, int px, int py, Cell plim, const Stops& stops) {
  if (judged(at, px, py, plim, stops)) return true;
  const int sx = px - A::ax, sy = py - A::ay;
  if (sx < 0 || sy < 0 || sx >= screenW() || sy >= screenH()) return false;
  return (stops.top && sy < screenH() / 2) || (stops.bottom && sy >= screenH() / 2);
}

bool exitCell(Cell c) {
  const int t = A::getTile(c.col, c.row);
  const int type = t & lf::TILE_TYPE_MASK;
  return !(t & lf::TILE_BUILDING) && (type == lf::GROUND_EXIT_ACROSS || type == lf::GROUND_EXIT_ALONG);
}

struct SpriteWorst {
  int kind = 0;
  Cell home;
  bool hud = false;  // covered by the heads-up display, not by roofs
  double hidden = 0;
  Cell plim;
  int camX = 0, camY = 0;
  std::vector<std::uint32_t> frame;  // with --shots: the screen then
};

struct Figures {
  // Why the level could not be measured whole; empty when it was.
  std::string fault;
  int longest = 0;                                     // ticks
  int moments = 0;                                     // runs of wholly hidden ticks
  int pinning = 0;                                     // vehicle sides that pin a hidden plim
  std::map<std::tuple<int, int, bool>, SpriteWorst> sprites;  // by kind, home cell and cover, hidden ones
  std::vector<std::uint32_t> longestFrame;             // with --shots: the last frame of the longest run
  Cell longestAt;
};

std::string shotsDir;
// The seed and the output of the job this process measures.
int jobSeed = 0;
FILE* jobOut = stderr;

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(jobOut, "V %s (seed %d)\n", line, jobSeed);
}

std::string seedTag() { return "-seed" + std::to_string(jobSeed); }

class Measure {
 public:
  Measure(Driver& d, int block, bool verbose)
      : d_(d),
        block_(block),
        verbose_(verbose),
        page_(screenW() + 2 * kMargin, screenH() + 2 * kMargin) {}

  Figures figures;
  bool shots = false;
  std::vector<Cell> exits;  // the exit's cells the plim reaches
  std::vector<std::uint32_t> trialFrame;  // with --shots: the last trial's longest hidden run's last frame
  int trials = 0, ticks = 0;
  int missed = 0;  // trials the level was not in play for

  // One trial: the plim placed at cell `from` of the given size, then a
  // finger held toward world pixel (tx, ty) for up to `ticks` ticks, or
  // until the plim has passed `until` (when valid). Returns the longest
  // wholly hidden run seen.
  int trial(Cell from, int size, int tx, int ty, int ticks, const std::string& what, Cell until = Cell{}) {
    if (!ready()) {
      ++missed;
      return 0;
    }
    A::plimSize = size;
    A::plimColor = A::COLOR_NONE;
    A::timeLeftMs = 600000;
    A::avatar->initializePlim(from.col, from.row, A::avatar->heading);
    ++trials;
    trialFrame.clear();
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
      // A look at the size measured: the first trial's fourth frame.
      if (shots && trials == 1 && t == 3) {
        host::writePng(shotsDir + "/block" + std::to_string(block_) + "-size" + std::to_string(size + 1) + seedTag() + ".png",
                       with_.pixels(), screenW(), screenH());
      }
      if (shown < kHiddenBelow) {
        ++run_;
        if (shots) hiddenFrame_ = copyOf(with_);
        if (shots && run_ > longest) trialFrame = hiddenFrame_;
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
        if (passedAt < 0 &&
            (tx - ux) * (tx - px) + (ty - uy) * (ty - py) <= (tx - ux) * (tx - ux) + (ty - uy) * (ty - uy)) {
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

  // A wedge trial: the plim of the given size placed at world pixel
  // route[0], a finger held toward each next point of the route in turn
  // (the next once the plim is within a few pixels of it). True when the
  // plim stays more than two seconds without coming nearer the route's end;
  // `at` is then where it stood.
  bool wedged(const std::vector<std::pair<int, int>>& route, int size, int color, Cell& at) {
    if (!ready()) {
      ++missed;
      return false;
    }
    A::plimSize = size;
    A::plimColor = color;
    A::timeLeftMs = 600000;
    const Cell first{route[0].first / 32, route[0].second / 32};
    A::avatar->initializePlim(first.col, first.row, A::avatar->heading);
    const long long point = A::vector(route[0].first * A::PIXEL_SIZE_FP, route[0].second * A::PIXEL_SIZE_FP);
    A::avatar->setLocation(point);
    A::avatar->nextLocation = point;
    A::dampedAnchorLoc = point;
    A::setAnchor(point, true);
    A::moveAnchor();
    ++trials;
    auto left = [&](size_t i, int px, int py) {
      double sum = std::hypot(route[i].first - px, route[i].second - py);
      for (size_t j = i + 1; j < route.size(); ++j)
        sum += std::hypot(route[j].first - route[j - 1].first, route[j].second - route[j - 1].second);
      return sum;
    };
    size_t next = 1;
    double best = left(next, route[0].first, route[0].second);
    int sinceBest = 0, heldX = route[0].first, heldY = route[0].second;
    bool stuck = false;
    const int limit = static_cast<int>(best / 2) + 3 * kWedgeTicks;
    for (int t = 0; t < limit; ++t) {
      clearPassers();
      autoplay::steerToPixel(d_, route[next].first, route[next].second);
      if (!d_.step()) return false;
      if (!inPlay()) break;
      ++this->ticks;
      A::plimSize = size;
      int px, py;
      autoplay::plimInPixels(px, py);
      // A point is reached near it or once passed (the plim rolls on by
      // it, as a player's does).
      const auto& to = route[next];
      const auto& prev = route[next - 1];
      const bool passed = (px - to.first) * (to.first - prev.first) + (py - to.second) * (to.second - prev.second) >= 0;
      if (passed || std::hypot(to.first - px, to.second - py) <= 16) {
        if (next + 1 == route.size()) break;
        ++next;
      }
      const double now = left(next, px, py);
      if (now < best - 2) {
        best = now;
        sinceBest = 0;
        heldX = px, heldY = py;
      } else if (std::abs(px - heldX) > 16 || std::abs(py - heldY) > 16) {
        // Rolling about, not held: a player steers it again.
        sinceBest = 0;
        heldX = px, heldY = py;
      } else if (++sinceBest > kWedgeTicks) {
        stuck = true;
        at = autoplay::plimCell();
        if (shots) paintGameScreen(with_, wholeScreen()), trialFrame = copyOf(with_);
        break;
      }
    }
    d_.release();
    d_.step();
    return stuck;
  }

  // What walks or drives by, or stands to be taken, leaves the streets:
  // a passer-by in the way holds the plim a moment whatever the layout.
  // The gates go too, as a mission opens them (their barriers hold the
  // plim by design). Walls, buildings, vehicles and the givers, who stand
  // where the level puts them, stay.
  static void clearPassers() {
    for (Reference<Sprite> s = A::_firstSprite; s;) {
      Reference<Sprite> next = s->getNextAttached();
      const int k = s->kind;
      if (s.get() != A::avatar.get() && k != lf::KIND_VEHICLE && k != lf::KIND_BIG_VEHICLE &&
          k != lf::KIND_REVOLUTIONARY)
        s->remove();
      s = next;
    }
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
  Screen with_, without_, withSprite_, withoutSprite_, ground_;
  Canvas page_;
  std::vector<std::uint32_t> hiddenFrame_;
  int run_ = 0;

  bool inPlay() const { return autoplay::inLevel() && !A::levelEnded && A::gameState == 1; }

  // The part of the screen to paint for `box`: all of it when its frames
  // are written.
  Box painted(Box box) const { return shots ? wholeScreen() : box; }

  void endRun(const std::string& what) {
    if (run_ > 0) {
      if (run_ > figures.longest) {
        if (shots) figures.longestFrame = hiddenFrame_;
        figures.longestAt = autoplay::plimCell();
      }
      ++figures.moments;
      figures.longest = std::max(figures.longest, run_);
      if (verbose_ && run_ > 2) {
        const Cell c = autoplay::plimCell();
        say("block %d: plim size %d wholly hidden %d ticks ending at column %d, row %d (%s; camera %d,%d)", block_,
            A::plimSize + 1, run_, c.col, c.row, what.c_str(), A::ax, A::ay);
      }
    }
    run_ = 0;
  }

  // The plim's pixels that show in the game screen: the two frames compared
  // round the plim (what else a paint draws at random is not the plim's).
  int plimShown() {
    int sx, sy;
    autoplay::plimOnScreen(sx, sy);
    const Box round = painted(around(sx, sy, 48));
    paintGameScreen(with_, round);
    A::avatar->attached = false;
    paintGameScreen(without_, round);
    A::avatar->attached = true;
    int shown = 0;
    for (int y = std::max(0, sy - 48); y < std::min(screenH(), sy + 48); ++y) {
      for (int x = std::max(0, sx - 48); x < std::min(screenW(), sx + 48); ++x) {
        shown += with_.pixels()[y * screenW() + x] != without_.pixels()[y * screenW() + x];
      }
    }
    return shown;
  }

  // Every sprite the player must find near the plim, or along the edge
  // the camera stands at: how much of it the roofs cover, in the frame
  // without the plim (the plim rolling over a bot does not hide it); and
  // how much the heads-up display covers, there and anywhere in view on
  // the side of an edge the camera stands at.
  void checkSprites() {
    const Cell plim = autoplay::plimCell();
    const Stops stops = cameraStops();
    for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) {
      if (!neededKind(s->kind) || !s->visible || s.get() == A::avatar.get()) continue;
      const Cell at{s->getCol(), s->getRow()};
      const bool near = judged(at, s->viewX, s->viewY, plim, stops);
      if (!near && !judgedUnderHud(at, s->viewX, s->viewY, plim, stops)) continue;
      // A stand-in flag is drawn as the race's next one while looked at.
      const bool standIn = s->kind == lf::KIND_RACE_WAYPOINT && s->parameter >= kStandInFlag;
      const int next = A::nextRaceWaypoint;
      if (standIn) A::nextRaceWaypoint = s->parameter;
      const Footprint f = footprintOf(*s, page_);
      const double hidden = near ? hiddenFraction(*s, f) : 0;
      A::nextRaceWaypoint = next;
      if (hidden > kSpriteHiddenFraction) note(s->kind, at, hidden, plim, false);
      const double hud = underHudFraction(*s, f);
      if (hud > kSpriteUnderHudFraction) note(s->kind, at, hud, plim, true);
    }
    // The exit's cells: the ground alone against the screen without the
    // plim, cell by cell, both painted over the cells looked at.
    std::vector<std::pair<Cell, Box>> looked;
    Box cells{screenW(), screenH(), 0, 0};
    for (const Cell& e : exits) {
      if (!judged(e, e.col * 32 + 16, e.row * 32 + 16, plim, stops)) continue;
      const int x0 = A::VIEWPORT_REAL_X + e.col * 32 - A::ax, y0 = A::VIEWPORT_REAL_Y + e.row * 32 - A::ay;
      if (x0 < 0 || y0 < 0 || x0 + 32 > screenW() || y0 + 32 > screenH()) continue;
      looked.push_back({e, Box{x0, y0, x0 + 32, y0 + 32}});
      cells = Box{std::min(cells.x0, x0), std::min(cells.y0, y0), std::max(cells.x1, x0 + 32),
                  std::max(cells.y1, y0 + 32)};
    }
    if (looked.empty()) return;
    const WalkersAside aside;
    A::avatar->attached = false;
    paintGameScreen(without_, painted(cells));
    A::avatar->attached = true;
    paintGround(ground_, painted(cells));
    for (const auto& [e, box] : looked) {
      const int x0 = box.x0, y0 = box.y0;
      int shown = 0;
      for (int y = y0; y < y0 + 32; ++y)
        for (int x = x0; x < x0 + 32; ++x)
          shown += without_.pixels()[y * screenW() + x] == ground_.pixels()[y * screenW() + x];
      const double hidden = 1.0 - shown / 1024.0;
      if (hidden > kSpriteHiddenFraction) note(kExitKind, e, hidden, plim, false);
    }
  }

  // How much of the sprite the frame without the plim covers; 0 for one
  // the camera does not show whole (leaving the screen's edge is not
  // hiding). The frame without the plim is painted over the sprite's
  // pixels, with the sprite and without.
  double hiddenFraction(Sprite& s, const Footprint& f) {
    if (f.total == 0 || static_cast<int>(f.onScreen.size()) < f.total) return 0;
    const Box box = painted(f.box);
    const WalkersAside aside;
    A::avatar->attached = false;
    paintGameScreen(withSprite_, box);
    s.visible = false;
    paintGameScreen(withoutSprite_, box);
    s.visible = true;
    A::avatar->attached = true;
    const std::uint32_t* base = withSprite_.pixels();
    int shown = 0;
    for (int i : f.onScreen) shown += base[i] != withoutSprite_.pixels()[i];
    return 1.0 - static_cast<double>(shown) / f.total;
  }

  // How much of the sprite the heads-up display covers, on the screen:
  // the share of its pixels (of a race flag's cell with its first ring)
  // that fall under the display's parts. Off the screen is not covered.
  double underHudFraction(const Sprite& s, const Footprint& f) const {
    if (s.kind == lf::KIND_RACE_WAYPOINT) {
      const int x0 = A::VIEWPORT_REAL_X + s.getCol() * 32 - A::ax - kFlagRing;
      const int y0 = A::VIEWPORT_REAL_Y + s.getRow() * 32 - A::ay - kFlagRing;
      const int side = 32 + 2 * kFlagRing;
      int covered = 0;
      for (int y = std::max(0, y0); y < std::min(screenH(), y0 + side); ++y)
        for (int x = std::max(0, x0); x < std::min(screenW(), x0 + side); ++x) covered += underHud(x, y);
      return static_cast<double>(covered) / (side * side);
    }
    if (f.total == 0) return 0;
    int covered = 0;
    for (int i : f.onScreen) covered += underHud(i % screenW(), i / screenW());
    return static_cast<double>(covered) / f.total;
  }

  void note(int kind, Cell at, double hidden, Cell plim, bool hud) {
    SpriteWorst& w = figures.sprites[{kind, at.col * 1000 + at.row, hud}];
    if (hidden > w.hidden) {
      w = SpriteWorst{kind, at, hud, hidden, plim, A::ax, A::ay, {}};
      if (shots) w.frame = copyOf(with_);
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

// The largest plim the level can make, by the game's rule for its bots.
int largestSize() {
  int bots = 0;
  for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached())
    bots += s->kind >= lf::KIND_LEECH_BOT_YELLOW && s->kind <= lf::KIND_LEECH_BOT_BLUE;
  return defaultpkg::unitformat::largestPlimSize(bots);
}

void loadBlock(Driver& d, int block) {
  d.release();
  d.step();
  A::currentGameMode = block == 0 ? A::GAME_MODE_TRAINING : A::GAME_MODE_REVOLUTION;
  A::currentDistrict = block == 0 ? 0 : (block - 1) / 4;
  A::currentLevel = block == 0 ? 0 : (block - 1) % 4;
  // The game's own restart of a level: its loader and its district's art.
  // Each job runs in a process of its own forked from the same start, so
  // that from the same seed a level is measured alike whatever else is.
  defaultpkg::Clock::_Random->setSeed(jobSeed);
  A::performOperation(47);
  A::enterView(defaultpkg::VIEW_FROM_MENU_TO_LOAD_GAME, false);
  autoplay::toNextLevel(d, -1);
  // The exit never opens: a won plim would leave the level.
  A::scoreRequiredToExit = 1 << 30;
  // A race's flags stand only while it runs, and only its next one is
  // drawn: a stand-in on every flag of every race, numbered past any race
  // (so no touch takes it), drawn while it is looked at.
  for (int m = 0; A::missionTypes && A::racingWaypoints && m < lf::MAX_MISSIONS; ++m) {
    if (A::missionTypes[m] != lf::MISSION_RACE || !A::racingWaypoints[m]) continue;
    for (int i = 0; i < lf::MAX_RACE_WAYPOINTS; ++i) {
      const int code = A::racingWaypoints[m][i];
      if (code < lf::MARKER_WAYPOINT || code > lf::MARKER_WAYPOINT_LAST) break;
      const int col = static_cast<unsigned char>(A::waypointCols[code - lf::MARKER_WAYPOINT]);
      const int row = static_cast<unsigned char>(A::waypointRows[code - lf::MARKER_WAYPOINT]);
      A::createStaticSprite(lf::KIND_RACE_WAYPOINT, col, row, kStandInFlag + m * lf::MAX_RACE_WAYPOINTS + i);
    }
  }
  // The game lays its four letters on places of the level's letter spots
  // picked at random: a letter on every spot left, so that each place a
  // game may use is looked at.
  if (A::plimLetterCols && A::plimLetterLocationsCount > 3) {
    for (int a = 0; a < A::plimLetterLocationsCount; ++a) {
      const int col = static_cast<unsigned char>(A::plimLetterCols[a]);
      if (col == 255) continue;  // a spot taken, or none
      A::createStaticSprite(lf::KIND_LETTER, col, static_cast<unsigned char>(A::plimLetterRows[a]),
                            a % lf::LETTER_COUNT);
    }
  }
}

// The sweep a job runs over its level: the hidden plim and sprites with
// the smallest plim or with the largest, or the places that hold the
// largest, steered on its way or pressed on the slant.
enum class Sweep { HiddenSmallest, HiddenLargest, Wedges, Slants };

struct Wedge {
  Cell at;        // where the plim stood held
  Cell crossing;  // the cell it was steered through
  std::string way;
};

const char* dirName(int dc, int dr) { return dc > 0 ? "east" : dc < 0 ? "west" : dr > 0 ? "south" : "north"; }

// The wedge sweep: the largest plim the level can make, bare and painted,
// steered through every reached cell it fits in, from two cells back to two cells on,
// straight on and turning left and right wherever the street allows, a
// held finger aimed at each point of the way in turn. The ways are points
// the plim fits at (a cell's centre, the middle of an edge or a corner:
// a plim wider than a cell rolls a street two cells wide along its middle)
// joined by open lines, so that only a street it can enter is asked of it.
// Water holds the plim by design: a way over it is not a street's.
bool openLine(int ax, int ay, int bx, int by, int radius) {
  if (!autoplay::clearLine(ax, ay, bx, by, radius)) return false;
  const double dx = bx - ax, dy = by - ay;
  const int steps = static_cast<int>(std::max(std::abs(dx), std::abs(dy)) / 4) + 1;
  for (int i = 0; i <= steps; ++i) {
    const double x = ax + dx * i / steps, y = ay + dy * i / steps;
    for (int ox = -radius; ox <= radius; ox += radius)
      for (int oy = -radius; oy <= radius; oy += radius)
        if (autoplay::isWater(Cell{static_cast<int>(std::floor((x + ox) / 32)),
                                   static_cast<int>(std::floor((y + oy) / 32))}))
          return false;
  }
  return true;
}

std::vector<Wedge> sweepWedges(Measure& m, int size, const std::function<bool(Cell)>& reached, bool slanted) {
  const int radius = (Unit::PLIM_SIZES[size] + A::PIXEL_SIZE_FP - 1) / A::PIXEL_SIZE_FP;
  auto fits = [&](int x, int y) { return openLine(x, y, x, y, radius); };
  auto candidates = [&](Cell c) {
    std::vector<std::pair<int, int>> out;
    static const int offs[9][2] = {{16, 16}, {0, 16}, {32, 16}, {16, 0}, {16, 32}, {0, 0}, {32, 0}, {0, 32}, {32, 32}};
    for (const auto& o : offs) {
      const int x = c.col * 32 + o[0], y = c.row * 32 + o[1];
      if (fits(x, y)) out.emplace_back(x, y);
    }
    return out;
  };
  std::vector<Wedge> found;
  std::set<std::vector<std::pair<int, int>>> tried;
  std::set<std::pair<int, int>> givers;
  for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached())
    if (s->kind == lf::KIND_REVOLUTIONARY) givers.insert({s->getCol(), s->getRow()});
  // Held beside a giver with room to go round it (no wall or building
  // within two cells on one side of it, either way across): a player
  // steers round, so it is not a wedge. A giver in a street two or three
  // cells wide leaves no lane the largest plim fits.
  auto blockedCell = [&](int c, int r) { return !insideGrid(Cell{c, r}) || !autoplay::passable(Cell{c, r}); };
  auto heldByOpenGiver = [&](Cell at) {
    for (const auto& g : givers) {
      // The largest plim touches a giver from two cells off.
      if (std::abs(g.first - at.col) > 2 || std::abs(g.second - at.row) > 2) continue;
      const int c = g.first, r = g.second;
      const bool acrossClosed = (blockedCell(c - 1, r) || blockedCell(c - 2, r)) &&
                                (blockedCell(c + 1, r) || blockedCell(c + 2, r));
      const bool downClosed = (blockedCell(c, r - 1) || blockedCell(c, r - 2)) &&
                              (blockedCell(c, r + 1) || blockedCell(c, r + 2));
      if (!acrossClosed && !downClosed) return true;
    }
    return false;
  };
  auto report = [&](Cell at, Cell x, const std::string& way) {
    found.push_back(Wedge{at, x, way});
    say("block %d: the size %d plim held over 2 s at column %d, row %d, steered through column %d, row %d %s",
        A::getLevelBlockNumber(), size + 1, at.col, at.row, x.col, x.row, way.c_str());
    if (!m.trialFrame.empty()) {
      host::writePng(shotsDir + "/block" + std::to_string(A::getLevelBlockNumber()) + "-wedge-" +
                         std::to_string(at.col) + "-" + std::to_string(at.row) + seedTag() + ".png",
                     m.trialFrame.data(), screenW(), screenH());
    }
  };
  static const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int r = 0; r < A::rowCount; ++r) {
    for (int c = 0; c < A::colCount; ++c) {
      const Cell x{c, r};
      if (!reached(x)) continue;
      const auto mids = candidates(x);
      if (mids.empty()) continue;
      for (const auto& in : dirs) {
        const Cell back1{c - in[0], r - in[1]}, back2{c - 2 * in[0], r - 2 * in[1]};
        if (!reached(back1)) continue;
        const Cell from = reached(back2) ? back2 : back1;
        // Straight on, then the two turns.
        const int outs[3][2] = {{in[0], in[1]}, {in[1], -in[0]}, {-in[1], in[0]}};
        for (const auto& out : outs) {
          const Cell on1{c + out[0], r + out[1]}, on2{c + 2 * out[0], r + 2 * out[1]};
          if (!reached(on1)) continue;
          const Cell to = reached(on2) ? on2 : on1;
          // The first way of fitting points joined by open lines, the
          // cells' centres first.
          std::vector<std::pair<int, int>> route;
          const auto starts = candidates(from), ends = candidates(to);
          for (const auto& mid : mids) {
            for (const auto& s : starts) {
              if (!openLine(s.first, s.second, mid.first, mid.second, radius)) continue;
              for (const auto& e : ends) {
                if (!openLine(mid.first, mid.second, e.first, e.second, radius)) continue;
                route = {s, mid, e};
                break;
              }
              if (!route.empty()) break;
            }
            if (!route.empty()) break;
          }
          if (route.empty()) continue;
          // A way whose middle line runs over a giver's own cell steers
          // into the giver, which a player steers round.
          auto overGiver = [&](const std::pair<int, int>& a, const std::pair<int, int>& b) {
            for (int i = 0; i <= 32; ++i) {
              const Cell c{(a.first + (b.first - a.first) * i / 32) / 32, (a.second + (b.second - a.second) * i / 32) / 32};
              if (givers.count({c.col, c.row})) return true;
            }
            return false;
          };
          if (overGiver(route[0], route[1]) || overGiver(route[1], route[2])) continue;
          const bool straight = out[0] == in[0] && out[1] == in[1];
          // A turn is steered as a player does both ways: round the
          // corner by the crossing's middle, and with the finger held at
          // the street ahead from the start, cutting the corner. The
          // slanted sweep instead presses it toward the far lane of the
          // street ahead, the way a finger held beyond the crossing
          // steers, sliding the plim along the faces and bouncing it off
          // the corners between (which also holds it pressed at a gap in
          // a wall toward the street behind: told apart from the wedges).
          std::vector<std::pair<std::vector<std::pair<int, int>>, const char*>> ways;
          if (!slanted) ways.push_back({route, straight ? "straight on" : "turning"});
          if (!slanted && !straight && openLine(route[0].first, route[0].second, route[2].first, route[2].second, 1) &&
              !overGiver(route[0], route[2]))
            ways.push_back({{route[0], route[2]}, "cutting the corner"});
          if (slanted && !straight) {
            // The far lane: as far on across the street ahead as the plim
            // fits, a cell or two past its end point, near by and further
            // down the street ahead (a finger held well beyond the
            // crossing steers at a shallower slant). Not at a giver, who
            // stops the plim by design.
            auto nearGiver = [&](Cell at) {
              for (const auto& g : givers)
                if (std::abs(g.first - at.col) <= 2 && std::abs(g.second - at.row) <= 2) return true;
              return false;
            };
            for (int along : {0, 3}) {
              for (int k = 2; k >= 1; --k) {
                const std::pair<int, int> far{route[2].first + (in[0] * k + out[0] * along) * 32,
                                              route[2].second + (in[1] * k + out[1] * along) * 32};
                const Cell farCell{far.first / 32, far.second / 32};
                if (!reached(farCell) || !fits(far.first, far.second) || nearGiver(farCell) ||
                    !openLine(route[2].first, route[2].second, far.first, far.second, radius) ||
                    overGiver(route[0], far))
                  continue;
                ways.push_back({{route[0], far}, "pressing on the slant"});
                break;
              }
            }
          }
          for (const auto& [way, kind] : ways) {
            if (!tried.insert(way).second) continue;
            // Unpainted and painted: a painted plim colours what it bumps
            // on the way, as a player's mostly is.
            for (const int color : {static_cast<int>(A::COLOR_NONE), static_cast<int>(A::COLOR_YELLOW)}) {
              Cell at;
              if (!m.wedged(way, size, color, at)) continue;
              if (heldByOpenGiver(at)) continue;
              const std::string how = std::string("from the ") + dirName(-in[0], -in[1]) + " " + kind + " to the " +
                                      dirName(out[0], out[1]) + (color == A::COLOR_NONE ? "" : ", painted");
              report(at, x, how);
              break;
            }
          }
        }
      }
    }
  }
  return found;
}

// The slant sweep: the largest plim, painted as a player's mostly is,
// placed at every reached cell's centre and corner it fits at and pressed
// on each of the four diagonals, a finger held well beyond as a player
// holds one to turn into the street ahead. The plim is held when it stays
// two seconds without coming nearer while the room it is pressed toward
// is open: it bounces between the faces of a street two cells wide instead
// of rolling on along it. A giver stops the plim by design.
std::vector<Wedge> sweepSlants(Measure& m, int size, const std::function<bool(Cell)>& reached) {
  const int radius = (Unit::PLIM_SIZES[size] + A::PIXEL_SIZE_FP - 1) / A::PIXEL_SIZE_FP;
  std::vector<Wedge> found;
  std::set<std::pair<int, int>> givers;
  for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached())
    if (s->kind == lf::KIND_REVOLUTIONARY) givers.insert({s->getCol(), s->getRow()});
  auto nearGiver = [&](Cell at) {
    for (const auto& g : givers)
      if (std::abs(g.first - at.col) <= 2 && std::abs(g.second - at.row) <= 2) return true;
    return false;
  };
  static const int diagonals[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int r = 0; r < A::rowCount; ++r) {
    for (int c = 0; c < A::colCount; ++c) {
      if (!reached(Cell{c, r})) continue;
      for (const int o : {16, 0}) {
        const int x0 = c * 32 + o, y0 = r * 32 + o;
        if (!openLine(x0, y0, x0, y0, radius)) continue;
        for (const auto& d : diagonals) {
          // Pressed toward room it can enter.
          if (!openLine(x0, y0, x0 + d[0] * 24, y0 + d[1] * 24, radius)) continue;
          Cell at;
          if (!m.wedged({{x0, y0}, {x0 + d[0] * 200, y0 + d[1] * 200}}, size, A::COLOR_YELLOW, at)) continue;
          int hx, hy;
          autoplay::plimInPixels(hx, hy);
          if (nearGiver(at) || !openLine(hx, hy, hx + d[0] * 24, hy + d[1] * 24, radius)) continue;
          const std::string how = std::string("pressed ") + (d[1] > 0 ? "south" : "north") + (d[0] > 0 ? "east" : "west") +
                                  " from pixel " + std::to_string(x0) + "," + std::to_string(y0);
          found.push_back(Wedge{at, Cell{c, r}, how});
          say("block %d: the size %d plim held on the slant over 2 s at column %d, row %d, %s", A::getLevelBlockNumber(),
              size + 1, at.col, at.row, how.c_str());
          if (!m.trialFrame.empty()) {
            host::writePng(shotsDir + "/block" + std::to_string(A::getLevelBlockNumber()) + "-slant-" +
                               std::to_string(at.col) + "-" + std::to_string(at.row) + seedTag() + ".png",
                           m.trialFrame.data(), screenW(), screenH());
          }
        }
      }
    }
  }
  return found;
}

// One job, in a process of its own: the level loaded from the seed, one
// sweep of it run, the findings written to jobOut as lines the parent
// reads (F fault, N nothing to do, H hidden figures, S a hidden sprite,
// W a wedge place, V a verbose line).
void runSweep(Driver& d, int block, Sweep sweep, bool verbose) {
  loadBlock(d, block);
  // The game's own frame of every tick is looked at by nobody (the sweeps
  // paint theirs): it is painted, for whatever its paint does besides, on
  // one pixel, which leaves its pixel work to the clip's test.
  static Reference<Image> onePixel = Image::createImage(1, 1);  // outlives the graphics over it
  A::appCanvas->bufferGraphics = onePixel->getGraphics();
  const int largest = largestSize();
  if (sweep == Sweep::HiddenLargest && largest == 0) {
    std::fprintf(jobOut, "N\n");
    return;
  }
  const int size = sweep == Sweep::HiddenSmallest ? 0 : largest;
  Measure m(d, block, verbose);
  m.shots = !shotsDir.empty();
  if (!m.ready() || A::getLevelBlockNumber() != block) {
    std::fprintf(jobOut, "F the level did not come into play\n");
    return;
  }
  if (sweep == Sweep::Wedges || sweep == Sweep::Slants) {
    const std::vector<char> reach = reachable();
    auto reached = [&](Cell c) { return insideGrid(c) && reach[c.col + c.row * A::colCount]; };
    std::vector<Wedge> wedges = sweepWedges(m, size, reached, sweep == Sweep::Slants);
    if (sweep == Sweep::Slants) {
      const std::vector<Wedge> more = sweepSlants(m, size, reached);
      wedges.insert(wedges.end(), more.begin(), more.end());
    }
    if (verbose)
      say("block %d: %s of size %d: %d trials, %d ticks", block, sweep == Sweep::Wedges ? "wedges" : "slants",
          size + 1, m.trials, m.ticks);
    if (m.missed > 0) {
      std::fprintf(jobOut, "F %d of its trials found the level out of play\n", m.missed);
      return;
    }
    for (const Wedge& w : wedges)
      std::fprintf(jobOut, "%c %d %d %d %d %d %s\n", sweep == Sweep::Wedges ? 'W' : 'D', w.at.col, w.at.row,
                   w.crossing.col, w.crossing.row, size + 1, w.way.c_str());
    return;
  }
  const bool verboseSweep = verbose;
  {
    const std::vector<char> reach = reachable();
    int needed = 0;
    for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) needed += neededKind(s->kind);
    const int w = A::colCount, h = A::rowCount;
    auto reached = [&](Cell c) { return insideGrid(c) && reach[c.col + c.row * w]; };
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c)
        if (reached(Cell{c, r}) && exitCell(Cell{c, r})) m.exits.push_back(Cell{c, r});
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
    // Parked vehicles: pushed into from each side, from close by and from
    // a street's length back, so that the camera leads into it as it does
    // for a player rolling up. A vehicle that drove off meanwhile is not
    // parked, and a squashed one is gone.
    std::vector<Reference<Sprite>> vehicles;
    for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) {
      if (parkedVehicle(*s)) vehicles.push_back(s);
    }
    for (const Reference<Sprite>& v : vehicles) {
      // The first cell out of its touch for the plim of this size, the one
      // before it (the plim held pressed), and a street's length back.
      const int reach = (v->getCollisionRadius() + Unit::PLIM_SIZES[size]) / A::PIXEL_SIZE_FP;
      const int near = reach / 32 + 1;
      for (const auto& dir : dirs) {
        for (int away : {std::max(1, near - 1), near, near + 2}) {
          if (away == near && near == 1) continue;
          if (!v->attached) break;
          const long long at = v->location;
          const int vx = A::x(at) / A::PIXEL_SIZE_FP, vy = A::y(at) / A::PIXEL_SIZE_FP;
          const Cell vc{vx / 32, vy / 32};
          const Cell side{vc.col + dir[0] * away, vc.row + dir[1] * away};
          if (!reached(side)) continue;
          const int longest = m.trial(side, size, vx, vy, 40, "pressed against a parked vehicle");
          if (longest <= 2 || !v->attached || v->location != at) continue;
          ++m.figures.pinning;
          if (verboseSweep)
            say("block %d: the parked vehicle at column %d, row %d pins a size %d plim hidden %d ticks from column %d, "
                "row %d",
                block, vc.col, vc.row, size + 1, longest, side.col, side.row);
          if (!m.trialFrame.empty()) {
            host::writePng(shotsDir + "/block" + std::to_string(block) + "-pin-" + std::to_string(vc.col) + "-" +
                               std::to_string(vc.row) + "-from-" + std::to_string(side.col) + "-" +
                               std::to_string(side.row) + seedTag() + ".png",
                           m.trialFrame.data(), screenW(), screenH());
          }
        }
      }
    }
  }
  if (verbose)
    say("block %d: size %d: %d trials, %d ticks, longest %d; %zu exit cells", block, size + 1, m.trials, m.ticks,
        m.figures.longest, m.exits.size());
  if (m.missed > 0) {
    std::fprintf(jobOut, "F %d of its trials found the level out of play\n", m.missed);
    return;
  }
  const Figures& f = m.figures;
  std::fprintf(jobOut, "H %d %d %d %d %d %d\n", f.longest, f.moments, f.pinning, f.longestAt.col, f.longestAt.row,
               size + 1);
  for (const auto& [key, s] : f.sprites) {
    std::fprintf(jobOut, "S %d %d %d %.4f %d %d %d %d %d %d\n", s.kind, s.home.col, s.home.row, s.hidden, s.plim.col,
                 s.plim.row, s.camX, s.camY, size + 1, s.hud ? 1 : 0);
    if (!s.frame.empty()) {
      std::string name = kindName(s.kind);
      std::replace(name.begin(), name.end(), ' ', '-');
      host::writePng(shotsDir + "/block" + std::to_string(block) + "-" + name + "-" + std::to_string(s.home.col) + "-" +
                         std::to_string(s.home.row) + (s.hud ? "-hud" : "") + seedTag() + ".png",
                     s.frame.data(), screenW(), screenH());
    }
  }
  if (!f.longestFrame.empty()) {
    host::writePng(shotsDir + "/block" + std::to_string(block) + "-plim-hidden-" + std::to_string(f.longestAt.col) +
                       "-" + std::to_string(f.longestAt.row) + "-size" + std::to_string(size + 1) + seedTag() + ".png",
                   f.longestFrame.data(), screenW(), screenH());
  }
}

struct Job {
  int block, seed;
  Sweep sweep;
  FILE* out = nullptr;
  double cpu = 0;  // processor seconds its process took
};

// Everything the jobs of a level found, over its seeds and sizes.
struct LevelSum {
  bool fault = false;
  int longest = -1, seed = 0, size = 0, moments = 0, pinning = 0, seeds = 0;
  Cell at;
  std::map<std::tuple<int, int, int, int>, std::pair<double, std::string>> sprites;  // worst of each
  std::set<std::pair<int, int>> wedgePlaces, slantPlaces;
  bool hidden = false, wedges = false, slants = false;
  double hiddenCpu = 0, wedgesCpu = 0, slantsCpu = 0;  // processor seconds of each sweep's jobs
};

}  // namespace

int main(int argc, char** argv) {
  const char* usage =
      "usage: plim-measure-hidden BUNDLE [--block N]... [--seed S]... [--jobs J] [--hidden-only|--wedges-only] [--slants] "
      "[-v] [--shots DIR]\n"
      "Sweeps each level of BUNDLE asked (all 17 unless --block) from each seed (unless --seed, sixteen for the\n"
      "hidden sweeps and the first eight of them for the wedges), J jobs at a\n"
      "time (the cores unless --jobs): how long the plim is wholly hidden, the sprites the player needs hidden or\n"
      "under the HUD, the vehicles pinning a hidden plim (--hidden-only: these alone) and the places that hold\n"
      "the largest plim over 2 s (--wedges-only: these alone; --slants: pressed on the slant as well). -v names\n"
      "each finding on standard error, --shots DIR writes its frame there.\n";
  if (argc < 2) {
    std::fputs(usage, stderr);
    return 2;
  }
  const std::string bundle = argv[1];
  std::vector<int> blocks, seeds;
  bool verbose = false, hidden = true, wedges = true, slants = false;
  long jobs = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    std::fputs(usage, stdout);
    return 0;
  }
  // A block or seed named twice is measured once.
  auto add = [](std::vector<int>& to, int v) {
    if (std::find(to.begin(), to.end(), v) == to.end()) to.push_back(v);
  };
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(usage, stdout);
      return 0;
    } else if (!std::strcmp(argv[i], "--block") && i + 1 < argc) {
      add(blocks, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
      add(seeds, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--jobs") && i + 1 < argc) {
      jobs = std::atoi(argv[++i]);
      if (jobs < 1) {
        std::fprintf(stderr, "plim-measure-hidden: --jobs wants a count of 1 or more\n");
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--shots") && i + 1 < argc) {
      shotsDir = argv[++i];
    } else if (!std::strcmp(argv[i], "--hidden-only")) {
      wedges = false;
    } else if (!std::strcmp(argv[i], "--wedges-only")) {
      hidden = false;
    } else if (!std::strcmp(argv[i], "--slants")) {
      slants = true;
    } else if (!std::strcmp(argv[i], "-v")) {
      verbose = true;
    } else {
      std::fprintf(stderr, "plim-measure-hidden: unknown option %s\n%s", argv[i], usage);
      return 2;
    }
  }
  if (!hidden && !wedges) {
    std::fprintf(stderr, "plim-measure-hidden: --hidden-only and --wedges-only leave nothing to measure\n");
    return 2;
  }
  if (blocks.empty()) {
    for (int b = 0; b < 17; ++b) blocks.push_back(b);
  }
  const bool ownSeeds = seeds.empty();
  if (ownSeeds) seeds.assign(std::begin(kSeeds), std::end(kSeeds));
  for (int b : blocks) {
    if (b < 0 || b > 16) {
      std::fprintf(stderr, "plim-measure-hidden: no block %d (0 to 16)\n", b);
      return 2;
    }
  }
  std::vector<Job> todo;
  for (int b : blocks)
    for (size_t i = 0; i < seeds.size(); ++i) {
      const int s = seeds[i];
      const bool wedgeSeed = !ownSeeds || i < static_cast<size_t>(kWedgeSeedCount);
      if (hidden) todo.push_back(Job{b, s, Sweep::HiddenSmallest}), todo.push_back(Job{b, s, Sweep::HiddenLargest});
      if (wedges && wedgeSeed) todo.push_back(Job{b, s, Sweep::Wedges});
      if (slants && wedgeSeed) todo.push_back(Job{b, s, Sweep::Slants});
    }
  std::fflush(stdout);
  std::fflush(stderr);
  Driver d(bundle);
  int status = 0;
  d.run([&](Driver& d) {
    autoplay::ForkedJobs forked;
    forked.tool = "plim-measure-hidden";
    forked.count = todo.size();
    forked.atOnce = jobs;
    forked.prepare = [&](size_t i) {
      Job& j = todo[i];
      j.out = std::tmpfile();
      if (!j.out) {
        std::perror("plim-measure-hidden: tmpfile");
        std::exit(1);
      }
    };
    forked.run = [&](size_t i) {
      Job& j = todo[i];
      jobSeed = j.seed;
      jobOut = j.out;
      runSweep(d, j.block, j.sweep, verbose);
      std::fflush(j.out);
      return 0;
    };
    forked.ended = [&](size_t i, int st, const rusage& used) {
      Job& j = todo[i];
      j.cpu = used.ru_utime.tv_sec + used.ru_stime.tv_sec + (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
      if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) std::fprintf(j.out, "F its process failed (status %d)\n", st);
    };
    if (!autoplay::runForkedFromRevolutionStart(d, forked)) status = 1;
  });
  // The levels' figures, in the order asked.
  std::map<int, LevelSum> sums;
  for (Job& j : todo) {
    if (!j.out) continue;
    LevelSum& sum = sums[j.block];
    std::rewind(j.out);
    char line[1024];
    bool counted = false;
    while (std::fgets(line, sizeof line, j.out)) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      if (text.empty()) continue;
      const char tag = text[0];
      const std::string rest = text.size() > 2 ? text.substr(2) : "";
      if (tag == 'V') {
        std::fprintf(stderr, "%s\n", rest.c_str());
      } else if (tag == 'F') {
        std::fprintf(stderr, "plim-measure-hidden: block %d (seed %d) not measured: %s\n", j.block, j.seed,
                     rest.c_str());
        sum.fault = true;
      } else if (tag == 'H') {
        int t, k, p, c, r, z;
        if (std::sscanf(rest.c_str(), "%d %d %d %d %d %d", &t, &k, &p, &c, &r, &z) != 6) continue;
        sum.hidden = true;
        if (t > sum.longest) sum.longest = t, sum.seed = j.seed, sum.at = Cell{c, r}, sum.size = z;
        sum.moments += k;
        sum.pinning += p;
        if (!counted) counted = true;
      } else if (tag == 'S') {
        int kind, c, r, pc, pr, cx, cy, z, hud;
        double h;
        if (std::sscanf(rest.c_str(), "%d %d %d %lf %d %d %d %d %d %d", &kind, &c, &r, &h, &pc, &pr, &cx, &cy, &z,
                        &hud) != 10)
          continue;
        auto& w = sum.sprites[{kind, c, r, hud}];
        if (h > w.first) {
          char said[256];
          std::snprintf(said, sizeof said,
                        "block %d: %s at column %d, row %d %.0f %% %s (plim size %d at column %d, row %d, camera "
                        "%d,%d, seed %d)",
                        j.block, kindName(kind), c, r, h * 100, hud ? "under the heads-up display" : "hidden", z, pc,
                        pr, cx, cy, j.seed);
          w = {h, said};
        }
      } else if (tag == 'W') {
        int ac, ar, xc, xr, z;
        if (std::sscanf(rest.c_str(), "%d %d %d %d %d", &ac, &ar, &xc, &xr, &z) != 5) continue;
        sum.wedgePlaces.insert({ac, ar});
      } else if (tag == 'D') {
        int ac, ar;
        if (std::sscanf(rest.c_str(), "%d %d", &ac, &ar) != 2) continue;
        sum.slantPlaces.insert({ac, ar});
      }
    }
    if (j.sweep == Sweep::Wedges) sum.wedges = true, sum.wedgesCpu += j.cpu;
    if (j.sweep == Sweep::Slants) sum.slants = true, sum.slantsCpu += j.cpu;
    if (j.sweep == Sweep::HiddenSmallest || j.sweep == Sweep::HiddenLargest) sum.hiddenCpu += j.cpu;
    if (j.sweep == Sweep::HiddenSmallest) ++sum.seeds;
    std::fclose(j.out);
  }
  for (int b : blocks) {
    auto it = sums.find(b);
    if (it == sums.end()) continue;
    const LevelSum s = it->second;
    sums.erase(it);  // a block asked twice is told once
    if (s.fault) status = 1;
    if (verbose)
      for (const auto& [key, w] : s.sprites) std::fprintf(stderr, "%s\n", w.second.c_str());
    if (s.hidden) {
      std::printf(
          "block %d: plim wholly hidden at most %d ticks (seed %d, column %d, row %d, size %d; %d moments over %d "
          "seeds); needed sprites hidden or under the HUD: %zu\n",
          b, s.longest, s.seed, s.at.col, s.at.row, s.size, s.moments, s.seeds, s.sprites.size());
      std::printf("block %d: parked vehicles pinning a hidden plim: %d\n", b, s.pinning);
    }
    if (s.wedges) std::printf("block %d: places that hold the largest plim over 2 s: %zu\n", b, s.wedgePlaces.size());
    if (s.slants)
      std::printf("block %d: places that hold the largest plim pressed on the slant toward open room: %zu\n", b,
                  s.slantPlaces.size());
    std::printf("block %d: processor time of the sweeps:", b);
    if (s.hidden) std::printf(" hidden %.1f s", s.hiddenCpu);
    if (s.wedges) std::printf(" wedges %.1f s", s.wedgesCpu);
    if (s.slants) std::printf(" slants %.1f s", s.slantsCpu);
    std::printf("\n");
  }
  std::fflush(stdout);
  return status;
}
