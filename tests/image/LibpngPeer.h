/*
 * Provides a round trip through libpng in memory: makePicture generates samples, writePng turns
 * them into the bytes of a file, and readPng turns such bytes into pixel words. libpng reaches the
 * byte vectors through the callbacks appendBytes and readBytes, which find their target through
 * the io pointer. Its errors jump back to the setjmp in writePng or readPng, which frees the
 * libpng structs and returns an empty vector. Callers therefore have to test for an empty result.
 */
#pragma once
// Writes PNG files with libpng and decodes them with it, to RGBA, for the
// decoder tests and benchmarks.
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace pngpeer {

using Bytes = std::vector<unsigned char>;

// samples must hold width * height * samplesPerPixel(colorType) bytes, since writePng takes row
// addresses from it without a check.
struct Picture {
  int width = 0;
  int height = 0;
  int colorType = PNG_COLOR_TYPE_RGBA;
  // Row-major samples: 3 or 4 bytes per pixel, or 1 palette index.
  Bytes samples;
  Bytes palette;  // RGB triples
  // Palette entries past its end are opaque. For RGB it counts only when it holds exactly 3 bytes.
  Bytes trns;     // alpha per palette entry; for RGB, the transparent colour
};

// Bytes per pixel of the 8-bit colour types.
inline int samplesPerPixel(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_PALETTE:
    case PNG_COLOR_TYPE_GRAY:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

// Smooth areas, edges and noise, so every filter has work to do.
inline Picture makePicture(int w, int h, int colorType, std::uint32_t seed, int paletteSize = 40) {
  Picture p;
  p.width = w;
  p.height = h;
  p.colorType = colorType;
  // A linear congruential generator, so the same seed gives the same picture. The top byte is used
  // because the low bits of such a generator repeat after short periods.
  std::uint32_t s = seed;
  auto rnd = [&] {
    s = s * 1664525u + 1013904223u;
    return s >> 24;
  };
  // Only palette and RGB are told apart from the 4-sample case, so pictures of the grey types,
  // with 1 or 2 samples, have to be filled in by the caller.
  int n = colorType == PNG_COLOR_TYPE_PALETTE ? 1 : colorType == PNG_COLOR_TYPE_RGB ? 3 : 4;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Works on blocks of 8 by 8 pixels: block (4, 1) gives 4 ^ 1 = 5 and is noisy, block (1, 0)
      // gives 1 and is smooth.
      bool noisy = ((x / 8) ^ (y / 8)) % 5 == 0;
      if (n == 1) {
        p.samples.push_back(static_cast<unsigned char>(noisy ? rnd() % paletteSize : ((x + y) / 6) % paletteSize));
        continue;
      }
      // Spreads 0 to 255 over the width; a picture one pixel wide divides by 1 instead of 0.
      unsigned char r = static_cast<unsigned char>(noisy ? rnd() : x * 255 / (w > 1 ? w - 1 : 1));
      unsigned char g = static_cast<unsigned char>(noisy ? rnd() : y * 255 / (h > 1 ? h - 1 : 1));
      unsigned char b = static_cast<unsigned char>((x * y) & 0xFF);
      p.samples.push_back(r);
      p.samples.push_back(g);
      p.samples.push_back(b);
      // Columns 0 to 3, 12 to 15 and so on get alpha 0 but keep their colour, so a decoder that
      // clears the colour of transparent pixels shows up.
      if (n == 4) p.samples.push_back(static_cast<unsigned char>(((x / 4) % 3 == 0) ? 0 : noisy ? rnd() : 0xFF));
    }
  }
  if (n == 1) {
    for (int i = 0; i < paletteSize; ++i) {
      p.palette.push_back(static_cast<unsigned char>(i * 6));
      p.palette.push_back(static_cast<unsigned char>(255 - i * 3));
      p.palette.push_back(static_cast<unsigned char>(rnd()));
    }
  }
  return p;
}

