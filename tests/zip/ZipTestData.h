#pragma once
// Sample payloads and a zlib front end shared by the inflater tests.
#include <cstdint>
#include <string>
#include <vector>

#include "com/kestrovane/memory/ArrayReference.h"

namespace ziptest {

using Bytes = std::vector<unsigned char>;

// A small deterministic generator (xorshift), so failures repeat.
struct Rng {
  std::uint32_t s;
  explicit Rng(std::uint32_t seed) : s(seed ? seed : 1) {}
  std::uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

inline Bytes textData(size_t n, std::uint32_t seed = 7) {
  static const char* words[] = {"paint ", "the ",  "city ", "grey ",   "ball ",  "roll ",  "colour ",
                                "water ", "bot ",  "red ",  "yellow ", "blue ",  "\n",     "building ",
                                "plim ",  "jump ", "score ", "combo ", "level ", "time ", "mission "};
  Rng r(seed);
  Bytes out;
  while (out.size() < n) {
    const char* w = words[r.below(21)];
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
    out.push_back(static_cast<unsigned char>(y % 5));
    for (int x = 0; x < width; ++x) {
      bool flat = ((x / 16) + (y / 16)) % 3 == 0;
      out.push_back(flat ? 0 : static_cast<unsigned char>((x * 3 + y) & 0xFF));
      out.push_back(flat ? 0 : static_cast<unsigned char>((x ^ y) & 0x0F));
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

}  // namespace ziptest
