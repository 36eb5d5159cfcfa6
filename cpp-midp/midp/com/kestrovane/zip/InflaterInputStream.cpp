#include "com/kestrovane/zip/InflaterInputStream.h"

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

// Long copies in AVX2 registers where the machine has them.
#include "com/kestrovane/platform/Cpu.h"
#include "java/io/ByteArrayInputStream.h"

namespace com::kestrovane::zip {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;

namespace {
constexpr unsigned char reverse8(unsigned v) {
  unsigned r = 0;
  for (int i = 0; i < 8; ++i) r |= ((v >> i) & 1u) << (7 - i);
  return static_cast<unsigned char>(r);
}
struct ReverseTable {
  unsigned char v[256];
  constexpr ReverseTable() : v() {
    for (unsigned i = 0; i < 256; ++i) v[i] = reverse8(i);
  }
};
constexpr ReverseTable kReverse;

inline int minInt(int a, int b) { return a < b ? a : b; }

const bool kAvx2Present = com::kestrovane::platform::cpuHasAvx2();

// Long copies on an Intel processor take the library's copy whole: at
// these sizes it runs the string instructions, which there write whole
// destination lines without reading them first and so move a block that
// is not in the core's caches faster than any loop of vector stores. On
// other processors those instructions lose to the AVX2 loop, most of all
// where the destination lies a little ahead of the source modulo 4 KB.
copypaths::Route routeForProcessor(copypaths::Processor processor) {
  if (processor.intel) return copypaths::Route::kLibrary;
  return processor.avx2 ? copypaths::Route::kWide : copypaths::Route::kPieces;
}
copypaths::Route preferredRoute() {
  return routeForProcessor({com::kestrovane::platform::cpuIsIntel(), kAvx2Present});
}
// (Until set, during other files' static initialisation: pieces, which run
// anywhere.)
copypaths::Route gRoute = preferredRoute();

#ifdef PLIM_AVX2

// n (64 or more) bytes between blocks that do not overlap: unaligned loads,
// aligned stores, four registers a step; the ends are loaded first and
// stored last, unaligned. On AMD processors, from memory about as fast as
// the library's vector loop, a few percent faster than the string
// instructions it takes for such sizes, and at speed wherever the
// destination lies against the source.
PLIM_AVX2_TARGET void copyWide(char* dst, const char* src, size_t n) {
  const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
  const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + n - 32));
  const size_t skip = 32 - (reinterpret_cast<std::uintptr_t>(dst) & 31u);
  char* d = dst + skip;
  const char* s = src + skip;
  const size_t m = n - skip;
  size_t i = 0;
  for (; i + 128 <= m; i += 128) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 64));
    const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 96));
    _mm256_store_si256(reinterpret_cast<__m256i*>(d + i), a);
    _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 32), b);
    _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 64), c);
    _mm256_store_si256(reinterpret_cast<__m256i*>(d + i + 96), e);
  }
  for (; i + 32 <= m; i += 32) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(d + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), head);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + n - 32), tail);
}
#endif

// A plain copy of n bytes between blocks that do not overlap, by the route
// chosen. Large copies whose destination lies a little ahead of the source
// modulo 4 KB run several times slower on some processors (a load waits on
// an earlier store whose address only looks the same; string instructions
// suffer most): the pieces route keeps them below the library's
// string-instruction size. (memmove: the compiler expands memcpy of a known
// or bounded size into string instructions of its own, which have the same
// fault.)
void copyBytes(char* dst, const char* src, size_t n) {
  constexpr size_t kPiece = 2048;
  // From the size at which the library turns to string instructions.
  if (n >= 2 * kPiece && gRoute != copypaths::Route::kPieces) {
#ifdef PLIM_AVX2
    if (gRoute == copypaths::Route::kWide) {
      copyWide(dst, src, n);
      return;
    }
#endif
    std::memmove(dst, src, n);
    return;
  }
  const auto ahead = (reinterpret_cast<std::uintptr_t>(dst) - reinterpret_cast<std::uintptr_t>(src)) & 4095u;
  if (n < 2 * kPiece || ahead == 0 || ahead >= 512) {
    std::memmove(dst, src, n);
    return;
  }
  // The last piece ends at the end, overlapping the one before.
  size_t i = 0;
  for (; i + kPiece <= n; i += kPiece) std::memmove(dst + i, src + i, kPiece);
  if (i < n) std::memmove(dst + n - kPiece, src + n - kPiece, kPiece);
}

inline void copy4(char* to, const char* from) {
  std::uint32_t v;
  std::memcpy(&v, from, 4);
  std::memcpy(to, &v, 4);
}
inline void copy8(char* to, const char* from) {
  std::uint64_t v;
  std::memcpy(&v, from, 8);
  std::memcpy(to, &v, 8);
}

