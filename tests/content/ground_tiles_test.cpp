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

// Walls and borders (outfits 21-24, a district each) must read apart from
// every ground the plim rolls on in that district, or a border looks like
// street: their stone is much darker than any street surface.
TEST(GroundTiles, WallsAreDarkerThanEveryStreetOfTheirDistrict) {
  ASSERT_TRUE(realArt().ok());
  auto brightness = [](int outfit, int cell) {
    long sum = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const std::uint32_t p = pixel(outfit, cell, x, y);
        sum += (p >> 16 & 255) + (p >> 8 & 255) + (p & 255);
      }
    }
    return sum / (32 * 32 * 3);
  };
  for (int d = 0; d < 4; ++d) {
    const long wall = brightness(21 + d, 0);
    // Plain ground, roads, footways, slabs and setts, exits, plazas,
    // each joined on every side; grey grass.
    const std::pair<int, int> streets[] = {{17, 0}, {25, 15}, {33, 10}, {41, 0}, {41, 1}, {73, 10}, {81, 15}, {49, 15}};
    for (const auto& [base, cell] : streets) {
      for (int variant : {0, 4}) {
        if (base == 17 && variant) continue;  // the plain ground's variant is the wall
        EXPECT_LT(wall * 10, brightness(base + d + variant, cell) * 7)
            << "district " << d << " against outfit " << base + d + variant;
      }
    }
  }
}

// The exit's ground reads as a way out in every district: its band is in
// the colour of the arrow that points to the exit, which no other ground
// shows, and its white chevrons point the way out (east, down, then as the
// variants west, up), whichever neighbours the piece joins.
TEST(GroundTiles, TheExitIsPinkAndPointsTheWayOut) {
  ASSERT_TRUE(realArt().ok());
  auto pinkShare = [](int outfit, int cell) {
    int n = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) n += distance(pixel(outfit, cell, x, y), 0xF712AE) < 40;
    }
    return n * 100 / (32 * 32);
  };
  // Where the chevrons' white lies along the way out: in the middle line
  // (their tips) against the lines a quarter off it (their arms).
  auto pointing = [](int outfit, int cell, bool along) {
    double tips = 0, arms = 0;
    int nt = 0, na = 0;
    for (int a = 0; a < 32; ++a) {
      for (int b = 0; b < 32; ++b) {
        const int x = along ? b : a, y = along ? a : b;
        if (distance(pixel(outfit, cell, x, y), 0xFFFFFF) > 30) continue;
        if (b >= 15 && b <= 16) tips += a, ++nt;
        if (b <= 10 || b >= 21) arms += a, ++na;
      }
    }
    return nt && na ? tips / nt - arms / na : 0.0;
  };
  struct Piece {
    int frame;
    bool along;
  };
  const Piece pieces[] = {{0, false}, {2, false}, {8, false}, {10, false}, {1, true}, {4, true}, {5, true}};
  for (int d = 0; d < 4; ++d) {
    for (int variant : {0, 4}) {
      const int outfit = 73 + d + variant;
      for (const Piece& p : pieces) {
        SCOPED_TRACE("outfit " + std::to_string(outfit) + " frame " + std::to_string(p.frame));
        EXPECT_GE(pinkShare(outfit, p.frame), 25);
        const double way = pointing(outfit, p.frame, p.along);
        EXPECT_GT(variant ? -way : way, 2.0) << "the chevrons point " << way;
      }
    }
    // No street of the district is that pink.
    const std::pair<int, int> others[] = {{17, 0}, {21, 0}, {25, 15}, {33, 10}, {41, 0}, {41, 1},
                                          {49, 15}, {57, 15}, {81, 15}, {89, 15}};
    for (const auto& [base, cell] : others) {
      for (int variant : {0, 4}) {
        if (base <= 21 && variant) continue;  // plain ground and walls are one outfit each
        EXPECT_LT(pinkShare(base + d + variant, cell), 2) << "outfit " << base + d + variant;
      }
    }
  }
}

}  // namespace
