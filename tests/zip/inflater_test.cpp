// The inflater against zlib's compressor, on hand-built streams, and on
// damaged input that must end cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "com/kestrovane/platform/Cpu.h"
#include "com/kestrovane/zip/InflaterInputStream.h"
#include "java/io/ByteArrayInputStream.h"
#include "zip/ZipTestData.h"

#ifdef PLIM_HAVE_ZLIB
#include <zlib.h>
#endif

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

// Opens the internal steps to the tests.
struct Probe : InflaterInputStream {
  using InflaterInputStream::InflaterInputStream;
  using InflaterInputStream::buildHuffmanTable;
  using InflaterInputStream::deleteHuffmanTable;
  using InflaterInputStream::HuffmanTable;
  using InflaterInputStream::inflateBytesImpl;
  using InflaterInputStream::readHuffman;
  using InflaterInputStream::walkHuffman;
};

Reference<Probe> probeOver(const ziptest::Bytes& compressed) {
  Reference<java::io::InputStream> src(new ByteArrayInputStream(ziptest::toArray(compressed)));
  return Reference<Probe>(new Probe(src));
}

void expectExhausted(InflaterInputStream& in) {
  ArrayReference<char> buf(new Array<char>(4));
  EXPECT_EQ(in.read(buf, 0, 4), 0);
  EXPECT_EQ(in.available(), -1);
  EXPECT_EQ(in.read(), -1);
  EXPECT_EQ(in.skip(3), 0);
}

// A little bit writer for hand-built streams (LSB first).
struct BitWriter {
  Bytes out;
  std::uint32_t acc = 0;
  int n = 0;
  void bits(std::uint32_t v, int k) {
    for (int i = 0; i < k; ++i) {
      acc |= ((v >> i) & 1u) << n;
      if (++n == 8) flushByte();
    }
  }
  // Huffman codes go most significant bit first.
  void code(std::uint32_t c, int len) {
    for (int i = len - 1; i >= 0; --i) bits((c >> i) & 1u, 1);
  }
  void flushByte() {
    out.push_back(static_cast<unsigned char>(acc));
    acc = 0;
    n = 0;
  }
  void align() {
    if (n) flushByte();
  }
  // Fixed literal/length code of symbol s.
  void fixedSymbol(int s) {
    if (s < 144) code(0x30 + s, 8);
    else if (s < 256) code(0x190 + s - 144, 9);
    else if (s < 280) code(s - 256, 7);
    else code(0xC0 + s - 280, 8);
  }
};

Bytes zlibHeader() { return {0x78, 0x9C}; }

Bytes withHeader(const Bytes& body) {
  const Bytes header = zlibHeader();
  Bytes s(header.size() + body.size());
  std::copy(body.begin(), body.end(), std::copy(header.begin(), header.end(), s.begin()));
  return s;
}

// The payload as stored blocks of at most `chunk` bytes, the last final.
Bytes storedBlocks(const Bytes& payload, size_t chunk) {
  Bytes body;
  for (size_t pos = 0; pos < payload.size();) {
    const size_t len = std::min(chunk, payload.size() - pos);
    body.push_back(pos + len == payload.size() ? 1 : 0);
    body.push_back(static_cast<unsigned char>(len & 0xFF));
    body.push_back(static_cast<unsigned char>(len >> 8));
    body.push_back(static_cast<unsigned char>(~len & 0xFF));
    body.push_back(static_cast<unsigned char>((~len >> 8) & 0xFF));
    body.insert(body.end(), payload.begin() + static_cast<long>(pos), payload.begin() + static_cast<long>(pos + len));
    pos += len;
  }
  return body;
}

}  // namespace

// --- Hand-built streams ------------------------------------------------------

