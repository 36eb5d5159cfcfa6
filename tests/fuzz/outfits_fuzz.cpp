// Any bytes as an "/outfits" and an "/images" resource: reading must end
// without a fault, with tables that keep their promises or an error text,
// and every block the image specs name decodes or gives no image.
//
// Input: a big-endian u16 n, then n bytes of "/outfits", then "/images".
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "defaultpkg/formats/OutfitFormat.h"
#include "javax/microedition/lcdui/Image.h"

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using javax::microedition::lcdui::Image;
namespace of = defaultpkg::outfitformat;

namespace {
// The decoder allocates the stated size of an image: as the PNG target,
// pass over blocks that state more than 2^22 pixels (larger than the
// game's images, and still a bounded allocation).
bool statesLargeImage(const std::uint8_t* data, size_t size) {
  for (size_t i = 0; i + 12 <= size; ++i) {
    if (std::memcmp(data + i, "IHDR", 4) == 0) {
      auto be32 = [&](size_t at) {
        return static_cast<unsigned long long>(data[at]) << 24 | data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3];
      };
      if (be32(i + 4) * be32(i + 8) > (1ull << 22)) return true;
    }
  }
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 2 || size > (1 << 17)) return 0;
  size_t n = static_cast<size_t>(data[0] << 8 | data[1]);
  if (n > size - 2) n = size - 2;
  const std::uint8_t* outfits = data + 2;
  const std::uint8_t* images = outfits + n;
  size_t imagesSize = size - 2 - n;

  of::OutfitTables tables;
  if (of::readOutfits(outfits, static_cast<long long>(n), tables)) return 0;
  // What the game relies on once the reader accepted the file.
  if (tables.records.size() > static_cast<size_t>(of::OUTFIT_SLOTS)) __builtin_trap();
  for (size_t s = 0; s < tables.specPixelIndex.size(); ++s) {
    int prev = s == 0 ? 0 : tables.specPixelIndex[s - 1];
    int step = tables.specPixelIndex[s] - prev;
    if (step < 0 || step > 1 || (s == 0 && tables.specPixelIndex[0] != 0)) __builtin_trap();
  }
  for (const auto& r : tables.records) {
    int frames = r[of::REC_FRAME_COUNT];
    int refsAt = of::REC_FRAMES + frames * of::FRAME_SIZE;
    int m = r[refsAt] << 8 | r[refsAt + 1];
    if (r.size() != static_cast<size_t>(refsAt + 2 + 2 * m)) __builtin_trap();
    for (int j = 0; j < m; ++j) {
      size_t spec = static_cast<size_t>(r[refsAt + 2 + 2 * j] << 8 | r[refsAt + 3 + 2 * j]);
      if (spec >= tables.specPixelIndex.size()) __builtin_trap();
    }
  }
  of::ImageBlocks blocks;
  if (of::readImageBlocks(images, static_cast<long long>(imagesSize), tables.pixelIndexCount, blocks)) return 0;
  for (size_t b = 0; b < blocks.length.size(); ++b) {
    if (blocks.offset[b] + blocks.length[b] > static_cast<long long>(imagesSize)) __builtin_trap();
    const std::uint8_t* png = images + blocks.offset[b];
    if (statesLargeImage(png, static_cast<size_t>(blocks.length[b]))) continue;
    ArrayReference<char> bytes(new Array<char>(blocks.length[b]));
    if (blocks.length[b]) std::memcpy(bytes->data, png, static_cast<size_t>(blocks.length[b]));
    Reference<Image> img = Image::createImage(bytes, 0, blocks.length[b]);
    if (img && (img->getWidth() <= 0 || img->getHeight() <= 0)) __builtin_trap();
  }
  return 0;
}