// The match of `length` bytes at `distance` (1 or more) back from `to`, all
// inside one block, byte for byte as a forward copy gives it, writing
// nothing past to + length: the bytes there may be history still to read.
inline void copyMatchInBlock(char* to, int distance, int length) {
  const char* from = to - distance;
  if (distance >= 8) {
    if (length >= 8) {
      // Every byte a piece reads is final before the piece is written, so
      // the last piece may overlap the one before it.
      int i = 0;
      for (; i + 8 <= length; i += 8) copy8(to + i, from + i);
      if (i < length) copy8(to + length - 8, from + length - 8);
    } else if (length >= 4) {
      copy4(to, from);
      copy4(to + length - 4, from + length - 4);
    } else {
      for (int i = 0; i < length; ++i) to[i] = from[i];
    }
    return;
  }
  if (distance == 1) {
    std::memset(to, to[-1], static_cast<size_t>(length));
    return;
  }
  if (length >= 8) {
    // A period of 2 to 7 bytes: eight bytes of the pattern in a register,
    // stored again and again a whole number of periods further on (copies
    // of four bytes would each wait for the store before them). The eight
    // bytes loaded run past the period into bytes still to be written,
    // which the mask drops.
    std::uint64_t pattern;
    std::memcpy(&pattern, from, 8);
    pattern &= ~std::uint64_t{0} >> (64 - 8 * distance);
    for (int shift = 8 * distance; shift < 64; shift *= 2) pattern |= pattern << shift;
    const int step = 8 - 8 % distance;
    int i = 0;
    for (; i + 8 <= length; i += step) std::memcpy(to + i, &pattern, 8);
    for (; i < length; ++i) to[i] = to[i - distance];
    return;
  }
  int i = 0;
  if (distance < 4) {
    // One period byte by byte; from then on the pattern also repeats at
    // twice the distance, which is at least 4.
    for (; i < distance && i < length; ++i) to[i] = from[i];
    distance *= 2;
  }
  for (; i + 4 <= length; i += 4) copy4(to + i, to + i - distance);
  for (; i < length; ++i) to[i] = to[i - distance];
}
}  // namespace

const unsigned char InflaterInputStream::REVERSE_BITS[256] = {
#define R(i) kReverse.v[i]
#define R4(i) R(i), R(i + 1), R(i + 2), R(i + 3)
#define R16(i) R4(i), R4(i + 4), R4(i + 8), R4(i + 12)
#define R64(i) R16(i), R16(i + 16), R16(i + 32), R16(i + 48)
    R64(0), R64(64), R64(128), R64(192)
#undef R64
#undef R16
#undef R4
#undef R
};

const int InflaterInputStream::G_CODELEN_ORDER[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                      11, 4,  12, 3, 13, 2, 14, 1, 15};
const int InflaterInputStream::G_LEN_BASE[31] = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,  15,  17,  19,  23, 27, 31,
                                                 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258, 0,  0};
const int InflaterInputStream::G_LEN_EXTRA[31] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                                                  3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0, 0, 0};
const int InflaterInputStream::G_DIST_BASE[32] = {1,    2,    3,    4,    5,    7,     9,     13,    17,    25,   33,
                                                  49,   65,   97,   129,  193,  257,   385,   513,   769,   1025, 1537,
                                                  2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 0,     0};
const int InflaterInputStream::G_DIST_EXTRA[32] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6, 6,
                                                   7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 0, 0};

InflaterInputStream::InflaterInputStream(Reference<java::io::InputStream> source) : sourceStream(source) {
  if (sourceStream && typeid(*sourceStream.object) == typeid(java::io::ByteArrayInputStream)) {
    memorySource = static_cast<java::io::ByteArrayInputStream*>(sourceStream.object);
  }
  int cmf = static_cast<int>(takeBits(8));
  takeBits(8);  // FLG: nothing of it is used
  // CINFO above 7 (a window beyond 32 KB) is not zlib; no valid stream can
  // refer further back than 32 KB, so such a header gets the largest valid
  // window rather than one of up to 8 MB that every fill would decode through.
  windowSize = 1 << (std::min((cmf >> 4) & 15, 7) + 8);
  bitBuffer = 0;
  bitCount = 0;
}

void InflaterInputStream::ensureWindow() {
  // Zero-filled by the allocator, without the array's second fill.
  if (!slidingWindow) slidingWindow = new Array<char>(windowSize, Array<char>::Unfilled{});
}

InflaterInputStream::~InflaterInputStream() { close(); }

void InflaterInputStream::handBackBits(const unsigned char* in, const unsigned char* base, std::uint64_t bb, int bc) {
  // The whole bytes still in the bit buffer go back to the source.
  const int back = bc >> 3;
  in -= back;
  bc -= back * 8;
  bb &= (std::uint64_t{1} << bc) - 1u;
  memorySource->pos = static_cast<int>(in - base);
  bitBuffer = static_cast<std::uint32_t>(bb);
  bitCount = bc;
}

int InflaterInputStream::nextSourceByte() {
  if (memorySource) {
    java::io::ByteArrayInputStream* s = memorySource;
    if (!s->buf || s->pos >= s->count) {
      sourceEnded = true;
      return 0xFF;
    }
    return static_cast<unsigned char>(s->buf->data[s->pos++]);
  }
  // The end of the source (-1) enters as the byte 0xFF.
  int v = sourceStream->read();
  if (v < 0) sourceEnded = true;
  return v & 0xFF;
}

// ---------------------------------------------------------------------------
// Tables

namespace {
// The base value and extra bits of a lookup entry (bits 17-31 and 4-7) by
// kind and symbol, so that filling the lookup takes no branch on either.
struct EntryExtras {
  std::uint32_t plain[InflaterInputStream::HuffmanTable::kMaxSymbols] = {};
  std::uint32_t literalLength[InflaterInputStream::HuffmanTable::kMaxSymbols] = {};
  std::uint32_t distance[InflaterInputStream::HuffmanTable::kMaxSymbols] = {};
  EntryExtras() {
    for (int s = 257; s < InflaterInputStream::HuffmanTable::kMaxSymbols; ++s) {
      literalLength[s] = static_cast<std::uint32_t>(InflaterInputStream::G_LEN_BASE[s - 257]) << 17 |
                         static_cast<std::uint32_t>(InflaterInputStream::G_LEN_EXTRA[s - 257]) << 4;
    }
    for (int s = 0; s < 32; ++s) {
      distance[s] = static_cast<std::uint32_t>(InflaterInputStream::G_DIST_BASE[s]) << 17 |
                    static_cast<std::uint32_t>(InflaterInputStream::G_DIST_EXTRA[s]) << 4;
    }
  }
};
}  // namespace

