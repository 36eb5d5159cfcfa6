#include "contentc/OutfitsPainters.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace contentc {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr unsigned kGameColors[9] = {0x0B9FFF, 0xCC33CC, 0xFF3200, 0xFB7100, 0xFFE400,
                                     0x1DF70D, 0x84380B, 0xB3B3B3, 0x434343};
constexpr unsigned kRoofColors[8] = {0x1D9FF3, 0xDA1DEA, 0xE91D1D, 0xF67E1D, 0xF1C120, 0x78D22E, 0x8E4C25, 0xCCCCCC};
// Slightly different greys per district, so the four read apart.
constexpr unsigned kDistrictGreys[4] = {0x9A9DA3, 0xA39D96, 0x8F979A, 0x9C9A9F};

void rgb(cairo_t* cr, unsigned c, double a = 1.0) {
  cairo_set_source_rgba(cr, (c >> 16 & 255) / 255.0, (c >> 8 & 255) / 255.0, (c & 255) / 255.0, a);
}

unsigned shade(unsigned c, double k) {
  auto ch = [&](int s) {
    double v = (c >> s & 255) * k;
    if (k > 1) v = (c >> s & 255) + (255 - (c >> s & 255)) * (k - 1);
    return static_cast<unsigned>(v < 0 ? 0 : v > 255 ? 255 : v);
  };
  return ch(16) << 16 | ch(8) << 8 | ch(0);
}

