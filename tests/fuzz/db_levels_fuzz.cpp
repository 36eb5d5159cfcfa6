// Any bytes as the "/db" file, then every level played a little: a "/db"
// the loader's checks accept must let each of the bundle's levels be set up
// (its table row read as the level starts) and stepped for a few ticks, as
// the game does, without a fault or a search that never ends. The seeds are
// the real bundle's "/db"; the levels are the real bundle's "/levels"
// (PLIM_FUZZ_BUNDLE names its folder, else the main build's bundle).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/StaticInitializationService.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/DbFormat.h"
#include "host/headless/HeadlessHost.h"

using defaultpkg::AppQELplim;

namespace {

constexpr int TRAINING = 0;
constexpr int REVOLUTION = 1;
constexpr int FREE_SPLASH = 2;
constexpr int TICKS_PER_LEVEL = 4;

std::string bundleFile(const char* name) {
  const char* dir = std::getenv("PLIM_FUZZ_BUNDLE");
  std::ifstream in(std::string(dir && *dir ? dir : PLIM_FUZZ_BUNDLE_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Game {
  host::headless::HeadlessHost host;
  Reference<AppQELplim> app;
  Game() {
    const std::string levels = bundleFile("levels");
    if (levels.empty()) {
      std::fprintf(stderr, "db_levels_fuzz: no \"levels\" in the bundle (build the game first)\n");
      std::abort();
    }
    host.files.keepFilesInMemory();
    host.files.putFile(host.files.bundleDir() + "/levels", levels);
    defaultpkg::StaticInitializationService::__initStaticData();
    app = new AppQELplim();
    AppQELplim::Instance = app;
  }
};

Game& game() {
  static Game* g = new Game();
  return *g;
}

// The level of the block in the mode that plays it, set up as its loading
// view does, started, stepped and left.
void playBlock(int block, int mode) {
  AppQELplim::currentGameMode = block == 0 ? TRAINING : mode;
  AppQELplim::currentDistrict = block == 0 ? 0 : (block - 1) / 4;
  AppQELplim::currentLevel = block == 0 ? 0 : (block - 1) % 4;
  AppQELplim::Instance->hook_prepareGameResourceLoading();
  AppQELplim::loadLevel();
  AppQELplim::Instance->hook_startGameLogic();
  for (int tick = 0; tick < TICKS_PER_LEVEL; ++tick) AppQELplim::Instance->hook_tickGame();
  AppQELplim::Instance->hook_stopGameLogic();
  AppQELplim::Instance->hook_calculateLevelResults();
  AppQELplim::cleanUpLevel();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  Game& g = game();
  (void)g;
  AppQELplim::_dbTables.release();
  AppQELplim::_dbRowSizes.release();
  // A buffer of exactly the input's size, so a read past it is caught.
  const std::vector<char> bytes(data, data + size);
  // The loader's own steps, in its order (it ends the program on a fault).
  if (!AppQELplim::_parseDatabaseTables(bytes.data(), static_cast<int>(size)) &&
      !AppQELplim::_checkDatabaseTables() && !AppQELplim::_checkViewFlowTables()) {
    // As the game is once its start-up view has run.
    AppQELplim::Instance->hook_initialize();
    for (int block = 0; block < defaultpkg::dbformat::LEVEL_ROWS; ++block) {
      playBlock(block, block % 2 ? REVOLUTION : FREE_SPLASH);
    }
  }
  AppQELplim::_dbTables.release();
  AppQELplim::_dbRowSizes.release();
  return 0;
}