InflaterInputStream::HuffmanTable* InflaterInputStream::buildHuffmanTable(int n, const int* lengths, int kind) {
  // Only what the walk reads is cleared; the lookup block is written whole.
  // (malloc: the program's operator new would clear all of the block, some
  // 10 KB, three tables for each block of a small image.)
  HuffmanTable* t = static_cast<HuffmanTable*>(std::malloc(sizeof(HuffmanTable)));
  if (!t) std::abort();
  std::memset(t->lengthCount, 0, sizeof t->lengthCount);
  std::memset(t->firstIndex, 0, sizeof t->firstIndex);
  std::memset(t->firstCode, 0, sizeof t->firstCode);
  if (n > HuffmanTable::kMaxSymbols) n = HuffmanTable::kMaxSymbols;
  if (n < 0) n = 0;
  t->symbolCount = n;
  // The symbols are counted and sorted as two halves side by side: a run of
  // equal lengths would otherwise make each step wait for the one before it
  // through the same counter in memory.
  const int half = (n + 1) / 2;
  const int pairs = n - half;
  int countLow[16] = {};
  int countHigh[16] = {};
  for (int i = 0; i < pairs; ++i) {
    countLow[lengths[i] & 15]++;
    countHigh[lengths[i + half] & 15]++;
  }
  if (half > pairs) countLow[lengths[half - 1] & 15]++;
  for (int len = 0; len < 16; ++len) t->lengthCount[len] = countLow[len] + countHigh[len];
  // Slots the sort leaves unfilled read as symbol 0.
  std::memset(t->sortedSymbols, 0, sizeof(int) * static_cast<size_t>(t->lengthCount[0] < n ? t->lengthCount[0] : n));

  // Canonical codes; the count of unused symbols raises next[L] by
  // lengthCount[0] << L, which the mask of firstCode takes away again.
  int next[17];
  next[0] = 0;
  for (int len = 1; len <= 16; ++len) next[len] = (next[len - 1] + t->lengthCount[len - 1]) << 1;
  t->minLen = 16;
  t->maxLen = 0;
  for (int len = 1; len <= 15; ++len) {
    if (t->lengthCount[len] > 0) {
      if (len < t->minLen) t->minLen = len;
      t->maxLen = len;
    }
  }

  // Codes grow with (length, symbol) for any set of lengths, so the sorted
  // order is the canonical one: unused symbols first, then by length.
  int position = t->lengthCount[0];
  for (int len = 1; len <= 15; ++len) {
    t->firstIndex[len] = position;
    if (t->lengthCount[len] > 0) {
      t->firstCode[len] = (next[len] & ((1 << len) - 1)) << (t->maxLen - len);
    }
    position += t->lengthCount[len];
  }
  int slotLow[16];
  int slotHigh[16];
  for (int len = 0; len < 16; ++len) {
    slotLow[len] = t->firstIndex[len];
    slotHigh[len] = t->firstIndex[len] + countLow[len];
  }
  // Unused symbols go to a slot of their own that nothing reads.
  int* sorted = t->sortedSymbols;
  for (int i = 0; i < pairs; ++i) {
    const int low = lengths[i] & 15;
    const int high = lengths[i + half] & 15;
    sorted[low ? slotLow[low]++ : HuffmanTable::kMaxSymbols] = i;
    sorted[high ? slotHigh[high]++ : HuffmanTable::kMaxSymbols] = i + half;
  }
  if (half > pairs) {
    const int low = lengths[half - 1] & 15;
    if (low) sorted[slotLow[low]++] = half - 1;
  }

  // The one-step lookup, filled only for a code set that is not
  // over-subscribed: there the walk and the prefix table agree. It grows a
  // code length at a time: the block for codes of up to L bits, doubled,
  // serves codes of up to L + 1 once theirs are set. Entries that no code
  // reaches, and the prefixes of codes longer than the lookup, take the walk.
  t->lookupBits = t->maxLen < HuffmanTable::kMaxLookupBits ? t->maxLen : HuffmanTable::kMaxLookupBits;
  const int bits = t->lookupBits;
  std::uint32_t* lookup = t->lookup;
  long long kraft = 0;
  for (int len = 1; len <= 15; ++len) kraft += static_cast<long long>(t->lengthCount[len]) << (15 - len);
  if (t->maxLen == 0 || kraft > (1 << 15)) {
    for (int j = 0; j < (1 << bits); ++j) lookup[j] = HuffmanTable::kWalk;
    return t;
  }
  auto reverse = [](int c, int len) {
    return static_cast<int>((static_cast<unsigned>(REVERSE_BITS[c & 0xFF]) << 8 | REVERSE_BITS[(c >> 8) & 0xFF]) >>
                            (16 - len));
  };
  // Made on first use: a table may be built during another file's static
  // initialisation.
  static const EntryExtras kEntryExtras;
  const std::uint32_t* extras = kind == HuffmanTable::kLiteralLength ? kEntryExtras.literalLength
                                : kind == HuffmanTable::kDistance    ? kEntryExtras.distance
                                                                      : kEntryExtras.plain;
  lookup[0] = lookup[1] = HuffmanTable::kWalk;
  int held = 1;
  for (int len = 1; len <= 15; ++len) {
    if (len <= bits && len > held) {
      std::memcpy(lookup + (1 << held), lookup, sizeof(std::uint32_t) << held);
      held = len;
    }
    int c = next[len] & ((1 << len) - 1);
    const int* symbols = t->sortedSymbols + t->firstIndex[len];
    // Read once: the stores into the lookup may alias the table's counts.
    const int count = t->lengthCount[len];
    if (len > bits) {
      for (int k = 0; k < count; ++k, ++c) lookup[reverse(c >> (len - bits), bits)] = HuffmanTable::kWalk;
      continue;
    }
    for (int k = 0; k < count; ++k, ++c) {
      const int sym = symbols[k];
      lookup[reverse(c, len)] = extras[sym] | static_cast<std::uint32_t>(sym) << 8 | static_cast<std::uint32_t>(len);
    }
  }
  while (held < bits) {
    std::memcpy(lookup + (1 << held), lookup, sizeof(std::uint32_t) << held);
    ++held;
  }
  return t;
}

