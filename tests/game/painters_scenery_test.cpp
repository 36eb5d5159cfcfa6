// The status screen's city panorama: its frame counter and building rows
// move only in painted frames of a running application, keep their state
// from one visit of the screen to the next, and a row whose first building
// has left the screen goes on without a seam.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DrawRecorder.h"
#include "PaintFixture.h"

namespace {

using namespace painttest;

class Scenery : public PaintTest {
 protected:
  void TearDown() override {
    AppQELplim::_applicationSuperState = 0;
    PaintTest::TearDown();
  }
  std::vector<std::uint32_t> frame() const {
    return std::vector<std::uint32_t>(target->pixels, target->pixels + 320 * 480);
  }
  // The width and colour of a row's first building for its current seed:
  // a width draw, a height draw and the colour draw.
  static std::pair<int, int> firstBuilding(int row, bool lit) {
    const int maxW = 320 / (8 / (row + 1));
    AppQELplim::effect_randseed = AppQELplim::buildingLayerSeed[row];
    const int w = (maxW >> 2) + AppQELplim::getSeededRandom(maxW - (maxW >> 2));
    AppQELplim::getSeededRandom(48);
    const int color = AppQELplim::getNextBuildingColor(AppQELplim::buildingLastSwitchColor[row], lit);
    return {w, color};
  }
};

TEST_F(Scenery, TheRowsStartFromTheirSeedsAndMoveTwoFourSixAndEightPixelsAFrame) {
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(AppQELplim::buildingLayerSeed[r], 6000 + 1000 * r);
    EXPECT_EQ(AppQELplim::buildingLayerFireworkSeed[r], 2222 + 1111 * r);
    EXPECT_EQ(AppQELplim::buildingLayerScroll[r], 0);
  }
  AppQELplim::revolutionStatusAnimationTick = 40;
  AppQELplim::drawParallaxCity(100, true, false);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(AppQELplim::buildingLayerScroll[r], -2 * (r + 1)) << r;
  EXPECT_EQ(AppQELplim::revolutionStatusAnimationTick, 41) << "one panorama frame, one tick";
}

TEST_F(Scenery, NothingMovesWhileTheApplicationIsSuspended) {
  AppQELplim::revolutionStatusAnimationTick = 40;
  AppQELplim::_applicationSuperState = AppQELplim::SUPER_STATE_SUSPENDED;
  AppQELplim::drawParallaxCity(128, true, false);
  const std::vector<std::uint32_t> first = frame();
  AppQELplim::drawParallaxCity(128, true, false);
  EXPECT_EQ(frame(), first) << "the same state, the same picture";
  // The rows' firework cycles are 440 phase units apart: at tick 0 rows 0
  // and 1 are in their quiet half, row 2 is bursting.
  AppQELplim::currentRevolutionDistrict = 3;
  AppQELplim::revolutionStartBlock = 1;
  AppQELplim::tickNumber = 0;
  AppQELplim::drawParallaxCity(255, true, true);
  EXPECT_EQ(AppQELplim::revolutionStatusAnimationTick, 40);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(AppQELplim::buildingLayerScroll[r], 0);
    EXPECT_EQ(AppQELplim::buildingLayerFireworkSeed[r], 2222 + 1111 * r);
  }
  // Running, each quiet half moves its row's firework seed on.
  AppQELplim::_applicationSuperState = AppQELplim::SUPER_STATE_RUNNING;
  AppQELplim::drawParallaxCity(255, true, true);
  const int expected[4] = {2223, 3334, 4444, 5555};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(AppQELplim::buildingLayerFireworkSeed[r], expected[r]) << r;
  EXPECT_EQ(AppQELplim::revolutionStatusAnimationTick, 41);
}

TEST_F(Scenery, ARowWhoseFirstBuildingHasLeftGoesOnWithoutASeam) {
  for (int r : {0, 3}) {
    auto [w, color] = firstBuilding(r, false);
    const int seed = AppQELplim::buildingLayerSeed[r];
    // Three pixels past the first building's right edge.
    AppQELplim::buildingLayerScroll[r] = -(w + 3);
    clear(0x000000);
    AppQELplim::paintBuildingRow(AppQELplim::graphics, r, 0, false, false);
    const std::vector<std::uint32_t> before = frame();
    EXPECT_EQ(AppQELplim::buildingLayerSeed[r], seed + 3) << r;
    EXPECT_EQ(AppQELplim::buildingLayerScroll[r], -3 - 2 * (r + 1)) << r;
    EXPECT_EQ(AppQELplim::buildingLastSwitchColor[r], color) << r;
    // The row as it now starts, at the same place.
    AppQELplim::buildingLayerScroll[r] = -3;
    clear(0x000000);
    AppQELplim::paintBuildingRow(AppQELplim::graphics, r, 0, false, false);
    // The old picture may end a few pixels short at the right edge.
    const std::vector<std::uint32_t> after = frame();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 316; ++x)
        ASSERT_EQ(after[y * 320 + x], before[y * 320 + x]) << "row " << r << " at " << x << "," << y;
  }
}

