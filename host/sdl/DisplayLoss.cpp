#include "host/sdl/DisplayLoss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "host/Folder.h"

namespace host::sdl {
namespace {

std::atomic<bool> gLost{false};
std::atomic<bool> gDestroyed{false};
std::atomic<bool> gShown{false};
std::atomic<unsigned long> gWindow{0};
std::atomic<bool> gOtherErrorTold{false};
bool gWatching = false;
struct sigaction gEarlierAbort {};

void say(const char* line) { (void)!::write(2, line, std::strlen(line)); }

const char* lostLine() {
  return gShown ? "plim: the window's display connection was lost (the X server ended, or the window was killed); "
                  "the game ended at once\n"
                : "plim: the window's display connection was lost (the X server ended, or the window was killed) "
                  "while the window was being made; the game did not start\n";
}

// An abort is the loss only when the connection is gone: then it is Xlib
// (or SDL) failing on what it could not read, and the run ends as on the
// loss. Otherwise it is what it is, with its default action.
void onAbort(int) {
  if (gLost.load() || anXConnectionClosed()) {
    gLost = true;
    if (DisplayCall* call = currentDisplayCall()) siglongjmp(call->at, 1);
    // Outside any call of ours (another thread's): only what is safe here,
    // the line and the status; a temporary left goes with the next run.
    say(lostLine());
    ::_exit(1);
  }
  ::sigaction(SIGABRT, &gEarlierAbort, nullptr);
  ::raise(SIGABRT);
}

#if defined(SDL_VIDEO_DRIVER_X11)
int onIOError(Display*) { connectionLost(); }

// Xlib's default ends the process on any error. A request on the window
// failing means another client destroyed it; any other is told once and the
// run goes on, as the request's own caller finds it failed.
int onXError(Display*, XErrorEvent* e) {
  const unsigned long window = gWindow.load();
  if (window != 0 && e->resourceid == window) {
    gDestroyed = true;
    return 0;
  }
  if (!gOtherErrorTold.exchange(true)) {
    char line[160];
    std::snprintf(line, sizeof line, "plim: the X server refused a request (error %d, request %d.%d); the game goes on\n",
                  e->error_code, e->request_code, e->minor_code);
    say(line);
  }
  return 0;
}

using IOHandler = int (*)(Display*);
using ErrorHandler = int (*)(Display*, XErrorEvent*);

// The Xlib SDL itself uses, loaded already or loaded now (SDL loads the
// same one when it starts its X11 driver).
void setXlibHandlers() {
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) x11 = dlopen("libX11.so.6", RTLD_LAZY);
  if (!x11) return;
  using SetIO = IOHandler (*)(IOHandler);
  using SetError = ErrorHandler (*)(ErrorHandler);
  if (auto setIO = reinterpret_cast<SetIO>(dlsym(x11, "XSetIOErrorHandler"))) setIO(onIOError);
  if (auto setError = reinterpret_cast<SetError>(dlsym(x11, "XSetErrorHandler"))) setError(onXError);
  // Kept loaded: the handlers live in the process's Xlib for the run.
}
#endif

}  // namespace

DisplayCall*& currentDisplayCall() {
  static thread_local DisplayCall* call = nullptr;
  return call;
}

bool displayLost() { return gLost; }
bool windowDestroyed() { return gDestroyed; }

void connectionLost() {
  gLost = true;
  if (DisplayCall* call = currentDisplayCall()) siglongjmp(call->at, 1);
  // A call that is not ours (none is known to be made): the run cannot go
  // back into it, so it ends here, its outputs' temporaries first. Not
  // exit(): the libraries' clean-up would call on the lost connection.
  say(lostLine());
  endingAtOnce();
  ::_exit(1);
}

bool anXConnectionClosed() {
  static const char kXSocket[] = "/.X11-unix/X";
  for (int fd = 0; fd < 1024; ++fd) {
    sockaddr_storage peer;
    socklen_t size = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) continue;
    bool x = false;
    if (peer.ss_family == AF_UNIX) {
      // A path, or an abstract name (a zero byte first): the server's
      // socket, whose name ends in .X11-unix/X<display>.
      const auto& un = reinterpret_cast<const sockaddr_un&>(peer);
      const std::size_t length = size > offsetof(sockaddr_un, sun_path) ? size - offsetof(sockaddr_un, sun_path) : 0;
      for (std::size_t i = 0; !x && i + sizeof kXSocket - 1 <= length; ++i) {
        x = std::memcmp(un.sun_path + i, kXSocket, sizeof kXSocket - 1) == 0;
      }
    } else if (peer.ss_family == AF_INET || peer.ss_family == AF_INET6) {
      const unsigned port = ntohs(peer.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in&>(peer).sin_port
                                                            : reinterpret_cast<const sockaddr_in6&>(peer).sin6_port);
      x = port >= 6000 && port < 6100;
    }
    if (!x) continue;
    pollfd p{fd, POLLRDHUP, 0};
    if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR))) return true;
  }
  return false;
}

void watchDisplay() {
  gLost = false;
  gDestroyed = false;
  gShown = false;
  gWindow = 0;
  gOtherErrorTold = false;
#if defined(SDL_VIDEO_DRIVER_X11)
  setXlibHandlers();
#endif
  if (gWatching) return;
  struct sigaction act {};
  act.sa_handler = onAbort;
  sigemptyset(&act.sa_mask);
  // Not blocked while it runs, so that going back to onDisplay() leaves it
  // caught as before.
  act.sa_flags = SA_NODEFER;
  ::sigaction(SIGABRT, &act, &gEarlierAbort);
  gWatching = true;
}

void stopWatchingDisplay() {
  if (!gWatching) return;
  ::sigaction(SIGABRT, &gEarlierAbort, nullptr);
  gWatching = false;
}

void holdXlibHandlers() {
#if defined(SDL_VIDEO_DRIVER_X11)
  setXlibHandlers();
#endif
}

void setWatchedWindow(unsigned long window) { gWindow = window; }
void setWindowShown() { gShown = true; }

}  // namespace host::sdl
