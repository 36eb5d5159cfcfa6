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
constexpr unsigned long long kMaxPixels = 1ull << 22;

// Bytes past the end read as 0xFF, as the decoder's streams give them.
std::uint32_t be32(const std::uint8_t* data, size_t size, size_t at) {
  std::uint32_t v = 0;
  for (size_t i = at; i < at + 4; ++i) v = v << 8 | (i < size ? data[i] : 0xFFu);
  return v;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  // The decoder allocates the stated size of an image: images up to 2^22
  // pixels (16 MiB of pixels, past the 2^20 of the game's largest) are
  // decoded, larger ones passed over, so the allocations stay bounded.
  for (size_t i = 0; i + 4 <= size; ++i) {
    if (std::memcmp(data + i, "IHDR", 4) == 0) {
      unsigned long long w = be32(data, size, i + 4);
      unsigned long long h = be32(data, size, i + 8);
      if (w * h > kMaxPixels) return 0;
    }
  }
  ArrayReference<char> bytes(new Array<char>(static_cast<int>(size)));
  if (size) std::memcpy(bytes->data, data, size);
  Reference<Image> img = Image::createImage(bytes, 0, static_cast<int>(size));
  if (img) {
    if (img->getWidth() <= 0 || img->getHeight() <= 0) __builtin_trap();
    volatile std::uint32_t sum = 0;
    long long n = static_cast<long long>(img->getWidth()) * img->getHeight();
    // Every pixel of a small image; a large one's in steps, and its last.
    const long long step = n / 65536 + 1;
    for (long long i = 0; i < n; i += step) sum = sum + img->pixels[i];
    sum = sum + img->pixels[n - 1];
  }
  return 0;
}
