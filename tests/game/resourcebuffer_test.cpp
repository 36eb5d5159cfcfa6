// The shared resource buffer: whole resources in one read, and pieces of a
// file of length-prefixed pieces found by walking the prefixes.
#include <gtest/gtest.h>

#include <cstring>

#include "defaultpkg/AppQELplim.h"
#include "support/GameHarness.h"

using defaultpkg::AppQELplim;
using testsupport::GameHarness;

namespace {

// Builds a file as an optional three-byte header, then each piece as a two-byte length, high byte
// first, followed by its data, and last a zero length as the end mark. Piece p holds 0x10 * (p +
// 1) counting up, so lengths {5, 7} give 00 05 10..14 00 07 20..26. Lengths up to 16 keep the
// pieces' values apart.
std::vector<std::uint8_t> pieceFile(const std::vector<int>& lengths, bool header, bool endMark = true) {
  std::vector<std::uint8_t> out;
  if (header) out = {'H', 'D', 'R'};
  for (size_t p = 0; p < lengths.size(); ++p) {
    out.push_back(static_cast<std::uint8_t>(lengths[p] >> 8));
    out.push_back(static_cast<std::uint8_t>(lengths[p]));
    for (int i = 0; i < lengths[p]; ++i) out.push_back(static_cast<std::uint8_t>(0x10 * (p + 1) + i));
  }
  if (endMark) out.insert(out.end(), {0, 0});
  return out;
}

Reference<java::lang::String> name(const char16_t* s) { return Reference<java::lang::String>(new java::lang::String(s)); }

// Overwrites the whole shared buffer, so bytes that a load did not write can be recognised. A
// GameHarness must exist first, since the buffer is used without a check.
void fillBuffer(char value) { std::memset(AppQELplim::resourceBuffer->data, value, AppQELplim::RESOURCE_BUFFER_SIZE); }

TEST(ResourceBuffer, OneBufferOfTheFixedSize) {
  GameHarness game;
  ASSERT_TRUE(AppQELplim::resourceBuffer);
  EXPECT_EQ(AppQELplim::resourceBuffer->length, 1330050);
}

TEST(ResourceBuffer, PiecesAreFoundByTheirLengths) {
  GameHarness game;
  const std::string dir = game.host.files.bundleDir();
  // The files are written without the leading slash that the resource names carry when they are
  // loaded.
  testsupport::writeFile(dir, "pieces", pieceFile({5, 7, 9}, true));
  testsupport::writeFile(dir, "levels", pieceFile({5, 7, 9}, false));
  testsupport::writeFile(dir, "empty", pieceFile({}, true));
  testsupport::writeFile(dir, "unended", pieceFile({5, 7}, false, false));
  struct Case {
    const char16_t* file;
    int index;
    bool skipHeader;
    int length;  // 0: missing, the buffer untouched
  } cases[] = {
      {u"/pieces", 0, true, 5}, {u"/pieces", 1, true, 7}, {u"/pieces", 2, true, 9},
      {u"/pieces", 3, true, 0}, {u"/pieces", 7, true, 0}, {u"/levels", 2, false, 9},
      {u"/levels", 3, false, 0}, {u"/empty", 0, true, 0}, {u"/unended", 1, false, 7},
      // Without its end mark the walk stops at the end of the file.
      {u"/unended", 2, false, 0}, {u"/unended", 5, false, 0}, {u"/absent", 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "piece " << c.index);
    fillBuffer(0x5A);
    EXPECT_EQ(AppQELplim::loadResourceToResourceBuffer(name(c.file), c.index, c.skipHeader), c.length);
    const auto* b = reinterpret_cast<const std::uint8_t*>(AppQELplim::resourceBuffer->data);
    for (int i = 0; i < c.length; ++i) ASSERT_EQ(b[i], 0x10 * (c.index + 1) + i) << i;
    // For a missing piece the length is 0, so this looks at the very first byte and shows that
    // nothing was written.
    EXPECT_EQ(b[c.length], 0x5A) << "the buffer past the piece is left as it was";
  }
}

TEST(ResourceBuffer, APieceOfTheLargestLengthIsReadWhole) {
  GameHarness game;
  // A small piece comes first, so the walk must step over it to reach the large one. The length FF
  // FF is 65535 only if it is read as unsigned; as a signed 16-bit value it would be -1.
  std::vector<std::uint8_t> file{'H', 'D', 'R', 0, 3, 1, 2, 3, 0xFF, 0xFF};
  for (int i = 0; i < 65535; ++i) file.push_back(static_cast<std::uint8_t>(i * 7));
  file.insert(file.end(), {0, 0});
  testsupport::writeFile(game.host.files.bundleDir(), "big", file);
  fillBuffer(0);
  ASSERT_EQ(AppQELplim::loadResourceToResourceBuffer(name(u"/big"), 1, true), 65535);
  const auto* b = reinterpret_cast<const std::uint8_t*>(AppQELplim::resourceBuffer->data);
  EXPECT_EQ(b[0], 0);
  // The last byte is 65534 * 7 modulo 256 = 242, which differs from the zero fill, so a read that
  // stopped short would show.
  EXPECT_EQ(b[65534], static_cast<std::uint8_t>(65534 * 7));
}

TEST(ResourceBuffer, AWholeResourceOverwritesOnlyItsLength) {
  GameHarness game;
  testsupport::writeFile(game.host.files.bundleDir(), "ten", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  fillBuffer(0x33);
  // Without an index the whole file is loaded from its first byte and its size returned. A missing
  // file gives -1 here, not the 0 of the indexed form.
  EXPECT_EQ(AppQELplim::loadResourceToResourceBuffer(name(u"/ten")), 10);
  EXPECT_EQ(AppQELplim::resourceBuffer[9], 10);
  EXPECT_EQ(AppQELplim::resourceBuffer[10], 0x33);
  EXPECT_EQ(AppQELplim::loadResourceToResourceBuffer(name(u"/absent")), -1);
}

}  // namespace
