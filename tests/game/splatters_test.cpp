// Paint splatters: the shape depends only on its place, age and size and
// leaves the seeded generator where it found it; growth over 2500 ms; the
// page splatters' wait; the places chosen; the loading field's recycling.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "DrawRecorder.h"
#include "PaintFixture.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace {

using namespace painttest;
using defaultpkg::CItem;

// Fixture for pixel comparisons over the 320 by 480 target. splatter() wipes the target and then
// draws a red splatter of size 32 at a chosen age, which serves as the reference picture. A test
// that paints through the menu code has to clear the target itself, and must copy pixels() before
// the next splatter() call wipes them.
class Splatters : public PaintTest {
 protected:
  std::vector<std::uint32_t> pixels() const { return std::vector<std::uint32_t>(target->pixels, target->pixels + 320 * 480); }
  // Counts pixels with a non-zero red, green or blue. The mask drops the top byte, so a target
  // cleared to 0 counts as 0 whatever that byte holds.
  int painted() const {
    int n = 0;
    for (int i = 0; i < 320 * 480; ++i) n += (target->pixels[i] & 0xFFFFFF) != 0;
    return n;
  }
  void splatter(int x, int y, int age) {
    clear(0);
    AppQELplim::drawPrimitiveSplatter(AppQELplim::graphics, x, y, age, 32, 0xFF0000);
  }
};

TEST_F(Splatters, TheSameSplatterGivesTheSamePixelsAndGeneratorState) {
  struct Case {
    int x, y, age;
  } cases[] = {{160, 240, 0}, {160, 240, 127}, {160, 240, 1023}, {37, 401, 600}, {0, 0, 300}};
  for (const Case& c : cases) {
    // The two runs start from seeds 12345 and -999. Equal pixels and an equal seed afterwards
    // therefore mean that both follow from the arguments, not from the seed found on entry.
    AppQELplim::effect_randseed = 12345;
    splatter(c.x, c.y, c.age);
    std::vector<std::uint32_t> first = pixels();
    int state = AppQELplim::effect_randseed;
    AppQELplim::effect_randseed = -999;
    splatter(c.x, c.y, c.age);
    EXPECT_EQ(pixels(), first) << c.x << "," << c.y << " age " << c.age;
    EXPECT_EQ(AppQELplim::effect_randseed, state);
  }
  // Another place, another shape.
  splatter(160, 240, 600);
  std::vector<std::uint32_t> here = pixels();
  splatter(161, 240, 600);
  EXPECT_NE(pixels(), here);
}

// The circles of a splatter, worked out step by step from its rule (five
// arms of four spots reaching full length at age 128, and a centre of
// three spots that shrinks to a third by age 64) with the seeded generator
// and the sine the painter uses, against those it draws.
TEST_F(Splatters, ASplattersCirclesAreItsArmsAndItsShrinkingCentre) {
  using A = AppQELplim;
  // Unsigned arithmetic wraps on overflow, where the same product in signed int would be
  // undefined.
  auto h = [](int s) {
    return static_cast<int>((static_cast<unsigned>(s) ^ 0xDEECE66Du) * 0xDEECE66Du + 11u);
  };
  // The random draws share one running seed, so they must come in the painter's order and number;
  // one call more, less or swapped shifts all the values after it.
  auto expected = [&](int x, int y, int age, int size) {
    std::vector<std::vector<int>> out;
    // The place alone sets the seed: (160, 240) gives 38401. The added 1 keeps places with x or y
    // of 0 at seed 1.
    A::effect_randseed = static_cast<int>(static_cast<unsigned>(x) * static_cast<unsigned>(y) + 1u);
    const int base = h(A::effect_randseed) & 511;
    // A 10-bit fraction of full reach: age 127 gives 1016, age 128 gives the full 1024, and a
    // negative age gives 0, which leaves the arms' spots on the centre.
    const int scale = age < 0 ? 0 : std::min(8 * age, 1024);
    const int half = size >> 1, quarter = size >> 2, twoThirds = 2 * size / 3;
    for (int k = 102; k <= 510; k += 102) {
      ++A::effect_randseed;
      const int angle = (k + (h(A::effect_randseed) & 127) + base) % 512;
      const int dist = A::getSeededRandom(3 * size / 2) + half;
      const int spot = A::getSeededRandom(quarter) + twoThirds;
      // From the tip inwards: at j = 4 the fixed part of the diameter is 0, at j = 1 it is 3/8 of
      // spot, so spots swell toward the centre.
      for (int j = 4; j >= 1; --j) {
        const int radius = (A::getSeededRandom(dist >> 2) + dist) * j / 4 + half;
        const int d = A::getSeededRandom(spot >> 1) + spot * (4 - j) / 8;
        const int dx = A::sin(angle, radius) * scale >> 10;
        // A full turn is 512 steps, so adding 128, a quarter turn, makes the sine a cosine.
        const int dy = A::sin(angle + 128, radius) * scale >> 10;
        out.push_back({x + dx - (d >> 1), y + dy - (d >> 1), d, d});
        // The value is dropped, but the call must stay to keep the seed in step.
        A::getSeededRandom(2 * size);  // the drip's length
      }
    }
    // Falls from 3072 at age 0 to 1024 at age 64. The upper clamp matters for ages below 0: -5
    // would give 3232.
    const int f = std::min(std::max(3072 - 32 * age, 1024), 3072);
    for (int i = 0; i < 3; ++i) {
      // With size 32 and a random part of 0 the diameter is 21 * 3072 * 7 >> 12 = 110 at age 0 and
      // 36 from age 64 on.
      const int dd = ((A::getSeededRandom(quarter) + twoThirds) * f * 7) >> 12;
      const int ox = (A::getSeededRandom(size) - half) * 2 / 3;
      const int oy = (A::getSeededRandom(size) - half) * 2 / 3;
      out.push_back({x - (dd >> 1) + ox, y - (dd >> 1) + oy, dd, dd});
    }
    return out;
  };
  auto* recorder = new draw_recorder::RecordingGraphics(target);
  Reference<Graphics> g(recorder);
  struct Case {
    int x, y, age, size;
  } cases[] = {{160, 240, 0, 32},  {160, 240, 16, 32}, {160, 240, 40, 32},  {160, 240, 64, 32},
               {160, 240, 127, 32}, {60, 90, 128, 48}, {300, 20, 1023, 24}, {1, 400, -5, 32}};
  for (const Case& c : cases) {
    recorder->calls.clear();
    A::drawPrimitiveSplatter(g, c.x, c.y, c.age, c.size, 0x12AB34);
    std::vector<std::vector<int>> drawn;
    // Ellipses alone are compared; other recorded calls pass unchecked.
    for (const draw_recorder::Call& e : recorder->of(draw_recorder::Call::ELLIPSE)) {
      EXPECT_EQ(e.color, 0x12AB34);
      drawn.push_back(e.at);
    }
    EXPECT_EQ(drawn, expected(c.x, c.y, c.age, c.size)) << c.x << "," << c.y << " age " << c.age;
  }
}

