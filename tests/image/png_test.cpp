// PNG decoding on hand-built files: the supported subset, the filters against
// the byte-by-byte reconstruction, and damaged or hostile files.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>

#include "host/headless/HeadlessHost.h"
#include "image/PngBuilder.h"
#include "java/io/ByteArrayInputStream.h"
#include "java/lang/String.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using javax::microedition::lcdui::Image;
using javax::microedition::lcdui::ReverseFilter;
using pngtest::Bytes;
using pngtest::PngBuilder;

namespace {

// PNG files are put together in memory, decoded through Image::createImage and checked as
// 0xAARRGGBB words in img.pixels. The expected words are either literals or come from
// referencePixels, which rebuilds the filtered rows one byte at a time with ReverseFilter; a table
// of small cases checks ReverseFilter itself. randomRows supplies repeatable bytes for both sides.
// The choice between the wide and the other vector loops is a switch that outlives a test, so the
// two tests that flip it note the value they found and set it again at their end.
ArrayReference<char> toArray(const Bytes& b) {
  ArrayReference<char> a(new Array<char>(static_cast<int>(b.size())));
  if (!b.empty()) std::memcpy(a->data, b.data(), b.size());
  return a;
}

Reference<Image> decode(const Bytes& file) { return Image::createImage(toArray(file), 0, static_cast<int>(file.size())); }

std::vector<std::uint32_t> pixelsOf(Image& img) {
  return std::vector<std::uint32_t>(img.pixels, img.pixels + static_cast<size_t>(img.width) * img.height);
}

// Counts stored bytes per pixel at 8 bits a sample. The 0 for other colour types, the greyscale
// ones 0 and 4 among them, tells referencePixels to leave the image at zero.
int bytesPerPixel(int colorType) { return colorType == 3 ? 1 : colorType == 2 ? 3 : colorType == 6 ? 4 : 0; }

// The decode written the slow way: every sample through ReverseFilter in
// order, then turned into a word.
std::vector<std::uint32_t> referencePixels(Bytes filtered, int w, int h, int colorType, const Bytes& plte,
                                           const Bytes& trns) {
  std::vector<std::uint32_t> px(static_cast<size_t>(w) * h, 0);
  int n = bytesPerPixel(colorType);
  if (!n) return px;
  int stride = 1 + w * n;
  // Data shorter than the image is filled up with zeros, so a missing row counts as filter type 0
  // with zero samples. The vector is this function's own copy, because ReverseFilter overwrites
  // the bytes it rebuilds.
  filtered.resize(static_cast<size_t>(h) * stride, 0);
  char* data = reinterpret_cast<char*>(filtered.data());
  for (int y = 0; y < h; ++y) {
    // Read as signed, so a filter byte of 200 arrives as -56, a type ReverseFilter does not know;
    // its samples then come back as 0.
    int type = static_cast<signed char>(data[y * stride]);
    for (int x = 0; x < w; ++x) {
      int s[4] = {};
      // The order matters: ReverseFilter takes the left, upper and upper-left neighbours from the
      // same buffer, so they must have been rebuilt by earlier calls. The step n makes the left
      // neighbour the same channel of the pixel before.
      for (int k = 0; k < n; ++k) s[k] = ReverseFilter(type, data, x * n + k, y, n, stride);
      std::uint32_t word;
      if (colorType == 3) {
        int i = s[0];
        // All three bytes of the entry must be there. With 15 bytes of PLTE, index 4 ends at byte
        // 14 and is used, while index 5 would need byte 17 and gives the transparent word 0.
        if (3 * i + 2 >= static_cast<int>(plte.size())) {
          word = 0;
        } else {
          // tRNS may be shorter than the palette; entries past its end are opaque. With {0x00,
          // 0x80}, index 1 gets 0x80 and index 2 gets 0xFF.
          std::uint32_t a = i < static_cast<int>(trns.size()) ? trns[i] : 0xFF;
          word = a << 24 | std::uint32_t(plte[3 * i]) << 16 | std::uint32_t(plte[3 * i + 1]) << 8 | plte[3 * i + 2];
        }
      } else if (colorType == 2) {
        word = 0xFF000000u | std::uint32_t(s[0]) << 16 | std::uint32_t(s[1]) << 8 | std::uint32_t(s[2]);
      } else {
        word = std::uint32_t(s[3]) << 24 | std::uint32_t(s[0]) << 16 | std::uint32_t(s[1]) << 8 | std::uint32_t(s[2]);
      }
      px[static_cast<size_t>(y) * w + x] = word;
    }
  }
  return px;
}

// Makes filtered rows from a linear congruential generator, so a seed gives the same bytes in
// every run. Bits 16 to 23 of the state are used, as the lowest bits of such a generator repeat
// after short periods.
Bytes randomRows(int w, int h, int colorType, const std::vector<int>& filterTypes, std::uint32_t seed) {
  std::uint32_t s = seed;
  auto next = [&] {
    s = s * 1103515245u + 12345u;
    return static_cast<unsigned char>(s >> 16);
  };
  int stride = 1 + w * bytesPerPixel(colorType);
  Bytes rows;
  for (int y = 0; y < h; ++y) {
    rows.push_back(static_cast<unsigned char>(filterTypes[y % filterTypes.size()]));
    for (int i = 1; i < stride; ++i) rows.push_back(colorType == 3 ? next() % 6 : next());
  }
  return rows;
}

}  // namespace

