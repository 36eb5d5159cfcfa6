#include "contentc/OutfitsPainters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "contentc/ArtKit.h"
#include "contentc/GroundPainters.h"
#include "contentc/Numbers.h"

namespace contentc {

namespace {

using namespace art;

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
    case 'T':
      line(0, 0, 0.6, 0);
      line(0.3, 0, 0.3, 1);
      return 0.9;
    case 'D':
      cairo_move_to(cr, x, 0);
      cairo_line_to(cr, x, 1);
      cairo_line_to(cr, x + 0.2, 1);
      cairo_arc_negative(cr, x + 0.2, 0.5, 0.5, kPi / 2, -kPi / 2);
      cairo_close_path(cr);
      return 1.0;
    case 'E':
      line(0.45, 0, 0, 0);
      cairo_line_to(cr, x, 1);
      cairo_line_to(cr, x + 0.45, 1);
      line(0, 0.5, 0.35, 0.5);
      return 0.75;
    case 'O':
      cairo_new_sub_path(cr);
      cairo_save(cr);
      cairo_translate(cr, x + 0.38, 0.5);
      cairo_scale(cr, 0.38, 0.5);
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      cairo_restore(cr);
      return 1.06;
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
  cairo_set_line_width(cr, size * 0.34);
  cairo_stroke_preserve(cr);
  rgb(cr, fill);
  cairo_set_line_width(cr, size * 0.22);
  cairo_stroke(cr);
}

using Painter = std::function<void(cairo_t*, const PaintContext&)>;

// The title: the name in fat glossy paint letters over a grey skyline that
// the paint has begun to colour.
void title(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  double base = h * 0.93;
  for (int i = 0; i < 11; ++i) {
    unsigned r = hash(static_cast<unsigned>(i) + 11);
    double bw = w / 11 + 6, bh = h * 0.28 + (r >> 8) % static_cast<unsigned>(h * 0.3);
    unsigned wall = i == 2 ? kRoofColors[0] : i == 8 ? kRoofColors[4] : shade(kGrey, 0.85 + (r >> 16) % 20 / 100.0);
    cityBlock(cr, i * w / 11 - 3, base, bw, bh, wall, r);
  }
  rgb(cr, kGreyDark);
  cairo_rectangle(cr, 0, base, w, h - base);
  cairo_fill(cr);
  splat(cr, w * 0.16, h * 0.66, h * 0.1, kGameColors[1], 1, 0.95);
  splat(cr, w * 0.83, h * 0.72, h * 0.09, kGameColors[5], 2, 0.95);
  splat(cr, w * 0.5, h * 0.88, h * 0.07, kGameColors[4], 3, 0.95);
  groundShadow(cr, w * 0.48, h * 0.62, w * 0.36, h * 0.12, 0.35);
  text(cr, "plim", w * 0.47, h * 0.42, h * 0.44, 0xFFFFFF, kInk);
  // A paint drop on the i, the plim itself beside the name.
  paintBall(cr, w * 0.88, h * 0.2, h * 0.1, kPlimColors[2][2]);
  paintDrop(cr, w * 0.12, h * 0.3, h * 0.05, kGameColors[0]);
}

// Discs by colour index: result colours, colour and most-coloured
// indicators. colors= maps the outfit's index to a colour ("n": none).
void disc(cairo_t* cr, const PaintContext& pc) {
  double r = std::min(pc.width, pc.height) / 2.0 - 1.5;
  double cx = pc.width / 2.0, cy = pc.height / 2.0;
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
    // Every entry is checked, also those this cell does not use.
    std::vector<int> hues;
    for (const std::string& e : entries) {
      std::string why;
      std::optional<long long> n = e == "n" ? -1 : readWhole(e, 0, 8, "a colour of \"colors\"", why);
      if (!n && pc.error.empty()) pc.error = why + " (or n for none)";
      hues.push_back(n ? static_cast<int>(*n) : 0);
    }
    const int hue = hues[static_cast<size_t>(colour) % hues.size()];
    if (hue < 0) {
      style = "none";
    } else {
      colour = hue;
    }
  }
  unsigned c = kGameColors[((colour % 9) + 9) % 9];
  if (style == "none") {  // no colour: an empty dashed ring
    ellipse(cr, cx, cy, r - 1, r - 1);
    rgb(cr, 0xFFFFFF, 0.3);
    cairo_fill_preserve(cr);
    rgb(cr, kInk);
    cairo_set_line_width(cr, kLine);
    double dash[] = {3, 2};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    return;
  }
  if (style == "crown") {  // most coloured: a disc of the colour with a dark band
    // The heads-up display writes the painted percentage across its middle
    // in a light font, so that band stays dark in every colour.
    ellipse(cr, cx, cy, r, r);
    rgb(cr, c);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, cy - 7, pc.width, 14);
    rgb(cr, mix(c, kInk, 0.8));
    cairo_fill(cr);
    cairo_restore(cr);
    ellipse(cr, cx, cy, r, r);
    rgb(cr, kInk);
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    return;
  }
  paintBall(cr, cx, cy, r, c);
}

void star(cairo_t* cr, const PaintContext& pc) {
  double cx = pc.width / 2.0 + 0.5, cy = pc.height / 2.0, r = std::min(pc.width, pc.height) / 2.0 - 3;
  if (pc.cell == 0) {  // not won
    starPath(cr, cx, cy, r, 0.48);
    outlined(cr, kGreyDark);
    return;
  }
  // Won, and brighter step by step to the full star of cell 6. The result
  // screens grow a light paint splatter behind a new star, so the star
  // keeps its own shadow, a white rim and a heavy ink line, and a gold
  // deeper than any of those splatters.
  starPath(cr, cx - 1.5, cy + 1.5, r, 0.48);
  rgb(cr, 0x000000, 0.35);
  cairo_fill(cr);
  starPath(cr, cx, cy, r, 0.48);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  rgb(cr, 0xFFFFFF);
  cairo_set_line_width(cr, 4.5);
  cairo_stroke_preserve(cr);
  unsigned c = mix(0xE0860A, 0xFFA914, pc.cell / 6.0);
  lit(cr, cx, cy, r, c);
  cairo_save(cr);
  cairo_clip(cr);
  gloss(cr, cx, cy, r * 0.8);
  cairo_restore(cr);
  starPath(cr, cx, cy, r, 0.48);
  rgb(cr, kInk);
  cairo_set_line_width(cr, 2.6);
  cairo_stroke(cr);
}

