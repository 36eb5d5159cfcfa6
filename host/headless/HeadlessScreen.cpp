/*
 * Merges redraw requests into one draw posted on the run loop, and holds presented frames in a
 * bounded queue from which checksums and the PNG are made on request.
 */
#include "host/headless/HeadlessScreen.h"

#include "host/PngWriter.h"

namespace host::headless {

HeadlessScreen::~HeadlessScreen() { *token_ = false; }

void HeadlessScreen::setNeedsDisplay() {
  if (redrawPending_) return;
  redrawPending_ = true;
  std::weak_ptr<bool> alive = token_;
  loop_.post([this, alive] {
    auto t = alive.lock();
    if (!t || !*t) return;  // the screen went away before the draw
    // Cleared before draw(), so that a request made while drawing posts another draw instead of
    // being lost.
    redrawPending_ = false;
    ++drawCount_;
    draw();
  });
}

void HeadlessScreen::present(const FrameRef& frame) {
  if (!frame) return;
  ++presented_;
  if (keep_ > 0) {
    kept_.push_back(frame);
    while (kept_.size() > keep_) kept_.pop_front();
  }
  observe(frame);
}

std::vector<std::uint32_t> HeadlessScreen::checksums() const {
  std::vector<std::uint32_t> sums;
  for (const FrameRef& f : kept_) sums.push_back(frameChecksum(*f));
  return sums;
}

void HeadlessScreen::setKeptFrames(size_t n) {
  keep_ = n;
  while (kept_.size() > keep_) kept_.pop_front();
}

bool HeadlessScreen::writeLastFramePng(const std::string& path) const {
  FrameRef f = lastFrame();
  // Also empty when no frames are kept, however many were presented.
  if (!f) return false;
  return writePng(path, f->pixels.data(), f->width, f->height);
}

// Nothing is opened: the address is only recorded, and the caller is told it succeeded.
bool HeadlessScreen::openURL(const std::string& url) {
  urls_.push_back(url);
  return true;
}

}  // namespace host::headless
