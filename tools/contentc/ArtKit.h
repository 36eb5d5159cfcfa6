#pragma once
// Shared pieces of the game's drawn art: the palette, one outline weight,
// one light (from the upper right, shadows toward the lower left), and the
// recurring shapes (a glossy highlight, a paint drop, a soft shadow).
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace contentc::art {

constexpr double kPi = 3.14159265358979323846;

// The game's colour table by colour index: 0 blue, 1 magenta, 2 red,
// 3 orange, 4 yellow, 5 green, 6 brown, 7 grey, 8 dark.
constexpr unsigned kGameColors[9] = {0x0B9FFF, 0xCC33CC, 0xFF3200, 0xFB7100, 0xFFE400,
                                     0x1DF70D, 0x84380B, 0xB3B3B3, 0x434343};
// The plim's four shades per colour index, darkest first.
constexpr unsigned kPlimColors[9][4] = {
    {0x06679E, 0x0185D1, 0x0A90DE, 0x05A3FD}, {0x8D0B63, 0xB90D82, 0xCD098F, 0xE4009B},
    {0x9E0101, 0xC80000, 0xD90000, 0xE90000}, {0xB33700, 0xC94700, 0xD65100, 0xE45B00},
    {0xD18A00, 0xE7B300, 0xF4C900, 0xFFDE00}, {0x0E8B05, 0x16AB0B, 0x0FBF02, 0x0ED100},
    {0x522306, 0x672B08, 0x733109, 0x7D360B}, {0x666666, 0x797979, 0x838383, 0x8D8D8D},
    {0x292929, 0x323232, 0x3A3A3A, 0x434343}};
constexpr unsigned kRoofColors[8] = {0x1D9FF3, 0xDA1DEA, 0xE91D1D, 0xF67E1D,
                                     0xF1C120, 0x78D22E, 0x8E4C25, 0xCCCCCC};
constexpr unsigned kMenuCyan = 0x72ECFE;
constexpr unsigned kMenuYellow = 0xFFE400;

// The ink of every outline and its one weight.
constexpr unsigned kInk = 0x2B2F36;
constexpr double kLine = 1.5;
// The city's greys, light to dark.
constexpr unsigned kGreyLight = 0xC9CCD0;
constexpr unsigned kGrey = 0x9FA4AB;
constexpr unsigned kGreyMid = 0x7E858E;
constexpr unsigned kGreyDark = 0x5A5E66;
constexpr unsigned kSkin = 0xE8B48A;

// The light comes from here (a unit vector, screen y down).
constexpr double kLightX = 0.6, kLightY = -0.8;

inline void rgb(cairo_t* cr, unsigned c, double a = 1.0) {
  cairo_set_source_rgba(cr, (c >> 16 & 255) / 255.0, (c >> 8 & 255) / 255.0, (c & 255) / 255.0, a);
}

// Darker below 1, toward white above 1.
inline unsigned shade(unsigned c, double k) {
  auto ch = [&](int s) {
    double v = (c >> s & 255) * k;
    if (k > 1) v = (c >> s & 255) + (255 - (c >> s & 255)) * (k - 1);
    return static_cast<unsigned>(v < 0 ? 0 : v > 255 ? 255 : v);
  };
  return ch(16) << 16 | ch(8) << 8 | ch(0);
}

inline unsigned mix(unsigned a, unsigned b, double k) {
  auto ch = [&](int s) {
    double v = (a >> s & 255) * (1 - k) + (b >> s & 255) * k;
    return static_cast<unsigned>(std::clamp(v, 0.0, 255.0) + 0.5);
  };
  return ch(16) << 16 | ch(8) << 8 | ch(0);
}

// A deterministic hash for speckles and scatter.
inline unsigned hash(unsigned x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

inline void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

inline void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Fills the current path and strokes it with the ink.
inline void outlined(cairo_t* cr, unsigned fill, double width = kLine, unsigned line = kInk) {
  rgb(cr, fill);
  cairo_fill_preserve(cr);
  rgb(cr, line);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// A shape lit from the upper right: the current path filled with a radial
// gradient whose bright spot lies toward the light.
inline void lit(cairo_t* cr, double cx, double cy, double r, unsigned c) {
  cairo_pattern_t* p =
      cairo_pattern_create_radial(cx + r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r * 1.1);
  unsigned hi = shade(c, 1.45), lo = shade(c, 0.62);
  auto stop = [&](double at, unsigned v) {
    cairo_pattern_add_color_stop_rgb(p, at, (v >> 16) / 255.0, (v >> 8 & 255) / 255.0, (v & 255) / 255.0);
  };
  stop(0, hi);
  stop(0.55, c);
  stop(1, lo);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

// The glossy highlight of wet paint: a bright comma toward the light.
inline void gloss(cairo_t* cr, double cx, double cy, double r, double alpha = 0.85) {
  cairo_save(cr);
  cairo_translate(cr, cx + r * 0.38, cy - r * 0.42);
  cairo_rotate(cr, -0.65);
  ellipse(cr, 0, 0, r * 0.34, r * 0.17);
  rgb(cr, 0xFFFFFF, alpha);
  cairo_fill(cr);
  cairo_restore(cr);
  ellipse(cr, cx + r * 0.05, cy - r * 0.62, r * 0.08, r * 0.08);
  rgb(cr, 0xFFFFFF, alpha * 0.8);
  cairo_fill(cr);
}

// A glossy ball of paint with its ink outline.
inline void paintBall(cairo_t* cr, double cx, double cy, double r, unsigned c, bool outline = true) {
  ellipse(cr, cx, cy, r, r);
  lit(cr, cx, cy, r, c);
  if (outline) {
    rgb(cr, kInk);
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
  } else {
    cairo_new_path(cr);
  }
  gloss(cr, cx, cy, r);
}

// A drop of paint, point up, glossy.
inline void paintDrop(cairo_t* cr, double cx, double cy, double r, unsigned c) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - r * 2.0);
  cairo_curve_to(cr, cx + r * 0.35, cy - r * 1.2, cx + r, cy - r * 0.7, cx + r, cy);
  cairo_arc(cr, cx, cy, r, 0, kPi);
  cairo_curve_to(cr, cx - r, cy - r * 0.7, cx - r * 0.35, cy - r * 1.2, cx, cy - r * 2.0);
  cairo_close_path(cr);
  lit(cr, cx, cy - r * 0.3, r * 1.2, c);
  rgb(cr, kInk);
  cairo_set_line_width(cr, kLine);
  cairo_stroke(cr);
  ellipse(cr, cx + r * 0.4, cy - r * 0.35, r * 0.22, r * 0.32);
  rgb(cr, 0xFFFFFF, 0.8);
  cairo_fill(cr);
}

// A splat of paint: a blot with a few droplets, seeded.
inline void splat(cairo_t* cr, double cx, double cy, double r, unsigned c, unsigned seed, double alpha = 1) {
  rgb(cr, c, alpha);
  cairo_new_path(cr);
  for (int i = 0; i < 12; ++i) {
    unsigned h = hash(seed * 97 + static_cast<unsigned>(i));
    double a = i * 2 * kPi / 12;
    double rr = r * (0.82 + (h % 30) / 100.0);
    cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
  cairo_fill(cr);
  for (int i = 0; i < 6; ++i) {
    unsigned h = hash(seed * 31 + static_cast<unsigned>(i));
    double a = (h % 628) / 100.0;
    double d = r * (1.15 + (h >> 10) % 50 / 100.0);
    double rr = r * (0.1 + (h >> 20) % 14 / 100.0);
    ellipse(cr, cx + d * std::cos(a), cy + d * std::sin(a), rr, rr);
    cairo_fill(cr);
  }
}

// A soft shadow on the ground, offset toward the lower left.
inline void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.32) {
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0.4, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(p);
}

// A grey block of the city seen from the front: a slab with rows of
// windows, some dark, lit on its right face. k scales the windows and the
// lit face (1: windows of 3 x 4 pixels).
inline void cityBlock(cairo_t* cr, double x, double base, double w, double h, unsigned wall, unsigned seed,
                      double k = 1) {
  cairo_rectangle(cr, x, base - h, w, h);
  outlined(cr, wall);
  rgb(cr, shade(wall, 1.18));
  cairo_rectangle(cr, x + w - 4 * k, base - h + 1, 3 * k, h - 1);
  cairo_fill(cr);
  rgb(cr, shade(wall, 0.72));
  for (double wy = base - h + 5 * k; wy < base - 6 * k; wy += 8 * k) {
    for (double wx = x + 4 * k; wx < x + w - 6 * k; wx += 7 * k) {
      if (hash(seed + static_cast<unsigned>(wx * 13 + wy)) % 5) cairo_rectangle(cr, wx, wy, 3 * k, 4 * k);
    }
  }
  cairo_fill(cr);
}

inline void starPath(cairo_t* cr, double cx, double cy, double r, double inner, int points = 5) {
  cairo_new_path(cr);
  for (int i = 0; i < 2 * points; ++i) {
    double a = -kPi / 2 + i * kPi / points;
    double rr = i % 2 ? r * inner : r;
    cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
}

// Words in round paint strokes of our own (the few letters the pictures
// spell), centred on (cx, cy), letters size pixels high.
void strokeText(cairo_t* cr, const std::string& s, double cx, double cy, double size, unsigned fill, unsigned line);

}  // namespace contentc::art
