// Image drawing: the write rules per target, the blend, placement and
// clipping of drawImage, the eight drawRegion transforms, and drawRGB.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "javax/microedition/lcdui/Image.h"
#include "render/RenderTarget.h"

namespace {

using javax::microedition::lcdui::Image;
using render_test::Graphics;
using render_test::joined;
using render_test::Target;
using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;

// After writing pixels directly: whether every word is opaque.
void markOpacity(Image& img) {
  // The mark has to follow the words, because a source marked opaque takes the copy paths, where
  // alpha is no longer looked at. One word with alpha 254 is enough to make it false.
  img.opaque = std::all_of(img.pixels, img.pixels + img.width * img.height,
                           [](std::uint32_t p) { return p >> 24 == 255; });
}

// An image whose pixel (x, y) is base + y * 256 + x (distinct words).
Reference<Image> numbered(int w, int h, std::uint32_t base = 0xFF000000u) {
  // For sizes up to 256 by 256 the sum stays within the low 16 bits of base, so no two pixels
  // share a word and the alpha of base is kept. Pixel (2, 1) is 0xFF000102 with the default base.
  Reference<Image> img = Image::createImage(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img->pixels[y * w + x] = base + static_cast<std::uint32_t>(y * 256 + x);
  markOpacity(*img);
  return img;
}

// The opaque mark comes from word itself, so a translucent word gives an image that goes through
// the blend and not through the copy.
Reference<Image> filled(int w, int h, std::uint32_t word) {
  Reference<Image> img = Image::createImage(w, h);
  for (int i = 0; i < w * h; ++i) img->pixels[i] = word;
  markOpacity(*img);
  return img;
}

// The cast keeps the bit pattern: 0xFF000000 becomes a negative int, which is how drawRGB receives
// its pixels.
ArrayReference<int> words(std::initializer_list<std::uint32_t> list) {
  ArrayReference<int> a(new Array<int>(static_cast<int>(list.size())));
  int i = 0;
  for (std::uint32_t w : list) a[i++] = static_cast<int>(w);
  return a;
}

// The two variants differ from kImage and kRGB only in the last argument of the call: true asks
// drawImage for the opaque copy, false turns off drawRGB's alpha processing.
enum class Op { kImage, kImageOpaque, kRegion, kRGB, kRGBNoAlpha };

// Each operation draws a single pixel at (0, 0) with no anchor, so that the result depends on the
// write rule alone and not on placement.
void drawOne(Graphics& g, Op op, std::uint32_t src) {
  Reference<Image> img = filled(1, 1, src);
  switch (op) {
    case Op::kImage: g.drawImage(img, 0, 0, 0, false); break;
    case Op::kImageOpaque: g.drawImage(img, 0, 0, 0, true); break;
    case Op::kRegion: g.drawRegion(img, 0, 0, 1, 1, 0, 0, 0, 0); break;
    case Op::kRGB: g.drawRGB(words({src}), 0, 1, 0, 0, 1, 1, true); break;
    case Op::kRGBNoAlpha: g.drawRGB(words({src}), 0, 1, 0, 0, 1, 1, false); break;
  }
}

// Each row of the table gives a source word, the word already on the target, and the word that
// must be there after one draw.
TEST(ImageDrawing, WriteRules) {
  struct Case {
    Op op;
    bool screen;
    std::uint32_t src, dst, expected;
  };
  // Alpha 0x40 and three different channels: a draw that should write nothing is caught even if it
  // changes only the top byte.
  constexpr std::uint32_t D = 0x40112233u;
  // Blended channels are d + floor(a * (s - d) / 256). Alpha 0x80 with 255 over 0 gives 32640 /
  // 256, so 127 or 0x7F. Alpha 1 with 0 over 255 gives floor(-255 / 256) = -1, so 0xFE. Alpha 254
  // with 0 over 255 gives floor(-64770 / 256) = -254, so 1.
  const Case cases[] = {
      // Alpha 0 writes nothing, on both targets.
      {Op::kImage, false, 0x00ABCDEFu, D, D},
      {Op::kImage, true, 0x00ABCDEFu, D, D},
      {Op::kRegion, true, 0x00ABCDEFu, D, D},
      {Op::kRGB, false, 0x00ABCDEFu, D, D},
      // Alpha 255: the word itself, except that drawRegion and drawRGB
      // clear the top byte on the screen.
      {Op::kImage, false, 0xFFABCDEFu, D, 0xFFABCDEFu},
      {Op::kImage, true, 0xFFABCDEFu, D, 0xFFABCDEFu},
      {Op::kRegion, false, 0xFFABCDEFu, D, 0xFFABCDEFu},
      {Op::kRegion, true, 0xFFABCDEFu, D, 0x00ABCDEFu},
      {Op::kRGB, false, 0xFFABCDEFu, D, 0xFFABCDEFu},
      {Op::kRGB, true, 0xFFABCDEFu, D, 0x00ABCDEFu},
      // Blends: top byte 0xFF on images, 0 on the screen.
      {Op::kImage, false, 0x80FFFFFFu, 0xFF000000u, 0xFF7F7F7Fu},
      {Op::kImage, true, 0x80FFFFFFu, 0x00000000u, 0x007F7F7Fu},
      {Op::kRegion, false, 0x80FFFFFFu, 0x40000000u, 0xFF7F7F7Fu},
      {Op::kRGB, true, 0x80FFFFFFu, 0xFF000000u, 0x007F7F7Fu},
      {Op::kRGB, false, 0x01FF0000u, 0x0000FF00u, 0xFF00FE00u},
      {Op::kRegion, true, 0xFE00FF00u, 0x00FF00FFu, 0x0001FD01u},
      // The opaque copy works on the screen only.
      {Op::kImageOpaque, true, 0x00ABCDEFu, D, 0x00ABCDEFu},
      {Op::kImageOpaque, true, 0x80FFFFFFu, D, 0x80FFFFFFu},
      {Op::kImageOpaque, false, 0x00ABCDEFu, D, D},
      {Op::kImageOpaque, false, 0x80FFFFFFu, 0xFF000000u, 0xFF7F7F7Fu},
      // drawRGB without alpha processing: every word is opaque.
      {Op::kRGBNoAlpha, false, 0x00FF0000u, D, 0xFFFF0000u},
      {Op::kRGBNoAlpha, true, 0xFFFF0000u, D, 0x00FF0000u},
      {Op::kRGBNoAlpha, true, 0x12345678u, D, 0x00345678u},
  };
  for (const auto& c : cases) {
    // A fresh target for each case, filled with its dst word, so no case sees what an earlier one
    // drew.
    Target t(1, 1, c.screen, c.dst);
    drawOne(t.g(), c.op, c.src);
    EXPECT_EQ(t.at(0, 0), c.expected) << "op " << static_cast<int>(c.op) << " screen " << c.screen << std::hex
                                      << " src " << c.src << " dst " << c.dst;
  }
}

// The blend against the rule as written: on the packed word, red and blue in
// one signed product, green in another, shifted right by 8, for every alpha
// from 1 to 254 and every pair of channel values.
TEST(ImageDrawing, BlendMatchesThePackedRule) {
  auto reference = [](std::uint32_t s, std::uint32_t d, int a) {
    const int srb = static_cast<int>(s & 0x00FF00FF), drb = static_cast<int>(d & 0x00FF00FF);
    const int sg = static_cast<int>(s & 0x0000FF00), dg = static_cast<int>(d & 0x0000FF00);
    const int rb = (drb + ((a * (srb - drb)) >> 8)) & 0x00FF00FF;
    const int g = (dg + ((a * (sg - dg)) >> 8)) & 0x0000FF00;
    // The two masks leave red and blue in other bytes than green, so OR joins them without mixing.
    // The top byte is 0xFF because the target below is an image.
    return static_cast<std::uint32_t>(rb | g) | 0xFF000000u;
  };
  Target t(256, 256, false);
  std::vector<std::uint32_t> dst(256 * 256);
  ArrayReference<int> src(new Array<int>(256 * 256));
  // Row sv and column dv stand for one pair of values, so a single 256 by 256 draw covers a whole
  // table of pairs for one alpha.
  for (int sv = 0; sv < 256; ++sv) {
    for (int dv = 0; dv < 256; ++dv) {
      // Different values in the three channels, so a carry or borrow
      // between them shows.
      dst[sv * 256 + dv] = static_cast<std::uint32_t>(dv << 16 | (255 - dv) << 8 | (dv ^ 0xA5));
    }
  }
  // Alpha 0 and 255 are left out because they do not blend: one writes nothing and the other
  // copies the word.
  for (int a = 1; a <= 254; ++a) {
    for (int sv = 0; sv < 256; ++sv)
      for (int dv = 0; dv < 256; ++dv)
        src[sv * 256 + dv] = static_cast<int>(static_cast<std::uint32_t>(a) << 24 |
                                              static_cast<std::uint32_t>(sv << 16 | (sv ^ 0x3C) << 8 | (255 - sv)));
    // The draw for the previous alpha has changed the target, so the starting words are put back
    // before each one.
    std::copy(dst.begin(), dst.end(), t.pixels());
    // 255 columns: rows of groups of four and a tail; the last column stays.
    t.g().drawRGB(src, 0, 256, 0, 0, 255, 256, true);
    for (int i = 0; i < 256 * 256; ++i) {
      // Column 255 must keep its starting word, whose top byte is 0, while the blended words carry
      // 0xFF. A loop that runs one pixel too far in a row therefore shows up here.
      const std::uint32_t want = i % 256 == 255 ? dst[i] : reference(static_cast<std::uint32_t>(src[i]), dst[i], a);
      // A plain comparison keeps some 16 million pixels out of the assertion macros, and FAIL
      // leaves the test at the first difference.
      if (t.pixels()[i] != want) {
        FAIL() << "alpha " << a << " at " << i << std::hex << " got " << t.pixels()[i] << " want " << want;
      }
    }
  }
}

// A repeated row of one word (the game's translucent rectangles) follows
// the same rules as any other source.
TEST(ImageDrawing, RepeatedRowOfOneWord) {
  // Works out each channel on its own, unlike the packed form, so the two tests reach the expected
  // words in different ways.
  auto rule = [](std::uint32_t s, std::uint32_t d, bool screen) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return screen ? s & 0x00FFFFFFu : s;
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
      const int sc = (s >> shift) & 255, dc = (d >> shift) & 255;
      // The alpha becomes a double before the product, since an unsigned alpha times a negative
      // difference would wrap. The floor matters for darkening: alpha 128 with 0 over 255 is
      // -127.5, which rounds down to -128 and leaves 127, where cutting the fraction off would
      // leave 128.
      const int v = dc + static_cast<int>(std::floor(static_cast<double>(a) * (sc - dc) / 256.0));
      out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out | (screen ? 0u : 0xFF000000u);
  };
  for (bool screen : {false, true}) {
    // The alphas are 0, 1, 128, 254 and 255: both special cases, both ends of the blending range
    // and its middle.
    for (std::uint32_t word : {0x00FFFFFFu, 0x01FFFFFFu, 0x80FFFFFFu, 0x80123456u, 0xFE000000u, 0xFF804020u}) {
      // A width of 13 is not a multiple of four, so a loop working in groups of four has a tail to
      // finish.
      const int w = 13, h = 5;
      // The array holds one row only. The draw below passes scan length 0, so all five rows read
      // these 13 words and nothing past them.
      ArrayReference<int> row(new Array<int>(w));
      for (int i = 0; i < w; ++i) row[i] = static_cast<int>(word);
      Target t(16, 8, screen);
      // Neighbouring pixels differ, so the blend cannot reuse one destination word for the row.
      // The set bit 30 keeps the top byte nonzero, which shows whether a blend on the screen
      // clears it.
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) t.set(x, y, static_cast<std::uint32_t>(x * 0x10305 + y * 0x2B0911) | 0x40000000u);
      std::vector<std::uint32_t> before(t.pixels(), t.pixels() + 16 * 8);
      t.g().drawRGB(row, 0, 0, 1, 2, w, h, true);
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
          const std::uint32_t d = before[y * 16 + x];
          // The draw covers columns 1 to 13 and rows 2 to 6, which leaves untouched pixels on all
          // four sides to check.
          const bool inside = x >= 1 && x < 1 + w && y >= 2 && y < 2 + h;
          ASSERT_EQ(t.at(x, y), inside ? rule(word, d, screen) : d)
              << std::hex << "word " << word << " screen " << screen << " at " << std::dec << x << "," << y;
        }
      }
    }
  }
}