TEST(Image, BlankImagesAreOpaqueBlackAndMutable) {
  auto img = Image::createImage(3, 2);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->getWidth(), 3);
  EXPECT_EQ(img->getHeight(), 2);
  EXPECT_EQ(img->getColorScheme(), 24);
  EXPECT_TRUE(img->isMutable);
  for (auto p : pixelsOf(*img)) EXPECT_EQ(p, 0xFF000000u);
  EXPECT_TRUE(img->getGraphics());
}

TEST(Image, BlankImagesOfAnImpossibleSizeHoldNoPixels) {
  // Drawing into one must stay inside its block: it is an image of no pixels.
  const int sizes[][2] = {{0, 5}, {5, -1}, {65536, 65536}, {INT_MAX, 2}};
  // In 32 bits 65536 by 65536 wraps to 0 and INT_MAX by 2 to -2, so the product cannot show the
  // real size. Both dimensions must come back as 0, even where only one was bad.
  for (auto& wh : sizes) {
    auto img = Image::createImage(wh[0], wh[1]);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->getWidth(), 0) << wh[0] << "x" << wh[1];
    EXPECT_EQ(img->getHeight(), 0) << wh[0] << "x" << wh[1];
    auto g = img->getGraphics();
    g->setColor(0xFFFFFF);
    g->fillRect(0, 0, 100, 100);
  }
}

TEST(Image, GetRgbCopiesRowsAtTheScanLength) {
  auto img = Image::createImage(4, 3);
  for (int i = 0; i < 12; ++i) img->pixels[i] = 0x01000000u * i + 0x10203u;
  ArrayReference<int> out(new Array<int>(30));
  for (int i = 0; i < 30; ++i) out->data[i] = -7;
  // Offset 5, scan length 10, then the 2 by 2 block at x 1, y 1. In an image 4 wide the block
  // covers pixels 5, 6, 9 and 10; its second row lands at 5 + 10 = 15, and the -7 between the rows
  // must survive.
  img->getRGB(out, 5, 10, 1, 1, 2, 2);
  for (int i = 0; i < 30; ++i) {
    int expected = -7;
    if (i == 5) expected = static_cast<int>(img->pixels[5]);
    if (i == 6) expected = static_cast<int>(img->pixels[6]);
    if (i == 15) expected = static_cast<int>(img->pixels[9]);
    if (i == 16) expected = static_cast<int>(img->pixels[10]);
    EXPECT_EQ(out->data[i], expected) << i;
  }
}

