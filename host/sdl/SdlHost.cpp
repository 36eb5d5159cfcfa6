#include "host/sdl/SdlHost.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "host/Backend.h"
#include "host/Folder.h"

namespace host::sdl {
namespace {

std::atomic<bool> gDisplayLost{false};

#if defined(SDL_VIDEO_DRIVER_X11)
// The display whose loss the run may survive: the window's, once Xlib has
// been told to return from its loss.
std::atomic<Display*> gKeptDisplay{nullptr};

void keepRunning(Display*, void*) {}

[[noreturn]] void endLostWhileMakingWindow() {
  static const char kLine[] =
      "plim: the window's display connection was lost (the X server ended, or the window was killed) while the "
      "window was being made; the game did not start\n";
  (void)!::write(2, kLine, sizeof kLine - 1);
  // What the run has made so far (the --record temporary) goes first.
  endingAtOnce();
  ::_exit(1);
}

int onConnectionLost(Display* display) {
  gDisplayLost = true;
  if (display && display == gKeptDisplay.load()) return 0;
  // Lost while the window is still being made and shown (or on a
  // connection of SDL's own): nothing of the game has run yet that needs
  // cleaning up, and the process ends now, with its own line. Not exit():
  // the libraries' own clean-up would call on the lost display.
  endLostWhileMakingWindow();
}

// A server that ends in the middle of a reply can also make Xlib abort on
// its own assertion ("too much data requested") rather than call the loss
// handler. Until the window is shown, an abort is told as that loss, the
// likeliest cause there, with the line and status of any other.
std::atomic<bool> gMakingWindow{false};
struct sigaction gEarlierAbort {};

void onAbortWhileMakingWindow(int) {
  if (gMakingWindow.load()) endLostWhileMakingWindow();
  ::sigaction(SIGABRT, &gEarlierAbort, nullptr);
  ::raise(SIGABRT);
}

void tellAbortAsLossFromStart() {
  struct sigaction act {};
  act.sa_handler = onAbortWhileMakingWindow;
  sigemptyset(&act.sa_mask);
  gMakingWindow = true;
  ::sigaction(SIGABRT, &act, &gEarlierAbort);
}
#endif

// The window is made and shown (or could not be): an abort is an abort again.
void windowMakingEnded() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!gMakingWindow.exchange(false)) return;
  ::sigaction(SIGABRT, &gEarlierAbort, nullptr);
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)

using SetHandler = int (*(*)(int (*)(Display*)))(Display*);
using SetExitHandler = void (*)(Display*, void (*)(Display*, void*), void*);

// The Xlib SDL itself uses (it is linked to it, so it is loaded already).
void* loadedXlib() { return dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD); }
#endif

// On a lost connection Xlib ends the process from within whichever call
// found it (exit status 1, nothing cleaned up, no recording, no save), and
// the libraries' exit handlers may crash on the way. The handler is set
// before SDL makes its first X call, so that a loss at any moment is told;
// once the window is shown, Xlib 1.7 on is asked to return from the loss,
// so that the run ends as if the window had been closed.
void catchConnectionLossFromStart() {
#if defined(SDL_VIDEO_DRIVER_X11)
  gKeptDisplay = nullptr;
  void* x11 = loadedXlib();
  if (!x11) return;
  tellAbortAsLossFromStart();
  if (auto setHandler = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"))) setHandler(onConnectionLost);
  dlclose(x11);  // SDL's own hold keeps the library loaded
#endif
}

void surviveConnectionLoss(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  void* x11 = loadedXlib();
  if (!x11) return;
  auto setHandler = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"));
  auto setExitHandler = reinterpret_cast<SetExitHandler>(dlsym(x11, "XSetIOErrorExitHandler"));
  if (setHandler && setExitHandler) {
    setExitHandler(info.info.x11.display, keepRunning, nullptr);
    gKeptDisplay = info.info.x11.display;
  }
  // Again, should SDL have set one of its own meanwhile.
  if (setHandler) setHandler(onConnectionLost);
  dlclose(x11);
#else
  (void)window;
#endif
}

}  // namespace

SdlHost::SdlHost(const SdlOptions& options) {
  gDisplayLost = false;
  catchConnectionLossFromStart();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error_ = std::string("cannot start the video system: ") + SDL_GetError();
    windowMakingEnded();
    return;
  }
  screen = std::make_unique<SdlScreen>(runLoop, options.scale);
  if (!screen->ok()) {
    error_ = std::string("cannot open a window: ") + SDL_GetError();
    screen.reset();
    windowMakingEnded();
    return;
  }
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
  // the video system) would wait for the server for ever.
  if (gDisplayLost && screen) screen->abandon();
  screen.reset();
  if (!gDisplayLost) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string SdlHost::videoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

bool SdlHost::displayLost() const { return gDisplayLost; }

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
          return application.terminated() || gDisplayLost || (ended && ended());
        };
        runLoop.run();
        runLoop.shouldEnd = nullptr;
      },
      [this] {
        screen->show();
        // Only now: showing the window waits for the server's answer, and
        // a wait on a lost connection that Xlib returns from never ends.
        surviveConnectionLoss(screen->window());
        windowMakingEnded();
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
            SDL_CaptureMouse(SDL_FALSE);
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
        SDL_CaptureMouse(SDL_TRUE);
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
        SDL_CaptureMouse(SDL_FALSE);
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