TEST(ImageDrawing, DrawImagePlacement) {
  Target t(12, 12, false);
  Reference<Image> img = numbered(10, 10);
  t.g().drawImage(img, -3, 0, 0);
  // Three columns fall off the left edge, so target column 0 shows image column 3 and column 6
  // shows the last one, 9.
  for (int x = 0; x <= 6; ++x) EXPECT_EQ(t.at(x, 0), img->pixels[x + 3]) << x;
  // The first column past the picture, as 10 - 3 = 7.
  EXPECT_EQ(t.at(7, 0), 0u);
  EXPECT_EQ(t.at(6, 9), img->pixels[9 * 10 + 9]);

  Target u(20, 20, false);
  // The current colour must have no effect on a picture: the pixels checked below stay green, not
  // white.
  u.g().setColor(0xFFFFFF);
  // Centring subtracts half the size in whole numbers: 10 - 5 / 2 = 8, so the picture covers 8 to
  // 12 both ways.
  u.g().drawImage(filled(5, 5, 0xFF00FF00u), 10, 10, Graphics::HCENTER | Graphics::VCENTER);
  EXPECT_TRUE(u.untouchedOutside(8, 8, 13, 13));
  EXPECT_EQ(u.at(8, 8), 0xFF00FF00u);
  EXPECT_EQ(u.at(12, 12), 0xFF00FF00u);

  Target v(20, 20, false);
  v.g().translate(5, 6);
  // The translation is added to the anchored position: the left edge is 5 + 4 - 3 = 6 and the top
  // edge is 6 + 3 - 2 = 7.
  v.g().drawImage(numbered(3, 2), 4, 3, Graphics::RIGHT | Graphics::BOTTOM);
  EXPECT_TRUE(v.untouchedOutside(6, 7, 9, 9));
  EXPECT_EQ(v.at(6, 7), 0xFF000000u);
  EXPECT_EQ(v.at(8, 8), 0xFF000102u);
}

