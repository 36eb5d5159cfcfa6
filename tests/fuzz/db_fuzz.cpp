// Any bytes as the "/db" file: the reader either names what is wrong and
// gives no tables, or gives tables whose every value can be read; stored by
// the application class, the check of the tables the view flow reads then
// answers without a fault. Tables the checks accept are walked: each view's
// operations on entering and ticking it, the predicates and operations of its
// ways out and its operation on leaving run as the view flow runs them, in
// the game as its start-up leaves it, for every operation that needs no
// bundle file (not the loaders, the platform set-up, the browser link or the
// game's step), so that an operation relying on state another one sets is
// caught reading outside its arrays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/DatabaseReader.h"
#include "defaultpkg/StaticInitializationService.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "host/headless/HeadlessHost.h"

#include "../support/BundleOperations.h"

using defaultpkg::AppQELplim;
namespace operation = defaultpkg::operation;

namespace {

struct Game {
  host::headless::HeadlessHost host;
  Reference<AppQELplim> app;
  Game() {
    host.files.keepFilesInMemory();
    defaultpkg::StaticInitializationService::__initStaticData();
    app = new AppQELplim();
    AppQELplim::Instance = app;
    // As the game is once its start-up view has run: the layout, the
    // progress, scores, results, missions and sensors set up.
    app->hook_initialize();
  }
};

Game& game() {
  static Game* g = new Game();
  return *g;
}

// Every operation but those that read the bundle (the loaders, the platform
// set-up: the fuzz target has none), leave the program (the browser link) or
// run the game's step, which needs the frame's clock.
bool walkable(int code) {
  return code > 0 && !testsupport::readsBundleOrLeaves(code) && code != operation::hook_startGameLogic &&
         code != operation::hook_tickGame;
}

void perform(int code) {
  if (walkable(code)) AppQELplim::performOperation(code);
}

// Every view in turn, entered just after a level's end: its once and enter
// operations, a few ticks, its exit operation.
void walkViews() {
  Game& g = game();
  (void)g;
  // Each view's transition words, gathered in one pass.
  std::vector<std::vector<int>> ways(defaultpkg::VIEW_COUNT);
  const int transitions = AppQELplim::_getRowCount(defaultpkg::DB_TRANSITIONS);
  for (int row = 0; row < transitions; ++row) {
    const int view = AppQELplim::readDatabase(defaultpkg::DB_TRANSITIONS, row, defaultpkg::TRANSITION_KEY_COLUMN) & 0xFFFF;
    if (view >= defaultpkg::VIEW_COUNT) continue;
    ways[static_cast<size_t>(view)].push_back(
        AppQELplim::readDatabase(defaultpkg::DB_TRANSITIONS, row, defaultpkg::TRANSITION_WORD_COLUMN));
  }
  for (int view = 0; view < defaultpkg::VIEW_COUNT; ++view) {
    AppQELplim::initResultShowing();
    AppQELplim::_currentView = view;
    const int operations = AppQELplim::readDatabase(defaultpkg::DB_VIEWS, view, defaultpkg::VIEW_OPERATIONS_COLUMN);
    perform(defaultpkg::viewOnceOperation(operations));
    perform(defaultpkg::viewEnterOperation(operations));
    for (int tick = 0; tick < 3; ++tick) perform(defaultpkg::viewTickOperation(operations));
    // The view's ways out: their predicates, then their operations.
    for (int way : ways[static_cast<size_t>(view)]) {
      AppQELplim::invokePredicate(defaultpkg::transitionPredicate(way));
      perform(defaultpkg::transitionOperation(way));
    }
    perform(defaultpkg::viewExitOperation(operations));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  // A buffer of exactly the input's size, so a read past it is caught.
  const std::vector<unsigned char> exact(data, data + size);
  defaultpkg::DbTables tables;
  const std::string error = defaultpkg::parseDbTables(exact.data(), exact.size(), tables);
  if (!error.empty()) {
    if (!tables.columns.empty() || !tables.values.empty()) __builtin_trap();
    return 0;
  }
  if (tables.columns.size() != tables.values.size()) __builtin_trap();
  volatile unsigned sum = 0;
  for (size_t t = 0; t < tables.values.size(); ++t) {
    if (tables.columns[t] < 0) __builtin_trap();
    if (tables.columns[t] > 0 && tables.values[t].size() % static_cast<size_t>(tables.columns[t]) != 0) {
      __builtin_trap();
    }
    for (int v : tables.values[t]) sum = sum + static_cast<unsigned>(v);
  }

  game();
  AppQELplim::_dbTables.release();
  AppQELplim::_dbRowSizes.release();
  const std::vector<char> bytes(data, data + size);
  if (AppQELplim::_parseDatabaseTables(bytes.data(), static_cast<int>(size))) __builtin_trap();
  if (!AppQELplim::_checkDatabaseTables() && !AppQELplim::_checkViewFlowTables()) walkViews();
  AppQELplim::_dbTables.release();
  AppQELplim::_dbRowSizes.release();
  return 0;
}