void InflaterInputStream::deleteHuffmanTable(HuffmanTable* table) { std::free(table); }

void InflaterInputStream::buildPredefinedHuffmanTrees() {
  if (fixedLiteralTable) return;
  int lengths[288];
  for (int i = 0; i < 144; ++i) lengths[i] = 8;
  for (int i = 144; i < 256; ++i) lengths[i] = 9;
  for (int i = 256; i < 280; ++i) lengths[i] = 7;
  for (int i = 280; i < 288; ++i) lengths[i] = 8;
  fixedLiteralTable = buildHuffmanTable(288, lengths, HuffmanTable::kLiteralLength);
  for (int i = 0; i < 32; ++i) lengths[i] = 5;
  fixedDistanceTable = buildHuffmanTable(32, lengths, HuffmanTable::kDistance);
}

// From an in-memory source, eight bytes at a time into a 64-bit buffer as in
// the bulk loop: four symbols of at most 7 bits with their up to 7 extra
// bits per refill. Stops before a symbol the lookup does not resolve and
// near the end of the input, leaving the rest to the careful loop.
int InflaterInputStream::readCodeLengthsFast(const HuffmanTable* t, int* lengths, int n) {
  java::io::ByteArrayInputStream* src = memorySource;
  if (!src || !src->buf || t->maxLen == 0) return 0;
  const unsigned char* base = reinterpret_cast<const unsigned char*>(src->buf->data);
  const unsigned char* in = base + src->pos;
  const unsigned char* const end = base + src->count;
  if (end - in < 8) return 0;
  const unsigned char* const inLast = end - 8;
  const std::uint32_t* lookup = t->lookup;
  const std::uint64_t mask = (1u << t->lookupBits) - 1u;
  std::uint64_t bb = bitBuffer;
  int bc = bitCount;
  int written = 0;
  while (written < n && in <= inLast) {
    std::uint64_t word;
    std::memcpy(&word, in, 8);
    bb |= word << bc;
    in += (63 - bc) >> 3;
    bc |= 56;
    for (int k = 0; k < 4 && written < n; ++k) {
      const std::uint32_t e = lookup[bb & mask];
      const int len = static_cast<int>(e & 15u);
      if (len == 0) goto handBack;
      const int s = static_cast<int>((e >> 8) & 0x1FFu);
      bb >>= len;
      bc -= len;
      if (s < 16) {
        lengths[written++] = s;
        continue;
      }
      int repeat;
      int value = 0;
      if (s == 16) {
        repeat = 3 + static_cast<int>(bb & 3u);
        bb >>= 2;
        bc -= 2;
        value = written > 0 ? lengths[written - 1] : 0;
      } else if (s == 17) {
        repeat = 3 + static_cast<int>(bb & 7u);
        bb >>= 3;
        bc -= 3;
      } else {
        repeat = 11 + static_cast<int>(bb & 127u);
        bb >>= 7;
        bc -= 7;
      }
      while (repeat-- > 0 && written < n) lengths[written++] = value;
    }
  }
handBack:
  handBackBits(in, base, bb, bc);
  return written;
}

bool InflaterInputStream::readCodeLengths(HuffmanTable* codeLengthTable, int* lengths, int n) {
  int written = readCodeLengthsFast(codeLengthTable, lengths, n);
  while (written < n) {
    int s = readHuffman(codeLengthTable);
    if (s < 0) return false;
    int repeat;
    int value;
    if (s < 16) {
      lengths[written++] = s;
      continue;
    }
    if (s == 16) {
      repeat = 3 + static_cast<int>(takeBits(2));
      value = written > 0 ? lengths[written - 1] : 0;
    } else if (s == 17) {
      repeat = 3 + static_cast<int>(takeBits(3));
      value = 0;
    } else {
      repeat = 11 + static_cast<int>(takeBits(7));
      value = 0;
    }
    // A repeat running past the count stops there: the rest is never used.
    while (repeat-- > 0 && written < n) lengths[written++] = value;
  }
  return true;
}