// The mapping of each transform, checked against the transforms composed
// from a left-right mirror and quarter turns clockwise.
struct Grid {
  int w, h;
  std::vector<std::uint32_t> px;
  std::uint32_t at(int x, int y) const { return px[y * w + x]; }
};
// Reads from g and writes into a copy. Swapping in place would overwrite pixels that are still to
// be read.
Grid mirror(const Grid& g) {
  Grid r{g.w, g.h, g.px};
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) r.px[y * g.w + x] = g.at(g.w - 1 - x, y);
  return r;
}
// The sides swap, and the left column read from the bottom up becomes the top row. For a region 4
// wide and 3 high, result pixel (0, 0) comes from (0, 2).
Grid turnClockwise(const Grid& g) {
  Grid r{g.h, g.w, std::vector<std::uint32_t>(g.px.size())};
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) r.px[y * r.w + x] = g.at(y, g.h - 1 - x);
  return r;
}
// The order counts, because a mirror followed by a quarter turn is not the same picture as the
// turn followed by the mirror. Transform 1, a mirror and two turns, comes out as a top-bottom
// flip. The grid is passed by value, so the caller's region survives for the next transform.
Grid turned(Grid g, int transform) {
  // {mirror first, quarter turns}
  static const int kSteps[8][2] = {{0, 0}, {1, 2}, {1, 0}, {0, 2}, {1, 3}, {0, 1}, {0, 3}, {1, 1}};
  if (kSteps[transform][0]) g = mirror(g);
  for (int i = 0; i < kSteps[transform][1]; ++i) g = turnClockwise(g);
  return g;
}