TEST(Inflater, WindowSizeComesFromCinfoAloneCappedAt32K) {
  struct Case {
    unsigned char cmf, flg;
    int window;
  } cases[] = {{0x78, 0x9C, 32768}, {0x78, 0x00, 32768}, {0x58, 0xFF, 8192}, {0x08, 0x1D, 256},
               // above 7 is no zlib window: the largest valid one
               {0x88, 0x00, 32768}, {0xF8, 0x00, 32768}};
  for (const auto& c : cases) {
    auto in = inflaterOver({c.cmf, c.flg, 0x03, 0x00});
    EXPECT_EQ(in->windowSize, c.window) << std::hex << int(c.cmf);
    EXPECT_EQ(in->bitCount, 0);
    EXPECT_EQ(in->inflateState, 0);
  }
}

TEST(Inflater, FixedBlockWithOverlappingMatchRepeatsThePattern) {
  BitWriter w;
  w.bits(1, 1);  // final
  w.bits(1, 2);  // fixed
  for (char ch : {'a', 'b', 'c'}) w.fixedSymbol(ch);
  w.fixedSymbol(260);  // length 6
  w.code(2, 5);        // distance code 2: distance 3
  w.fixedSymbol(256);
  w.align();
  Bytes s = withHeader(w.out);
  auto in = inflaterOver(s);
  ArrayReference<char> out(new Array<char>(20));
  ASSERT_EQ(in->read(out, 0, 20), 9);
  EXPECT_EQ(std::string(out->data, 9), "abcabcabc");
  expectExhausted(*in);
}

TEST(Inflater, StoredBlocksDeliverTheirOwnLengthsAndStartOnAByteBoundary) {
  BitWriter w;
  // A fixed block with one literal, then two stored blocks.
  w.bits(0, 1);
  w.bits(1, 2);
  w.fixedSymbol('x');
  w.fixedSymbol(256);
  w.bits(0, 1);
  w.bits(0, 2);
  w.align();
  for (int v : {3, 0, 0xFC, 0xFF}) w.out.push_back(static_cast<unsigned char>(v));
  for (char ch : {'a', 'b', 'c'}) w.out.push_back(ch);
  w.bits(1, 1);
  w.bits(0, 2);
  w.align();
  for (int v : {2, 0, 0xFD, 0xFF}) w.out.push_back(static_cast<unsigned char>(v));
  w.out.push_back(0xE9);
  w.out.push_back('z');
  Bytes s = withHeader(w.out);
  auto in = inflaterOver(s);
  EXPECT_EQ(in->read(), 'x');
  EXPECT_EQ(in->read(), 'a');
  ArrayReference<char> out(new Array<char>(10));
  EXPECT_EQ(in->available(), 4);
  ASSERT_EQ(in->read(out, 0, 10), 4);
  EXPECT_EQ(std::string(out->data, 4), "bc\xE9z");
  expectExhausted(*in);

  // The byte 0xE9 comes back from read() as 233.
  auto again = inflaterOver(s);
  EXPECT_EQ(again->skip(4), 4);
  EXPECT_EQ(again->read(), 233);
}

TEST(Inflater, EmptyStoredBlockEndsAtOnce) {
  // A non-final empty stored block (what a sync flush writes), then a final
  // fixed block holding "ok".
  BitWriter w;
  w.bits(0, 3);
  w.align();
  for (int v : {0, 0, 0xFF, 0xFF}) w.out.push_back(static_cast<unsigned char>(v));
  w.bits(1, 1);
  w.bits(1, 2);
  w.fixedSymbol('o');
  w.fixedSymbol('k');
  w.fixedSymbol(256);
  w.align();
  Bytes s = withHeader(w.out);
  EXPECT_EQ(inflateOnce(s, 2), (Bytes{'o', 'k'}));

  // A final empty stored block is a complete, empty stream.
  auto in = inflaterOver(withHeader({0x01, 0x00, 0x00, 0xFF, 0xFF}));
  expectExhausted(*in);
  EXPECT_TRUE(in->finished);
}

