// Keypad codes: the game cheats and the debug codes with the test mode.
//
// A code is typed as "*", hexadecimal-looking digits and "#". The game
// cheats change the running game and work only when the application
// property enables them; the debug codes always work.
#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::String;

ArrayReference<char> AppQELplim::_testModeOverHead;
int AppQELplim::_testModeToggleTime = 0;
int AppQELplim::_cheatCode = 0;
bool AppQELplim::useCheats = false;
bool AppQELplim::cheatsUsed = false;
Reference<String> AppQELplim::JAD_PROPERTY_ENABLE_CHEATS;
Reference<String> AppQELplim::JAD_VALUE_ENABLE_CHEATS_TRUE;

void AppQELplim::_initStatics_cheats() {
  _cheatCode = -1;
  JAD_PROPERTY_ENABLE_CHEATS = new String(u"Enable-Cheats");
  JAD_VALUE_ENABLE_CHEATS_TRUE = new String(u"TRUE");
}

void AppQELplim::_releaseStatics_cheats() {
  _testModeOverHead.release();
  JAD_PROPERTY_ENABLE_CHEATS.release();
  JAD_VALUE_ENABLE_CHEATS_TRUE.release();
}

namespace {

constexpr int KEY_STAR = 42;
constexpr int KEY_POUND = 35;
constexpr int KEY_NUM0 = 48;
constexpr int KEY_NUM9 = 57;

constexpr int TEST_MODE_BLOCK_SIZE = 2048;
constexpr int LEVEL_COUNT = 16;
// DB_LEVELS column 0 is the time limit in units of 10 s.
constexpr int LEVEL_TIME_LIMIT_UNIT_MS = 10000;

// Each code is the digits between "*" and "#", read as hexadecimal.
constexpr int CODE_TOGGLE_TEST_MODE = 0x594;
constexpr int CODE_CHECK_STRINGS = 0x461;
constexpr int CODE_CHECK_BITMAP_FONTS = 0x239;

constexpr int CHEAT_BLUE_BOT = 0x9061;
constexpr int CHEAT_RED_BOT = 0x1590;
constexpr int CHEAT_YELLOW_BOT = 0x4017;
constexpr int CHEAT_LEVEL_COMPLETED = 0x5102;
constexpr int CHEAT_LEVEL_FAILED = 0x2105;
constexpr int CHEAT_SCORE = 0x6920;
constexpr int CHEAT_LITTLE_TIME = 0x7014;
constexpr int CHEAT_FULL_TIME = 0x2907;
constexpr int CHEAT_MESSAGE = 0x3091;
constexpr int CHEAT_ALL_PAINTED = 0x8350;
constexpr int CHEAT_SMALL_PLIM = 0x1648;
constexpr int CHEAT_UNLOCK_LEVELS = 0x5170;
constexpr int CHEAT_TROPHY = 0x4029;

constexpr int COLOR_BLUE = 0;
constexpr int COLOR_RED = 2;
constexpr int COLOR_YELLOW = 4;
constexpr int COLOR_NONE = 7;

constexpr int CHEAT_SCORE_POINTS = 20000;
constexpr int CHEAT_LITTLE_TIME_MS = 5000;

// The plim exists only while a level is loaded; outside one the bot codes
// have nothing to act on.
void collectBot(int color) {
  if (AppQELplim::avatar) AppQELplim::avatar->collectLeachBotOfColor(color);
}

// Ending the level reaches the view flow only from the game view.
void endLevel(bool completed) {
  if (AppQELplim::_currentView == VIEW_GAME) AppQELplim::_lastTrigger = TRIGGER_LEVEL_ENDED;
  AppQELplim::levelCompleted = completed;
}

}  // namespace

void AppQELplim::initCheats() {
  Reference<String> value = Instance->getAppProperty(JAD_PROPERTY_ENABLE_CHEATS);
  useCheats = value && value->trim()->equals(JAD_VALUE_ENABLE_CHEATS_TRUE);
}

void AppQELplim::_checkCheat(int key) {
  if (key == KEY_STAR) {
    _cheatCode = 0;
  } else if (key >= KEY_NUM0 && key <= KEY_NUM9) {
    // Digits typed without a star build on -1 and so never match a code.
    _cheatCode = _cheatCode << 4 | (key - KEY_NUM0);
  } else if (key == KEY_POUND) {
    Instance->cheat(_cheatCode);
    switch (_cheatCode) {
      case CODE_TOGGLE_TEST_MODE:
        _toggleTestMode();
        break;
      case CODE_CHECK_STRINGS:
        _checkStrings();
        break;
      case CODE_CHECK_BITMAP_FONTS:
        _checkBitmapFonts();
        break;
      default:
        break;
    }
    _cheatCode = -1;
  }
}

void AppQELplim::cheat(int code) {
  if (!useCheats) return;
  switch (code) {
    case CHEAT_BLUE_BOT:
      collectBot(COLOR_BLUE);
      break;
    case CHEAT_RED_BOT:
      collectBot(COLOR_RED);
      break;
    case CHEAT_YELLOW_BOT:
      collectBot(COLOR_YELLOW);
      break;
    case CHEAT_LEVEL_COMPLETED:
      endLevel(true);
      break;
    case CHEAT_LEVEL_FAILED:
      endLevel(false);
      break;
    case CHEAT_SCORE:
      addToLevelScore(CHEAT_SCORE_POINTS, false);
      break;
    case CHEAT_LITTLE_TIME:
      updateTimeLeft(CHEAT_LITTLE_TIME_MS, false);
      break;
    case CHEAT_FULL_TIME: {
      // The row the level settings use: outside the campaign the rows are
      // one further on.
      int row = 4 * currentDistrict + currentLevel + (currentGameMode != 0 ? 1 : 0);
      updateTimeLeft(readDatabase(DB_LEVELS, row, 0) * LEVEL_TIME_LIMIT_UNIT_MS, false);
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
    case CHEAT_UNLOCK_LEVELS:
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
      return;
  }
  cheatsUsed = true;
}

void AppQELplim::_toggleTestMode() {
  if (_testModeOverHead) {
    _testModeOverHead.release();
  } else {
    _testModeOverHead = new Array<char>(TEST_MODE_BLOCK_SIZE);
  }
  _testModeToggleTime = getGlobalTime();
  _repaintRequested = true;
  _fullRepaintInternal = true;
}

}  // namespace defaultpkg
