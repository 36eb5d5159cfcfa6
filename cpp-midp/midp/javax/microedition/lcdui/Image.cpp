#include "javax/microedition/lcdui/Image.h"

#include <climits>
#include <cstring>
#include <typeinfo>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Row filters and sample conversion in AVX2-era registers where the
// machine has them.
#include "com/kestrovane/platform/Cpu.h"
#include "com/kestrovane/zip/InflaterInputStream.h"
#include "java/io/ByteArrayInputStream.h"
#include "java/io/DataInputStream.h"
#include "java/lang/Class.h"
#include "java/lang/String.h"
#include "javax/microedition/lcdui/Graphics.h"

namespace javax::microedition::lcdui {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;

Image::Image(std::uint32_t* pixels, int width, int height, int colorScheme, bool isMutable)
    : pixels(pixels), width(width), height(height), colorScheme(colorScheme), isMutable(isMutable) {}

Image::~Image() {
  deletePixelBlock(pixels);
  pixels = nullptr;
}

Reference<Graphics> Image::getGraphics() {
  // Its pixels may change from now on: no more bits.
  inked_ = {};
  inkedMade_ = true;
  return Reference<Graphics>(new Graphics(pixels, width, height, colorScheme, false));
}

const std::uint64_t* Image::inkedBits() {
  if (isMutable || opaque) return nullptr;
  if (!inkedMade_) {
    inkedMade_ = true;
    const size_t words = (static_cast<size_t>(width) + 63) / 64;
    inked_.assign(words * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* row = pixels + static_cast<size_t>(y) * width;
      std::uint64_t* bits = inked_.data() + static_cast<size_t>(y) * words;
      for (int x = 0; x < width; ++x) bits[x >> 6] |= static_cast<std::uint64_t>(row[x] >= 0x01000000u) << (x & 63);
    }
  }
  return inked_.empty() ? nullptr : inked_.data();
}

int Image::getHeight() { return height; }
int Image::getWidth() { return width; }
int Image::getColorScheme() { return colorScheme; }

void Image::getRGB(ArrayReference<int> rgb, int offset, int scanlength, int x, int y, int w, int h) {
  int* out = rgb->data;
  for (int row = 0; row < h; ++row) {
    const std::uint32_t* src = pixels + static_cast<long long>(y + row) * width + x;
    std::memcpy(out + offset + static_cast<long long>(row) * scanlength, src, static_cast<size_t>(w > 0 ? w : 0) * 4);
  }
}

Reference<Image> Image::createImage(int w, int h) {
  long long n = static_cast<long long>(w) * h;
  if (w <= 0 || h <= 0 || n > INT_MAX) {
    // Nothing to hold: an image of no pixels, so nothing can draw past the block.
    n = 0;
    w = 0;
    h = 0;
  }
  std::uint32_t* block = newPixelBlock(static_cast<size_t>(n));
  for (long long i = 0; i < n; ++i) block[i] = 0xFF000000u;
  Reference<Image> img(new Image(block, w, h, COLOR_SCHEME_24, true));
  img->opaque = true;
  return img;
}

Reference<Image> Image::createImage(Reference<java::lang::String> name) {
  if (!name) return Reference<Image>();
  Reference<java::lang::Class> cls(new java::lang::Class());
  Reference<java::io::InputStream> stream = cls->getResourceAsStream(name);
  return createImage(stream);
}

Reference<Image> Image::createImage(Reference<java::io::InputStream> stream) {
  if (!stream) return Reference<Image>();
  Reference<java::io::DataInputStream> data(new java::io::DataInputStream(stream));
  for (int i = 0; i < 8; ++i) data->read();  // the signature, not compared
  return parsePNG(data);
}

Reference<Image> Image::createImage(ArrayReference<char> bytes, int offset, int length) {
  if (!bytes) return Reference<Image>();
  Reference<java::io::InputStream> stream(new java::io::ByteArrayInputStream(bytes, offset, length));
  return createImage(stream);
}

// ---------------------------------------------------------------------------
// Decoding

namespace {

constexpr int chunkType(const char (&t)[5]) {
  return static_cast<int>(static_cast<unsigned>(static_cast<unsigned char>(t[0])) << 24 |
                          static_cast<unsigned>(static_cast<unsigned char>(t[1])) << 16 |
                          static_cast<unsigned>(static_cast<unsigned char>(t[2])) << 8 |
                          static_cast<unsigned>(static_cast<unsigned char>(t[3])));
}
constexpr int kIHDR = chunkType("IHDR");
constexpr int kPLTE = chunkType("PLTE");
constexpr int kTRNS = chunkType("tRNS");
constexpr int kIDAT = chunkType("IDAT");

// The array stream under a data stream, whose bytes can be taken where they
// lie; null for a stream of another kind.
java::io::ByteArrayInputStream* memorySourceOf(java::io::DataInputStream& in) {
  if (!in.in || typeid(*in.in.object) != typeid(java::io::ByteArrayInputStream)) return nullptr;
  return static_cast<java::io::ByteArrayInputStream*>(in.in.object);
}

// Bytes gathered from chunks, growing as they really arrive: a chunk length
// beyond what the stream holds allocates no more than was read. From an
// array in memory, the bytes of a first chunk stay where they lie until a
// second one comes.
struct ByteBuffer {
  std::vector<char> bytes;
  ArrayReference<char> piece;
  ArrayReference<char> direct;
  int directOffset = 0;
  int directLength = 0;

