// Any bytes as a stored save record: the check must end without a fault;
// a record it accepts must be read by the game's block readers without a
// fault, to the length its game flag gives, and written back to a record
// that the check accepts and that reads and writes back to the same bytes.
// The same bytes as the save's whole file: restoring from it ends without a
// fault and leaves the file as it was, and a copy kept aside is its bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/StaticInitializationService.h"
#include "defaultpkg/formats/SaveFormat.h"
#include "host/headless/HeadlessHost.h"

using defaultpkg::AppQELplim;
namespace save = defaultpkg::save;

namespace {

struct Game {
  host::headless::HeadlessHost host;
  Reference<AppQELplim> app;
  Game() {
    host.files.keepFilesInMemory();
    defaultpkg::StaticInitializationService::__initStaticData();
    app = new AppQELplim();
    AppQELplim::Instance = app;
    AppQELplim::initGameModes();
    AppQELplim::initLocalHighScoresAndTrophies();
  }
};

Game& game() {
  static Game* g = new Game();
  return *g;
}

}  // namespace

// Restores the game from the bytes as its store file.
void restoreFromFile(Game& g, const std::uint8_t* data, size_t size) {
  const std::string docs = g.host.files.documentsDir();
  const std::string store = docs + "/plimgd.rs";
  const std::string aside = docs + "/plimgd-damaged.rs";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  g.host.files.putFile(store, bytes);
  g.host.files.removeFile(aside);
  AppQELplim::restoreGameData(AppQELplim::GAME_DATA_STORE);
  const std::string* after = g.host.files.memoryFile(store);
  if (!after || *after != bytes) __builtin_trap();
  const std::string* kept = g.host.files.memoryFile(aside);
  if (kept && *kept != bytes) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  Game& g = game();
  restoreFromFile(g, data, size);
  int length = static_cast<int>(size);
  if (save::checkRecord(data, length) != nullptr) return 0;

  auto buffer = AppQELplim::resourceBuffer;
  std::memcpy(buffer->data, data, size);
  int expected = data[save::OPT_GAME_EXISTS] != 0 ? save::RECORD_SIZE_WITH_GAME : save::RECORD_SIZE_WITHOUT_GAME;
  if (g.app->restorePersistentData(AppQELplim::GAME_DATA_STORE, buffer, 0) != expected) __builtin_trap();

  int stored = g.app->storePersistentData(AppQELplim::GAME_DATA_STORE, buffer, 0);
  if (stored != expected) __builtin_trap();
  const auto* first = reinterpret_cast<const std::uint8_t*>(buffer->data);
  if (save::checkRecord(first, stored) != nullptr) __builtin_trap();
  std::uint8_t copy[save::RECORD_SIZE_WITH_GAME];
  std::memcpy(copy, first, static_cast<size_t>(stored));

  g.app->restorePersistentData(AppQELplim::GAME_DATA_STORE, buffer, 0);
  if (g.app->storePersistentData(AppQELplim::GAME_DATA_STORE, buffer, 0) != stored) __builtin_trap();
  if (std::memcmp(copy, buffer->data, static_cast<size_t>(stored)) != 0) __builtin_trap();
  return 0;
}