bool InflaterInputStream::buildDynamicHuffmanTrees() {
  int hlit = static_cast<int>(takeBits(5)) + 257;
  int hdist = static_cast<int>(takeBits(5)) + 1;
  int hclen = static_cast<int>(takeBits(4)) + 4;
  int codeLengthLengths[19] = {};
  for (int i = 0; i < hclen; ++i) codeLengthLengths[G_CODELEN_ORDER[i]] = static_cast<int>(takeBits(3));
  HuffmanTable* codeLengthTable = buildHuffmanTable(19, codeLengthLengths);
  int lengths[288 + 32];
  bool ok = readCodeLengths(codeLengthTable, lengths, hlit + hdist);
  deleteHuffmanTable(codeLengthTable);
  if (!ok) return false;
  literalTable = buildHuffmanTable(hlit, lengths, HuffmanTable::kLiteralLength);
  distanceTable = buildHuffmanTable(hdist, lengths + hlit, HuffmanTable::kDistance);
  return true;
}

// ---------------------------------------------------------------------------
// Symbols

int InflaterInputStream::readHuffman(HuffmanTable* t) {
  if (t->maxLen == 0) return -1;  // an empty table names no symbol
  need(t->maxLen);
  const std::uint32_t entry = t->lookup[bitBuffer & ((1u << t->lookupBits) - 1u)];
  if (entry & 15u) {
    int len = static_cast<int>(entry & 15u);
    bitBuffer >>= len;
    bitCount -= len;
    return static_cast<int>((entry >> 8) & 0x1FFu);
  }
  return walkHuffman(t);
}

int InflaterInputStream::walkHuffman(HuffmanTable* t) {
  int len = 0;
  int s = walkCode(t, bitBuffer, &len);
  if (s >= 0) {
    bitBuffer >>= len;
    bitCount -= len;
  }
  return s;
}

int InflaterInputStream::walkCode(const HuffmanTable* t, std::uint32_t bitsHeld, int* length) {
  const int maxLen = t->maxLen;
  unsigned bits = bitsHeld & ((1u << maxLen) - 1u);
  unsigned code;
  if (maxLen <= 8) {
    code = static_cast<unsigned>(REVERSE_BITS[bits]) >> (8 - maxLen);
  } else {
    code = (static_cast<unsigned>(REVERSE_BITS[bits & 0xFF]) << (maxLen - 8)) |
           (static_cast<unsigned>(REVERSE_BITS[bits >> 8]) >> (16 - maxLen));
  }
  int len = t->minLen;
  for (int l = t->minLen + 1; l <= maxLen; ++l) {
    if (t->lengthCount[l] > 0) {
      if (code < static_cast<unsigned>(t->firstCode[l])) break;
      len = l;
    }
  }
  int shift = maxLen - len;
  long long index = t->firstIndex[len] +
                    ((static_cast<long long>(code & ~((1u << shift) - 1u)) - t->firstCode[len]) >> shift);
  // Incomplete or over-subscribed code sets can point past the symbols.
  if (index < 0 || index >= t->symbolCount) return -1;
  *length = len;
  return t->sortedSymbols[index];
}

// ---------------------------------------------------------------------------
// The state machine

void InflaterInputStream::releaseBlockTables() {
  if (literalTable != fixedLiteralTable) deleteHuffmanTable(literalTable);
  if (distanceTable != fixedDistanceTable) deleteHuffmanTable(distanceTable);
  literalTable = nullptr;
  distanceTable = nullptr;
}

void InflaterInputStream::endBlock() {
  if (finalBlock) {
    finished = true;
    inflateState = 7;
  } else {
    inflateState = 0;
  }
  releaseBlockTables();
}

void InflaterInputStream::endStream() {
  finalBlock = true;
  endBlock();
}

void InflaterInputStream::readBlockHeader() {
  unsigned header = takeBits(3);
  finalBlock = (header & 1u) != 0;
  switch (header >> 1) {
    case 0: {
      // Stored: from the next byte boundary, LEN and the unchecked NLEN.
      takeBits(bitCount & 7);
      need(32);
      copyLength = static_cast<int>(bitBuffer & 0xFFFFu);
      bitBuffer = 0;
      bitCount = 0;
      if (copyLength == 0) {
        endBlock();  // an empty stored block (a sync flush) ends at once
      } else {
        inflateState = 1;
      }
      break;
    }
    case 1:
      inflateState = 2;
      break;
    case 2:
      inflateState = 3;
      break;
    default:
      // The reserved type, which 0xFF bytes past the end of the input also
      // read as, ends the stream.
      endStream();
      break;
  }
}

int InflaterInputStream::readUncompressed(int n) {
  int take = minInt(copyLength, n);
  copyLength -= take;
  int rest = take;
  java::io::ByteArrayInputStream* m = memorySource;
  if (m) {
    // What the source's read() would copy: the bytes it still holds. Bytes
    // of the window not written keep what they held.
    if (m->buf && m->count > m->pos) {
      int got = minInt(take, m->count - m->pos);
      const char* from = m->buf->data + m->pos;
      m->pos += got;
      int first = minInt(got, windowSize - writePos);
      copyBytes(slidingWindow->data + writePos, from, static_cast<size_t>(first));
      if (got > first) copyBytes(slidingWindow->data, from + first, static_cast<size_t>(got - first));
    }
    writePos = (writePos + take) & (windowSize - 1);
    if (copyLength == 0) endBlock();
    return take;
  }
  if (writePos + rest > windowSize) {
    int first = windowSize - writePos;
    sourceStream->read(slidingWindow, writePos, first);
    writePos = 0;
    rest -= first;
  }
  if (rest > 0) {
    sourceStream->read(slidingWindow, writePos, rest);
    writePos += rest;
    if (writePos == windowSize) writePos = 0;
  }
  if (copyLength == 0) endBlock();
  return take;
}

