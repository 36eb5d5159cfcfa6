// The inflater against zlib: every level, strategy and window size, flushes,
// small read pieces, and truncated or corrupted streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "com/kestrovane/zip/InflaterInputStream.h"
#include "java/io/ByteArrayInputStream.h"
#include "zip/ZipTestData.h"

#ifdef PLIM_HAVE_ZLIB
#include <zlib.h>

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using com::kestrovane::zip::InflaterInputStream;
using java::io::ByteArrayInputStream;
using ziptest::Bytes;
using ziptest::Rng;
using ziptest::toArray;
using ziptest::inflateOnce;
using ziptest::inflatePieces;
using ziptest::inflaterOver;

namespace {

struct Deflate {
  int level = Z_DEFAULT_COMPRESSION;
  int strategy = Z_DEFAULT_STRATEGY;
  int windowBits = 15;
  int memLevel = 8;
  // Bytes between flushes (0: none) and the flush to use.
  size_t flushEvery = 0;
  int flush = Z_SYNC_FLUSH;
};

Bytes compress(const Bytes& data, const Deflate& d) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, d.level, Z_DEFLATED, d.windowBits, d.memLevel, d.strategy), Z_OK);
  Bytes out(deflateBound(&z, data.size()) + 64 + (d.flushEvery ? data.size() / d.flushEvery * 16 : 0));
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  size_t pos = 0;
  for (;;) {
    size_t piece = d.flushEvery ? std::min(d.flushEvery, data.size() - pos) : data.size() - pos;
    z.next_in = const_cast<Bytef*>(data.data() + pos);
    z.avail_in = static_cast<uInt>(piece);
    pos += piece;
    bool last = pos == data.size();
    int rc = deflate(&z, last ? Z_FINISH : d.flush);
    if (last) {
      EXPECT_EQ(rc, Z_STREAM_END);
      break;
    }
    EXPECT_EQ(rc, Z_OK);
  }
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

struct Payload {
  const char* name;
  Bytes data;
};

std::vector<Payload> payloads() {
  return {
      {"text", ziptest::textData(70000)},
      {"random", ziptest::randomData(40000)},
      {"image rows", ziptest::imageRows(120, 90)},
      {"runs", ziptest::runsData(50000)},
      {"one byte", Bytes{0x42}},
  };
}

}  // namespace

TEST(InflaterZlib, EveryLevelAndStrategy) {
  const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
  for (const auto& p : payloads()) {
    for (int level = 0; level <= 9; ++level) {
      for (int strategy : strategies) {
        Deflate d;
        d.level = level;
        d.strategy = strategy;
        Bytes z = compress(p.data, d);
        int got = 0;
        // Asking for more than there is returns what there is.
        EXPECT_EQ(inflateOnce(z, static_cast<int>(p.data.size()), &got, 100), p.data)
            << p.name << " level " << level << " strategy " << strategy;
        EXPECT_EQ(got, static_cast<int>(p.data.size()));
      }
    }
  }
}

TEST(InflaterZlib, EveryWindowSize) {
  for (const auto& p : payloads()) {
    for (int wbits = 9; wbits <= 15; ++wbits) {
      for (int level : {1, 6, 9}) {
        Deflate d;
        d.level = level;
        d.windowBits = wbits;
        d.memLevel = 9;
        Bytes z = compress(p.data, d);
        auto in = inflaterOver(z);
        EXPECT_EQ(in->windowSize, 1 << wbits) << p.name;
        EXPECT_EQ(inflateOnce(z, static_cast<int>(p.data.size())), p.data) << p.name << " wbits " << wbits;
        EXPECT_EQ(inflatePieces(z, p.data, static_cast<std::uint32_t>(wbits), 700), p.data)
            << p.name << " wbits " << wbits;
      }
    }
  }
}

// A header claiming a window beyond 32 KB decodes as the 32 KB stream it
// must be (the data cannot refer further back).
TEST(InflaterZlib, OversizedWindowSettingDecodesAs32K) {
  for (const auto& p : payloads()) {
    Bytes z = compress(p.data, Deflate{});
    for (int cinfo = 8; cinfo <= 15; ++cinfo) {
      z[0] = static_cast<unsigned char>(cinfo << 4 | (z[0] & 15));
      auto in = inflaterOver(z);
      EXPECT_EQ(in->windowSize, 32768) << p.name << " cinfo " << cinfo;
      EXPECT_EQ(inflateOnce(z, static_cast<int>(p.data.size())), p.data) << p.name << " cinfo " << cinfo;
    }
  }
}