TEST_F(Splatters, ASplatterGrowsForTwoAndAHalfSecondsThenStays) {
  const int start = AppQELplim::getGlobalTime() + 100;
  auto now = [&] {
    clear(0);
    AppQELplim::drawMenuSplatter(160, 240, start, 0xFF0000, 32);
    return pixels();
  };
  now();
  EXPECT_EQ(painted(), 0) << "nothing before its start";
  // The start lies 100 ms ahead, so 312 ms of growth have passed: 312 * 1024 / 2500 = 127, rounded
  // down.
  advance(100 + 312);  // age 127: arms just short of full length
  std::vector<std::uint32_t> young = now();
  splatter(160, 240, 127);
  EXPECT_EQ(pixels(), young);
  splatter(160, 240, 128);
  EXPECT_NE(pixels(), young);
  advance(2500 - 312);
  std::vector<std::uint32_t> grown = now();
  splatter(160, 240, 1023);
  EXPECT_EQ(pixels(), grown);
  advance(60000);
  EXPECT_EQ(now(), grown);
  // Past the half hour the age still reads full-grown.
  advance(40 * 60 * 1000);
  // By now 2462500 ms have passed since the start, and that times 1024 no longer fits a 32-bit
  // int; the picture must still be the full-grown one.
  EXPECT_EQ(now(), grown);
}

TEST_F(Splatters, PageSplattersWaitHalfASecondOfTheViewWhileRefreshed) {
  AppQELplim::splatter1X = 100;
  AppQELplim::splatter1Y = 100;
  AppQELplim::splatter2X = 200;
  AppQELplim::splatter2Y = 250;
  // Start times far in the past leave the view's own wait as the thing under test. Half of INT_MIN
  // leaves room to subtract it from the clock without overflow.
  AppQELplim::splatter1DelayTime = AppQELplim::splatter2DelayTime = INT_MIN / 2;
  AppQELplim::refreshSplatters = true;
  AppQELplim::_entryTime = AppQELplim::getGlobalTime();
  AppQELplim::_timeout = INT_MAX;
  advance(499);
  clear(0);
  AppQELplim::paintMenuBackground(false, false);
  EXPECT_EQ(painted(), 0);
  advance(1);
  AppQELplim::paintMenuBackground(false, false);
  EXPECT_GT(painted(), 0);
  EXPECT_TRUE(AppQELplim::refreshSplatters) << "cleared only after 600 ms";
  advance(101);
  AppQELplim::paintMenuBackground(false, false);
  EXPECT_FALSE(AppQELplim::refreshSplatters);
  // A view whose timeout comes before 500 ms never shows them while the
  // places are fresh.
  AppQELplim::refreshSplatters = true;
  AppQELplim::_entryTime = AppQELplim::getGlobalTime();
  AppQELplim::_timeout = AppQELplim::_entryTime + 400;
  advance(5000);
  clear(0);
  AppQELplim::paintMenuBackground(false, false);
  EXPECT_EQ(painted(), 0);
}

