// The ground: 32 x 32 tiles of ten families, four districts and their
// variants. A tile's frame tells which of its neighbours are of the same
// surface (north 1, east 2, south 4, west 8; frames 15 to 19 have all four,
// and 16 to 19 name the one diagonal that is not): a raised edge is drawn on
// every side whose neighbour differs, so neighbouring tiles join into one
// surface, and everything drawn inside a tile repeats with the tile.
#include "contentc/GroundPainters.h"

#include <string>

#include "contentc/ArtKit.h"

namespace contentc {
namespace {

using namespace art;

constexpr double kCell = 32;
constexpr int kNorth = 1, kEast = 2, kSouth = 4, kWest = 8;

// Each district its own character: the tone of its asphalt and stone and
// the way its pavements are laid.
// Painted grass: each district's lawn its own green and its own flowers,
// lit from the upper right like the rest.
struct Lawn {
  unsigned dark, base, light;  // blades in shade, the turf, blades in the light
  int flowers[3];              // colour indices of its paint flowers
  bool mown;                   // stripes of a mown lawn
};

struct District {
  unsigned asphalt;
  unsigned stone;   // kerbs and borders
  unsigned paving;  // slabs and setts
  unsigned grass;   // grey grass
  unsigned water;
  int slabW, slabH;  // slab size (a divisor of 32)
  bool bond;         // rows laid half a slab apart
  Lawn lawn;
};

constexpr District kDistricts[4] = {
    // The harbour: warm greys, small setts; a sea-green lawn with blue and
    // yellow flowers.
    {0x6B6966, 0xB4AEA5, 0xA29C93, 0x8E9288, 0x5A7480, 8, 8, true, {0x0E7A52, 0x1FA870, 0x6FDDA8, {0, 0, 4}, false}},
    // The bazaar: cool blue greys, square slabs; a warm lime lawn with
    // orange and magenta flowers.
    {0x5F646B, 0xB9BFC6, 0x9DA4AC, 0x8A918D, 0x587586, 16, 16, false, {0x5A8A0A, 0x86BC1A, 0xC4EC5A, {3, 1, 3}, false}},
    // The old town: dark, worn concrete, long slabs; a deep green lawn with
    // red and yellow flowers.
    {0x575A58, 0xA2A59E, 0x8C908A, 0x878C84, 0x4F6B72, 32, 16, true, {0x0B5E12, 0x16871F, 0x4DBE3E, {2, 4, 2}, false}},
    // The skyline: pale, tidy, bricks in bond; a bright mown lawn in
    // stripes with a few yellow flowers.
    {0x74726F, 0xC6C4BE, 0xAEABA5, 0x949890, 0x60808E, 16, 8, true, {0x169A0E, 0x2DC21E, 0x7FEA5E, {4, 4, 1}, true}},
};

struct Tile {
  const District& d;
  int district;
  bool variant;
  int frame;
  unsigned seed;
};

// Seeded speckle kept inside the tile, so that neighbours never clash.
void speckle(cairo_t* cr, unsigned seed, unsigned base, int count, double spread, double alpha) {
  for (int i = 0; i < count; ++i) {
    unsigned r = hash(seed * 7919 + static_cast<unsigned>(i));
    double x = 1 + r % 30, y = 1 + (r >> 8) % 30;
    rgb(cr, shade(base, (r >> 16) & 1 ? 1 + spread : 1 - spread), alpha);
    cairo_rectangle(cr, x, y, 1 + (r >> 20) % 2, 1);
    cairo_fill(cr);
  }
}

// Joints of laid slabs w x h (both dividing 32), in a bond when asked.
void slabs(cairo_t* cr, int w, int h, bool bond, unsigned joint, double alpha) {
  rgb(cr, joint, alpha);
  cairo_set_line_width(cr, 1);
  for (int y = 0; y < 32; y += h) {
    cairo_move_to(cr, 0, y + 0.5);
    cairo_line_to(cr, kCell, y + 0.5);
    int shift = bond && (y / h) % 2 ? w / 2 : 0;
    for (int x = shift; x < 32; x += w) {
      cairo_move_to(cr, x + 0.5, y);
      cairo_line_to(cr, x + 0.5, y + h);
    }
  }
  cairo_stroke(cr);
}

// Which sides carry an edge, and which diagonal corner is missing.
struct Edges {
  int open = 0;     // sides that join a neighbour
  int missing = 0;  // 1 north-west, 2 north-east, 3 south-east, 4 south-west
};

Edges edgesOf(int frame) {
  Edges e;
  e.open = frame >= 15 ? 15 : frame;
  e.missing = frame > 15 ? frame - 15 : 0;
  return e;
}

// A raised border of width w on every closed side and in the missing inner
// corner: stone with joints across it, lit on the sides that face the upper
// right, and the shadow it casts on the surface inside.
void border(cairo_t* cr, const Edges& e, double w, unsigned stone, double jointStep, bool castShadow) {
  auto closed = [&](int side) { return !(e.open & side); };
  cairo_new_path(cr);
  if (closed(kNorth)) cairo_rectangle(cr, 0, 0, kCell, w);
  if (closed(kSouth)) cairo_rectangle(cr, 0, kCell - w, kCell, w);
  if (closed(kWest)) cairo_rectangle(cr, 0, 0, w, kCell);
  if (closed(kEast)) cairo_rectangle(cr, kCell - w, 0, w, kCell);
  double cx = e.missing == 2 || e.missing == 3 ? kCell - w : 0;
  double cy = e.missing == 3 || e.missing == 4 ? kCell - w : 0;
  if (e.missing) cairo_rectangle(cr, cx, cy, w, w);
  // The shadow it casts falls inside the tile, below a north edge and left
  // of an east one, and runs the tile's full length so neighbours join.
  if (castShadow) {
    cairo_path_t* stonePath = cairo_copy_path(cr);
    cairo_new_path(cr);
    if (closed(kNorth)) cairo_rectangle(cr, 0, w, kCell, 1.5);
    if (closed(kEast)) cairo_rectangle(cr, kCell - w - 1.5, 0, 1.5, kCell);
    if (e.missing == 1 || e.missing == 2) cairo_rectangle(cr, cx, w, w, 1.5);
    if (e.missing == 2 || e.missing == 3) cairo_rectangle(cr, cx - 1.5, cy, 1.5, w);
    rgb(cr, 0x000000, 0.2);
    cairo_fill(cr);
    cairo_append_path(cr, stonePath);
    cairo_path_destroy(stonePath);
  }
  rgb(cr, stone);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  // Joints across the stone, on a grid of the tile so they line up.
  rgb(cr, shade(stone, 0.72));
  cairo_set_line_width(cr, 1);
  for (double k = jointStep; k < kCell; k += jointStep) {
    cairo_move_to(cr, k + 0.5, 0);
    cairo_line_to(cr, k + 0.5, kCell);
    cairo_move_to(cr, 0, k + 0.5);
    cairo_line_to(cr, kCell, k + 0.5);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  // Inner faces: those facing south or west lie in shadow, those facing
  // north or east in the light.
  auto face = [&](double x0, double y0, double x1, double y1, bool light) {
    rgb(cr, light ? shade(stone, 1.45) : shade(stone, 0.55));
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
  };
  double lo = closed(kWest) ? w : 0, hi = closed(kEast) ? kCell - w : kCell;
  double top = closed(kNorth) ? w : 0, bottom = closed(kSouth) ? kCell - w : kCell;
  if (closed(kNorth)) face(lo, w - 0.5, hi, w - 0.5, false);
  if (closed(kEast)) face(kCell - w + 0.5, top, kCell - w + 0.5, bottom, false);
  if (closed(kSouth)) face(lo, kCell - w + 0.5, hi, kCell - w + 0.5, true);
  if (closed(kWest)) face(w - 0.5, top, w - 0.5, bottom, true);
  if (e.missing) {
    bool southSide = e.missing >= 3, eastSide = e.missing == 2 || e.missing == 3;
    double fy = southSide ? cy + 0.5 : cy + w - 0.5;
    face(cx, fy, cx + w, fy, southSide);
    double fx = eastSide ? cx + 0.5 : cx + w - 0.5;
    face(fx, cy, fx, cy + w, !eastSide);
  }
  // The tops' outer rim catches the light on the north and east.
  cairo_set_line_width(cr, 1);
  rgb(cr, shade(stone, 1.25), 0.8);
  if (closed(kNorth)) {
    cairo_move_to(cr, 0, 0.5);
    cairo_line_to(cr, kCell, 0.5);
  }
  if (closed(kEast)) {
    cairo_move_to(cr, kCell - 0.5, 0);
    cairo_line_to(cr, kCell - 0.5, kCell);
  }
  cairo_stroke(cr);
}

void asphalt(cairo_t* cr, const Tile& t) {
  rgb(cr, t.d.asphalt);
  cairo_paint(cr);
  speckle(cr, t.seed, t.d.asphalt, 26, 0.16, 0.8);
}

// The wear a variant shows inside its tile.
void roadWear(cairo_t* cr, const Tile& t) {
  if (!t.variant) return;
  switch (t.district) {
    case 0:  // a patched hole
      roundRect(cr, 10, 12, 13, 9, 2);
      rgb(cr, shade(t.d.asphalt, 0.8));
      cairo_fill(cr);
      break;
    case 1: {  // a manhole cover
      ellipse(cr, 16, 16, 6.5, 6.5);
      outlined(cr, shade(t.d.asphalt, 0.78), 1, shade(t.d.asphalt, 0.55));
      rgb(cr, shade(t.d.asphalt, 1.2));
      cairo_set_line_width(cr, 1);
      for (int k = -1; k <= 1; ++k) {
        cairo_move_to(cr, 12, 16 + k * 2.5 + 0.5);
        cairo_line_to(cr, 20, 16 + k * 2.5 + 0.5);
      }
      cairo_stroke(cr);
      break;
    }
    case 2:  // an oil stain
      ellipse(cr, 15, 17, 7, 4.5);
      rgb(cr, 0x2A2C33, 0.35);
      cairo_fill(cr);
      ellipse(cr, 19, 14, 3, 2);
      rgb(cr, 0x3B3550, 0.3);
      cairo_fill(cr);
      break;
    default:  // a crack
      rgb(cr, shade(t.d.asphalt, 0.6));
      cairo_set_line_width(cr, 1);
      cairo_move_to(cr, 8, 10);
      cairo_line_to(cr, 13, 15);
      cairo_line_to(cr, 12, 19);
      cairo_line_to(cr, 18, 24);
      cairo_move_to(cr, 13, 15);
      cairo_line_to(cr, 19, 14);
      cairo_stroke(cr);
      break;
  }
}

void road(cairo_t* cr, const Tile& t) {
  asphalt(cr, t);
  roadWear(cr, t);
  border(cr, edgesOf(t.frame), 5, t.d.stone, 8, true);
}

void paving(cairo_t* cr, const Tile& t, unsigned colour, int w, int h, bool bond) {
  rgb(cr, colour);
  cairo_paint(cr);
  speckle(cr, t.seed, colour, 18, 0.1, 0.7);
  // Slightly uneven slabs: a few a shade darker.
  for (int y = 0; y < 32; y += h) {
    int shift = bond && (y / h) % 2 ? w / 2 : 0;
    for (int x = shift - w; x < 32; x += w) {
      unsigned r = hash(t.seed * 131 + static_cast<unsigned>(y * 64 + x + 64));
      if (r % 4 == 0) {
        cairo_rectangle(cr, std::max(0, x), y, std::min(w, 32 - std::max(0, x)), h);
        rgb(cr, shade(colour, 0.93), 0.9);
        cairo_fill(cr);
      }
    }
  }
  slabs(cr, w, h, bond, shade(colour, 0.7), 0.9);
}

// Slabs and setts (types 3 and 6), frame 0 and 1.
void tiles(cairo_t* cr, const Tile& t) {
  if (t.frame == 0) {
    paving(cr, t, t.d.paving, t.d.slabW, t.d.slabH, t.d.bond);
  } else {  // the other pattern: small setts in bond
    paving(cr, t, shade(t.d.paving, 0.95), 8, 8, true);
  }
  if (t.variant) {  // a cracked slab and a weed
    rgb(cr, shade(t.d.paving, 0.55));
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 5, 20);
    cairo_line_to(cr, 11, 23);
    cairo_line_to(cr, 14, 30);
    cairo_stroke(cr);
    rgb(cr, shade(t.d.grass, 0.8));
    cairo_move_to(cr, 24, 8);
    cairo_line_to(cr, 23, 4);
    cairo_move_to(cr, 24, 8);
    cairo_line_to(cr, 26, 5);
    cairo_stroke(cr);
  }
}

// Plain ground (type 11): the pavement, one big slab per tile.
void plain(cairo_t* cr, const Tile& t) {
  unsigned c = shade(t.d.stone, 0.9);
  rgb(cr, c);
  cairo_paint(cr);
  speckle(cr, t.seed, c, 30, 0.09, 0.8);
  slabs(cr, 32, 32, false, shade(c, 0.74), 0.9);
}

// Walls and borders (the plain ground's variant): the top of a wall of
// rough-cut stone, darker than any street, each block raised and lit from
// the upper right. The courses run across the tile and repeat with it, so
// walls of any shape join; the streets beside them draw their own kerbs.
void wall(cairo_t* cr, const Tile& t) {
  const unsigned base = mix(shade(t.d.asphalt, 0.68), shade(t.d.stone, 0.38), 0.5);
  rgb(cr, shade(base, 0.6));
  cairo_paint(cr);
  // Four courses of blocks, the joints of each course shifted.
  static constexpr int kCourse[4][3] = {{0, 13, 32}, {6, 22, 38}, {10, 21, 42}, {3, 17, 35}};
  for (int row = 0; row < 4; ++row) {
    const double y = row * 8;
    for (int k = 0; k < 2; ++k) {
      const double x0 = kCourse[row][k], x1 = kCourse[row][k + 1];
      const unsigned tone = shade(base, 0.9 + 0.06 * static_cast<double>(hash(static_cast<unsigned>(row * 2 + k + 7)) % 4));
      // Drawn twice, a tile apart, so a block past the right edge wraps.
      for (double shift : {0.0, -kCell}) {
        const double a = x0 + shift + 1, b = x1 + shift - 1;
        if (b <= 0 || a >= kCell) continue;
        cairo_rectangle(cr, a, y + 1, b - a, 6);
        rgb(cr, tone);
        cairo_fill(cr);
        // Lit top and right, shaded bottom and left.
        cairo_set_line_width(cr, 1);
        rgb(cr, shade(tone, 1.35));
        cairo_move_to(cr, a, y + 1.5);
        cairo_line_to(cr, b - 0.5, y + 1.5);
        cairo_line_to(cr, b - 0.5, y + 7);
        cairo_stroke(cr);
        rgb(cr, shade(tone, 0.65));
        cairo_move_to(cr, b - 1, y + 6.5);
        cairo_line_to(cr, a + 0.5, y + 6.5);
        cairo_line_to(cr, a + 0.5, y + 1);
        cairo_stroke(cr);
      }
    }
  }
  speckle(cr, t.seed, base, 24, 0.2, 0.6);
}

// Raised footways and bridges (types 2 and 5): setts between stone kerbs
// along the sides the piece does not continue to.
void footway(cairo_t* cr, const Tile& t) {
  paving(cr, t, shade(t.d.paving, 0.97), 8, 8, true);
  border(cr, edgesOf(t.frame), 4, shade(t.d.stone, 1.15), 8, true);
}

// The exit (types 4 and 7, which the level compiler gives every exit
// cell): a band in the colour of the arrow that points to the exit, laid
// along the way out and joined to the exit's other cells, with white
// chevrons pointing off the level (the variant to the west or up).
void exitWay(cairo_t* cr, const Tile& t) {
  asphalt(cr, t);
  const bool along = t.frame == 1 || t.frame == 4 || t.frame == 5;
  const bool back = t.variant;
  // Work in the piece's own frame: the way out runs to +x, so the sides
  // the band joins are its ends and the other two its edges.
  cairo_save(cr);
  cairo_translate(cr, 16, 16);
  cairo_rotate(cr, (along ? (back ? -0.5 : 0.5) : (back ? 1.0 : 0.0)) * 3.14159265358979);
  cairo_translate(cr, -16, -16);
  const bool joinsOut = along ? (t.frame & (back ? kNorth : kSouth)) : (t.frame & (back ? kWest : kEast));
  const bool joinsIn = along ? (t.frame & (back ? kSouth : kNorth)) : (t.frame & (back ? kEast : kWest));
  const double x0 = joinsIn ? 0 : 3, x1 = joinsOut ? 32 : 29;
  constexpr unsigned kExitPink = 0xF712AE;
  // The band's lit and shaded rims, then the band.
  cairo_rectangle(cr, x0, 3, x1 - x0, 26);
  rgb(cr, shade(kExitPink, 0.55));
  cairo_fill(cr);
  cairo_rectangle(cr, x0, 4, x1 - x0, 24);
  rgb(cr, kExitPink);
  cairo_fill(cr);
  cairo_rectangle(cr, x0, 4, x1 - x0, 1.5);
  rgb(cr, mix(kExitPink, 0xFFFFFF, 0.45));
  cairo_fill(cr);
  // Two chevrons each tile, so a row of exit cells reads as one arrow
  // track; a dark outline keeps them clear on the band.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (double x : {6.0, 18.0}) {
    cairo_move_to(cr, x, 8);
    cairo_line_to(cr, x + 7, 16);
    cairo_line_to(cr, x, 24);
  }
  rgb(cr, shade(kExitPink, 0.4));
  cairo_set_line_width(cr, 5.5);
  cairo_stroke_preserve(cr);
  rgb(cr, 0xFFFFFF);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A city square (type 9): two tones of big slabs with a rosette where four
// meet, framed by dark granite.
void plaza(cairo_t* cr, const Tile& t) {
  unsigned a = shade(t.d.paving, 1.08), b = shade(t.d.paving, 0.9);
  if (t.variant) std::swap(a, b);
  rgb(cr, a);
  cairo_paint(cr);
  rgb(cr, b);
  cairo_rectangle(cr, 0, 0, 16, 16);
  cairo_rectangle(cr, 16, 16, 16, 16);
  cairo_fill(cr);
  speckle(cr, t.seed, t.d.paving, 20, 0.1, 0.7);
  slabs(cr, 16, 16, false, shade(t.d.paving, 0.68), 0.9);
  ellipse(cr, 16, 16, 3.5, 3.5);
  outlined(cr, shade(t.d.stone, 1.1), 1, shade(t.d.paving, 0.6));
  border(cr, edgesOf(t.frame), 4, shade(t.d.stone, 0.62), 16, true);
}

// Water (type 12): grey-blue, with ripples and a stone embankment where it
// meets anything else.
void water(cairo_t* cr, const Tile& t) {
  unsigned base = t.variant ? mix(t.d.water, 0x5C7A5A, 0.1) : t.d.water;
  rgb(cr, base);
  cairo_paint(cr);
  // Ripples: short bright arcs, lit from the upper right.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 1);
  for (int i = 0; i < 5; ++i) {
    unsigned r = hash(t.seed * 17 + static_cast<unsigned>(i) + 3);
    double x = 6 + r % 20, y = 6 + (r >> 8) % 20, len = 3 + (r >> 16) % 4;
    rgb(cr, shade(base, 1.35), 0.8);
    cairo_move_to(cr, x - len, y);
    cairo_curve_to(cr, x - len / 2, y - 1.5, x + len / 2, y - 1.5, x + len, y);
    cairo_stroke(cr);
    rgb(cr, shade(base, 0.8), 0.7);
    cairo_move_to(cr, x - len + 1, y + 1.5);
    cairo_line_to(cr, x + len - 1, y + 1.5);
    cairo_stroke(cr);
  }
  Edges e = edgesOf(t.frame);
  // The water lies lower: the embankment's face shades the water on the
  // north and east, and the sunlit face shows on the south and west.
  border(cr, e, 4, t.d.stone, 16, true);
}

// Grass (grey, painted, painted next to grey): blades on turf, a low
// concrete border where the lawn ends.
void grass(cairo_t* cr, const Tile& t, int look) {
  // look 0 grey, 1 painted, 2 painted beside grey
  const Lawn& lawn = t.d.lawn;
  unsigned base = look == 0 ? t.d.grass : lawn.base;
  rgb(cr, base);
  cairo_paint(cr);
  if (look >= 1 && lawn.mown) {  // mown stripes, in whole tiles so neighbours join
    rgb(cr, lawn.light, 0.22);
    cairo_rectangle(cr, 0, 0, 16, 32);
    cairo_fill(cr);
  }
  unsigned dark = look == 0 ? shade(base, 0.8) : lawn.dark;
  unsigned light = look == 0 ? shade(base, 1.2) : lawn.light;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 1);
  for (int i = 0; i < 22; ++i) {
    unsigned r = hash(t.seed * 53 + static_cast<unsigned>(i));
    double x = 3 + r % 26, y = 5 + (r >> 8) % 24;
    bool grey = look == 2 && (r >> 20) % 4 == 0;
    rgb(cr, grey ? t.d.grass : (i % 3 ? dark : light));
    double lean = ((r >> 16) % 3) - 1.0;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + lean, y - 3);
    cairo_stroke(cr);
  }
  if (look >= 1) {
    // Paint flowers: a few drops of the district's colours.
    int count = look == 1 ? 2 : 1;
    for (int i = 0; i < count; ++i) {
      unsigned r = hash(t.seed * 71 + static_cast<unsigned>(i) + 9);
      double x = 7 + r % 18, y = 7 + (r >> 8) % 18;
      ellipse(cr, x, y, 1.6, 1.6);
      rgb(cr, kGameColors[lawn.flowers[(r >> 16) % 3]]);
      cairo_fill(cr);
      ellipse(cr, x + 0.5, y - 0.5, 0.6, 0.6);
      rgb(cr, 0xFFFFFF, 0.9);
      cairo_fill(cr);
    }
  } else if (t.variant) {  // a dry patch
    ellipse(cr, 20, 20, 5, 3.5);
    rgb(cr, shade(base, 1.1), 0.7);
    cairo_fill(cr);
  }
  border(cr, edgesOf(t.frame), 3, shade(t.d.stone, 0.95), 16, true);
}

}  // namespace

void paintGround(cairo_t* cr, const PaintContext& pc) {
  std::string kind = pc.param("kind", "plain");
  int district = pc.index & 3;
  Tile t{kDistricts[district], district, pc.index >= 4, pc.cell,
         static_cast<unsigned>(pc.cell * 977 + pc.index * 131) + static_cast<unsigned>(kind.size()) * 7};
  cairo_save(cr);
  if (kind == "road") {
    road(cr, t);
  } else if (kind == "kerb") {
    footway(cr, t);
  } else if (kind == "tiles") {
    tiles(cr, t);
  } else if (kind == "grass") {
    grass(cr, t, 0);
  } else if (kind == "painted") {
    grass(cr, t, pc.param("set") == "2" ? 2 : 1);
  } else if (kind == "exit") {
    exitWay(cr, t);
  } else if (kind == "plaza") {
    plaza(cr, t);
  } else if (kind == "water") {
    water(cr, t);
  } else if (kind == "wall") {
    wall(cr, t);
  } else {
    plain(cr, t);
  }
  cairo_restore(cr);
}

}  // namespace contentc