  // Reads up to length bytes from the stream; returns how many came.
  int readFrom(java::io::DataInputStream& in, int length) {
    java::io::ByteArrayInputStream* m = memorySourceOf(in);
    if (m && bytes.empty() && !direct) {
      // What the stream's read() would hand out.
      const int held = m->buf ? m->count - m->pos : 0;
      const int got = length < held ? length : held;
      if (got <= 0) return 0;
      direct = m->buf;
      directOffset = m->pos;
      directLength = got;
      m->pos += got;
      return got;
    }
    if (direct) {
      bytes.assign(direct->data + directOffset, direct->data + directOffset + directLength);
      direct = nullptr;
    }
    const int kPiece = 1 << 16;
    int pieceSize = length < kPiece ? length : kPiece;
    if (!piece || piece->length < pieceSize) piece = new Array<char>(pieceSize);
    int got = 0;
    while (got < length && bytes.size() < static_cast<size_t>(INT_MAX)) {
      int want = length - got < pieceSize ? length - got : pieceSize;
      int r = in.read(piece, 0, want);
      if (r <= 0) break;
      bytes.insert(bytes.end(), piece->data, piece->data + r);
      got += r;
    }
    return got;
  }

  int size() const {
    if (direct) return directLength;
    return static_cast<int>(bytes.size() < static_cast<size_t>(INT_MAX) ? bytes.size() : INT_MAX);
  }
  const char* data() const { return direct ? direct->data + directOffset : bytes.data(); }

  ArrayReference<char> toArray() const {
    ArrayReference<char> a(new Array<char>(size()));
    if (size() > 0) std::memcpy(a->data, data(), static_cast<size_t>(size()));
    return a;
  }

