// Our PNG decode against libpng's on the same files, both giving 0xAARRGGBB
// words in a block of their own. Ours checks nothing of the container, so
// libpng runs with its chunk CRC and Adler-32 checks off, and writes the
// words straight into its block (BGRA bytes are those words here).
#include <cstring>

#include "BenchRatio.h"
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

}  // namespace

int main(int argc, char** argv) {
  static const pngpeer::Bytes screenRgba = file(320, 480, PNG_COLOR_TYPE_RGBA, PNG_ALL_FILTERS);
  static const pngpeer::Bytes screenRgb = file(320, 480, PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS);
  static const pngpeer::Bytes screenPaeth = file(320, 480, PNG_COLOR_TYPE_RGBA, PNG_FILTER_PAETH);
  static const pngpeer::Bytes tiles = file(512, 256, PNG_COLOR_TYPE_PALETTE, PNG_ALL_FILTERS);
  static const pngpeer::Bytes sprite = file(48, 48, PNG_COLOR_TYPE_RGBA, PNG_ALL_FILTERS);
  const struct {
    const char* name;
    const pngpeer::Bytes* f;
  } cases[] = {{"png/rgba-320x480", &screenRgba}, {"png/rgb-320x480", &screenRgb},
               {"png/rgba-paeth-320x480", &screenPaeth}, {"png/palette-512x256", &tiles},
               {"png/rgba-sprite-48x48", &sprite}};
  for (const auto& c : cases) {
    benchmark::RegisterBenchmark((std::string(c.name) + "/ours").c_str(), ours, c.f);
    benchmark::RegisterBenchmark((std::string(c.name) + "/libpng").c_str(), libpng, c.f);
    benchratio::registerCopy(c.name, static_cast<long long>(pngpeer::readPng(*c.f).size()) * 4);
  }
  // The screens and the sprite decode at least half again as fast as libpng.
  const std::map<std::string, std::string> goals = {{"png/rgba-320x480", ">= 1.5"},
                                   {"png/rgb-320x480", ">= 1.5"},
                                   {"png/rgba-paeth-320x480", ">= 1.5"},
                                   {"png/rgba-sprite-48x48", ">= 1.5"}};
  return benchratio::runAndCompare(argc, argv, "libpng", &goals);
}