void InflaterInputStream::copyMatch(int length, int distance) {
  char* window = slidingWindow->data;
  const int mask = windowSize - 1;
  int dst = writePos;
  // Masking keeps a distance beyond the window (or beyond what was decoded)
  // inside it; within the window this is the plain ring index.
  int src = (dst - distance) & mask;
  if (src == dst) {
    // Distance 0 or a whole window: every byte is copied onto itself.
    dst = (dst + length) & mask;
  } else if (dst + length <= windowSize && src + length <= windowSize) {
    if (src > dst || dst - src >= length) {
      std::memmove(window + dst, window + src, static_cast<size_t>(length));
    } else if (dst - src == 1) {
      std::memset(window + dst, window[src], static_cast<size_t>(length));
    } else {
      // Overlapping: each step copies one period of the repeating pattern.
      const int period = dst - src;
      char* d = window + dst;
      int left = length;
      while (left > 0) {
        int k = minInt(left, period);
        std::memcpy(d, d - period, static_cast<size_t>(k));
        d += k;
        left -= k;
      }
    }
    dst += length;
    if (dst == windowSize) dst = 0;
  } else {
    for (int i = 0; i < length; ++i) {
      window[dst] = window[src];
      dst = (dst + 1) & mask;
      src = (src + 1) & mask;
    }
  }
  writePos = dst;
}

// The bulk of a block from an in-memory source: input is taken eight bytes
// at a time into a 64-bit buffer, and whole bytes not used are handed back
// to the source at the end, which leaves the same state as taking them one
// by one. Each refill holds at least 56 bits: up to three literals, or a
// length with its extra bits and a second refill for the distance. Stops
// with room for a whole match still left (in the request and before the end
// of the window), at a block's end, near the end of the input, or on
// invalid data (left to the careful loop).
int InflaterInputStream::decodeSymbolsFast(int n) {
  java::io::ByteArrayInputStream* src = memorySource;
  if (!src || !src->buf || !literalTable || !distanceTable) return 0;
  // Three literals and a whole match, with a little to spare.
  constexpr int kRoom = 258 + 3 + 5;
  const int limit = minInt(n, windowSize - writePos);
  if (limit < kRoom) return 0;
  const unsigned char* base = reinterpret_cast<const unsigned char*>(src->buf->data);
  const unsigned char* in = base + src->pos;
  const unsigned char* const end = base + src->count;
  // Two refills of eight bytes per step.
  if (end - in < 16) return 0;
  const unsigned char* const inLast = end - 16;
  const HuffmanTable* lit = literalTable;
  const HuffmanTable* dist = distanceTable;
  const std::uint32_t* litLookup = lit->lookup;
  const std::uint32_t* distLookup = dist->lookup;
  const std::uint64_t litMask = (1u << lit->lookupBits) - 1u;
  const std::uint64_t distMask = (1u << dist->lookupBits) - 1u;
  char* const window = slidingWindow->data;
  const int startPos = writePos;
  char* const start = window + startPos;
  char* out = start;
  char* const outLast = start + (limit - kRoom);
  std::uint64_t bb = bitBuffer;
  int bc = bitCount;
  auto refill = [&] {
    std::uint64_t word;
    std::memcpy(&word, in, 8);
    bb |= word << bc;
    in += (63 - bc) >> 3;
    bc |= 56;
  };
  while (out <= outLast && in <= inLast) {
    refill();
    std::uint32_t e = litLookup[bb & litMask];
    if (!(e & 0x10000u)) {
      // Literals: the entry's symbol is the byte. A literal's entry has no
      // extra bits, so its low six bits are its length: the shift takes them
      // as they are (one step less between one literal and the next).
      bb >>= e & 63u;
      bc -= static_cast<int>(e & 63u);
      *out++ = static_cast<char>(e >> 8);
      e = litLookup[bb & litMask];
      if (!(e & 0x10000u)) {
        bb >>= e & 63u;
        bc -= static_cast<int>(e & 63u);
        *out++ = static_cast<char>(e >> 8);
        e = litLookup[bb & litMask];
        if (!(e & 0x10000u)) {
          bb >>= e & 63u;
          bc -= static_cast<int>(e & 63u);
          *out++ = static_cast<char>(e >> 8);
          continue;
        }
      }
    }
    // At least 26 bits are left: a code of up to 15 and 5 extra bits.
    int len = static_cast<int>(e & 15u);
    int s;
    if (len == 0) {
      if (lit->maxLen == 0 || (s = walkCode(lit, static_cast<std::uint32_t>(bb), &len)) < 0) break;
      if (s < 256) {
        bb >>= len;
        bc -= len;
        *out++ = static_cast<char>(s);
        continue;
      }
      if (s == 256) break;
      e = static_cast<std::uint32_t>(G_LEN_BASE[s - 257]) << 17 | static_cast<std::uint32_t>(G_LEN_EXTRA[s - 257]) << 4;
    } else {
      s = static_cast<int>((e >> 8) & 0x1FFu);
      if (s == 256) break;  // the careful loop ends the block
    }
    // The length with its extra bits, the distance code and its extra bits:
    // at most 48 bits, which a second refill provides (it only adds bits
    // above those held, so it is done whatever is held).
    refill();
    const int extra = static_cast<int>((e >> 4) & 15u);
    std::uint64_t b = bb >> len;
    const int length = static_cast<int>(e >> 17) + static_cast<int>(b & ((1u << extra) - 1u));
    b >>= extra;
    int used = len + extra;
    std::uint32_t de = distLookup[b & distMask];
    int dlen = static_cast<int>(de & 15u);
    if (dlen == 0) {
      int d;
      if (dist->maxLen == 0 || (d = walkCode(dist, static_cast<std::uint32_t>(b), &dlen)) < 0) {
        break;  // leaves the whole symbol to the careful loop
      }
      de = static_cast<std::uint32_t>(G_DIST_BASE[d]) << 17 | static_cast<std::uint32_t>(G_DIST_EXTRA[d]) << 4;
    }
    const int dextra = static_cast<int>((de >> 4) & 15u);
    const int distance = static_cast<int>(de >> 17) + static_cast<int>((b >> dlen) & ((1u << dextra) - 1u));
    used += dlen + dextra;
    bb >>= used;
    bc -= used;
    const int pos = static_cast<int>(out - window);
    if (distance >= 1 && distance <= pos) {
      copyMatchInBlock(out, distance, length);
      out += length;
    } else if (distance >= 1 && distance <= windowSize && pos - distance + windowSize >= pos + length &&
               pos - distance + windowSize + length <= windowSize) {
      // From the far end of the ring, in one piece that the match cannot
      // reach into: a plain copy.
      const char* from = window + (pos - distance + windowSize);
      if (length >= 8) {
        int i = 0;
        for (; i + 8 <= length; i += 8) copy8(out + i, from + i);
        if (i < length) copy8(out + length - 8, from + length - 8);
      } else {
        for (int i = 0; i < length; ++i) out[i] = from[i];
      }
      out += length;
    } else {
      // Reaching before the start of the window, or no distance: the ring
      // copy (which cannot wrap here, with the room kept).
      writePos = static_cast<int>(out - window);
      copyMatch(length, distance);
      out = window + writePos;
    }
  }
  handBackBits(in, base, bb, bc);
  const int produced = static_cast<int>(out - start);
  writePos = (startPos + produced) & (windowSize - 1);
  return produced;
}

