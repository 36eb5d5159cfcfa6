// Frames taken from the back buffer: the pool's reused buffers never show
// through a frame still held, and a frame's PNG is compressed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <zlib.h>

#include "host/Checksum.h"
#include "host/PngWriter.h"
#include "host/Screen.h"

namespace {

std::vector<std::uint32_t> words(std::uint32_t seed, size_t n) {
  std::vector<std::uint32_t> w(n);
  for (size_t i = 0; i < n; ++i) w[i] = 0xA5000000u | static_cast<std::uint32_t>((i + seed) * 2654435761u >> 8);
  return w;
}

TEST(FramePool, CopiesAreTheSameAsFreshFramesAndHeldOnesStayAsTheyWere) {
  host::FramePool pool;
  // Sizes whose word count is and is not a multiple of the copy's block.
  for (auto [w, h] : {std::pair{320, 480}, std::pair{3, 1}, std::pair{7, 5}, std::pair{0, 4}}) {
    const size_t n = static_cast<size_t>(w) * h;
    auto a = words(1, n), b = words(2, n);
    host::FrameRef first = pool.copy(a.data(), w, h);
    host::FrameRef second = pool.copy(b.data(), w, h);
    EXPECT_EQ(first->pixels, host::makeFrame(a.data(), w, h)->pixels) << w << "x" << h;
    EXPECT_EQ(second->pixels, host::makeFrame(b.data(), w, h)->pixels) << w << "x" << h;
    EXPECT_EQ(first->width, w);
    EXPECT_EQ(first->height, h);
    // Released frames give their buffers back; the held one is never reused.
    std::weak_ptr<const host::Frame> gone = second;
    const std::uint32_t* reusable = second->pixels.data();
    second.reset();
    EXPECT_TRUE(gone.expired());
    host::FrameRef third = pool.copy(a.data(), w, h);
    if (n > 0) {
      EXPECT_EQ(third->pixels.data(), reusable) << "the released buffer is reused";
    }
    EXPECT_NE(third->pixels.data(), first->pixels.data());
    EXPECT_EQ(first->pixels, host::makeFrame(a.data(), w, h)->pixels);
  }
}

TEST(FramePool, FramesOutliveTheirPool) {
  auto a = words(3, 12);
  host::FrameRef kept;
  {
    host::FramePool pool;
    kept = pool.copy(a.data(), 4, 3);
  }
  EXPECT_EQ(kept->pixels, host::makeFrame(a.data(), 4, 3)->pixels);
}

// The frame checksum reads the words as they are; it is the CRC-32 of the
// bytes R, G, B of each pixel, as zlib computes it over those bytes, for
// pixel counts that do and do not fill its four-pixel steps.
TEST(FrameChecksum, IsTheCrcOfTheColourBytesAsZlibGivesIt) {
  for (auto [w, h] : {std::pair{320, 480}, std::pair{1, 1}, std::pair{3, 1}, std::pair{7, 5}, std::pair{4, 2},
                      std::pair{0, 3}}) {
    const size_t n = static_cast<size_t>(w) * h;
    auto a = words(9, n);
    host::FrameRef f = host::makeFrame(a.data(), w, h);
    std::vector<unsigned char> rgb;
    for (std::uint32_t p : a) {
      rgb.push_back(static_cast<unsigned char>(p >> 16));
      rgb.push_back(static_cast<unsigned char>(p >> 8));
      rgb.push_back(static_cast<unsigned char>(p));
    }
    const std::uint32_t want = static_cast<std::uint32_t>(crc32(0, rgb.data(), static_cast<uInt>(rgb.size())));
    EXPECT_EQ(host::frameChecksum(*f), want) << w << "x" << h;
    // Continued in pieces, as over the rows one at a time.
    if (n >= 5) {
      std::uint32_t crc = host::crc32UpdateRgb(0, a.data(), 5);
      EXPECT_EQ(host::crc32UpdateRgb(crc, a.data() + 5, n - 5), want) << w << "x" << h;
    }
  }
}

TEST(FramePng, AFlatScreenIsStoredInAFewKilobytes) {
  // A menu-like frame: bands of one colour each. Stored, it takes 461 KB.
  std::vector<std::uint32_t> px(320 * 480);
  for (size_t i = 0; i < px.size(); ++i) px[i] = (i / (320 * 40)) % 2 ? 0x00336699u : 0x00FFCC00u;
  EXPECT_LT(host::encodePng(px.data(), 320, 480).size(), 20000u);
}

}  // namespace
