// The compiler's PNG encoder and its fixture pictures, checked against
// libpng as the decoding peer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "contentc/Bundle.h"
#include "contentc/Png.h"

#ifdef PLIM_HAVE_LIBPNG
#include <png.h>

namespace {

namespace fs = std::filesystem;

// Decodes to 0xAARRGGBB words.
std::vector<std::uint32_t> decode(const std::vector<std::uint8_t>& bytes, int& w, int& h) {
  // libpng refuses an image whose version field is not set before the first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  // Set after the header is read, which fills in the file's own format. RGBA makes libpng add
  // alpha 255 to an RGB file, and the buffer size below depends on it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    // The cast keeps an alpha of 128 or more from overflowing a signed int when shifted. Bytes 00
    // FF 00 FF become 0xFF00FF00.
    out.push_back(std::uint32_t(rgba[i + 3]) << 24 | rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
  }
  return out;
}

TEST(ContentPng, EncodedPixelsDecodeUnchanged) {
  // Rows of noise, ramps and flat runs, so every row filter gets chosen.
  struct Case {
    int w, h;
    bool alpha;
  };
  for (Case c : {Case{1, 1, false}, Case{1, 1, true}, Case{7, 5, false}, Case{33, 17, true}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.alpha ? " rgba" : " rgb"));
    std::vector<std::uint32_t> argb;
    std::uint32_t seed = 12345;
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        seed = seed * 1103515245u + 12345u;
        // Rows repeat in threes: noise, a grey ramp, one flat colour. The widest ramp ends at 32 *
        // 7 = 224, so no channel carries into the next. Ramp and flat rows have alpha 0, so the
        // RGBA case also checks that colour survives under full transparency.
        std::uint32_t p = y % 3 == 0 ? seed : y % 3 == 1 ? std::uint32_t(x * 7) * 0x010101u : 0x123456u;
        // An RGB file stores no alpha and decodes as opaque, so the expected pixels must be opaque
        // too.
        if (!c.alpha) p |= 0xFF000000u;
        argb.push_back(p);
      }
    }
    std::vector<std::uint8_t> png = contentc::encodePng(c.w, c.h, argb, c.alpha);
    // The colour type follows the 8-byte signature, 8 bytes of chunk length and name, width,
    // height and bit depth: 8 + 8 + 4 + 4 + 1 = 25.
    EXPECT_EQ(png[25], c.alpha ? 6 : 2);
    int w = 0, h = 0;
    EXPECT_EQ(decode(png, w, h), argb);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

TEST(ContentPng, FixtureSourceMakesItsImagesAndProperties) {
  // The process id keeps test processes running at once out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("plim-fixture-" + std::to_string(::getpid()));
  std::vector<contentc::Diagnostic> diagnostics;
  bool ok = contentc::buildFixtureFromText(
      "fixture.flow",
      "image splash1.image 2 1 0x00FF00\n"
      "pixel splash1.image 1 0 0x800000FF\n"
      "image splash2.image 1 1 0x40FF0000 rgba\n"
      "property MIDlet-Name: Tiny # kept\n",
      dir.string(), diagnostics);
  for (const auto& d : diagnostics) ADD_FAILURE() << d.text();
  ASSERT_TRUE(ok);
  // A file that can't be opened reads as empty, which fails the comparisons below.
  auto read = [&](const char* name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  int w = 0, h = 0;
  // An RGB image keeps only the colour of a translucent pixel.
  EXPECT_EQ(decode(read("splash1.image"), w, h), (std::vector<std::uint32_t>{0xFF00FF00u, 0xFF0000FFu}));
  EXPECT_EQ(decode(read("splash2.image"), w, h), (std::vector<std::uint32_t>{0x40FF0000u}));
  std::vector<std::uint8_t> cfg = read("plim.cfg");
  EXPECT_EQ(std::string(cfg.begin(), cfg.end()), "MIDlet-Name: Tiny # kept\n");
  EXPECT_FALSE(read("db").empty());
  fs::remove_all(dir);
}

}  // namespace
#endif