TEST(Image, SmallFilesOfEachSupportedType) {
  // 1 by 1 RGBA 10, 20, 30, 40.
  auto rgba = decode(PngBuilder().ihdr(1, 1, 6).idat({0, 10, 20, 30, 40}).iend().out);
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba->pixels[0], 0x280A141Eu);
  EXPECT_FALSE(rgba->isMutable);
  EXPECT_EQ(rgba->getColorScheme(), 24);

  // 2 by 1 RGB: alpha 0xFF everywhere.
  auto rgb = decode(PngBuilder().ihdr(2, 1, 2).idat({0, 1, 2, 3, 0xFE, 0x80, 0x00}).iend().out);
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->pixels[0], 0xFF010203u);
  EXPECT_EQ(rgb->pixels[1], 0xFFFE8000u);

  // 2 by 1 palette with a one-entry tRNS of 0x00.
  auto pal = decode(PngBuilder()
                        .ihdr(2, 1, 3)
                        .chunk("PLTE", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66})
                        .chunk("tRNS", {0x00})
                        .idat({0, 0, 1})
                        .iend()
                        .out);
  ASSERT_TRUE(pal);
  EXPECT_EQ(pal->pixels[0], 0x00112233u);
  EXPECT_EQ(pal->pixels[1], 0xFF445566u);
}

// Whether every pixel is opaque is decided once, when the file is decoded.
TEST(Image, DecodedImagesKnowWhetherTheyAreOpaque) {
  struct Case {
    const char* what;
    Bytes file;
    bool opaque;
  } cases[] = {
      {"RGB", PngBuilder().ihdr(2, 1, 2).idat({0, 1, 2, 3, 4, 5, 6}).iend().out, true},
      {"RGBA all 255", PngBuilder().ihdr(2, 1, 6).idat({0, 1, 2, 3, 255, 4, 5, 6, 255}).iend().out, true},
      {"RGBA one 254", PngBuilder().ihdr(2, 1, 6).idat({0, 1, 2, 3, 255, 4, 5, 6, 254}).iend().out, false},
      {"palette without tRNS", PngBuilder().ihdr(2, 1, 3).chunk("PLTE", {1, 2, 3, 4, 5, 6}).idat({0, 0, 1}).iend().out,
       true},
      {"palette, tRNS of an unused entry",
       PngBuilder().ihdr(2, 1, 3).chunk("PLTE", {1, 2, 3, 4, 5, 6}).chunk("tRNS", {255, 0}).idat({0, 0, 0}).iend().out,
       true},
      {"palette, tRNS of a used entry",
       PngBuilder().ihdr(2, 1, 3).chunk("PLTE", {1, 2, 3, 4, 5, 6}).chunk("tRNS", {255, 0}).idat({0, 0, 1}).iend().out,
       false},
      {"index beyond the palette (word 0)",
       PngBuilder().ihdr(2, 1, 3).chunk("PLTE", {1, 2, 3}).idat({0, 0, 1}).iend().out, false},
  };
  // The answer follows the pixels used and not the tables: the same tRNS {255, 0} leaves the image
  // opaque when both indices are 0, and not when one is 1.
  for (const Case& c : cases) {
    auto img = decode(c.file);
    ASSERT_TRUE(img) << c.what;
    EXPECT_EQ(img->opaque, c.opaque) << c.what;
  }
}

TEST(Image, GreyscaleTypesGiveTheRightSizeAndZeroPixels) {
  for (int type : {0, 4}) {
    // Greyscale samples are not used, hence the 9s that must not show. Type 4 has two samples a
    // pixel and would need two rows of 7 bytes, yet the image is still made at full size.
    auto img = decode(PngBuilder().ihdr(3, 2, type).idat({0, 9, 9, 9, 0, 9, 9, 9}).iend().out);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->getWidth(), 3);
    EXPECT_EQ(img->getHeight(), 2);
    for (auto p : pixelsOf(*img)) EXPECT_EQ(p, 0u);
  }
}

