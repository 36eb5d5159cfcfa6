// The game itself run headless through the shell over the built bundle:
// lifecycle events and interruptions pause and resume its main loop, and
// touches reach it through the view in truncated points.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PlimProgram.h"
#include "defaultpkg/AppQELplim.h"
#include "program/TheGame.h"

using defaultpkg::AppQELplim;

namespace {

class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = theGame();
    dir = std::filesystem::temp_directory_path() / ("plim-game-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    options.headless = true;
    options.bundleDir = std::string(PLIM_BUILD_DIR) + "/bundle";
    if (!std::filesystem::exists(options.bundleDir + "/db")) GTEST_SKIP() << "the bundle is not built";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  int run(const std::string& script, long long ticks) {
    std::string path = (dir / "script.txt").string();
    std::ofstream(path) << script;
    options.script = path;
    options.ticks = ticks;
    // Plain statics keep their values through the finalisers, so they tell
    // what the run did; the counters start again from 0.
    AppQELplim::tickNumber = 0;
    AppQELplim::_applicationSuperState = 0;
    return runHeadless(options, game);
  }

  PlimGame game;
  PlimOptions options;
  std::filesystem::path dir;
};

TEST_F(GameRunTest, LifecycleEventsPauseAndResumeTheMainLoop) {
  struct Case {
    const char* script;
    int ticks;
  } cases[] = {
      // Ticks at 60 to 300 ms; suspended from 300 to 1300; a new task from
      // 1300 ticks at 1360 to 3000 ms.
      {"300 resign\n1300 activate\n", 5 + 28},
      {"300 interrupt begin\n1300 interrupt end\n", 5 + 28},
      // During an interruption activity changes only re-arm the flag.
      {"300 interrupt begin\n400 resign\n500 activate\n1300 interrupt end\n", 5 + 28},
      // The activation after launch only arms the pause: nothing stops.
      {"", 50},
      // Suspended to the end.
      {"300 resign\n", 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.script, 50), 0) << c.script;
    EXPECT_EQ(AppQELplim::tickNumber, c.ticks) << c.script;
  }
}

TEST_F(GameRunTest, TouchesReachTheGameInTruncatedPoints) {
  ASSERT_EQ(run("t3 press 10.9 20.5\nt3 move -0.5 30.2\nt3 release 100.7 200.1\n", 6), 0);
  EXPECT_EQ(AppQELplim::_px, 100);
  EXPECT_EQ(AppQELplim::_py, 200);
  EXPECT_EQ(AppQELplim::_lastPointerPressTick, 3);
  EXPECT_EQ(AppQELplim::_lastPointerReleaseTick, 3);
}

TEST_F(GameRunTest, CancelledTouchLeavesNoRelease) {
  ASSERT_EQ(run("t2 press 10 20\nt2 move 11 21\nt4 cancel 12 22\n", 6), 0);
  EXPECT_EQ(AppQELplim::_lastPointerPressTick, 2);
  EXPECT_EQ(AppQELplim::_px, 11);
  EXPECT_NE(AppQELplim::_lastPointerReleaseTick, 4);
}

}  // namespace
