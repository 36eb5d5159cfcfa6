// The renderer's hot paths on the 320x480 screen target, each beside the
// same operation done by pixman: blends against pixman's own fast form, OVER
// from premultiplied a8r8g8b8 words (the same source, premultiplied once
// before timing; ours keeps its words as they are), which matches ours
// within 2 per channel; opaque sources are copies on both sides. The two
// results are compared once before timing. Full-screen cases also get a
// memcpy of the screen's bytes, the floor. "tiles_tN" covers the screen with
// 32x32 opaque tiles of a tile sheet, as the game's ground is drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "javax/microedition/lcdui/Graphics.h"
#include "BenchRatio.h"
#include "javax/microedition/lcdui/Image.h"

#ifdef PLIM_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;
using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;

constexpr int kW = 320;
constexpr int kH = 480;

// The target: a pixel block as the game's back buffer is, so that the rows
// start on cache lines as the ones the game draws into do.
struct Screen {
  struct Free {
    void operator()(std::uint32_t* p) const { javax::microedition::lcdui::deletePixelBlock(p); }
  };
  std::unique_ptr<std::uint32_t[], Free> block{javax::microedition::lcdui::newPixelBlock(kW * kH)};
  std::uint32_t* pixels = block.get();
  Reference<Graphics> g{new Graphics(pixels, kW, kH, 24, true)};
};

// Source contents.
enum class Content { kOpaque, kTranslucent, kSprite };

std::uint32_t word(Content c, int x, int y, std::mt19937& rng) {
  const std::uint32_t rgb = rng() & 0x00FFFFFFu;
  switch (c) {
    case Content::kOpaque: return 0xFF000000u | rgb;
    case Content::kTranslucent: return 0x80000000u | rgb;
    case Content::kSprite: {
      // Blobs: transparent outside, opaque inside, a translucent rim.
      const int dx = (x % 32) - 16, dy = (y % 32) - 16, d = dx * dx + dy * dy;
      const std::uint32_t a = d < 144 ? 0xFF : d < 196 ? 0x90 : 0x00;
      return a << 24 | rgb;
    }
  }
  return 0;
}

Reference<Image> makeImage(int w, int h, Content c) {
  std::mt19937 rng(5);
  Reference<Image> img = Image::createImage(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img->pixels[y * w + x] = word(c, x, y, rng);
  img->opaque = c == Content::kOpaque;  // as decoding would decide it
  return img;
}

const char* contentName(Content c) {
  return c == Content::kOpaque ? "opaque" : c == Content::kTranslucent ? "translucent" : "sprite";
}

using OursOp = std::function<void(Graphics&)>;

#ifdef PLIM_HAVE_PIXMAN
using PixmanImage = std::shared_ptr<pixman_image_t>;
PixmanImage own(pixman_image_t* p) { return PixmanImage(p, pixman_image_unref); }
using PeerOp = std::function<void(pixman_image_t* dst, std::uint32_t* dstPixels)>;

// The words of an image seen by pixman: colour only, and alpha only.
PixmanImage colourOf(std::uint32_t* px, int w, int h) {
  return own(pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, px, w * 4));
}
PixmanImage alphaOf(std::uint32_t* px, int w, int h) {
  return own(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, px, w * 4));
}

// drawRegion's mapping as a pixman transform from destination to source
// pixel centres, drawn with nearest sampling.
void setRegionTransform(pixman_image_t* img, int transform, int w, int h) {
  static const int kMaps[8][6] = {
      {0, 1, 0, 0, 0, 1},  {0, 1, 0, 1, 0, -1},  {1, -1, 0, 0, 0, 1},  {1, -1, 0, 1, 0, -1},
      {0, 0, 1, 0, 1, 0},  {0, 0, 1, 1, -1, 0},  {1, 0, -1, 0, 1, 0},  {1, 0, -1, 1, -1, 0},
  };
  const int* m = kMaps[transform];
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  t.matrix[0][0] = pixman_int_to_fixed(m[1]);
  t.matrix[0][1] = pixman_int_to_fixed(m[2]);
  t.matrix[0][2] = pixman_int_to_fixed(m[0] * w);
  t.matrix[1][0] = pixman_int_to_fixed(m[4]);
  t.matrix[1][1] = pixman_int_to_fixed(m[5]);
  t.matrix[1][2] = pixman_int_to_fixed(m[3] * h);
  pixman_image_set_transform(img, &t);
  pixman_image_set_filter(img, PIXMAN_FILTER_NEAREST, nullptr, 0);
}

// The source words premultiplied, as pixman's fast paths want them; kept
// alive by the operation that uses them.
std::shared_ptr<std::vector<std::uint32_t>> premultiplied(const std::uint32_t* px, int n) {
  auto out = std::make_shared<std::vector<std::uint32_t>>(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const std::uint32_t a = px[i] >> 24;
    std::uint32_t w = a << 24;
    for (int shift : {0, 8, 16}) w |= (((px[i] >> shift) & 255) * a + 127) / 255 << shift;
    (*out)[i] = w;
  }
  return out;
}

