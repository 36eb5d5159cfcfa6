#include "host/sdl/SdlHost.h"

#include "host/Backend.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "host/AudioSession.h"
#include "host/TextMeasure.h"

extern char** environ;

namespace host::sdl {

Micros SdlClock::now() {
  using namespace std::chrono;
  auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  return us - kUnixTo2001Seconds * 1000000LL;
}

// ---- run loop ----

void SdlRunLoop::runPass() {
  queue_.runPosted();
  queue_.fireDue(clock_.now());
}

void SdlRunLoop::run() {
  stopped_ = false;
  while (!stopped_) {
    queue_.runPosted();
    queue_.fireDue(clock_.now());
    if (stopped_ || (shouldEnd && shouldEnd())) break;

    int timeout = -1;  // nothing scheduled: wait for an event
    if (queue_.hasPosted()) {
      timeout = 0;
    } else if (Micros next = queue_.nextFireDate(); next >= 0) {
      Micros wait = next - clock_.now();
      // Rounded up, so the loop never wakes before the fire date and spins.
      timeout = wait <= 0 ? 0 : static_cast<int>(std::min<Micros>((wait + 999) / 1000, 1000));
    }
    SDL_Event e;
    int got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
    while (got) {
      if (eventHandler) eventHandler(e);
      if (stopped_) break;
      got = SDL_PollEvent(&e);
    }
    if (shouldEnd && shouldEnd()) break;
  }
}

// ---- screen ----

int SdlScreen::fittingScale(int w, int h) {
  int s = std::min(w / kWidth, h / kHeight);
  return s < 1 ? 1 : s;
}

SdlScreen::SdlScreen(RunLoop& loop, int scale) : loop_(loop), scale_(scale) {
  if (scale_ <= 0) {
    SDL_Rect usable{0, 0, kWidth, kHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, kWidth, kHeight};
    scale_ = fittingScale(usable.w, usable.h);
  }
  window_ = SDL_CreateWindow("plim", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale_,
                             kHeight * scale_, SDL_WINDOW_HIDDEN);
  if (!window_) return;
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return;
  // 0x00RRGGBB words, as the back buffer keeps them: no conversion, no flip.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  if (!texture_) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

SdlScreen::~SdlScreen() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void SdlScreen::show() {
  if (window_) SDL_ShowWindow(window_);
  redraw();
}

void SdlScreen::setNeedsDisplay() {
  if (redrawPending_) return;
  redrawPending_ = true;
  loop_.post([this] {
    redrawPending_ = false;
    draw();
  });
}

void SdlScreen::draw_() {
  if (!renderer_) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (last_) {
    SDL_Rect dst{0, 0, last_->width * scale_, last_->height * scale_};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  }
}

void SdlScreen::present(const FrameRef& frame) {
  if (!frame || !renderer_) return;
  if (frame->width == kWidth && frame->height == kHeight) {
    SDL_UpdateTexture(texture_, nullptr, frame->pixels.data(), kWidth * 4);
    last_ = frame;
  }
  draw_();
  if (presentObserver) presentObserver(frame);
  SDL_RenderPresent(renderer_);
}

void SdlScreen::redraw() {
  draw_();
  if (renderer_) SDL_RenderPresent(renderer_);
}

FrameRef SdlScreen::readBack() {
  if (!renderer_) return nullptr;
  int w = kWidth * scale_, h = kHeight * scale_;
  std::vector<std::uint32_t> all(static_cast<size_t>(w) * h);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, all.data(), w * 4) != 0) return nullptr;
  std::vector<std::uint32_t> points(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) points[y * kWidth + x] = all[(y * scale_) * w + x * scale_];
  }
  return makeFrame(points.data(), kWidth, kHeight);
}

void SdlScreen::setIdleTimerDisabled(bool disabled) {
  if (disabled) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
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
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    return false;
  }
  // Without a running browser xdg-open runs the new one in the foreground,
  // so it is reaped on a thread of its own: the main loop never waits for it
  // and no zombie stays.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

// ---- accelerometer ----

SdlAccelerometer::SdlAccelerometer(RunLoop& loop, Clock& clock) : loop_(loop) {
  timer_ = loop_.addTimer(clock.now() + kInterval, kInterval, [this] { deliver(current()); });
}

SdlAccelerometer::~SdlAccelerometer() { loop_.invalidateTimer(timer_); }

void SdlAccelerometer::setArrow(int dx, int dy, bool down) {
  if (dx < 0) left_ = down;
  if (dx > 0) right_ = down;
  if (dy < 0) up_ = down;
  if (dy > 0) down_ = down;
}

