// The class statics of the application: their values at program load, after
// the static initialiser and after the static finaliser.
#include <gtest/gtest.h>

#include <climits>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Clock.h"
#include "defaultpkg/Config.h"
#include "defaultpkg/StaticInitializationService.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/Vector3D.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "host/headless/HeadlessHost.h"
#include "support/GameHarness.h"

using defaultpkg::AppQELplim;
using defaultpkg::StaticInitializationService;

namespace {

// Follows the class statics through their life: zero at program load, filled by __initStaticData,
// and emptied again by __finalizeStaticData. The first test needs a process in which nothing has
// been initialised yet. The second calls the initialiser and the finaliser itself, while the third
// starts a whole game through the harness and finalises under it. The string helper compares text,
// not identity, and counts an empty reference as unequal instead of following it.
bool equals(const Reference<java::lang::String>& s, const char16_t* text) {
  return s && s->equals(Reference<java::lang::String>(new java::lang::String(text)));
}

// Each test runs in a process of its own under ctest; run alone, this one
// must come first.
TEST(ClassStatics, AtProgramLoadEverythingIsZeroOrEmpty) {
  // The initialiser gives the first three other values, -1, INT_MAX and 60, so zeros here mean
  // that it has not run.
  EXPECT_EQ(AppQELplim::_lastTrigger, 0);
  EXPECT_EQ(AppQELplim::_timeout, 0);
  EXPECT_EQ(AppQELplim::tickInterval, 0);
  EXPECT_FALSE(AppQELplim::_clock);
  EXPECT_FALSE(AppQELplim::_sin);
  EXPECT_FALSE(AppQELplim::Instance);
}

TEST(ClassStatics, TheInitialiserSetsTheTable) {
  host::headless::HeadlessHost host;
  StaticInitializationService::__initStaticData();

  // The value is copied when the table is built, so the table has to come after the initialiser
  // call above.
  struct IntCase {
    const char* name;
    int value;
    int expected;
  };
  const IntCase ints[] = {
      {"tickInterval", AppQELplim::tickInterval, 60},
      {"_cheatCode", AppQELplim::_cheatCode, -1},
      {"_applicationSuperState", AppQELplim::_applicationSuperState, AppQELplim::SUPER_STATE_INITIAL},
      {"_currentView", AppQELplim::_currentView, 0},
      {"_lastTrigger", AppQELplim::_lastTrigger, -1},
      {"_timeout", AppQELplim::_timeout, INT_MAX},
      {"_lastComponentPrimaryCommand", AppQELplim::_lastComponentPrimaryCommand, defaultpkg::NO_COMMAND},
      {"_lastPointerPressTick", AppQELplim::_lastPointerPressTick, -2},
      {"_lastPointerReleaseTick", AppQELplim::_lastPointerReleaseTick, -2},
      {"GRAVITY", AppQELplim::GRAVITY, 1000},
      {"pbx", AppQELplim::pbx, -1},
      {"pby", AppQELplim::pby, INT_MAX},  // no press recorded, as after a release
      {"pauseSliderStartTime", AppQELplim::pauseSliderStartTime, -1},
      {"_inTransition", AppQELplim::_inTransition, 0},
  };
  // EXPECT with the name lets one run report every wrong row, not just the first.
  for (const IntCase& c : ints) EXPECT_EQ(c.value, c.expected) << c.name;

  struct ArrayCase {
    const char* name;
    com::kestrovane::memory::ArrayReference<int> array;
    int length;
  };
  const ArrayCase arrays[] = {
      {"_itemStack", AppQELplim::_itemStack, 72},
      {"_selectedMenuItemIndices", AppQELplim::_selectedMenuItemIndices, 70},
      // 0 rather than NO_COMMAND until the view handler starts.
      {"_currentCommands", AppQELplim::_currentCommands, 6},
      {"_menuItems", AppQELplim::_menuItems, 16},
      {"_lastView", AppQELplim::_lastView, 70},
      {"channels", AppQELplim::channels, 3},
  };
  for (const ArrayCase& c : arrays) {
    // An empty reference would be followed on the next line, so this one has to stop the test.
    ASSERT_TRUE(c.array) << c.name;
    EXPECT_EQ(c.array->length, c.length) << c.name;
    for (int i = 0; i < c.array->length; ++i) EXPECT_EQ(c.array[i], 0) << c.name << "[" << i << "]";
  }

  // One row for each of the 70 indices that _selectedMenuItemIndices and _lastView also have, with
  // ten commands in a row.
  ASSERT_EQ(AppQELplim::_viewCommands->length, 70);
  for (int v = 0; v < 70; ++v) {
    ASSERT_EQ(AppQELplim::_viewCommands[v]->length, 10);
    for (int j = 0; j < 10; ++j) EXPECT_EQ(AppQELplim::_viewCommands[v][j], 0);
  }
  // Distinct rows, not one row shared.
  EXPECT_NE(AppQELplim::_viewCommands[0].object, AppQELplim::_viewCommands[69].object);

  // The array exists but its five slots are empty; the same holds for _platformStrings, which
  // startApp fills later.
  ASSERT_EQ(AppQELplim::_textBoxes->length, 5);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(AppQELplim::_textBoxes[i]);
  ASSERT_EQ(AppQELplim::_threads->length, 3);
  ASSERT_EQ(AppQELplim::_platformStrings->length, 5);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(AppQELplim::_platformStrings[i]);

  EXPECT_TRUE(equals(AppQELplim::_DATABASE_RESOURCE_NAME, u"/db"));
  EXPECT_TRUE(equals(AppQELplim::JAD_PROPERTY_ENABLE_CHEATS, u"Enable-Cheats"));
  EXPECT_TRUE(equals(AppQELplim::JAD_VALUE_ENABLE_CHEATS_TRUE, u"TRUE"));
  EXPECT_TRUE(equals(AppQELplim::JAD_PROPERTY_VALUE_FOR_ENABLING_GET_MORE_GAMES, u"TRUE"));
  EXPECT_TRUE(equals(AppQELplim::JAD_PROPERTY_GAME_LINK_ENABLED, u"GameLinkEnabled"));
  EXPECT_TRUE(equals(AppQELplim::JAD_PROPERTY_GAME_LINK_NAME, u"GameLinkName-"));
  // Built from Config's project name, so Config's initialiser ran first.
  EXPECT_TRUE(equals(AppQELplim::GAME_DATA_STORE, u"plimgd"));

  // The clock is made here but stands still and hangs under no parent.
  ASSERT_TRUE(AppQELplim::_clock);
  EXPECT_FALSE(AppQELplim::_clock->parent);
  EXPECT_EQ(AppQELplim::_clock->state, defaultpkg::Clock::_STATE_STOPPED);

  // The table holds the addresses of the statics, so the loop looks at the holders themselves and
  // not at copies.
  const Reference<defaultpkg::Vector3D>* vectors[] = {
      &AppQELplim::defaultX,       &AppQELplim::defaultY,       &AppQELplim::defaultZ,
      &AppQELplim::tempDefaultX,   &AppQELplim::tempDefaultY,   &AppQELplim::tempDefaultZ,
      &AppQELplim::accelerometerX, &AppQELplim::accelerometerY, &AppQELplim::accelerometerZ,
      &AppQELplim::tmpVector};
  for (const auto* v : vectors) {
    // The reference is tested before its fields are read.
    ASSERT_TRUE(*v);
    EXPECT_EQ((*v)->x, 0);
    EXPECT_EQ((*v)->y, 0);
    EXPECT_EQ((*v)->z, 0);
  }
  // Two equal zero vectors must still be two objects, or a change to one axis would change the
  // other.
  EXPECT_NE(AppQELplim::defaultX.object, AppQELplim::defaultY.object);

  // The table covers a quarter turn in 128 steps with both ends included, hence 129 entries.
  // Values are 16.16 fixed point: entry 128 is sin 90° = 1.0 = 65536, and entry 64 is sin 45° =
  // 0.70711 * 65536, rounded to 46341.
  ASSERT_EQ(AppQELplim::_sin->length, 129);
  EXPECT_EQ(AppQELplim::_sin[64], 46341);
  EXPECT_EQ(AppQELplim::_sin[128], 65536);

  // Left empty for their own files to fill.
  EXPECT_FALSE(AppQELplim::Instance);
  // startApp is what sets the display, the canvas and the splash pictures, so they must still be
  // empty after the initialiser alone.
  EXPECT_FALSE(AppQELplim::display);
  EXPECT_FALSE(AppQELplim::appCanvas);
  EXPECT_FALSE(AppQELplim::_splashScreens);
  EXPECT_FALSE(AppQELplim::graphics);
  EXPECT_FALSE(AppQELplim::_dbTables);
  EXPECT_FALSE(AppQELplim::_textBox);
  EXPECT_FALSE(AppQELplim::sensor);
  EXPECT_FALSE(AppQELplim::_testModeOverHead);
  EXPECT_FALSE(AppQELplim::moreGamesMenuItemLabel);

  // Leaves the holders empty for a test that follows in the same process.
  StaticInitializationService::__finalizeStaticData();
}

TEST(ClassStatics, TheFinaliserEmptiesEveryHolderAndKeepsPlainValues) {
  // Made with new so that the test decides when it goes: the finaliser has to run while the
  // harness is still alive, and the harness is deleted after the last check.
  testsupport::GameHarness* game = new testsupport::GameHarness();
  game->app->startApp();
  // Five periods of 60 ms, which gives the plain statics values that differ from their initial
  // ones.
  game->runMs(300);
  // Something in every kind of holder: objects, arrays, nested arrays.
  AppQELplim::_textBox = new defaultpkg::TextBox();
  // Filled by hand, since a holder that was empty all along would pass its check below without the
  // finaliser doing anything.
  AppQELplim::_testModeOverHead = new com::kestrovane::memory::Array<char>(2048);
  // Saved beforehand, because the flow decides which view is current and the test only needs it to
  // stay the same.
  int view = AppQELplim::_currentView;

  StaticInitializationService::__finalizeStaticData();
  // The static lets go of the object although the harness still has its own reference to it.
  EXPECT_FALSE(AppQELplim::Instance);
  EXPECT_FALSE(AppQELplim::display);
  EXPECT_FALSE(AppQELplim::appCanvas);
  EXPECT_FALSE(AppQELplim::_clock);
  EXPECT_FALSE(AppQELplim::_sin);
  EXPECT_FALSE(AppQELplim::_itemStack);
  EXPECT_FALSE(AppQELplim::_dbTables);
  EXPECT_FALSE(AppQELplim::_dbRowSizes);
  // Emptying the outer holder is enough for the nested array; its rows are reached through it.
  EXPECT_FALSE(AppQELplim::_viewCommands);
  EXPECT_FALSE(AppQELplim::_textBoxes);
  EXPECT_FALSE(AppQELplim::_textBox);
  EXPECT_FALSE(AppQELplim::_splashScreens);
  EXPECT_FALSE(AppQELplim::_platformStrings);
  EXPECT_FALSE(AppQELplim::_testModeOverHead);
  EXPECT_FALSE(AppQELplim::tmpVector);
  EXPECT_FALSE(AppQELplim::JAD_PROPERTY_GAME_LINK_NAME);
  EXPECT_FALSE(AppQELplim::resourceBuffer);
  EXPECT_FALSE(AppQELplim::GAME_DATA_STORE);
  // The finaliser covers Config's holders as well as the application's.
  EXPECT_FALSE(defaultpkg::Config::PROJECT_NAME);
  // Plain statics keep their last values.
  EXPECT_EQ(AppQELplim::_applicationSuperState, AppQELplim::SUPER_STATE_RUNNING);
  // The numbers outlast the objects they belonged to, so code that runs after the finaliser can't
  // take a running super state as proof that Instance or the clock exists.
  EXPECT_EQ(AppQELplim::_currentView, view);
  // 300 ms / 60 ms = 5 ticks, neither reset nor advanced by the finaliser.
  EXPECT_EQ(AppQELplim::tickNumber, 5);
  EXPECT_EQ(AppQELplim::tickInterval, 60);
  EXPECT_EQ(defaultpkg::Config::SCREEN_WIDTH, 320);

  // A second run of the finaliser finds every holder empty and does nothing.
  StaticInitializationService::__finalizeStaticData();
  // Repeating the call has to be harmless, since the harness depends on it when it is deleted
  // below.
  EXPECT_FALSE(AppQELplim::_clock);
  // The harness finalises once more as it goes.
  delete game;
}

}  // namespace