// The same blend as ours for source words in `px` (w by h), optionally
// through a region transform: OVER from their premultiplied form, or a plain
// copy for opaque sources.
PeerOp pixmanDraw(std::uint32_t* px, int w, int h, bool opaque, int transform = -1) {
  auto pre = opaque ? nullptr : premultiplied(px, w * h);
  PixmanImage src = opaque ? colourOf(px, w, h) : alphaOf(pre->data(), w, h);
  if (transform >= 0) setRegionTransform(src.get(), transform, w, h);
  return [src, pre, opaque](pixman_image_t* dst, std::uint32_t*) {
    pixman_image_composite32(opaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, src.get(), nullptr, dst, 0, 0, 0, 0, 0, 0, kW,
                             kH);
  };
}
#endif

struct Pair {
  std::string name;
  std::string goal;
  OursOp ours;
#ifdef PLIM_HAVE_PIXMAN
  PeerOp peer;
#endif
  bool fullScreenCopyFloor = true;
  bool mismatch = false;
};

std::vector<std::uint32_t> startScreen() {
  std::vector<std::uint32_t> px(kW * kH);
  std::mt19937 rng(11);
  for (auto& p : px) p = rng() & 0x00FFFFFFu;
  return px;
}

void runOurs(benchmark::State& st, const Pair* p) {
  if (p->mismatch) st.SkipWithError("pixman's picture differs from ours");
  Screen s;
  const std::vector<std::uint32_t> start = startScreen();
  std::copy(start.begin(), start.end(), s.pixels);
  for (auto _ : st) {
    p->ours(*s.g);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kW * kH);
}

#ifdef PLIM_HAVE_PIXMAN
void runPeer(benchmark::State& st, const Pair* p) {
  if (p->mismatch) st.SkipWithError("pixman's picture differs from ours");
  // The same kind of block as ours.
  Screen target;
  const std::vector<std::uint32_t> start = startScreen();
  std::copy(start.begin(), start.end(), target.pixels);
  std::uint32_t* px = target.pixels;
  PixmanImage dst = own(pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, px, kW * 4));
  for (auto _ : st) {
    p->peer(dst.get(), px);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kW * kH);
}

// Both once from the same screen: the colour channels may differ by the
// rounding of the two blends, at most 2.
bool differs(const Pair& p) {
  Screen s;
  const std::vector<std::uint32_t> start = startScreen();
  std::copy(start.begin(), start.end(), s.pixels);
  p.ours(*s.g);
  Screen target;
  std::copy(start.begin(), start.end(), target.pixels);
  std::uint32_t* px = target.pixels;
  PixmanImage dst = own(pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, px, kW * 4));
  p.peer(dst.get(), px);
  int worst = 0;
  for (int i = 0; i < kW * kH; ++i) {
    for (int shift : {0, 8, 16}) {
      const int a = (s.pixels[i] >> shift) & 255, b = (px[i] >> shift) & 255;
      worst = std::max(worst, std::abs(a - b));
    }
  }
  if (worst > 2) std::fprintf(stderr, "%s: pixman differs from ours by up to %d\n", p.name.c_str(), worst);
  return worst > 2;
}
#endif

const char* const kBlendGoal = ">= 1.0 pixman";
const char* const kTileGoal = "<= 1.5 copies";

std::vector<Pair>& pairs() {
  static std::vector<Pair> all;
  return all;
}

void add(const std::string& name, const std::string& goal, OursOp ours
#ifdef PLIM_HAVE_PIXMAN
         , PeerOp peer
#endif
) {
  Pair p;
  p.name = name;
  p.goal = goal;
  p.ours = std::move(ours);
#ifdef PLIM_HAVE_PIXMAN
  p.peer = std::move(peer);
#endif
  pairs().push_back(std::move(p));
}

#ifdef PLIM_HAVE_PIXMAN
#define PEER(...) , __VA_ARGS__
#else
#define PEER(...)
#endif

