#pragma once
// Builds PNG files by hand (chunks with real CRCs, image data in stored
// DEFLATE blocks) so tests can place any chunk, filter byte or length.
#include <cstdint>
#include <string>
#include <vector>

namespace pngtest {

using Bytes = std::vector<unsigned char>;

inline std::uint32_t crc32(const unsigned char* p, size_t n, std::uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void put32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}

// A zlib stream of stored blocks (the decoder checks no Adler-32).
inline Bytes storedZlib(const Bytes& data) {
  Bytes z = {0x78, 0x01};
  size_t pos = 0;
  do {
    size_t len = std::min<size_t>(65535, data.size() - pos);
    bool last = pos + len == data.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<unsigned char>(len));
    z.push_back(static_cast<unsigned char>(len >> 8));
    z.push_back(static_cast<unsigned char>(~len));
    z.push_back(static_cast<unsigned char>(~len >> 8));
    z.insert(z.end(), data.begin() + static_cast<long>(pos), data.begin() + static_cast<long>(pos + len));
    pos += len;
  } while (pos < data.size());
  put32(z, 0);  // Adler-32, unchecked
  return z;
}

struct PngBuilder {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes out = Bytes(kSignature, kSignature + 8);

  PngBuilder& chunk(const char* type, const Bytes& data) { return rawChunk(type, data, static_cast<std::uint32_t>(data.size())); }
  // A chunk whose length field may differ from the data that follows.
  PngBuilder& rawChunk(const char* type, const Bytes& data, std::uint32_t length) {
    put32(out, length);
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()));
    return *this;
  }
  PngBuilder& ihdr(std::int32_t w, std::int32_t h, int colorType, int depth = 8) {
    Bytes d;
    put32(d, static_cast<std::uint32_t>(w));
    put32(d, static_cast<std::uint32_t>(h));
    d.push_back(static_cast<unsigned char>(depth));
    d.push_back(static_cast<unsigned char>(colorType));
    d.push_back(0);
    d.push_back(0);
    d.push_back(0);
    return chunk("IHDR", d);
  }
  // The filtered scanlines, compressed and split into IDAT chunks at the
  // given byte offsets of the zlib stream.
  PngBuilder& idat(const Bytes& filtered, std::vector<size_t> cuts = {}) { return idatZ(storedZlib(filtered), cuts); }
  PngBuilder& idatZ(const Bytes& z, std::vector<size_t> cuts = {}) {
    size_t pos = 0;
    cuts.push_back(z.size());
    for (size_t c : cuts) {
      if (c <= pos) continue;
      chunk("IDAT", Bytes(z.begin() + static_cast<long>(pos), z.begin() + static_cast<long>(c)));
      pos = c;
    }
    return *this;
  }
  PngBuilder& iend() { return chunk("IEND", {}); }
};

}  // namespace pngtest