TEST(ImageDrawing, RegionTransforms) {
  // The image is larger than the region on all sides and its words are distinct, so a read from
  // outside the region or from the wrong pixel cannot match by chance.
  Reference<Image> img = numbered(9, 7);
  const int xSrc = 2, ySrc = 1, w = 4, h = 3;
  Grid region{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) region.px.push_back(img->pixels[(ySrc + y) * 9 + xSrc + x]);
  for (int tr = 0; tr < 8; ++tr) {
    SCOPED_TRACE(tr);
    const Grid want = turned(region, tr);
    // Bit 2 of the transform marks the ones with an odd number of quarter turns, 4 to 7, whose
    // width and height change places.
    EXPECT_EQ(want.w, tr & 4 ? h : w);
    Target t(10, 10, false);
    t.g().drawRegion(img, xSrc, ySrc, w, h, tr, 1, 2, 0);
    EXPECT_TRUE(t.untouchedOutside(1, 2, 1 + want.w, 2 + want.h));
    for (int y = 0; y < want.h; ++y)
      for (int x = 0; x < want.w; ++x) EXPECT_EQ(t.at(1 + x, 2 + y), want.at(x, y)) << x << "," << y;
  }
}

TEST(ImageDrawing, RegionCases) {
  Reference<Image> img = numbered(16, 8);
  auto src = [&](int x, int y) { return img->pixels[y * 16 + x]; };
  {
    // Transform 5 of a region 4 wide and 2 high: 2 columns by 4 rows.
    Target t(10, 10, false);
    t.g().drawRegion(img, 3, 2, 4, 2, Graphics::TRANS_ROT90, 0, 0, 0);
    EXPECT_TRUE(t.untouchedOutside(0, 0, 2, 4));
    // The region's left column, read upwards, forms the top row: source row 3 comes first, then
    // row 2.
    EXPECT_EQ(t.at(0, 0), src(3, 3));
    EXPECT_EQ(t.at(1, 0), src(3, 2));
  }
  {
    // Transform 2 anchored RIGHT at x 100.
    Target t(110, 4, false);
    // RIGHT puts the edge before column 100, so six columns land on 94 to 99. The mirror then
    // shows source column 5 + 5 = 10 first and column 5 last.
    t.g().drawRegion(img, 5, 0, 6, 1, Graphics::TRANS_MIRROR, 100, 0, Graphics::RIGHT);
    EXPECT_TRUE(t.untouchedOutside(94, 0, 100, 1));
    EXPECT_EQ(t.at(94, 0), src(10, 0));
    EXPECT_EQ(t.at(99, 0), src(5, 0));
  }
  // Cut down to three bits these would be 0, 7, 4 and 0, all valid transforms, so the whole value
  // has to be rejected. The empty rectangle in the check means that no pixel at all may change.
  for (int bad : {8, -1, 12, static_cast<int>(0x80000000u)}) {
    Target t(20, 20, false);
    t.g().drawRegion(img, 0, 0, 4, 4, bad, 0, 0, 0);
    EXPECT_TRUE(t.untouchedOutside(0, 0, 0, 0)) << bad;
  }
  {
    // Transform 1 cut at the top by the clip: the lower rows still come
    // from the top rows of the region.
    Target t(10, 10, false);
    t.g().setClip(0, 2, 10, 8);
    // Unclipped, target row y shows region row 3 - y. With rows 0 and 1 clipped away, row 2 must
    // show region row 1 and row 3 region row 0, so the clip must not shift the source.
    t.g().drawRegion(img, 0, 0, 3, 4, Graphics::TRANS_MIRROR_ROT180, 0, 0, 0);
    EXPECT_TRUE(t.untouchedOutside(0, 2, 3, 4));
    EXPECT_EQ(t.at(0, 2), src(0, 1));
    EXPECT_EQ(t.at(2, 3), src(2, 0));
  }
  {
    // Empty or negative sizes draw nothing.
    Target t(10, 10, false);
    t.g().drawRegion(img, 0, 0, 0, 4, 0, 0, 0, 0);
    // With a quarter turn the negative height becomes the width on the target, so the size check
    // has to hold for both axes.
    t.g().drawRegion(img, 0, 0, 4, -2, 5, 0, 0, 0);
    EXPECT_TRUE(t.untouchedOutside(0, 0, 0, 0));
  }
}