TEST(Inflater, ReservedBlockTypeEndsTheStream) {
  // Final block of type 3, and a stream cut off so that 0xFF bytes follow.
  for (const Bytes& body : {Bytes{0x07}, Bytes{0x06, 0x00}, Bytes{}}) {
    auto in = inflaterOver(withHeader(body));
    ArrayReference<char> out(new Array<char>(64));
    int n = in->read(out, 0, 64);
    EXPECT_GE(n, 0);
    EXPECT_TRUE(in->finished);
    EXPECT_EQ(in->inflateState, 7);
    EXPECT_EQ(in->literalTable, nullptr);
  }
}

TEST(Inflater, ReadsOfZeroOrFewerBytesDoNoDecodingStep) {
  BitWriter w;
  w.bits(1, 1);
  w.bits(1, 2);
  w.fixedSymbol('q');
  w.fixedSymbol(256);
  w.align();
  auto in = inflaterOver(withHeader(w.out));
  ArrayReference<char> out(new Array<char>(4));
  EXPECT_EQ(in->read(out, 0, 0), 0);
  EXPECT_EQ(in->read(out, 0, -5), 0);
  EXPECT_EQ(in->skip(0), 0);
  EXPECT_EQ(in->skip(-1), 0);
  EXPECT_EQ(in->skip(0x100000000LL), 0);  // only the low 32 bits count
  EXPECT_EQ(in->inflateState, 0);
  EXPECT_EQ(in->availableBytes, 0);
  EXPECT_EQ(in->read(), 'q');
}

TEST(Inflater, DistancesBeyondTheDecodedDataReadTheZeroFilledWindow) {
  // "ab", then a match of length 5 at distance 20 (before the start of the
  // data) and one at 32768 in a 256-byte window (beyond the window itself).
  for (unsigned char cmf : {0x78, 0x08}) {
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixedSymbol('a');
    w.fixedSymbol('b');
    w.fixedSymbol(259);  // length 5
    w.code(8, 5);        // distance code 8: 17 + 3 extra bits
    w.bits(3, 3);        // 20
    w.fixedSymbol(259);
    w.code(29, 5);  // 24577 + 13 extra bits
    w.bits(8191, 13);
    w.fixedSymbol(256);
    w.align();
    Bytes s = {cmf, 0x00};
    s.insert(s.end(), w.out.begin(), w.out.end());
    int got = 0;
    Bytes out = inflateOnce(s, 12, &got);
    EXPECT_EQ(got, 12);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 'b');
    if (cmf == 0x78) {
      for (int i = 2; i < 12; ++i) EXPECT_EQ(out[i], 0) << i;
    }
  }
}

TEST(Inflater, UnusedLengthAndDistanceSymbolsDecodeToSomeValueSafely) {
  // Length symbols 286 and 287 (length 0) and distance codes 30 and 31
  // (distance 0) are in the tables and do no harm.
  BitWriter w;
  w.bits(1, 1);
  w.bits(1, 2);
  w.fixedSymbol('m');
  w.fixedSymbol(286);
  w.code(30, 5);
  w.fixedSymbol(258);  // length 4
  w.code(31, 5);
  w.fixedSymbol(287);
  w.code(0, 5);
  w.fixedSymbol('n');
  w.fixedSymbol(256);
  w.align();
  int got = 0;
  Bytes out = inflateOnce(withHeader(w.out), 16, &got);
  EXPECT_EQ(got, 6);
  EXPECT_EQ(out[0], 'm');
  EXPECT_EQ(out[5], 'n');
}

