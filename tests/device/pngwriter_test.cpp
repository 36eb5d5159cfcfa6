// The frame PNG writer, read back by libpng; its checksums against zlib's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/PngWriter.h"
#include "host/Screen.h"

#ifdef PLIM_HAVE_ZLIB
#include <zlib.h>
#endif
#ifdef PLIM_HAVE_LIBPNG
#include <png.h>
#endif

namespace {

// Red follows x, green y and blue x ^ y, so swapped channels, rows or columns show up: pixel (1,
// 2) is 0xA5070603. The top byte is set on purpose, to show that it does not reach the file.
std::vector<std::uint32_t> testImage(int w, int h) {
  std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>(y) * w + x] =
          (static_cast<std::uint32_t>(0xA5) << 24) | (static_cast<std::uint32_t>(x * 7 & 0xFF) << 16) |
          (static_cast<std::uint32_t>(y * 3 & 0xFF) << 8) | static_cast<std::uint32_t>((x ^ y) & 0xFF);
  return px;
}

#ifdef PLIM_HAVE_ZLIB
TEST(PngWriter, ChecksumsAgreeWithZlib) {
  std::vector<unsigned char> data(200000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
  // 5552 is the most bytes zlib's Adler-32 sums before it must reduce them to stay within 32 bits,
  // so the lengths straddle it. Length 0 must give back the starting value, 0 for the CRC and 1
  // for Adler-32.
  for (size_t n : {size_t{0}, size_t{1}, size_t{5551}, size_t{5552}, size_t{5553}, size_t{65536}, data.size()}) {
    EXPECT_EQ(host::crc32Update(0, data.data(), n), ::crc32(0, data.data(), static_cast<uInt>(n))) << n;
    EXPECT_EQ(host::adler32Update(1, data.data(), n), ::adler32(1, data.data(), static_cast<uInt>(n))) << n;
  }
  // Running updates equal one pass.
  std::uint32_t crc = host::crc32Update(0, data.data(), 1000);
  // Passing the earlier result back in continues the sum: 1000 and 9000 bytes must equal one pass
  // over 10000.
  crc = host::crc32Update(crc, data.data() + 1000, 9000);
  EXPECT_EQ(crc, ::crc32(0, data.data(), 10000));
  std::vector<unsigned char> ones(100000, 0xFF);  // the worst case for Adler-32's sums
  EXPECT_EQ(host::adler32Update(1, ones.data(), ones.size()), ::adler32(1, ones.data(), static_cast<uInt>(ones.size())));
}
#endif

#ifdef PLIM_HAVE_LIBPNG
// Borrows the file's bytes, which must outlive the decoding; pos is the next byte to hand out.
struct Reader {
  const std::vector<unsigned char>* data;
  size_t pos = 0;
};

void readBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  // libpng expects exactly n bytes. png_error does not return but jumps to the setjmp in decode,
  // so the copy below never runs past the end.
  if (r->pos + n > r->data->size()) png_error(png, "short file");
  std::memcpy(out, r->data->data() + r->pos, n);
  r->pos += n;
}

// Decodes with libpng (CRCs and Adler-32 checked) into 0x00RRGGBB words.
bool decode(const std::vector<unsigned char>& file, int& w, int& h, std::vector<std::uint32_t>& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Reader reader{&file};
  // The first pass returns 0 and goes on; a png_error from any later call comes back here with a
  // nonzero value and decode answers false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, readBytes);
  png_read_info(png, info);
  w = static_cast<int>(png_get_image_width(png, info));
  h = static_cast<int>(png_get_image_height(png, info));
  // Any form other than 8-bit RGB fails by the same jump, as the row buffer holds three bytes a
  // pixel.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8) png_error(png, "form");
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  out.clear();
  for (int y = 0; y < h; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < w; ++x)
      out.push_back((std::uint32_t{row[x * 3]} << 16) | (std::uint32_t{row[x * 3 + 1]} << 8) | row[x * 3 + 2]);
  }
  // Reads on to the end chunk; without it a file cut off after its last row would pass.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

TEST(PngWriter, LibpngReadsBackEveryPixel) {
  // 320 x 480 needs several stored blocks; the small ones need one.
  struct Size {
    // A row is one filter byte and three bytes a pixel, and a stored block holds at most 65535
    // bytes. 320 x 480 gives 480 * 961 = 461280 bytes, so eight blocks at least.
    int w, h;
  } sizes[] = {{1, 1}, {3, 2}, {100, 219}, {320, 480}};
  for (const Size& s : sizes) {
    std::vector<std::uint32_t> px = testImage(s.w, s.h);
    std::vector<unsigned char> file = host::encodePng(px.data(), s.w, s.h);
    int w = 0, h = 0;
    std::vector<std::uint32_t> back;
    ASSERT_TRUE(decode(file, w, h, back)) << s.w << "x" << s.h;
    EXPECT_EQ(w, s.w);
    EXPECT_EQ(h, s.h);
    // decode leaves the top byte zero, so it is cleared here before comparing.
    for (std::uint32_t& p : px) p &= 0x00FFFFFF;
    EXPECT_EQ(back, px) << s.w << "x" << s.h;
  }
}
#endif

TEST(PngWriter, NothingForAnEmptySize) {
  std::uint32_t one = 0;
  EXPECT_TRUE(host::encodePng(&one, 0, 5).empty());
  EXPECT_TRUE(host::encodePng(&one, 5, -1).empty());
}

// The first two pixels differ only in their top byte and must come out equal. The checksum runs
// over red, green and blue of each pixel, nine bytes here, without the top byte.
TEST(Frames, SnapshotDropsTheTopByteAndChecksumsTheColours) {
  std::vector<std::uint32_t> px = {0xFF102030, 0x00102030, 0x12ABCDEF};
  host::FrameRef f = host::makeFrame(px.data(), 3, 1);
  EXPECT_EQ(f->pixels, (std::vector<std::uint32_t>{0x102030, 0x102030, 0xABCDEF}));
  const unsigned char rgb[] = {0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0xAB, 0xCD, 0xEF};
  EXPECT_EQ(host::frameChecksum(*f), host::crc32Update(0, rgb, sizeof rgb));
  px[0] = 0x00102030;  // the snapshot is a copy
  EXPECT_EQ(f->pixels[0], 0x102030u);
}

}  // namespace
