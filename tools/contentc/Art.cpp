#include "contentc/Art.h"

namespace contentc {
namespace {

// A canvas whose shapes are anti-aliased by 4 x 4 samples per pixel, all in
// integer arithmetic so the pictures come out the same everywhere.
class Canvas {
 public:
  Canvas(int w, int h, std::uint32_t fill, bool alpha) {
    picture_.width = w;
    picture_.height = h;
    picture_.alpha = alpha;
    picture_.argb.assign(static_cast<std::size_t>(w * h), fill);
  }

  Picture take() { return std::move(picture_); }

  // Shapes take coordinates in pixels; the shape test gets sample points in
  // eighths of a pixel.
  template <typename Inside>
  void shape(int x0, int y0, int x1, int y1, std::uint32_t colour, Inside inside) {
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > picture_.width) x1 = picture_.width;
    if (y1 > picture_.height) y1 = picture_.height;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        int covered = 0;
        for (int sy = 0; sy < 4; ++sy) {
          for (int sx = 0; sx < 4; ++sx) {
            if (inside(8 * x + 2 * sx + 1, 8 * y + 2 * sy + 1)) ++covered;
          }
        }
        if (covered) blend(x, y, colour, covered);
      }
    }
  }

  void circle(int cx, int cy, int r, std::uint32_t colour) {
    long long R = 8LL * r;
    shape(cx - r - 1, cy - r - 1, cx + r + 2, cy + r + 2, colour,
          [&](long long X, long long Y) {
            long long dx = X - 8LL * cx, dy = Y - 8LL * cy;
            return dx * dx + dy * dy <= R * R;
          });
  }

  void ellipse(int cx, int cy, int rx, int ry, std::uint32_t colour) {
    long long RX = 8LL * rx, RY = 8LL * ry;
    shape(cx - rx - 1, cy - ry - 1, cx + rx + 2, cy + ry + 2, colour,
          [&](long long X, long long Y) {
            long long dx = X - 8LL * cx, dy = Y - 8LL * cy;
            return dx * dx * RY * RY + dy * dy * RX * RX <= RX * RX * RY * RY;
          });
  }

  void roundRect(int x, int y, int w, int h, int r, std::uint32_t colour) {
    long long L = 8LL * x, T = 8LL * y, Rt = 8LL * (x + w), B = 8LL * (y + h);
    long long rr = 8LL * r;
    shape(x, y, x + w, y + h, colour, [&](long long X, long long Y) {
      if (X < L || X >= Rt || Y < T || Y >= B) return false;
      long long cx = X < L + rr ? L + rr : X > Rt - rr ? Rt - rr : X;
      long long cy = Y < T + rr ? T + rr : Y > B - rr ? B - rr : Y;
      long long dx = X - cx, dy = Y - cy;
      return dx * dx + dy * dy <= rr * rr;
    });
  }

  // A top-to-bottom blend between two opaque colours.
  void verticalGradient(std::uint32_t top, std::uint32_t bottom) {
    for (int y = 0; y < picture_.height; ++y) {
      int k = picture_.height > 1 ? y * 255 / (picture_.height - 1) : 0;
      std::uint32_t c = 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        int a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
        c |= static_cast<std::uint32_t>(a + (b - a) * k / 255) << shift;
      }
      for (int x = 0; x < picture_.width; ++x) {
        picture_.argb[static_cast<std::size_t>(y * picture_.width + x)] = c;
      }
    }
  }

 private:
  void blend(int x, int y, std::uint32_t colour, int covered) {
    std::uint32_t& d = picture_.argb[static_cast<std::size_t>(y * picture_.width + x)];
    int sa = static_cast<int>(colour >> 24) * covered / 16;
    int da = static_cast<int>(d >> 24);
    int oa = sa + da * (255 - sa) / 255;
    if (oa == 0) {
      d = 0;
      return;
    }
    std::uint32_t out = static_cast<std::uint32_t>(oa) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
      int sc = (colour >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
      int c = (sc * sa + dc * da * (255 - sa) / 255 + oa / 2) / oa;
      out |= static_cast<std::uint32_t>(c > 255 ? 255 : c) << shift;
    }
    d = out;
  }

  Picture picture_;
};