// A cup of paint: won ones in gold with the paint of their trophy running
// over the rim, the one not won an empty grey outline.
void trophy(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  bool won = pc.param("won", "yes") == "yes";
  auto cup = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.2, h * 0.14);
    cairo_line_to(cr, w * 0.8, h * 0.14);
    cairo_curve_to(cr, w * 0.8, h * 0.52, w * 0.64, h * 0.6, w * 0.56, h * 0.62);
    cairo_line_to(cr, w * 0.56, h * 0.74);
    cairo_line_to(cr, w * 0.72, h * 0.8);
    cairo_line_to(cr, w * 0.72, h * 0.9);
    cairo_line_to(cr, w * 0.28, h * 0.9);
    cairo_line_to(cr, w * 0.28, h * 0.8);
    cairo_line_to(cr, w * 0.44, h * 0.74);
    cairo_line_to(cr, w * 0.44, h * 0.62);
    cairo_curve_to(cr, w * 0.36, h * 0.6, w * 0.2, h * 0.52, w * 0.2, h * 0.14);
    cairo_close_path(cr);
  };
  // Handles.
  cairo_set_line_width(cr, 3);
  rgb(cr, won ? 0xB8860B : kGreyDark);
  ellipse(cr, w * 0.2, h * 0.3, w * 0.1, h * 0.1);
  ellipse(cr, w * 0.8, h * 0.3, w * 0.1, h * 0.1);
  cairo_stroke(cr);
  cup();
  if (!won) {
    outlined(cr, kGreyMid);
    return;
  }
  lit(cr, w / 2, h * 0.4, w * 0.4, 0xF1C120);
  rgb(cr, kInk);
  cairo_set_line_width(cr, kLine);
  cairo_stroke(cr);
  // The paint of this trophy: one of the game's colours per trophy.
  unsigned paint = kGameColors[pc.cell % 7];
  cairo_save(cr);
  cup();
  cairo_clip(cr);
  rgb(cr, paint);
  cairo_rectangle(cr, 0, h * 0.14, w, h * 0.08);
  cairo_fill(cr);
  for (int i = 0; i < 3; ++i) {  // runs of paint down the cup
    double x = w * (0.32 + i * 0.16);
    double len = h * (0.1 + (hash(static_cast<unsigned>(pc.cell * 3 + i)) % 10) / 60.0);
    roundRect(cr, x - 2, h * 0.14, 4, len + h * 0.08, 2);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  gloss(cr, w * 0.5, h * 0.36, w * 0.26);
}

// Zones of the district and level maps: one isometric city tile each, seen
// from the south, standing on the picture's bottom edge. Frames 0 open,
// 1 locked, 2 done, on the tile of zones 0 to 2; 3 to 5 the same on the
// front zone's own tile (a park); 8 to 10 the last level's tile (a tower).
// District tiles hold many low blocks, level tiles a few tall ones.
struct IsoTile {
  double cx, top;  // the diamond's top corner
  double hw, hh;   // half width and half height of the diamond
  double x(double u, double v) const { return cx + (u - v) * hw; }
  double y(double u, double v) const { return top + (u + v) * hh; }
};

// A box on the tile from (u0, v0) to (u1, v1), height h pixels: its top,
// the south-east face in the light and the south-west face in shade.
void isoBox(cairo_t* cr, const IsoTile& t, double u0, double v0, double u1, double v1, double h, unsigned c,
            bool windows) {
  auto poly = [&](std::initializer_list<std::pair<double, double>> pts) {
    cairo_new_path(cr);
    for (auto [px, py] : pts) cairo_line_to(cr, px, py);
    cairo_close_path(cr);
  };
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // A wall standing on the ground edge from (ua, va) to (ub, vb), with a
  // column of windows at three places along it.
  auto wall = [&](double ua, double va, double ub, double vb, double tone, double windowTone) {
    poly({{t.x(ua, va), t.y(ua, va)}, {t.x(ub, vb), t.y(ub, vb)}, {t.x(ub, vb), t.y(ub, vb) - h},
          {t.x(ua, va), t.y(ua, va) - h}});
    outlined(cr, shade(c, tone), 1);
    if (!windows || h <= 8) return;
    rgb(cr, shade(c, windowTone));
    for (double k = 0.2; k < 0.9; k += 0.3) {
      double u = ua + (ub - ua) * k, v = va + (vb - va) * k;
      for (double wy = 5; wy < h - 3; wy += 6) cairo_rectangle(cr, t.x(u, v) - 1, t.y(u, v) - h + wy, 2, 3);
    }
    cairo_fill(cr);
  };
  wall(u0, v1, u1, v1, 0.68, 0.5);  // the south-west face, in shade
  wall(u1, v1, u1, v0, 0.9, 0.62);  // the south-east face, in the light
  // Top.
  poly({{t.x(u0, v0), t.y(u0, v0) - h}, {t.x(u1, v0), t.y(u1, v0) - h}, {t.x(u1, v1), t.y(u1, v1) - h},
        {t.x(u0, v1), t.y(u0, v1) - h}});
  outlined(cr, shade(c, 1.15), 1);
}

void zone(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  bool level = pc.param("kind") == "level";
  int frame = pc.number("frame", pc.cell, 0, 10);  // three tiles: 3 + 5 + 3 frames
  int tile = frame >= 8 ? 2 : frame >= 3 ? 1 : 0;
  int state = (frame - (tile == 2 ? 8 : 0)) % 3;  // 0 open, 1 locked, 2 done
  IsoTile t{w / 2, h - 4 - 50, 45, 25};
  // The ground slab with its edge.
  auto diamond = [&](double dy) {
    cairo_new_path(cr);
    cairo_move_to(cr, t.x(0, 0), t.y(0, 0) + dy);
    cairo_line_to(cr, t.x(1, 0), t.y(1, 0) + dy);
    cairo_line_to(cr, t.x(1, 1), t.y(1, 1) + dy);
    cairo_line_to(cr, t.x(0, 1), t.y(0, 1) + dy);
    cairo_close_path(cr);
  };
  unsigned ground = state == 1 ? kGreyDark : kGreyMid;
  diamond(4);
  outlined(cr, shade(ground, 0.6));
  diamond(0);
  outlined(cr, state == 2 ? shade(kGrey, 1.05) : ground);
  // The blocks: a grid of n x n lots with a street between them.
  int n = level ? 2 : 3;
  double maxH = level ? 40 : 12;
  auto wallOf = [&](int k) {
    if (state == 1) return shade(kGreyMid, 0.8);
    if (state == 2) return kRoofColors[static_cast<unsigned>(k * 3 + frame) % 7];
    return shade(kGrey, 0.95 + (k % 3) * 0.05);
  };
  // Back to front, so nearer blocks cover farther ones.
  for (int sum = 0; sum <= 2 * (n - 1); ++sum) {
    for (int i = 0; i < n; ++i) {
      int j = sum - i;
      if (j < 0 || j >= n) continue;
      double u0 = (i + 0.14) / n, u1 = (i + 0.86) / n, v0 = (j + 0.14) / n, v1 = (j + 0.86) / n;
      int k = i * n + j;
      unsigned r = hash(static_cast<unsigned>(k * 17 + tile * 5 + (level ? 100 : 0)));
      if (tile == 1 && i == n - 1 && j == n - 1) {  // the park of the front tile
        cairo_new_path(cr);
        cairo_move_to(cr, t.x(u0, v0), t.y(u0, v0));
        cairo_line_to(cr, t.x(u1, v0), t.y(u1, v0));
        cairo_line_to(cr, t.x(u1, v1), t.y(u1, v1));
        cairo_line_to(cr, t.x(u0, v1), t.y(u0, v1));
        cairo_close_path(cr);
        outlined(cr, state == 2 ? kPlimColors[5][1] : 0x8E9288, 1);
        double tx = t.x((u0 + u1) / 2, (v0 + v1) / 2), ty = t.y((u0 + u1) / 2, (v0 + v1) / 2);
        ellipse(cr, tx, ty - 5, level ? 7 : 4, level ? 6 : 3.5);
        outlined(cr, state == 2 ? kPlimColors[5][2] : 0x7D857A, 1);
        continue;
      }
      double hgt = maxH * (0.45 + (r % 55) / 100.0);
      if (tile == 2 && i == 0 && j == 0) hgt = level ? 44 : 14;
      if (tile == 2 && i == n - 1 && j == n - 1) hgt = maxH * 0.3;
      isoBox(cr, t, u0, v0, u1, v1, hgt, wallOf(k), level);
    }
  }
  if (tile == 2) {  // the tower's beacon
    double bx = t.x(0.5 / n, 0.5 / n), by = t.y(0.5 / n, 0.5 / n) - (level ? 44 : 14) - 3;
    paintBall(cr, bx, by, 3, state == 2 ? kGameColors[2] : kGreyLight, false);
  }
  if (state == 1) {  // locked: veiled
    diamond(0);
    rgb(cr, kInk, 0.18);
    cairo_fill(cr);
  }
}

