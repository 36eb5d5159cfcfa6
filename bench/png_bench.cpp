// Our PNG decode against libpng's on the same files, both giving 0xAARRGGBB
// words.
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
  long long pixels = 0;
  for (auto _ : state) {
    Reference<Image> img = Image::createImage(a, 0, a->length);
    pixels = static_cast<long long>(img->width) * img->height;
    benchmark::DoNotOptimize(img->pixels);
  }
  Reference<Image> check = Image::createImage(a, 0, a->length);
  if (pngpeer::readPng(*file) != std::vector<std::uint32_t>(check->pixels, check->pixels + pixels)) {
    state.SkipWithError("pixels differ from libpng");
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

void libpng(benchmark::State& state, const pngpeer::Bytes* file) {
  long long pixels = 0;
  for (auto _ : state) {
    auto words = pngpeer::readPng(*file);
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
  }
  return benchratio::runAndCompare(argc, argv, "libpng");
}