// Clipping only removes destination pixels: for random regions, transforms,
// anchors, translations and clips, the pixels inside the clip are those of
// the same drawing without a clip, and nothing else changes.
TEST(ImageDrawing, ClippingOnlyRemovesPixels) {
  // The fixed seed makes a reported iteration number reproducible with the same library.
  std::mt19937 rng(7);
  auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Reference<Image> img = numbered(24, 20);
  // The last anchor sets two horizontal bits. The test only compares two drawings with each other,
  // so it needs no view on which bit wins.
  const int anchors[] = {0, Graphics::HCENTER | Graphics::VCENTER, Graphics::RIGHT | Graphics::BOTTOM,
                         Graphics::RIGHT | Graphics::HCENTER | Graphics::TOP};
  for (int iter = 0; iter < 3000; ++iter) {
    const bool screen = iter & 1;
    const int op = iter % 3;
    // The offsets are limited by the size just drawn, so the region lies wholly inside the 24 by
    // 20 source.
    const int tr = r(0, 7), w = r(1, 12), h = r(1, 12), xs = r(0, 24 - w), ys = r(0, 20 - h);
    const int x = r(-20, 40), y = r(-20, 40), anchor = anchors[r(0, 3)], tx = r(-8, 8), ty = r(-8, 8);
    // Both drawings run this with the same captured values, and no random number is taken inside
    // it. Otherwise the two pictures would differ for reasons other than the clip.
    auto draw = [&](Graphics& g) {
      g.translate(tx, ty);
      if (op == 0) {
        g.drawRegion(img, xs, ys, w, h, tr, x, y, anchor);
      } else if (op == 1) {
        g.drawImage(img, x, y, anchor, iter & 2);
      } else {
        ArrayReference<int> rgb(new Array<int>(24 * 20));
        for (int i = 0; i < 24 * 20; ++i) rgb[i] = static_cast<int>(img->pixels[i]);
        g.drawRGB(rgb, ys * 24 + xs, 24, x, y, w, h, iter & 2);
      }
    };
    Target full(32, 32, screen, 0x01020304u);
    draw(full.g());
    Target t(32, 32, screen, 0x01020304u);
    // Set before draw() translates, so these are untranslated coordinates. The limits read next
    // are compared directly with target pixels.
    t.g().setClip(r(-10, 30), r(-10, 30), r(-5, 30), r(-5, 30));
    const int cx0 = t.g().clipX, cy0 = t.g().clipY, cx1 = t.g().clipRight, cy1 = t.g().clipBottom;
    draw(t.g());
    ASSERT_TRUE(t.guardsIntact());
    for (int py = 0; py < 32; ++py) {
      for (int px = 0; px < 32; ++px) {
        const bool inside = px >= cx0 && px < cx1 && py >= cy0 && py < cy1;
        const std::uint32_t want = inside ? full.at(px, py) : 0x01020304u;
        ASSERT_EQ(t.at(px, py), want) << "iteration " << iter << " op " << op << " at " << px << "," << py;
      }
    }
  }
}