// The mission giver's face: a painter in a magenta cap with a brush behind
// the ear, in five moods.
void portrait(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  double cx = w / 2, cy = h * 0.55, r = std::min(w, h) * 0.36;
  // Shoulders.
  ellipse(cr, cx, h * 1.02, w * 0.42, h * 0.22);
  outlined(cr, kPlimColors[1][1]);
  // Head.
  ellipse(cr, cx, cy, r, r * 1.05);
  lit(cr, cx, cy, r, kSkin);
  rgb(cr, kInk);
  cairo_set_line_width(cr, kLine);
  cairo_stroke(cr);
  // Cap with its brim and a spot of paint.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy - r * 0.25, r * 1.02, kPi * 1.02, kPi * 1.98);
  cairo_close_path(cr);
  lit(cr, cx, cy - r * 0.6, r, kGameColors[1]);
  rgb(cr, kInk);
  cairo_stroke(cr);
  ellipse(cr, cx + r * 0.7, cy - r * 0.3, r * 0.55, r * 0.14);
  outlined(cr, kPlimColors[1][0]);
  splat(cr, cx - r * 0.35, cy - r * 0.75, r * 0.15, kGameColors[4], 4);
  // Eyes, brows and mouth by mood: 0 calm, 1 glad, 2 delighted, 3 grinning,
  // 4 winking. The giver of the last job is also the one who says that the
  // exit is open, so every mood smiles.
  int mood = pc.cell % 5;
  double ey = cy + r * 0.05, ex = r * 0.38;
  for (int s = -1; s <= 1; s += 2) {
    if (mood == 4 && s < 0) {  // the winking eye: a closed, smiling lid
      cairo_move_to(cr, cx + s * ex - r * 0.13, ey);
      cairo_curve_to(cr, cx + s * ex - r * 0.05, ey - r * 0.12, cx + s * ex + r * 0.05, ey - r * 0.12,
                     cx + s * ex + r * 0.13, ey);
    } else {
      ellipse(cr, cx + s * ex, ey, r * 0.11, mood == 2 ? r * 0.06 : r * 0.15);
      rgb(cr, kInk);
      cairo_fill(cr);
      ellipse(cr, cx + s * ex + r * 0.04, ey - r * 0.05, r * 0.035, r * 0.035);
      rgb(cr, 0xFFFFFF);
      cairo_fill(cr);
    }
    cairo_move_to(cr, cx + s * ex - r * 0.16, ey - r * 0.28);
    cairo_line_to(cr, cx + s * ex + r * 0.16, ey - r * 0.28);
  }
  rgb(cr, kInk);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  static constexpr double kSmile[] = {0.14, 0.18, 0.3, 0.2, 0.22};
  double my = cy + r * 0.5, k = kSmile[mood] * r;
  cairo_move_to(cr, cx - r * 0.32, my);
  cairo_curve_to(cr, cx - r * 0.12, my + k, cx + r * 0.12, my + k, cx + r * 0.32, my);
  if (mood == 2 || mood == 3) {  // open: a laugh, or a grin of teeth
    cairo_close_path(cr);
    outlined(cr, mood == 2 ? 0x9E2A2A : 0xFFFFFF, 2);
  } else {
    cairo_stroke(cr);
  }
}

// Arrows and pointers: order= maps cells to directions (r u l d).
void triangle(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  std::string order = pc.param("order", "ruld");
  char d = order[pc.cell % order.size()];
  bool pointer = pc.param("look") == "pointer";
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  double a = d == 'r' ? 0 : d == 'u' ? -kPi / 2 : d == 'l' ? kPi : kPi / 2;
  cairo_rotate(cr, a);
  double s = std::min(w, h) / 2.0 - 2;
  if (pointer) {  // the speech bubble's tail: wide, reaching to the edge
    s = std::max(w, h) / 2.0;
    cairo_move_to(cr, s - 1, 0);
    cairo_line_to(cr, -s, -s * 0.8);
    cairo_line_to(cr, -s, s * 0.8);
  } else {
    cairo_move_to(cr, s, 0);
    cairo_line_to(cr, -s * 0.6, -s * 0.85);
    cairo_line_to(cr, -s * 0.3, 0);
    cairo_line_to(cr, -s * 0.6, s * 0.85);
  }
  cairo_close_path(cr);
  cairo_restore(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  outlined(cr, pc.param("tone") == "yellow" ? kMenuYellow : 0xFFFFFF);
}

// The campaign gauge's face: the code draws the needle (a dark brown
// line from the hub, 60 pixels long) over it and the score in its window
// below the hub. A light face so the needle shows over the night city, a
// scale from grey to every paint colour along the needle's 270-degree
// sweep (0 % down-left, 100 % down-right, clockwise through the top), a
// bezel lit from the upper right.
void dial(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width;
  const double hx = w / 2, hy = pc.number("hub", 78, 0, pc.height);
  const double face = w / 2 - 3;
  auto at = [&](double percent) { return (2.7 * percent - 225) * kPi / 180; };  // cairo angle
  groundShadow(cr, hx - 3, hy + 4, face + 2, face + 2, 0.45);
  // Bezel and face.
  ellipse(cr, hx, hy, face, face);
  lit(cr, hx, hy, face, kGreyLight);
  rgb(cr, kInk);
  cairo_set_line_width(cr, kLine);
  cairo_stroke(cr);
  ellipse(cr, hx, hy, face - 5, face - 5);
  cairo_pattern_t* p = cairo_pattern_create_radial(hx + 20, hy - 24, 6, hx, hy, face);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 0.98);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.9, 0.88, 0.82);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  rgb(cr, shade(kGreyMid, 0.8));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The scale: ten bands, grey at the start, then the paint colours.
  static constexpr int kBand[] = {7, 7, 6, 0, 1, 2, 3, 4, 5, 5};
  const double inner = 62, outer = face - 8;
  for (int i = 0; i < 10; ++i) {
    cairo_new_path(cr);
    cairo_arc(cr, hx, hy, outer, at(i * 10.0), at(i * 10.0 + 10));
    cairo_arc_negative(cr, hx, hy, inner, at(i * 10.0 + 10), at(i * 10.0));
    cairo_close_path(cr);
    rgb(cr, kGameColors[kBand[i]]);
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  cairo_arc(cr, hx, hy, outer, at(0), at(100));
  cairo_arc_negative(cr, hx, hy, inner, at(100), at(0));
  cairo_close_path(cr);
  rgb(cr, kInk);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Ticks across the scale, beyond the needle's reach: every 10 % the
  // whole band, every 5 % half of it.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (int i = 0; i <= 20; ++i) {
    double a = at(i * 5.0), r1 = i % 2 ? (inner + outer) / 2 : outer;
    cairo_move_to(cr, hx + std::cos(a) * inner, hy + std::sin(a) * inner);
    cairo_line_to(cr, hx + std::cos(a) * r1, hy + std::sin(a) * r1);
  }
  rgb(cr, kInk);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  // The window of the score, in the open quarter under the hub.
  roundRect(cr, hx - 40, hy + 40, 80, 22, 5);
  rgb(cr, 0xFFFFFF);
  cairo_fill_preserve(cr);
  rgb(cr, kInk);
  cairo_set_line_width(cr, kLine);
  cairo_stroke(cr);
  rgb(cr, 0x000000, 0.12);
  cairo_rectangle(cr, hx - 38, hy + 42, 76, 2);
  cairo_fill(cr);
  // The hub the needle turns on.
  paintBall(cr, hx, hy, 5, kGreyDark);
}