TEST(InflaterZlib, SyncAndFullFlushes) {
  for (const auto& p : payloads()) {
    for (int flush : {Z_SYNC_FLUSH, Z_FULL_FLUSH}) {
      for (size_t every : {1, 97, 5000}) {
        if (every == 1 && p.data.size() > 5000) continue;
        Deflate d;
        d.flush = flush;
        d.flushEvery = every;
        Bytes z = compress(p.data, d);
        EXPECT_EQ(inflateOnce(z, static_cast<int>(p.data.size())), p.data) << p.name << " flush " << flush;
        EXPECT_EQ(inflatePieces(z, p.data, 77, 300), p.data) << p.name << " flush " << flush;
      }
    }
  }
}

TEST(InflaterZlib, SizesAroundTheWindowAndManySmallPieces) {
  for (size_t n : {size_t(0), size_t(1), size_t(32767), size_t(32768), size_t(32769), size_t(100 * 1024)}) {
    Bytes data = ziptest::textData(n, static_cast<std::uint32_t>(n + 1));
    for (int level : {0, 1, 9}) {
      Deflate d;
      d.level = level;
      Bytes z = compress(data, d);
      EXPECT_EQ(inflateOnce(z, static_cast<int>(n)), data) << n;
      for (int maxPiece : {1, 3, 64, 40000}) {
        if (maxPiece < 4 && n > 40000) continue;
        EXPECT_EQ(inflatePieces(z, data, static_cast<std::uint32_t>(maxPiece), maxPiece), data)
            << n << " level " << level << " piece " << maxPiece;
      }
    }
  }
}

TEST(InflaterZlib, EmptyInputEndsAtOnce) {
  Bytes z = compress({}, Deflate{});
  auto in = inflaterOver(z);
  ArrayReference<char> out(new Array<char>(8));
  EXPECT_EQ(in->read(out, 0, 8), 0);
  EXPECT_EQ(in->available(), -1);
  EXPECT_EQ(in->read(), -1);
}

// Truncated and corrupted streams end without any access outside the window
// or the tables (checked by the sanitizer build); reads stay bounded.
TEST(InflaterZlib, TruncatedStreamsEndCleanly) {
  for (const auto& p : payloads()) {
    if (p.data.size() > 60000) continue;
    Bytes z = compress(p.data, Deflate{});
    const int size = static_cast<int>(p.data.size());
    size_t step = z.size() / 60 + 1;
    for (size_t cut = 0; cut < z.size(); cut += step) {
      Bytes part(z.begin(), z.begin() + static_cast<long>(cut));
      int got = 0;
      Bytes out = inflateOnce(part, size, &got);
      EXPECT_GE(got, 0);
      EXPECT_LE(got, size);
    }
  }
}

TEST(InflaterZlib, CorruptedStreamsEndCleanly) {
  Rng r(31337);
  for (const auto& p : payloads()) {
    if (p.data.size() > 60000) continue;
    for (int level : {1, 9}) {
      Deflate d;
      d.level = level;
      Bytes z = compress(p.data, d);
      for (int k = 0; k < 60; ++k) {
        Bytes bad = z;
        int flips = 1 + r.below(4);
        for (int f = 0; f < flips; ++f) {
          size_t at = 2 + static_cast<size_t>(r.below(static_cast<int>(bad.size() - 2)));
          bad[at] ^= static_cast<unsigned char>(1u << r.below(8));
        }
        int got = 0;
        inflateOnce(bad, static_cast<int>(p.data.size()) + 1000, &got);
        EXPECT_GE(got, 0);
      }
    }
  }
}

namespace {

// A source that is not an in-memory stream, so the inflater takes its bytes
// one read() at a time.
class PlainSource : public java::io::InputStream {
 public:
  explicit PlainSource(Bytes b) : bytes_(std::move(b)) {}
  int read() override { return pos_ < bytes_.size() ? bytes_[pos_++] : -1; }
  int read(ArrayReference<char> b, int off, int len) override {
    int n = 0;
    while (n < len && pos_ < bytes_.size()) b->data[off + n++] = static_cast<char>(bytes_[pos_++]);
    return n > 0 ? n : (len == 0 ? 0 : -1);
  }
  long long skip(long long) override { return 0; }

