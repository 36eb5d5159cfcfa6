// The renderer's sets of pixel loops (AVX2, SSE2, plain, as far as the
// machine has them; pixelpaths::use picks one) draw the same pixels: each
// scene below is drawn with each, from the same start, and compared word for
// word with the plain loops' picture (the top bytes included). The scenes mix alpha 0, 255 and partial values within
// groups of four, every transform, odd sizes and clips that cut groups, and
// both kinds of target.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "RenderTarget.h"
#include "com/kestrovane/memory/Array.h"
#include "javax/microedition/lcdui/Image.h"
#include "javax/microedition/lcdui/PixelPaths.h"

namespace {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using javax::microedition::lcdui::Image;
using javax::microedition::lcdui::deletePixelBlock;
using javax::microedition::lcdui::newPixelBlock;
namespace pixelpaths = javax::microedition::lcdui::pixelpaths;
using render_test::Graphics;
using render_test::Target;

// Alpha mostly 0 or 255 in runs (sprites), with partial values among them.
std::uint32_t sourceWord(std::mt19937& rng, bool opaque) {
  const std::uint32_t alphas[] = {0u, 0u, 255u, 255u, 1u, 128u, 254u, static_cast<std::uint32_t>(rng() % 256)};
  const std::uint32_t a = opaque ? 255u : alphas[rng() % 8];
  return a << 24 | (static_cast<std::uint32_t>(rng()) & 0x00FFFFFFu);
}

Reference<Image> sourceImage(int w, int h, bool opaque, std::mt19937& rng) {
  Reference<Image> img = Image::createImage(w, h);
  for (int i = 0; i < w * h; ++i) img->pixels[i] = sourceWord(rng, opaque);
  img->opaque = opaque;
  return img;
}

// A scene: many draws of random kinds, sizes, transforms and clips.
void drawScene(Target& t, unsigned seed) {
  std::mt19937 rng(seed);
  auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Graphics& g = t.g();
  for (int i = 0; i < 120; ++i) {
    const bool opaque = r(0, 2) == 0;
    const int w = r(1, 70), h = r(1, 70);
    Reference<Image> img = sourceImage(w, h, opaque, rng);
    g.setClip(r(-8, 40), r(-8, 40), r(0, 120), r(0, 120));
    const int x = r(-30, 90), y = r(-30, 90);
    switch (r(0, 4)) {
      case 0:
      case 1: {
        const int sw = r(1, w), sh = r(1, h);
        g.drawRegion(img, r(0, w - sw), r(0, h - sh), sw, sh, r(0, 7), x, y, 0);
        break;
      }
      case 2:
        g.drawImage(img, x, y, 0, r(0, 1) == 1);
        break;
      case 3: {
        ArrayReference<int> rgb(new Array<int>(w * h));
        for (int k = 0; k < w * h; ++k) rgb[k] = static_cast<int>(img->pixels[k]);
        g.drawRGB(rgb, 0, w, x, y, w, h, !opaque);
        break;
      }
      case 4: {
        // One row of equal words repeated (scan length 0), as the game's
        // translucent rectangles.
        ArrayReference<int> rgb(new Array<int>(w));
        const int word = static_cast<int>(sourceWord(rng, false));
        for (int k = 0; k < w; ++k) rgb[k] = word;
        g.drawRGB(rgb, 0, 0, x, y, w, h, true);
        break;
      }
    }
  }
}

std::vector<std::uint32_t> drawn(bool screen, unsigned seed, pixelpaths::Level level) {
  pixelpaths::use(level);
  Target t(97, 83, screen);
  std::mt19937 rng(seed ^ 0x5EED);
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) t.set(x, y, static_cast<std::uint32_t>(rng()));
  drawScene(t, seed);
  pixelpaths::use(pixelpaths::best());
  EXPECT_TRUE(t.guardsIntact());
  return std::vector<std::uint32_t>(t.pixels(), t.pixels() + t.width() * t.height());
}

