/*
 * Shows frames in an SDL window by keeping the last good one in a texture and drawing it, scaled
 * and centred, over black. present() uploads a frame, draws it and puts it to the window, while
 * redraw() repeats the drawing from the texture alone. resized() keeps two placements, one for
 * pointer positions and one for drawing. A null renderer_ means that setup failed or the screen
 * was abandoned, and the drawing methods then return early.
 */
#include "host/sdl/SdlScreen.h"

#include <SDL.h>

#include "host/sdl/DisplayLoss.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/WebOpener.h"

namespace host::sdl {

int SdlScreen::fittingScale(int w, int h) {
  // Whole-number division: 1000x1000 gives min(3, 2) = 2. A 300x480 window gives 0, raised to 1 so
  // that viewPoint never divides by zero.
  int s = std::min(w / kWidth, h / kHeight);
  return s < 1 ? 1 : s;
}

SdlScreen::Placement SdlScreen::placement(int w, int h) {
  int s = fittingScale(w, h);
  // Floor division, so an overhang splits like a margin does.
  auto half = [](int d) { return d >= 0 ? d / 2 : -((-d + 1) / 2); };
  // A 1000x1000 window gives scale 2 at (180, 20). One 301 wide overhangs by 19, and half(-19) is
  // -10 where plain division would give -9.
  return Placement{half(w - kWidth * s), half(h - kHeight * s), s};
}

TouchPoint SdlScreen::viewPoint(const Placement& at, double windowX, double windowY) {
  // Not clamped: with the frame at x 180 and scale 2, window x 200 is point 10 and window x 100 is
  // point -40.
  return TouchPoint{(windowX - at.x) / at.scale, (windowY - at.y) / at.scale};
}

SdlScreen::SdlScreen(RunLoop& loop, int scale) : loop_(loop), scale_(scale) {
  if (scale_ <= 0) {
    SDL_Rect usable{0, 0, kWidth, kHeight};
    int got = -1;
    if (!onDisplay([&] { got = SDL_GetDisplayUsableBounds(0, &usable); })) return;
    // A failed query counts as a screen of just one frame, so the scale becomes 1.
    if (got != 0) usable = SDL_Rect{0, 0, kWidth, kHeight};
    scale_ = fittingScale(usable.w, usable.h);
  }
  // The frame is drawn in software, so the window is too: the window's
  // own surface put to the display, never an OpenGL context, whose driver
  // may crash when the display connection is lost while it is being made.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Each step kept at once, so that a loss in the next lets go of what was
  // made without calling on the display.
  if (!onDisplay([&] {
        window_ = SDL_CreateWindow("plim", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale_,
                                   kHeight * scale_, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
      }) || !window_) {
    return;
  }
  place_ = pixelPlace_ = Placement{0, 0, scale_};
  if (!onDisplay([&] { renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE); }) || !renderer_) {
    renderer_ = nullptr;
    return;
  }
  // 0x00RRGGBB words, as the back buffer keeps them: no conversion, no flip.
  if (!onDisplay([&] {
        texture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
      })) {
    // After a loss the renderer is dropped, not destroyed, and ok() turns false. window_ stays
    // set, so the owner calls abandon() before deleting the screen.
    renderer_ = nullptr;
    return;
  }
  if (!texture_) {
    // The display still answers here, so the renderer is properly destroyed. Clearing the pointer
    // keeps the destructor from destroying it again.
    onDisplay([&] { SDL_DestroyRenderer(renderer_); });
    renderer_ = nullptr;
    return;
  }
  if (!onDisplay([&] {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
      })) {
    renderer_ = nullptr;
    return;
  }
  resized();
  // resized() reports nothing, so a loss during it is looked for here.
  if (displayLost()) renderer_ = nullptr;
}

void SdlScreen::resized() {
  if (!window_ || !renderer_) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  place_ = placement(w, h);
  int pw = 0, ph = 0;
  int got = -1;
  if (!onDisplay([&] { got = SDL_GetRendererOutputSize(renderer_, &pw, &ph); })) return;
  if (got != 0 || pw <= 0 || ph <= 0) {
    pw = w;
    ph = h;
  }
  // Where a 320x480 window has 640x960 pixels, place_ gets scale 1 and pixelPlace_ scale 2.
  pixelPlace_ = placement(pw, ph);
  redraw();
}

SdlScreen::~SdlScreen() {
  onDisplay([this] {
    // The texture goes first, because destroying a renderer frees its textures too.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
  });
}

void SdlScreen::abandon() {
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

void SdlScreen::show() {
  if (window_) onDisplay([this] { SDL_ShowWindow(window_); });
  redraw();
}

void SdlScreen::setNeedsDisplay() {
  // Several requests before the loop gets to the posted draw share that one draw.
  if (redrawPending_) return;
  redrawPending_ = true;
  loop_.post([this] {
    // Cleared before drawing, so a request made during draw() posts another. The task holds this,
    // so the screen must outlive it.
    redrawPending_ = false;
    draw();
  });
}

void SdlScreen::draw_() {
  if (!renderer_) return;
  const Placement& at = pixelPlace_;
  const SDL_Rect dst{at.x, at.y, kWidth * at.scale, kHeight * at.scale};
  // Before the first upload the texture holds no picture, so only black is drawn.
  const bool framed = last_ != nullptr;
  onDisplay([&] {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (framed) SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  });
}

void SdlScreen::present(const FrameRef& frame) {
  if (!frame || !renderer_) return;
  // A frame of another size would not match the texture or the row length below, so the previous
  // picture is shown again.
  if (frame->width == kWidth && frame->height == kHeight) {
    const void* pixels = frame->pixels.data();
    onDisplay([&] { SDL_UpdateTexture(texture_, nullptr, pixels, kWidth * 4); });
    last_ = frame;
  }
  draw_();
  // What the window is about to show, for the observer (costly: only when
  // someone watches).
  if (observed()) observe(readBack());
  // Comes after readBack(), since SDL leaves the back buffer undefined once presented.
  onDisplay([this] { SDL_RenderPresent(renderer_); });
}

TouchPoint SdlScreen::viewPoint(double windowX, double windowY) const {
  return viewPoint(place_, windowX, windowY);
}

void SdlScreen::redraw() {
  draw_();
  if (renderer_) onDisplay([this] { SDL_RenderPresent(renderer_); });
}

void SdlScreen::raise() {
  if (window_) onDisplay([this] { SDL_RaiseWindow(window_); });
}

FrameRef SdlScreen::readBack() {
  if (!renderer_) return nullptr;
  int w = 0, h = 0;
  int got = -1;
  if (!onDisplay([&] { got = SDL_GetRendererOutputSize(renderer_, &w, &h); }) || got != 0 || w <= 0 || h <= 0) {
    return nullptr;
  }
  std::vector<std::uint32_t> all(static_cast<size_t>(w) * h);
  std::uint32_t* into = all.data();
  // Reset so that the size query's success can't pass for this read's.
  got = -1;
  if (!onDisplay([&] { got = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, into, w * 4); }) ||
      got != 0) {
    return nullptr;
  }
  // Points the window cuts off read as black.
  const Placement& at = pixelPlace_;
  std::vector<std::uint32_t> points(static_cast<size_t>(kWidth) * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    // With the frame at y 20 and scale 2, point row 5 is read from pixel row 30.
    int wy = at.y + y * at.scale;
    if (wy < 0 || wy >= h) continue;
    for (int x = 0; x < kWidth; ++x) {
      int wx = at.x + x * at.scale;
      if (wx >= 0 && wx < w) points[y * kWidth + x] = all[static_cast<size_t>(wy) * w + wx];
    }
  }
  return makeFrame(points.data(), kWidth, kHeight);
}

void SdlScreen::setIdleTimerDisabled(bool disabled) {
  onDisplay([disabled] {
    if (disabled) {
      SDL_DisableScreenSaver();
    } else {
      SDL_EnableScreenSaver();
    }
  });
}

bool SdlScreen::isWebAddress(const std::string& url) {
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  size_t rest = starts("https://") ? 8 : starts("http://") ? 7 : 0;
  if (rest == 0 || url.size() == rest) return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

bool SdlScreen::openURL(const std::string& url) {
  if (!isWebAddress(url)) return false;
  const std::string problem = openWebAddress(url);
  if (problem.empty()) return true;
  std::fprintf(stderr, "plim: %s\n", problem.c_str());
  return false;
}

}  // namespace host::sdl
