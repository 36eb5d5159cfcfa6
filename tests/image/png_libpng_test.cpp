// Files written by libpng, decoded by ours and by libpng: every pixel word
// must match.
#include <gtest/gtest.h>

#include <cstring>

#include "javax/microedition/lcdui/Image.h"

#ifdef PLIM_HAVE_LIBPNG
#include "image/LibpngPeer.h"

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using javax::microedition::lcdui::Image;

namespace {

// Decodes the same PNG bytes with Image::createImage and with libpng and compares size and pixel
// words. Files come from pngpeer::writePng, over the colour types and filters of two tables and
// over several chunk sizes and compression levels. expectSameAsLibpng does the comparison for
// cases that must agree, while the grey and colour key cases spell out their own expected words.
// Without PLIM_HAVE_LIBPNG a single skipped test takes the place of them all.
Reference<Image> decodeOurs(const pngpeer::Bytes& file) {
  ArrayReference<char> a(new Array<char>(static_cast<int>(file.size())));
  std::memcpy(a->data, file.data(), file.size());
  return Image::createImage(a, 0, a->length);
}

// A failed ASSERT leaves only this function, so the calling loops go on to their next case; what
// names the case in the message.
void expectSameAsLibpng(const pngpeer::Bytes& file, const char* what) {
  ASSERT_FALSE(file.empty()) << what;
  int w = 0;
  int h = 0;
  auto expected = pngpeer::readPng(file, &w, &h);
  ASSERT_FALSE(expected.empty()) << what;
  auto img = decodeOurs(file);
  ASSERT_TRUE(img) << what;
  ASSERT_EQ(img->getWidth(), w) << what;
  ASSERT_EQ(img->getHeight(), h) << what;
  size_t mismatches = 0;
  size_t first = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    // The count goes up only on a difference, and first is kept from the first of them:
    // differences at 5 and 9 give a count of 2 and first 5.
    if (img->pixels[i] != expected[i] && mismatches++ == 0) first = i;
  }
  EXPECT_EQ(mismatches, 0u) << what << ": first at pixel " << first << " ours " << std::hex << img->pixels[first]
                            << " libpng " << expected[first];
}

struct TypeCase {
  const char* name;
  int colorType;
  // Asks the test to fill in the picture's trns, which makePicture leaves empty.
  bool trns;
};
const TypeCase kTypes[] = {
    {"RGB", PNG_COLOR_TYPE_RGB, false},
    {"palette", PNG_COLOR_TYPE_PALETTE, false},
    {"palette with tRNS", PNG_COLOR_TYPE_PALETTE, true},
    {"RGBA", PNG_COLOR_TYPE_RGBA, false},
};

struct FilterCase {
  const char* name;
  int filters;
};
const FilterCase kFilters[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB},     {"up", PNG_FILTER_UP},
                               {"avg", PNG_FILTER_AVG},   {"paeth", PNG_FILTER_PAETH}, {"adaptive", PNG_ALL_FILTERS}};

int idatCount(const pngpeer::Bytes& file) {
  int n = 0;
  // Starts after the 8-byte signature; the bound keeps the length and type fields inside the file.
  for (size_t i = 8; i + 8 <= file.size();) {
    std::uint32_t len = std::uint32_t(file[i]) << 24 | std::uint32_t(file[i + 1]) << 16 |
                        std::uint32_t(file[i + 2]) << 8 | file[i + 3];
    if (std::memcmp(&file[i + 4], "IDAT", 4) == 0) ++n;
    // Length, type and CRC take 4 bytes each beside the data, so an IHDR of 13 bytes at offset 8
    // is followed by a chunk at 33.
    i += 12 + len;
  }
  return n;
}

}  // namespace

TEST(PngLibpng, EveryColourTypeWithEveryFilter) {
  for (const auto& t : kTypes) {
    for (const auto& f : kFilters) {
      for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {64, 48}, {173, 61}}) {
        // The seed depends on the size alone (7x3 gives 52), so for one colour type each filter
        // gets the same picture and a failure under one filter points at that filter.
        auto pic = pngpeer::makePicture(w, h, t.colorType, static_cast<std::uint32_t>(w * 7 + h));
        // A tRNS shorter than the palette: later entries are opaque.
        if (t.trns) pic.trns = {0x00, 0x40, 0x80, 0xC0, 0xFF, 0x10, 0x00, 0x33};
        pngpeer::WriteOptions o;
        o.filters = f.filters;
        std::string what = std::string(t.name) + " / " + f.name + " / " + std::to_string(w) + "x" + std::to_string(h);
        expectSameAsLibpng(pngpeer::writePng(pic, o), what.c_str());
      }
    }
  }
}

