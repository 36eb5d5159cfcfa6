/*
 * Plays the game headless, one tick at a time, and keeps a script of what was done to it. Inside
 * run() the play callback calls step() to advance and press(), move(), release() or tilt() to act;
 * these deliver an event to the host and append a line stamped with the current tick. Checksums of
 * frames asked for beforehand arrive through the screen's observer, and script() joins both into
 * text. The free functions below read the game's static state and turn it into cells, paths and
 * screen points, ending in a call to move().
 */
#include "Driver.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <queue>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Sprite.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/LevelFormat.h"
#include "host/Application.h"
#include "host/Screen.h"
#include "javax/microedition/lcdui/Image.h"
#include "host/headless/HeadlessHost.h"
#include "host/headless/HeadlessScript.h"
#include "plimAppDelegate.h"
#include "program/TheGame.h"

namespace autoplay {

using A = defaultpkg::AppQELplim;
namespace lf = defaultpkg::levelformat;
using host::headless::HeadlessScript;
using host::headless::ScriptEvent;

struct Driver::Impl {
  host::headless::HeadlessHost host;
  plimAppDelegate::Environment environment;
  std::unique_ptr<plimAppDelegate> delegate;

  explicit Impl(const std::string& bundle) : host(bundle, ""), environment(theGame().environment) {
    delegate = std::make_unique<plimAppDelegate>(environment);
    host.application.setDelegate(delegate.get());
    // Frames are looked at only through the observer below.
    host.screen.setKeptFrames(0);
  }
  // The observer points into the Driver and the application points at the delegate, so both are
  // detached before the members go. The delegate, declared after the host, is destroyed first.
  ~Impl() {
    host.screen.setFrameObserver(nullptr);
    host.application.setDelegate(nullptr);
  }

