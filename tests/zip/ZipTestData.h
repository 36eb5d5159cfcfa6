/*
 * Builds deterministic payloads of differing compressibility and feeds compressed bytes through an
 * inflater in two ways. The generators draw on one seeded generator, so a size and seed name the
 * same bytes on each run. Compressed input is copied into a Java-style array and wrapped in a
 * fresh stream for every call, so no decoder state passes between calls. One reader takes
 * everything in a single range read, the other mixes calls until the expected length is reached
 * and then checks for the end of the stream.
 */
#pragma once
// Sample payloads and the read patterns shared by the inflater tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "com/kestrovane/memory/ArrayReference.h"
#include "com/kestrovane/zip/InflaterInputStream.h"
#include "java/io/ByteArrayInputStream.h"

namespace ziptest {

using Bytes = std::vector<unsigned char>;

// A small deterministic generator (xorshift), so failures repeat.
struct Rng {
  std::uint32_t s;
  // Zero is replaced because xorshift maps zero to itself and would return it for ever.
  explicit Rng(std::uint32_t seed) : s(seed ? seed : 1) {}
  std::uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  // Gives 0 to n - 1; n must be positive. The modulo is unsigned, so a set top bit cannot make the
  // result negative.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

inline Bytes textData(size_t n, std::uint32_t seed = 7) {
  static const char* words[] = {"paint ", "the ",  "city ", "grey ",   "ball ",  "roll ",  "colour ",
                                "water ", "bot ",  "red ",  "yellow ", "blue ",  "\n",     "building ",
                                "plim ",  "jump ", "score ", "combo ", "level ", "time ", "mission "};
  Rng r(seed);
  Bytes out;
  while (out.size() < n) {
    // The bound must match the number of entries in words.
    const char* w = words[r.below(21)];
    // The last word is cut short where needed, so the result has exactly n bytes.
    for (const char* p = w; *p && out.size() < n; ++p) out.push_back(static_cast<unsigned char>(*p));
  }
  return out;
}

inline Bytes randomData(size_t n, std::uint32_t seed = 11) {
  Rng r(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<unsigned char>(r.next() >> 24);
  return out;
}

// Filtered scanlines of a smooth RGBA picture, the kind of data PNG inflates.
inline Bytes imageRows(int width, int height, std::uint32_t seed = 3) {
  Rng r(seed);
  Bytes out;
  for (int y = 0; y < height; ++y) {
    // Each row starts with a PNG filter type, 0 to 4, so the result holds height * (1 + 4 * width)
    // bytes.
    out.push_back(static_cast<unsigned char>(y % 5));
    for (int x = 0; x < width; ++x) {
      bool flat = ((x / 16) + (y / 16)) % 3 == 0;
      out.push_back(flat ? 0 : static_cast<unsigned char>((x * 3 + y) & 0xFF));
      out.push_back(flat ? 0 : static_cast<unsigned char>((x ^ y) & 0x0F));
      // Noise goes into flat tiles too, so they are not plain runs of zeros.
      out.push_back(static_cast<unsigned char>(r.below(3)));
      out.push_back(flat ? 0 : 0xFF);
    }
  }
  return out;
}

inline Bytes runsData(size_t n, std::uint32_t seed = 5) {
  Rng r(seed);
  Bytes out;
  while (out.size() < n) {
    unsigned char v = static_cast<unsigned char>(r.below(4) * 60);
    // Runs reach 300 bytes, past deflate's longest match of 258, so a long one needs several
    // matches.
    int run = 1 + r.below(300);
    for (int i = 0; i < run && out.size() < n; ++i) out.push_back(v);
  }
  return out;
}

inline com::kestrovane::memory::ArrayReference<char> toArray(const Bytes& b) {
  com::kestrovane::memory::ArrayReference<char> a(new com::kestrovane::memory::Array<char>(static_cast<int>(b.size())));
  for (size_t i = 0; i < b.size(); ++i) a->data[i] = static_cast<char>(b[i]);
  return a;
}

inline Reference<com::kestrovane::zip::InflaterInputStream> inflaterOver(const Bytes& compressed) {
  Reference<java::io::InputStream> src(new java::io::ByteArrayInputStream(toArray(compressed)));
  return Reference<com::kestrovane::zip::InflaterInputStream>(new com::kestrovane::zip::InflaterInputStream(src));
}

// One range read of `size` (+ `extra` room) bytes, as the image decoder does.
inline Bytes inflateOnce(const Bytes& compressed, int size, int* got = nullptr, int extra = 0) {
  auto in = inflaterOver(compressed);
  com::kestrovane::memory::ArrayReference<char> out(new com::kestrovane::memory::Array<char>(size + extra));
  int n = in->read(out, 0, size + extra);
  // The result always has size bytes, so a short read shows only in this count. With extra room, a
  // count above size reveals surplus output.
  if (got) *got = n;
  Bytes result(static_cast<size_t>(size));
  if (size > 0) std::memcpy(result.data(), out->data, static_cast<size_t>(size));
  return result;
}

// Random mixes of read(), range reads and skips; skipped bytes are taken from
// `expected` so the result can be compared whole.
inline Bytes inflatePieces(const Bytes& compressed, const Bytes& expected, std::uint32_t seed, int maxPiece) {
  auto in = inflaterOver(compressed);
  Rng r(seed);
  Bytes out;
  // The offset is at most 7 and the piece at most maxPiece, so both fit in the 8 spare bytes.
  com::kestrovane::memory::ArrayReference<char> buf(new com::kestrovane::memory::Array<char>(maxPiece + 8));
  while (out.size() < expected.size()) {
    int kind = r.below(4);
    int want = 1 + r.below(maxPiece);
    if (kind == 0) {
      int v = in->read();
      if (v < 0) break;
      out.push_back(static_cast<unsigned char>(v));
    } else if (kind == 1) {
      long long s = in->skip(want);
      if (s <= 0) break;
      // Wrong bytes inside a skipped stretch go unnoticed here; only a wrong position shows, in
      // later reads.
      for (long long i = 0; i < s && out.size() < expected.size(); ++i) out.push_back(expected[out.size()]);
    } else {
      int off = r.below(8);
      int n = in->read(buf, off, want);
      if (n <= 0) break;
      for (int i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(buf->data[off + i]));
    }
  }
  // Also reached after an early break, where out is returned short and the caller's comparison
  // fails.
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->available(), -1);
  return out;
}

}  // namespace ziptest