// The news badge: 0 new, 1 small, 2 seen.
void badge(cairo_t* cr, const PaintContext& pc) {
  double r = std::min(pc.width, pc.height) / 2.0 - 0.8 - (pc.cell == 1 ? 0.8 : 0);
  starPath(cr, pc.width / 2.0, pc.height / 2.0, r, 0.62, 7);
  outlined(cr, pc.cell == 2 ? 0xFFFFFF : kMenuYellow, 1);
}

// Leech bots (0 yellow, 1 red, 2 blue) and their pad (3): a glossy dome of
// paint on spider legs, with a sucker mouth.
void bot(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  double cx = w / 2, cy = h / 2;
  if (pc.cell == 3) {  // the pad: a grey manhole ring, where a bot waits
    ellipse(cr, cx, cy, w * 0.44, h * 0.44);
    outlined(cr, kGreyMid);
    ellipse(cr, cx, cy, w * 0.3, h * 0.3);
    outlined(cr, kGreyDark, 1);
    rgb(cr, kGrey);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 8; ++i) {
      double a = i * kPi / 4;
      cairo_move_to(cr, cx + std::cos(a) * w * 0.33, cy + std::sin(a) * h * 0.33);
      cairo_line_to(cr, cx + std::cos(a) * w * 0.42, cy + std::sin(a) * h * 0.42);
    }
    cairo_stroke(cr);
    return;
  }
  static constexpr int kColourOfBot[] = {4, 2, 0};  // yellow, red, blue
  unsigned c = kGameColors[kColourOfBot[pc.cell]];
  groundShadow(cr, cx - 2, cy + 3, w * 0.42, h * 0.3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, kLine);
  rgb(cr, kInk);
  for (int i = 0; i < 6; ++i) {  // legs
    double a = i * kPi / 3 + kPi / 6;
    double kx = cx + std::cos(a) * w * 0.34, ky = cy + std::sin(a) * h * 0.34;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, kx, ky - 2);
    cairo_line_to(cr, cx + std::cos(a) * w * 0.46, cy + std::sin(a) * h * 0.46);
  }
  cairo_stroke(cr);
  paintBall(cr, cx, cy, w * 0.3, c);
  // The visor.
  roundRect(cr, cx - w * 0.17, cy - h * 0.02, w * 0.34, h * 0.12, 1.5);
  outlined(cr, 0x1A1C20, 1);
  rgb(cr, 0xFFFFFF);
  cairo_rectangle(cr, cx + w * 0.04, cy + h * 0.01, 2, 1.5);
  cairo_fill(cr);
}

// Gates: a striped barrier between two posts, A red and white, B yellow
// and dark; cells 2 and 3 the same gates raised.
void gate(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  bool raised = pc.cell >= 2;
  bool b = pc.cell % 2 == 1;
  unsigned stripe = b ? kGameColors[4] : kGameColors[2];
  unsigned between = b ? 0x2B2F36 : 0xFFFFFF;
  groundShadow(cr, w / 2 - 2, h * 0.62, w * 0.48, h * 0.14);
  for (int s = 0; s < 2; ++s) {  // posts
    double x = s ? w - 6 : 2;
    roundRect(cr, x, h * 0.22, 4, h * 0.5, 1.5);
    outlined(cr, kGreyDark);
    paintBall(cr, x + 2, h * 0.22, 2.6, raised ? kGameColors[5] : stripe, false);
  }
  if (raised) return;
  cairo_save(cr);
  roundRect(cr, 5, h * 0.38, w - 10, h * 0.2, 2);
  cairo_clip_preserve(cr);
  rgb(cr, between);
  cairo_fill_preserve(cr);
  rgb(cr, stripe);
  for (double x = 0; x < w; x += 8) {
    cairo_move_to(cr, x, h * 0.6);
    cairo_line_to(cr, x + 4, h * 0.6);
    cairo_line_to(cr, x + 10, h * 0.36);
    cairo_line_to(cr, x + 6, h * 0.36);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  cairo_restore(cr);
  roundRect(cr, 5, h * 0.38, w - 10, h * 0.2, 2);
  rgb(cr, kInk);
  cairo_set_line_width(cr, kLine);
  cairo_stroke(cr);
}

// A person seen from above and a little from the front: head, body and
// legs. dir is 1 facing right, -1 left; hop lifts the arms.
struct FigureLook {
  unsigned body;
  unsigned legs;
  unsigned hair;
  double step;  // walking phase
  int dir;
  bool armsUp;
  bool ownShadow = false;  // those the game gives no shadow outfit of their own
};

void figure(cairo_t* cr, double w, double h, const FigureLook& f) {
  double cx = w / 2;
  if (f.ownShadow) groundShadow(cr, cx - 1.5, h * 0.93, w * 0.36, h * 0.07, 0.3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  double swing = std::sin(f.step) * w * 0.16;
  double legW = std::max(2.0, w / 6.5);
  // Legs.
  cairo_set_line_width(cr, legW + 1.5);
  rgb(cr, kInk);
  cairo_move_to(cr, cx - w * 0.1, h * 0.64);
  cairo_line_to(cr, cx - w * 0.1 + swing, h * 0.9);
  cairo_move_to(cr, cx + w * 0.1, h * 0.64);
  cairo_line_to(cr, cx + w * 0.1 - swing, h * 0.9);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, legW);
  rgb(cr, f.legs);
  cairo_stroke(cr);
  // Arms.
  double ay = f.armsUp ? h * 0.2 : h * 0.6;
  cairo_move_to(cr, cx - w * 0.24, h * 0.4);
  cairo_line_to(cr, cx - w * 0.36 - (f.armsUp ? 0 : swing * 0.5), ay);
  cairo_move_to(cr, cx + w * 0.24, h * 0.4);
  cairo_line_to(cr, cx + w * 0.36 + (f.armsUp ? 0 : swing * 0.5), ay);
  cairo_set_line_width(cr, legW);
  rgb(cr, kInk);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, legW - 1.4);
  rgb(cr, f.body);
  cairo_stroke(cr);
  // Body.
  roundRect(cr, cx - w * 0.26, h * 0.32, w * 0.52, h * 0.36, w * 0.16);
  lit(cr, cx, h * 0.5, w * 0.4, f.body);
  rgb(cr, kInk);
  cairo_set_line_width(cr, kLine);
  cairo_stroke(cr);
  // Head, with its hair on the back and the nose where it looks.
  double hr = std::min(w * 0.24, h * 0.16), hy = h * 0.2;
  ellipse(cr, cx, hy, hr, hr);
  lit(cr, cx, hy, hr, kSkin);
  rgb(cr, kInk);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_arc(cr, cx, hy, hr, f.dir > 0 ? kPi * 0.8 : kPi * 1.2 - kPi, f.dir > 0 ? kPi * 1.9 : kPi * 0.2);
  cairo_close_path(cr);
  outlined(cr, f.hair, 1);
  ellipse(cr, cx + f.dir * hr * 0.45, hy + hr * 0.05, hr * 0.14, hr * 0.18);
  rgb(cr, kInk);
  cairo_fill(cr);
}