TEST(Image, ReverseFilterCases) {
  // index counts samples after the filter byte, and type is passed apart from the data: the -56
  // case has filter byte 0 in its row and must still be treated as unknown.
  struct Case {
    const char* name;
    int type;
    Bytes data;  // two rows of stride 4 (1 filter byte + 3 samples, 1 byte per pixel)
    int index, row;
    int expected;
  };
  // Paeth starts from left + up - upper left: for a=10, u=20, c=10 that is 20, nearest to up. Sub
  // wraps: 200 + 100 = 300, which is 44 in a byte. Average must add in more than 8 bits: (200 +
  // 200) / 2 + 1 = 201, where a wrapped sum would give 73. In row 0 the row above counts as zeros,
  // so 9 / 2 rounds down to 4 and gives 5.
  Case cases[] = {
      {"paeth at the left edge of row 0", 4, {4, 7, 0, 0, 4, 0, 0, 0}, 0, 0, 7},
      {"paeth prefers up: a=10 u=20 c=10", 4, {0, 10, 20, 0, 4, 10, 5, 0}, 1, 1, 20 + 5},
      {"paeth ties prefer left", 4, {0, 10, 10, 0, 4, 10, 1, 0}, 1, 1, 11},
      {"sub", 1, {1, 200, 100, 0, 0, 0, 0, 0}, 1, 0, 44},
      {"sub at the left edge", 1, {1, 200, 100, 0, 0, 0, 0, 0}, 0, 0, 200},
      {"up in row 0", 2, {2, 5, 0, 0, 0, 0, 0, 0}, 0, 0, 5},
      {"up", 2, {0, 250, 0, 0, 2, 10, 0, 0}, 0, 1, 4},
      {"average without overflow", 3, {0, 0, 200, 0, 3, 200, 1, 0}, 1, 1, 201},
      {"average in row 0", 3, {3, 9, 1, 0, 0, 0, 0, 0}, 1, 0, 5},
      {"unknown type", 5, {0, 0, 0, 0, 5, 0, 77, 0}, 1, 1, 0},
      {"negative type", -56, {0, 0, 0, 0, 0, 0, 77, 0}, 1, 1, 0},
  };
  for (auto& c : cases) {
    Bytes d = c.data;
    int before = d[c.row * 4 + 1 + c.index];
    int got = ReverseFilter(c.type, reinterpret_cast<char*>(d.data()), c.index, c.row, 1, 4);
    EXPECT_EQ(got, c.expected) << c.name;
    int stored = d[c.row * 4 + 1 + c.index];
    // Types 0 to 4 store what they return. An unknown type returns 0 but leaves the byte alone, so
    // the 77 stays and a following row would see it as its upper neighbour.
    EXPECT_EQ(stored, c.type >= 0 && c.type <= 4 ? c.expected : before) << c.name;
  }
}

// Every filter type, the unknown ones included, row after row: the decoder
// must agree with the byte-by-byte reconstruction, on the wide loops and on
// the others (widths with and without a tail after the wide steps).
TEST(Image, FiltersAgreeWithByteByByteReconstruction) {
  // Each known type runs alone, then mixed. The last list puts the unknown types 5 and 200 between
  // known ones, so an Up and an Average row build on a row that was left filtered; of the sizes
  // below only the one with 9 rows gets through all six.
  const std::vector<std::vector<int>> filterSets = {{0}, {1}, {2}, {3}, {4}, {4, 3, 2, 1, 0}, {2, 5, 2, 200, 3, 4}};
  const Bytes plte = {1, 2, 3, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};  // 5 entries, index 5 beyond
  const Bytes trns = {0x00, 0x80};
  const bool wide = javax::microedition::lcdui::pngpaths::wideInUse();
  for (bool useWide : {true, false}) {
    javax::microedition::lcdui::pngpaths::useWide(useWide);
    for (int colorType : {2, 3, 6}) {
      for (size_t f = 0; f < filterSets.size(); ++f) {
        for (auto [w, h] : {std::pair{1, 1}, {5, 4}, {17, 9}, {32, 3}, {43, 2}}) {
          Bytes rows = randomRows(w, h, colorType, filterSets[f], static_cast<std::uint32_t>(f * 31 + w));
          PngBuilder b;
          b.ihdr(w, h, colorType);
          if (colorType == 3) b.chunk("PLTE", plte).chunk("tRNS", trns);
          auto img = decode(b.idat(rows).iend().out);
          ASSERT_TRUE(img);
          EXPECT_EQ(pixelsOf(*img), referencePixels(rows, w, h, colorType, colorType == 3 ? plte : Bytes{}, trns))
              << "type " << colorType << " filters " << f << " size " << w << "x" << h << " wide " << useWide;
        }
      }
    }
  }
  javax::microedition::lcdui::pngpaths::useWide(wide);
}

