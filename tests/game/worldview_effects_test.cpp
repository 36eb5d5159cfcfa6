// Effects: the eight slots, progress, the seeded puffs that replay
// exactly, and smash splats stamped into the tile canvas.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "defaultpkg/Clock.h"
#include "game/DrawRecorder.h"
#include "game/TileCanvasFixture.h"

namespace canvas_test {
namespace {

using draw_recorder::Call;
using draw_recorder::RecordingGraphics;

class Effects : public Canvas {
 public:
  Effects() : Canvas(levelOf(std::vector<std::string>(40, std::string(40, ',')))) {
    recorder = new RecordingGraphics(target);
    A::graphics = Reference<Graphics>(recorder);
    lookAt(0, 0);
    A::paintCanvas();
  }
  static void age(int slot, int ms) { A::_data[slot] = (A::_data[slot] & 0xFFFF) | ms << 16; }
  RecordingGraphics* recorder;
};

TEST(Effects, SlotsFillFromTheTopAndANinthEffectIsRefused) {
  Effects e;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(A::createEffect(A::FX_REVITALIZE, 10, 10, i, 0), 7 - i);
  EXPECT_EQ(A::createEffect(A::FX_SMASH, 10, 10, 1, 0), -1);
  EXPECT_EQ(A::effectCount, 8);
  A::remove(4);
  EXPECT_EQ(A::effectCount, 7);
  EXPECT_EQ(A::createEffect(A::FX_SMASH, 10, 10, 1, 0), 4);
  A::setType(4, A::FX_WATER_SPLASH);
  EXPECT_EQ(A::_data[4] & 0xFF, A::FX_WATER_SPLASH);
}

TEST(Effects, ProgressGrowsWithAgeOverTheTypesLife) {
  Effects e;
  struct Case {
    int type, ageMs, progress;
  } cases[] = {{A::FX_REVITALIZE, 0, 0},      {A::FX_REVITALIZE, 350, 512}, {A::FX_REVITALIZE, 700, 1024},
               {A::FX_WATER_SPLASH, 350, 512}, {A::FX_BUILDING_HIT, 500, 512}, {A::FX_BUILDING_HIT, 1000, 1024},
               {A::FX_SMASH, 999, 1022},      {A::FX_END_SPLASH, 1200, 1024}};
  for (const Case& c : cases) {
    const int slot = A::createEffect(c.type, 0, 0, 1, 0);
    Effects::age(slot, c.ageMs);
    EXPECT_EQ(A::getPosition(slot), c.progress) << c.type << " at " << c.ageMs;
    A::remove(slot);
  }
}

TEST(Effects, APuffReplaysFromItsSeedAndTouchesNoSharedGenerator) {
  Effects e;
  const int types[] = {A::FX_REVITALIZE, A::FX_WATER_SPLASH, A::FX_BUILDING_HIT, A::FX_END_SPLASH, A::FX_SMASH};
  for (int type : types) {
    const int slot = A::createEffect(type, 160, 240, 4321, 2);
    Effects::age(slot, 300);
    defaultpkg::Clock::_Random->setSeed(9);
    e.recorder->calls.clear();
    A::effect_randseed = 55;
    A::paint(slot);
    const std::vector<Call> first = e.recorder->calls;
    const int seedAfter = A::effect_randseed;
    e.recorder->calls.clear();
    A::effect_randseed = 77;
    A::paint(slot);
    ASSERT_EQ(first.size(), e.recorder->calls.size()) << type;
    for (size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ(first[i].at, e.recorder->calls[i].at) << type;
      EXPECT_EQ(first[i].color, e.recorder->calls[i].color) << type;
    }
    EXPECT_EQ(A::effect_randseed, seedAfter) << "the seed is the slot's, not the caller's";
    const int next = defaultpkg::Clock::nextRandomInt();
    defaultpkg::Clock::_Random->setSeed(9);
    EXPECT_EQ(next, defaultpkg::Clock::nextRandomInt()) << "no shared numbers before half the life";
    A::remove(slot);
  }
  // The end splash is three puffs of forty in its three colours.
  const int slot = A::createEffect(A::FX_END_SPLASH, 160, 240, 10, 0);
  Effects::age(slot, 100);
  e.recorder->calls.clear();
  A::paint(slot);
  std::vector<Call> dots = e.recorder->of(Call::ELLIPSE);
  int c0 = 0, c1 = 0, c2 = 0;
  for (const Call& d : dots) {
    c0 += d.color == A::PARTICLE_COLORS[0];
    c1 += d.color == A::PARTICLE_COLORS[1];
    c2 += d.color == A::PARTICLE_COLORS[2];
  }
  EXPECT_EQ(c0, 40);
  EXPECT_EQ(c1, 40);
  EXPECT_EQ(c2, 40);
  // Type 2 draws nothing.
  e.recorder->calls.clear();
  A::setType(slot, 2);
  A::paint(slot);
  EXPECT_TRUE(e.recorder->calls.empty());
}

// Every particle of a puff placed by the flight rule, with the seeded
// numbers drawn here from the hash on their own: direction and radius per
// particle, a sag growing with the square of the progress, a quarter of the
// radius at the start growing to five quarters, the size shrinking with
// the progress, and the highlight up and left of the particle's centre.
TEST(Effects, EveryParticleFliesOutAlongItsSeededDirection) {
  Effects e;
  auto seeded = [](int& s, int n) {
    s += 1;
    const std::uint32_t k = 0xDEECE66Du;
    return static_cast<int>(((static_cast<std::uint32_t>(s) ^ k) * k + 11u) & 0x7FFFFFFFu) % n;
  };
  // rgb -1: the revitalising blend by progress. The end splash is three
  // puffs, from the seed, the seed + 666 and the seed + 999, in the first
  // three particle colours.
  constexpr int REVITALIZING = -1;
  struct Case {
    int type, ageMs, count, spread, size, rgb;
    int puffs = 1;
  } cases[] = {
      {A::FX_REVITALIZE, 0, 4, 21, 32, REVITALIZING},
      {A::FX_REVITALIZE, 420, 4, 21, 32, REVITALIZING},
      {A::FX_SMASH_GREY, 200, 12, 16, 64, A::PARTICLE_COLORS[7]},
      {A::FX_END_SPLASH, 0, 40, 16, 96, 0, 3},
      {A::FX_END_SPLASH, 640, 40, 16, 96, 0, 3},
      {A::FX_WATER_SPLASH, 0, 3, 16, 32, A::PARTICLE_COLORS[11]},
      {A::FX_WATER_SPLASH, 350, 3, 16, 32, A::PARTICLE_COLORS[11]},
      {A::FX_BUILDING_HIT, 900, 3, 21, 48, A::PARTICLE_COLORS[5]},
      {A::FX_SMASH, 300, 12, 16, 64, A::PARTICLE_COLORS[8]},
      {A::FX_SMASH_SMALL, 100, 8, 16, 64, A::PARTICLE_COLORS[7]},
  };
  const int x = 130, y = 170, seed = 4711;
  for (const Case& c : cases) {
    const int slot = A::createEffect(c.type, x, y, seed, 5);
    Effects::age(slot, c.ageMs);
    const int p = A::getPosition(slot);
    e.recorder->calls.clear();
    A::paint(slot);
    std::vector<Call> dots = e.recorder->of(Call::ELLIPSE);
    size_t at = 0;
    const int puffSeeds[3] = {seed, seed + 666, seed + 999};
    for (int puff = 0; puff < c.puffs; ++puff) {
      int s = puffSeeds[puff];
      const int rgb = c.puffs > 1             ? A::PARTICLE_COLORS[puff]
                      : c.rgb == REVITALIZING ? A::blendColors(A::PARTICLE_COLORS[10], A::PARTICLE_COLORS[9], p >> 2)
                                              : c.rgb;
      for (int i = 0; i < c.count; ++i) {
        const int a = seeded(s, 512);
        const int r = c.size / 2 + seeded(s, c.size);
        int mx = A::sin(a, r);
        int my = A::cos(a, r) + p * p / 65536;
        mx = (p * mx >> 10) + (mx >> 2);
        my = (p * my >> 10) + (my >> 2);
        int t = (1024 - p) * c.spread >> 10;
        t = t < 1 ? 1 : t;
        if (t > 3) {
          ASSERT_LT(at, dots.size());
          EXPECT_EQ(dots[at].at, (std::vector<int>{x + mx - t / 2, y + my - t / 2, t, t})) << c.type << " #" << i;
          EXPECT_EQ(dots[at].color, rgb) << c.type << " #" << i;
          ++at;
        }
        const int q = t / 8 + t / 4;
        ASSERT_LT(at, dots.size());
        EXPECT_EQ(dots[at].at, (std::vector<int>{x + mx - q, y + my - q, t / 2, t / 2})) << c.type << " #" << i;
        EXPECT_EQ(dots[at].color, A::blendColors(0xFFFFFF, rgb, 180));
        ++at;
      }
    }
    EXPECT_EQ(at, dots.size()) << c.type;
    A::remove(slot);
  }
}

TEST(Effects, ASmashStampsSplatsIntoTheGroundPastHalfItsLifeAndEnds) {
  Effects e;
  const int x = 150, y = 200;
  const int slot = A::createEffect(A::FX_SMASH, x, y, 99, 0);
  auto splatPixels = [&] {
    int n = 0;
    for (int py = 0; py < A::CANVAS_HEIGHT; ++py) {
      for (int px = 0; px < A::CANVAS_WIDTH; ++px) {
        n += (A::_canvas->pixels[py * A::CANVAS_WIDTH + px] & 0xFFFFFF) ==
             static_cast<std::uint32_t>(A::PARTICLE_COLORS[8]);
      }
    }
    return n;
  };
  Effects::age(slot, 500);  // progress 512: not yet
  A::paint(slot);
  EXPECT_EQ(splatPixels(), 0);
  EXPECT_NE(A::_data[slot], -1);
  Effects::age(slot, 520);
  A::paint(slot);
  EXPECT_GT(splatPixels(), 12 * 30) << "twelve splats of 8 to 15 pixels";
  EXPECT_EQ(A::_data[slot], -1) << "ended once stamped";
  EXPECT_EQ(A::effectCount, 0);

  // Scrolled out of the window and back, the cells are painted afresh.
  Canvas::lookAt(900, 0);
  A::paintCanvas();
  Canvas::lookAt(0, 0);
  A::paintCanvas();
  EXPECT_EQ(splatPixels(), 0);

  // Far from the view centre nothing is stamped, and the effect ends all
  // the same.
  const int far = A::createEffect(A::FX_SMASH, x + 600, y, 99, 0);
  Effects::age(far, 600);
  A::paint(far);
  EXPECT_EQ(splatPixels(), 0);
  EXPECT_EQ(A::_data[far], -1);
}

}  // namespace
}  // namespace canvas_test