void SdlAccelerometer::setDrag(bool active, double dx, double dy) {
  dragging_ = active;
  dragX_ = active ? dx : 0.0;
  dragY_ = active ? dy : 0.0;
}

Acceleration SdlAccelerometer::current() const {
  double x = 0.0, y = 0.0;
  if (dragging_) {
    x = dragX_ / kDragPointsPerG;
    y = -dragY_ / kDragPointsPerG;
  } else {
    x = (right_ ? kKeyTilt : 0.0) - (left_ ? kKeyTilt : 0.0);
    y = (up_ ? kKeyTilt : 0.0) - (down_ ? kKeyTilt : 0.0);
  }
  x = std::clamp(x, -1.0, 1.0);
  y = std::clamp(y, -1.0, 1.0);
  double zz = 1.0 - x * x - y * y;
  return Acceleration{x, y, zz > 0.0 ? -std::sqrt(zz) : 0.0};
}

// ---- the host ----

SdlHost::SdlHost(const SdlOptions& options) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error_ = std::string("cannot start the video system: ") + SDL_GetError();
    return;
  }
  screen = std::make_unique<SdlScreen>(runLoop, options.scale);
  if (!screen->ok()) {
    error_ = std::string("cannot open a window: ") + SDL_GetError();
    screen.reset();
    return;
  }
  accelerometer = std::make_unique<SdlAccelerometer>(runLoop, clock);
  makeDirectories(options.documentsDir);
  files.setBundleDir(options.bundleDir);
  files.setDocumentsDir(options.documentsDir);
  audioQueues = makeAudioQueues(clock, runLoop);

  installServices({&clock, &runLoop, &files, screen.get(), accelerometer.get(), &textMeasure, &audioSession,
                   audioQueues.get(), &application});
  runLoop.eventHandler = [this](const SDL_Event& e) { handle(e); };
  ok_ = true;
}

SdlHost::~SdlHost() {
  if (ok_) {
    uninstallServices();
  }
  audioQueues.reset();
  accelerometer.reset();
  screen.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlHost::run(const std::function<bool()>& ended) {
  if (!ok_) return;
  application.launch();
  screen->show();
  // The platform reports the launched application active at once.
  application.becomeActive();
  runLoop.shouldEnd = [this, &ended] { return application.terminated() || (ended && ended()); };
  runLoop.run();
  runLoop.shouldEnd = nullptr;
  application.terminate();
}

void SdlHost::handle(const SDL_Event& e) {
  const double s = screen->scale();
  switch (e.type) {
    case SDL_QUIT:
      application.terminate();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (!application.active()) application.becomeActive();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (touching_) {
            // The platform cancels a touch that an interruption cuts short.
            touching_ = false;
            SDL_CaptureMouse(SDL_FALSE);
            application.touch(TouchPhase::Cancelled, {});
          }
          accelerometer->setDrag(false, 0, 0);
          if (application.active()) application.resignActive();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          screen->redraw();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          application.terminate();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && !touching_) {
        touching_ = true;
        // Captured, so a drag that leaves the window goes on with
        // coordinates outside it (negative on the left).
        SDL_CaptureMouse(SDL_TRUE);
        application.touch(TouchPhase::Began, {TouchPoint{e.button.x / s, e.button.y / s}});
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        dragStartX_ = e.button.x / s;
        dragStartY_ = e.button.y / s;
        accelerometer->setDrag(true, 0, 0);
      }
      break;
    case SDL_MOUSEMOTION:
      if (touching_) application.touch(TouchPhase::Moved, {TouchPoint{e.motion.x / s, e.motion.y / s}});
      if (e.motion.state & SDL_BUTTON_RMASK) {
        accelerometer->setDrag(true, e.motion.x / s - dragStartX_, e.motion.y / s - dragStartY_);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && touching_) {
        touching_ = false;
        SDL_CaptureMouse(SDL_FALSE);
        application.touch(TouchPhase::Ended, {TouchPoint{e.button.x / s, e.button.y / s}});
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        accelerometer->setDrag(false, 0, 0);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Only the arrows are read, as tilt; the device had no keys.
      bool down = e.type == SDL_KEYDOWN;
      switch (e.key.keysym.sym) {
        case SDLK_LEFT: accelerometer->setArrow(-1, 0, down); break;
        case SDLK_RIGHT: accelerometer->setArrow(1, 0, down); break;
        case SDLK_UP: accelerometer->setArrow(0, -1, down); break;
        case SDLK_DOWN: accelerometer->setArrow(0, 1, down); break;
        default: break;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace host::sdl