  // The bytes as a stream, without a copy where they lie in an array.
  Reference<java::io::InputStream> stream() const {
    if (direct) return Reference<java::io::InputStream>(new java::io::ByteArrayInputStream(direct, directOffset, directLength));
    return Reference<java::io::InputStream>(new java::io::ByteArrayInputStream(toArray()));
  }
};

// PLTE and tRNS: the first chunk makes the array; a later one is read into
// it, or replaces it when it is longer than the array.
void readTable(java::io::DataInputStream& in, ArrayReference<char>& table, int length) {
  ByteBuffer b;
  int got = b.readFrom(in, length);
  if (!table || got > table->length) {
    table = b.toArray();
  } else if (got > 0) {
    std::memcpy(table->data, b.data(), static_cast<size_t>(got));
  }
}

void skipFully(java::io::DataInputStream& in, long long n) {
  while (n > 0) {
    long long s = in.skip(n);
    if (s <= 0) return;
    n -= s;
  }
}

inline int absInt(int v) { return v < 0 ? -v : v; }

// p = a + u - c; the distances of p from a, u and c, ties to a, then u.
inline int paeth(int a, int u, int c) {
  int pa = absInt(u - c);
  int pb = absInt(a - c);
  int pc = absInt(a + u - 2 * c);
  int best = pb <= pc ? u : c;
  return (pa <= pb && pa <= pc) ? a : best;
}

// The left-neighbour filters for N bytes per pixel. The N channels form
// independent chains, kept in registers.
template <int N>
void subRow(unsigned char* row, int length) {
  for (int i = N; i < length; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - N]);
}

template <int N>
void averageRow(unsigned char* row, const unsigned char* prev, int length) {
  int a[N];
  for (int k = 0; k < N; ++k) a[k] = row[k] = static_cast<unsigned char>(row[k] + (prev[k] >> 1));
  for (int i = N; i + N <= length; i += N) {
    for (int k = 0; k < N; ++k) {
      a[k] = row[i + k] = static_cast<unsigned char>(row[i + k] + ((a[k] + prev[i + k]) >> 1));
    }
  }
}

template <int N>
void paethRow(unsigned char* row, const unsigned char* prev, int length) {
  int a[N];
  int c[N];
  // At the left edge a and c are 0, so the predictor is u.
  for (int k = 0; k < N; ++k) {
    a[k] = row[k] = static_cast<unsigned char>(row[k] + prev[k]);
    c[k] = prev[k];
  }
  for (int i = N; i + N <= length; i += N) {
    for (int k = 0; k < N; ++k) {
      int u = prev[i + k];
      a[k] = row[i + k] = static_cast<unsigned char>(row[i + k] + paeth(a[k], u, c[k]));
      c[k] = u;
    }
  }
}

#if defined(__SSE2__)
// The same left-neighbour filters with one pixel (3 or 4 channels) in the
// 16-bit lanes of a vector register per step: the chain from pixel to pixel
// stays, the channels go together. A pixel of 3 bytes is loaded as 4, so
// one byte past the row is read (the next row's filter byte, or the slack
// the decoder leaves after the last row).
template <int N>
inline __m128i loadPixel(const unsigned char* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return _mm_cvtsi32_si128(v);
}
template <int N>
inline void storePixel(unsigned char* p, __m128i v) {
  const std::int32_t w = _mm_cvtsi128_si32(v);
  std::memcpy(p, &w, N);
}
inline __m128i abs16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }
inline __m128i select16(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

template <int N>
void subRowSse2(unsigned char* row, int length) {
  __m128i a = _mm_setzero_si128();
  for (int i = 0; i + N <= length; i += N) {
    a = _mm_add_epi8(loadPixel<N>(row + i), a);
    storePixel<N>(row + i, a);
  }
}

template <int N>
void averageRowSse2(unsigned char* row, const unsigned char* prev, int length) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a = zero;
  for (int i = 0; i + N <= length; i += N) {
    const __m128i b = _mm_unpacklo_epi8(loadPixel<N>(prev + i), zero);
    const __m128i x = _mm_unpacklo_epi8(loadPixel<N>(row + i), zero);
    // Bytewise: the high bytes stay 0, so no mask is needed.
    a = _mm_add_epi8(x, _mm_srli_epi16(_mm_add_epi16(a, b), 1));
    storePixel<N>(row + i, _mm_packus_epi16(a, a));
  }
}

// The predictor nearest to a + b - c, ties to a, then b: with a and c 0 at
// the left edge it is b, as the plain loop has it. Written as "a unless
// another is nearer, then b unless c is nearer", so that the chain from one
// pixel to the next is short: |b - c| does not depend on a.
template <int N>
void paethRowSse2(unsigned char* row, const unsigned char* prev, int length) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a = zero;
  __m128i c = zero;
  for (int i = 0; i + N <= length; i += N) {
    const __m128i b = _mm_unpacklo_epi8(loadPixel<N>(prev + i), zero);
    const __m128i x = _mm_unpacklo_epi8(loadPixel<N>(row + i), zero);
    const __m128i p = _mm_sub_epi16(b, c);
    const __m128i pa = abs16(p);
    const __m128i q = _mm_sub_epi16(a, c);
    const __m128i pb = abs16(q);
    const __m128i pc = abs16(_mm_add_epi16(p, q));
    const __m128i bc = select16(_mm_cmpgt_epi16(pb, pc), c, b);
    const __m128i pred = select16(_mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc)), bc, a);
    a = _mm_add_epi8(x, pred);
    storePixel<N>(row + i, _mm_packus_epi16(a, a));
    c = b;
  }
}
#endif