// Enemy walkers, 112 the patrol and 113 the troop: grey guards in a dark
// uniform; four steps facing right, then four facing left.
void walker(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  int dir = pc.cell < 4 ? 1 : -1;
  double step = (pc.cell % 4) * kPi / 2;
  FigureLook look{pc.index == 0 ? 0x4A4F58u : 0x3A3F46u, 0x2F3238, 0x22252A, step, dir, false, true};
  figure(cr, w, h, look);
  // A cap with a visor, and for the troop a grey stripe of rank.
  double cx = w / 2, hy = h * 0.2, hr = std::min(w * 0.24, h * 0.16);
  cairo_new_path(cr);
  cairo_arc(cr, cx, hy - hr * 0.2, hr * 1.05, kPi, 2 * kPi);
  cairo_close_path(cr);
  outlined(cr, kGreyDark, 1);
  cairo_rectangle(cr, dir > 0 ? cx : cx - hr * 1.5, hy - hr * 0.3, hr * 1.5, hr * 0.35);
  outlined(cr, 0x22252A, 1);
  if (pc.index == 1) {
    rgb(cr, kGreyLight);
    cairo_rectangle(cr, cx - w * 0.2, h * 0.4, w * 0.4, 1.5);
    cairo_fill(cr);
  }
}

// Civilians: cell 0 and 17 the grey one no paint has reached; then eight
// painted variants of two poses each (standing, cheering), facing left,
// and from 17 on the same facing right.
void civilian(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  int cell = pc.cell % 17;
  int dir = pc.cell >= 17 ? 1 : -1;
  if (pc.cell == 34) dir = 1;  // the spare cell
  if (cell == 0) {
    figure(cr, w, h, {kGrey, kGreyMid, kGreyDark, 0, dir, false});
    return;
  }
  int variant = (cell - 1) / 2;
  bool cheer = (cell - 1) % 2 == 1;
  static constexpr int kCoat[] = {2, 0, 4, 5, 1, 3, 6, 0};
  static constexpr int kTrousers[] = {0, 6, 8, 0, 8, 6, 4, 2};
  static constexpr unsigned kHair[] = {0x3A2A1A, 0xE0C070, 0x1A1A1A, 0x9A4A1A, 0x5A3A2A, 0xD0D0D0, 0x2A1A10, 0x7A2A10};
  FigureLook look{kGameColors[kCoat[variant]], shade(kGameColors[kTrousers[variant]], 0.8), kHair[variant],
                  cheer ? kPi / 2 : 0, dir, cheer};
  figure(cr, w, h, look);
}

// The mission giver: a painter in magenta overalls and cap, with a brush;
// frames 0 to 10 by pose (waving, beckoning, jumping for joy), facing left,
// then 11 to 21 facing right.
void giver(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  int pose = pc.cell % 11;
  int dir = pc.cell >= 11 ? 1 : -1;
  bool up = pose == 0 || pose == 1 || pose == 4 || pose == 6 || pose == 7 || pose == 10;
  FigureLook look{kGameColors[1], kPlimColors[1][0], 0x3A2A1A, pose * kPi / 3, dir, up};
  figure(cr, w, h, look);
  double cx = w / 2, hy = h * 0.2, hr = std::min(w * 0.24, h * 0.16);
  // Cap.
  cairo_new_path(cr);
  cairo_arc(cr, cx, hy - hr * 0.15, hr * 1.05, kPi, 2 * kPi);
  cairo_close_path(cr);
  outlined(cr, kPlimColors[1][2], 1);
  // The brush in the forward hand, its tip wet with yellow paint.
  double hx = cx + dir * w * 0.36, hyy = up ? h * 0.2 : h * 0.58;
  double tilt = std::sin(pose * 1.3) * 0.5;
  double tx = hx + dir * std::cos(-1.2 + tilt) * w * 0.16, ty = std::max(3.0, hyy + std::sin(-1.2 + tilt) * h * 0.13);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2);
  rgb(cr, 0x8E4C25);
  cairo_move_to(cr, hx, hyy);
  cairo_line_to(cr, tx, ty);
  cairo_stroke(cr);
  ellipse(cr, tx, ty, 2.2, 2.2);
  outlined(cr, kGameColors[4], 1);
}