struct WriteOptions {
  int filters = PNG_ALL_FILTERS;  // PNG_FILTER_NONE ... PNG_FILTER_PAETH, or a mix
  int level = 6;
  size_t idatSize = 8192;  // compression buffer: the size of each IDAT chunk
};

inline void appendBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Passed in place of null, for which libpng would fall back on its default flush and treat the io
// pointer as a FILE*.
inline void noFlush(png_structp) {}

inline Bytes writePng(const Picture& p, const WriteOptions& o = {}) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, appendBytes, noFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8, p.colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> pal;
  if (p.colorType == PNG_COLOR_TYPE_PALETTE) {
    // The i + 2 bound drops an incomplete last triple and holds for an empty palette too.
    for (size_t i = 0; i + 2 < p.palette.size(); i += 3) pal.push_back({p.palette[i], p.palette[i + 1], p.palette[i + 2]});
    png_set_PLTE(png, info, pal.data(), static_cast<int>(pal.size()));
    if (!p.trns.empty()) {
      png_set_tRNS(png, info, const_cast<png_bytep>(p.trns.data()), static_cast<int>(p.trns.size()), nullptr);
    }
  }
  if (p.colorType == PNG_COLOR_TYPE_RGB && p.trns.size() == 3) {
    png_color_16 key{};
    key.red = p.trns[0];
    key.green = p.trns[1];
    key.blue = p.trns[2];
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_set_filter(png, PNG_FILTER_TYPE_BASE, o.filters);
  png_set_compression_level(png, o.level);
  png_set_compression_buffer_size(png, o.idatSize);
  png_write_info(png, info);
  int n = samplesPerPixel(p.colorType);
  for (int y = 0; y < p.height; ++y) {
    // The cast comes first so the whole product is computed in size_t. In an RGB picture 7 pixels
    // wide, row 2 starts at byte 2 * 7 * 3 = 42.
    png_write_row(png, const_cast<png_bytep>(p.samples.data() + static_cast<size_t>(y) * p.width * n));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Borrows the file's bytes, which have to stay alive and unchanged until reading ends.
struct ReadCursor {
  const Bytes* data;
  size_t pos;
};
inline void readBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* c = static_cast<ReadCursor*>(png_get_io_ptr(png));
  // png_error does not return, so a file cut short never reaches the copy and readPng gives an
  // empty result.
  if (c->pos + n > c->data->size()) png_error(png, "short file");
  std::memcpy(out, c->data->data() + c->pos, n);
  c->pos += n;
}

// Decodes to 0xAARRGGBB words; empty on failure.
inline std::vector<std::uint32_t> readPng(const Bytes& file, int* width = nullptr, int* height = nullptr) {
  std::vector<std::uint32_t> words;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<unsigned char> rgba;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  ReadCursor cur{&file, 0};
  png_set_read_fn(png, &cur, readBytes);
  png_read_info(png, info);
  // Together these four calls bring the 8-bit colour types to R, G, B, A, the 4 bytes per pixel
  // that the buffer below is sized for. The filler supplies alpha 0xFF where the file has none.
  png_set_palette_to_rgb(png);
  png_set_gray_to_rgb(png);
  png_set_tRNS_to_alpha(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  int w = static_cast<int>(png_get_image_width(png, info));
  int h = static_cast<int>(png_get_image_height(png, info));
  rgba.resize(static_cast<size_t>(w) * h * 4);
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = rgba.data() + static_cast<size_t>(y) * w * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  words.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < words.size(); ++i) {
    const unsigned char* q = rgba.data() + i * 4;
    // The bytes 11 22 33 FF become the word 0xFF112233.
    words[i] = std::uint32_t(q[3]) << 24 | std::uint32_t(q[0]) << 16 | std::uint32_t(q[1]) << 8 | q[2];
  }
  // Set only on success; after a failure the caller's values are unchanged.
  if (width) *width = w;
  if (height) *height = h;
  return words;
}

}  // namespace pngpeer
