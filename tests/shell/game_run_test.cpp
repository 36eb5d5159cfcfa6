// The game itself run headless through the shell over the built bundle:
// lifecycle events and interruptions pause and resume its main loop, and
// touches reach it through the view in truncated points; a data folder
// removed while it plays fails the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlimProgram.h"
#include "defaultpkg/AppQELplim.h"
#include "host/Files.h"
#include "host/RunLoop.h"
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

// A run whose data folder is removed while it plays ends with status 1:
// its saves failed, each saying the folder went, or, when it went after
// the last save, the run's end says nothing of the game is kept. The
// folder goes at the rename of the save after the first one made, or just
// after that save.
TEST_F(GameRunTest, ARunWhoseDataFolderWasRemovedEndsWithItsSavesFailed) {
  namespace fs = std::filesystem;
  const std::string data = (dir / "data").string();
  fs::create_directories(data);
  const std::string script = std::string(PLIM_TEST_DATA_DIR) + "/../replays/options-and-back.replay";
  enum When { Never, DuringASave, AfterTheLastSave };
  for (When when : {Never, DuringASave, AfterTheLastSave}) {
    SCOPED_TRACE(when);
    fs::remove(data + "/plimgd.rs");
    bool removed = false;
    auto remove = [&] { removed = fs::remove_all(data) > 0; };
    if (when != Never) {
      // The second save (options-and-back makes two), in a folder where the
      // first one made the save.
      host::Files::betweenSteps = [&, when, done = false](const char* step, const std::string&) mutable {
        if (done || std::string(step) != "rename" || !fs::exists(data + "/plimgd.rs")) return;
        done = true;
        if (when == DuringASave) {
          remove();
        } else {
          host::runLoop().post(remove);
        }
      };
    }
    AppQELplim::tickNumber = 0;
    AppQELplim::_applicationSuperState = 0;
    std::vector<std::string> args = {"plim", "--headless", "--bundle", options.bundleDir, "--data", data,
                                      "--script", script};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    const int status = plimMain(static_cast<int>(argv.size()), argv.data(), nullptr, game);
    const std::string said = testing::internal::GetCapturedStderr();
    host::Files::betweenSteps = nullptr;
    host::releaseDataFolder();
    EXPECT_EQ(removed, when != Never);
    const std::string gone = "the data folder " + data + " was removed during the run";
    switch (when) {
      case Never:
        EXPECT_EQ(status, 0);
        EXPECT_EQ(said, "");
        EXPECT_TRUE(fs::exists(data + "/plimgd.rs"));
        break;
      case DuringASave:
        EXPECT_EQ(status, 1);
        EXPECT_EQ(said, "plim: the game could not be saved: " + gone + "\n");
        break;
      case AfterTheLastSave:
        EXPECT_EQ(status, 1);
        EXPECT_EQ(said, "plim: " + gone + ": nothing of this game is kept\n");
        break;
    }
    fs::create_directories(data);
  }
}

}  // namespace