void registerAll() {
  add("fillRect", "", [](Graphics& g) { g.setColor(0x123456); g.fillRect(0, 0, kW, kH); }
      PEER([](pixman_image_t*, std::uint32_t* px) { pixman_fill(px, kW, 32, 0, 0, kW, kH, 0x00123456u); }));
  {
    Reference<Image> img = makeImage(kW, kH, Content::kOpaque);
    add("drawImage_opaque_flag", "", [img](Graphics& g) { g.drawImage(img, 0, 0, 0, true); }
        PEER(pixmanDraw(img->pixels, kW, kH, true)));
  }
  for (Content c : {Content::kOpaque, Content::kSprite, Content::kTranslucent}) {
    Reference<Image> img = makeImage(kW, kH, c);
    add(std::string("drawImage_") + contentName(c), c == Content::kOpaque ? "" : kBlendGoal, [img](Graphics& g) { g.drawImage(img, 0, 0, 0, false); }
        PEER(pixmanDraw(img->pixels, kW, kH, c == Content::kOpaque)));
  }
  for (Content c : {Content::kOpaque, Content::kSprite, Content::kTranslucent}) {
    for (int t = 0; t < 8; ++t) {
      const bool swapped = t & 4;
      const int w = swapped ? kH : kW, h = swapped ? kW : kH;
      Reference<Image> img = makeImage(w, h, c);
      add(std::string("drawRegion_") + contentName(c) + "_t" + std::to_string(t), c == Content::kOpaque ? "" : kBlendGoal,
          [img, w, h, t](Graphics& g) { g.drawRegion(img, 0, 0, w, h, t, 0, 0, 0); }
          PEER(pixmanDraw(img->pixels, w, h, c == Content::kOpaque, t)));
    }
  }
  for (Content c : {Content::kOpaque, Content::kSprite, Content::kTranslucent}) {
    const bool alpha = c != Content::kOpaque;
    std::mt19937 rng(5);
    ArrayReference<int> rgb(new Array<int>(kW * kH));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) rgb[y * kW + x] = static_cast<int>(word(c, x, y, rng));
    add(std::string("drawRGB_") + (alpha ? contentName(c) : "noalpha"), alpha ? kBlendGoal : "",
        [rgb, alpha](Graphics& g) { g.drawRGB(rgb, 0, kW, 0, 0, kW, kH, alpha); }
        PEER(pixmanDraw(reinterpret_cast<std::uint32_t*>(rgb->data), kW, kH, !alpha)));
  }
  {
    // The game's translucent rectangle: one row of equal words, scan length 0.
    ArrayReference<int> rgb(new Array<int>(kW));
    for (int x = 0; x < kW; ++x) rgb[x] = static_cast<int>(0x80FFFFFFu);
#ifdef PLIM_HAVE_PIXMAN
    // Half white, premultiplied.
    const pixman_color_t half{0x8080, 0x8080, 0x8080, 0x8080};
    PixmanImage colour = own(pixman_image_create_solid_fill(&half));
#endif
    add("drawRGB_row_translucent", kBlendGoal, [rgb](Graphics& g) { g.drawRGB(rgb, 0, 0, 0, 0, kW, kH, true); }
        PEER([colour](pixman_image_t* dst, std::uint32_t*) {
          pixman_image_composite32(PIXMAN_OP_OVER, colour.get(), nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        }));
  }
  {
    // The screen in 32x32 opaque tiles from a sheet of 8 x 8 tiles, every
    // transform; pixman draws each tile from its own view of the sheet.
    constexpr int kTile = 32, kSheet = 8 * kTile;
    Reference<Image> sheet = makeImage(kSheet, kSheet, Content::kOpaque);
    for (int t = 0; t < 8; ++t) {
#ifdef PLIM_HAVE_PIXMAN
      std::vector<PixmanImage> tiles;
      for (int k = 0; k < 64; ++k) {
        std::uint32_t* at = sheet->pixels + (k / 8) * kTile * kSheet + (k % 8) * kTile;
        tiles.push_back(own(pixman_image_create_bits(PIXMAN_x8r8g8b8, kTile, kTile, at, kSheet * 4)));
        setRegionTransform(tiles.back().get(), t, kTile, kTile);
      }
#endif
      add("tiles_t" + std::to_string(t), kTileGoal,
          [sheet, t](Graphics& g) {
            for (int y = 0, k = 0; y < kH; y += kTile)
              for (int x = 0; x < kW; x += kTile, ++k)
                g.drawRegion(sheet, (k % 8) * kTile, (k / 8 % 8) * kTile, kTile, kTile, t, x, y, 0);
          }
          PEER([tiles](pixman_image_t* dst, std::uint32_t*) {
            for (int y = 0, k = 0; y < kH; y += kTile)
              for (int x = 0; x < kW; x += kTile, ++k)
                pixman_image_composite32(PIXMAN_OP_SRC, tiles[k % 64].get(), nullptr, dst, 0, 0, 0, 0, x, y, kTile,
                                         kTile);
          }));
    }
  }
}
#undef PEER

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  for (Pair& p : pairs()) {
#ifdef PLIM_HAVE_PIXMAN
    p.mismatch = differs(p);
#endif
    benchmark::RegisterBenchmark((p.name + "/ours").c_str(), runOurs, &p);
#ifdef PLIM_HAVE_PIXMAN
    benchmark::RegisterBenchmark((p.name + "/pixman").c_str(), runPeer, &p);
#endif
    if (p.fullScreenCopyFloor) benchratio::registerCopy(p.name, 4LL * kW * kH);
  }
  std::map<std::string, std::string> goals;
  for (const Pair& p : pairs())
    if (!p.goal.empty()) goals[p.name] = p.goal;
  bool mismatched = false;
  for (const Pair& p : pairs()) mismatched = mismatched || p.mismatch;
  const int status = benchratio::runAndCompare(argc, argv, "pixman", &goals);
  if (mismatched) {
    std::fprintf(stderr, "benchmark failed: pixman's picture differs from ours (above)\n");
    return 1;
  }
  return status;
}
