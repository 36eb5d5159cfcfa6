// Keypad codes: the game cheats (only with the "Enable-Cheats" property),
// the debug codes and the test mode.
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

using com::kestrovane::memory::ArrayReference;

ArrayReference<char> AppQELplim::_testModeOverHead;
int AppQELplim::_testModeToggleTime;
int AppQELplim::_cheatCode;
Reference<java::lang::String> AppQELplim::JAD_PROPERTY_ENABLE_CHEATS;
Reference<java::lang::String> AppQELplim::JAD_VALUE_ENABLE_CHEATS_TRUE;
bool AppQELplim::useCheats;
bool AppQELplim::cheatsUsed;

namespace {

constexpr int KEY_STAR = 42;
constexpr int KEY_POUND = 35;
constexpr int KEY_NUM0 = 48;
constexpr int KEY_NUM9 = 57;

// The digit strings typed between "*" and "#", read as hexadecimal.
constexpr int CODE_TEST_MODE = 0x594;
constexpr int CODE_CHECK_STRINGS = 0x461;
constexpr int CODE_CHECK_FONTS = 0x239;

constexpr int CHEAT_BLUE_BOT = 0x9061;
constexpr int CHEAT_RED_BOT = 0x1590;
constexpr int CHEAT_YELLOW_BOT = 0x4017;
constexpr int CHEAT_LEVEL_COMPLETED = 0x5102;
constexpr int CHEAT_LEVEL_FAILED = 0x2105;
constexpr int CHEAT_SCORE = 0x6920;
constexpr int CHEAT_TIME_5S = 0x7014;
constexpr int CHEAT_TIME_FULL = 0x2907;
constexpr int CHEAT_MESSAGE = 0x3091;
constexpr int CHEAT_ALL_PAINTED = 0x8350;
constexpr int CHEAT_SMALL_PLIM = 0x1648;
constexpr int CHEAT_UNLOCK_ALL = 0x5170;
constexpr int CHEAT_TROPHY = 0x4029;

constexpr int TEST_MODE_BLOCK_BYTES = 2048;
constexpr int LEVEL_COUNT = 16;
constexpr int COLOR_BLUE = 0;
constexpr int COLOR_RED = 2;
constexpr int COLOR_YELLOW = 4;
constexpr int COLOR_NONE = 7;

}  // namespace

void AppQELplim::initCheats() {
  Reference<String> v = Instance ? Instance->getAppProperty(JAD_PROPERTY_ENABLE_CHEATS) : Reference<String>();
  useCheats = v && v->trim()->equals(JAD_VALUE_ENABLE_CHEATS_TRUE);
}

void AppQELplim::_checkCheat(int key) {
  if (key == KEY_STAR) {
    _cheatCode = 0;
  } else if (key >= KEY_NUM0 && key <= KEY_NUM9) {
    _cheatCode = (_cheatCode << 4) | (key - KEY_NUM0);
  } else if (key == KEY_POUND) {
    Instance->cheat(_cheatCode);
    // The debug codes work whatever the property says.
    if (_cheatCode == CODE_TEST_MODE) {
      _toggleTestMode();
    } else if (_cheatCode == CODE_CHECK_STRINGS) {
      _checkStrings();
    } else if (_cheatCode == CODE_CHECK_FONTS) {
      _checkBitmapFonts();
    }
    _cheatCode = -1;
  }
}

void AppQELplim::cheat(int code) {
  if (!useCheats) return;
  bool known = true;
  switch (code) {
    case CHEAT_BLUE_BOT:
    case CHEAT_RED_BOT:
    case CHEAT_YELLOW_BOT:
      if (avatar) {
        avatar->collectLeachBotOfColor(code == CHEAT_BLUE_BOT ? COLOR_BLUE
                                       : code == CHEAT_RED_BOT ? COLOR_RED
                                                               : COLOR_YELLOW);
      }
      break;
    case CHEAT_LEVEL_COMPLETED:
    case CHEAT_LEVEL_FAILED:
      if (_currentView == VIEW_GAME) _lastTrigger = TRIGGER_LEVEL_ENDED;
      levelCompleted = code == CHEAT_LEVEL_COMPLETED;
      break;
    case CHEAT_SCORE:
      addToLevelScore(20000, false);
      break;
    case CHEAT_TIME_5S:
      updateTimeLeft(5000, false);
      break;
    case CHEAT_TIME_FULL: {
      const int row = 4 * currentDistrict + currentLevel + (currentGameMode != 0 ? 1 : 0);
      updateTimeLeft(readDatabase(DB_LEVELS, row, 0) * 10000, false);
      break;
    }
    case CHEAT_MESSAGE:
      messageWaiting = true;
      break;
    case CHEAT_ALL_PAINTED:
      paintedBuildingTilesCount = totalBuildingTilesCount;
      break;
    case CHEAT_SMALL_PLIM:
      plimSize = 0;
      plimColor = COLOR_NONE;
      break;
    case CHEAT_UNLOCK_ALL:
      for (int i = 0; i < LEVEL_COUNT; ++i) {
        unlockedRevolutionLevels[i] = true;
        unlockedFreeSplashLevels[i] = true;
      }
      refreshCommands();
      break;
    case CHEAT_TROPHY:
      trophiesGained[selectedTrophiesList] = true;
      break;
    default:
      known = false;
      break;
  }
  if (known) cheatsUsed = true;
}

void AppQELplim::_toggleTestMode() {
  if (_testModeOverHead) {
    _testModeOverHead.release();
  } else {
    _testModeOverHead = new com::kestrovane::memory::Array<char>(TEST_MODE_BLOCK_BYTES);
  }
  _testModeToggleTime = _clock->getTime();
  _repaintRequested = true;
  _fullRepaintInternal = true;
}

}  // namespace defaultpkg
