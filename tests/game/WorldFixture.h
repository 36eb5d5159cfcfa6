#pragma once
// A world without a running game: the class statics initialised over a
// headless bundle that holds "/levels" and a "/db" with the level table,
// presentation reports recorded, and level sources compiled by the content
// compiler.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "com/kestrovane/memory/Array.h"
#include "contentc/Levels.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Clock.h"
#include "defaultpkg/Sprite.h"
#include "defaultpkg/StaticInitializationService.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "host/headless/HeadlessHost.h"
#include "support/DatabaseFixture.h"

namespace world_test {

using defaultpkg::AppQELplim;
using defaultpkg::Sprite;
using A = AppQELplim;

// What the world reported, in order; cell repaints apart, counted per cell.
struct RecordingSeam : AppQELplim::PresentationSeam {
  std::vector<std::string> calls;
  std::vector<std::pair<int, int>> invalidated;
  void invalidateCell(int col, int row) override { invalidated.push_back({col, row}); }
  void setBuildingUnderColoring(int col, int row, int color) override {
    calls.push_back("colouring " + std::to_string(col) + "," + std::to_string(row) + " " + std::to_string(color));
  }
  void effectCreated(int slot, int type, int, int, int, int) override {
    calls.push_back("effect " + std::to_string(type) + " in " + std::to_string(slot));
  }
  void resolveSurroundings() override { calls.push_back("resolveSurroundings"); }
  void makeTileCanvas() override { calls.push_back("makeTileCanvas"); }
  void initBuildingColoring() override { calls.push_back("initBuildingColoring"); }
};

// The level source of a fixture: the grids and the lines above them.
inline std::string levelSource(int block, const std::string& head, const std::vector<std::string>& tiles,
                               const std::vector<std::string>& markers) {
  std::string s = "level " + std::to_string(block) + "\ndb time=6 exit=1 star_time=3 star_score=2\n" + head +
                  "\ntile , = ground 1\ntile x = void\ntile w = water\ntile A = building 0\ntile B = building 2\n"
                  "marker S = start\nmarker E = exit\n";
  if (head.find("marker y") == std::string::npos) s += "marker y = leech_yellow\n";
  s += "tiles\n";
  for (const auto& r : tiles) s += r + "\n";
  s += "markers\n";
  for (const auto& r : markers) s += r + "\n";
  return s;
}

inline std::vector<std::uint8_t> compileOk(const std::string& text) {
  std::vector<contentc::Diagnostic> errors, warnings;
  contentc::CompiledLevel level = contentc::compileLevel("fixture.level", text, errors, warnings);
  // A test world is a screen or less without a wide border: what the bars
  // hide there is not what it tests.
  for (const auto& e : errors) {
    if (!e.layout) ADD_FAILURE() << e.text();
  }
  return level.bytes;
}

// Statics initialised for the test and finalised after it; plain statics
// that outlive a level are put back first, so every test starts alike.
class World {
 public:
  explicit World(const std::vector<std::vector<std::uint8_t>>& blocks = {},
                 const std::vector<std::uint8_t>* rawLevels = nullptr) {
    testsupport::writeFile(host.files.bundleDir(), "levels",
                           rawLevels ? *rawLevels : contentc::levelsFile(blocks));
    A::_nextSpriteIdTableIndex = 0;
    A::currentGameMode = 0;
    A::currentDistrict = 0;
    A::currentLevel = 0;
    A::plimSize = 0;
    A::plimColor = 0;
    A::gameClock = 0;
    A::colCount = 0;
    A::rowCount = 0;
    A::revolutionExist = false;
    defaultpkg::StaticInitializationService::__initStaticData();
    // The camera and canvas values, as the game view's layout sets them.
    A::updateLayoutDependentValues();
    defaultpkg::Clock::_Random->setSeed(2024);
    std::vector<testsupport::DbTableSpec> tables = testsupport::emptyFlowTables();
    tables.resize(std::max(tables.size(), static_cast<size_t>(defaultpkg::DB_LEVELS) + 1), {{1}, {}});
    testsupport::DbTableSpec& levels = tables[defaultpkg::DB_LEVELS];
    levels = {{1, 1, 1, 1}, {}};
    for (int b = 0; b < 17; ++b) levels.rows.push_back({6 + b, 1 + b, 3, 2});
    std::vector<std::uint8_t> db = testsupport::encodeDatabase(tables);
    EXPECT_EQ(A::_parseDatabaseTables(reinterpret_cast<const char*>(db.data()), static_cast<int>(db.size())),
              nullptr);
    A::presentationSeam = &seam;
  }
  ~World() {
    A::presentationSeam = nullptr;
    defaultpkg::StaticInitializationService::__finalizeStaticData();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Operation 13's world part and the level task, for a block of the mode.
  void load(int mode = 0, int district = 0, int level = 0) {
    A::currentGameMode = mode;
    A::currentDistrict = district;
    A::currentLevel = level;
    A::preloadLevel();
    seam.calls.clear();
    seam.invalidated.clear();
    A::loadLevel();
  }

  // The sprites of the list, front to back.
  static std::vector<Sprite*> list() {
    std::vector<Sprite*> out;
    for (Reference<Sprite> s = A::_firstSprite; s; s = s->getNextAttached()) out.push_back(s.get());
    return out;
  }
  static std::vector<Sprite*> cell(int col, int row) {
    std::vector<Sprite*> out;
    for (Reference<Sprite> s = A::getFirstSpriteAt(col, row); s; s = s->getNextSpriteInTheSameCell()) {
      out.push_back(s.get());
    }
    return out;
  }

  host::headless::HeadlessHost host;
  RecordingSeam seam;
};

// A grid of w x h ground cells with the start in the top-left corner and
// the exit beside it, as a loaded level.
inline std::vector<std::uint8_t> openGround(int w, int h) {
  std::vector<std::string> tiles(static_cast<size_t>(h), std::string(static_cast<size_t>(w), ','));
  std::vector<std::string> markers(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
  markers[0][0] = 'S';
  markers[0][1] = 'E';
  return compileOk(levelSource(0, "settings respawn=5 exit_gate=0", tiles, markers));
}

// The cells (c + r * columns) of the loaded level reached from the cells
// `todo`, 4-connected through those `passes` lets in, in the order a walk
// takes them.
inline std::vector<int> cellsReached(std::vector<int> todo, const std::function<bool(int, int)>& passes) {
  const int w = A::colCount, h = A::rowCount;
  std::vector<bool> in(static_cast<size_t>(w * h), false);
  std::vector<int> order;
  for (int u : todo) in[static_cast<size_t>(u)] = true;
  while (!todo.empty()) {
    const int u = todo.back();
    todo.pop_back();
    order.push_back(u);
    const int c = u % w, r = u / w;
    const int next[4][2] = {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}};
    for (const auto& n : next) {
      if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
      const int v = n[0] + n[1] * w;
      if (in[static_cast<size_t>(v)] || !passes(n[0], n[1])) continue;
      in[static_cast<size_t>(v)] = true;
      todo.push_back(v);
    }
  }
  return order;
}

// The same from the plim's cell, which comes first.
inline std::vector<int> cellsReached(const std::function<bool(int, int)>& passes) {
  return cellsReached({A::avatar->getCol() + A::avatar->getRow() * A::colCount}, passes);
}

}  // namespace world_test
