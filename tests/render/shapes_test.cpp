// Lines and shapes: the worked pictures, and properties that hold for any
// arguments (nothing outside the clip or the buffer, vertex order).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "render/RenderTarget.h"

namespace {

using render_test::joined;
using render_test::Graphics;
using render_test::Target;

// Checks the drawing calls of Graphics pixel by pixel on small in-memory targets. The worked cases
// compare a whole buffer with rows of characters. The property tests draw with random or extreme
// arguments and mostly ask that the buffer's guards stay intact and that pixels outside the clip
// keep their value, while two others compare pictures that must come out equal. Each run makes a
// new Target, sets up its Graphics, draws and then reads the Target back, so no pixel carries over
// from one case to the next.
struct Picture {
  const char* name;
  int w, h;
  std::function<void(Graphics&)> draw;
  // Expected buffer, top row first: h strings of w characters, '#' for a drawn pixel and '.' for
  // an untouched one. A wrong length fails the comparison even if the drawing is right.
  std::vector<std::string> rows;
};

void expectPictures(const std::vector<Picture>& cases) {
  for (const auto& c : cases) {
    // The expectations sit in a shared loop, so the trace is what tells which case failed; being
    // EXPECTs, they let the remaining cases run.
    SCOPED_TRACE(c.name);
    Target t(c.w, c.h, false);
    t.g().setColor(0xFFFFFF);
    c.draw(t.g());
    EXPECT_EQ(joined(t.picture()), joined(c.rows));
    EXPECT_TRUE(t.guardsIntact());
  }
}

// The rows pin how ties between two pixels fall. On (0,0)-(4,2) the exact heights at x = 1 and x =
// 3 are 0.5 and 1.5, yet they land on rows 0 and 2, each towards its nearer end, so the picture is
// unchanged by a half turn. Where the tie is at the very middle, as at x = 1 on (0,0)-(2,1), both
// pixels are drawn.
TEST(Lines, Pictures) {
  expectPictures({
      {"(0,0)-(4,2)", 6, 4, [](Graphics& g) { g.drawLine(0, 0, 4, 2); },
       {"##....", "..#...", "...##.", "......"}},
      {"(0,0)-(3,1)", 5, 3, [](Graphics& g) { g.drawLine(0, 0, 3, 1); }, {"##...", "..##.", "....."}},
      {"(0,0)-(2,1): both middle pixels", 4, 3, [](Graphics& g) { g.drawLine(0, 0, 2, 1); },
       {"##..", ".##.", "...."}},
      {"reversed ends", 4, 3, [](Graphics& g) { g.drawLine(2, 1, 0, 0); }, {"##..", ".##.", "...."}},
      {"one point", 7, 7, [](Graphics& g) { g.drawLine(5, 5, 5, 5); },
       {".......", ".......", ".......", ".......", ".......", ".....#.", "......."}},
      {"steep", 4, 5, [](Graphics& g) { g.drawLine(1, 0, 2, 4); }, {".#..", ".#..", ".##.", "..#.", "..#."}},
      {"horizontal, reversed", 6, 2, [](Graphics& g) { g.drawLine(4, 1, 1, 1); }, {"......", ".####."}},
      {"vertical, cut by the buffer", 3, 3, [](Graphics& g) { g.drawLine(1, -5, 1, 1); }, {".#.", ".#.", "..."}},
      {"translated", 5, 4,
       [](Graphics& g) {
         // Moves the line to (1,1)-(4,2), so the expected rows are those of the (0,0)-(3,1) case
         // shifted by one pixel each way.
         g.translate(1, 1);
         g.drawLine(0, 0, 3, 1);
       },
       {".....", ".##..", "...##", "....."}},
      // Clipped at x = 0 and x = 9: the start lands on row 1 because the
      // rounding constant is 0x7000 (0x8000 would give row 2).
      {"clipped ends round with 0x7000", 10, 5, [](Graphics& g) { g.drawLine(-10, 0, 10, 3); },
       {"..........", "###.......", "...####...", ".......###", ".........."}},
      {"horizontal line in an empty clip", 6, 3,
       [](Graphics& g) {
         g.setClip(2, 0, 0, 3);
         g.drawLine(0, 1, 5, 1);
       },
       {"......", "......", "......"}},
      {"vertical line in an empty clip", 3, 6,
       [](Graphics& g) {
         // A negative height must count as empty just as zero does: the line runs down column 1
         // through all six rows and none may show.
         g.setClip(0, 3, 3, -1);
         g.drawLine(1, 0, 1, 5);
       },
       {"...", "...", "...", "...", "...", "..."}},
  });
}

// Sizes count steps between pixels, so a width of 10 spans 11 columns, but the small and
// degenerate cases have to be read from the rows: fillArc 2 by 2 and 3 by 3 give the same three
// pixels. The filled round rectangle reaches column 10 in its corner rows and column 9 in rows 3
// and 4. The triangle's rows are 6, 5, 4 and 3 pixels wide, and the row of its lowest vertex stays
// blank.
TEST(Shapes, Pictures) {
  expectPictures({
      {"drawRect covers w + 1 by h + 1", 6, 5, [](Graphics& g) { g.drawRect(1, 1, 3, 2); },
       {"......", ".####.", ".#..#.", ".####.", "......"}},
      {"drawRect with no height", 6, 5, [](Graphics& g) { g.drawRect(1, 1, 3, 0); },
       {"......", "......", "......", "......", "......"}},
      {"fillArc circle 10", 12, 12, [](Graphics& g) { g.fillArc(0, 0, 10, 10, 0, 360); },
       {"....###.....", "..#######...", ".#########..", "###########.", "###########.", "###########.",
        "###########.", "###########.", ".#########..", "..#######...", "....###.....", "............"}},
      {"fillArc circle 10, one row lower, angles ignored", 12, 12,
       [](Graphics& g) { g.fillArc(0, 1, 10, 10, 90, 45); },
       {"............", "....###.....", "..#######...", ".#########..", "###########.", "###########.",
        "###########.", "###########.", "###########.", ".#########..", "..#######...", "....###....."}},
      {"fillArc ellipse 10 by 6", 12, 8, [](Graphics& g) { g.fillArc(0, 0, 10, 6, 0, 360); },
       {"...#####....", ".#########..", "###########.", "###########.", "###########.", ".#########..",
        "...#####....", "............"}},
      {"fillArc 2 by 2", 4, 4, [](Graphics& g) { g.fillArc(0, 0, 2, 2, 0, 360); }, {"....", "###.", "....", "...."}},
      {"fillArc 3 by 3", 4, 4, [](Graphics& g) { g.fillArc(0, 0, 3, 3, 0, 360); }, {"....", "###.", "....", "...."}},
      {"fillArc with no width", 4, 4, [](Graphics& g) { g.fillArc(0, 0, 0, 3, 0, 360); },
       {"....", "....", "....", "...."}},
      {"drawArc circle 4", 6, 6, [](Graphics& g) { g.drawArc(0, 0, 4, 4, 0, 360); },
       {".###..", "#...#.", "#...#.", "#...#.", ".###..", "......"}},
      {"fillRoundRect 10 by 6, arcs 4", 12, 8, [](Graphics& g) { g.fillRoundRect(0, 0, 10, 6, 4, 4); },
       {".#########..", "###########.", "###########.", "##########..", "##########..", "###########.",
        ".#########..", "............"}},
      {"drawRoundRect 10 by 6, arcs 4", 12, 8, [](Graphics& g) { g.drawRoundRect(0, 0, 10, 6, 4, 4); },
       {".#########..", "#.........#.", "#.........#.", "#.........#.", "#.........#.", "#.........#.",
        ".#########..", "............"}},
      {"round rectangles need equal arcs", 12, 8,
       [](Graphics& g) {
         // The arcs are 8 and 6, so neither call may draw; one blank picture covers both.
         g.fillRoundRect(0, 0, 10, 6, 8, 6);
         g.drawRoundRect(0, 0, 10, 6, 8, 6);
       },
       {"............", "............", "............", "............", "............", "............",
        "............", "............"}},
      {"triangle", 7, 5, [](Graphics& g) { g.fillTriangle(0, 0, 4, 0, 0, 4); },
       {"######.", "#####..", "####...", "###....", "......."}},
      {"collinear triangle", 9, 3, [](Graphics& g) { g.fillTriangle(0, 0, 4, 1, 8, 2); },
       {".........", ".........", "........."}},
      {"flat triangle", 7, 2, [](Graphics& g) { g.fillTriangle(0, 0, 5, 0, 3, 0); }, {".......", "......."}},
  });
}

// These helpers take a centre and two radii, where the arc calls take a corner and a size: centre
// (2,2) with radii 1 and 1 gives the ring over columns and rows 1 to 3.
TEST(Shapes, EllipseHelpers) {
  Target t(5, 5, false);
  t.g().setColor(0xFFFFFF);
  t.g().drawEllipse(2, 2, 1, 1);
  EXPECT_EQ(joined(t.picture()), joined({".....", ".###.", ".#.#.", ".###.", "....."}));
  Target u(5, 5, false);
  u.g().setColor(0xFFFFFF);
  u.g().fillEllipse(2, 2, 0, 2);
  u.g().fillEllipse(2, 2, 2, -1);
  // The box 0,0,0,0 holds no pixel, so the whole buffer counts as outside and must be untouched.
  // That is how a zero and a negative radius are shown to draw nothing.
  EXPECT_TRUE(u.untouchedOutside(0, 0, 0, 0));
}

// Every operation with random arguments, clip and translation: nothing
// outside the clip changes and nothing outside the buffer is written.
TEST(Shapes, NothingOutsideTheClip) {
  // The seed is fixed, so a failing iteration number can be reached again with the same build.
  std::mt19937 rng(12345);
  auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Picks a coordinate at one of four scales: near the buffer, up to 28000 away, up to two
  // thousand million away, or within 3 of either end of the int range.
  auto far = [&]() {
    switch (r(0, 3)) {
      case 0: return r(-40, 80);
      case 1: return r(-28000, 28000);
      case 2: return r(-2000000000, 2000000000);
      default: return r(0, 1) ? 0x7FFFFFFF - r(0, 3) : static_cast<int>(0x80000000u) + r(0, 3);
    }
  };
  for (int iter = 0; iter < 6000; ++iter) {
    Target t(37, 29, iter & 1, 0x01020304u);
    Graphics& g = t.g();
    g.translate(r(-20, 20), r(-20, 20));
    g.setClip(r(-30, 40), r(-30, 40), r(-10, 50), r(-10, 50));
    // Left, top, right and bottom of the clip in buffer pixels, the last two exclusive. They are
    // saved before case 0 moves the origin back, and the check after the drawing uses them.
    const int cx0 = g.clipX, cy0 = g.clipY, cx1 = g.clipRight, cy1 = g.clipBottom;
    g.setColor(0xFFFFFF);
    const int op = iter % 8;
    // The range starts below zero, so the rectangle calls, which use c and d as sizes, also meet
    // negative widths and heights.
    const int a = r(-40, 60), b = r(-40, 60), c = r(-40, 60), d = r(-40, 60), e = r(-40, 60), f = r(-40, 60);
    switch (op) {
      case 0: {
        // Translation is kept at 0 for far lines so coordinates stay 32-bit.
        g.translate(-g.getTranslateX(), -g.getTranslateY());
        const int x1 = far(), y1 = far(), x2 = far(), y2 = far();
        g.drawLine(x1, y1, x2, y2);
        break;
      }
      case 1: g.drawLine(a, b, c, d); break;
      case 2: g.drawRect(a, b, c, d); break;
      case 3: g.fillArc(a, b, r(0, 40), r(0, 40), 0, 360); break;
      case 4: g.drawArc(a, b, r(0, 40), r(0, 40), 0, 360); break;
      case 5: {
        // One value serves both arcs because unequal arcs draw nothing; two separate draws would
        // leave most of these iterations with no pixels to check.
        const int arc = r(0, 12);
        g.fillRoundRect(a, b, r(-2, 40), r(-2, 40), arc, arc);
        g.drawRoundRect(a, b, r(-2, 40), r(-2, 40), arc, arc);
        break;
      }
      case 6: g.fillTriangle(a, b, c, d, e, f); break;
      default: g.fillRect(a, b, c, d); break;
    }
    ASSERT_TRUE(t.guardsIntact()) << "iteration " << iter;
    ASSERT_TRUE(t.untouchedOutside(cx0, cy0, cx1, cy1)) << "iteration " << iter << " op " << op;
  }
}

// A line whose end points lie far away on both sides still draws exactly
// inside the clip, and crosses it.
TEST(Lines, FarEndPoints) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // The first case spans 4000000000 columns, more than a 32-bit difference can hold. The loop asks
  // only that nothing leaves the clip, so lines that miss it, such as (-32768,0)-(-32767,5), pass
  // by drawing nothing. The diagonal after the loop is what shows a far line being drawn.
  const Case cases[] = {
      {-2000000000, 10, 2000000000, 10},
      {-28000, -28000, 28000, 28000},
      {static_cast<int>(0x80000000u), 0, 1, 1},
      {-32768, 0, -32767, 5},
      {0x7FFFFFFF, static_cast<int>(0x80000000u), static_cast<int>(0x80000000u), 0x7FFFFFFF},
      {-1000000000, 15, 1000000000, 16},
  };
  for (const auto& c : cases) {
    Target t(30, 30, false);
    t.g().setClip(5, 5, 20, 20);
    t.g().setColor(0xFFFFFF);
    t.g().drawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(t.guardsIntact());
    EXPECT_TRUE(t.untouchedOutside(5, 5, 25, 25)) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
  Target t(30, 30, false);
  t.g().setColor(0xFFFFFF);
  t.g().drawLine(-28000, -28000, 28000, 28000);
  // The clipped far end comes out at (28, 28): its 16.16 parameter is cut
  // towards zero.
  for (int i = 0; i < 29; ++i) EXPECT_EQ(t.at(i, i), 0xFFFFFFFFu) << i;
  // Worked through: x = 29 is 28029 of the line's 56000 steps, which in 16.16 is 32801.9, cut to
  // 32801. Going back gives 28028.2 steps, hence x = 28, and the last pixel of the diagonal stays
  // at the background value 0.
  EXPECT_EQ(t.at(29, 29), 0u);
}

// Coordinates and sizes whose sums leave the 32-bit range are the caller's
// to avoid; they may draw wrong pixels but never outside the clip, and
// never trap.
TEST(Shapes, WrappingSumsStayInTheClip) {
  constexpr int kMax = 0x7FFFFFFF;
  constexpr int kMin = static_cast<int>(0x80000000u);
  // In the first case the right edge, 10 + kMax, wraps to -2147483639. In the first triangle the
  // long edge's height, kMax - kMin, wraps to -1, the divisor named below; that quotient does not
  // fit in 32 bits, and a plain int division traps on it on x86.
  const std::function<void(Graphics&)> ops[] = {
      [](Graphics& g) { g.fillRect(10, 0, kMax, 5); },
      [](Graphics& g) { g.fillRect(kMax - 2, kMax - 2, 100, 100); },
      [](Graphics& g) { g.fillRect(kMin, kMin, kMax, kMax); },
      [](Graphics& g) { g.drawRect(5, 5, kMax, kMax); },
      [](Graphics& g) { g.drawRoundRect(5, 5, kMax, 20, 4, 4); },
      [](Graphics& g) { g.fillRoundRect(5, 5, kMax, 20, 4, 4); },
      // The long edge's quotient is INT_MIN / -1 in 32 bits.
      [](Graphics& g) { g.fillTriangle(0, kMin, 5, kMin + (1 << 23), 1, kMax); },
      [](Graphics& g) { g.fillTriangle(kMin, 0, kMax, 10, 0, 20); },
      [](Graphics& g) { g.fillTriangle(3, -1, kMax, 0, 7, kMax); },
  };
  for (const auto& op : ops) {
    Target t(24, 24, false);
    t.g().setClip(2, 2, 20, 20);
    t.g().setColor(0xFFFFFF);
    op(t.g());
    EXPECT_TRUE(t.guardsIntact());
    EXPECT_TRUE(t.untouchedOutside(2, 2, 22, 22));
  }
}

// Clips emptied by the most negative sizes (a sum that does not wrap) or by
// widths whose edge wraps: no operation draws anything, inside the buffer or
// past it.
TEST(Shapes, ExtremeEmptyClipsDrawNothing) {
  constexpr int kMax = 0x7FFFFFFF;
  constexpr int kMin = static_cast<int>(0x80000000u);
  struct ClipCase {
    int x, y, w, h;
  };
  // With x = 10 and width kMax - 9 the right edge is 2147483648, which wraps to kMin, far left of
  // x. Subtracting the edges would wrap back to the large positive width, so emptiness has to be
  // decided by comparing them. The fourth clip does the same for the height.
  const ClipCase clips[] = {
      {0, 0, kMin, 10}, {10, 2, kMax - 9, 10}, {0, 0, kMin, kMin}, {2, 10, 10, kMax - 9}, {0, 0, 10, kMin},
  };
  // The shapes are larger than the 24 by 24 buffer, so an ignored clip would show at once. Lines
  // come flat, upright and sloped, and arcs with equal and unequal sizes.
  const std::function<void(Graphics&)> ops[] = {
      [](Graphics& g) { g.drawLine(0, 5, 40, 5); },
      [](Graphics& g) { g.drawLine(5, 0, 5, 40); },
      [](Graphics& g) { g.drawLine(0, 0, 30, 17); },
      [](Graphics& g) { g.drawRect(0, 0, 30, 30); },
      [](Graphics& g) { g.fillRect(0, 0, 30, 30); },
      [](Graphics& g) { g.fillArc(0, 0, 30, 30, 0, 360); },
      [](Graphics& g) { g.drawArc(0, 0, 30, 30, 0, 360); },
      [](Graphics& g) { g.fillArc(0, 0, 30, 20, 0, 360); },
      [](Graphics& g) { g.drawArc(0, 0, 30, 20, 0, 360); },
      [](Graphics& g) { g.fillRoundRect(0, 0, 30, 30, 6, 6); },
      [](Graphics& g) { g.drawRoundRect(0, 0, 30, 30, 6, 6); },
      [](Graphics& g) { g.fillTriangle(0, 0, 40, 3, 2, 40); },
  };
  for (const auto& c : clips) {
    for (size_t i = 0; i < std::size(ops); ++i) {
      Target t(24, 24, false);
      t.g().setClip(c.x, c.y, c.w, c.h);
      t.g().setColor(0xFFFFFF);
      ops[i](t.g());
      EXPECT_TRUE(t.guardsIntact()) << "clip " << c.x << "," << c.y << " " << c.w << "x" << c.h << " op " << i;
      EXPECT_TRUE(t.untouchedOutside(0, 0, 0, 0)) << "clip " << c.x << "," << c.y << " " << c.w << "x" << c.h
                                                  << " op " << i;
    }
  }
}

TEST(Shapes, TrianglesDoNotDependOnVertexOrder) {
  std::mt19937 rng(99);
  auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int iter = 0; iter < 400; ++iter) {
    int p[3][2];
    // Points are drawn again until the three heights differ, so the property is checked only for
    // triangles with no two vertices on one row.
    do {
      for (auto& q : p) {
        q[0] = r(-10, 40);
        q[1] = r(-10, 40);
      }
    } while (p[0][1] == p[1][1] || p[1][1] == p[2][1] || p[0][1] == p[2][1]);
    // Must start sorted: next_permutation then visits all six orders and returns false after the
    // last, which ends the loop.
    int order[3] = {0, 1, 2};
    std::vector<std::string> first;
    do {
      Target t(32, 32, false);
      t.g().setClip(2, 3, 27, 25);
      t.g().setColor(0xFFFFFF);
      t.g().fillTriangle(p[order[0]][0], p[order[0]][1], p[order[1]][0], p[order[1]][1], p[order[2]][0],
                         p[order[2]][1]);
      // A picture has its 32 rows even when nothing was drawn, so this is true only for the first
      // order, whose picture the other five must match.
      if (first.empty()) {
        first = t.picture();
      } else {
        ASSERT_EQ(joined(t.picture()), joined(first)) << "iteration " << iter;
      }
    } while (std::next_permutation(order, order + 3));
  }
}

