// Keypad codes typed through the canvas: the code entry, the switch of the
// game cheats in the property file, every game cheat, the debug codes and
// the test mode with its banner.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppCanvas.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/StaticInitializationService.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "support/GameHarness.h"
#include "support/KeypadHarness.h"

using com::kestrovane::memory::Array;
using defaultpkg::AppQELplim;
using testsupport::GameHarness;

namespace {

constexpr const char* CHEATS_ON = "MIDlet-Name: Plim\nEnable-Cheats: TRUE\n";
constexpr const char* CHEATS_OFF = "MIDlet-Name: Plim\n";
constexpr int LEVEL_ROWS = 17;

// The view flow of these tests: the first view runs the initialise
// operation and repaints every frame; a level end, in the game view and
// in the first view alike, leads to the main menu.
std::vector<testsupport::DbTableSpec> keypadTables() {
  auto t = testsupport::emptyFlowTables();
  testsupport::setView(t, defaultpkg::VIEW_INITIAL_WAIT, 0, 0, 8, 0, true, 0);
  for (int view : {defaultpkg::VIEW_GAME, defaultpkg::VIEW_INITIAL_WAIT}) {
    testsupport::addTransition(t, view, defaultpkg::TRIGGER_LEVEL_ENDED, 0, 0, defaultpkg::VIEW_MAIN_MENU);
  }
  // Column 0: the time limit in units of 10 s.
  for (int r = 0; r < LEVEL_ROWS; ++r) t[defaultpkg::DB_LEVELS].rows[r][0] = r + 1;
  return t;
}

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The world statics that cheats write; the stand-in world leaves its
// arrays unmade, so the tests make them.
struct World {
  bool levelCompleted = false;
  bool messageWaiting = false;
  int painted = 3;
  int total = 9;
  int plimSize = 2;
  int plimColor = 4;
  std::array<bool, 16> unlockedRevolution{};
  std::array<bool, 16> unlockedFreeSplash{};
  std::array<bool, 16> trophies{};
  int view = defaultpkg::VIEW_INITIAL_WAIT;
  bool cheatsUsed = false;

  bool operator==(const World&) const = default;

  void install() const {
    AppQELplim::levelCompleted = levelCompleted;
    AppQELplim::messageWaiting = messageWaiting;
    AppQELplim::paintedBuildingTilesCount = painted;
    AppQELplim::totalBuildingTilesCount = total;
    AppQELplim::plimSize = plimSize;
    AppQELplim::plimColor = plimColor;
    AppQELplim::unlockedRevolutionLevels = new Array<bool>(16);
    AppQELplim::unlockedFreeSplashLevels = new Array<bool>(16);
    AppQELplim::trophiesGained = new Array<bool>(16);
    for (int i = 0; i < 16; ++i) {
      AppQELplim::unlockedRevolutionLevels[i] = unlockedRevolution[i];
      AppQELplim::unlockedFreeSplashLevels[i] = unlockedFreeSplash[i];
      AppQELplim::trophiesGained[i] = trophies[i];
    }
    AppQELplim::cheatsUsed = cheatsUsed;
  }

  static World observe() {
    World w;
    w.levelCompleted = AppQELplim::levelCompleted;
    w.messageWaiting = AppQELplim::messageWaiting;
    w.painted = AppQELplim::paintedBuildingTilesCount;
    w.total = AppQELplim::totalBuildingTilesCount;
    w.plimSize = AppQELplim::plimSize;
    w.plimColor = AppQELplim::plimColor;
    for (int i = 0; i < 16; ++i) {
      w.unlockedRevolution[i] = AppQELplim::unlockedRevolutionLevels[i];
      w.unlockedFreeSplash[i] = AppQELplim::unlockedFreeSplashLevels[i];
      w.trophies[i] = AppQELplim::trophiesGained[i];
    }
    w.view = AppQELplim::_currentView;
    w.cheatsUsed = AppQELplim::cheatsUsed;
    return w;
  }
};

std::ostream& operator<<(std::ostream& os, const World& w) {
  os << "completed " << w.levelCompleted << " message " << w.messageWaiting << " painted " << w.painted << "/"
     << w.total << " plim " << w.plimSize << "," << w.plimColor << " view " << w.view << " used " << w.cheatsUsed
     << " unlocked ";
  for (int i = 0; i < 16; ++i) os << w.unlockedRevolution[i] << w.unlockedFreeSplash[i];
  os << " trophies ";
  for (bool t : w.trophies) os << t;
  return os;
}

class KeypadCodes : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::resetCheatStatics(); }
  void TearDown() override {
    AppQELplim::unlockedRevolutionLevels.release();
    AppQELplim::unlockedFreeSplashLevels.release();
    AppQELplim::trophiesGained.release();
    AppQELplim::avatar.release();
    AppQELplim::currentDistrict = 0;
    AppQELplim::currentLevel = 0;
    AppQELplim::currentGameMode = 0;
    AppQELplim::selectedTrophiesList = 0;
    testsupport::resetCheatStatics();
  }
};

