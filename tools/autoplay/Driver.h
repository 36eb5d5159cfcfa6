#pragma once
// A player for headless runs: runs the game one main-loop tick at a time,
// reads the world between ticks, gives input, and keeps that input as a
// headless script ("t<N> press X Y", ...). Every event is given in the
// middle of the interval after tick N, where a script's "t<N>" puts it, so
// `plim --headless --script` replays the run exactly.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace autoplay {

struct Cell {
  int col = -1;
  int row = -1;
  bool valid() const { return col >= 0 && row >= 0; }
  bool operator==(const Cell&) const = default;
};

class Driver {
 public:
  explicit Driver(std::string bundleDir);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Launches the game and calls `play` with the first tick run; the game
  // terminates when `play` returns.
  void run(const std::function<void(Driver&)>& play);

  // One more main-loop tick; false once the application has ended.
  bool step();
  bool stepFor(int ticks);
  long long tick() const { return tick_; }
  bool ended() const;

  // Input, given now and written to the script.
  // False when the finger was lifted in this same interval: press later.
  bool press(int x, int y);
  void move(int x, int y);
  void release();
  void tilt(double x, double y, double z);
  // Press, then release two ticks later, as a finger does.
  void tap(int x, int y);
  bool touching() const { return touching_; }
  void comment(const std::string& text);
  // Checks the frame of the next tick: its checksum goes into the script
  // as a "#= frame" line (when that tick presents a frame).
  void checkNextFrame();

  // The script so far, with `header` comment lines first and a
  // "#= ticks" line for the last tick run.
  std::string script(const std::vector<std::string>& header) const;
  bool writeScript(const std::string& path, const std::vector<std::string>& header) const;

  // Progress, written to standard error.
  bool verbose = false;
  void log(const char* format, ...) const __attribute__((format(printf, 2, 3)));

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  long long tick_ = 0;
  bool touching_ = false;
  int touchX_ = 0;
  int touchY_ = 0;
  long long releasedAt_ = -1;
  std::vector<std::string> lines_;
  std::vector<long long> wanted_;
  std::vector<std::pair<long long, std::uint32_t>> checked_;
  void record(const std::string& line);
};

// ---- The world, read from the game between ticks ----

// The view shown (the view flow's id).
int currentView();
// A level is loaded and its game view is up.
bool inLevel();
Cell plimCell();
// The plim's place on the screen, in view points.
void plimOnScreen(int& x, int& y);
// A cell's centre on the screen.
void cellOnScreen(Cell c, int& x, int& y);
// The plim's centre in world pixels.
void plimInPixels(int& x, int& y);

// Whether the plim can roll through the cell: no wall, building, obstacle
// or shut gate.
bool passable(Cell c);
bool isWater(Cell c);
// A building tile not yet painted and not a landmark.
bool isGreyBuilding(Cell c);
int markerAt(Cell c);  // without the done bit

// Breadth-first search weighted by `cost` (0 = impassable) from the plim's
// cell to the nearest cell for which `goal` holds; the cells of the way,
// from the first step on (empty when the plim stands on a goal or none is
// reachable; `found` tells which).
std::vector<Cell> findPath(Cell from, const std::function<bool(Cell)>& goal,
                           const std::function<int(Cell)>& cost, bool& found);
int defaultCost(Cell c);

// The attack button's centre on the screen.
void attackButton(int& x, int& y);

// Steering: holds the touch on the side of the plim toward the world pixel
// (x, y), at `reach` view points from it.
void steerToPixel(Driver& d, int x, int y, int reach = 110);
// Whether a ball of `radius` pixels rolls from pixel a to pixel b without
// meeting a blocked cell (its corners checked every 4 pixels).
bool clearLine(int ax, int ay, int bx, int by, int radius);
// Follows `path`: aims at the furthest cell of its first few that can be
// reached in a straight line.
void followPath(Driver& d, const std::vector<Cell>& path);

}  // namespace autoplay