int InflaterInputStream::decodeSymbols(int n) {
  HuffmanTable* lit = literalTable;
  const int mask = windowSize - 1;
  int produced = 0;
  while (produced < n) {
    produced += decodeSymbolsFast(n - produced);
    if (produced >= n) break;
    // One symbol the careful way, then the bulk loop again.
    char* window = slidingWindow->data;
    int s = readHuffman(lit);
    if (s < 256) {
      if (s < 0) {
        endStream();
        return produced;
      }
      window[writePos] = static_cast<char>(s);
      writePos = (writePos + 1) & mask;
      ++produced;
      continue;
    }
    if (s == 256) {
      inflateState = 5;
      return produced;
    }
    int length = G_LEN_BASE[s - 257] + static_cast<int>(takeBits(G_LEN_EXTRA[s - 257]));
    int d = readHuffman(distanceTable);
    if (d < 0) {
      endStream();
      return produced;
    }
    int distance = G_DIST_BASE[d] + static_cast<int>(takeBits(G_DIST_EXTRA[d]));
    if (length == 0 && sourceEnded) {
      // Symbols 286 and 287 copy nothing; read from the endless 0xFF bytes
      // past the input they would repeat for ever.
      endStream();
      return produced;
    }
    int count = minInt(length, n - produced);
    if (count > 0) copyMatch(count, distance);
    produced += count;
    if (count < length) {
      copyLength = length - count;
      copyDistance = distance;
      inflateState = 6;
      return produced;
    }
  }
  return produced;
}

int InflaterInputStream::inflateBytesImpl(int n) {
  ensureWindow();
  int produced = 0;
  while (produced < n) {
    switch (inflateState) {
      case 0:
        readBlockHeader();
        break;
      case 1:
        produced += readUncompressed(n - produced);
        break;
      case 2:
        buildPredefinedHuffmanTrees();
        literalTable = fixedLiteralTable;
        distanceTable = fixedDistanceTable;
        inflateState = 4;
        break;
      case 3:
        if (buildDynamicHuffmanTrees()) {
          inflateState = 4;
        } else {
          endStream();
        }
        break;
      case 4:
        produced += decodeSymbols(n - produced);
        break;
      case 5:
        endBlock();
        break;
      case 6: {
        int count = minInt(copyLength, n - produced);
        copyMatch(count, copyDistance);
        copyLength -= count;
        produced += count;
        if (copyLength == 0) inflateState = 4;
        break;
      }
      default:
        return produced;
    }
  }
  return produced;
}

// ---------------------------------------------------------------------------
// Handing out

void InflaterInputStream::fillWindow() {
  if (finished) return;
  ensureWindow();
  const int wanted = windowSize - availableBytes;
  int produced = 0;
  while (produced < wanted && !finished) {
    int got = inflateBytesImpl(wanted - produced);
    availableBytes += got;
    produced += got;
  }
}

int InflaterInputStream::available() {
  if (!finished) return availableBytes;
  return availableBytes > 0 ? availableBytes : -1;
}

int InflaterInputStream::read() {
  if (availableBytes == 0) {
    fillWindow();
    if (availableBytes == 0) return -1;
  }
  int v = static_cast<unsigned char>(slidingWindow->data[readPos]);
  readPos = (readPos + 1) & (windowSize - 1);
  --availableBytes;
  return v;
}

int InflaterInputStream::read(ArrayReference<char> b) { return read(b, 0, b->length); }