constexpr std::uint32_t kRed = 0xFFE8412C;
constexpr std::uint32_t kYellow = 0xFFF6C12A;
constexpr std::uint32_t kBlue = 0xFF2F7FD8;
constexpr std::uint32_t kBlock = 0xFFC6CBD0;
constexpr std::uint32_t kBlockShade = 0xFFAEB4BA;

// A ball of paint with a darker rim and a soft highlight.
void paintBall(Canvas& c, int cx, int cy, int r, std::uint32_t dark,
               std::uint32_t body, std::uint32_t light) {
  c.ellipse(cx + r / 6, cy + r + r / 5, r, r / 4, 0x40000000);  // its shadow
  c.circle(cx, cy, r, dark);
  c.circle(cx - r / 12, cy - r / 12, r - r / 8, body);
  c.circle(cx - r / 3, cy - r / 3, r / 4, light);
  c.circle(cx - r / 3 - r / 16, cy - r / 3 - r / 16, r / 10, 0xE0FFFFFF);
}

// A splash: a blot with a few drops around it.
void paintSplash(Canvas& c, int cx, int cy, int r, std::uint32_t colour) {
  c.circle(cx, cy, r, colour);
  c.circle(cx + r, cy - r / 3, r / 3, colour);
  c.circle(cx - r - r / 4, cy + r / 4, r / 4, colour);
  c.circle(cx + r / 4, cy + r + r / 5, r / 5, colour);
  c.circle(cx - r / 2, cy - r - r / 6, r / 6, colour);
}

// One city block seen from above: a slab with its shaded south face.
void paintBlock(Canvas& c, int x, int y, int w, int h, std::uint32_t top,
                std::uint32_t face) {
  c.roundRect(x, y + 6, w, h, 6, face);
  c.roundRect(x, y, w, h, 6, top);
}

std::uint32_t shadeOf(std::uint32_t colour) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    out |= (((colour >> shift) & 0xFF) * 3 / 4) << shift;
  }
  return out;
}

}  // namespace

Picture drawStartUpPicture() {
  Canvas c(320, 480, 0xFFFFFFFF, false);
  c.verticalGradient(0xFFF4F6F8, 0xFFDCE1E6);
  // Four columns of blocks along the streets; three of them painted.
  const std::uint32_t painted[3] = {kRed, kYellow, kBlue};
  int paintedAt[3] = {5, 10, 19};
  int n = 0;
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 4; ++col, ++n) {
      int x = 18 + col * 74, y = 24 + row * 74;
      std::uint32_t top = kBlock, face = kBlockShade;
      for (int k = 0; k < 3; ++k) {
        if (n == paintedAt[k]) {
          top = painted[k];
          face = shadeOf(painted[k]);
        }
      }
      paintBlock(c, x, y, 58, 52, top, face);
    }
  }
  paintSplash(c, 160, 262, 20, 0xC0E8412C);
  paintBall(c, 160, 240, 30, 0xFF1B4F91, kBlue, 0xFF9CC8F5);
  return c.take();
}

Picture drawMakerSplash() {
  Canvas c(180, 180, 0x00000000, true);
  // Three overlapping discs of the primary colours around a white centre.
  c.circle(90, 62, 44, 0xC8E8412C);
  c.circle(62, 110, 44, 0xC8F6C12A);
  c.circle(118, 110, 44, 0xC82F7FD8);
  c.circle(90, 94, 16, 0xFFFFFFFF);
  c.circle(90, 94, 9, 0xFF5A6068);
  return c.take();
}

Picture drawGameSplash() {
  Canvas c(240, 240, 0x00000000, true);
  c.roundRect(4, 4, 232, 232, 28, 0xFFE9EDF1);
  const std::uint32_t tops[9] = {kBlock, kRed,  kBlock, kBlock, kBlock,
                                 kYellow, kBlue, kBlock, kBlock};
  for (int i = 0; i < 9; ++i) {
    int x = 22 + (i % 3) * 70, y = 20 + (i / 3) * 70;
    std::uint32_t top = tops[i];
    paintBlock(c, x, y, 56, 50, top, top == kBlock ? kBlockShade : shadeOf(top));
  }
  paintSplash(c, 150, 150, 16, 0xD02F7FD8);
  paintBall(c, 120, 118, 34, 0xFF8E1E12, kRed, 0xFFF7A295);
  return c.take();
}

}  // namespace contentc
