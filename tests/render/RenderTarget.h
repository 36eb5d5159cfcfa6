#pragma once
// A small drawing target for the renderer tests: a pixel block with guard
// words before and after it, so that a stray write past the buffer shows.
#include <cstdint>
#include <string>
#include <vector>

#include "javax/microedition/lcdui/Graphics.h"

namespace render_test {

using javax::microedition::lcdui::Graphics;

inline constexpr std::uint32_t kGuard = 0xDEADBEEFu;

class Target {
 public:
  static constexpr int kGuardWords = 64;

  Target(int w, int h, bool screen, std::uint32_t background = 0)
      : w_(w), h_(h), mem_(static_cast<size_t>(w) * h + 2 * kGuardWords, kGuard), background_(background) {
    for (int i = 0; i < w * h; ++i) pixels()[i] = background;
    g_ = Reference<Graphics>(new Graphics(pixels(), w, h, 24, screen));
  }

  std::uint32_t* pixels() { return mem_.data() + kGuardWords; }
  std::uint32_t at(int x, int y) { return pixels()[y * w_ + x]; }
  void set(int x, int y, std::uint32_t v) { pixels()[y * w_ + x] = v; }
  Graphics& g() { return *g_; }
  int width() const { return w_; }
  int height() const { return h_; }
  std::uint32_t background() const { return background_; }

  bool guardsIntact() const {
    for (int i = 0; i < kGuardWords; ++i) {
      if (mem_[i] != kGuard || mem_[mem_.size() - 1 - i] != kGuard) return false;
    }
    return true;
  }

  // One text row per pixel row: '#' where the pixel differs from the
  // background, '.' elsewhere.
  std::vector<std::string> picture() {
    std::vector<std::string> rows;
    for (int y = 0; y < h_; ++y) {
      std::string r;
      for (int x = 0; x < w_; ++x) r += at(x, y) == background_ ? '.' : '#';
      rows.push_back(r);
    }
    return rows;
  }

  // True when no pixel outside the absolute rectangle [x0, x1) x [y0, y1)
  // differs from the background.
  bool untouchedOutside(int x0, int y0, int x1, int y1) {
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
        if (!inside && at(x, y) != background_) return false;
      }
    }
    return true;
  }

 private:
  int w_;
  int h_;
  std::vector<std::uint32_t> mem_;
  std::uint32_t background_;
  Reference<Graphics> g_;
};

inline std::string joined(const std::vector<std::string>& rows) {
  std::string s;
  for (const auto& r : rows) s += r + "\n";
  return s;
}

}  // namespace render_test
