// Our PNG decode against libpng's on the same files, both giving 0xAARRGGBB
// words in a block of their own. Ours checks nothing of the container, so
// libpng runs with its chunk CRC and Adler-32 checks off, and writes the
// words straight into its block (BGRA bytes are those words here). Besides
// made-up pictures, two of the built bundle's own as the game decodes them:
// each outfit sheet of "/images" is a whole PNG file in a block of its own,
// handed to the decoder as it lies, and so is a picture file of its own.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "BenchRatio.h"
#include "CopyRoute.h"
#include "defaultpkg/formats/OutfitFormat.h"
#include "image/LibpngPeer.h"
#include "javax/microedition/lcdui/Image.h"

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using javax::microedition::lcdui::Image;

namespace {

void ours(benchmark::State& state, const pngpeer::Bytes* file) {
  ArrayReference<char> a(new Array<char>(static_cast<int>(file->size())));
  std::memcpy(a->data, file->data(), file->size());
  Reference<Image> check = Image::createImage(a, 0, a->length);
  const long long pixels = static_cast<long long>(check->width) * check->height;
  if (pngpeer::readPng(*file) != std::vector<std::uint32_t>(check->pixels, check->pixels + pixels)) {
    state.SkipWithError("pixels differ from libpng");
  }
  for (auto _ : state) {
    Reference<Image> img = Image::createImage(a, 0, a->length);
    benchmark::DoNotOptimize(img->pixels);
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

// Out of line, so that nothing the setjmp frame holds changes under libpng's
// longjmp.
[[gnu::noinline]] void readWords(png_structp png, png_infop info, pngpeer::ReadCursor* cur,
                                 std::vector<std::uint32_t>& words, std::vector<png_bytep>& rows) {
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_set_read_fn(png, cur, pngpeer::readBytes);
  png_read_info(png, info);
  png_set_palette_to_rgb(png);
  png_set_tRNS_to_alpha(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_read_update_info(png, info);
  const int w = static_cast<int>(png_get_image_width(png, info));
  const int h = static_cast<int>(png_get_image_height(png, info));
  words.resize(static_cast<size_t>(w) * h);
  rows.resize(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    rows[static_cast<size_t>(y)] = reinterpret_cast<png_bytep>(words.data() + static_cast<size_t>(y) * w);
  }
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
}

// libpng with the same checks as ours (none), decoding straight into words.
std::vector<std::uint32_t> libpngWords(const pngpeer::Bytes& file) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "BGRA bytes are 0xAARRGGBB words");
  std::vector<std::uint32_t> words;
  std::vector<png_bytep> rows;
  pngpeer::ReadCursor cur{&file, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  readWords(png, info, &cur, words, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return words;
}

void libpng(benchmark::State& state, const pngpeer::Bytes* file) {
  if (libpngWords(*file) != pngpeer::readPng(*file)) state.SkipWithError("libpng's words differ from its own reader");
  long long pixels = 0;
  for (auto _ : state) {
    auto words = libpngWords(*file);
    pixels = static_cast<long long>(words.size());
    benchmark::DoNotOptimize(words.data());
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

pngpeer::Bytes file(int w, int h, int type, int filters) {
  auto pic = pngpeer::makePicture(w, h, type, 99);
  if (type == PNG_COLOR_TYPE_PALETTE) pic.trns = {0, 0x80, 0xFF, 0x40};
  pngpeer::WriteOptions o;
  o.filters = filters;
  return pngpeer::writePng(pic, o);
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "benchmark failed: %s\n", what.c_str());
  std::exit(1);
}

std::string bundleFile(const std::string& name) { return std::string(PLIM_BENCH_BUILD_DIR) + "/bundle/" + name; }

pngpeer::Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path + " (the bundle is built with the benchmarks)");
  return pngpeer::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Width and height from a PNG file's header; fails on anything else.
std::pair<int, int> pngSize(const pngpeer::Bytes& f, const std::string& what) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (f.size() < 24 || std::memcmp(f.data(), kSignature, 8) != 0 || std::memcmp(f.data() + 12, "IHDR", 4) != 0) {
    fail(what + " is not a PNG file");
  }
  auto u32 = [&](size_t at) { return static_cast<int>(f[at] << 24 | f[at + 1] << 16 | f[at + 2] << 8 | f[at + 3]); };
  return {u32(16), u32(20)};
}

// The outfit sheet of "/images" with the most pixels: its blocks follow the
// header, each a big-endian u16 length and that many bytes.
pngpeer::Bytes largestOutfitSheet() {
  namespace of = defaultpkg::outfitformat;
  const std::string path = bundleFile("images");
  const pngpeer::Bytes images = readFile(path);
  pngpeer::Bytes best;
  long long bestPixels = 0;
  for (size_t at = of::IMAGES_HEADER_SIZE; at + 2 <= images.size();) {
    const size_t length = static_cast<size_t>(images[at] << 8 | images[at + 1]);
    at += 2;
    if (length > images.size() - at) fail(path + ": a block runs past the end of the file");
    pngpeer::Bytes block(images.begin() + static_cast<long>(at), images.begin() + static_cast<long>(at + length));
    at += length;
    const auto [w, h] = pngSize(block, "a block of " + path);
    if (static_cast<long long>(w) * h > bestPixels) {
      bestPixels = static_cast<long long>(w) * h;
      best = std::move(block);
    }
  }
  if (best.empty()) fail(path + " holds no picture");
  return best;
}

std::string sizeName(const pngpeer::Bytes& f, const std::string& what) {
  const auto [w, h] = pngSize(f, what);
  return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

int main(int argc, char** argv) {
  static const pngpeer::Bytes screenRgba = file(320, 480, PNG_COLOR_TYPE_RGBA, PNG_ALL_FILTERS);
  static const pngpeer::Bytes screenRgb = file(320, 480, PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS);
  static const pngpeer::Bytes screenPaeth = file(320, 480, PNG_COLOR_TYPE_RGBA, PNG_FILTER_PAETH);
  static const pngpeer::Bytes tiles = file(512, 256, PNG_COLOR_TYPE_PALETTE, PNG_ALL_FILTERS);
  static const pngpeer::Bytes sprite = file(48, 48, PNG_COLOR_TYPE_RGBA, PNG_ALL_FILTERS);
  // The bundle's largest outfit sheet, and a small button (the game screen's
  // attack button, a picture file of its own).
  static const pngpeer::Bytes sheet = largestOutfitSheet();
  static const std::string buttonPath = bundleFile("extra-content-attack-button-1");
  static const pngpeer::Bytes button = readFile(buttonPath);
  const std::string sheetName = "png/bundle-outfit-sheet-" + sizeName(sheet, "the largest outfit sheet");
  const std::string buttonName = "png/bundle-button-" + sizeName(button, buttonPath);
  const struct {
    std::string name;
    const pngpeer::Bytes* f;
  } cases[] = {{"png/rgba-320x480", &screenRgba}, {"png/rgb-320x480", &screenRgb},
               {"png/rgba-paeth-320x480", &screenPaeth}, {"png/palette-512x256", &tiles},
               {"png/rgba-sprite-48x48", &sprite}, {sheetName, &sheet}, {buttonName, &button}};
  for (const auto& c : cases) {
    benchmark::RegisterBenchmark((c.name + "/ours").c_str(), ours, c.f);
    benchmark::RegisterBenchmark((c.name + "/libpng").c_str(), libpng, c.f);
    benchratio::registerCopy(c.name, static_cast<long long>(pngpeer::readPng(*c.f).size()) * 4);
  }
  // The screens, the sprite and the bundle's pictures decode at least half
  // again as fast as libpng.
  const std::map<std::string, std::string> goals = {{"png/rgba-320x480", ">= 1.5"},
                                   {"png/rgb-320x480", ">= 1.5"},
                                   {"png/rgba-paeth-320x480", ">= 1.5"},
                                   {"png/rgba-sprite-48x48", ">= 1.5"},
                                   {sheetName, ">= 1.5"},
                                   {buttonName, ">= 1.5"}};
  benchroute::chooseCopyRoute();
  return benchratio::runAndCompare(argc, argv, "libpng", &goals);
}
