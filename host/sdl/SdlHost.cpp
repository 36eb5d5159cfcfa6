#include "host/sdl/SdlHost.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>

#include "host/Backend.h"
#include "host/Folder.h"
#include "host/sdl/DisplayLoss.h"

namespace host::sdl {
namespace {

// The X window of the SDL window, whose errors mean it was destroyed.
unsigned long xWindowOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) return info.info.x11.window;
#else
  (void)window;
#endif
  return 0;
}

}  // namespace

SdlHost::SdlHost(const SdlOptions& options) {
  // Before SDL's first X call, so that a loss or an X error at any moment
  // is met by the program's own handling.
  watchDisplay();
  int started = -1;
  if (!onDisplay([&] { started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }) || started != 0) {
    error_ = displayLost() ? "" : std::string("cannot start the video system: ") + SDL_GetError();
    return;
  }
  holdXlibHandlers();
  screen = std::make_unique<SdlScreen>(runLoop, options.scale);
  if (!screen->ok()) {
    error_ = displayLost() ? "" : std::string("cannot open a window: ") + SDL_GetError();
    screen->abandon();
    screen.reset();
    return;
  }
  setWatchedWindow(xWindowOf(screen->window()));
  accelerometer = std::make_unique<SdlAccelerometer>(runLoop, clock);
  makeDirectories(options.documentsDir, 0700);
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
  // With the connection lost, taking the window down (here or by quitting
  // the video system) would call on it: everything is let go as it is, as
  // the process is ending.
  if (displayLost() && screen) screen->abandon();
  screen.reset();
  if (!displayLost()) onDisplay([] { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); });
  stopWatchingDisplay();
}

std::string SdlHost::videoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

bool SdlHost::displayLost() const { return host::sdl::displayLost(); }

bool SdlHost::windowDestroyed() const { return host::sdl::windowDestroyed(); }

bool SdlHost::hasDisplay() const {
  std::string d = videoDriver();
  return !d.empty() && d != "offscreen" && d != "dummy";
}

bool SdlHost::driverAskedFor() const {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const std::string d = videoDriver();
  return asked && !d.empty() && SDL_strcasecmp(asked, d.c_str()) == 0;
}

void SdlHost::run(const std::function<bool()>& ended) {
  if (!ok_) return;
  runLifecycle(
      application,
      [&] {
        runLoop.shouldEnd = [this, &ended] {
          return application.terminated() || host::sdl::displayLost() || host::sdl::windowDestroyed() ||
                 (ended && ended());
        };
        runLoop.run();
        runLoop.shouldEnd = nullptr;
      },
      [this] {
        screen->show();
        setWindowShown();
      });
}

void SdlHost::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      application.terminate();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (!application.active()) {
            // The active game shows whole, as on the device: a window that
            // took the focus and stayed open over this one goes under it.
            screen->raise();
            application.becomeActive();
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (touching_) {
            // The platform cancels a touch that an interruption cuts short.
            touching_ = false;
            onDisplay([] { SDL_CaptureMouse(SDL_FALSE); });
            application.touch(TouchPhase::Cancelled, {});
          }
          accelerometer->setDrag(false, 0, 0);
          if (application.active()) application.resignActive();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          screen->redraw();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          screen->resized();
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
        onDisplay([] { SDL_CaptureMouse(SDL_TRUE); });
        application.touch(TouchPhase::Began, {screen->viewPoint(e.button.x, e.button.y)});
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        dragStart_ = screen->viewPoint(e.button.x, e.button.y);
        accelerometer->setDrag(true, 0, 0);
      }
      break;
    case SDL_MOUSEMOTION:
      if (touching_) application.touch(TouchPhase::Moved, {screen->viewPoint(e.motion.x, e.motion.y)});
      if (e.motion.state & SDL_BUTTON_RMASK) {
        TouchPoint at = screen->viewPoint(e.motion.x, e.motion.y);
        accelerometer->setDrag(true, at.x - dragStart_.x, at.y - dragStart_.y);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && touching_) {
        touching_ = false;
        onDisplay([] { SDL_CaptureMouse(SDL_FALSE); });
        application.touch(TouchPhase::Ended, {screen->viewPoint(e.button.x, e.button.y)});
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
