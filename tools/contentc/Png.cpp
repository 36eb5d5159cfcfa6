/*
 * Turns a rectangle of 0xAARRGGBB pixels into the bytes of a complete PNG held in memory. The
 * pixels are unpacked into rows of samples, each row is filtered against its left and upper
 * neighbours, the filtered rows are deflated as one zlib stream, and that stream is framed by the
 * signature and chunks. No state is kept between calls. The pixel vector must hold at least width
 * x height entries, since it is read by index.
 */
#include "contentc/Png.h"

#include <zlib.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace contentc {
namespace {

// Most significant byte first, the order PNG uses for its integers: 258 is written as 0, 0, 1, 2.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// The length counts the data alone, while the CRC covers type and data; that is why start is taken
// after the length is written. Empty data still makes a 12-byte chunk. The type must have four
// characters.
void chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  put32(out, static_cast<std::uint32_t>(crc));
}

// Ties go to a, then b, then c, and a decoder repeats the same order, so it must not change. With
// a = 10, b = 20, c = 12: p = 18, the distances are 8, 2 and 6, and b is returned.
int paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

std::vector<std::uint8_t> encodePng(int width, int height,
                                    const std::vector<std::uint32_t>& argb,
                                    bool withAlpha) {
  const int bpp = withAlpha ? 4 : 3;
  const std::size_t stride = static_cast<std::size_t>(width) * bpp;
  std::vector<std::uint8_t> raw(stride * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = argb[static_cast<std::size_t>(y) * width + x];
      std::uint8_t* d = &raw[y * stride + static_cast<std::size_t>(x) * bpp];
      d[0] = static_cast<std::uint8_t>(p >> 16);
      d[1] = static_cast<std::uint8_t>(p >> 8);
      d[2] = static_cast<std::uint8_t>(p);
      if (withAlpha) d[3] = static_cast<std::uint8_t>(p >> 24);
    }
  }

  // Each row takes the filter whose output has the smallest sum of
  // magnitudes, the usual heuristic; any choice decodes to the same pixels.
  std::vector<std::uint8_t> filtered;
  // One byte more per row, for the filter type in front of it.
  filtered.reserve((stride + 1) * height);
  std::vector<std::uint8_t> zero(stride, 0), candidate(stride), best(stride);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = &raw[y * stride];
    // Predictions read the unfiltered rows, as a decoder has those again by then; the first row
    // sees zeros above it.
    const std::uint8_t* up = y > 0 ? &raw[(y - 1) * stride] : zero.data();
    long bestScore = -1;
    int bestType = 0;
    for (int type = 0; type <= 4; ++type) {
      long score = 0;
      for (std::size_t i = 0; i < stride; ++i) {
        int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
        int b = up[i];
        int c = i >= static_cast<std::size_t>(bpp) ? up[i - bpp] : 0;
        int predictor = type == 0 ? 0 : type == 1 ? a : type == 2 ? b
                        : type == 3 ? (a + b) / 2 : paeth(a, b, c);
        // The difference wraps modulo 256 and the decoder's addition wraps back: 5 - 10 is stored
        // as 251.
        std::uint8_t v = static_cast<std::uint8_t>(row[i] - predictor);
        candidate[i] = v;
        score += v < 128 ? v : 256 - v;
      }
      // Strictly smaller, so at a tie the lower filter type stays.
      if (bestScore < 0 || score < bestScore) {
        bestScore = score;
        bestType = type;
        best = candidate;
      }
    }
    filtered.push_back(static_cast<std::uint8_t>(bestType));
    filtered.insert(filtered.end(), best.begin(), best.end());
  }

  uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, filtered.data(),
                static_cast<uLong>(filtered.size()), 9) != Z_OK) {
    throw std::runtime_error("zlib could not compress the image");
  }
  // compress2 has replaced the worst-case bound in packedSize with the length really written.
  packed.resize(packedSize);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  header.push_back(8);                                      // bits per sample
  header.push_back(static_cast<std::uint8_t>(withAlpha ? 6 : 2));  // colour type
  header.push_back(0);                                      // deflate
  header.push_back(0);                                      // adaptive filters
  header.push_back(0);                                      // not interlaced
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  return out;
}

}  // namespace contentc