#ifdef PLIM_AVX2
// The same filters with the instructions of AVX2-era processors on the same
// 16-bit lanes: absolute values, blends and widening loads of one step each
// make the chain from pixel to pixel about half as long.
template <int N>
PLIM_AVX2_TARGET inline __m128i widenPixel(const unsigned char* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return _mm_cvtepu8_epi16(_mm_cvtsi32_si128(v));
}

template <int N>
PLIM_AVX2_TARGET void averageRowWide(unsigned char* row, const unsigned char* prev, int length) {
  __m128i a = _mm_setzero_si128();
  for (int i = 0; i + N <= length; i += N) {
    const __m128i b = widenPixel<N>(prev + i);
    a = _mm_add_epi8(widenPixel<N>(row + i), _mm_srli_epi16(_mm_add_epi16(a, b), 1));
    storePixel<N>(row + i, _mm_packus_epi16(a, a));
  }
}

// One Paeth pixel: x (filtered) plus the predictor from a (left), b (above)
// and c (above left), all widened.
PLIM_AVX2_TARGET inline __m128i paethPixelWide(__m128i x, __m128i a, __m128i b, __m128i c) {
  const __m128i p = _mm_sub_epi16(b, c);
  const __m128i pa = _mm_abs_epi16(p);
  const __m128i q = _mm_sub_epi16(a, c);
  const __m128i pb = _mm_abs_epi16(q);
  const __m128i pc = _mm_abs_epi16(_mm_add_epi16(p, q));
  const __m128i bc = _mm_blendv_epi8(b, c, _mm_cmpgt_epi16(pb, pc));
  const __m128i pred = _mm_blendv_epi8(a, bc, _mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc)));
  return _mm_add_epi8(x, pred);
}

template <int N>
PLIM_AVX2_TARGET void paethRowWide(unsigned char* row, const unsigned char* prev, int length) {
  __m128i a = _mm_setzero_si128();
  __m128i c = _mm_setzero_si128();
  for (int i = 0; i + N <= length; i += N) {
    const __m128i b = widenPixel<N>(prev + i);
    a = paethPixelWide(widenPixel<N>(row + i), a, b, c);
    storePixel<N>(row + i, _mm_packus_epi16(a, a));
    c = b;
  }
}

// Two Paeth rows in one pass, the second a pixel behind in time: its pixel
// above is the first row's, just made, so the two chains from pixel to pixel
// run side by side instead of one after the other. `row` lies right after
// `prev`, `next` right after `row`.
template <int N>
PLIM_AVX2_TARGET void paethTwoRowsWide(unsigned char* row, const unsigned char* prev, unsigned char* next, int length) {
  __m128i a = _mm_setzero_si128();
  __m128i c = _mm_setzero_si128();
  __m128i a2 = _mm_setzero_si128();
  __m128i c2 = _mm_setzero_si128();
  for (int i = 0; i + N <= length; i += N) {
    const __m128i b = widenPixel<N>(prev + i);
    a = paethPixelWide(widenPixel<N>(row + i), a, b, c);
    storePixel<N>(row + i, _mm_packus_epi16(a, a));
    c = b;
    a2 = paethPixelWide(widenPixel<N>(next + i), a2, a, c2);
    storePixel<N>(next + i, _mm_packus_epi16(a2, a2));
    c2 = a;
  }
}
#endif

const bool kAvx2Present = com::kestrovane::platform::cpuHasAvx2();
bool gWide = kAvx2Present;

// Samples of one reconstructed row to pixel words. RGBA returns the AND of
// its alpha bytes (in the low byte). Bytes R G B A are the little-endian
// word 0xAABBGGRR: red and blue change places.
std::uint32_t rgbaToWordsPlain(const unsigned char* __restrict row, std::uint32_t* __restrict px, int from, int w) {
  std::uint32_t alphas = 0xFFu;
  for (int x = from; x < w; ++x) {
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    px[x] = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
    alphas &= v >> 24;
  }
  return alphas;
}