TEST(PngLibpng, ManyIdatChunksAndCompressionLevels) {
  for (const auto& t : kTypes) {
    auto pic = pngpeer::makePicture(150, 90, t.colorType, 17);
    if (t.trns) pic.trns = {0x20, 0x00, 0x90};
    for (size_t idat : {size_t(64), size_t(1000), size_t(8192)}) {
      for (int level : {0, 1, 9}) {
        pngpeer::WriteOptions o;
        o.idatSize = idat;
        o.level = level;
        auto file = pngpeer::writePng(pic, o);
        // Level 0 stores the data uncompressed. Even the palette picture has 150 * 90 = 13500
        // samples, enough for over 200 chunks of 64 bytes, so this confirms that idatSize took
        // effect and the decoder really met many chunks.
        if (idat == 64 && level == 0) {
          EXPECT_GT(idatCount(file), 10) << t.name;
        }
        std::string what = std::string(t.name) + " idat " + std::to_string(idat) + " level " + std::to_string(level);
        expectSameAsLibpng(file, what.c_str());
      }
    }
  }
}

// Where ours decodes differently from libpng: grey and grey with alpha give
// an image of the right size whose pixels are all 0, and a tRNS colour key of
// an RGB file is ignored (every pixel opaque).
TEST(PngLibpng, GreyTypesAndRgbColourKeyDifferFromLibpngAsIntended) {
  for (int colorType : {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA}) {
    for (const auto& f : kFilters) {
      pngpeer::Picture pic;
      pic.width = 37;
      pic.height = 11;
      pic.colorType = colorType;
      int n = pngpeer::samplesPerPixel(colorType);
      // The samples run 1, 14, 27 and so on, so the zero words expected below cannot come from the
      // picture's own content.
      for (int i = 0; i < pic.width * pic.height * n; ++i) pic.samples.push_back(static_cast<unsigned char>(i * 13 + 1));
      pngpeer::WriteOptions o;
      o.filters = f.filters;
      auto file = pngpeer::writePng(pic, o);
      int w = 0;
      int h = 0;
      auto theirs = pngpeer::readPng(file, &w, &h);
      ASSERT_FALSE(theirs.empty()) << f.name;
      auto img = decodeOurs(file);
      ASSERT_TRUE(img) << f.name;
      EXPECT_EQ(img->getWidth(), w);
      EXPECT_EQ(img->getHeight(), h);
      for (int i = 0; i < w * h; ++i) ASSERT_EQ(img->pixels[i], 0u) << "type " << colorType << " " << f.name << " " << i;
    }
  }

  auto pic = pngpeer::makePicture(40, 20, PNG_COLOR_TYPE_RGB, 5);
  // The key is the colour of the first pixel; libpng makes it transparent.
  pic.trns = {pic.samples[0], pic.samples[1], pic.samples[2]};
  auto file = pngpeer::writePng(pic);
  auto theirs = pngpeer::readPng(file);
  ASSERT_FALSE(theirs.empty());
  // Shows that the key reached the file; without it the comparison below would also pass for a
  // file with no tRNS.
  EXPECT_EQ(theirs[0] >> 24, 0u);
  auto img = decodeOurs(file);
  ASSERT_TRUE(img);
  // libpng clears only the alpha of a matching pixel and keeps its colour, so setting the top byte
  // gives the opaque word: 0x00112233 becomes 0xFF112233.
  for (size_t i = 0; i < theirs.size(); ++i) ASSERT_EQ(img->pixels[i], theirs[i] | 0xFF000000u) << i;
}

#else
// Keeps the suite visible in the results as skipped, rather than absent, when libpng is not there.
TEST(PngLibpng, NeedsLibpng) { GTEST_SKIP() << "libpng not found"; }
#endif
