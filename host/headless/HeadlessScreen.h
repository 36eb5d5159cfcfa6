#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/RunLoop.h"
#include "host/Screen.h"

namespace host::headless {

// Draws on the run loop after a redraw request, counts the presented frames
// and keeps the newest few, and records opened addresses. Frames are
// checksummed only when someone asks.
class HeadlessScreen : public Screen {
 public:
  explicit HeadlessScreen(RunLoop& loop) : loop_(loop) {}
  ~HeadlessScreen() override;

  void setNeedsDisplay() override;
  void present(const FrameRef& frame) override;
  void setIdleTimerDisabled(bool disabled) override { idleTimerDisabled_ = disabled; }
  bool openURL(const std::string& url) override;
  // Only kept or observed frames are taken.
  bool wantsPixels() const override { return keep_ > 0 || observerWantsPixels(); }

  // Runs the view's draw now, as the platform does when it lets the view draw.
  void drawNow() { draw(); }
  bool redrawPending() const { return redrawPending_; }
  int drawCount() const { return drawCount_; }

  int presentedCount() const { return presented_; }
  // The checksums of the kept frames, oldest first.
  std::vector<std::uint32_t> checksums() const;
  // The newest presented frame, or null.
  FrameRef lastFrame() const { return kept_.empty() ? nullptr : kept_.back(); }
  // How many of the newest frames are kept whole (default 8; 0: none, so
  // that frames nobody observes are never copied).
  void setKeptFrames(size_t n);
  const std::deque<FrameRef>& keptFrames() const { return kept_; }
  // PNG of the newest frame, for people to look at; false without a frame.
  bool writeLastFramePng(const std::string& path) const;

  bool idleTimerDisabled() const { return idleTimerDisabled_; }
  const std::vector<std::string>& openedUrls() const { return urls_; }

 private:
  RunLoop& loop_;
  bool redrawPending_ = false;
  std::shared_ptr<bool> token_ = std::make_shared<bool>(true);
  int drawCount_ = 0;
  size_t keep_ = 8;
  std::deque<FrameRef> kept_;
  int presented_ = 0;
  bool idleTimerDisabled_ = false;
  std::vector<std::string> urls_;
};

}  // namespace host::headless
