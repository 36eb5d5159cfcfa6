// The renderer's hot paths on the 320x480 screen target, each beside the
// same operation done by pixman; the table at the end gives pixman's time
// over ours per operation (above 1: ours is faster).
#include <benchmark/benchmark.h>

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

struct Screen {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kW * kH, 0x00336699u);
  Reference<Graphics> g{new Graphics(pixels.data(), kW, kH, 24, true)};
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
  return img;
}

const char* contentName(Content c) {
  return c == Content::kOpaque ? "opaque" : c == Content::kTranslucent ? "translucent" : "sprite";
}

// ---- Ours -------------------------------------------------------------------

void BM_FillRect_Ours(benchmark::State& st) {
  Screen s;
  s.g->setColor(0x123456);
  for (auto _ : st) {
    s.g->fillRect(0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kW * kH);
}

void BM_DrawImage_Ours(benchmark::State& st, Content c, bool opaque) {
  Screen s;
  Reference<Image> img = makeImage(kW, kH, c);
  for (auto _ : st) {
    s.g->drawImage(img, 0, 0, 0, opaque);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kW * kH);
}

void BM_DrawRegion_Ours(benchmark::State& st, Content c, int transform) {
  Screen s;
  const bool swapped = transform & 4;
  const int w = swapped ? kH : kW, h = swapped ? kW : kH;
  Reference<Image> img = makeImage(w, h, c);
  for (auto _ : st) {
    s.g->drawRegion(img, 0, 0, w, h, transform, 0, 0, 0);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kW * kH);
}

void BM_DrawRGB_Ours(benchmark::State& st, Content c, bool processAlpha) {
  Screen s;
  std::mt19937 rng(5);
  ArrayReference<int> rgb(new Array<int>(kW * kH));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) rgb[y * kW + x] = static_cast<int>(word(c, x, y, rng));
  for (auto _ : st) {
    s.g->drawRGB(rgb, 0, kW, 0, 0, kW, kH, processAlpha);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kW * kH);
}

// The game's translucent rectangle: one row of equal words, scan length 0.
void BM_DrawRGBRow_Ours(benchmark::State& st) {
  Screen s;
  ArrayReference<int> rgb(new Array<int>(kW));
  for (int x = 0; x < kW; ++x) rgb[x] = static_cast<int>(0x80FFFFFFu);
  for (auto _ : st) {
    s.g->drawRGB(rgb, 0, 0, 0, 0, kW, kH, true);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kW * kH);
}

#ifdef PLIM_HAVE_PIXMAN
// ---- pixman -----------------------------------------------------------------

struct PixScreen {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kW * kH, 0x00336699u);
  pixman_image_t* img = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, pixels.data(), kW * 4);
  ~PixScreen() { pixman_image_unref(img); }
};

pixman_image_t* wrap(std::uint32_t* px, int w, int h) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, px, w * 4);
}

void BM_FillRect_Pixman(benchmark::State& st) {
  PixScreen s;
  for (auto _ : st) {
    pixman_fill(s.pixels.data(), kW, 32, 0, 0, kW, kH, 0x00123456u);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kW * kH);
}

void BM_DrawImage_Pixman(benchmark::State& st, Content c, bool opaque) {
  PixScreen s;
  Reference<Image> img = makeImage(kW, kH, c);
  pixman_image_t* src = wrap(img->pixels, kW, kH);
  const pixman_op_t op = opaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
  for (auto _ : st) {
    pixman_image_composite32(op, src, nullptr, s.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  st.SetItemsProcessed(st.iterations() * kW * kH);
}

// The same mapping as drawRegion's table, as a pixman transform from
// destination to source pixel centres, drawn with nearest sampling.
void BM_DrawRegion_Pixman(benchmark::State& st, Content c, int transform) {
  PixScreen s;
  const bool swapped = transform & 4;
  const int w = swapped ? kH : kW, h = swapped ? kW : kH;
  Reference<Image> img = makeImage(w, h, c);
  pixman_image_t* src = wrap(img->pixels, w, h);
  // a = a0 + au*u + av*v, b = b0 + bu*u + bv*v, flips measured from w or h.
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
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (auto _ : st) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, s.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  st.SetItemsProcessed(st.iterations() * kW * kH);
}

void BM_DrawRGB_Pixman(benchmark::State& st, Content c, bool processAlpha) {
  PixScreen s;
  std::mt19937 rng(5);
  std::vector<std::uint32_t> rgb(kW * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) rgb[y * kW + x] = word(c, x, y, rng);
  pixman_image_t* src = pixman_image_create_bits(processAlpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, kW, kH,
                                                 rgb.data(), kW * 4);
  const pixman_op_t op = processAlpha ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
  for (auto _ : st) {
    pixman_image_composite32(op, src, nullptr, s.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  st.SetItemsProcessed(st.iterations() * kW * kH);
}

void BM_DrawRGBRow_Pixman(benchmark::State& st) {
  PixScreen s;
  const pixman_color_t white{0x8080, 0x8080, 0x8080, 0x8080};  // premultiplied 50% white
  pixman_image_t* src = pixman_image_create_solid_fill(&white);
  for (auto _ : st) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, s.img, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  st.SetItemsProcessed(st.iterations() * kW * kH);
}
#endif

void registerAll() {
  auto pair = [](const std::string& name, auto ours, auto peer) {
    benchmark::RegisterBenchmark((name + "/ours").c_str(), ours);
#ifdef PLIM_HAVE_PIXMAN
    benchmark::RegisterBenchmark((name + "/pixman").c_str(), peer);
#else
    (void)peer;
#endif
  };
#ifdef PLIM_HAVE_PIXMAN
#define PEER(...) __VA_ARGS__
#else
#define PEER(...) nullptr
#endif
  pair("fillRect", BM_FillRect_Ours, PEER(BM_FillRect_Pixman));
  pair("drawImage_opaque_copy", [](benchmark::State& s) { BM_DrawImage_Ours(s, Content::kOpaque, true); },
       PEER([](benchmark::State& s) { BM_DrawImage_Pixman(s, Content::kOpaque, true); }));
  for (Content c : {Content::kOpaque, Content::kSprite, Content::kTranslucent}) {
    pair(std::string("drawImage_") + contentName(c),
         [c](benchmark::State& s) { BM_DrawImage_Ours(s, c, false); },
         PEER([c](benchmark::State& s) { BM_DrawImage_Pixman(s, c, false); }));
  }
  for (Content c : {Content::kSprite, Content::kTranslucent}) {
    for (int t = 0; t < 8; ++t) {
      pair(std::string("drawRegion_") + contentName(c) + "_t" + std::to_string(t),
           [c, t](benchmark::State& s) { BM_DrawRegion_Ours(s, c, t); },
           PEER([c, t](benchmark::State& s) { BM_DrawRegion_Pixman(s, c, t); }));
    }
  }
  pair("drawRGB_noalpha", [](benchmark::State& s) { BM_DrawRGB_Ours(s, Content::kOpaque, false); },
       PEER([](benchmark::State& s) { BM_DrawRGB_Pixman(s, Content::kOpaque, false); }));
  for (Content c : {Content::kSprite, Content::kTranslucent}) {
    pair(std::string("drawRGB_") + contentName(c), [c](benchmark::State& s) { BM_DrawRGB_Ours(s, c, true); },
         PEER([c](benchmark::State& s) { BM_DrawRGB_Pixman(s, c, true); }));
  }
  pair("drawRGB_row_translucent", BM_DrawRGBRow_Ours, PEER(BM_DrawRGBRow_Pixman));
#undef PEER
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  return benchratio::runAndCompare(argc, argv, "pixman");
}