// Sources that mix alpha 0, 255 and partial values within every group of
// four pixels, drawn by all three operations with every transform, anchor,
// clip and target, against the rules applied one pixel at a time; then a
// source known to be opaque, which takes the copy paths, against the same
// rules.
class ImageRules : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Sources, ImageRules, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Opaque" : "MixedAlpha"; });

TEST_P(ImageRules, AgainstThePixelRules) {
  const bool allOpaque = GetParam();
  std::mt19937 rng(2024);
  auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  constexpr int kIw = 23, kIh = 19;
  Reference<Image> img = Image::createImage(kIw, kIh);
  ArrayReference<int> rgb(new Array<int>(kIw * kIh));
  for (int i = 0; i < kIw * kIh; ++i) {
    // Zero, full and partial alpha each get about a third of the pixels. The array is built anew
    // for each pixel, so the partial value varies too.
    const std::uint32_t alphas[] = {0u, 255u, static_cast<std::uint32_t>(r(1, 254))};
    const std::uint32_t alpha = allOpaque ? 255u : alphas[r(0, 2)];
    const std::uint32_t word = alpha << 24 | (static_cast<std::uint32_t>(rng()) & 0x00FFFFFFu);
    img->pixels[i] = word;
    rgb[i] = static_cast<int>(word);
  }
  markOpacity(*img);
  // Makes sure each parameter value really reaches its own path: the mixed source must contain a
  // word that is not opaque.
  ASSERT_EQ(img->opaque, allOpaque);
  // keepTop stands for drawImage, which stores an opaque word unchanged on the screen where the
  // other two operations clear its top byte.
  auto rule = [](std::uint32_t s, std::uint32_t d, bool screen, bool keepTop) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return screen && !keepTop ? s & 0x00FFFFFFu : s;
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
      const int sc = (s >> shift) & 255, dc = (d >> shift) & 255;
      const int num = static_cast<int>(a) * (sc - dc);
      // Integer division drops the fraction towards zero, so negative products are rounded by hand
      // to get the floor: -255 gives -((255 + 255) / 256) = -1, and -256 gives -1 as well.
      out |= static_cast<std::uint32_t>(dc + (num >= 0 ? num / 256 : -((-num + 255) / 256))) << shift;
    }
    return out | (screen ? 0u : 0xFF000000u);
  };
  const int anchors[] = {0, Graphics::HCENTER | Graphics::VCENTER, Graphics::RIGHT | Graphics::BOTTOM};
  for (int iter = 0; iter < 1500; ++iter) {
    const bool screen = iter & 1;
    const int op = iter % 3;  // 0 drawRegion, 1 drawImage, 2 drawRGB
    const int tr = r(0, 7), w = r(1, 13), h = r(1, 13), xs = r(0, kIw - w), ys = r(0, kIh - h);
    const int x = r(-10, 30), y = r(-10, 30), anchor = anchors[r(0, 2)];
    // About one draw in four uses scan length 0, which repeats the first row of the region for the
    // full height.
    const int scan = r(0, 3) == 0 ? 0 : kIw;
    Target t(28, 28, screen);
    for (int py = 0; py < 28; ++py)
      for (int px = 0; px < 28; ++px) t.set(px, py, static_cast<std::uint32_t>(rng()));
    std::vector<std::uint32_t> before(t.pixels(), t.pixels() + 28 * 28);
    Graphics& g = t.g();
    // The translation comes before the clip, and the clip limits and translation are read back
    // from the context, so source() below works in target pixels.
    g.translate(r(-4, 4), r(-4, 4));
    g.setClip(r(-5, 20), r(-5, 20), r(0, 30), r(0, 30));
    const int cx0 = g.clipX, cy0 = g.clipY, cx1 = g.clipRight, cy1 = g.clipBottom;
    // The expected source index of each destination pixel, or -1.
    auto source = [&](int px, int py) -> int {
      if (px < cx0 || px >= cx1 || py < cy0 || py >= cy1) return -1;
      if (op == 0) {
        // The anchor applies to the size on the target, so width and height are swapped before
        // applyAnchor moves X0 and Y0.
        const int dw = tr & 4 ? h : w, dh = tr & 4 ? w : h;
        int X0 = x, Y0 = y;
        Graphics::applyAnchor(X0, Y0, dw, dh, anchor);
        X0 += g.translateX;
        Y0 += g.translateY;
        const int u = px - X0, v = py - Y0;
        if (u < 0 || u >= dw || v < 0 || v >= dh) return -1;
        // The inverse mapping: for offset (u, v) on the target, a is the column and b the row
        // inside the region. Transform 5 with w 4 and h 2 takes (0, 0) from column 0, row 1, which
        // agrees with RegionCases.
        const int a[8] = {u, u, w - 1 - u, w - 1 - u, v, v, w - 1 - v, w - 1 - v};
        const int b[8] = {v, h - 1 - v, v, h - 1 - v, u, h - 1 - u, u, h - 1 - u};
        return (ys + b[tr]) * kIw + xs + a[tr];
      }
      int X0 = x, Y0 = y;
      // drawRGB has no anchor, so its x and y are already the top left corner before translation.
      if (op == 1) Graphics::applyAnchor(X0, Y0, kIw, kIh, anchor);
      X0 += g.translateX;
      Y0 += g.translateY;
      const int u = px - X0, v = py - Y0;
      if (op == 1) return u >= 0 && u < kIw && v >= 0 && v < kIh ? v * kIw + u : -1;
      return u >= 0 && u < w && v >= 0 && v < h ? ys * kIw + xs + v * scan + u : -1;
    };
    // Worked out before the draw, so the expectation depends on nothing the draw might change.
    std::vector<int> expectedSource(28 * 28);
    for (int py = 0; py < 28; ++py)
      for (int px = 0; px < 28; ++px) expectedSource[py * 28 + px] = source(px, py);
    if (op == 0) {
      g.drawRegion(img, xs, ys, w, h, tr, x, y, anchor);
    } else if (op == 1) {
      g.drawImage(img, x, y, anchor, false);
    } else {
      g.drawRGB(rgb, ys * kIw + xs, scan, x, y, w, h, true);
    }
    ASSERT_TRUE(t.guardsIntact());
    for (int i = 0; i < 28 * 28; ++i) {
      const int si = expectedSource[i];
      // rgb holds the same words as the image, so one lookup serves all three operations. Pixels
      // without a source must keep their earlier word, top byte included.
      const std::uint32_t want = si < 0 ? before[i] : rule(img->pixels[si], before[i], screen, op == 1);
      ASSERT_EQ(t.pixels()[i], want) << "iteration " << iter << " op " << op << " transform " << tr << " at "
                                     << i % 28 << "," << i / 28;
    }
  }
}