// The row filters, vector and plain, against the byte-by-byte
// reconstruction: every type (an unknown one too), 1, 3 and 4 bytes per
// pixel, first rows and rows below, random bytes and bytes near the ends of
// the range, where Paeth's ties and the sums' wrap-around are.
TEST(Image, RowFiltersVectorAndPlainAgreeWithByteByByteReconstruction) {
  const bool wide = javax::microedition::lcdui::pngpaths::wideInUse();
  std::uint32_t seed = 77;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 24;
  };
  const unsigned char edges[] = {0, 1, 2, 127, 128, 253, 254, 255};
  for (int bpp : {1, 3, 4}) {
    for (int type : {0, 1, 2, 3, 4, 7}) {
      for (int pixels : {1, 2, 5, 64}) {
        for (bool edgy : {false, true}) {
          const int length = pixels * bpp;
          const int stride = length + 1;
          // Two rows with their filter bytes, and the byte of slack.
          Bytes data(static_cast<size_t>(2 * stride + 1));
          for (auto& b : data) b = static_cast<unsigned char>(edgy ? edges[next() % 8] : next());
          data[0] = data[static_cast<size_t>(stride)] = static_cast<unsigned char>(type);
          Bytes expected = data;
          for (int row = 0; row < 2; ++row) {
            for (int i = 0; i < length; ++i) {
              ReverseFilter(type, reinterpret_cast<char*>(expected.data()), i, row, bpp, stride);
            }
          }
          // Plain, then the vector loops: the wide ones and the others.
          for (int path : {0, 1, 2}) {
            const bool plain = path == 0;
            javax::microedition::lcdui::pngpaths::useWide(path == 1);
            Bytes got = data;
            unsigned char* first = got.data() + 1;
            unsigned char* second = first + stride;
            const bool known = type <= 4;
            // The null row above stands for zeros, as in row 0 of ReverseFilter. The result must
            // also tell the types apart: true for 0 to 4 and false for 7.
            EXPECT_EQ(javax::microedition::lcdui::UnfilterRow(type, first, nullptr, length, bpp, plain), known);
            // Must come after the first call: the row above has to be rebuilt already, as Up,
            // Average and Paeth read it.
            EXPECT_EQ(javax::microedition::lcdui::UnfilterRow(type, second, first, length, bpp, plain), known);
            // The whole buffers are compared, so a write over a filter byte or past the last
            // sample shows too. With 5 pixels of 3 bytes the stride is 16 and the buffer 33 bytes,
            // and byte 32 must be untouched.
            EXPECT_EQ(got, expected) << "bpp " << bpp << " type " << type << " pixels " << pixels
                                     << (edgy ? " edge values" : "")
                                     << (plain ? " plain" : path == 1 ? " wide vector" : " vector");
          }
        }
      }
    }
  }
  javax::microedition::lcdui::pngpaths::useWide(wide);
}

TEST(Image, ImageDataSplitOverSeveralIdatChunksDecodesTheSame) {
  Bytes rows = randomRows(11, 7, 6, {0, 1, 2, 3, 4}, 5);
  // Wrapped once, so the files differ only in where the same stream is cut. The list {1} leaves
  // just the first byte of the two-byte zlib header in the first chunk.
  Bytes z = pngtest::storedZlib(rows);
  auto one = decode(PngBuilder().ihdr(11, 7, 6).idatZ(z).iend().out);
  ASSERT_TRUE(one);
  for (std::vector<size_t> cuts : {std::vector<size_t>{1}, {2, 3, 100}, {50, 51, 52, 53, 200, 300}}) {
    auto split = decode(PngBuilder().ihdr(11, 7, 6).idatZ(z, cuts).iend().out);
    ASSERT_TRUE(split);
    EXPECT_EQ(pixelsOf(*split), pixelsOf(*one));
  }
}