// Dynamic blocks whose code sets are incomplete or over-subscribed.
TEST(Inflater, BadDynamicCodeSetsStayInsideTheTables) {
  struct Case {
    const char* name;
    std::vector<int> litLengths;  // 257 + HLIT entries
    std::vector<int> distLengths;
  };
  std::vector<int> one(257, 0);
  one['A'] = 1;  // a single code: bit 1 names nothing
  one[256] = 0;
  std::vector<int> over(257, 1);  // 257 codes of length 1
  std::vector<int> none(257, 0);
  std::vector<int> normal(257, 9);
  normal[256] = 9;
  Case cases[] = {
      {"single code", one, {1}},
      {"over-subscribed", over, {1, 1, 1}},
      {"empty literal table", none, {0}},
      {"empty distance table", normal, {0}},
  };
  for (const auto& c : cases) {
    BitWriter w;
    w.bits(1, 1);
    w.bits(2, 2);
    int hlit = static_cast<int>(c.litLengths.size()) - 257;
    int hdist = static_cast<int>(c.distLengths.size()) - 1;
    w.bits(hlit, 5);
    w.bits(hdist, 5);
    w.bits(19 - 4, 4);
    // Code-length code: every length symbol 0-15 gets 4 bits, 16-18 none...
    // 16 symbols of length 4 make a complete code.
    int cl[19] = {};
    for (int i = 0; i < 16; ++i) cl[i] = 4;
    for (int i = 0; i < 19; ++i) w.bits(cl[InflaterInputStream::G_CODELEN_ORDER[i]], 3);
    auto emit = [&](int len) { w.code(len, 4); };  // canonical: symbol i has code i
    for (int v : c.litLengths) emit(v);
    for (int v : c.distLengths) emit(v);
    // Then arbitrary bits for the symbols.
    Rng r(99);
    for (int i = 0; i < 64; ++i) w.bits(r.next(), 32);
    w.align();
    auto in = inflaterOver(withHeader(w.out));
    ArrayReference<char> out(new Array<char>(5000));
    int n = in->read(out, 0, 5000);
    EXPECT_GE(n, 0) << c.name;
    EXPECT_LE(n, 5000) << c.name;
  }
}

TEST(Inflater, OutputLongerThanTheWindowComesThroughOneRead) {
  Bytes payload = ziptest::textData(100 * 1024);
  // Stored blocks of 60000 bytes each, so stored copies wrap the window too.
  Bytes s = withHeader(storedBlocks(payload, 60000));
  int got = 0;
  EXPECT_EQ(inflateOnce(s, static_cast<int>(payload.size()), &got), payload);
  EXPECT_EQ(got, static_cast<int>(payload.size()));
  EXPECT_EQ(inflatePieces(s, payload, 1, 40000), payload);
}

// Long copies take one of three routes by processor (the pieces route
// another way again where the destination lies a little past the source
// modulo 4 KB): every placement of the input and of the output against each
// other gives the same bytes on each, straight from stored blocks and
// through the window.
TEST(Inflater, StoredBytesArriveWholeWhereverTheBuffersLie) {
  namespace copypaths = com::kestrovane::zip::copypaths;
  Bytes payload = ziptest::textData(70000, 3);
  const Bytes body = storedBlocks(payload, 30000);
  const Bytes s = withHeader(body);
  ArrayReference<char> source(new Array<char>(static_cast<int>(s.size()) + 4096));
  ArrayReference<char> out(new Array<char>(static_cast<int>(payload.size()) + 4096));
  const copypaths::Route chosen = copypaths::inUse();
  for (auto route : {copypaths::Route::kPieces, copypaths::Route::kWide, copypaths::Route::kLibrary}) {
    copypaths::use(route);
    for (int shift = 0; shift < 4096; shift += 13) {
      std::memcpy(source->data + shift, s.data(), s.size());
      const int at = (shift * 7) % 4096;
      std::memset(out->data, 0, static_cast<size_t>(out->length));
      Reference<java::io::InputStream> src(new ByteArrayInputStream(source, shift, static_cast<int>(s.size())));
      Reference<InflaterInputStream> in(new InflaterInputStream(src));
      // A first piece through the window, then the rest in one read.
      ASSERT_EQ(in->read(out, at, 5000), 5000) << shift;
      ASSERT_EQ(in->read(out, at + 5000, static_cast<int>(payload.size()) - 5000),
                static_cast<int>(payload.size()) - 5000)
          << shift;
      ASSERT_EQ(std::memcmp(out->data + at, payload.data(), payload.size()), 0)
          << "shift " << shift << " route " << copypaths::name(route);
      // Nothing outside the range read into.
      ASSERT_TRUE(std::all_of(out->data, out->data + at, [](char c) { return c == 0; })) << shift;
      ASSERT_TRUE(std::all_of(out->data + at + payload.size(), out->data + out->length, [](char c) { return c == 0; }))
          << shift;
    }
  }
  copypaths::use(chosen);
}

