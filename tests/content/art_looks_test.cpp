// What the player must be able to see in the drawn art, checked on the
// real art sources: the campaign gauge's needle over its dial, the attack
// button in every step, each district's own painted lawn, and a new star
// over the paint splatter the result screens grow behind it, and a giver's
// face that smiles whatever it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/RealArt.h"
#include "defaultpkg/formats/GameScreenFormat.h"
#include "support/Contrast.h"

namespace {

using content_test::realArt;

const contentc::OutfitDef* outfitOf(int id) {
  for (const contentc::OutfitDef& o : realArt().outfits) {
    if (o.id == id) return &o;
  }
  return nullptr;
}

// A cell of an outfit's sheet, or a bundle file, as a small image.
struct Cell {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
  std::uint32_t at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return argb[static_cast<size_t>(y * width + x)];
  }
};

Cell cellOf(int outfit, int cell) {
  Cell out;
  const contentc::OutfitDef* def = outfitOf(outfit);
  if (!def) return out;
  for (const contentc::DrawnPicture& p : realArt().pictures) {
    if (p.name != def->sheet.name) continue;
    int columns = p.width / def->width;
    out.width = def->width;
    out.height = def->height;
    for (int y = 0; y < def->height; ++y) {
      for (int x = 0; x < def->width; ++x) {
        int px = (cell % columns) * def->width + x, py = (cell / columns) * def->height + y;
        out.argb.push_back(p.argb[static_cast<size_t>(py * p.width + px)]);
      }
    }
  }
  return out;
}

Cell fileOf(const std::string& name) {
  Cell out;
  for (const contentc::DrawnPicture& p : realArt().files) {
    if (p.name != name) continue;
    out.width = p.width;
    out.height = p.height;
    out.argb = p.argb;
  }
  return out;
}

// Straight-alpha source over an opaque background.
std::uint32_t over(std::uint32_t argb, std::uint32_t background) {
  int a = static_cast<int>(argb >> 24);
  std::uint32_t out = 0;
  for (int s = 0; s <= 16; s += 8) {
    int f = static_cast<int>(argb >> s & 255), b = static_cast<int>(background >> s & 255);
    out |= static_cast<std::uint32_t>((f * a + b * (255 - a) + 127) / 255) << s;
  }
  return out;
}

using test_support::contrast;
using test_support::luminance;

constexpr double kPi = 3.14159265358979323846;

// The gauge: the code draws outfit 105 at the gauge's centre point, the
// needle (0x493A17, two pixels wide) from 22 pixels above it to 60 pixels
// out, at 0 % down-left through the top to 100 % down-right, and the score
// in font 2 (blue) 28 pixels below the centre point. Over the night
// city the dial must carry both: opaque and light under the needle's
// whole sweep, and under the score.
TEST(ArtLooks, TheGaugeDialCarriesTheNeedleAndTheScore) {
  ASSERT_TRUE(realArt().ok());
  const contentc::OutfitDef* def = outfitOf(105);
  ASSERT_TRUE(def);
  Cell dial = cellOf(105, 0);
  ASSERT_GT(dial.width, 0);
  // The outfit's top left relative to the point it is drawn at.
  int left = def->xOffset, top = def->yOffset;
  if (def->anchor & 8) {
    left -= def->width;
  } else if (def->anchor & 1) {
    left -= def->width >> 1;
  }
  if (def->anchor & 32) {
    top -= def->height;
  } else if (def->anchor & 2) {
    top -= def->height >> 1;
  }
  const double hubX = -left, hubY = -22 - top;
  constexpr std::uint32_t kNeedle = 0x493A17;
  int samples = 0, weak = 0;
  for (int percent = 0; percent <= 100; percent += 5) {
    double a = (320 - 3.84 * percent) * 2 * kPi / 512;
    for (int r = 8; r <= 60; r += 4) {
      std::uint32_t p = dial.at(static_cast<int>(hubX + r * std::cos(a)), static_cast<int>(hubY - r * std::sin(a)));
      ++samples;
      if ((p >> 24) < 200 || contrast(over(p, 0x000000), kNeedle) < 3) ++weak;
    }
  }
  EXPECT_EQ(weak, 0) << "of " << samples << " places under the needle";
  for (int dx = -30; dx <= 30; dx += 10) {
    std::uint32_t p = dial.at(static_cast<int>(hubX) + dx, static_cast<int>(hubY) + 22 + 28);
    EXPECT_GE(p >> 24, 200u) << dx;
    EXPECT_GE(contrast(over(p, 0x000000), 0x1A2A8C), 4.5) << dx;
  }
}

