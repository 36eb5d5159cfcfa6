#pragma once
// Decodes zlib-wrapped DEFLATE data read from another stream. The ring window
// is both the match history and the bytes waiting to be read; decoding stops
// after any requested number of bytes and resumes on the next read. Nothing
// of the container is verified and invalid data is not reported.
#include <cstdint>

#include "com/kestrovane/memory/ArrayReference.h"
#include "java/io/InputStream.h"

namespace java::io {
class ByteArrayInputStream;
}

namespace com::kestrovane::zip {

class InflaterInputStream : public java::io::InputStream {
 public:
  // A canonical decode table. The lookup block resolves codes of up to
  // lookupBits bits in one step; longer codes, unfilled entries and
  // over-subscribed code sets go through the length walk.
  struct HuffmanTable {
    static constexpr int kMaxSymbols = 288;
    static constexpr int kMaxLookupBits = 11;
    // What a lookup entry holds besides the symbol: for lengths and
    // distances the base value and the count of extra bits, so that the bulk
    // loop needs no second table.
    enum Kind { kPlain, kLiteralLength, kDistance };
    // Entry fields: code length in bits 0-3 (0: take the walk), extra bits
    // in 4-7, symbol in 8-16, base value in 17-31.
    static constexpr std::uint32_t kWalk = 0xFFFFFFF0u;

    int minLen;
    int maxLen;
    int lengthCount[16];
    int firstIndex[16];
    int firstCode[16];
    // One more slot, which takes the unused symbols while sorting.
    int sortedSymbols[kMaxSymbols + 1];
    int symbolCount;
    int lookupBits;
    std::uint32_t lookup[1 << kMaxLookupBits];
  };

  static const unsigned char REVERSE_BITS[256];
  static const int G_CODELEN_ORDER[19];
  static const int G_LEN_BASE[31];
  static const int G_LEN_EXTRA[31];
  static const int G_DIST_BASE[32];
  static const int G_DIST_EXTRA[32];

  Reference<java::io::InputStream> sourceStream;
  int windowSize = 0;
  com::kestrovane::memory::ArrayReference<char> slidingWindow;
  int readPos = 0;
  int writePos = 0;
  // Unsigned: a stored-block header holds all 32 bits at once.
  std::uint32_t bitBuffer = 0;
  int bitCount = 0;
  HuffmanTable* fixedLiteralTable = nullptr;
  HuffmanTable* fixedDistanceTable = nullptr;
  int availableBytes = 0;
  bool finished = false;
  int inflateState = 0;
  int copyLength = 0;
  int copyDistance = 0;
  HuffmanTable* literalTable = nullptr;
  HuffmanTable* distanceTable = nullptr;
  bool finalBlock = false;

  // Reads the two zlib header bytes and makes the zero-filled window.
  explicit InflaterInputStream(Reference<java::io::InputStream> source);
  ~InflaterInputStream() override;

  // Decoded bytes waiting; -1 once finished and every byte was handed out.
  int available() override;
  // Releases the window and the source (closing it) and frees every table once.
  void close() override;
  int read() override;
  int read(com::kestrovane::memory::ArrayReference<char> b) override;
  // The number of bytes copied; 0 when len <= 0 or the data is exhausted.
  int read(com::kestrovane::memory::ArrayReference<char> b, int off, int len) override;
  // Only the low 32 bits of n count; a count of 0 or less skips nothing.
  long long skip(long long n) override;

 protected:
  // Decodes at most n more bytes into the window; returns how many.
  int inflateBytesImpl(int n);
  // One symbol, or -1 when the bits name no symbol of the table.
  int readHuffman(HuffmanTable* table);
  // False when the code lengths cannot be decoded.
  bool readCodeLengths(HuffmanTable* codeLengthTable, int* lengths, int n);
  static HuffmanTable* buildHuffmanTable(int n, const int* lengths, int kind = HuffmanTable::kPlain);
  static void deleteHuffmanTable(HuffmanTable* table);
  void buildPredefinedHuffmanTrees();
  bool buildDynamicHuffmanTrees();
  int readUncompressed(int n);
  // The length walk over the table, for codes the lookup does not resolve.
  int walkHuffman(HuffmanTable* table);

 private:
  // Null unless the source is a plain in-memory stream, whose bytes are then
  // taken directly, exactly as its read() would hand them out.
  java::io::ByteArrayInputStream* memorySource = nullptr;
  // Set once a byte past the end of the source was taken (as 0xFF).
  bool sourceEnded = false;

  int nextSourceByte();
  // Ends a fast loop over the in-memory source: its position at IN less the
  // whole bytes left in the 64-bit bit buffer BB of BC bits, the rest kept.
  void handBackBits(const unsigned char* in, const unsigned char* base, std::uint64_t bb, int bc);
  // The zero-filled window, made on first use: a stream read whole in
  // stored runs never needs one.
  void ensureWindow();
  void need(int k) {
    while (bitCount < k) {
      bitBuffer |= static_cast<std::uint32_t>(nextSourceByte()) << bitCount;
      bitCount += 8;
    }
  }
  std::uint32_t takeBits(int k) {
    need(k);
    std::uint32_t v = bitBuffer & ((1u << k) - 1u);
    bitBuffer = k >= 32 ? 0 : bitBuffer >> k;
    bitCount -= k;
    return v;
  }
  void readBlockHeader();
  void endBlock();
  // Invalid data: ends the stream, as the end of the final block would.
  void endStream();
  void releaseBlockTables();
  // The first of n code lengths as far as they can be taken in bulk; returns
  // how many were written.
  int readCodeLengthsFast(const HuffmanTable* table, int* lengths, int n);
  int decodeSymbols(int n);
  int decodeSymbolsFast(int n);
  // Symbol and code length for the low bits held, by the walk; -1 when they
  // name no symbol.
  static int walkCode(const HuffmanTable* table, std::uint32_t bitsHeld, int* length);
  void copyMatch(int length, int distance);
  void fillWindow();
  // With nothing waiting inside a stored block of an in-memory source, copies
  // whole windows of stored bytes (up to len) straight to out, leaving the
  // state the window path would; returns how many (0: none this way). Stored
  // bytes after them, less than a window, may be copied to out too: the
  // window path then writes the same bytes there.
  int copyStoredDirectly(char* out, int len);
};

// Which route the inflater's long copies take, chosen at run time by the
// processor. All give the same bytes; choosing one lets a test compare them
// on one machine and the benchmark time them.
namespace copypaths {
enum class Route {
  kPieces,   // the library's copy, in pieces where the destination lies a
             // little ahead of the source modulo 4 KB (without AVX2)
  kWide,     // an AVX2 loop (with AVX2, but not on Intel processors)
  kLibrary,  // the library's copy whole (Intel processors)
};
// What the choice reads of a processor: its maker and its features.
struct Processor {
  bool intel;
  bool avx2;
};
// The route for such a processor; preferred() asks it of this one.
Route routeFor(Processor processor);
Route preferred();
// kWide without AVX2 takes kPieces.
void use(Route route);
Route inUse();
const char* name(Route route);
}  // namespace copypaths

}  // namespace com::kestrovane::zip