// The route is chosen by the processor's maker and features: on Intel the
// library's copy whole (its string instructions write whole lines there
// without reading them first), elsewhere the AVX2 loop where there is one.
// Every kind of processor through the seam, then this one's as the kernel
// tells it: the route the inflater starts on is the one for what it runs on.
TEST(Inflater, LongCopiesTakeTheRouteOfTheProcessorsMakerAndFeatures) {
  namespace copypaths = com::kestrovane::zip::copypaths;
  using copypaths::Route;
  const struct {
    const char* what;
    copypaths::Processor processor;
    Route route;
  } cases[] = {
      {"Intel with AVX2", {true, true}, Route::kLibrary},
      {"Intel without AVX2", {true, false}, Route::kLibrary},
      {"another maker with AVX2", {false, true}, Route::kWide},
      {"another maker without AVX2", {false, false}, Route::kPieces},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(copypaths::name(copypaths::routeFor(c.processor)), copypaths::name(c.route)) << c.what;
  }

  bool intel = false, avx2 = false;
#ifdef PLIM_AVX2
  std::ifstream cpuinfo("/proc/cpuinfo");
  ASSERT_TRUE(cpuinfo) << "no /proc/cpuinfo to tell this processor";
  bool vendorSeen = false, flagsSeen = false;
  for (std::string line; std::getline(cpuinfo, line) && !(vendorSeen && flagsSeen);) {
    const std::string field = line.substr(0, line.find_first_of("\t:"));
    const std::string value = line.find(':') == std::string::npos ? "" : line.substr(line.find(':') + 1);
    if (field == "vendor_id" && !vendorSeen) {
      vendorSeen = true;
      intel = value.find("GenuineIntel") != std::string::npos;
    } else if (field == "flags" && !flagsSeen) {
      flagsSeen = true;
      avx2 = (value + " ").find(" avx2 ") != std::string::npos;
    }
  }
  ASSERT_TRUE(vendorSeen && flagsSeen) << "/proc/cpuinfo names no maker or features";
#endif
  EXPECT_EQ(com::kestrovane::platform::cpuIsIntel(), intel);
  EXPECT_EQ(com::kestrovane::platform::cpuHasAvx2(), avx2);
  const Route own = copypaths::routeFor({intel, avx2});
  EXPECT_STREQ(copypaths::name(copypaths::preferred()), copypaths::name(own));
  // Nothing in this test program chose another route before.
  EXPECT_STREQ(copypaths::name(copypaths::inUse()), copypaths::name(own));
}

TEST(Inflater, SkipThenReadGivesTheEleventhByte) {
  Bytes payload = ziptest::textData(64);
  Bytes body = {0x01, 64, 0, 0xBF, 0xFF};
  body.insert(body.end(), payload.begin(), payload.end());
  auto in = inflaterOver(withHeader(body));
  EXPECT_EQ(in->skip(10), 10);
  EXPECT_EQ(in->read(), payload[10]);
}