void rgbToWordsPlain(const unsigned char* __restrict row, std::uint32_t* __restrict px, int from, int w) {
  for (int x = from; x < w; ++x) {
    const unsigned char* s = row + 3 * x;
    px[x] = 0xFF000000u | static_cast<std::uint32_t>(s[0]) << 16 | static_cast<std::uint32_t>(s[1]) << 8 | s[2];
  }
}

#ifdef PLIM_AVX2
// Eight pixels a step, one byte shuffle each; the rest the plain way.
PLIM_AVX2_TARGET std::uint32_t rgbaToWordsWide(const unsigned char* row, std::uint32_t* px, int w) {
  const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                         2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  __m256i all = _mm256_set1_epi8(-1);
  int x = 0;
  for (; x + 8 <= w; x += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 4 * x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(px + x), _mm256_shuffle_epi8(v, order));
    all = _mm256_and_si256(all, v);
  }
  // The alpha bytes are the top byte of each word.
  const __m128i half = _mm_and_si128(_mm256_castsi256_si128(all), _mm256_extracti128_si256(all, 1));
  const __m128i quarter = _mm_and_si128(half, _mm_shuffle_epi32(half, 0x4E));
  const __m128i word = _mm_and_si128(quarter, _mm_shuffle_epi32(quarter, 0xB1));
  return (static_cast<std::uint32_t>(_mm_cvtsi128_si32(word)) >> 24) & rgbaToWordsPlain(row, px, x, w);
}

// Four pixels from each of two 16-byte loads; a load reads 4 bytes past its
// 12, so the last pixels of the row go the plain way.
PLIM_AVX2_TARGET void rgbToWordsWide(const unsigned char* row, std::uint32_t* px, int w) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 10 <= w; x += 8) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * x));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 3 * x + 12));
    const __m256i v = _mm256_set_m128i(_mm_shuffle_epi8(hi, order), _mm_shuffle_epi8(lo, order));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(px + x), _mm256_or_si256(v, opaque));
  }
  rgbToWordsPlain(row, px, x, w);
}
#endif

std::uint32_t rgbaToWords(const unsigned char* row, std::uint32_t* px, int w) {
#ifdef PLIM_AVX2
  if (gWide) return rgbaToWordsWide(row, px, w);
#endif
  return rgbaToWordsPlain(row, px, 0, w);
}

void rgbToWords(const unsigned char* row, std::uint32_t* px, int w) {
#ifdef PLIM_AVX2
  if (gWide) {
    rgbToWordsWide(row, px, w);
    return;
  }
#endif
  rgbToWordsPlain(row, px, 0, w);
}

// Reconstructs one row in place, exactly as ReverseFilter does byte by byte.
// False for an unknown filter type (the row is left as it is).
template <int N>
bool unfilterRowN(int type, unsigned char* row, const unsigned char* prev, int length, bool plain) {
#ifdef PLIM_AVX2
  if (N > 1 && !plain && gWide && prev && (type == 3 || type == 4)) {
    if (type == 4) {
      paethRowWide<N>(row, prev, length);
    } else {
      averageRowWide<N>(row, prev, length);
    }
    return true;
  }
#endif
#if defined(__SSE2__)
  if (N > 1 && !plain && (type == 1 || (prev && (type == 3 || type == 4)))) {
    if (type == 1 || type == 4) {
      if (type == 1) {
        subRowSse2<N>(row, length);
      } else {
        paethRowSse2<N>(row, prev, length);
      }
    } else {
      averageRowSse2<N>(row, prev, length);
    }
    return true;
  }
#else
  (void)plain;
#endif
  switch (type) {
    case 0:
      return true;
    case 1:
      subRow<N>(row, length);
      return true;
    case 2:
      if (prev) {
        for (int i = 0; i < length; ++i) row[i] = static_cast<unsigned char>(row[i] + prev[i]);
      }
      return true;
    case 3:
      if (prev) {
        averageRow<N>(row, prev, length);
      } else {
        for (int i = N; i < length; ++i) row[i] = static_cast<unsigned char>(row[i] + (row[i - N] >> 1));
      }
      return true;
    case 4:
      // Without a row above, Paeth predicts the left byte, as Sub does.
      if (prev) {
        paethRow<N>(row, prev, length);
      } else {
        subRow<N>(row, length);
      }
      return true;
    default:
      return false;
  }
}