// Obstacles in the way, broken by a big enough plim: 114 small (0 cone,
// 1 bin, 2 fence, 3 hydrant), 119 big (0 crate, 1 container, 2 barrier,
// 3 kiosk). All grey or warning colours.
void obstacle(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  bool big = pc.param("size") == "big";
  groundShadow(cr, w / 2 - 2, h / 2 + 3, w * 0.42, h * 0.36);
  switch (pc.cell % 4) {
    case 0:
      if (big) {  // a wooden crate
        roundRect(cr, 3, 3, w - 6, h - 6, 2);
        lit(cr, w / 2, h / 2, w / 2, 0xA0713A);
        rgb(cr, kInk);
        cairo_set_line_width(cr, kLine);
        cairo_stroke(cr);
        rgb(cr, 0x6A4A20);
        cairo_rectangle(cr, 6, 6, w - 12, h - 12);
        cairo_move_to(cr, 6, 6);
        cairo_line_to(cr, w - 6, h - 6);
        cairo_move_to(cr, w - 6, 6);
        cairo_line_to(cr, 6, h - 6);
        cairo_stroke(cr);
      } else {  // a traffic cone from above
        ellipse(cr, w / 2, h / 2, w * 0.42, h * 0.42);
        outlined(cr, kGameColors[3]);
        ellipse(cr, w / 2, h / 2, w * 0.26, h * 0.26);
        outlined(cr, 0xFFFFFF, 1);
        ellipse(cr, w / 2 + 0.5, h / 2 - 0.5, w * 0.12, h * 0.12);
        outlined(cr, kGameColors[3], 1);
      }
      break;
    case 1:
      if (big) {  // a ribbed container
        roundRect(cr, 2, 5, w - 4, h - 10, 2);
        lit(cr, w / 2, h / 2, w / 2, 0x5C6E80);
        rgb(cr, kInk);
        cairo_set_line_width(cr, kLine);
        cairo_stroke(cr);
        rgb(cr, 0x3E4C5A);
        cairo_set_line_width(cr, 1);
        for (double x = 6; x < w - 4; x += 4) {
          cairo_move_to(cr, x + 0.5, 7);
          cairo_line_to(cr, x + 0.5, h - 7);
        }
        cairo_stroke(cr);
      } else {  // a dustbin with its lid
        ellipse(cr, w / 2, h / 2, w * 0.38, h * 0.38);
        lit(cr, w / 2, h / 2, w * 0.38, kGreyMid);
        rgb(cr, kInk);
        cairo_set_line_width(cr, kLine);
        cairo_stroke(cr);
        rgb(cr, kGreyDark);
        cairo_rectangle(cr, w / 2 - 3, h / 2 - 1, 6, 2);
        cairo_fill(cr);
      }
      break;
    case 2: {  // a fence or a concrete barrier
      double y0 = h * 0.34, bh = h * 0.32;
      roundRect(cr, 2, y0, w - 4, bh, big ? 3 : 1);
      lit(cr, w / 2, h / 2, w / 2, big ? kGrey : 0x8E9196);
      rgb(cr, kInk);
      cairo_set_line_width(cr, kLine);
      cairo_stroke(cr);
      rgb(cr, big ? kGameColors[4] : kGreyDark);
      cairo_set_line_width(cr, 1);
      for (double x = 5; x < w - 3; x += big ? 7 : 4) {
        cairo_move_to(cr, x, y0 + 1);
        cairo_line_to(cr, x + (big ? 3 : 0), y0 + bh - 1);
      }
      cairo_stroke(cr);
      break;
    }
    default:
      if (big) {  // a news kiosk with its striped awning
        roundRect(cr, 3, 3, w - 6, h - 6, 3);
        lit(cr, w / 2, h / 2, w / 2, kGrey);
        rgb(cr, kInk);
        cairo_set_line_width(cr, kLine);
        cairo_stroke(cr);
        for (int i = 0; i < 4; ++i) {
          cairo_rectangle(cr, 4 + i * (w - 8) / 4, 4, (w - 8) / 4, h * 0.3);
          rgb(cr, i % 2 ? 0xFFFFFF : kGreyDark);
          cairo_fill(cr);
        }
      } else {  // a fire hydrant from above
        ellipse(cr, w / 2, h / 2, w * 0.24, h * 0.24);
        outlined(cr, kGameColors[2]);
        cairo_rectangle(cr, w * 0.14, h / 2 - 2, w * 0.72, 4);
        outlined(cr, kPlimColors[2][0], 1);
        paintBall(cr, w / 2, h / 2, w * 0.15, kGameColors[2]);
      }
      break;
  }
}

// Decorations: 0 a bare grey tree, 1 and 2 the same tree painted (a green
// crown with paint fruit of two kinds).
void decor(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  double cx = w / 2, cy = h / 2, r = w * 0.42;
  groundShadow(cr, cx - 3, cy + 3, r, r * 0.8);
  auto lobes = [&](unsigned c) {
    cairo_new_path(cr);
    for (int i = 0; i < 7; ++i) {
      double a = i * 2 * kPi / 7;
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.5, r * 0.48, 0, 2 * kPi);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    lit(cr, cx, cy, r, c);
    rgb(cr, kInk);
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    ellipse(cr, cx, cy, r * 0.6, r * 0.6);
    lit(cr, cx, cy, r * 0.7, c);
    cairo_new_path(cr);
  };
  if (pc.cell == 0) {
    lobes(0x8A8F88);
    return;
  }
  lobes(kPlimColors[5][1]);
  unsigned fruit = kGameColors[pc.cell == 1 ? 2 : 4];
  for (int i = 0; i < 4; ++i) {
    double a = i * kPi / 2 + 0.6 + pc.cell;
    paintBall(cr, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, 2.4, fruit, false);
  }
}

// Vehicles, 116 a car and 117 a van, from above; frame 0 when they are
// above the screen's middle (their south side shows), 1 below (the north
// side), 2 level with it (only the roof).
void vehicle(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  bool van = pc.index == 1;
  unsigned paint = van ? 0x6E7680 : 0x8A9098;
  double side = pc.cell == 2 ? 0 : 4;
  double top = pc.cell == 1 ? 3 + side : 3, bodyH = h - 6 - side;
  groundShadow(cr, w / 2 - 3, h / 2 + 3, w * 0.48, h * 0.42);
  // The side wall that shows.
  if (side > 0) {
    double sy = pc.cell == 0 ? top + bodyH - 3 : 3;
    roundRect(cr, 2, sy, w - 4, side + 3, 3);
    outlined(cr, shade(paint, 0.7));
    for (int s = 0; s < 2; ++s) {  // wheels
      roundRect(cr, s ? w - 13 : 6, pc.cell == 0 ? sy + side : sy - 1, 7, 3, 1.5);
      rgb(cr, 0x1A1C20);
      cairo_fill(cr);
    }
  }
  roundRect(cr, 2, top, w - 4, bodyH, van ? 3 : bodyH / 3);
  lit(cr, w / 2, top + bodyH / 2, w / 2, paint);
  rgb(cr, kInk);
  cairo_set_line_width(cr, kLine);
  cairo_stroke(cr);
  // Windows: a windscreen either end, the van a long roof.
  rgb(cr, 0x3A5A70, 0.9);
  if (van) {
    roundRect(cr, w - 11, top + 2, 7, bodyH - 4, 2);
    cairo_fill(cr);
    rgb(cr, shade(paint, 1.2));
    cairo_rectangle(cr, 5, top + 3, w - 19, bodyH - 6);
    cairo_fill(cr);
  } else {
    roundRect(cr, w * 0.62, top + 2, w * 0.14, bodyH - 4, 2);
    roundRect(cr, w * 0.2, top + 2, w * 0.1, bodyH - 4, 2);
    cairo_fill(cr);
  }
  // Lights: white at the front (right), red at the back.
  rgb(cr, 0xFFF3B0);
  cairo_rectangle(cr, w - 4, top + 2, 1.5, 3);
  cairo_rectangle(cr, w - 4, top + bodyH - 5, 1.5, 3);
  cairo_fill(cr);
  rgb(cr, kGameColors[2]);
  cairo_rectangle(cr, 2.5, top + 2, 1.5, 3);
  cairo_rectangle(cr, 2.5, top + bodyH - 5, 1.5, 3);
  cairo_fill(cr);
}

