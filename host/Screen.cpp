#include "host/Screen.h"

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

FrameRef FramePool::untaken(int width, int height) {
  auto f = std::make_shared<Frame>();
  f->width = width > 0 ? width : 0;
  f->height = height > 0 ? height : 0;
  return f;
}

std::uint32_t frameChecksum(const Frame& frame) {
  // Row by row, as the bytes R, G, B of each pixel; the words are read as
  // they are, without repacking them into bytes first.
  return frame.width > 0 ? crc32UpdateRgb(0, frame.pixels.data(), frame.pixels.size()) : 0;
}

}  // namespace host
