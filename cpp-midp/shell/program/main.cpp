// The plim program: the game in a window, or headless on virtual time.
#include <cstdio>

#include "PlimProgram.h"
#include "plimAppDelegate.h"

#ifdef PLIM_HAVE_SDL
#include "host/sdl/SdlHost.h"
#endif

#ifdef PLIM_HAVE_GAME
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/MIDletEnvironment.h"
#endif

namespace {

PlimGame theGame() {
  PlimGame g;
#ifdef PLIM_HAVE_GAME
  g.environment.initialize = [] { return defaultpkg::MIDletEnvironment::initializeMIDletEnvironment(); };
  g.environment.finalize = [](plimAppDelegate::MIDletRef m) {
    defaultpkg::MIDletEnvironment::finalizeMIDletEnvironment(m);
  };
  g.tickNumber = [] { return static_cast<long long>(defaultpkg::AppQELplim::tickNumber); };
#endif
  return g;
}

#ifdef PLIM_HAVE_SDL
int runWindowed(const PlimOptions& o, const PlimGame& game) {
  host::sdl::SdlHost h(host::sdl::SdlOptions{o.scale, o.bundleDir, o.dataDir});
  if (!h.ok()) {
    std::fprintf(stderr, "plim: %s\n", h.error().c_str());
    return 1;
  }
  FrameRecorder recorder(o);
  recorder.tickSource = game.tickNumber;
  if (!o.framesDir.empty()) {
    // What the window shows, read back at one pixel per point.
    h.screen->presentObserver = [&](const host::FrameRef&) { recorder.onPresent(h.screen->readBack()); };
  }
  plimAppDelegate delegate(game.environment);
  h.application.setDelegate(&delegate);
  const host::Micros end = o.ticks >= 0 ? h.clock.now() + o.ticks * 60000 : -1;
  if (end >= 0) h.runLoop.addTimer(end, 0, [] {});  // wakes the loop to end on time
  h.run([&] { return delegate.applicationHasEnded() || (end >= 0 && h.clock.now() >= end); });
  h.application.setDelegate(nullptr);
  h.screen->presentObserver = nullptr;
  return recorder.failed() ? 1 : 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef PLIM_HAVE_SDL
  WindowedRun windowed = runWindowed;
#else
  WindowedRun windowed;
#endif
  return plimMain(argc, argv, windowed, theGame());
}