TEST_F(KeypadCodes, DigitsAreHexNibblesAfterAStar) {
  GameHarness game(keypadTables());
  testsupport::startWithProperties(game, CHEATS_OFF);
  // The class statics start the entry with no code being typed.
  EXPECT_EQ(AppQELplim::_cheatCode, -1);
  struct Case {
    const char* keys;
    int code;
  };
  const Case cases[] = {
      {"*", 0},
      {"*5", 5},
      {"*594", 0x594},
      {"*9061", 0x9061},
      {"*0000", 0},
      {"*12*34", 0x34},            // a second star starts again
      {"5", -16 | 5},              // without a star the digits build on -1
      {"59", (-16 | 5) * 16 | 9},  //
      {"*1a2", 0x12},              // other keys leave the code alone
      {"*123456789", 0x23456789},  // the oldest nibble is shifted out
      {"*594#", -1},               // "#" ends the code
      {"*1#5", -16 | 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    AppQELplim::_cheatCode = -1;
    testsupport::typeKeys(c.keys);
    EXPECT_EQ(AppQELplim::_cheatCode, c.code);
  }
}

TEST_F(KeypadCodes, TheCheatSwitchIsTheTrimmedValueTrueInCapitals) {
  struct Case {
    std::string file;
    bool on;
  };
  const Case cases[] = {
      {"", false},
      {"MIDlet-Name: Plim\n", false},
      {"Enable-Cheats: TRUE\n", true},
      {"Enable-Cheats:TRUE\r\n", true},
      {"Enable-Cheats: \t TRUE  \n", true},
      {"MIDlet-Name: Plim\r\nEnable-Cheats: TRUE\r\nGameLinkEnabled: FALSE\r\n", true},
      {"Enable-Cheats: true\n", false},
      {"Enable-Cheats: True\n", false},
      {"Enable-Cheats: TRUE!\n", false},
      {"Enable-Cheats: T RUE\n", false},
      {"Enable-Cheats:\n", false},
      {"Enable-Cheats: FALSE\n", false},
      {"enable-cheats: TRUE\n", false},
      // Without a line end at the end the value loses its last byte.
      {"Enable-Cheats: TRUE", false},
      // The property file the game ships with.
      {readFile(std::string(PLIM_TEST_DATA_DIR) + "/../../content/plim.cfg"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testsupport::resetCheatStatics();
    GameHarness game(keypadTables());
    testsupport::startWithProperties(game, c.file);
    EXPECT_EQ(AppQELplim::useCheats, c.on);
    World before;
    before.install();
    testsupport::typeKeys("*8350#");
    EXPECT_EQ(AppQELplim::paintedBuildingTilesCount, c.on ? before.total : before.painted);
    EXPECT_EQ(AppQELplim::cheatsUsed, c.on);
    // The debug codes do not ask the switch.
    testsupport::typeKeys("*594#");
    EXPECT_TRUE(AppQELplim::_testModeOverHead);
  }
}

TEST_F(KeypadCodes, EveryGameCheatOnlyWhenSwitchedOn) {
  struct Case {
    const char* keys;
    // What the code does when it applies; null for codes that are none of
    // the thirteen.
    void (*apply)(World&);
    bool startCompleted = false;
  };
  // For the codes that act on parts of the world not built yet (the plim,
  // the score, the time left).
  auto nothingVisible = [](World&) {};
  const Case cases[] = {
      {"*9061#", nothingVisible},  // no plim outside a level: nothing to act on
      {"*1590#", nothingVisible},
      {"*4017#", nothingVisible},
      // Outside the game view only the flag changes: no trigger, so the
      // view stays.
      {"*5102#", [](World& w) { w.levelCompleted = true; }},
      {"*2105#", [](World& w) { w.levelCompleted = false; }, true},
      {"*6920#", nothingVisible},
      {"*7014#", nothingVisible},
      {"*2907#", nothingVisible},
      {"*3091#", [](World& w) { w.messageWaiting = true; }},
      {"*8350#", [](World& w) { w.painted = w.total; }},
      {"*1648#",
       [](World& w) {
         w.plimSize = 0;
         w.plimColor = 7;
       }},
      {"*5170#",
       [](World& w) {
         w.unlockedRevolution.fill(true);
         w.unlockedFreeSplash.fill(true);
       }},
      {"*4029#", [](World& w) { w.trophies[5] = true; }},
      {"*08350#", [](World& w) { w.painted = w.total; }},  // a leading zero changes nothing
      {"*12*8350#", [](World& w) { w.painted = w.total; }},
      {"*18350#", nullptr},
      {"8350#", nullptr},
      {"*835#", nullptr},
      {"*1234#", nullptr},
      {"*594#", nullptr},  // a debug code is no game cheat
  };
  for (bool on : {false, true}) {
    testsupport::resetCheatStatics();
    GameHarness game(keypadTables());
    testsupport::startWithProperties(game, on ? CHEATS_ON : CHEATS_OFF);
    ASSERT_EQ(AppQELplim::useCheats, on);
    // Level table row 16, the last: district 3, level 3, not the campaign.
    AppQELplim::currentDistrict = 3;
    AppQELplim::currentLevel = 3;
    AppQELplim::currentGameMode = 1;
    AppQELplim::selectedTrophiesList = 5;
    for (bool usedBefore : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << (on ? " on" : " off") << (usedBefore ? " used" : ""));
        World before;
        before.levelCompleted = c.startCompleted;
        before.cheatsUsed = usedBefore;
        before.install();
        World expected = before;
        if (on && c.apply) {
          c.apply(expected);
          expected.cheatsUsed = true;
        }
        testsupport::typeKeys(c.keys);
        EXPECT_EQ(World::observe(), expected);
        EXPECT_EQ(AppQELplim::_cheatCode, -1);
      }
    }
  }
}

TEST_F(KeypadCodes, LevelEndCheatsEndTheLevelOnlyInTheGameView) {
  struct Case {
    const char* keys;
    bool completed;
  };
  for (const Case& c : {Case{"*5102#", true}, Case{"*2105#", false}}) {
    SCOPED_TRACE(c.keys);
    GameHarness game(keypadTables());
    testsupport::startWithProperties(game, CHEATS_ON);
    World().install();
    AppQELplim::levelCompleted = !c.completed;
    AppQELplim::enterView(defaultpkg::VIEW_GAME, false);
    testsupport::typeKeys(c.keys);
    game.runMs(60);
    EXPECT_EQ(AppQELplim::levelCompleted, c.completed);
    // Trigger 79 took the game view's transition.
    EXPECT_EQ(AppQELplim::_currentView, defaultpkg::VIEW_MAIN_MENU);
    EXPECT_TRUE(AppQELplim::cheatsUsed);
  }
}

TEST_F(KeypadCodes, BotCheatsReachThePlimWhenThereIsOne) {
  GameHarness game(keypadTables());
  testsupport::startWithProperties(game, CHEATS_ON);
  World().install();
  AppQELplim::avatar = new defaultpkg::Unit(AppQELplim::KIND_AVATAR, -1);
  for (const char* keys : {"*9061#", "*1590#", "*4017#"}) {
    SCOPED_TRACE(keys);
    AppQELplim::cheatsUsed = false;
    testsupport::typeKeys(keys);
    EXPECT_TRUE(AppQELplim::cheatsUsed);
  }
}

// The campaign's level availability decides whether the main menu shows
// its play entry, so unlocking every level must rebuild the commands.
class UnlockWatchingApp : public testsupport::RecordingApp {
 public:
  bool hook_isLevelAvailable() override {
    return unlockedRevolutionLevels && unlockedRevolutionLevels[15] && unlockedFreeSplashLevels[15];
  }
};

TEST_F(KeypadCodes, UnlockingEveryLevelRefreshesTheCommandsAtOnce) {
  auto tables = keypadTables();
  tables[defaultpkg::DB_COMMANDS].rows[defaultpkg::CMD_PLAY] = {defaultpkg::COMMAND_SLOT_MENU_ITEM};
  testsupport::addTransition(tables, defaultpkg::VIEW_MAIN_MENU, defaultpkg::CMD_PLAY, 6, 0, 0);
  GameHarness game(tables);
  testsupport::writeProperties(game, CHEATS_ON);
  game.app = new UnlockWatchingApp();
  game.app->startApp();
  World().install();
  AppQELplim::enterView(defaultpkg::VIEW_MAIN_MENU, false);
  auto shown = [] {
    std::set<int> items;
    for (int i = 0; i < AppQELplim::_menuItemCount; ++i) items.insert(AppQELplim::_menuItems[i]);
    return items.count(defaultpkg::CMD_PLAY) == 1;
  };
  ASSERT_FALSE(shown());
  testsupport::typeKeys("*5170#");
  EXPECT_TRUE(shown());
}

TEST_F(KeypadCodes, TestModeTogglesItsBlockWithoutTheCheatSwitch) {
  GameHarness game(keypadTables());
  testsupport::startWithProperties(game, CHEATS_OFF);
  game.runMs(600);
  const int now = AppQELplim::_clock->getTime();
  ASSERT_GT(now, 0);
  AppQELplim::_repaintRequested = false;
  AppQELplim::_fullRepaintInternal = false;

  testsupport::typeKeys("*594#");
  ASSERT_TRUE(AppQELplim::_testModeOverHead);
  ASSERT_EQ(AppQELplim::_testModeOverHead->length, 2048);
  for (int i = 0; i < 2048; ++i) ASSERT_EQ(AppQELplim::_testModeOverHead[i], 0) << i;
  EXPECT_EQ(AppQELplim::_testModeToggleTime, now);
  EXPECT_TRUE(AppQELplim::_repaintRequested);
  EXPECT_TRUE(AppQELplim::_fullRepaintInternal);
  EXPECT_FALSE(AppQELplim::cheatsUsed);

  // The check screens, and codes that are not exactly 594, leave the test
  // mode alone.
  for (const char* keys : {"*461#", "*239#", "594#", "*5940#", "*0594*#"}) {
    SCOPED_TRACE(keys);
    testsupport::typeKeys(keys);
    EXPECT_TRUE(AppQELplim::_testModeOverHead);
    EXPECT_EQ(AppQELplim::_testModeToggleTime, now);
  }

  game.runMs(120);
  testsupport::typeKeys("*594#");
  EXPECT_FALSE(AppQELplim::_testModeOverHead);
  EXPECT_EQ(AppQELplim::_testModeToggleTime, now + 120);

  // On again; the class finaliser lets the block go.
  testsupport::typeKeys("*594#");
  ASSERT_TRUE(AppQELplim::_testModeOverHead);
  defaultpkg::StaticInitializationService::__finalizeStaticData();
  EXPECT_FALSE(AppQELplim::_testModeOverHead);
}

TEST_F(KeypadCodes, TheTestModeBannerCoversTheViewForTwoAndAHalfSeconds) {
  GameHarness game(keypadTables());
  testsupport::startWithProperties(game, CHEATS_OFF);
  const std::uint32_t viewColor = testsupport::RecordingApp::colorOf(defaultpkg::VIEW_INITIAL_WAIT);
  // The frame's pixels when something covers the view, else nothing.
  auto banner = [&] {
    std::vector<std::uint32_t> frame;
    bool covered = false;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 320; ++x) {
        frame.push_back(game.pixel(x, y));
        covered = covered || frame.back() != viewColor;
      }
    }
    return covered ? frame : std::vector<std::uint32_t>();
  };
  game.runMs(600);
  ASSERT_TRUE(banner().empty());

  testsupport::typeKeys("*594#");
  const int on = AppQELplim::_testModeToggleTime;
  game.runMs(60);
  const auto bannerOn = banner();
  EXPECT_FALSE(bannerOn.empty());
  // Still there on the last frame within 2500 ms of the toggle, gone on the
  // first one after.
  while (AppQELplim::_clock->getTime() + 60 <= on + 2500) game.runMs(60);
  EXPECT_FALSE(banner().empty());
  game.runMs(60);
  EXPECT_TRUE(banner().empty());
  EXPECT_EQ(AppQELplim::_testModeToggleTime, 0);

  // Switching off shows the banner again. (Its text, the new state, leaves
  // no pixels: text in the system font draws nothing.)
  testsupport::typeKeys("*594#");
  game.runMs(60);
  EXPECT_FALSE(banner().empty());
}

}  // namespace