// Reconstructs two Paeth rows at once where the wide loops allow it; false
// (nothing done) otherwise.
bool unfilterPaethPair(unsigned char* row, const unsigned char* prev, unsigned char* next, int length,
                       int bytesPerPixel) {
#ifdef PLIM_AVX2
  if (!gWide || !prev) return false;
  if (bytesPerPixel == 4) {
    paethTwoRowsWide<4>(row, prev, next, length);
    return true;
  }
  if (bytesPerPixel == 3) {
    paethTwoRowsWide<3>(row, prev, next, length);
    return true;
  }
#else
  (void)row, (void)prev, (void)next, (void)length, (void)bytesPerPixel;
#endif
  return false;
}

}  // namespace

bool UnfilterRow(int filterType, unsigned char* row, const unsigned char* prev, int length, int bytesPerPixel,
                 bool plain) {
  switch (bytesPerPixel) {
    case 1:
      return unfilterRowN<1>(filterType, row, prev, length, plain);
    case 3:
      return unfilterRowN<3>(filterType, row, prev, length, plain);
    default:
      return unfilterRowN<4>(filterType, row, prev, length, plain);
  }
}

int ReverseFilter(int filterType, char* data, int index, int row, int bytesPerPixel, int stride) {
  unsigned char* base = reinterpret_cast<unsigned char*>(data);
  unsigned char* b = base + static_cast<long long>(row) * stride + 1 + index;
  bool hasLeft = index >= bytesPerPixel;
  bool hasUp = row > 0;
  int a = hasLeft ? b[-bytesPerPixel] : 0;
  int u = hasUp ? b[-stride] : 0;
  int c = hasLeft && hasUp ? b[-stride - bytesPerPixel] : 0;
  int v = *b;
  switch (filterType) {
    case 0:
      break;
    case 1:
      v += a;
      break;
    case 2:
      v += u;
      break;
    case 3:
      v += (a + u) >> 1;
      break;
    case 4:
      v += paeth(a, u, c);
      break;
    default:
      return 0;
  }
  *b = static_cast<unsigned char>(v);
  return *b;
}