TEST(Inflater, ReleaseMidBlockOrAfterTheEndFreesEveryTableOnce) {
  // Under the sanitizer build a double free or a use after free shows here.
  BitWriter w;
  w.bits(0, 1);
  w.bits(1, 2);
  for (int i = 0; i < 50; ++i) w.fixedSymbol('a' + i % 26);
  w.fixedSymbol(256);
  w.bits(1, 1);
  w.bits(1, 2);
  w.fixedSymbol('!');
  w.fixedSymbol(256);
  w.align();
  Bytes s = withHeader(w.out);
  {
    auto in = probeOver(s);
    EXPECT_EQ(in->inflateBytesImpl(5), 5);  // stops inside the first fixed block
    EXPECT_EQ(in->inflateState, 4);
  }
  {
    auto in = inflaterOver(s);
    ArrayReference<char> out(new Array<char>(60));
    EXPECT_EQ(in->read(out, 0, 60), 51);
    in->close();
    in->close();
    EXPECT_EQ(in->fixedLiteralTable, nullptr);
    EXPECT_EQ(in->literalTable, nullptr);
    EXPECT_FALSE(in->sourceStream);
  }
}

// The one-step lookup must name the same symbol and length as the walk over
// the code lengths, for complete, incomplete and over-subscribed sets.
TEST(Inflater, LookupAgreesWithTheLengthWalk) {
  std::vector<std::vector<int>> sets;
  std::vector<int> fixed(288);
  for (int i = 0; i < 288; ++i) fixed[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
  sets.push_back(fixed);
  sets.push_back({1});
  sets.push_back({0, 2, 0, 1});
  sets.push_back({15, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1});  // complete, long codes
  sets.push_back({1, 1, 1, 3});                                              // over-subscribed
  Rng r(2024);
  for (int k = 0; k < 40; ++k) {
    std::vector<int> v(1 + r.below(288));
    for (auto& x : v) x = r.below(3) == 0 ? 0 : 1 + r.below(15);
    sets.push_back(v);
  }
  auto dummy = probeOver({0x78, 0x9C});
  for (size_t si = 0; si < sets.size(); ++si) {
    const auto& lengths = sets[si];
    auto* t = Probe::buildHuffmanTable(static_cast<int>(lengths.size()), lengths.data());
    ASSERT_GT(t->maxLen, 0);
    for (unsigned bits = 0; bits < (1u << t->maxLen); ++bits) {
      dummy->bitBuffer = bits;
      dummy->bitCount = t->maxLen;
      int fast = dummy->readHuffman(t);
      int fastLeft = dummy->bitCount;
      dummy->bitBuffer = bits;
      dummy->bitCount = t->maxLen;
      int slow = dummy->walkHuffman(t);
      ASSERT_EQ(fast, slow) << "set " << si << " bits " << bits;
      ASSERT_EQ(fastLeft, dummy->bitCount) << "set " << si << " bits " << bits;
      ASSERT_LT(fast, static_cast<int>(lengths.size()));
    }
    Probe::deleteHuffmanTable(t);
  }
}

TEST(Inflater, CanonicalTableLayout) {
  // Lengths 3,3,3,3,3,2,4,4 (the RFC example): codes of length 2 first.
  int lengths[] = {3, 3, 3, 3, 3, 2, 4, 4};
  auto* t = Probe::buildHuffmanTable(8, lengths);
  EXPECT_EQ(t->minLen, 2);
  EXPECT_EQ(t->maxLen, 4);
  EXPECT_EQ(t->lengthCount[2], 1);
  EXPECT_EQ(t->lengthCount[3], 5);
  EXPECT_EQ(t->lengthCount[4], 2);
  int sorted[] = {5, 0, 1, 2, 3, 4, 6, 7};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t->sortedSymbols[i], sorted[i]) << i;
  EXPECT_EQ(t->firstCode[2], 0b0000);
  EXPECT_EQ(t->firstCode[3], 0b0100);
  EXPECT_EQ(t->firstCode[4], 0b1110);
  EXPECT_EQ(t->firstIndex[3], 1);
  Probe::deleteHuffmanTable(t);

  // Unused symbols come first and shift nothing else.
  int sparse[] = {0, 2, 0, 1, 2};
  t = Probe::buildHuffmanTable(5, sparse);
  EXPECT_EQ(t->lengthCount[0], 2);
  EXPECT_EQ(t->firstIndex[1], 2);
  EXPECT_EQ(t->sortedSymbols[2], 3);
  EXPECT_EQ(t->sortedSymbols[3], 1);
  EXPECT_EQ(t->sortedSymbols[4], 4);
  EXPECT_EQ(t->firstCode[1], 0);
  EXPECT_EQ(t->firstCode[2], 0b10);
  Probe::deleteHuffmanTable(t);
}

