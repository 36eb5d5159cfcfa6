#include "host/Screen.h"

#include <cstdio>
#include <cstdlib>

#include "host/PngWriter.h"

namespace host {
namespace {
Screen* gScreen = nullptr;
}  // namespace

Screen& screen() {
  if (!gScreen) {
    std::fprintf(stderr, "host: no screen installed\n");
    std::abort();
  }
  return *gScreen;
}

void installScreen(Screen* s) { gScreen = s; }

FrameRef makeFrame(const std::uint32_t* words, int width, int height) {
  auto f = std::make_shared<Frame>();
  f->width = width > 0 ? width : 0;
  f->height = height > 0 ? height : 0;
  size_t n = static_cast<size_t>(f->width) * static_cast<size_t>(f->height);
  f->pixels.resize(n);
  for (size_t i = 0; i < n; ++i) f->pixels[i] = words[i] & 0x00FFFFFFu;
  return f;
}

std::uint32_t frameChecksum(const Frame& frame) {
  std::uint32_t crc = 0;
  for (std::uint32_t p : frame.pixels) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    crc = crc32Update(crc, rgb, 3);
  }
  return crc;
}

}  // namespace host