// Placements whose sums leave the 32-bit range draw nothing outside the clip.
TEST(ImageDrawing, WrappingSumsStayInTheClip) {
  // With x at kMax - 3 and a width of 16, the right edge wraps to a negative number. An edge test
  // made on the wrapped sum could then let writes through far from the target.
  constexpr int kMax = 0x7FFFFFFF;
  Reference<Image> img = numbered(16, 16);
  // Scan length 0 keeps the reads within one row, and the widest draw below takes 40 words, so 64
  // are enough.
  ArrayReference<int> rgb(new Array<int>(64));
  const std::function<void(Graphics&)> ops[] = {
      [&](Graphics& g) { g.drawImage(img, kMax - 3, 0, 0); },
      [&](Graphics& g) { g.drawImage(img, kMax - 3, kMax - 3, 0, true); },
      [&](Graphics& g) { g.drawRegion(img, 0, 0, 16, 16, 5, kMax - 3, 4, 0); },
      [&](Graphics& g) { g.drawRegion(img, 0, 0, 16, 16, 2, 4, kMax - 1, 0); },
      [&](Graphics& g) { g.drawRGB(rgb, 0, 0, 10, 10, kMax, 3, true); },
      [&](Graphics& g) { g.drawRGB(rgb, 0, 0, kMax - 1, 10, 40, 3, false); },
  };
  for (const auto& op : ops) {
    Target t(24, 24, true);
    t.g().setClip(2, 2, 20, 20);
    op(t.g());
    EXPECT_TRUE(t.guardsIntact());
    // Only the outside is checked. What a wrapped placement leaves inside the clip is left open.
    EXPECT_TRUE(t.untouchedOutside(2, 2, 22, 22));
  }
}

TEST(ImageDrawing, DrawRGBRows) {
  ArrayReference<int> rgb(new Array<int>(12));
  for (int i = 0; i < 12; ++i) rgb[i] = static_cast<int>(0xFF000000u + i);
  {
    Target t(4, 4, false);
    // Two columns and one row are cut off, so the first visible pixel is word 1 * 4 + 2 = 6 and
    // the one below it is word 10.
    t.g().drawRGB(rgb, 0, 4, -2, -1, 4, 3, true);
    EXPECT_EQ(t.at(0, 0), 0xFF000006u);
    EXPECT_EQ(t.at(1, 0), 0xFF000007u);
    EXPECT_EQ(t.at(0, 1), 0xFF00000Au);
    EXPECT_TRUE(t.untouchedOutside(0, 0, 2, 2));
  }
  {
    // Scan length 0 repeats one row; a negative one walks upwards.
    Target t(3, 3, false);
    t.g().drawRGB(rgb, 1, 0, 0, 0, 3, 3, true);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(t.at(2, y), 0xFF000003u);
    Target u(3, 3, false);
    // The rows start at words 8, 4 and 0, so pixel (1, 1) is word 5 and pixel (2, 2) is word 2.
    u.g().drawRGB(rgb, 8, -4, 0, 0, 3, 3, false);
    EXPECT_EQ(u.at(0, 0), 0xFF000008u);
    EXPECT_EQ(u.at(1, 1), 0xFF000005u);
    EXPECT_EQ(u.at(2, 2), 0xFF000002u);
  }
  {
    Target t(3, 3, false);
    t.g().drawRGB(rgb, 0, 4, 0, 0, 0, 3, true);
    t.g().drawRGB(rgb, 0, 4, 0, 0, 3, -1, false);
    // Column 3 is the first one past the right edge, so a draw of normal size must also leave the
    // target alone.
    t.g().drawRGB(rgb, 0, 4, 3, 0, 3, 3, false);
    EXPECT_TRUE(t.untouchedOutside(0, 0, 0, 0));
  }
}

