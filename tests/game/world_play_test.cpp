// The bundle's training level and first street, played headless through the
// real operations: a scripted tilt rolls the plim, it colours buildings and
// scores, the exit opens on the score or the time runs out, and the level
// ends with its trigger.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "defaultpkg/Vector3D.h"
#include "game/GameStepFixture.h"

namespace {

using namespace world_test;

std::vector<std::uint8_t> bundleLevels() {
  std::ifstream in(std::string(PLIM_BUILD_DIR) + "/bundle/levels", std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The device leaning by (dx, dy), each -1, 0 or 1 (1 right or down): the
// direction channels past their dead zone and gravity turned the same way.
void tilt(int dx, int dy) {
  A::accelerometerEnabled = true;
  A::defaultX->set(4096, 0, 0);
  A::defaultY->set(0, 4096, 0);
  A::defaultZ->set(0, 0, -4096);
  A::accelerometerZ->set(2000 * dx, -2000 * dy, -3400);
  A::channels[0] = -300 * dx;
  A::channels[1] = 300 * dy;
}

int redBuildingTiles() {
  int n = 0;
  for (int c = 0; c < A::colCount; ++c) {
    for (int r = 0; r < A::rowCount; ++r) {
      const int t = A::getTile(c, r);
      n += (t & A::TILE_BUILDING) && (t & A::TILE_COLOR_MASK) == A::COLOR_RED;
    }
  }
  return n;
}

TEST(Play, TheFirstStreetIsColouredUntilTheTimeRunsOut) {
  const auto file = bundleLevels();
  ASSERT_GT(file.size(), 4u);
  GameStep g({});
  testsupport::writeFile(g.host.files.bundleDir(), "levels", file);
  g.start(1, 0, 0);
  A::plimColor = A::COLOR_RED;  // as a red leech bot leaves it
  const long long start = A::avatar->location;
  const std::pair<int, int> script[] = {{1, -1}, {-1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}};
  for (const auto& [dx, dy] : script) {
    tilt(dx, dy);
    g.ticks(50);
  }
  EXPECT_NE(A::avatar->location, start);
  EXPECT_GT(redBuildingTiles(), 0);
  EXPECT_GT(A::levelScore, 0);
  EXPECT_LT(A::timeLeftMs, 70000);
  EXPECT_EQ(A::_lastTrigger == A::TRIGGER_LEVEL_ENDED, false);
  for (int i = 0; i < 2000 && A::_lastTrigger != A::TRIGGER_LEVEL_ENDED; ++i) g.tick();
  EXPECT_EQ(A::_lastTrigger, A::TRIGGER_LEVEL_ENDED);
  EXPECT_TRUE(A::levelEnded);
  EXPECT_FALSE(A::levelCompleted);
  EXPECT_EQ(A::timeLeftMs, 0);
  EXPECT_EQ(GameStep::str(A::timeLeftString), "0:00");
}

TEST(Play, TheTrainingLevelOpensItsExitOnTheScore) {
  const auto file = bundleLevels();
  ASSERT_GT(file.size(), 4u);
  GameStep g({});
  testsupport::writeFile(g.host.files.bundleDir(), "levels", file);
  g.start(0, 0, 0);
  A::plimColor = A::COLOR_RED;
  tilt(0, 1);
  g.ticks(40);
  EXPECT_GT(A::avatar->row, 4) << "rolled down the training street";
  EXPECT_FALSE(A::exitGateOpened);
  A::addToLevelScore(A::scoreRequiredToExit - A::levelScore, false);
  g.ticks(2);
  EXPECT_TRUE(A::exitGateOpened);
  // Reaching the open exit wins the level; the trigger follows 1.5 s on.
  A::levelEnded = A::levelCompleted = true;
  A::levelEndTime = g.now;
  A::_lastTrigger = 0;
  g.ticks(25);
  EXPECT_EQ(A::_lastTrigger, 0);
  g.ticks(1);
  EXPECT_EQ(A::_lastTrigger, A::TRIGGER_LEVEL_ENDED);
}

}  // namespace