TEST_F(Splatters, KeySplattersWaitForTheApplicationClockNotTheView) {
  // The keys' splatters follow the clock of the whole run: once it reads
  // 500 ms they show from a view's first frame, fresh places or not.
  AppQELplim::_currentCommands[defaultpkg::COMMAND_SLOT_SECONDARY] = defaultpkg::CMD_BACK;
  AppQELplim::_loadedStrings[defaultpkg::CMD_BACK + defaultpkg::COMMAND_LABEL_STRING_OFFSET] =
      new java::lang::String(u"Back");
  AppQELplim::button1SplatterX = 20;
  AppQELplim::button1SplatterY = 300;
  AppQELplim::button2SplatterX = 300;
  AppQELplim::button2SplatterY = 300;
  AppQELplim::buttonSplatter1DelayTime = AppQELplim::buttonSplatter2DelayTime = INT_MIN / 2;
  AppQELplim::refreshSplatters = true;
  advance(499);
  AppQELplim::_entryTime = AppQELplim::getGlobalTime();
  clear(0);
  AppQELplim::paintButtons(0xFFFFFF, true);
  EXPECT_EQ(painted(), 0);
  advance(1);
  // The entry time is moved to now before both paints, so the view's age is 0 each time and the
  // one millisecond on the application clock makes the difference.
  AppQELplim::_entryTime = AppQELplim::getGlobalTime();
  AppQELplim::paintButtons(0xFFFFFF, true);
  EXPECT_GT(painted(), 0);
}

TEST_F(Splatters, TheSecondPageSplatterKeepsItsDistanceFromTheFirst) {
  const int m = AppQELplim::MENU_RANDOM_SPLATTER_MAX_HEIGHT;
  for (int i = 0; i < 300; ++i) {
    game.app->hook_setOtherMenuSplatterLocations();
    int gap = ((AppQELplim::splatter2Y - AppQELplim::splatter1Y) % m + m) % m;
    // The remainder of a negative number is negative in C++, so m is added and the remainder taken
    // again: with m = 100, a difference of -30 becomes 70.
    ASSERT_GE(gap, m / 2);
    ASSERT_LT(gap, m / 2 + m / 4);
    ASSERT_LT(AppQELplim::splatter1Y, m);
    ASSERT_EQ(AppQELplim::splatter2DelayTime, AppQELplim::splatter1DelayTime + 1000);
    // The soft-key splatters sit in the bottom corners.
    ASSERT_LT(AppQELplim::button1SplatterX, 32);
    ASSERT_GT(AppQELplim::button2SplatterX, CItem::BACKGROUND_WIDTH - 32);
    ASSERT_GT(AppQELplim::button1SplatterY, CItem::BACKGROUND_HEIGHT - 32);
  }
  EXPECT_TRUE(AppQELplim::refreshSplatters);
}

TEST_F(Splatters, LoadingSplattersAppearEveryHalfSecondAndMoveAfterSixteen) {
  AppQELplim::initLoadingSplashes();
  const int t0 = AppQELplim::getGlobalTime();
  for (int i = 0; i < AppQELplim::LOADING_SPLASH_COUNT; ++i) {
    ASSERT_EQ(AppQELplim::loadingSplashStartTimes[i], t0 + 500 * i);
    ASSERT_LT(AppQELplim::loadingSplashXLocations[i], CItem::BACKGROUND_WIDTH / 4);
    ASSERT_LT(AppQELplim::loadingSplashYLocations[i], CItem::BACKGROUND_HEIGHT / 4);
  }
  // Non-zero input that the progress bar's painter has to clear; the OR below is 0 only if all
  // three are.
  AppQELplim::_actions = 5;
  AppQELplim::_positiveKeys = 6;
  AppQELplim::_negativeKeys = 7;
  advance(16000);
  AppQELplim::paintProgressBar(Reference<java::lang::String>(), false);
  EXPECT_EQ(AppQELplim::lastLoadinSplashIdx, 0) << "at 16000 ms it stays";
  EXPECT_EQ(AppQELplim::_actions | AppQELplim::_positiveKeys | AppQELplim::_negativeKeys, 0);
  // The limit is strict: at 16001 ms slot 0 gets a new start 500 ms from now and the index moves
  // on to slot 1, whose own start is untouched.
  advance(1);
  AppQELplim::paintProgressBar(Reference<java::lang::String>(), false);
  EXPECT_EQ(AppQELplim::lastLoadinSplashIdx, 1);
  EXPECT_EQ(AppQELplim::loadingSplashStartTimes[0], t0 + 16001 + 500);
  EXPECT_EQ(AppQELplim::loadingSplashStartTimes[1], t0 + 500);
}

}  // namespace