// The attack button: faces 1, 2, 4 and 6, bodies 3, 5 and 7 behind them.
// Every step is drawn like the rest of the art: lit from the upper right,
// outlined in ink, and a face carries the light burst at its middle, the
// idle grey button too.
TEST(ArtLooks, EveryStepOfTheAttackButtonIsLitOutlinedAndMarked) {
  ASSERT_TRUE(realArt().ok());
  for (int step = 1; step <= 7; ++step) {
    SCOPED_TRACE(testing::Message() << "attack button " << step);
    Cell c = fileOf("extra-content-attack-button-" + std::to_string(step));
    ASSERT_EQ(c.width, 64);
    const int cx = 32, cy = 32;
    // The disc's reach: the last opaque pixel to the right of the middle.
    int reach = 0;
    for (int x = cx; x < 64; ++x) {
      if ((c.at(x, cy) >> 24) >= 250) reach = x - cx;
    }
    ASSERT_GE(reach, 8);
    // Lit from the upper right: between the mark in its middle and its
    // rim, the upper right quarter is brighter than the lower left one.
    double upperRight = 0, lowerLeft = 0;
    for (int y = -reach; y <= reach; ++y) {
      for (int x = -reach; x <= reach; ++x) {
        double d = std::sqrt(static_cast<double>(x * x + y * y));
        if (d < reach * 0.6 || d > reach - 2.5 || x * y >= 0) continue;
        (x > 0 ? upperRight : lowerLeft) += luminance(over(c.at(cx + x, cy + y), 0));
      }
    }
    EXPECT_GT(upperRight, lowerLeft * 1.15);
    // An ink outline at its edge, every way round.
    for (int k = 0; k < 8; ++k) {
      double a = k * kPi / 4;
      double darkest = 1;
      for (double r = reach - 4; r <= reach + 1; r += 0.25) {
        int x = cx + static_cast<int>(std::lround(r * std::cos(a)));
        int y = cy + static_cast<int>(std::lround(r * std::sin(a)));
        for (int n = 0; n < 9; ++n) {  // the line is thin: its darkest pixel near the ray
          std::uint32_t p = c.at(x + n % 3 - 1, y + n / 3 - 1);
          if ((p >> 24) >= 200) darkest = std::min(darkest, luminance(over(p, 0)));
        }
      }
      EXPECT_LT(darkest, 0.1) << "no outline at " << k * 45 << " degrees";
    }
    if (step == 1 || step == 2 || step == 4 || step == 6) {
      EXPECT_GT(luminance(over(c.at(cx, cy + 1), 0)), 0.5) << "no burst at the middle of the face";
    }
  }
}

// Painted grass is each district's own: the lawns of the four districts
// (outfits 57 to 60, and beside grey grass 65 to 68) differ from each other.
TEST(ArtLooks, EachDistrictPaintsItsOwnLawn) {
  ASSERT_TRUE(realArt().ok());
  auto surface = [](int outfit) {
    Cell c = cellOf(outfit, 15);
    std::vector<int> ch[3];
    for (int y = 8; y < 24; ++y) {
      for (int x = 8; x < 24; ++x) {
        for (int k = 0; k < 3; ++k) ch[k].push_back(static_cast<int>(c.at(x, y) >> (8 * k) & 255));
      }
    }
    std::uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
      std::nth_element(ch[k].begin(), ch[k].begin() + ch[k].size() / 2, ch[k].end());
      out |= static_cast<std::uint32_t>(ch[k][ch[k].size() / 2]) << (8 * k);
    }
    return out;
  };
  auto distance = [](std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int s = 0; s <= 16; s += 8) d += std::abs(static_cast<int>((a >> s & 255) - (b >> s & 255)));
    return d;
  };
  for (int base : {57, 65}) {
    for (int a = 0; a < 4; ++a) {
      for (int b = a + 1; b < 4; ++b) {
        EXPECT_GE(distance(surface(base + a), surface(base + b)), 40)
            << "outfits " << base + a << " and " << base + b << " paint the same lawn";
      }
    }
  }
}

// A new star on the result screens (outfit 102, cell k + 1 for star k)
// appears over a paint splatter of its own colour (0xC7FF6F, 0xB8F4FF,
// 0xFF9D72, 0xFFD02E, 0xF7A3FF for stars 0 to 4). However close the
// star's gold is to it, the star keeps a heavy dark outline every way
// round: at least two pixels of 3 : 1 contrast with the splatter.
TEST(ArtLooks, ANewStarStandsOffTheSplatterBehindIt) {
  ASSERT_TRUE(realArt().ok());
  constexpr std::uint32_t kSplatter[5] = {0xC7FF6F, 0xB8F4FF, 0xFF9D72, 0xFFD02E, 0xF7A3FF};
  for (int k = 0; k < 5; ++k) {
    Cell star = cellOf(102, k + 1);
    ASSERT_GT(star.width, 0);
    const double cx = star.width / 2.0, cy = star.height / 2.0;
    for (int ray = 0; ray < 20; ++ray) {
      double a = -kPi / 2 + ray * kPi / 10;  // through the points and the notches
      int run = 0, best = 0;
      for (double r = 0; r < star.width / 2.0; r += 1) {
        std::uint32_t p = over(star.at(static_cast<int>(cx + r * std::cos(a)), static_cast<int>(cy + r * std::sin(a))),
                               kSplatter[k]);
        run = contrast(p, kSplatter[k]) >= 3 ? run + 1 : 0;
        best = std::max(best, run);
      }
      EXPECT_GE(best, 2) << "star " << k << ", ray " << ray;
    }
  }
}

}  // namespace