TEST(Image, OtherChunksAreSkippedAndShortDataLeavesZeros) {
  Bytes rows = {0, 1, 2, 3, 4, 5, 6, 7, 8};  // one row of 2 RGBA pixels... and part of the next
  auto img = decode(PngBuilder()
                        .chunk("gAMA", {0, 0, 0xB1, 0x8F})
                        .ihdr(2, 2, 6)
                        .chunk("tEXt", Bytes(300, 'x'))
                        .idat(rows)
                        .iend()
                        .out);
  ASSERT_TRUE(img);
  // A row is 1 + 2 x 4 = 9 bytes, so the data holds row 0 in full and nothing of row 1, whose
  // pixels stay 0. The gAMA chunk ahead of IHDR must not stop the header from being found.
  EXPECT_EQ(img->pixels[0], 0x04010203u);
  EXPECT_EQ(img->pixels[1], 0x08050607u);
  EXPECT_EQ(img->pixels[2], 0u);
  EXPECT_EQ(img->pixels[3], 0u);
}

TEST(Image, RefusedOrMissingInputGivesANullImage) {
  EXPECT_FALSE(Image::createImage(Reference<java::io::InputStream>()));
  EXPECT_FALSE(Image::createImage(ArrayReference<char>(), 0, 0));
  struct Case {
    const char* name;
    std::int32_t w, h;
  } cases[] = {{"zero width", 0, 5},         {"zero height", 5, 0},          {"negative width", -3, 2},
               {"negative height", 2, INT_MIN}, {"pixel count overflows", 65536, 65536},
               {"filtered size overflows", 30000, 30000}};
  // 65536 by 65536 is 2^32 pixels. 30000 by 30000 has a pixel count that fits in int, but its
  // filtered rows take 30000 x 120001 = 3600030000 bytes, above INT_MAX, so both products matter.
  for (const auto& c : cases) {
    auto img = decode(PngBuilder().ihdr(c.w, c.h, 6).idat({0, 1, 2, 3, 4}).iend().out);
    EXPECT_FALSE(img) << c.name;
  }
  // A size the image data could never fill (a damaged or cut-off file).
  EXPECT_FALSE(decode(PngBuilder().ihdr(2, 20000, 6).idat({0, 1, 2, 3, 4}).iend().out));
  // The signature and the IHDR chunk take 8 + 25 = 33 bytes. Dropping 11 leaves 22, which ends
  // after the upper two bytes of the height, so 0x30 is read as 0x0000FFFF = 65535 rows with no
  // data behind them.
  Bytes cut = PngBuilder().ihdr(2, 0x30, 6).out;
  cut.resize(cut.size() - 11);  // the height's low bytes read as 0xFF
  EXPECT_FALSE(decode(cut));
  // No IHDR at all, or no data at all.
  EXPECT_FALSE(decode(PngBuilder().idat({0, 1, 2, 3, 4}).iend().out));
  EXPECT_FALSE(decode({}));
}

TEST(Image, MissingAndPresentBundleResources) {
  host::headless::HeadlessHost host;
  Bytes file = PngBuilder().ihdr(1, 1, 2).idat({0, 9, 8, 7}).iend().out;
  {
    std::ofstream f(host.files.bundleDir() + "/dot.png", std::ios::binary);
    f.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  Reference<java::lang::String> missing(new java::lang::String(u"/nothing.png"));
  EXPECT_FALSE(Image::createImage(missing));
  EXPECT_FALSE(Image::createImage(Reference<java::lang::String>()));
  Reference<java::lang::String> present(new java::lang::String(u"/dot.png"));
  auto img = Image::createImage(present);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->pixels[0], 0xFF090807u);
}

TEST(Image, StreamFormClosesTheStreamAndArrayFormReadsItsRange) {
  Bytes file = PngBuilder().ihdr(1, 1, 6).idat({0, 1, 2, 3, 4}).iend().out;
  Bytes padded(7 + file.size() + 5, 0xDD);
  std::fill(padded.begin(), padded.begin() + 7, 0xEE);
  std::copy(file.begin(), file.end(), padded.begin() + 7);
  auto img = Image::createImage(toArray(padded), 7, static_cast<int>(file.size()));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->pixels[0], 0x04010203u);

  Reference<java::io::ByteArrayInputStream> stream(new java::io::ByteArrayInputStream(toArray(file)));
  EXPECT_TRUE(Image::createImage(Reference<java::io::InputStream>(stream)));
  EXPECT_FALSE(stream->buf);  // closed when the data stream over it was released
}

