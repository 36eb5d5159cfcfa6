// The drawing context's state: clip arithmetic, translation, colours, the
// anchor rule, fillRect and the text operations (measured, never drawn).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/headless/HeadlessHost.h"
#include "java/lang/String.h"
#include "javax/microedition/lcdui/Font.h"
#include "render/RenderTarget.h"

namespace {

using javax::microedition::lcdui::Font;
using javax::microedition::lcdui::Graphics;
using render_test::Target;

struct Clip {
  int x, y, w, h;
};
// Reads through the getters, so the position is relative to the current translation, unlike the
// fields clipX and clipY.
Clip clipOf(Graphics& g) { return {g.getClipX(), g.getClipY(), g.getClipWidth(), g.getClipHeight()}; }

TEST(Context, FreshScreenContext) {
  Target t(320, 480, true);
  Graphics& g = t.g();
  EXPECT_EQ(g.getClipX(), 0);
  EXPECT_EQ(g.getClipY(), 0);
  EXPECT_EQ(g.getClipWidth(), 320);
  EXPECT_EQ(g.getClipHeight(), 480);
  EXPECT_EQ(g.getColor(), 0);
  EXPECT_EQ(g.getTranslateX(), 0);
  EXPECT_EQ(g.getTranslateY(), 0);
  // The depth that Target hands to the constructor, stored unchanged.
  EXPECT_EQ(g.colorScheme, 24);
}

// Each case: translation, then a sequence of setClip (s) / clipRect (c)
// calls, then the clip as the getters report it.
struct ClipCase {
  const char* name;
  int tx, ty;
  // Applied in order: 's' replaces the clip and 'c' can only shrink it.
  std::vector<std::pair<char, Clip>> calls;
  Clip expected;
};

TEST(Context, ClipArithmetic) {
  // The clip is kept as edges, and a size is right minus left or bottom minus top, not raised to
  // 0. Above the target, y -30 with height 20 gives bottom -10; the top is raised to 0, so the
  // height reads -10. For the disjoint pair, the left edge is max(10, 30) = 30 and the right edge
  // min(20, 35) = 20, so the width is -10. Code that uses the clip must therefore treat negative
  // sizes as empty.
  const std::vector<ClipCase> cases = {
      {"left of the target", 0, 0, {{'s', {-10, 0, 100, 480}}}, {0, 0, 90, 480}},
      {"clipRect cannot widen it", 0, 0, {{'s', {-10, 0, 100, 480}}, {'c', {0, 0, 320, 480}}}, {0, 0, 90, 480}},
      {"right of the target", 0, 0, {{'s', {400, 0, 50, 50}}}, {320, 0, 0, 50}},
      {"at the right edge", 0, 0, {{'s', {320, 0, 50, 50}}}, {320, 0, 0, 50}},
      {"below the target", 0, 0, {{'s', {0, 500, 50, 50}}}, {0, 480, 50, 0}},
      {"above the target", 0, 0, {{'s', {5, -30, 10, 20}}}, {5, 0, 10, -10}},
      {"beyond the far edges", 0, 0, {{'s', {300, 470, 50, 50}}}, {300, 470, 20, 10}},
      {"negative width stays negative", 0, 0, {{'s', {10, 10, -5, 4}}}, {10, 10, -5, 4}},
      {"translated", 10, 20, {{'s', {0, 0, 5, 5}}}, {0, 0, 5, 5}},
      {"intersection", 0, 0, {{'s', {10, 10, 100, 100}}, {'c', {50, 0, 100, 30}}}, {50, 10, 60, 20}},
      {"disjoint gives empty", 0, 0, {{'s', {10, 10, 10, 10}}, {'c', {30, 30, 5, 5}}}, {30, 30, -10, -10}},
      {"translated intersection", 5, 5, {{'s', {0, 0, 20, 20}}, {'c', {10, -10, 20, 20}}}, {10, 0, 10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new target for each case, since clipRect would otherwise intersect with the clip of the
    // case before.
    Target t(320, 480, true);
    Graphics& g = t.g();
    g.translate(c.tx, c.ty);
    for (const auto& [op, r] : c.calls) {
      if (op == 's') {
        g.setClip(r.x, r.y, r.w, r.h);
      } else {
        g.clipRect(r.x, r.y, r.w, r.h);
      }
    }
    const Clip got = clipOf(g);
    EXPECT_EQ(got.x, c.expected.x);
    EXPECT_EQ(got.y, c.expected.y);
    EXPECT_EQ(got.w, c.expected.w);
    EXPECT_EQ(got.h, c.expected.h);
  }
}

TEST(Context, TranslateLeavesTheClipOnTheTarget) {
  Target t(40, 40, false);
  Graphics& g = t.g();
  g.translate(10, 20);
  g.setClip(0, 0, 5, 5);
  EXPECT_EQ(g.getClipX(), 0);
  // The fields hold target coordinates: 0 + 10 on the left and 10 + 5 on the right, with right and
  // bottom exclusive.
  EXPECT_EQ(g.clipX, 10);
  EXPECT_EQ(g.clipRight, 15);
  EXPECT_EQ(g.clipY, 20);
  EXPECT_EQ(g.clipBottom, 25);
  // Moving the origin back leaves the edges alone, so the getter, which subtracts the translation,
  // now reports 10 instead of 0.
  g.translate(-10, -20);
  EXPECT_EQ(g.getClipX(), 10);
  EXPECT_EQ(g.getClipY(), 20);
  g.setColor(0xFFFFFF);
  g.fillRect(0, 0, 40, 40);
  EXPECT_TRUE(t.untouchedOutside(10, 20, 15, 25));
  EXPECT_EQ(t.at(10, 20), 0xFFFFFFFFu);
  // The last pixel inside the clip, as column 15 and row 25 are already outside.
  EXPECT_EQ(t.at(14, 24), 0xFFFFFFFFu);
}

TEST(Context, Colours) {
  Target t(4, 4, false);
  Graphics& g = t.g();
  // The top byte is kept by getColor but must not leak into the red component.
  g.setColor(static_cast<int>(0x80123456u));
  EXPECT_EQ(static_cast<unsigned>(g.getColor()), 0x80123456u);
  EXPECT_EQ(g.getRedComponent(), 0x12);
  EXPECT_EQ(g.getGreenComponent(), 0x34);
  EXPECT_EQ(g.getBlueComponent(), 0x56);
  // Each component is cut to its low 8 bits, not clamped: 300 becomes 0x2C, -1 becomes 0xFF and
  // 256 becomes 0.
  g.setColor(300, -1, 256);
  EXPECT_EQ(g.getColor(), 0x2CFF00);
  // A negative colour checks that the shifted components are masked; sign extension would give -1
  // for red.
  g.setColor(-1);
  EXPECT_EQ(g.getRedComponent(), 255);
  EXPECT_EQ(g.getBlueComponent(), 255);
}

// fillRect's word on each kind of target, before and after setColor.
TEST(Context, FillRectWords) {
  struct Case {
    bool screen;
    bool setColor;
    std::uint32_t color;
    std::uint32_t expected;
  };
  // On an image setColor forces the top byte to 0xFF, on the screen it clears it. Before any
  // setColor the word is plain 0 on both, so on an image an unset colour and an explicit black
  // differ: 0x00000000 against 0xFF000000.
  const Case cases[] = {
      {false, true, 0x80123456u, 0xFF123456u},
      {true, true, 0x80123456u, 0x00123456u},
      {false, false, 0, 0x00000000u},
      {true, false, 0, 0x00000000u},
      {false, true, 0x00000000u, 0xFF000000u},
  };
  for (const auto& c : cases) {
    // The background differs from all the expected words, so a fill that writes 0 can be told from
    // no fill at all.
    Target t(3, 3, c.screen, 0x5A5A5A5Au);
    if (c.setColor) t.g().setColor(static_cast<int>(c.color));
    t.g().fillRect(0, 0, 3, 3);
    EXPECT_EQ(t.at(1, 1), c.expected) << "screen " << c.screen << " colour " << std::hex << c.color;
  }
}

TEST(Context, FillRectCoverage) {
  struct Case {
    const char* name;
    int x, y, w, h;
    std::vector<std::string> picture;
  };
  // A fill covers x up to but not including x + w, and a zero or negative size covers nothing. Cut
  // at the top left, -5 + 7 leaves columns 0 and 1.
  const std::vector<Case> cases = {
      {"zero width", 0, 0, 0, 10, {"......", "......", "......", "......", "......"}},
      {"negative height", 0, 0, 10, -1, {"......", "......", "......", "......", "......"}},
      {"w columns, not w + 1", 1, 1, 3, 2, {"......", ".###..", ".###..", "......", "......"}},
      {"cut at the top left", -5, -5, 7, 7, {"##....", "##....", "......", "......", "......"}},
      {"cut at the bottom right", 4, 3, 10, 10, {"......", "......", "......", "....##", "....##"}},
      {"wholly outside", 6, 0, 3, 3, {"......", "......", "......", "......", "......"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Target t(6, 5, false);
    t.g().setColor(0xFFFFFF);
    t.g().fillRect(c.x, c.y, c.w, c.h);
    EXPECT_EQ(render_test::joined(t.picture()), render_test::joined(c.picture));
  }
  Target t(20, 20, false);
  t.g().setColor(0xFFFFFF);
  t.g().fillRect(-5, -5, 10, 10);
  EXPECT_TRUE(t.untouchedOutside(0, 0, 5, 5));
  EXPECT_EQ(t.at(4, 4), 0xFFFFFFFFu);
}

TEST(Context, EmptyClipDrawsNothing) {
  Target t(320, 40, false);
  // Both the left and the right edge are cut to 320, which leaves a clip of width 0.
  t.g().setClip(400, 0, 50, 50);
  t.g().setColor(0xFFFFFF);
  t.g().fillRect(0, 0, 320, 40);
  // This one also crosses the right edge of the target. A write past a row would land in the next
  // row, or in the guard words after the last one.
  t.g().fillRect(310, 0, 50, 40);
  // The rectangle is empty, so every pixel counts as outside and must still be background.
  EXPECT_TRUE(t.untouchedOutside(0, 0, 0, 0));
  EXPECT_TRUE(t.guardsIntact());
}

TEST(Context, AnchorRule) {
  struct Case {
    int anchor, w, h;
    int x, y;  // expected placement of the point (100, 100)
  };
  // The flags act one by one and add up: RIGHT with HCENTER moves by 10 and then 5, giving 85, and
  // BASELINE moves nothing. Halves round down, not towards zero: width 5 moves by 2 to 98, but
  // width -5 moves by -3 to 103, where a plain division by 2 would give 102.
  const Case cases[] = {
      {0, 10, 6, 100, 100},
      {Graphics::LEFT | Graphics::TOP, 10, 6, 100, 100},
      {Graphics::BASELINE, 10, 6, 100, 100},
      {Graphics::HCENTER | Graphics::VCENTER, 10, 6, 95, 97},
      {Graphics::HCENTER, 5, 5, 98, 100},
      {Graphics::HCENTER, -5, 0, 103, 100},
      {Graphics::RIGHT | Graphics::BOTTOM, 10, 6, 90, 94},
      {Graphics::RIGHT | Graphics::HCENTER, 10, 6, 85, 100},
      {Graphics::BOTTOM | Graphics::VCENTER | Graphics::BASELINE, 10, 6, 100, 91},
  };
  for (const auto& c : cases) {
    // Set again in each round because applyAnchor changes both in place.
    int x = 100, y = 100;
    Graphics::applyAnchor(x, y, c.w, c.h, c.anchor);
    EXPECT_EQ(x, c.x) << "anchor " << c.anchor << " w " << c.w;
    EXPECT_EQ(y, c.y) << "anchor " << c.anchor << " h " << c.h;
  }
}

TEST(Context, FontIsHeldAndReplaced) {
  Target t(4, 4, false);
  Graphics& g = t.g();
  Reference<Font> initial = g.getFont();
  ASSERT_TRUE(initial);
  EXPECT_EQ(initial->face, 0);
  EXPECT_EQ(initial->style, 0);
  EXPECT_EQ(initial->size, 0);

  Reference<Font> f = Font::getFont(32, 1, 16);
  g.setFont(f);
  // The reference returned here is gone at the end of the statement, so the count of 2 below is f
  // and the context.
  EXPECT_EQ(g.getFont().object, f.object);
  EXPECT_EQ(f->refCount, 2);
  // Setting the held font must leave the count balanced, with neither an extra hold nor a lost
  // one.
  g.setFont(f);  // the same font again changes nothing
  EXPECT_EQ(f->refCount, 2);
  EXPECT_EQ(initial->refCount, 1);  // the context let go of it
  g.setFont(nullptr);
  EXPECT_FALSE(g.getFont());
  EXPECT_EQ(f->refCount, 1);
}

TEST(Context, TextIsPlacedButNeverDrawn) {
  // Placing text needs its width and height, which come from the host, so one has to exist during
  // the calls.
  host::headless::HeadlessHost host;
  static unsigned short kText[] = {'H', 'e', 'l', 'l', 'o', 0};
  Target t(40, 40, true, 0x123456u);
  Graphics& g = t.g();
  g.setColor(0xFFFFFF);
  Reference<java::lang::String> s(new java::lang::String(kText));
  // The two middle anchors need the measured size of the text; 0 and BASELINE leave the point
  // where it is.
  const int anchors[] = {0, Graphics::HCENTER | Graphics::BOTTOM, Graphics::RIGHT | Graphics::VCENTER,
                         Graphics::BASELINE};
  for (int a : anchors) {
    g.drawString(s, 20, 20, a);
    g.drawSubstring(s, 1, 3, 20, 20, a);
    g.drawString(kText, 20, 20, a);
    g.drawChar('x', 20, 20, a);
    // A null array with a length of 5: the characters must not be read.
    g.drawChars(com::kestrovane::memory::ArrayReference<unsigned short>(), 0, 5, 20, 20, a);
  }
  EXPECT_TRUE(t.untouchedOutside(0, 0, 0, 0));
}

// Ranges that reach outside the string are cut to it (under the address
// sanitizer an over-read would stop the test), and a null font is measured
// like any other.
TEST(Context, SubstringOutsideTheStringAndNullFont) {
  host::headless::HeadlessHost host;
  static unsigned short kText[] = {'a', 'b', 'c', 0};
  Reference<java::lang::String> s(new java::lang::String(kText));
  Target t(10, 10, false);
  Graphics& g = t.g();
  // The ranges start before, at and far past the end, and one has a negative length. In the last,
  // offset plus length exceeds the int range, so an end computed by plain addition would overflow
  // before it could be cut to the string.
  const std::pair<int, int> ranges[] = {{0, 3}, {2, 100}, {-50, 60}, {3, 1}, {1000, 5}, {1, -7}, {0x7FFFFFF0, 0x7FFFFFF0}};
  for (auto [off, len] : ranges) g.drawSubstring(s, off, len, 5, 5, Graphics::HCENTER | Graphics::VCENTER);
  g.setFont(nullptr);
  // These anchors depend on the full width and height, so the null font really is measured.
  for (auto [off, len] : ranges) g.drawSubstring(s, off, len, 5, 5, Graphics::RIGHT | Graphics::BOTTOM);
  g.drawString(kText, 0, 0, 0);
  EXPECT_TRUE(t.untouchedOutside(0, 0, 0, 0));
}

}  // namespace
