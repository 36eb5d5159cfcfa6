// The ground tiles as drawn from the real art sources: a tile's frame names
// the neighbours of the same surface, so its raised edge must show on
// exactly the other sides (and in the one missing inner corner), or the
// tiles of a level do not join.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/RealArt.h"

namespace {

struct Family {
  int base;
  int frames;      // frames whose side bits are meaningful
  bool diagonals;  // frames 16 to 19 name a missing inner corner
};

// The matched families: roads, footways, plazas, water and the grasses.
constexpr Family kFamilies[] = {
    {25, 20, true}, {33, 11, false}, {49, 16, false}, {57, 16, false},
    {65, 16, false}, {81, 20, true}, {89, 20, true},
};

using content_test::realArt;

// Pixel (x, y) of a cell of an outfit's sheet, 0xAARRGGBB.
std::uint32_t pixel(int outfit, int cell, int x, int y) {
  const contentc::CompiledArt& art = realArt();
  const contentc::OutfitDef* def = nullptr;
  for (const contentc::OutfitDef& o : art.outfits) {
    if (o.id == outfit) def = &o;
  }
  if (!def) {
    ADD_FAILURE() << "no outfit " << outfit;
    return 0;
  }
  for (const contentc::DrawnPicture& p : art.pictures) {
    if (p.name != def->sheet.name) continue;
    int columns = p.width / def->width;
    int px = (cell % columns) * def->width + x, py = (cell / columns) * def->height + y;
    return p.argb[static_cast<size_t>(py * p.width + px)];
  }
  ADD_FAILURE() << "no sheet for outfit " << outfit;
  return 0;
}

int distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int s = 0; s <= 16; s += 8) d = std::max(d, std::abs(static_cast<int>((a >> s & 255) - (b >> s & 255))));
  return d;
}

// The per-channel median of a cell's middle: the surface itself.
std::uint32_t surfaceOf(int outfit, int cell) {
  std::vector<int> ch[3];
  for (int y = 8; y < 24; ++y) {
    for (int x = 8; x < 24; ++x) {
      std::uint32_t p = pixel(outfit, cell, x, y);
      for (int c = 0; c < 3; ++c) ch[c].push_back(static_cast<int>(p >> (8 * c) & 255));
    }
  }
  std::uint32_t out = 0xFF000000u;
  for (int c = 0; c < 3; ++c) {
    std::nth_element(ch[c].begin(), ch[c].begin() + ch[c].size() / 2, ch[c].end());
    out |= static_cast<std::uint32_t>(ch[c][ch[c].size() / 2]) << (8 * c);
  }
  return out;
}

struct Probe {
  int x, y;
};

TEST(GroundTiles, EdgesShowExactlyWhereTheNeighbourDiffers) {
  ASSERT_TRUE(realArt().ok());
  // One point inside each side's edge band and away from the others: north,
  // east, south, west; then the corners north-west, north-east, south-east,
  // south-west.
  const Probe sides[4] = {{10, 1}, {30, 10}, {10, 30}, {1, 10}};
  const Probe corners[4] = {{1, 1}, {30, 1}, {30, 30}, {1, 30}};
  for (const Family& f : kFamilies) {
    for (int k = 0; k < 8; ++k) {
      int outfit = f.base + k;
      // Frame 0 has every edge, frame 15 none; each frame's side must look
      // like the one or the other as its bits say.
      for (int frame = 0; frame < f.frames; ++frame) {
        int open = frame >= 15 ? 15 : frame;
        for (int side = 0; side < 4; ++side) {
          const Probe& p = sides[side];
          std::uint32_t edge = pixel(outfit, 0, p.x, p.y), surface = pixel(outfit, 15 % f.frames, p.x, p.y);
          if (f.frames < 16) surface = pixel(outfit, side % 2 ? 10 : 5, p.x, p.y);  // open along that side's axis
          ASSERT_GT(distance(edge, surface), 15) << "outfit " << outfit << " side " << side;
          // The open side is the surface, the closed one is not.
          std::uint32_t middle = surfaceOf(outfit, f.frames < 16 ? 5 : 15);
          ASSERT_LT(distance(surface, middle), distance(edge, middle)) << "outfit " << outfit << " side " << side;
          std::uint32_t got = pixel(outfit, frame, p.x, p.y);
          bool closed = !(open & (1 << side));
          EXPECT_EQ(distance(got, edge) < distance(got, surface), closed)
              << "outfit " << outfit << " frame " << frame << " side " << side;
        }
        if (!f.diagonals || frame < 15) continue;
        for (int corner = 0; corner < 4; ++corner) {
          const Probe& p = corners[corner];
          std::uint32_t edge = pixel(outfit, 0, p.x, p.y), surface = pixel(outfit, 15, p.x, p.y);
          std::uint32_t got = pixel(outfit, frame, p.x, p.y);
          bool missing = frame - 15 == corner + 1;
          EXPECT_EQ(distance(got, edge) < distance(got, surface), missing)
              << "outfit " << outfit << " frame " << frame << " corner " << corner;
        }
      }
    }
  }
}

}  // namespace