  void deliver(ScriptEvent::Kind kind, double x, double y, double z = 0) {
    ScriptEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.z = z;
    HeadlessScript::deliver(e, host);
  }
};

Driver::Driver(std::string bundleDir) : impl_(std::make_unique<Impl>(bundleDir)) {}
Driver::~Driver() = default;

void Driver::run(const std::function<void(Driver&)>& play) {
  // A frame belongs to the game's tick that presented it, as plim counts.
  // Its pixels are copied only while a frame is to be checked: a sweep of
  // thousands of ticks checks none.
  auto observe = [this](const host::FrameRef& f) {
    if (!f || !f->taken()) return;
    const long long t = A::tickNumber;
    auto it = std::find(wanted_.begin(), wanted_.end(), t);
    if (it == wanted_.end()) return;
    // Dropping the tick here means only its first observed frame is checked, and copying stops
    // once nothing is wanted.
    wanted_.erase(it);
    checked_.emplace_back(t, host::frameChecksum(*f));
  };
  impl_->host.screen.setFrameObserver(observe, [this] { return !wanted_.empty(); });
  host::runLifecycle(impl_->host.application, [&] {
    // Events go in the middle of the interval after a tick, as "t<N>".
    impl_->host.runLoop.runFor(HeadlessScript::kTick / 2);
    tick_ = 0;
    play(*this);
  });
}

bool Driver::ended() const {
  return impl_->delegate->applicationHasEnded() || impl_->host.application.terminated();
}

// The tick in which the game ends still counts in tick_, though the result is false. Once it has
// ended, nothing runs.
bool Driver::step() {
  if (ended()) return false;
  impl_->host.runLoop.runFor(HeadlessScript::kTick);
  ++tick_;
  return !ended();
}

bool Driver::stepFor(int ticks) {
  for (int i = 0; i < ticks; ++i)
    if (!step()) return false;
  return true;
}

void Driver::record(const std::string& line) { lines_.push_back("t" + std::to_string(tick_) + " " + line); }

// Called with a finger already down, this only lifts it: release() sets releasedAt_ to the current
// tick, so the test below refuses the new touch. The caller has to step and press again.
bool Driver::press(int x, int y) {
  if (touching_) release();
  // A finger lifted and put down between the same two ticks reads to the
  // game as still lifted.
  if (releasedAt_ == tick_) return false;
  impl_->deliver(ScriptEvent::Press, x, y);
  record("press " + std::to_string(x) + " " + std::to_string(y));
  touching_ = true;
  touchX_ = x;
  touchY_ = y;
  return true;
}

// With no finger down this becomes a press, which may be refused in the tick of a release; calling
// again after a step then puts the finger down. Repeating the held position adds no line.
void Driver::move(int x, int y) {
  if (!touching_) {
    press(x, y);
    return;
  }
  if (x == touchX_ && y == touchY_) return;
  impl_->deliver(ScriptEvent::Move, x, y);
  record("move " + std::to_string(x) + " " + std::to_string(y));
  touchX_ = x;
  touchY_ = y;
}

void Driver::release() {
  if (!touching_) return;
  impl_->deliver(ScriptEvent::Release, touchX_, touchY_);
  record("release " + std::to_string(touchX_) + " " + std::to_string(touchY_));
  touching_ = false;
  releasedAt_ = tick_;
}

void Driver::tilt(double x, double y, double z) {
  // The game gets the sample as the script will give it, to the digit.
  char text[96];
  // A value of 0.12345 is printed as 0.123, and 0.123 is what gets read back and delivered.
  std::snprintf(text, sizeof text, "tilt %.3f %.3f %.3f", x, y, z);
  double rx, ry, rz;
  std::sscanf(text, "tilt %lf %lf %lf", &rx, &ry, &rz);
  impl_->deliver(ScriptEvent::Tilt, rx, ry, rz);
  record(text);
}

// If the press is refused, two ticks still pass and the release does nothing.
void Driver::tap(int x, int y) {
  press(x, y);
  stepFor(2);
  release();
}

void Driver::comment(const std::string& text) { lines_.push_back("# " + text); }

void Driver::checkNextFrame() {
  // Requests come in rising tick order, so looking at the last one is enough to keep a tick from
  // being listed twice.
  if (wanted_.empty() || wanted_.back() != tick_ + 1) wanted_.push_back(tick_ + 1);
}

std::string Driver::script(const std::vector<std::string>& header) const {
  std::string out;
  for (const std::string& h : header) out += "# " + h + "\n";
  for (const std::string& l : lines_) out += l + "\n";
  out += "#= ticks " + std::to_string(tick_) + "\n";
  char line[64];
  for (const auto& [t, crc] : checked_) {
    std::snprintf(line, sizeof line, "#= frame %lld %08x\n", t, crc);
    out += line;
  }
  return out;
}

bool Driver::writeScript(const std::string& path, const std::vector<std::string>& header) const {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << script(header);
  // Flushing first brings out errors in data still buffered; a file that failed to open gives
  // false too.
  return static_cast<bool>(f.flush());
}

void Driver::log(const char* format, ...) const {
  if (!verbose) return;
  std::fprintf(stderr, "[t%lld v%d] ", tick_, A::_currentView);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

// ---- The world ----

int currentView() { return A::_currentView; }

bool inLevel() { return A::_currentView == defaultpkg::VIEW_GAME && A::avatar && A::colCount > 0; }

// Needs a non-null avatar, which inLevel() checks; the same holds for plimCell(), plimOnScreen()
// and the steering built on them.
void plimInPixels(int& x, int& y) {
  x = A::x(A::avatar->location) / A::PIXEL_SIZE_FP;
  y = A::y(A::avatar->location) / A::PIXEL_SIZE_FP;
}

Cell plimCell() {
  int x, y;
  plimInPixels(x, y);
  return Cell{x / 32, y / 32};
}

void plimOnScreen(int& x, int& y) {
  plimInPixels(x, y);
  x -= A::currentAnchorX;
  y -= A::currentAnchorY;
}

// Gives the centre of the 32-pixel cell: column 3 with the anchor at 40 is 3 * 32 + 16 - 40 = 72.
void cellOnScreen(Cell c, int& x, int& y) {
  x = c.col * 32 + 16 - A::currentAnchorX;
  y = c.row * 32 + 16 - A::currentAnchorY;
}

int markerAt(Cell c) {
  if (c.col < 0 || c.row < 0 || c.col >= A::colCount || c.row >= A::rowCount) return 0;
  return A::getMarkerInsideGrid(c.col, c.row) & 0x7F;
}

namespace {

bool gateAt(Cell c) {
  for (Reference<defaultpkg::Sprite> s = A::getFirstSpriteAt(c.col, c.row); s; s = s->getNextSpriteInTheSameCell()) {
    if (s->kind == lf::KIND_GATE_A || s->kind == lf::KIND_GATE_B) return true;
  }
  return false;
}

bool inside(Cell c) { return c.col >= 0 && c.row >= 0 && c.col < A::colCount && c.row < A::rowCount; }

int attackButtonCentreY() {
  Reference<javax::microedition::lcdui::Image> button = A::EXTRACONTENT_ATTACK_BUTTON_1;
  return A::attackButtonYpos + (button ? button->getHeight() / 2 : 0);
}

}  // namespace

void attackButton(int& x, int& y) {
  x = A::VIEWPORT_WIDTH / 2;
  y = attackButtonCentreY();
}

// The bounds test comes first so that the grid is not asked about cells outside it.
bool passable(Cell c) {
  if (!inside(c)) return false;
  if (A::isCollidingCell(c.col, c.row)) return false;
  return !gateAt(c);
}

bool isWater(Cell c) { return inside(c) && (A::getTile(c.col, c.row) & lf::TILE_TYPE_MASK) == lf::GROUND_WATER &&
                              !(A::getTile(c.col, c.row) & lf::TILE_BUILDING); }

bool isGreyBuilding(Cell c) {
  if (!inside(c)) return false;
  const int t = A::getTile(c.col, c.row);
  if (!(t & lf::TILE_BUILDING)) return false;
  const int m = markerAt(c);
  if (m >= lf::MARKER_LANDMARK && m <= lf::MARKER_LANDMARK_LAST) return false;
  return (t & lf::TILE_COLOR_MASK) == lf::COLOR_NONE;
}

// Zero means blocked, as findPath() reads it. An open cell with two blocked neighbours costs 2 + 2
// = 4, a water cell with none 8; neighbours off the grid count as blocked.
int defaultCost(Cell c) {
  if (!passable(c)) return 0;
  int cost = 2;
  // Water washes the paint off after a while: cross it, don't linger.
  if (isWater(c)) cost += 6;
  // Hugging walls makes the plim bounce.
  static const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (auto& o : d)
    if (!passable(Cell{c.col + o[0], c.row + o[1]})) cost += 1;
  return cost;
}

// Dijkstra's search, where a cell's cost is paid on entering it and a cost of zero or less blocks
// it. The start is neither charged nor tested for passage, and is left out of the path. An empty
// path with found set therefore means the start already meets the goal.
std::vector<Cell> findPath(Cell from, const std::function<bool(Cell)>& goal, const std::function<int(Cell)>& cost,
                           bool& found) {
  found = false;
  const int w = A::colCount, h = A::rowCount;
  std::vector<int> dist(w * h, 1 << 30), prev(w * h, -1);
  using Item = std::pair<int, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  if (!inside(from)) return {};
  dist[from.col + from.row * w] = 0;
  open.push({0, from.col + from.row * w});
  int reached = -1;
  static const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  while (!open.empty()) {
    auto [du, u] = open.top();
    open.pop();
    // A cheaper route pushes a second entry instead of changing the first. If a cell queued at 9
    // is later reached at 6, the entry of 9 no longer matches dist and is skipped.
    if (du != dist[u]) continue;
    const Cell cu{u % w, u / w};
    // Tested when a cell is taken out, not when it is queued, since only then is its distance
    // final.
    if (goal(cu)) {
      reached = u;
      break;
    }
    for (auto& o : d) {
      const Cell cv{cu.col + o[0], cu.row + o[1]};
      if (!inside(cv)) continue;
      const int k = cost(cv);
      if (k <= 0) continue;
      const int v = cv.col + cv.row * w;
      if (du + k < dist[v]) {
        dist[v] = du + k;
        prev[v] = u;
        open.push({du + k, v});
      }
    }
  }
  if (reached < 0) return {};
  found = true;
  std::vector<Cell> path;
  for (int u = reached; u != from.col + from.row * w; u = prev[u]) path.push_back(Cell{u % w, u / w});
  std::reverse(path.begin(), path.end());
  return path;
}

void steerToPixel(Driver& d, int x, int y, int reach) {
  int px, py;
  plimInPixels(px, py);
  double dx = x - px, dy = y - py;
  const double len = std::sqrt(dx * dx + dy * dy);
  // Also keeps the division below from a zero length; a finger already down stays where it is.
  if (len < 1) return;
  dx /= len;
  dy /= len;
  int sx, sy;
  plimOnScreen(sx, sy);
  int tx = static_cast<int>(std::lround(sx + dx * reach));
  int ty = static_cast<int>(std::lround(sy + dy * reach));
  // On the screen: the direction is what steers, so pull the point in
  // along the same line.
  const int minX = 4, maxX = 315, minY = 40, maxY = 476;
  // A reach of 80 shrinks to 60, 45, 33 and so on. Clamping afterwards covers a plim too near or
  // beyond the edge, at the price of a bent direction.
  for (int i = 0; i < 8 && (tx < minX || tx > maxX || ty < minY || ty > maxY); ++i) {
    reach = reach * 3 / 4;
    tx = static_cast<int>(std::lround(sx + dx * reach));
    ty = static_cast<int>(std::lround(sy + dy * reach));
  }
  tx = std::clamp(tx, minX, maxX);
  ty = std::clamp(ty, minY, maxY);
  if (!d.touching()) {
    // A touch that begins low on the left starts the pause slider, one that
    // begins on the attack button jumps: begin higher, the next step moves.
    const int bandTop = 480 - A::PAUSE_SLIDER_BAND - 4;
    const int bx = tx - A::VIEWPORT_WIDTH / 2, by = ty - attackButtonCentreY();
    // Only a new touch is moved up; a finger already down may pass over both areas.
    if (ty > bandTop || bx * bx + by * by < 60 * 60) ty = std::min(ty, bandTop - 40);
  }
  d.move(tx, ty);
}

// Tests the four corners of a square around points less than 4 pixels apart: a 100-pixel line gets
// 26 steps. The radius must be above zero, as it also sets the loops' stride.
bool clearLine(int ax, int ay, int bx, int by, int radius) {
  const double dx = bx - ax, dy = by - ay;
  const int steps = static_cast<int>(std::max(std::abs(dx), std::abs(dy)) / 4) + 1;
  for (int i = 0; i <= steps; ++i) {
    const double x = ax + dx * i / steps, y = ay + dy * i / steps;
    for (int ox = -radius; ox <= radius; ox += 2 * radius)
      for (int oy = -radius; oy <= radius; oy += 2 * radius) {
        // Rounds down, not towards zero, so that pixel -1 falls in cell -1 and counts as blocked
        // instead of landing in cell 0.
        const Cell c{static_cast<int>(std::floor((x + ox) / 32)), static_cast<int>(std::floor((y + oy) / 32))};
        if (!passable(c)) return false;
      }
  }
  return true;
}

// Aims at the furthest of the next six cells in a clear line, which cuts corners the grid path
// would take. If none is clear, the first cell is used.
void followPath(Driver& d, const std::vector<Cell>& path) {
  if (path.empty()) return;
  int px, py;
  plimInPixels(px, py);
  size_t pick = 0;
  for (size_t i = 0; i < path.size() && i < 6; ++i) {
    if (clearLine(px, py, path[i].col * 32 + 16, path[i].row * 32 + 16, 10)) pick = i;
  }
  steerToPixel(d, path[pick].col * 32 + 16, path[pick].row * 32 + 16);
}

}  // namespace autoplay