 private:
  Bytes bytes_;
  size_t pos_ = 0;
};

// Level changes in mid-stream put stored blocks right after Huffman blocks.
Bytes compressMixedLevels(const Bytes& data) {
  z_stream z{};
  deflateInit(&z, 6);
  Bytes out(deflateBound(&z, data.size()) * 2 + 1024);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int levels[] = {6, 0, 9, 0, 1};
  size_t part = data.size() / 5 + 1;
  for (int i = 0; i < 5; ++i) {
    size_t from = std::min(data.size(), part * i);
    size_t to = std::min(data.size(), part * (i + 1));
    z.next_in = const_cast<Bytef*>(data.data() + from);
    z.avail_in = static_cast<uInt>(to - from);
    deflate(&z, i == 4 ? Z_FINISH : Z_NO_FLUSH);
    if (i < 4) deflateParams(&z, levels[i + 1], Z_DEFAULT_STRATEGY);
  }
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Stored blocks of the given lengths over the start of `data`, then the rest
// of it compressed, in a zlib header. With nothing left for the compressed
// block the last stored block is the final one.
Bytes storedThenCompressed(const Bytes& data, const std::vector<size_t>& lengths) {
  Bytes out = {0x78, 0x01};
  size_t pos = 0;
  for (size_t i = 0; i < lengths.size(); ++i) {
    const size_t len = lengths[i];
    const bool final = i + 1 == lengths.size() && pos + len == data.size();
    const unsigned char header[] = {static_cast<unsigned char>(final ? 1 : 0), static_cast<unsigned char>(len & 0xFF),
                                    static_cast<unsigned char>(len >> 8), static_cast<unsigned char>(~len & 0xFF),
                                    static_cast<unsigned char>((~len >> 8) & 0xFF)};
    out.insert(out.end(), header, header + 5);
    out.insert(out.end(), data.begin() + static_cast<long>(pos), data.begin() + static_cast<long>(pos + len));
    pos += len;
  }
  if (pos < data.size()) {
    Deflate raw;
    raw.windowBits = -15;
    const Bytes rest = compress(Bytes(data.begin() + static_cast<long>(pos), data.end()), raw);
    out.insert(out.end(), rest.begin(), rest.end());
  }
  return out;
}

}  // namespace

// Large reads of stored data from memory skip the window for whole windows;
// bytes, counts and state stay those of a source read byte by byte, with
// each copy route. The stored runs end in every way: at the final block
// (also at a whole window), before a compressed block inside or at the end
// of a stored one (with blocks and empty blocks after the last whole
// window), and where the input is cut inside a block.
TEST(InflaterZlib, LargeStoredReadsMatchThePlainSource) {
  namespace copypaths = com::kestrovane::zip::copypaths;
  const Bytes text = ziptest::textData(300000);
  Deflate stored;
  stored.level = 0;
  const Bytes assorted = storedThenCompressed(text, {40000, 3, 0, 20000, 5, 30000, 1, 65535});
  const Bytes fourWindows = Bytes(text.begin(), text.begin() + 131072);
  const struct {
    Bytes z;
    // The bytes that come out first (a cut stream goes on with whatever the
    // cut leaves).
    Bytes expected;
    bool whole;
  } cases[] = {
      {compress(text, stored), text, true},
      {compressMixedLevels(text), text, true},
      {assorted, text, true},
      {storedThenCompressed(text, {32768, 0, 32768, 65535, 32769}), text, true},
      {storedThenCompressed(fourWindows, {65535, 65535, 2}), fourWindows, true},
      {Bytes(assorted.begin(), assorted.begin() + 2 + 5 * 6 + 90000), Bytes(text.begin(), text.begin() + 90000), false},
  };
  const int sizes[] = {32768, 65536, 100000, 40000, 300001};
  const copypaths::Route chosen = copypaths::inUse();
  for (auto route : {copypaths::Route::kPieces, copypaths::Route::kWide, copypaths::Route::kLibrary}) {
    copypaths::use(route);
    for (const auto& c : cases) {
      for (int first : sizes) {
      // Reads alternating with others, or all of one size.
      for (bool steady : {false, true}) {
        Reference<java::io::InputStream> plain(new PlainSource(c.z));
        Reference<InflaterInputStream> a(new InflaterInputStream(plain));
        auto b = inflaterOver(c.z);
        ArrayReference<char> bufA(new Array<char>(300001));
        ArrayReference<char> bufB(new Array<char>(300001));
        Bytes got;
        for (int step = 0; step < 40; ++step) {
          const int want = step % 2 == 0 || steady ? first : 70000 - 9 * step;
          const int na = a->read(bufA, 0, want);
          const int nb = b->read(bufB, 0, want);
          ASSERT_EQ(na, nb) << "first " << first << " step " << step;
          ASSERT_EQ(std::memcmp(bufA->data, bufB->data, static_cast<size_t>(na)), 0) << first << " step " << step;
          ASSERT_EQ(a->available(), b->available()) << first << " step " << step;
          ASSERT_EQ(a->inflateState, b->inflateState) << first << " step " << step;
          ASSERT_EQ(a->writePos, b->writePos) << first << " step " << step;
          ASSERT_EQ(a->finished, b->finished) << first << " step " << step;
          ASSERT_EQ(a->finalBlock, b->finalBlock) << first << " step " << step;
          ASSERT_EQ(a->copyLength, b->copyLength) << first << " step " << step;
          ASSERT_EQ(a->readPos, b->readPos) << first << " step " << step;
          // The history of later matches; a finished stream has none.
          if (!b->finished) {
            ASSERT_EQ(std::memcmp(a->slidingWindow->data, b->slidingWindow->data, 32768), 0) << first << " step " << step;
          }
          got.insert(got.end(), bufB->data, bufB->data + nb);
          if (nb == 0) break;
        }
        if (!c.whole) got.resize(std::min(got.size(), c.expected.size()));
        EXPECT_EQ(got, c.expected) << "first read " << first << " steady " << steady << " route " << copypaths::name(route);
      }
      }
    }
  }
  copypaths::use(chosen);
}

TEST(InflaterZlib, AnySourceGivesTheSameBytesAndStops) {
  for (const auto& p : payloads()) {
    // Variants: level 6, fixed codes, mixed levels, and a stream cut short
    // (whose 0xFF padding decodes for as long as it is read).
    for (int variant = 0; variant < 4; ++variant) {
      Deflate d;
      d.level = variant == 0 ? 6 : 9;
      d.strategy = variant == 1 ? Z_FIXED : Z_DEFAULT_STRATEGY;
      Bytes z = variant == 2 ? compressMixedLevels(p.data) : compress(p.data, d);
      const bool cut = variant == 3;
      if (cut) z.resize(z.size() * 2 / 3 + 1);
      Reference<java::io::InputStream> plain(new PlainSource(z));
      Reference<InflaterInputStream> a(new InflaterInputStream(plain));
      auto b = inflaterOver(z);
      Rng r(static_cast<std::uint32_t>(variant + 1));
      ArrayReference<char> bufA(new Array<char>(5000));
      ArrayReference<char> bufB(new Array<char>(5000));
      Bytes got;
      for (int step = 0; step < 100000; ++step) {
        int want = 1 + r.below(step % 3 == 0 ? 5000 : 40);
        int na = a->read(bufA, 0, want);
        int nb = b->read(bufB, 0, want);
        ASSERT_EQ(na, nb) << p.name << " variant " << variant << " step " << step;
        ASSERT_EQ(std::memcmp(bufA->data, bufB->data, static_cast<size_t>(na)), 0) << p.name;
        ASSERT_EQ(a->available(), b->available()) << p.name << " step " << step;
        ASSERT_EQ(a->inflateState, b->inflateState) << p.name << " step " << step;
        got.insert(got.end(), bufB->data, bufB->data + nb);
        if (nb == 0 || got.size() > 2 * p.data.size() + 10000) break;
      }
      if (!cut) {
        EXPECT_EQ(got, p.data) << p.name << " variant " << variant;
      }
    }
  }
}

#else
TEST(InflaterZlib, NeedsZlib) { GTEST_SKIP() << "zlib not found"; }
#endif