// A deterministic hash for speckles.
unsigned hash(unsigned x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

// A glossy paint ball.
void ball(cairo_t* cr, double cx, double cy, double r, unsigned c) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
  unsigned hi = shade(c, 1.55), lo = shade(c, 0.6);
  cairo_pattern_add_color_stop_rgb(p, 0, (hi >> 16) / 255.0, (hi >> 8 & 255) / 255.0, (hi & 255) / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 0.6, (c >> 16) / 255.0, (c >> 8 & 255) / 255.0, (c & 255) / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, (lo >> 16) / 255.0, (lo >> 8 & 255) / 255.0, (lo & 255) / 255.0);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void starPath(cairo_t* cr, double cx, double cy, double r, double inner) {
  for (int i = 0; i < 10; ++i) {
    double a = -kPi / 2 + i * kPi / 5;
    double rr = i % 2 ? r * inner : r;
    if (i == 0) {
      cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    } else {
      cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
  }
  cairo_close_path(cr);
}

void outlined(cairo_t* cr, unsigned fill, unsigned line, double width) {
  rgb(cr, fill);
  cairo_fill_preserve(cr);
  rgb(cr, line);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Letters drawn as round strokes of our own, so the art needs no font: the
// few the pictures spell. Units: an em of height 1 from the x-height line
// (0.4) or cap line (0) to the baseline (1); returns the advance.
double letterPath(cairo_t* cr, char c, double x) {
  auto line = [&](double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x + x0, y0);
    cairo_line_to(cr, x + x1, y1);
  };
  switch (c) {
    case 'p':
      line(0, 0.45, 0, 1.3);
      cairo_new_sub_path(cr);
      cairo_arc(cr, x + 0.27, 0.72, 0.27, 0, 2 * kPi);
      return 0.7;
    case 'l':
      line(0, 0, 0, 1);
      return 0.35;
    case 'i':
      line(0, 0.45, 0, 1);
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, 0.15, 0.01, 0, 2 * kPi);
      return 0.35;
    case 'm':
      line(0, 0.45, 0, 1);
      cairo_move_to(cr, x, 0.7);
      cairo_arc(cr, x + 0.2, 0.65, 0.2, kPi, 2 * kPi);
      cairo_line_to(cr, x + 0.4, 1);
      cairo_move_to(cr, x + 0.4, 0.65);
      cairo_arc(cr, x + 0.6, 0.65, 0.2, kPi, 2 * kPi);
      cairo_line_to(cr, x + 0.8, 1);
      return 1.1;
    case 'P':
      line(0, 0, 0, 1);
      cairo_move_to(cr, x, 0);
      cairo_arc(cr, x + 0.2, 0.27, 0.27, -kPi / 2, kPi / 2);
      cairo_line_to(cr, x, 0.54);
      return 0.7;
    case 'L':
      line(0, 0, 0, 1);
      cairo_line_to(cr, x + 0.45, 1);
      return 0.7;
    case 'I':
      line(0.2, 0, 0.2, 1);
      line(0, 0, 0.4, 0);
      line(0, 1, 0.4, 1);
      return 0.7;
    case 'M':
      cairo_move_to(cr, x, 1);
      cairo_line_to(cr, x, 0);
      cairo_line_to(cr, x + 0.35, 0.6);
      cairo_line_to(cr, x + 0.7, 0);
      cairo_line_to(cr, x + 0.7, 1);
      return 1.0;
    default:
      return 0.5;
  }
}

void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, unsigned fill, unsigned line) {
  double width = 0;
  cairo_save(cr);
  cairo_new_path(cr);
  for (char c : s) width += letterPath(cr, c, width);
  cairo_restore(cr);
  cairo_new_path(cr);
  width -= 0.3;  // the last letter's spacing
  bool lower = !s.empty() && s[0] >= 'a';
  cairo_save(cr);
  // Centre the letters' box (x-height to baseline for lower case).
  double top = lower ? 0.45 : 0;
  cairo_translate(cr, cx - width * size / 2, cy - (top + 1) / 2 * size);
  cairo_scale(cr, size, size);
  double x = 0;
  for (char c : s) x += letterPath(cr, c, x);
  cairo_restore(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  rgb(cr, line);
  cairo_set_line_width(cr, size * 0.3);
  cairo_stroke_preserve(cr);
  rgb(cr, fill);
  cairo_set_line_width(cr, size * 0.17);
  cairo_stroke(cr);
}

// A splat of paint: a disc with a few droplets, seeded.
void splat(cairo_t* cr, double cx, double cy, double r, unsigned c, unsigned seed) {
  rgb(cr, c);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_fill(cr);
  for (int i = 0; i < 7; ++i) {
    unsigned h = hash(seed * 31 + static_cast<unsigned>(i));
    double a = (h % 628) / 100.0;
    double d = r * (1.1 + (h >> 10) % 60 / 100.0);
    double rr = r * (0.12 + (h >> 20) % 20 / 100.0);
    cairo_arc(cr, cx + d * std::cos(a), cy + d * std::sin(a), rr, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

using Painter = std::function<void(cairo_t*, const PaintContext&)>;

// ---- Ground: 32 x 32 tiles; cell bits choose edges, so families read as
// pieces of one surface.
void ground(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  std::string kind = pc.param("kind", "paving");
  int district = pc.index & 3;
  bool variant = pc.index >= 4;
  unsigned grey = kDistrictGreys[district];
  if (variant) grey = shade(grey, 0.92);
  unsigned base = grey;
  if (kind == "grass") base = shade(0x8C9488, variant ? 0.9 : 1.0);
  if (kind == "painted") base = pc.param("set") == "2" ? 0x4FCB3A : 0x3DB548;
  if (kind == "water") base = 0x2F7FD0;
  if (kind == "road") base = shade(grey, 0.62);
  rgb(cr, base);
  cairo_paint(cr);
  // Speckle.
  for (int i = 0; i < 14; ++i) {
    unsigned r = hash(static_cast<unsigned>(pc.cell * 977 + pc.index * 131 + i) + kind.size() * 7);
    rgb(cr, shade(base, (r & 1) ? 1.12 : 0.88), 0.7);
    cairo_rectangle(cr, r % 31, (r >> 8) % 31, 1 + (r >> 16) % 2, 1);
    cairo_fill(cr);
  }
  int edges = pc.cell;  // bit 0 top, 1 right, 2 bottom, 3 left
  if (kind == "road") {
    rgb(cr, 0xF2F2E6, 0.9);
    cairo_set_line_width(cr, 2);
    double dash[] = {6, 4};
    cairo_set_dash(cr, dash, 2, 0);
    if (pc.cell % 3 != 2) {
      cairo_move_to(cr, 0, h / 2);
      cairo_line_to(cr, w, h / 2);
      cairo_stroke(cr);
    }
    if (pc.cell % 3 != 0) {
      cairo_move_to(cr, w / 2, 0);
      cairo_line_to(cr, w / 2, h);
      cairo_stroke(cr);
    }
    cairo_set_dash(cr, nullptr, 0, 0);
  } else if (kind == "water") {
    cairo_set_line_width(cr, 1.5);
    rgb(cr, 0xBFE4FF, 0.8);
    for (int k = 0; k < 3; ++k) {
      double y = 6 + k * 10 + std::sin((pc.cell + k) * 0.9) * 2;
      double phase = pc.cell * 0.31 + k;
      cairo_move_to(cr, 0, y);
      for (int x = 0; x <= w; x += 4) cairo_line_to(cr, x, y + std::sin(x * 0.4 + phase) * 1.5);
      cairo_stroke(cr);
    }
  } else if (kind == "grass" || kind == "painted") {
    for (int i = 0; i < 10; ++i) {
      unsigned r = hash(static_cast<unsigned>(pc.cell * 53 + i + pc.index * 7));
      double x = r % 30 + 1, y = (r >> 8) % 28 + 3;
      rgb(cr, shade(base, 0.75));
      cairo_set_line_width(cr, 1);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + 1, y - 3);
      cairo_stroke(cr);
    }
  } else if (kind == "tiles") {
    rgb(cr, shade(base, 0.8));
    cairo_set_line_width(cr, 1);
    for (int k = 0; k <= 32; k += pc.cell ? 8 : 16) {
      cairo_move_to(cr, k + 0.5, 0);
      cairo_line_to(cr, k + 0.5, h);
      cairo_move_to(cr, 0, k + 0.5);
      cairo_line_to(cr, w, k + 0.5);
    }
    cairo_stroke(cr);
  }
  // Kerbs on the chosen edges.
  if (kind != "plain" && kind != "tiles" && kind != "road") {
    rgb(cr, kind == "water" ? 0x5E6B78 : shade(base, 1.25));
    if (edges & 1) cairo_rectangle(cr, 0, 0, w, 3);
    if (edges & 2) cairo_rectangle(cr, w - 3, 0, 3, h);
    if (edges & 4) cairo_rectangle(cr, 0, h - 3, w, 3);
    if (edges & 8) cairo_rectangle(cr, 0, 0, 3, h);
    cairo_fill(cr);
  }
}

void title(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  // Grey city skyline with paint splats and the name.
  for (int i = 0; i < 12; ++i) {
    unsigned r = hash(static_cast<unsigned>(i) + 11);
    double bw = 18 + r % 22, bh = h * 0.35 + (r >> 8) % static_cast<unsigned>(h * 0.4);
    double x = i * w / 12 - 4;
    rgb(cr, shade(0x8E9196, 0.85 + (r >> 16) % 20 / 100.0));
    cairo_rectangle(cr, x, h - bh, bw, bh);
    cairo_fill(cr);
  }
  splat(cr, w * 0.22, h * 0.62, h * 0.13, kGameColors[0], 1);
  splat(cr, w * 0.78, h * 0.55, h * 0.11, kGameColors[1], 2);
  splat(cr, w * 0.5, h * 0.8, h * 0.09, kGameColors[4], 3);
  text(cr, "plim", w / 2, h * 0.45, h * 0.5, 0xFFFFFF, 0x2B2F36);
  ball(cr, w * 0.86, h * 0.22, h * 0.1, kGameColors[2]);
}

void disc(cairo_t* cr, const PaintContext& pc) {
  double r = std::min(pc.width, pc.height) / 2.0 - 1;
  // colors=: the colour index per outfit of the range ("n": none, a ring).
  int colour = pc.param("by") == "cell" ? pc.cell : pc.index;
  std::string style = pc.param("style", "ball");
  std::string list = pc.param("colors");
  if (!list.empty()) {
    std::vector<std::string> entries;
    size_t at = 0;
    while (at <= list.size()) {
      size_t comma = list.find(',', at);
      if (comma == std::string::npos) comma = list.size();
      entries.push_back(list.substr(at, comma - at));
      at = comma + 1;
    }
    const std::string& e = entries[static_cast<size_t>(colour) % entries.size()];
    if (e == "n") {
      style = "none";
    } else {
      colour = std::atoi(e.c_str());
    }
  }
  unsigned c = kGameColors[((colour % 9) + 9) % 9];
  if (style == "none") {
    cairo_arc(cr, pc.width / 2.0, pc.height / 2.0, r - 1, 0, 2 * kPi);
    rgb(cr, 0xFFFFFF, 0.35);
    cairo_fill_preserve(cr);
    rgb(cr, 0x2B2F36);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return;
  }
  ball(cr, pc.width / 2.0, pc.height / 2.0, r, c);
  if (style == "crown") {
    rgb(cr, 0xFFFFFF);
    starPath(cr, pc.width / 2.0, pc.height / 2.0, r * 0.55, 0.45);
    cairo_fill(cr);
  }
}

void star(cairo_t* cr, const PaintContext& pc) {
  double cx = pc.width / 2.0, cy = pc.height / 2.0, r = std::min(pc.width, pc.height) / 2.0 - 2;
  starPath(cr, cx, cy, r, 0.45);
  if (pc.cell == 0) {
    outlined(cr, 0x5A5E66, 0x2B2F36, 1.5);
  } else {
    unsigned c = pc.cell == 6 ? 0xFFE400 : shade(0xFFC61A, 0.85 + pc.cell * 0.05);
    outlined(cr, c, 0x7A4A00, 1.5);
    rgb(cr, 0xFFFFFF, 0.5);
    ellipse(cr, cx - r * 0.2, cy - r * 0.3, r * 0.2, r * 0.12);
    cairo_fill(cr);
  }
}

void trophy(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  bool won = pc.param("won", "yes") == "yes";
  unsigned c = won ? shade(0xF1C120, 0.9 + (pc.cell % 4) * 0.05) : 0x707070;
  cairo_move_to(cr, w * 0.25, h * 0.15);
  cairo_line_to(cr, w * 0.75, h * 0.15);
  cairo_curve_to(cr, w * 0.75, h * 0.55, w * 0.6, h * 0.6, w * 0.55, h * 0.62);
  cairo_line_to(cr, w * 0.55, h * 0.75);
  cairo_line_to(cr, w * 0.7, h * 0.85);
  cairo_line_to(cr, w * 0.3, h * 0.85);
  cairo_line_to(cr, w * 0.45, h * 0.75);
  cairo_line_to(cr, w * 0.45, h * 0.62);
  cairo_curve_to(cr, w * 0.4, h * 0.6, w * 0.25, h * 0.55, w * 0.25, h * 0.15);
  cairo_close_path(cr);
  outlined(cr, c, 0x3A2A00, 1.5);
  if (won) {
    // Each trophy carries the colour of its paint.
    ball(cr, w / 2, h * 0.35, w * 0.1, kGameColors[pc.cell % 7]);
  }
}

void zone(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  // 0 locked, 1 open, 2 open and chosen, 3 done, 4 done and chosen, then
  // spare states in the same tones.
  static constexpr unsigned tones[] = {0x5A5E66, 0x9FA4AB, 0xFFFFFF, 0x1DF70D, 0x72ECFE, 0xFB7100};
  unsigned c = tones[pc.cell % 6];
  roundRect(cr, 2, 2, w - 4, h - 4, std::min(w, h) / 5);
  rgb(cr, c, 0.55);
  cairo_fill_preserve(cr);
  rgb(cr, shade(c, 0.6));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

void portrait(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  ball(cr, w / 2, h / 2, std::min(w, h) * 0.42, 0xE8B48A);
  rgb(cr, 0x2B2F36);
  // Cap in the game's magenta.
  cairo_arc(cr, w / 2, h * 0.36, w * 0.36, kPi, 2 * kPi);
  rgb(cr, kGameColors[1]);
  cairo_fill(cr);
  rgb(cr, 0x2B2F36);
  ellipse(cr, w * 0.38, h * 0.5, w * 0.04, h * 0.06);
  ellipse(cr, w * 0.62, h * 0.5, w * 0.04, h * 0.06);
  cairo_fill(cr);
  cairo_set_line_width(cr, 2.5);
  double smile = (pc.cell - 2) * 0.05;  // expressions
  cairo_move_to(cr, w * 0.38, h * 0.68);
  cairo_curve_to(cr, w * 0.45, h * (0.7 + smile), w * 0.55, h * (0.7 + smile), w * 0.62, h * 0.68);
  cairo_stroke(cr);
}

void triangle(cairo_t* cr, const PaintContext& pc) {
  // dir: 0 right, 1 up, 2 left, 3 down; "cell" takes the direction from the
  // cell through the map given by order=.
  const double w = pc.width, h = pc.height;
  std::string order = pc.param("order", "ruld");
  char d = order[pc.cell % order.size()];
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  double a = d == 'r' ? 0 : d == 'u' ? -kPi / 2 : d == 'l' ? kPi : kPi / 2;
  cairo_rotate(cr, a);
  double s = std::min(w, h) / 2.0 - 2;
  cairo_move_to(cr, s, 0);
  cairo_line_to(cr, -s * 0.6, -s * 0.8);
  cairo_line_to(cr, -s * 0.6, s * 0.8);
  cairo_close_path(cr);
  cairo_restore(cr);
  outlined(cr, pc.param("tone") == "yellow" ? 0xFFE400 : 0xFFFFFF, 0x2B2F36, 1.5);
}

void dial(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  cairo_move_to(cr, w / 2 - 3, h - 3);
  cairo_line_to(cr, w / 2, 2);
  cairo_line_to(cr, w / 2 + 3, h - 3);
  cairo_close_path(cr);
  outlined(cr, 0xFF3200, 0x5A1000, 1);
  ball(cr, w / 2, h - 4, 3.5, 0x434343);
}

void badge(cairo_t* cr, const PaintContext& pc) {
  double r = std::min(pc.width, pc.height) / 2.0 - 0.5 - (pc.cell == 1 ? 0.8 : 0);
  starPath(cr, pc.width / 2.0, pc.height / 2.0, r, 0.6);
  outlined(cr, pc.cell == 2 ? 0xFFFFFF : 0xFFE400, 0xB34700, 1);
}

void bot(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  if (pc.cell == 3) {  // the pad
    ellipse(cr, w / 2, h * 0.6, w * 0.45, h * 0.25);
    outlined(cr, 0x707070, 0x434343, 1.5);
    return;
  }
  static constexpr unsigned colours[] = {0x0B9FFF, 0xFF3200, 0xFFE400};
  cairo_set_line_width(cr, 1.5);
  rgb(cr, 0x2B2F36);
  for (int i = 0; i < 6; ++i) {  // legs
    double a = i * kPi / 3 + 0.3;
    cairo_move_to(cr, w / 2, h / 2);
    cairo_line_to(cr, w / 2 + std::cos(a) * w * 0.47, h / 2 + std::sin(a) * h * 0.47);
  }
  cairo_stroke(cr);
  ball(cr, w / 2, h / 2, w * 0.3, colours[pc.cell % 3]);
  rgb(cr, 0xFFFFFF);
  cairo_arc(cr, w * 0.42, h * 0.45, w * 0.07, 0, 2 * kPi);
  cairo_arc(cr, w * 0.58, h * 0.45, w * 0.07, 0, 2 * kPi);
  cairo_fill(cr);
}

void gate(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  bool open = pc.cell % 2 == 1;
  rgb(cr, 0x434343);
  cairo_rectangle(cr, 2, h * 0.2, 4, h * 0.7);
  cairo_rectangle(cr, w - 6, h * 0.2, 4, h * 0.7);
  cairo_fill(cr);
  if (!open) {
    for (int i = 0; i < 4; ++i) {
      cairo_rectangle(cr, 6 + i * (w - 12) / 4, h * 0.4, (w - 12) / 4, h * 0.2);
      rgb(cr, i % 2 ? 0xFFFFFF : (pc.cell < 2 ? 0xF60000 : 0xF712AE));
      cairo_fill(cr);
    }
  } else {
    rgb(cr, 0x1DF70D);
    cairo_arc(cr, 4, h * 0.18, 3, 0, 2 * kPi);
    cairo_arc(cr, w - 4, h * 0.18, 3, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

// A person from above and a little to the side: head, body, swinging legs.
void figure(cairo_t* cr, const PaintContext& pc, unsigned body, double step) {
  const double w = pc.width, h = pc.height;
  cairo_set_line_width(cr, std::max(1.5, w / 8));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  rgb(cr, 0x2B2F36);
  double swing = std::sin(step) * w * 0.2;
  cairo_move_to(cr, w / 2, h * 0.62);
  cairo_line_to(cr, w / 2 - w * 0.1 + swing, h * 0.95);
  cairo_move_to(cr, w / 2, h * 0.62);
  cairo_line_to(cr, w / 2 + w * 0.1 - swing, h * 0.95);
  cairo_stroke(cr);
  roundRect(cr, w * 0.25, h * 0.3, w * 0.5, h * 0.36, w * 0.15);
  rgb(cr, body);
  cairo_fill(cr);
  ball(cr, w / 2, h * 0.2, w * 0.2, 0xE8B48A);
}

void walker(cairo_t* cr, const PaintContext& pc) {
  unsigned body = pc.index == 0 ? 0x434343 : 0x84380B;
  figure(cr, pc, body, pc.cell * kPi / 4);
}

void civilian(cairo_t* cr, const PaintContext& pc) {
  // Variants of five frames each (plus spares), in the grey of the city.
  int variant = pc.cell / 5;
  static constexpr unsigned coats[] = {0x9FA4AB, 0x7E858E, 0xB3B3B3, 0x6A7079, 0x8E9196, 0xA39D96, 0x5A5E66};
  figure(cr, pc, coats[variant % 7], (pc.cell % 5) * kPi / 2.5);
}

void giver(cairo_t* cr, const PaintContext& pc) {
  figure(cr, pc, kGameColors[1], pc.cell * kPi / 5.5);
  // The raised arm waves.
  const double w = pc.width, h = pc.height;
  double a = -kPi / 2 + std::sin(pc.cell * kPi / 5.5) * 0.6;
  rgb(cr, kGameColors[1]);
  cairo_set_line_width(cr, w / 9);
  cairo_move_to(cr, w * 0.7, h * 0.36);
  cairo_line_to(cr, w * 0.7 + std::cos(a) * w * 0.28, h * 0.36 + std::sin(a) * h * 0.22);
  cairo_stroke(cr);
}

void obstacle(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  bool big = pc.param("size") == "big";
  switch (pc.cell % 4) {
    case 0:  // cone or crate
      if (big) {
        cairo_rectangle(cr, 2, 2, w - 4, h - 4);
        outlined(cr, 0xA0713A, 0x5A3A10, 2);
        cairo_move_to(cr, 2, 2);
        cairo_line_to(cr, w - 2, h - 2);
        cairo_stroke(cr);
      } else {
        cairo_move_to(cr, w / 2, 2);
        cairo_line_to(cr, w * 0.8, h - 3);
        cairo_line_to(cr, w * 0.2, h - 3);
        cairo_close_path(cr);
        outlined(cr, 0xFB7100, 0x6A2E00, 1);
      }
      break;
    case 1:  // barrel or container
      roundRect(cr, 3, 3, w - 6, h - 6, big ? 2 : (w - 6) / 2.5);
      outlined(cr, big ? 0x4A6B8A : 0x5A5E66, 0x2B2F36, 1.5);
      break;
    case 2:  // bench or fence
      cairo_rectangle(cr, 2, h * 0.35, w - 4, h * 0.3);
      outlined(cr, 0x8E9196, 0x434343, 1.5);
      break;
    default:  // hydrant or kiosk
      ball(cr, w / 2, h / 2, std::min(w, h) * 0.38, big ? 0x9FA4AB : 0xE91D1D);
      break;
  }
}

void decor(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  if (pc.cell == 2) {  // street lamp
    rgb(cr, 0x434343);
    cairo_rectangle(cr, w / 2 - 1.5, h * 0.3, 3, h * 0.65);
    cairo_fill(cr);
    ball(cr, w / 2, h * 0.25, w * 0.15, 0xFFF3B0);
    return;
  }
  // Trees and bushes: grey until painted, so in the grey of the city.
  double r = pc.cell == 0 ? w * 0.42 : w * 0.3;
  ball(cr, w / 2, h / 2, r, pc.cell == 0 ? 0x7D8A7A : 0x8C9488);
  rgb(cr, 0x2B2F36, 0.25);
  cairo_arc(cr, w / 2 + r * 0.3, h / 2 + r * 0.3, r * 0.4, 0, 2 * kPi);
  cairo_fill(cr);
}

void vehicle(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  static constexpr unsigned paints[] = {0x9FA4AB, 0x5A5E66, 0xB3B3B3};
  unsigned c = paints[pc.cell % 3];
  bool bus = pc.index == 1;
  roundRect(cr, 2, 3, w - 4, h - 6, bus ? 3 : h / 4);
  outlined(cr, c, 0x2B2F36, 1.5);
  rgb(cr, 0x30B9FF, 0.7);
  if (bus) {
    for (double x = 6; x < w - 8; x += 7) cairo_rectangle(cr, x, 6, 5, h - 12);
  } else {
    cairo_rectangle(cr, w * 0.25, 6, w * 0.18, h - 12);
    cairo_rectangle(cr, w * 0.62, 6, w * 0.12, h - 12);
  }
  cairo_fill(cr);
}

void letter(cairo_t* cr, const PaintContext& pc) {
  static const char* letters[] = {"P", "L", "I", "M"};
  ball(cr, pc.width / 2.0, pc.height / 2.0, pc.width / 2.0 - 1, kGameColors[4]);
  text(cr, letters[pc.cell % 4], pc.width / 2.0, pc.height / 2.0, pc.height * 0.5, 0xFFFFFF, 0x7A4A00);
}

void roof(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  unsigned c = kRoofColors[pc.cell % 8];
  rgb(cr, c);
  cairo_paint(cr);
  rgb(cr, shade(c, 0.85));
  cairo_set_line_width(cr, 1);
  for (double y = 4; y < h; y += 8) {
    cairo_move_to(cr, 0, y + 0.5);
    cairo_line_to(cr, w, y + 0.5);
  }
  cairo_stroke(cr);
  rgb(cr, shade(c, 0.7));
  cairo_rectangle(cr, w * 0.6, h * 0.2, w * 0.22, h * 0.22);  // a vent
  cairo_fill(cr);
}

void props(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  if (pc.cell == 0) {  // antenna
    rgb(cr, 0x434343);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, w / 2, h - 2);
    cairo_line_to(cr, w / 2, 3);
    cairo_move_to(cr, w * 0.25, h * 0.3);
    cairo_line_to(cr, w * 0.75, h * 0.3);
    cairo_stroke(cr);
    rgb(cr, 0xF60000);
    cairo_arc(cr, w / 2, 3, 2, 0, 2 * kPi);
    cairo_fill(cr);
  } else {  // water tank
    roundRect(cr, w * 0.2, h * 0.2, w * 0.6, h * 0.6, 4);
    outlined(cr, 0x8E9196, 0x434343, 1.5);
  }
}

// The plim's small pairs: under pair (cells 2B, 2B + 1 for the eight
// headings) and top pair (plus 16 for the fast look).
void pair(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  unsigned c = kGameColors[pc.index % 9];
  bool top = pc.param("layer") == "top";
  double heading = (pc.cell % 16 / 2) * kPi / 4;
  if (top) {
    bool fast = pc.cell >= 16;
    ellipse(cr, w / 2, h / 2, w * 0.42, h * (fast ? 0.25 : 0.42));
    rgb(cr, 0xFFFFFF);
    cairo_fill(cr);
    rgb(cr, 0x1A1C20);
    cairo_arc(cr, w / 2 + std::cos(heading) * w * 0.15, h / 2 - std::sin(heading) * h * 0.15, w * 0.18, 0,
              2 * kPi);
    cairo_fill(cr);
  } else {
    ellipse(cr, w / 2, h / 2, w * 0.45, h * 0.35);
    rgb(cr, shade(c, 0.65));
    cairo_fill(cr);
  }
}

void shadow(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  double k = pc.param("by") == "cell" ? 1.0 - pc.cell * 0.18 : 1.0;
  ellipse(cr, w / 2, h / 2, w * 0.45 * k, h * 0.4 * k);
  rgb(cr, 0x000000, 0.35);
  cairo_fill(cr);
}

void quarter(cairo_t* cr, const PaintContext& pc) {
  // Four orientations of a quarter ring, in three looks (plain, and the two
  // pulse phases).
  const double w = pc.width, h = pc.height;
  int q = pc.cell % 4, look = pc.cell / 4;
  double cx = q == 1 || q == 2 ? w : 0;
  double cy = q < 2 ? h : 0;
  double a0 = q == 0 ? -kPi / 2 : q == 1 ? kPi : q == 2 ? kPi / 2 : 0;
  cairo_arc(cr, cx, cy, std::min(w, h) - 2, a0, a0 + kPi / 2);
  rgb(cr, look == 0 ? 0xFFFFFF : look == 1 ? 0xFFE400 : 0xFB7100, 0.9);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void panel(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  std::string look = pc.param("look", "bar");
  if (look == "bar") {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.17, 0.18, 0.21, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.1, 0.1, 0.12, 0.6);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    rgb(cr, 0x72ECFE, 0.8);
    cairo_rectangle(cr, 0, h - 2, w, 2);
    cairo_fill(cr);
  } else if (look == "target") {
    for (int i = 4; i >= 1; --i) {
      cairo_arc(cr, w / 2, h / 2, (w / 2 - 2) * i / 4, 0, 2 * kPi);
      rgb(cr, i % 2 ? 0x9FA4AB : 0xD0D0D0, 0.9);
      cairo_fill(cr);
    }
    rgb(cr, 0x434343);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, w / 2, 2);
    cairo_line_to(cr, w / 2, h - 2);
    cairo_move_to(cr, 2, h / 2);
    cairo_line_to(cr, w - 2, h / 2);
    cairo_stroke(cr);
  } else if (look == "dot") {
    ball(cr, w / 2, h / 2, w / 2 - 1, kGameColors[2]);
  } else {  // knob
    ball(cr, w / 2, h / 2, w / 2 - 1, 0xD0D0D0);
    rgb(cr, 0x434343);
    cairo_set_line_width(cr, 2);
    for (int i = -1; i <= 1; ++i) {
      cairo_move_to(cr, w / 2 + i * 5, h * 0.32);
      cairo_line_to(cr, w / 2 + i * 5, h * 0.68);
    }
    cairo_stroke(cr);
  }
}

void swatch(cairo_t* cr, const PaintContext& pc) {
  // Fixtures: a flat colour per cell.
  unsigned c = static_cast<unsigned>(std::stoul(pc.param("color", "0xFF0000"), nullptr, 0));
  c = (c + static_cast<unsigned>(pc.cell) * 0x000010) & 0xFFFFFF;
  rgb(cr, c);
  cairo_paint(cr);
}

// The attack button of the game screen, step 1 to 8: a paint ball that
// fills with colour, step by step, around a white burst.
void attack(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height, r = std::min(w, h) / 2 - 2;
  int step = pc.number("step", 1);
  ball(cr, w / 2, h / 2, r, 0x5A5E66);
  cairo_move_to(cr, w / 2, h / 2);
  cairo_arc(cr, w / 2, h / 2, r - 3, -kPi / 2, -kPi / 2 + 2 * kPi * step / 8);
  cairo_close_path(cr);
  rgb(cr, kGameColors[2], 0.85);
  cairo_fill(cr);
  starPath(cr, w / 2, h / 2, r * 0.55, 0.45);
  outlined(cr, 0xFFFFFF, 0x2B2F36, 1.5);
  cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
  rgb(cr, 0x2B2F36);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// Fixtures: red across, green down, blue by cell, so that every pixel of a
// cell and every cell differ, and a wrong transform or cell shows.
void probe(cairo_t* cr, const PaintContext& pc) {
  for (int y = 0; y < pc.height; ++y) {
    for (int x = 0; x < pc.width; ++x) {
      if (pc.param("noise") == "yes") {  // incompressible, for size limits
        unsigned r = hash(static_cast<unsigned>((pc.cell * 4096 + y) * 4096 + x));
        rgb(cr, r & 0xFFFFFF);
      } else {
        cairo_set_source_rgb(cr, (x * 255 / std::max(1, pc.width - 1)) / 255.0,
                             (y * 255 / std::max(1, pc.height - 1)) / 255.0, (pc.cell * 37 % 256) / 255.0);
      }
      cairo_rectangle(cr, x, y, 1, 1);
      cairo_fill(cr);
    }
  }
}

const std::map<std::string, Painter>& painters() {
  static const std::map<std::string, Painter> table = {
      {"ground", ground}, {"title", title},     {"disc", disc},         {"star", star},
      {"trophy", trophy}, {"zone", zone},       {"portrait", portrait}, {"triangle", triangle},
      {"dial", dial},     {"badge", badge},     {"bot", bot},           {"gate", gate},
      {"walker", walker}, {"civilian", civilian}, {"giver", giver},     {"obstacle", obstacle},
      {"decor", decor},   {"vehicle", vehicle}, {"letter", letter},     {"roof", roof},
      {"props", props},   {"pair", pair},       {"shadow", shadow},     {"quarter", quarter},
      {"panel", panel},   {"swatch", swatch},   {"probe", probe},     {"attack", attack},
  };
  return table;
}

}  // namespace

std::string PaintContext::param(const std::string& key, const std::string& otherwise) const {
  if (!params) return otherwise;
  auto it = params->find(key);
  return it == params->end() ? otherwise : it->second;
}

int PaintContext::number(const std::string& key, int otherwise) const {
  std::string v = param(key);
  if (v.empty()) return otherwise;
  try {
    return std::stoi(v, nullptr, 0);
  } catch (...) {
    return otherwise;
  }
}

bool isPainter(const std::string& painter) { return painters().count(painter) != 0; }

bool paintCell(const std::string& painter, cairo_t* cr, const PaintContext& pc) {
  auto it = painters().find(painter);
  if (it == painters().end()) return false;
  cairo_save(cr);
  it->second(cr, pc);
  cairo_restore(cr);
  return true;
}

unsigned gameColor(int index) { return kGameColors[((index % 9) + 9) % 9]; }

}  // namespace contentc
