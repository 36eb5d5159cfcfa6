// The CRC-32 of both loops (carry-less multiplication and tables) against
// zlib's, over lengths around the fold steps, every start alignment and a
// running CRC split at odd places.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include <zlib.h>

#include "host/Checksum.h"

namespace {

// Runs the parameterised tests once for each CRC path: SetUp forces the path under test, and
// TearDown puts back the best one, because the choice outlives the fixture object. The expected
// values are computed by zlib over plain bytes. The word variant is compared through a copy that
// spells out R, G and B of each word. Seeds are fixed, so a failing length or offset comes up
// again on the next run.
class CrcPaths : public ::testing::TestWithParam<host::CrcPath> {
 protected:
  void SetUp() override { host::crcUsePath(GetParam()); }
  void TearDown() override { host::crcUsePath(host::crcBestPath()); }
};

std::uint32_t zlibCrc(std::uint32_t crc, const unsigned char* p, size_t n) {
  return static_cast<std::uint32_t>(crc32(crc, p, static_cast<uInt>(n)));
}

TEST_P(CrcPaths, BytesAreAsZlibGivesThemForEveryLengthAndAlignment) {
  std::mt19937 rng(36);
  // The 16 spare bytes let the longest length start at each offset: 15 + 5000 = 5015, within 5016.
  std::vector<unsigned char> data(5000 + 16);
  for (auto& b : data) b = static_cast<unsigned char>(rng());
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
  for (size_t n : {1023u, 1024u, 1025u, 3071u, 4096u, 4999u, 5000u}) lengths.push_back(n);
  for (size_t n : lengths) {
    for (size_t at = 0; at < 16; ++at) {
      const unsigned char* p = data.data() + at;
      ASSERT_EQ(host::crc32Update(0, p, n), zlibCrc(0, p, n)) << n << " bytes from " << at;
    }
    // A running CRC continued from a seed, and split in two at an odd place.
    const unsigned char* p = data.data() + 3;
    const std::uint32_t want = zlibCrc(0xDEADBEEFu, p, n);
    ASSERT_EQ(host::crc32Update(0xDEADBEEFu, p, n), want) << n;
    // Rounds down, so 0 and 1 byte give an empty first part, and 300 bytes split into 214 and 86.
    const size_t cut = n * 5 / 7;
    ASSERT_EQ(host::crc32Update(host::crc32Update(0xDEADBEEFu, p, cut), p + cut, n - cut), want) << n;
  }
}

TEST_P(CrcPaths, ColourBytesOfWordsAreAsZlibGivesThem) {
  std::mt19937 rng(7);
  std::vector<std::uint32_t> words(320 * 480 + 5);
  // The top byte is random too, but rgb leaves it out, so a CRC that took it in would not match.
  for (auto& w : words) w = rng();
  std::vector<unsigned char> rgb;
  for (std::uint32_t p : words) {
    rgb.push_back(static_cast<unsigned char>(p >> 16));
    rgb.push_back(static_cast<unsigned char>(p >> 8));
    rgb.push_back(static_cast<unsigned char>(p));
  }
  std::vector<size_t> counts;
  for (size_t n = 0; n <= 70; ++n) counts.push_back(n);
  for (size_t n : {1023u, 1024u, 1025u, 1040u, 2048u + 17, 320u * 480, 320u * 480 + 5}) counts.push_back(n);
  for (size_t n : counts) {
    for (size_t at : {0u, 1u, 3u}) {
      // Only the largest count is cut short here: 153605 words fit from offset 0 alone, while
      // 153600 fit from 0, 1 and 3.
      if (at + n > words.size()) continue;
      ASSERT_EQ(host::crc32UpdateRgb(0, words.data() + at, n), zlibCrc(0, rgb.data() + 3 * at, 3 * n))
          << n << " words from " << at;
    }
    const size_t cut = n / 3;
    ASSERT_EQ(host::crc32UpdateRgb(host::crc32UpdateRgb(5, words.data(), cut), words.data() + cut, n - cut),
              zlibCrc(5, rgb.data(), 3 * n))
        << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Checksum, CrcPaths, ::testing::Values(host::CrcPath::Tables, host::CrcPath::CarryLess),
                         [](const auto& info) { return info.param == host::CrcPath::Tables ? "Tables" : "CarryLess"; });

TEST(CrcPaths, TheMachineOfTheseTestsHasTheFastPathWhereItIsBuilt) {
#if defined(__x86_64__)
  EXPECT_EQ(host::crcBestPath(), host::CrcPath::CarryLess);
#endif
}

}  // namespace