namespace {

// The painted-percentage badge: the heads-up display draws the percentage
// in font 5 (fill 0xE8F6FF) centred one pixel left of the badge's centre,
// about 22 by 12 pixels for "100%". Under that text every badge, in each
// of the seven colours, must be dark enough to read it.
TEST(ArtLooks, ThePercentageBadgeCarriesItsLightText) {
  ASSERT_TRUE(realArt().ok());
  constexpr std::uint32_t kFont5Fill = 0xE8F6FF;
  for (int outfit = 159; outfit <= 165; ++outfit) {
    Cell badge = cellOf(outfit, 0);
    ASSERT_GT(badge.width, 0) << outfit;
    int cx = badge.width / 2 - 1, cy = badge.height / 2;
    int weak = 0, samples = 0;
    for (int y = cy - 5; y <= cy + 5; ++y) {
      for (int x = cx - 9; x <= cx + 9; ++x) {
        std::uint32_t p = badge.at(x, y);
        if ((p >> 24) < 128) continue;  // the city shows there, under the text's own outline
        ++samples;
        if (contrast(over(p, 0x000000), kFont5Fill) < 4.5) ++weak;
      }
    }
    EXPECT_GT(samples, 100) << outfit;
    EXPECT_EQ(weak, 0) << "outfit " << outfit << ": of " << samples << " pixels under the percentage";
  }
}

// The mission giver's portrait (outfit 103, a frame per kind of mission and
// one for the training) stands beside every speech of the level, also when
// the giver of the last mission says that the exit is open: no frame may
// frown. The mouth lies in the lower half of the face: its middle must sag
// below its corners (the lowest dark pixel of a column there).
TEST(ArtLooks, EveryGiverPortraitSmiles) {
  ASSERT_TRUE(realArt().ok());
  const contentc::OutfitDef* def = outfitOf(103);
  ASSERT_TRUE(def);
  ASSERT_EQ(def->sheet.cells, 5);
  for (int frame = 0; frame < 5; ++frame) {
    Cell c = cellOf(103, frame);
    ASSERT_GT(c.width, 0);
    const double cx = c.width / 2.0, cy = c.height * 0.55, r = std::min(c.width, c.height) * 0.36;
    auto lowestDark = [&](int x) {
      int lowest = -1;
      for (int y = static_cast<int>(cy + r * 0.3); y <= static_cast<int>(cy + r * 0.9); ++y) {
        std::uint32_t p = c.at(x, y);
        int sum = static_cast<int>((p >> 16 & 255) + (p >> 8 & 255) + (p & 255));
        if ((p >> 24) > 128 && sum < 330) lowest = y;
      }
      return lowest;
    };
    const int middle = lowestDark(static_cast<int>(cx));
    const int left = lowestDark(static_cast<int>(cx - r * 0.3)), right = lowestDark(static_cast<int>(cx + r * 0.3));
    ASSERT_GE(middle, 0) << "frame " << frame << ": no mouth";
    EXPECT_GE(middle, left + 2) << "frame " << frame << ": " << left << " " << middle << " " << right;
    EXPECT_GE(middle, right + 2) << "frame " << frame;
  }
}

// The level checks and the heads-up display read the bar's height and the
// discs' size from the game screen's constants: the art is that tall and
// that wide.
TEST(ArtLooks, TheScoreBarAndTheDiscsAreAsLargeAsTheGameScreenSays) {
  namespace gs = defaultpkg::gamescreen;
  ASSERT_TRUE(realArt().ok());
  EXPECT_EQ(cellOf(146, 0).height, gs::TOP_BAR_HEIGHT) << "the score bar";
  for (int outfit = 150; outfit <= 165; ++outfit) {
    const Cell disc = cellOf(outfit, 0);
    EXPECT_GT(disc.width, 0) << outfit;
    EXPECT_LE(disc.width, 2 * gs::DISC_HALF) << outfit;
    EXPECT_LE(disc.height, 2 * gs::DISC_HALF) << outfit;
  }
}

}  // namespace