TEST(ImageDrawing, ImageTargetGraphics) {
  Reference<Image> img = Image::createImage(6, 4);
  Reference<Graphics> g = img->getGraphics();
  ASSERT_TRUE(g);
  EXPECT_FALSE(g->screenTarget);
  EXPECT_EQ(g->getClipWidth(), 6);
  EXPECT_EQ(g->getClipHeight(), 4);
  g->setColor(0x123456);
  g->fillRect(1, 1, 2, 2);
  // The colour was given without a top byte, and the fill stores it with alpha 255.
  EXPECT_EQ(img->pixels[1 * 6 + 1], 0xFF123456u);
  EXPECT_EQ(img->pixels[0], 0xFF000000u);
  Reference<Graphics> h = img->getGraphics();
  // Both references are still held here, so the second context cannot have been given the address
  // of a freed first one.
  EXPECT_NE(g.object, h.object);  // a new context on every call
  // The colour set through g does not carry over; a new context starts with black.
  EXPECT_EQ(h->getColor(), 0);
}

// A mutable image is made opaque and every drawing on it stores alpha 255,
// so its opaque mark holds whatever is drawn, translucent sources included.
TEST(ImageDrawing, MutableImagesStayOpaqueUnderEveryDrawing) {
  Reference<Image> img = Image::createImage(20, 20);
  EXPECT_TRUE(img->opaque);
  Reference<Image> sprite = filled(8, 8, 0x80123456u);
  // Together with the translucent fill, these two words give the sprite all three kinds of alpha.
  sprite->pixels[3] = 0x00FFFFFFu;
  sprite->pixels[4] = 0xFF00FF00u;
  markOpacity(*sprite);
  ASSERT_FALSE(sprite->opaque);
  ArrayReference<int> rgb(new Array<int>(64));
  for (int i = 0; i < 64; ++i) rgb[i] = static_cast<int>(sprite->pixels[i]);
  Reference<Graphics> g = img->getGraphics();
  const std::function<void()> ops[] = {
      [&] { g->drawImage(sprite, 1, 1, 0, false); },
      [&] { g->drawImage(sprite, 5, 3, 0, true); },
      [&] { g->drawRegion(sprite, 0, 0, 8, 8, Graphics::TRANS_ROT90, 9, 2, 0); },
      [&] { g->drawRGB(rgb, 0, 8, 4, 11, 8, 8, true); },
      [&] { g->drawRGB(rgb, 0, 8, 11, 11, 8, 8, false); },
      [&] { g->setColor(0x00ABCDEF); g->fillRect(2, 14, 5, 3); },
      [&] { g->fillArc(0, 0, 12, 9, 0, 360); },
      [&] { g->drawLine(0, 19, 19, 0); },
      [&] { g->fillTriangle(0, 0, 19, 5, 7, 19); },
  };
  // The drawings pile up on one image, and all 400 pixels are checked after each, so a failure
  // shows up right after the operation that caused it.
  for (const auto& op : ops) {
    op();
    for (int i = 0; i < 400; ++i) ASSERT_EQ(img->pixels[i] >> 24, 255u) << "pixel " << i;
  }
  // Drawn on the screen it takes the copy path and gives the blend's words.
  Target a(24, 24, true), b(24, 24, true);
  a.g().drawRegion(img, 0, 0, 20, 20, Graphics::TRANS_MIRROR, 2, 2, 0);
  // Only the mark changes, not the pixels. The second draw must therefore look at each word's
  // alpha, and its picture has to equal the first one word for word.
  img->opaque = false;
  b.g().drawRegion(img, 0, 0, 20, 20, Graphics::TRANS_MIRROR, 2, 2, 0);
  EXPECT_EQ(std::vector<std::uint32_t>(a.pixels(), a.pixels() + 576),
            std::vector<std::uint32_t>(b.pixels(), b.pixels() + 576));
}

}  // namespace
