/*
 * Packs transitions into table rows, restarts a harness's game with a given property text, and
 * types keys on the canvas. The canvas is reached through a static of the game, so it must exist
 * before keys are typed.
 */
#include "support/KeypadHarness.h"

#include <cstdint>

#include "defaultpkg/AppCanvas.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace testsupport {

using defaultpkg::AppQELplim;

void addTransition(std::vector<DbTableSpec>& tables, int view, int trigger, int predicate, int op, int target) {
  while (tables.size() <= static_cast<size_t>(defaultpkg::DB_TRANSITIONS)) tables.push_back({{4, 4}, {}});
  // The view is in the low half and the trigger in the high half: view 5 with trigger 3 gives
  // 0x00030005.
  const auto key = static_cast<std::uint32_t>(view & 0xFFFF) | static_cast<std::uint32_t>(trigger) << 16;
  // Predicate 1, operation 2 and target 7 give 0x00070201. The masks keep a negative code within
  // its own byte.
  const auto packed = static_cast<std::uint32_t>(predicate & 0xFF) | static_cast<std::uint32_t>(op & 0xFF) << 8 |
                      static_cast<std::uint32_t>(target) << 16;
  tables[defaultpkg::DB_TRANSITIONS].rows.push_back(
      {static_cast<std::int32_t>(key), static_cast<std::int32_t>(packed)});
}

void writeProperties(GameHarness& game, const std::string& text) {
  writeFile(game.host.files.bundleDir(), "plim.cfg", std::vector<std::uint8_t>(text.begin(), text.end()));
}

void startWithProperties(GameHarness& game, const std::string& text) {
  writeProperties(game, text);
  game.app = new RecordingApp();
  game.app->startApp();
}

void typeKeys(const std::string& keys) {
  for (char c : keys) {
    // Press and release follow each other with no virtual time between them, so no tick runs in
    // the middle of a key.
    AppQELplim::appCanvas->keyPressed(c);
    AppQELplim::appCanvas->keyReleased(c);
  }
}

void resetCheatStatics() {
  AppQELplim::_cheatCode = 0;
  AppQELplim::useCheats = false;
  AppQELplim::cheatsUsed = false;
  AppQELplim::_testModeToggleTime = 0;
  AppQELplim::useGetMoreGames = false;
}

}  // namespace testsupport