// The letters to find: P, L, I and M, each a glossy yellow paint token.
void letter(cairo_t* cr, const PaintContext& pc) {
  static const char* letters[] = {"P", "L", "I", "M"};
  double cx = pc.width / 2.0, cy = pc.height / 2.0, r = pc.width / 2.0 - 1.5;
  groundShadow(cr, cx - 2, cy + 2, r, r * 0.8);
  paintBall(cr, cx, cy, r - 1, kGameColors[4]);
  text(cr, letters[pc.cell % 4], cx, cy, pc.height * 0.46, 0xFFFFFF, 0x7A4A00);
}

// Roof tiles by the building's colour (0 to 6): the code fills the roof
// and lays these over it, and the fill changes while a building takes its
// colour, so the tiles are details in light and shade only, mostly clear:
// felt seams, a vent lit on its upper right, a skylight.
void roof(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  unsigned c = kRoofColors[pc.cell % 8];
  cairo_set_line_width(cr, 1);
  rgb(cr, 0x000000, 0.12);
  for (double y = 0; y < h; y += 8) {
    cairo_move_to(cr, 0, y + 0.5);
    cairo_line_to(cr, w, y + 0.5);
  }
  cairo_stroke(cr);
  rgb(cr, 0xFFFFFF, 0.14);
  for (double y = 1; y < h; y += 8) {
    cairo_move_to(cr, 0, y + 0.5);
    cairo_line_to(cr, w, y + 0.5);
  }
  cairo_stroke(cr);
  // The vent and its shadow toward the lower left.
  rgb(cr, 0x000000, 0.2);
  cairo_rectangle(cr, w * 0.6 - 2, h * 0.22 + 2, w * 0.2, h * 0.2);
  cairo_fill(cr);
  cairo_rectangle(cr, w * 0.6, h * 0.22, w * 0.2, h * 0.2);
  outlined(cr, shade(c, 0.75), 1, shade(c, 0.45));
  rgb(cr, 0xFFFFFF, 0.45);
  cairo_rectangle(cr, w * 0.6 + 1, h * 0.22 + 1, w * 0.2 - 2, 1);
  cairo_fill(cr);
  // A skylight: dark glass with the sky's gleam.
  cairo_rectangle(cr, w * 0.16, h * 0.58, w * 0.3, h * 0.22);
  outlined(cr, 0x3A5A70, 1, shade(c, 0.45));
  rgb(cr, 0xFFFFFF, 0.5);
  cairo_move_to(cr, w * 0.2, h * 0.76);
  cairo_line_to(cr, w * 0.3, h * 0.62);
  cairo_stroke(cr);
}

// Props: frame 0 the lower layer, an empty grey planter; frame 1 the upper
// layer a painted prop adds (leaning further with the view), a bush in
// flower.
void props(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height, cx = w / 2, cy = h / 2;
  if (pc.cell == 0) {
    groundShadow(cr, cx - 2, cy + 2, w * 0.44, h * 0.44);
    ellipse(cr, cx, cy, w * 0.4, h * 0.4);
    lit(cr, cx, cy, w * 0.4, kGrey);
    rgb(cr, kInk);
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    ellipse(cr, cx, cy, w * 0.28, h * 0.28);
    outlined(cr, 0x6A5A4A, 1);
    return;
  }
  cairo_new_path(cr);
  for (int i = 0; i < 6; ++i) {
    double a = i * kPi / 3;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + std::cos(a) * w * 0.17, cy + std::sin(a) * h * 0.17, w * 0.2, 0, 2 * kPi);
  }
  lit(cr, cx, cy, w * 0.4, kPlimColors[5][1]);
  rgb(cr, kInk);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  static constexpr int kBlossom[] = {1, 4, 2, 0, 3};
  for (int i = 0; i < 5; ++i) {
    double a = i * 2 * kPi / 5 + 0.4;
    paintBall(cr, cx + std::cos(a) * w * 0.2, cy + std::sin(a) * h * 0.2, 1.8, kGameColors[kBlossom[i]], false);
  }
}

