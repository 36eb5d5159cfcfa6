#include "host/Screen.h"

#include <algorithm>
#include <cstring>

#include "host/Checksum.h"

namespace host {
namespace {

void copyOpaque(std::uint32_t* dst, const std::uint32_t* src, size_t n) {
  // Sixteen bytes a step, so the copy runs at memory speed at any
  // optimisation level (the plain loop stays one word a step at -O2).
  using Block = std::uint32_t __attribute__((vector_size(16)));
  constexpr Block kMask = {0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu};
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Block b;
    std::memcpy(&b, src + i, sizeof b);
    b &= kMask;
    std::memcpy(dst + i, &b, sizeof b);
  }
  for (; i < n; ++i) dst[i] = src[i] & 0x00FFFFFFu;
}

size_t areaOf(int width, int height) {
  return static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0);
}

}  // namespace

FrameRef makeFrame(const std::uint32_t* words, int width, int height) {
  auto f = std::make_shared<Frame>();
  f->width = width > 0 ? width : 0;
  f->height = height > 0 ? height : 0;
  size_t n = areaOf(width, height);
  f->pixels.resize(n);
  copyOpaque(f->pixels.data(), words, n);
  return f;
}

FrameRef FramePool::copy(const std::uint32_t* words, int width, int height) {
  // More spare buffers than frames alive at once are never needed.
  constexpr size_t kMaxSpare = 16;
  auto f = std::make_unique<Frame>();
  f->width = width > 0 ? width : 0;
  f->height = height > 0 ? height : 0;
  if (!spare_->buffers.empty()) {
    f->pixels = std::move(spare_->buffers.back());
    spare_->buffers.pop_back();
  }
  size_t n = areaOf(width, height);
  // A reused buffer of the same size is overwritten without being cleared.
  f->pixels.resize(n);
  copyOpaque(f->pixels.data(), words, n);
  std::weak_ptr<Spare> home = spare_;
  return FrameRef(f.release(), [home](const Frame* done) {
    std::unique_ptr<Frame> frame(const_cast<Frame*>(done));
    if (auto spare = home.lock(); spare && spare->buffers.size() < kMaxSpare) {
      spare->buffers.push_back(std::move(frame->pixels));
    }
  });
}

std::uint32_t frameChecksum(const Frame& frame) {
  // The bytes of a row at a time, so the CRC runs over a buffer.
  std::uint32_t crc = 0;
  const size_t w = static_cast<size_t>(frame.width > 0 ? frame.width : 0);
  if (w == 0) {
    return crc;
  }
  std::vector<unsigned char> row(w * 3);
  for (size_t at = 0; at < frame.pixels.size(); at += w) {
    size_t n = std::min(w, frame.pixels.size() - at);
    for (size_t x = 0; x < n; ++x) {
      std::uint32_t p = frame.pixels[at + x];
      row[3 * x] = static_cast<unsigned char>(p >> 16);
      row[3 * x + 1] = static_cast<unsigned char>(p >> 8);
      row[3 * x + 2] = static_cast<unsigned char>(p);
    }
    crc = crc32Update(crc, row.data(), 3 * n);
  }
  return crc;
}

}  // namespace host