// The drawing does not depend on where the translation puts the origin.
TEST(Shapes, TranslationMovesThePicture) {
  const std::function<void(Graphics&, int, int)> ops[] = {
      [](Graphics& g, int x, int y) { g.fillArc(x, y, 9, 9, 0, 360); },
      [](Graphics& g, int x, int y) { g.drawArc(x, y, 11, 7, 0, 360); },
      [](Graphics& g, int x, int y) { g.fillRoundRect(x, y, 12, 9, 6, 6); },
      [](Graphics& g, int x, int y) { g.fillTriangle(x, y, x + 9, y + 3, x + 2, y + 11); },
      [](Graphics& g, int x, int y) { g.drawLine(x, y, x + 11, y + 5); },
  };
  for (const auto& op : ops) {
    Target a(30, 30, false), b(30, 30, false);
    a.g().setColor(0xFFFFFF);
    b.g().setColor(0xFFFFFF);
    op(a.g(), 7, 5);
    b.g().translate(10, 8);
    // The origin at (10,8) plus (-3,-3) is (7,5), the place used on the other target. The
    // arguments are negative here and positive there, so rounding that depends on the sign before
    // translation would show up as a difference.
    op(b.g(), -3, -3);
    EXPECT_EQ(joined(a.picture()), joined(b.picture()));
  }
}

}  // namespace