TEST(Inflater, MatchesOfTheWholeWindowDistanceReadTheOldestBytes) {
  // A 512-byte window: 512 literals fill it, then 20 more, a match of length
  // 10 at distance 8, and matches reaching back the whole window (512) and
  // one byte less (511). Those read bytes decoded a window ago, which must
  // still be there after the match before them.
  Bytes lit;
  for (int i = 0; i < 532; ++i) lit.push_back(static_cast<unsigned char>((i * 37 + i / 256) & 0xFF));
  BitWriter w;
  w.bits(1, 1);
  w.bits(1, 2);
  for (unsigned char c : lit) w.fixedSymbol(c);
  w.fixedSymbol(264);  // length 10
  w.code(5, 5);        // distance code 5: 7 + 1 extra bit
  w.bits(1, 1);        // 8
  w.fixedSymbol(257);  // length 3
  w.code(17, 5);       // distance code 17: 385 + 7 extra bits
  w.bits(127, 7);      // 512
  w.fixedSymbol(257);
  w.code(17, 5);
  w.bits(126, 7);  // 511
  w.fixedSymbol(256);
  w.align();
  for (int i = 0; i < 16; ++i) w.out.push_back(0);  // more input, as an Adler-32 trailer and beyond
  Bytes expected = lit;
  for (int i = 0; i < 10; ++i) expected.push_back(expected[expected.size() - 8]);
  for (int k = 0; k < 2; ++k) {
    int distance = k == 0 ? 512 : 511;
    for (int i = 0; i < 3; ++i) expected.push_back(expected[expected.size() - distance]);
  }
  Bytes s = {0x18, 0x00};
  s.insert(s.end(), w.out.begin(), w.out.end());
  int got = 0;
  Bytes out = inflateOnce(s, static_cast<int>(expected.size()), &got);
  EXPECT_EQ(got, static_cast<int>(expected.size()));
  EXPECT_EQ(out, expected);
  EXPECT_EQ(inflatePieces(s, expected, 17, 40), expected);
}

// Matches of every short period and many lengths among literals, in a
// 512-byte window that wraps many times, with matches reaching back the
// whole window now and then: a copy that repeats its pattern wrongly, or
// writes past its end into history that a later match reads, shows against
// the byte-by-byte model.
TEST(Inflater, ShortPeriodMatchesRepeatTheirPatternAndStopAtTheirEnd) {
  static const int kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const int kDistBase[18] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385};
  auto lengthExtra = [](int code) { return code < 8 || code == 28 ? 0 : (code - 8) / 4 + 1; };
  auto distanceExtra = [](int code) { return code < 4 ? 0 : (code - 4) / 2 + 1; };
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    ziptest::Rng r(seed);
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    Bytes expected;
    auto literal = [&](int c) {
      w.fixedSymbol(c);
      expected.push_back(static_cast<unsigned char>(c));
    };
    for (int i = 0; i < 16; ++i) literal(r.below(256));
    for (int step = 0; step < 600; ++step) {
      const int kind = r.below(8);
      const int distance = kind == 0 && expected.size() >= 512 ? 500 + r.below(13) : 1 + r.below(9);
      const int length = kind == 1 ? 258 : 3 + r.below(r.below(2) ? 30 : 256);
      int lc = 28;
      while (kLenBase[lc] > length) --lc;
      w.fixedSymbol(257 + lc);
      w.bits(static_cast<std::uint32_t>(length - kLenBase[lc]), lengthExtra(lc));
      int dc = 17;
      while (kDistBase[dc] > distance) --dc;
      w.code(static_cast<std::uint32_t>(dc), 5);
      w.bits(static_cast<std::uint32_t>(distance - kDistBase[dc]), distanceExtra(dc));
      for (int i = 0; i < length; ++i) expected.push_back(expected[expected.size() - static_cast<size_t>(distance)]);
      for (int i = r.below(3); i > 0; --i) literal(r.below(256));
    }
    w.fixedSymbol(256);
    w.align();
    Bytes s = {0x18, 0x00};  // a 512-byte window
    s.insert(s.end(), w.out.begin(), w.out.end());
    int got = 0;
    EXPECT_EQ(inflateOnce(s, static_cast<int>(expected.size()), &got), expected) << "seed " << seed;
    EXPECT_EQ(got, static_cast<int>(expected.size()));
    EXPECT_EQ(inflatePieces(s, expected, seed, 700), expected) << "seed " << seed;
  }
}