TEST(PixelPaths, EveryLevelDrawsThePixelsOfThePlainLoops) {
  using pixelpaths::Level;
  EXPECT_EQ(pixelpaths::inUse(), pixelpaths::best());
  pixelpaths::use(Level::Plain);
  EXPECT_EQ(pixelpaths::inUse(), Level::Plain);
  pixelpaths::use(pixelpaths::best());
  if (pixelpaths::best() == Level::Plain) GTEST_SKIP() << "only the plain loops on this machine";
  for (Level level : {Level::Sse2, Level::Avx2}) {
    if (static_cast<int>(level) > static_cast<int>(pixelpaths::best())) continue;
    for (bool screen : {false, true}) {
      for (unsigned seed = 1; seed <= 40; ++seed) {
        const std::vector<std::uint32_t> plain = drawn(screen, seed, Level::Plain);
        const std::vector<std::uint32_t> simd = drawn(screen, seed, level);
        for (size_t i = 0; i < plain.size(); ++i) {
          ASSERT_EQ(simd[i], plain[i]) << (level == Level::Avx2 ? "AVX2" : "SSE2") << ", "
                                       << (screen ? "screen" : "image") << " target, scene " << seed << ", pixel "
                                       << i % 97 << "," << i / 97;
        }
      }
    }
  }
}

// Sprites as the art has them: each row wholly transparent, or ink between
// transparent ends (any lengths, up to past one 64-pixel word of a row).
// `decoded` makes them pictures no target draws into, whose draws skip what
// alpha 0 leaves alone; otherwise mutable blocks of the same words, drawn
// by the plain row loops.
std::vector<std::uint32_t> drawnSprites(bool screen, unsigned seed, pixelpaths::Level level, bool decoded) {
  pixelpaths::use(level);
  Target t(150, 90, screen);
  std::mt19937 rng(seed);
  auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) t.set(x, y, static_cast<std::uint32_t>(rng()));
  Graphics& g = t.g();
  for (int i = 0; i < 150; ++i) {
    // Narrow ones too: a one-pixel column turned a quarter walks the source
    // by single words, as a row does.
    const int w = r(0, 4) == 0 ? r(1, 3) : r(1, 140), h = r(1, 40);
    std::uint32_t* block = newPixelBlock(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      const int a = r(0, w), b = r(0, 3) == 0 ? a : r(a, w);
      for (int x = 0; x < w; ++x) block[y * w + x] = x >= a && x < b ? sourceWord(rng, false) : rng() & 0x00FFFFFFu;
    }
    Reference<Image> img(new Image(block, w, h, Image::COLOR_SCHEME_24, !decoded));
    g.setClip(r(-8, 60), r(-8, 40), r(0, 160), r(0, 100));
    const int x = r(-40, 140), y = r(-30, 80);
    if (r(0, 3) == 0) {
      g.drawImage(img, x, y, 0, r(0, 1) == 1);
    } else {
      const int sw = r(1, w), sh = r(1, h);
      g.drawRegion(img, r(0, w - sw), r(0, h - sh), sw, sh, r(0, 7), x, y, 0);
    }
  }
  pixelpaths::use(pixelpaths::best());
  EXPECT_TRUE(t.guardsIntact());
  return std::vector<std::uint32_t>(t.pixels(), t.pixels() + t.width() * t.height());
}

TEST(PixelPaths, DecodedSpritesDrawThePixelsOfThePlainLoops) {
  using pixelpaths::Level;
  for (Level level : {Level::Plain, Level::Sse2, Level::Avx2}) {
    if (static_cast<int>(level) > static_cast<int>(pixelpaths::best())) continue;
    for (bool screen : {false, true}) {
      for (unsigned seed = 1; seed <= 30; ++seed) {
        const std::vector<std::uint32_t> plain = drawnSprites(screen, seed, Level::Plain, false);
        const std::vector<std::uint32_t> got = drawnSprites(screen, seed, level, true);
        for (size_t i = 0; i < plain.size(); ++i) {
          ASSERT_EQ(got[i], plain[i]) << "level " << static_cast<int>(level) << ", "
                                      << (screen ? "screen" : "image") << " target, scene " << seed << ", pixel "
                                      << i % 150 << "," << i / 150;
        }
      }
    }
  }
}

// Opaque tiles on targets whose rows start on cache lines, as the screen's
// do, at columns on and off the 32-byte steps: the loops that store whole
// aligned steps and the ones that mend ragged ends. The plain loops and the
// others draw in step, compared after every tile; guard words on both sides.
class LineAlignedTarget {
 public:
  static constexpr int kW = 96, kH = 72, kGuard = 16;
  LineAlignedTarget(bool screen, unsigned seed) : block_(newPixelBlock(kW * kH + 2 * kGuard)) {
    std::mt19937 rng(seed);
    for (int i = 0; i < kW * kH + 2 * kGuard; ++i) block_[i] = render_test::kGuard;
    for (int i = 0; i < kW * kH; ++i) pixels()[i] = static_cast<std::uint32_t>(rng());
    g = Reference<Graphics>(new Graphics(pixels(), kW, kH, 24, screen));
  }
  std::uint32_t* pixels() { return block_.get() + kGuard; }
  bool guardsIntact() {
    for (int i = 0; i < kGuard; ++i) {
      if (block_[i] != render_test::kGuard || block_[kGuard + kW * kH + i] != render_test::kGuard) return false;
    }
    return true;
  }
  Reference<Graphics> g;