Reference<Image> Image::parsePNG(Reference<java::io::DataInputStream> in) {
  if (!in) return Reference<Image>();
  int w = 0;
  int h = 0;
  int colorType = 0;
  ArrayReference<char> palette;
  ArrayReference<char> transparency;
  ByteBuffer imageData;

  for (;;) {
    int length = in->readInt();
    if (length <= 0) break;  // IEND, any empty chunk, or the end of the data
    int type = in->readInt();
    if (type == kIHDR) {
      w = in->readInt();
      h = in->readInt();
      in->readUnsignedByte();  // bit depth: taken as 8
      colorType = in->readUnsignedByte();
      skipFully(*in, static_cast<long long>(length) - 10);
    } else if (type == kPLTE) {
      readTable(*in, palette, length);
    } else if (type == kTRNS) {
      readTable(*in, transparency, length);
    } else if (type == kIDAT) {
      imageData.readFrom(*in, length);
    } else {
      skipFully(*in, length);
    }
    skipFully(*in, 4);  // CRC
  }

  if (w <= 0 || h <= 0) return Reference<Image>();
  const long long pixelCount = static_cast<long long>(w) * h;
  int bytesPerPixel = colorType == 3 ? 1 : colorType == 2 ? 3 : colorType == 6 ? 4 : 0;
  const long long stride = 1 + static_cast<long long>(w) * bytesPerPixel;
  const long long filteredSize = bytesPerPixel ? h * stride : h;
  if (pixelCount > INT_MAX || filteredSize > INT_MAX) return Reference<Image>();
  // DEFLATE expands at most 1032 times: a size the image data could never
  // fill comes from a damaged file and would only cost a huge allocation.
  const long long mostInflated = 1032LL * imageData.size() + 1032;
  if (filteredSize > mostInflated || pixelCount > 8 * mostInflated) return Reference<Image>();

  Reference<java::io::InputStream> compressed = imageData.stream();
  imageData = ByteBuffer();
  Reference<com::kestrovane::zip::InflaterInputStream> inflater(new com::kestrovane::zip::InflaterInputStream(compressed));
  // One byte of slack: the row filters may read a byte past a row. The
  // block gets no second zero fill over the allocator's; what the data does
  // not fill is cleared here all the same.
  ArrayReference<char> filtered(new Array<char>(static_cast<int>(filteredSize) + 1, Array<char>::Unfilled{}));
  const int inflated = inflater->read(filtered, 0, static_cast<int>(filteredSize));
  inflater.release();
  const int kept = inflated > 0 ? inflated : 0;
  std::memset(filtered->data + kept, 0, static_cast<size_t>(filteredSize + 1 - kept));

  // Every word is written below.
  std::uint32_t* out = newPixelBlock(static_cast<size_t>(pixelCount));
  // Whether every pixel has alpha 255, gathered row by row.
  std::uint32_t all = 0xFF000000u;
  if (!bytesPerPixel) {
    // Types without a supported sample layout hold zero pixels.
    std::memset(out, 0, static_cast<size_t>(pixelCount) * sizeof *out);
    all = 0;
  } else {
    // Palette words, alpha from tRNS; indices beyond PLTE give 0.
    std::uint32_t lut[256] = {};
    if (colorType == 3 && palette) {
      const unsigned char* p = reinterpret_cast<const unsigned char*>(palette->data);
      int entries = palette->length / 3;
      int alphas = transparency ? transparency->length : 0;
      for (int i = 0; i < 256 && i < entries; ++i) {
        std::uint32_t alpha = i < alphas ? static_cast<unsigned char>(transparency->data[i]) : 0xFFu;
        lut[i] = alpha << 24 | static_cast<std::uint32_t>(p[3 * i]) << 16 |
                 static_cast<std::uint32_t>(p[3 * i + 1]) << 8 | p[3 * i + 2];
      }
    }
    unsigned char* data = reinterpret_cast<unsigned char*>(filtered->data);
    const int rowBytes = static_cast<int>(stride - 1);
    // Rows above this index are reconstructed (two Paeth rows go at once).
    int reconstructed = 0;
    for (int y = 0; y < h; ++y) {
      unsigned char* line = data + y * stride;
      int filterType = static_cast<signed char>(line[0]);
      unsigned char* row = line + 1;
      const unsigned char* prev = y > 0 ? row - stride : nullptr;
      std::uint32_t* px = out + static_cast<long long>(y) * w;
      if (y >= reconstructed && filterType == 4 && y + 1 < h && line[stride] == 4 &&
          unfilterPaethPair(row, prev, row + stride, rowBytes, bytesPerPixel)) {
        reconstructed = y + 2;
      }
      if (y < reconstructed) {
        // Reconstructed as one of a pair.
      } else if (!UnfilterRow(filterType, row, prev, rowBytes, bytesPerPixel)) {
        // Every sample of the row reads as 0; the row keeps its bytes for
        // the row below.
        std::uint32_t word = colorType == 2 ? 0xFF000000u : colorType == 3 ? lut[0] : 0u;
        for (int x = 0; x < w; ++x) px[x] = word;
        all &= word;
        continue;
      }
      if (colorType == 3) {
        std::uint32_t rowAll = 0xFF000000u;
        for (int x = 0; x < w; ++x) rowAll &= px[x] = lut[row[x]];
        all &= rowAll;
      } else if (colorType == 2) {
        rgbToWords(row, px, w);
      } else {
        all &= rgbaToWords(row, px, w) << 24;
      }
    }
  }
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel words are read as little-endian");
  Reference<Image> img(new Image(out, w, h, COLOR_SCHEME_24, false));
  img->opaque = all == 0xFF000000u;
  return img;
}

namespace pngpaths {
void useWide(bool on) { gWide = on && kAvx2Present; }
bool wideInUse() { return gWide; }
}  // namespace pngpaths

}  // namespace javax::microedition::lcdui
