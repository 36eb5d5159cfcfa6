// Any bytes as a PNG file: decoding must end without a fault and give either
// no image or one whose size matches its pixel block.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "javax/microedition/lcdui/Image.h"

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using javax::microedition::lcdui::Image;

namespace {
// Bytes past the end read as 0xFF, as the decoder's streams give them.
std::uint32_t be32(const std::uint8_t* data, size_t size, size_t at) {
  std::uint32_t v = 0;
  for (size_t i = at; i < at + 4; ++i) v = v << 8 | (i < size ? data[i] : 0xFFu);
  return v;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  // The decoder trusts the stated size of an image; keep the fuzzer's
  // allocations small by passing over inputs that state a large one.
  for (size_t i = 0; i + 4 <= size; ++i) {
    if (std::memcmp(data + i, "IHDR", 4) == 0) {
      unsigned long long w = be32(data, size, i + 4);
      unsigned long long h = be32(data, size, i + 8);
      if (w * h > (1u << 20)) return 0;
    }
  }
  ArrayReference<char> bytes(new Array<char>(static_cast<int>(size)));
  if (size) std::memcpy(bytes->data, data, size);
  Reference<Image> img = Image::createImage(bytes, 0, static_cast<int>(size));
  if (img) {
    if (img->getWidth() <= 0 || img->getHeight() <= 0) __builtin_trap();
    volatile std::uint32_t sum = 0;
    long long n = static_cast<long long>(img->getWidth()) * img->getHeight();
    for (long long i = 0; i < n; ++i) sum = sum + img->pixels[i];
  }
  return 0;
}
