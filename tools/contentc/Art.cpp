#include "contentc/Art.h"

#include <cairo.h>

#include <functional>

#include "contentc/ArtKit.h"

namespace contentc {
namespace {

using namespace art;

// Draws with Cairo and returns straight (not premultiplied) 0xAARRGGBB.
Picture drawn(int w, int h, bool alpha, const std::function<void(cairo_t*)>& paint) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  Picture p;
  p.width = w;
  p.height = h;
  p.alpha = alpha;
  p.argb.resize(static_cast<std::size_t>(w * h));
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      std::uint32_t v = row[x], a = v >> 24, out = 0;
      if (a) {
        out = a << 24;
        for (int s = 0; s <= 16; s += 8) {
          std::uint32_t c = ((v >> s & 255) * 255 + a / 2) / a;
          out |= (c > 255 ? 255 : c) << s;
        }
      }
      if (!alpha) out |= 0xFF000000u;
      p.argb[static_cast<std::size_t>(y * w + x)] = out;
    }
  }
  cairo_surface_destroy(surface);
  return p;
}

// A row of city blocks standing on a street, each wall as wallOf gives it
// (grey, or painted where the paint has reached).
void skyline(cairo_t* cr, double w, double base, double minH, double maxH, int count, unsigned seed,
             const std::function<unsigned(int)>& wallOf) {
  for (int i = 0; i < count; ++i) {
    unsigned r = hash(seed + static_cast<unsigned>(i));
    double bw = w / count + 8, bh = minH + (r >> 8) % static_cast<unsigned>(maxH - minH);
    cityBlock(cr, i * w / count - 4, base, bw, bh, wallOf(i), r, 1.35);
  }
}

// The plim itself as the code draws it: a base and three layers toward the
// upper right, and two glints.
void plimBall(cairo_t* cr, double cx, double cy, double d, int colour) {
  const unsigned* s = kPlimColors[colour];
  groundShadow(cr, cx - d * 0.12, cy + d * 0.32, d * 0.5, d * 0.22, 0.4);
  ellipse(cr, cx, cy, d / 2, d / 2);
  rgb(cr, s[0]);
  cairo_fill(cr);
  double k = 1, ox = 0, oy = 0;
  static constexpr double kScale[] = {224 / 256.0, 208 / 256.0, 192 / 256.0};
  static constexpr double kOffset[] = {8, 32, 56};
  for (int i = 0; i < 3; ++i) {
    k *= kScale[i];
    double r = d * k / 2;
    ox = d * k * kOffset[i] / 256 * 0.6;
    oy = -d * k * kOffset[i] / 256 * 0.8;
    ellipse(cr, cx + ox, cy + oy, r, r);
    rgb(cr, s[i + 1]);
    cairo_fill(cr);
  }
  rgb(cr, 0xFFFFFF);
  double g = std::max(2.0, d / 16);
  cairo_rectangle(cr, cx + d * 0.22, cy - d * 0.18, g, g);
  cairo_rectangle(cr, cx + d * 0.3, cy - d * 0.02, g, g);
  cairo_fill(cr);
}

}  // namespace

// The start-up picture: the grey city at dawn, one block already painted,
// and the plim rolling in from the left on a trail of paint.
Picture drawStartUpPicture() {
  return drawn(320, 480, false, [](cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 300);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.78, 0.8, 0.83);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.91, 0.92, 0.93);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    skyline(cr, 320, 300, 90, 200, 7, 41, [](int) { return shade(kGrey, 0.85); });
    skyline(cr, 320, 330, 60, 150, 5, 7, [](int i) { return i == 3 ? kRoofColors[4] : kGreyMid; });
    rgb(cr, kGreyDark);
    cairo_rectangle(cr, 0, 330, 320, 150);
    cairo_fill(cr);
    rgb(cr, 0xE8E6DE, 0.85);
    for (double x = 6; x < 320; x += 40) cairo_rectangle(cr, x, 400, 22, 4);
    cairo_fill(cr);
    // The trail: spots of red paint behind the ball.
    for (int i = 0; i < 14; ++i) {
      unsigned r = hash(static_cast<unsigned>(i) + 77);
      double x = 10 + i * 8 + r % 6, y = 370 + (r >> 8) % 16;
      ellipse(cr, x, y, 3 + (r >> 16) % 4, 2 + (r >> 20) % 3);
      rgb(cr, kPlimColors[2][(r >> 24) % 4]);
      cairo_fill(cr);
    }
    splat(cr, 250, 352, 18, kGameColors[4], 5, 0.95);
    plimBall(cr, 160, 368, 64, 2);
    strokeText(cr, "plim", 160, 118, 58, 0xFFFFFF, kInk);
  });
}

// Our studio's mark: a drop of paint falling into a round pool, with the
// studio's name under it.
Picture drawMakerSplash() {
  return drawn(240, 200, true, [](cairo_t* cr) {
    const double cx = 120, pool = 92;
    for (int i = 3; i >= 1; --i) {  // rings on the pool
      ellipse(cr, cx, pool, 30.0 + i * 16, 8.0 + i * 5);
      rgb(cr, kGameColors[0], 0.2 + 0.18 * (3 - i));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
    ellipse(cr, cx, pool, 30, 9);
    outlined(cr, kPlimColors[0][1]);
    paintDrop(cr, cx, 56, 17, kGameColors[0]);
    strokeText(cr, "TIDEPOOL", cx, 166, 26, kPlimColors[0][0], 0xFFFFFF);
  });
}

// The game's logo: the name in paint over a grey block and its painted
// neighbour, the plim beside it.
Picture drawGameSplash() {
  return drawn(280, 240, true, [](cairo_t* cr) {
    roundRect(cr, 8, 8, 264, 224, 26);
    outlined(cr, kGreyLight, 2);
    cairo_save(cr);
    roundRect(cr, 8, 8, 264, 224, 26);
    cairo_clip(cr);
    skyline(cr, 280, 200, 70, 150, 6, 19, [](int i) {
      return i == 1 ? kRoofColors[0] : i == 4 ? kRoofColors[1] : shade(kGrey, 0.95);
    });
    rgb(cr, kGreyDark);
    cairo_rectangle(cr, 0, 200, 280, 40);
    cairo_fill(cr);
    cairo_restore(cr);
    splat(cr, 70, 150, 20, kGameColors[3], 8, 0.95);
    strokeText(cr, "plim", 132, 104, 70, 0xFFFFFF, kInk);
    plimBall(cr, 222, 184, 48, 2);
  });
}

}  // namespace contentc