// The plim's pieces, drawn in its colour around the code-drawn ball, per
// heading octant o (cell 2o is the piece on its left side, 2o + 1 on its
// right). The under pair are its little paint feet, out at the front sides
// while it rests; the top pair two curls of paint on its back, streaming
// out behind (cells 16 to 31) when it is small or fast.
void pair(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  const unsigned* shades = kPlimColors[pc.index % 9];
  bool top = pc.param("layer") == "top";
  int octant = pc.cell % 16 / 2;
  bool left = pc.cell % 2 == 0;
  double heading = octant * kPi / 4;  // 0 right, counter-clockwise, y up
  double cx = w / 2, cy = h / 2;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  if (!top) {
    // Outward: a quarter turn from the heading, to its left or right; the
    // foot sits toward the outer end of its cell so that it peeks out from
    // under the ball.
    double out = heading + (left ? kPi / 2 : -kPi / 2);
    cairo_rotate(cr, -out);
    ellipse(cr, w * 0.24, 0, w * 0.27, h * 0.2);
    rgb(cr, shades[1]);
    cairo_fill_preserve(cr);
    rgb(cr, shades[0]);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    ellipse(cr, w * 0.28, -h * 0.04, w * 0.1, h * 0.07);
    rgb(cr, shades[3]);
    cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  bool streaming = pc.cell >= 16;
  double out = heading + (left ? 1.0 : -1.0) * kPi * 0.72;
  cairo_rotate(cr, -out);
  if (streaming) {  // a streak flung back
    cairo_move_to(cr, w * 0.46, 0);
    cairo_curve_to(cr, w * 0.1, -h * 0.26, -w * 0.3, -h * 0.2, -w * 0.34, 0);
    cairo_curve_to(cr, -w * 0.3, h * 0.2, w * 0.1, h * 0.26, w * 0.46, 0);
    cairo_close_path(cr);
  } else {  // a round curl
    ellipse(cr, 0, 0, w * 0.32, h * 0.26);
  }
  rgb(cr, shades[3]);
  cairo_fill_preserve(cr);
  rgb(cr, shades[0]);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  ellipse(cr, w * 0.06, 0, w * 0.09, h * 0.09);
  rgb(cr, 0xFFFFFF, 0.85);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Soft shadows on the ground, cast toward the lower left: 141 under people
// (frame 0, its middle 8 pixels above its bottom), 169 under the plim, frame 0 for the biggest ball down to 3 for
// the smallest.
void shadow(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  if (pc.param("by") == "cell") {
    static constexpr double kDiameters[] = {64, 53, 42, 32};
    double d = kDiameters[pc.cell % 4];
    groundShadow(cr, w / 2 - d * 0.08, h / 2 + d * 0.06, d * 0.5, d * 0.26, 0.42);
    return;
  }
  groundShadow(cr, w / 2 - 1, h - 8, w * 0.36, 5.5, 0.4);
}

// Circle quarters: the ring around a target, in four orientations and
// three looks (plain, and the two phases of its pulse).
void quarter(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  int q = pc.cell % 4, look = pc.cell / 4;
  double cx = q == 1 || q == 2 ? w : 0;
  double cy = q < 2 ? h : 0;
  double a0 = q == 0 ? -kPi / 2 : q == 1 ? kPi : q == 2 ? kPi / 2 : 0;
  double r = std::min(w, h) - 2.5;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_arc(cr, cx, cy, r, a0, a0 + kPi / 2);
  rgb(cr, kInk, 0.8);
  cairo_set_line_width(cr, 4);
  cairo_stroke_preserve(cr);
  rgb(cr, look == 0 ? 0xFFFFFF : look == 1 ? kMenuYellow : kGameColors[3]);
  cairo_set_line_width(cr, 2.2);
  cairo_stroke(cr);
}

// Panels: the HUD bar, the tilt dot, the calibration target, the pause knob.
void panel(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height;
  std::string look = pc.param("look", "bar");
  if (look == "bar") {
    // A dark glass strip behind the score and the time, lit along its top,
    // with a cyan rule under it. An outfit is at most 255 pixels wide, so
    // its right end fades out instead of stopping short of the screen's edge.
    cairo_push_group(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.2, 0.21, 0.24, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.1, 0.11, 0.13, 0.72);
    cairo_rectangle(cr, 0, 0, w, h - 1);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    rgb(cr, 0xFFFFFF, 0.18);
    cairo_rectangle(cr, 0, 0, w, 1);
    cairo_fill(cr);
    rgb(cr, kMenuCyan, 0.85);
    cairo_rectangle(cr, 0, h - 2, w, 1.5);
    cairo_fill(cr);
    rgb(cr, 0xFFFFFF, 0.16);  // between the score and the time
    cairo_rectangle(cr, 206, 4, 1, h - 10);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 0.82, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
    cairo_mask(cr, fade);
    cairo_pattern_destroy(fade);
  } else if (look == "target") {
    // Rings round the crosshair pixel (dx, dy) off the middle pixel (the one
    // a centre anchor puts at the drawing point), as large as the image allows.
    const double cx = std::floor(w / 2) + pc.number("dx", 0, -static_cast<int>(w) / 2, static_cast<int>(w) / 2) + 0.5;
    const double cy = std::floor(h / 2) + pc.number("dy", 0, -static_cast<int>(h) / 2, static_cast<int>(h) / 2) + 0.5;
    const double r = std::min(std::min(cx, w - cx), std::min(cy, h - cy)) - 2;
    for (int i = 4; i >= 1; --i) {
      ellipse(cr, cx, cy, r * i / 4, r * i / 4);
      rgb(cr, i % 2 ? kGrey : kGreyLight, 0.92);
      cairo_fill_preserve(cr);
      rgb(cr, kInk, 0.6);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
    rgb(cr, kInk);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, cx, cy - r + 2);
    cairo_line_to(cr, cx, cy + r - 2);
    cairo_move_to(cr, cx - r + 2, cy);
    cairo_line_to(cr, cx + r - 2, cy);
    cairo_stroke(cr);
  } else if (look == "dot") {
    paintBall(cr, w / 2, h / 2, w / 2 - 1.5, kPlimColors[2][2]);
  } else {  // knob
    paintBall(cr, w / 2, h / 2, w / 2 - 1.5, kGreyLight);
    rgb(cr, kGreyDark);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = -1; i <= 1; ++i) {
      cairo_move_to(cr, w / 2 + i * 5, h * 0.34);
      cairo_line_to(cr, w / 2 + i * 5, h * 0.66);
    }
    cairo_stroke(cr);
  }
}

// The attack button in its steps (images of 64 x 64): 6, 4, 2 and 1 are
// its face, growing from a small grey button (no target) to the full red
// paint ball with a white burst; 7, 5 and 3 are the button's body behind
// them (the game draws a face 3 pixels left of and 2 below its body, so
// the body's lit rim shows toward the upper right); 8 a yellow halo round
// the full button.
void attack(cairo_t* cr, const PaintContext& pc) {
  const double w = pc.width, h = pc.height, cx = w / 2, cy = h / 2;
  int step = pc.number("step", 1, 1, 8);
  auto face = [&](double r, unsigned c, unsigned burst) {
    paintBall(cr, cx, cy, r, c);
    starPath(cr, cx, cy + 1, r * 0.55, 0.42, 8);
    outlined(cr, burst, r < 14 ? 1 : kLine);
  };
  auto body = [&](double r, unsigned c) {
    groundShadow(cr, cx - 3, cy + 3, r + 2, r + 1.5, 0.35);
    ellipse(cr, cx, cy, r, r);
    lit(cr, cx, cy, r, shade(c, 0.62));
    rgb(cr, kInk);
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    // The lit rim where the light falls on the button's side.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r - 1.8, -kPi * 0.62, kPi * 0.02);
    rgb(cr, shade(c, 1.35));
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  };
  switch (step) {
    case 1: face(27, kGameColors[2], 0xFFFFFF); break;
    case 2: face(22, kPlimColors[2][1], 0xFFFFFF); break;
    case 3: body(22, kPlimColors[2][1]); break;
    case 4: face(16, kPlimColors[2][0], 0xFFFFFF); break;
    case 5: body(16, kPlimColors[2][0]); break;
    case 6: face(12, kGrey, kGreyLight); break;
    case 7: body(12, kGrey); break;
    default: {
      ellipse(cr, cx, cy, 30, 30);
      rgb(cr, kMenuYellow, 0.9);
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      break;
    }
  }
}

void swatch(cairo_t* cr, const PaintContext& pc) {
  // Fixtures: a flat colour per cell.
  unsigned c = static_cast<unsigned>(pc.number("color", 0xFF0000, 0, 0xFFFFFF));
  c = (c + static_cast<unsigned>(pc.cell) * 0x000010) & 0xFFFFFF;
  rgb(cr, c);
  cairo_paint(cr);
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
      {"ground", paintGround}, {"title", title},     {"disc", disc},         {"star", star},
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

int PaintContext::number(const std::string& key, int otherwise, int lo, int hi) const {
  if (!params || !params->count(key)) return otherwise;
  std::string why;
  std::optional<long long> v = readWhole(param(key), lo, hi, "\"" + key + "\"", why, NumberForm::Prefixed);
  if (!v) {
    if (error.empty()) error = why;
    return otherwise;
  }
  return static_cast<int>(*v);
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

void art::strokeText(cairo_t* cr, const std::string& s, double cx, double cy, double size, unsigned fill,
                     unsigned line) {
  text(cr, s, cx, cy, size, fill, line);
}

unsigned gameColor(int index) { return art::kGameColors[((index % 9) + 9) % 9]; }

}  // namespace contentc