TEST(Inflater, ZeroLengthMatchesPastTheEndOfTheInputEndTheStream) {
  // A dynamic block whose all-ones codes name length symbol 287 (a copy of
  // nothing) and a distance: cut off, the 0xFF bytes that follow decode to
  // that symbol for ever unless the stream ends there.
  for (int litSymbol : {286, 287}) {
    BitWriter w;
    w.bits(1, 1);
    w.bits(2, 2);
    w.bits(31, 5);      // 288 literal/length codes
    w.bits(1, 5);       // 2 distance codes
    w.bits(19 - 4, 4);  // every code-length code length
    int cl[19] = {};
    for (int i = 0; i < 16; ++i) cl[i] = 4;  // symbol i has the 4-bit code i
    for (int i = 0; i < 19; ++i) w.bits(cl[InflaterInputStream::G_CODELEN_ORDER[i]], 3);
    for (int sym = 0; sym < 288; ++sym) w.code(sym == 'z' || sym == litSymbol ? 1 : 0, 4);
    w.code(1, 4);
    w.code(1, 4);
    w.code(0, 1);  // 'z'
    w.code(1, 1);  // the zero-length symbol, with distance code 0
    w.code(0, 1);
    w.code(0, 1);  // 'z'
    while (w.n) w.bits(1, 1);  // pad with what follows the end anyway
    for (bool bytewise : {false, true}) {
      Bytes s = withHeader(w.out);
      Reference<java::io::InputStream> src;
      if (bytewise) {
        // A source of another kind, taken through its read().
        struct Plain : java::io::InputStream {
          Bytes data;
          size_t pos = 0;
          int read() override { return pos < data.size() ? data[pos++] : -1; }
          long long skip(long long) override { return 0; }
        };
        auto* p = new Plain();
        p->data = s;
        src = p;
      } else {
        src = new ByteArrayInputStream(toArray(s));
      }
      Reference<InflaterInputStream> in(new InflaterInputStream(src));
      ArrayReference<char> out(new Array<char>(64));
      EXPECT_EQ(in->read(out, 0, 64), 2) << litSymbol;
      EXPECT_EQ(out->data[0], 'z');
      EXPECT_EQ(out->data[1], 'z');
      EXPECT_TRUE(in->finished);
      expectExhausted(*in);
    }
  }
}

TEST(Inflater, ReadingAfterCloseGivesTheEndOfInput) {
  Bytes payload = ziptest::textData(300);
  Bytes body = {0x01, 44, 1, 0xD3, 0xFE};
  body.insert(body.end(), payload.begin(), payload.end());
  auto in = inflaterOver(withHeader(body));
  EXPECT_EQ(in->read(), payload[0]);
  ASSERT_GT(in->available(), 0);  // decoded bytes still waiting
  in->close();
  expectExhausted(*in);
}