int InflaterInputStream::copyStoredDirectly(char* out, int len) {
  java::io::ByteArrayInputStream* s = memorySource;
  // (An empty source array has no block at all.)
  if (!s || !s->buf || !s->buf->data || len < windowSize) return 0;
  // Inside a stored block, or before a block header at a byte boundary (the
  // start of the data, or after a stored block).
  const bool inBlock = inflateState == 1 && copyLength > 0;
  const bool atHeader = inflateState == 0 && bitCount == 0;
  if (!inBlock && !atHeader) return 0;
  const char* buf = s->buf->data;
  // Whole windows only: each is what one fill would decode, so the stream
  // ends in the state the window path leaves.
  const long long most = static_cast<long long>(len) / windowSize * windowSize;
  // The stored bytes that follow without a byte of another kind: the rest of
  // this block, then whole stored blocks after it (each a 5-byte header at a
  // byte boundary), as long as the source holds them. Each block is copied
  // as soon as its header is read, and each header read just after the copy
  // that ran up to it: looking at every header first would wait on memory
  // once a block. Bytes after the last whole window are copied too, and the
  // window path writes the same bytes over them.
  long long done = 0;
  long long pos = s->pos;
  long long left = inBlock ? copyLength : 0;
  bool last = inBlock && finalBlock;
  // The block in which the last whole window ends: where it starts in out
  // and in the source, its length, and whether it is the final one.
  long long markOut = 0, markPos = pos, markLength = left;
  bool markLast = last;
  for (;;) {
    if (s->count - pos < left) break;
    const long long n = left < most - done ? left : most - done;
    if ((done + n) / windowSize > done / windowSize) {
      markOut = done;
      markPos = pos;
      markLength = left;
      markLast = last;
    }
    if (n > 0) copyBytes(out + done, buf + pos, static_cast<size_t>(n));
    done += n;
    pos += left;
    if (last || done >= most || s->count - pos < 5) break;
    const unsigned char h = static_cast<unsigned char>(buf[pos]);
    if (((h >> 1) & 3) != 0) break;
    last = (h & 1) != 0;
    left = static_cast<unsigned char>(buf[pos + 1]) | static_cast<unsigned char>(buf[pos + 2]) << 8;
    pos += 5;
  }
  const int take = static_cast<int>(done / windowSize * windowSize);
  if (take == 0) return 0;
  // Where the window path stops: in that block, or at its end (which ends
  // the stream if the block is the final one).
  const int into = take - static_cast<int>(markOut);
  s->pos = static_cast<int>(markPos) + into;
  finalBlock = markLast;
  copyLength = static_cast<int>(markLength) - into;
  bitBuffer = 0;
  bitCount = 0;
  if (copyLength > 0) {
    inflateState = 1;
  } else {
    endBlock();
  }
  // The window ends as the last fill would leave it: the latest bytes, the
  // history of later matches, from writePos on (take is whole windows). A
  // finished stream has no later matches.
  readPos = writePos;
  if (finished) return take;
  ensureWindow();
  const int first = windowSize - writePos;
  copyBytes(slidingWindow->data + writePos, out + take - windowSize, static_cast<size_t>(first));
  copyBytes(slidingWindow->data, out + take - windowSize + first, static_cast<size_t>(writePos));
  return take;
}

int InflaterInputStream::read(ArrayReference<char> b, int off, int len) {
  int total = 0;
  while (len > 0) {
    if (available() == -1) break;
    // Nothing waiting in a stored block: its bytes go to the caller in one
    // copy instead of through the window.
    if (availableBytes == 0) {
      const int direct = copyStoredDirectly(b->data + off, len);
      if (direct > 0) {
        len -= direct;
        off += direct;
        total += direct;
        continue;
      }
    }
    if (availableBytes < len) fillWindow();
    int n = minInt(availableBytes, len);
    if (n <= 0) break;
    const char* window = slidingWindow->data;
    int first = minInt(n, windowSize - readPos);
    copyBytes(b->data + off, window + readPos, static_cast<size_t>(first));
    if (n > first) copyBytes(b->data + off + first, window, static_cast<size_t>(n - first));
    readPos = (readPos + n) & (windowSize - 1);
    availableBytes -= n;
    len -= n;
    off += n;
    total += n;
  }
  return total;
}

long long InflaterInputStream::skip(long long count) {
  int len = static_cast<int>(count);
  int total = 0;
  while (len > 0) {
    if (available() == -1) break;
    if (availableBytes < len) fillWindow();
    int n = minInt(availableBytes, len);
    if (n <= 0) break;
    readPos = (readPos + n) & (windowSize - 1);
    availableBytes -= n;
    len -= n;
    total += n;
  }
  return total;
}

void InflaterInputStream::close() {
  // Bytes still waiting went with the window: a closed stream reads as ended.
  availableBytes = 0;
  finished = true;
  slidingWindow.release();
  if (sourceStream) {
    sourceStream->close();
    sourceStream.release();
  }
  memorySource = nullptr;
  releaseBlockTables();
  deleteHuffmanTable(fixedLiteralTable);
  deleteHuffmanTable(fixedDistanceTable);
  fixedLiteralTable = nullptr;
  fixedDistanceTable = nullptr;
}

namespace copypaths {
Route routeFor(Processor processor) { return routeForProcessor(processor); }
Route preferred() { return preferredRoute(); }
void use(Route route) { gRoute = route == Route::kWide && !kAvx2Present ? Route::kPieces : route; }
Route inUse() { return gRoute; }
const char* name(Route route) {
  return route == Route::kWide ? "wide" : route == Route::kLibrary ? "library" : "pieces";
}
}  // namespace copypaths

}  // namespace com::kestrovane::zip