TEST(Image, OversizedChunkLengthsAreCappedAtTheData) {
  Bytes rows = {0, 1, 2, 3, 4};
  Bytes z = pngtest::storedZlib(rows);
  // The IDAT claims almost 2 GiB but holds only the real bytes; the file ends.
  PngBuilder b;
  b.ihdr(1, 1, 6);
  b.rawChunk("IDAT", z, 0x7FFFFFF0u);
  auto img = decode(b.out);
  ASSERT_TRUE(img);
  // The CRC and the end of the file are taken as image data too; the pixel
  // itself comes from the real bytes.
  EXPECT_EQ(img->pixels[0], 0x04010203u);

  // The same for PLTE, tRNS and an unknown chunk.
  for (const char* type : {"PLTE", "tRNS", "zzZz"}) {
    PngBuilder p;
    // The chunk with the false length has to be last, since it takes in what follows it. That puts
    // PLTE and tRNS after the image data, and the test asks only for an image, not for its
    // colours.
    p.ihdr(1, 1, 3).idat({0, 0});
    p.rawChunk(type, {1, 2, 3}, 0x7FFFFFF0u);
    EXPECT_TRUE(decode(p.out)) << type;
  }
}

TEST(Image, LaterPaletteAndTransparencyChunks) {
  auto build = [](const Bytes& plte2, const Bytes& trns2) {
    return PngBuilder()
        .ihdr(4, 1, 3)
        .chunk("PLTE", {10, 11, 12, 20, 21, 22})
        .chunk("tRNS", {0x40})
        .chunk("PLTE", plte2)
        .chunk("tRNS", trns2)
        .idat({0, 0, 1, 2, 3})
        .iend()
        .out;
  };
  // Longer: the longer table holds, nothing overflows.
  auto longer = decode(build({30, 31, 32, 40, 41, 42, 50, 51, 52}, {0x01, 0x02, 0x03, 0x04}));
  ASSERT_TRUE(longer);
  EXPECT_EQ(longer->pixels[0], 0x011E1F20u);
  EXPECT_EQ(longer->pixels[1], 0x0228292Au);
  EXPECT_EQ(longer->pixels[2], 0x03323334u);
  EXPECT_EQ(longer->pixels[3], 0u);  // index 3 beyond the three entries

  // Shorter: read into the first array, whose tail stays.
  auto shorter = decode(build({99, 98, 97}, {0x40}));
  ASSERT_TRUE(shorter);
  EXPECT_EQ(shorter->pixels[0], 0x40636261u);
  // Entry 1 is still 20, 21, 22 from the first PLTE, since the second has only one entry. Neither
  // tRNS covers it, so it is opaque.
  EXPECT_EQ(shorter->pixels[1], 0xFF141516u);
  EXPECT_EQ(shorter->pixels[2], 0u);
}

TEST(Image, PaletteImagesWithoutPlteStayZero) {
  auto img = decode(PngBuilder().ihdr(2, 1, 3).idat({0, 0, 1}).iend().out);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->pixels[0], 0u);
  EXPECT_EQ(img->pixels[1], 0u);
}

TEST(Image, TruncatedFilesNeverFault) {
  Bytes rows = randomRows(9, 6, 6, {0, 1, 2, 3, 4}, 3);
  Bytes file = PngBuilder()
                   .ihdr(9, 6, 3)
                   .chunk("PLTE", Bytes(30, 7))
                   .chunk("tRNS", {1, 2})
                   .idat(rows, {10, 40})
                   .iend()
                   .out;
  // cut runs from the empty file to the whole one, both included. A null image and a real one are
  // both accepted; what counts is that decoding returns, and that an image has a width above 0.
  for (size_t cut = 0; cut <= file.size(); ++cut) {
    Bytes part(file.begin(), file.begin() + static_cast<long>(cut));
    auto img = decode(part);
    if (img) {
      EXPECT_GT(img->getWidth(), 0);
    }
  }
}