TEST_F(Scenery, TheRowsKeepTheirPlaceAcrossVisitsWhileTheFrameCounterRestarts) {
  AppQELplim::gameTick = 500;
  AppQELplim::Instance->hook_enterRevolutionStatus();
  for (int i = 0; i < 30; ++i) AppQELplim::drawParallaxCity(128, true, false);
  int seeds[4], scrolls[4];
  for (int r = 0; r < 4; ++r) {
    seeds[r] = AppQELplim::buildingLayerSeed[r];
    scrolls[r] = AppQELplim::buildingLayerScroll[r];
  }
  EXPECT_GT(seeds[3], 9000) << "thirty frames take the front row past some buildings";
  EXPECT_EQ(AppQELplim::revolutionStatusAnimationTick, 530);
  AppQELplim::gameTick = 77;
  AppQELplim::Instance->hook_enterRevolutionStatus();
  EXPECT_EQ(AppQELplim::revolutionStatusAnimationTick, 77);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(AppQELplim::buildingLayerSeed[r], seeds[r]);
    EXPECT_EQ(AppQELplim::buildingLayerScroll[r], scrolls[r]);
  }
}

// The highest cloud layer and the nearest rain row take the colours nearest
// white; their packed blends pass 32 bits on the way.
TEST_F(Scenery, TheHighestCloudsAndTheNearestRainTakeTheirLightestColours) {
  auto count = [&](std::uint32_t color) {
    int n = 0;
    for (int i = 0; i < 320 * 480; ++i) n += (target->pixels[i] & 0xFFFFFFu) == color;
    return n;
  };
  // Tick 111 brings the front layer's clouds onto the screen.
  clear(0x000000);
  AppQELplim::revolutionStatusAnimationTick = 111;
  AppQELplim::paintClouds(AppQELplim::graphics, 4, 128);
  EXPECT_GT(count(0x7A7E7Fu), 1000) << "layer 4: 0xF4FDFE at half light";
  EXPECT_EQ(AppQELplim::revolutionStatusAnimationTick, 112);

  struct Case {
    int row;
    std::uint32_t color;
  } rain[] = {{0, 0x338696u}, {3, 0x829198u}};
  for (const Case& c : rain) {
    clear(0x000000);
    AppQELplim::revolutionStatusAnimationTick = 0;
    AppQELplim::paintRain(AppQELplim::graphics, c.row, 128);
    EXPECT_GT(count(c.color), 7) << "row " << c.row;
    EXPECT_EQ(count(c.color) + count(0), 320 * 480) << "row " << c.row << ": one colour";
  }
}

TEST_F(Scenery, DarkRainyNightToBrightDryDay) {
  // Light 0: a black sky top over a dim bottom, the sun below the bottom
  // edge; light 255: the sun's white core at (80, 60), no rain.
  AppQELplim::revolutionStatusAnimationTick = 0;
  clear(0x000000);
  AppQELplim::drawParallaxCity(0, false, false);
  EXPECT_EQ(at(0, 0), 0x000000u);
  AppQELplim::revolutionStatusAnimationTick = 0;
  AppQELplim::drawParallaxCity(255, false, false);
  EXPECT_EQ(at(80, 60), 0xFFFFFFu);
  EXPECT_EQ(at(80, 31), 0xFFFF99u) << "the 63-pixel disc's rim around the core";
  // The sky's bands reach two fifths down, the last one nearly the bottom
  // colour.
  clear(0x123456);
  AppQELplim::drawSky(AppQELplim::graphics, 0x000000, 0x443B41);
  EXPECT_EQ(at(0, 0), 0x000000u);
  EXPECT_EQ(at(319, 191), 0x433A40u);
  EXPECT_EQ(at(0, 192), 0x123456u);

  // Rain: drops in the dark, none at full light.
  auto rainPixels = [&](int light) {
    clear(0x000000);
    AppQELplim::revolutionStatusAnimationTick = 0;
    AppQELplim::paintRain(AppQELplim::graphics, 1, light);
    int n = 0;
    for (int i = 0; i < 320 * 480; ++i) n += (target->pixels[i] & 0xFFFFFF) != 0;
    return n;
  };
  EXPECT_GT(rainPixels(0), 15 * 4);
  EXPECT_EQ(rainPixels(255), 0);
}


// The sun rises from below the bottom edge to an eighth of the height as
// the light grows, and grows from 32 to 63 pixels: a pale yellow disc with a
// white core of five sixths its size, both centred a quarter in from the left.
TEST_F(Scenery, TheSunRisesAndGrowsWithTheLight) {
  auto* recorder = new draw_recorder::RecordingGraphics(target);
  AppQELplim::graphics = Reference<Graphics>(recorder);
  struct Case {
    int light, centreY, size;
  } cases[] = {{0, 480 * 255 / 256 + 60, 32}, {128, 480 * 127 / 256 + 60, 48}, {255, 60, 63}};
  for (const Case& c : cases) {
    recorder->calls.clear();
    AppQELplim::_resetItemStack();
    AppQELplim::paintSun(AppQELplim::graphics, c.light);
    std::vector<draw_recorder::Call> discs = recorder->of(draw_recorder::Call::ELLIPSE);
    ASSERT_EQ(discs.size(), 2u) << c.light;
    const int inner = 5 * c.size / 6;
    EXPECT_EQ(discs[0].at, (std::vector<int>{80 - (c.size >> 1), c.centreY - (c.size >> 1), c.size, c.size}))
        << c.light;
    EXPECT_EQ(discs[0].color, 0xFFFF99);
    EXPECT_EQ(discs[1].at, (std::vector<int>{80 - (inner >> 1), c.centreY - (inner >> 1), inner, inner})) << c.light;
    EXPECT_EQ(discs[1].color, 0xFFFFFF);
  }
  AppQELplim::graphics = target->getGraphics();
}

}  // namespace
