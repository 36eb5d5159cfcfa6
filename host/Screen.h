#pragma once
// The screen and its one content view: whole frames presented upright and
// unscaled, a coalesced redraw request, the screen bounds, keep-awake and the
// system's URL opener.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

// An immutable snapshot of the back buffer: 0x00RRGGBB words, rows from the
// top of the screen down, `width` words per row. A frame that nothing wanted
// to see when it was flushed (Screen::wantsPixels) is presented untaken: its
// size without its pixels.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  bool taken() const {
    return pixels.size() == static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0);
  }
};
using FrameRef = std::shared_ptr<const Frame>;

// A copy of `width` x `height` words; the top byte of each is dropped, as
// the screen has no alpha.
FrameRef makeFrame(const std::uint32_t* words, int width, int height);

// Copies frames into reused pixel buffers: a released frame hands its buffer
// back, so a steady stream of frames neither allocates nor clears its pixels.
class FramePool {
 public:
  // The same frame as makeFrame gives.
  FrameRef copy(const std::uint32_t* words, int width, int height);
  // A frame of that size whose pixels were not taken.
  static FrameRef untaken(int width, int height);

 private:
  struct Spare {
    std::vector<std::vector<std::uint32_t>> buffers;
  };
  // Shared with the frames' deleters, which may outlive the pool.
  std::shared_ptr<Spare> spare_ = std::make_shared<Spare>();
};

// CRC-32 over the frame's pixels as bytes R, G, B, row by row.
std::uint32_t frameChecksum(const Frame& frame);

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class Screen {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 480;
  using DrawHandler = std::function<void()>;
  using FrameObserver = std::function<void(const FrameRef&)>;
  // Whether the observer will look at the pixels of the frame flushed now.
  using FrameWanted = std::function<bool()>;

  virtual ~Screen() = default;
  // The view's draw; the backend calls it on the main run loop.
  void setDrawHandler(DrawHandler h) { drawHandler_ = std::move(h); }
  // Asks for one later draw; requests made before that draw give one draw.
  virtual void setNeedsDisplay() = 0;
  // Shows the frame at the view's top left corner, first row at the top, one
  // pixel per point. Called from inside the draw handler.
  virtual void present(const FrameRef& frame) = 0;
  // Sees every presented frame as it is shown (the frame recorder); the
  // backend passes what the screen shows, one pixel per point. Without
  // `wanted` the observer looks at every frame's pixels.
  void setFrameObserver(FrameObserver o, FrameWanted wanted = nullptr) {
    frameObserver_ = std::move(o);
    frameWanted_ = frameObserver_ ? std::move(wanted) : nullptr;
  }
  // Asked at each flush: whether the frame's pixels will be shown or looked
  // at. When not, the flush skips copying the back buffer and presents the
  // frame untaken. A screen that shows its frames always wants them.
  virtual bool wantsPixels() const { return true; }
  virtual ScreenRect bounds() const { return ScreenRect{0, 0, kWidth, kHeight}; }
  // Keeps the screen from dimming while true.
  virtual void setIdleTimerDisabled(bool disabled) = 0;
  // Hands an address to the system's browser; false when nothing was opened.
  virtual bool openURL(const std::string& url) = 0;

 protected:
  void draw() {
    if (drawHandler_) drawHandler_();
  }
  bool observed() const { return static_cast<bool>(frameObserver_); }
  bool observerWantsPixels() const { return frameObserver_ && (!frameWanted_ || frameWanted_()); }
  void observe(const FrameRef& shown) {
    if (frameObserver_ && shown) frameObserver_(shown);
  }

 private:
  DrawHandler drawHandler_;
  FrameObserver frameObserver_;
  FrameWanted frameWanted_;
};

Screen& screen();
void installScreen(Screen* s);

}  // namespace host