 private:
  struct Free {
    void operator()(std::uint32_t* p) const { deletePixelBlock(p); }
  };
  std::unique_ptr<std::uint32_t[], Free> block_;
};

TEST(PixelPaths, OpaqueTilesOnLineAlignedRowsMatchThePlainLoops) {
  using pixelpaths::Level;
  if (pixelpaths::best() == Level::Plain) GTEST_SKIP() << "only the plain loops on this machine";
  constexpr int kW = LineAlignedTarget::kW, kH = LineAlignedTarget::kH;
  const int sizes[] = {8, 16, 24, 32, 12, 9};
  for (Level level : {Level::Sse2, Level::Avx2}) {
    if (static_cast<int>(level) > static_cast<int>(pixelpaths::best())) continue;
    for (bool screen : {false, true}) {
      std::mt19937 rng(7);
      Reference<Image> sheet = sourceImage(64, 64, true, rng);
      LineAlignedTarget plain(screen, 3), simd(screen, 3);
      for (int t = 0; t < 8; ++t) {
        for (int k = 0; k < 12; ++k) {
          const int w = sizes[(t + k) % 6], h = sizes[(t + 2 * k) % 6];
          const int x = k % 3 == 2 ? static_cast<int>(rng() % 80) : 8 * static_cast<int>(rng() % 10);
          const int y = static_cast<int>(rng() % 60);
          const int sx = static_cast<int>(rng() % (65 - w)), sy = static_cast<int>(rng() % (65 - h));
          pixelpaths::use(Level::Plain);
          plain.g->drawRegion(sheet, sx, sy, w, h, t, x, y, 0);
          pixelpaths::use(level);
          simd.g->drawRegion(sheet, sx, sy, w, h, t, x, y, 0);
          pixelpaths::use(pixelpaths::best());
          for (int i = 0; i < kW * kH; ++i) {
            ASSERT_EQ(simd.pixels()[i], plain.pixels()[i])
                << (level == Level::Avx2 ? "AVX2" : "SSE2") << ", " << (screen ? "screen" : "image") << " target, "
                << w << "x" << h << " tile, transform " << t << " at " << x << "," << y << ", pixel " << i % kW
                << "," << i / kW;
          }
          ASSERT_TRUE(simd.guardsIntact());
        }
      }
    }
  }
}

// A picture drawn, then drawn into and drawn again, shows what was drawn
// into it: what its first draw passed over as transparent is not skipped.
TEST(PixelPaths, ADecodedPictureDrawnIntoShowsTheNewPixels) {
  std::uint32_t* block = newPixelBlock(16 * 16);
  std::fill(block, block + 16 * 16, 0u);
  Reference<Image> img(new Image(block, 16, 16, Image::COLOR_SCHEME_24, false));
  Target t(16, 16, true, 0x123456u);
  t.g().drawRegion(img, 0, 0, 16, 16, 0, 0, 0, 0);
  t.g().drawImage(img, 0, 0, 0, false);
  EXPECT_TRUE(t.untouchedOutside(0, 0, 0, 0));
  Reference<Graphics> into = img->getGraphics();
  into->setColor(0xFF8000);
  into->fillRect(3, 5, 4, 2);
  for (int k = 0; k < 2; ++k) {
    Target u(16, 16, true, 0x123456u);
    if (k == 0) {
      u.g().drawRegion(img, 0, 0, 16, 16, 0, 0, 0, 0);
    } else {
      u.g().drawImage(img, 0, 0, 0, false);
    }
    // (drawImage keeps an opaque word's top byte on the screen.)
    EXPECT_EQ(u.at(3, 5) & 0x00FFFFFFu, 0xFF8000u);
    EXPECT_EQ(u.at(6, 6) & 0x00FFFFFFu, 0xFF8000u);
    EXPECT_TRUE(u.untouchedOutside(3, 5, 7, 7));
  }
}

}  // namespace
