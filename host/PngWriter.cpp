#include "host/PngWriter.h"

#include <cerrno>
#include <cstdio>
#include <zlib.h>

namespace host {
namespace {

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
  out.insert(out.end(), b, b + 4);
}

void putChunk(std::vector<unsigned char>& out, const char type[4], const unsigned char* body, size_t size) {
  put32(out, static_cast<std::uint32_t>(size));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body, body + size);
  put32(out, static_cast<std::uint32_t>(::crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

std::vector<unsigned char> encodePng(const std::uint32_t* pixels, int width, int height) {
  std::vector<unsigned char> out;
  if (width <= 0 || height <= 0) return out;
  // The filtered image: each row filter 1 ("Sub", each byte less the one a
  // pixel to the left), then R, G, B per pixel, so a run of one colour becomes
  // a run of zero bytes.
  const size_t rowBytes = 1 + 3 * static_cast<size_t>(width);
  std::vector<unsigned char> raw(static_cast<size_t>(height) * rowBytes);
  unsigned char* r = raw.data();
  for (int y = 0; y < height; ++y) {
    *r++ = 1;
    const std::uint32_t* row = pixels + static_cast<size_t>(y) * width;
    std::uint32_t left = 0;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      *r++ = static_cast<unsigned char>((p >> 16) - (left >> 16));
      *r++ = static_cast<unsigned char>((p >> 8) - (left >> 8));
      *r++ = static_cast<unsigned char>(p - left);
      left = p;
    }
  }
  // Run-length matches only: filtered frames are mostly runs of zeros, and
  // this is several times faster than the fastest full search.
  z_stream zs{};
  if (::deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return out;
  std::vector<unsigned char> z(::deflateBound(&zs, static_cast<uLong>(raw.size())));
  zs.next_in = raw.data();
  zs.avail_in = static_cast<uInt>(raw.size());
  zs.next_out = z.data();
  zs.avail_out = static_cast<uInt>(z.size());
  const bool done = ::deflate(&zs, Z_FINISH) == Z_STREAM_END;
  const size_t zSize = zs.total_out;
  ::deflateEnd(&zs);
  if (!done) return out;

  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  out.reserve(8 + 25 + 12 + zSize + 12);
  out.insert(out.end(), signature, signature + 8);
  std::vector<unsigned char> ihdr;
  put32(ihdr, static_cast<std::uint32_t>(width));
  put32(ihdr, static_cast<std::uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
  putChunk(out, "IHDR", ihdr.data(), ihdr.size());
  putChunk(out, "IDAT", z.data(), zSize);
  putChunk(out, "IEND", nullptr, 0);
  return out;
}

std::size_t largestPng(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const size_t raw = static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width));
  z_stream zs{};
  if (::deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return 0;
  const size_t bound = ::deflateBound(&zs, static_cast<uLong>(raw));
  ::deflateEnd(&zs);
  // The signature, the header, the one data chunk and the end.
  return 8 + 25 + 12 + bound + 12;
}

bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
  std::vector<unsigned char> png = encodePng(pixels, width, height);
  if (png.empty()) {
    errno = EINVAL;
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  int why = ok ? 0 : errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    why = errno;
  }
  if (!ok) {
    std::remove(path.c_str());  // no half-written picture is left behind
    errno = why;
  }
  return ok;
}

}  // namespace host
