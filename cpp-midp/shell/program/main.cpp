// The plim program: the game in a window, or headless on virtual time.
#include <cstdio>
#include <memory>

#include "InputRecorder.h"
#include "PlimProgram.h"
#include "TheGame.h"
#include "com/kestrovane/platform/media/AudioPlayer.h"
#include "host/RecordingClock.h"
#include "defaultpkg/AppQELplim.h"
#include "plimAppDelegate.h"

#ifdef PLIM_HAVE_SDL
#include "host/sdl/SdlHost.h"
#endif

namespace {

#ifdef PLIM_HAVE_SDL
int runWindowed(const PlimOptions& o, const PlimGame& game) {
  host::sdl::SdlHost h(host::sdl::SdlOptions{o.scale, o.bundleDir, o.dataDir});
  if (!h.ok() && h.displayLost()) {
    std::fprintf(stderr, "plim: the window's display connection was lost (the X server ended, or the window was "
                         "killed) while the window was being made; the game did not start\n");
    return 1;
  }
  if (!h.ok()) {
    std::fprintf(stderr, "plim: %s; without a display, run with --headless\n", h.error().c_str());
    return 1;
  }
  if (!h.hasDisplay() && (o.ticks < 0 || !h.driverAskedFor())) {
    // An off-screen window would run, unseen, for ever; and one SDL fell
    // back to, the display gone or never there, is no window the user saw:
    // it runs only when asked for by name, and then for --ticks N.
    std::fprintf(stderr, "plim: no display found (video driver \"%s\"); run with --headless%s\n",
                 h.videoDriver().c_str(), h.driverAskedFor() ? ", or give --ticks N" : "");
    return 1;
  }
  FrameRecorder recorder(o);
  recorder.tickSource = game.tickNumber;
  if (!o.framesDir.empty()) {
    h.screen->setFrameObserver([&recorder](const host::FrameRef& f) { recorder.onPresent(f); });
  }
  std::unique_ptr<InputRecorder> input;
  std::unique_ptr<host::RecordingClock> readings;
  if (!o.recordPath.empty()) {
    input = std::make_unique<InputRecorder>(o.recordPath, game.tickNumber);
    if (!input->ok()) {
      std::fprintf(stderr, "plim: %s\n", input->error().c_str());
      return 1;
    }
    // From the first pass of the loop on: the launch's own activation is
    // the replay's too, and must not be recorded as a second one.
    h.runLoop.addTimer(h.clock.now(), 0, [&] { input->attach(h.application, *h.accelerometer); });
    // Every read of the time by the game and the runtime, from the launch
    // on: a replay gives the same readings back, so it plays what the
    // machine did (late ticks, stalls, a lost focus), not an ideal of it.
    input->startClock(h.clock.now());
    readings = std::make_unique<host::RecordingClock>(h.clock, [&](host::Micros t) { input->clockRead(t); });
    host::installClock(readings.get());
    // And when the sound device finished each piece of a sound: it runs at
    // its own pace, and a playing sound holds the game back.
    input->startSounds();
    h.audioQueues->setDeliveryObserver([&](std::uint64_t q) { input->soundPlayed(q); });
    // And each step of a fade, which falls due on the machine's time.
    com::kestrovane::platform::media::AudioPlayer::setFadeStepObserver([&] { input->soundFaded(); });
  }
  plimAppDelegate delegate(game.environment);
  h.application.setDelegate(&delegate);
  // --ticks N counts the game's ticks, not the time they should take: a busy
  // machine runs them late, never fewer. The run ends once tick N has run
  // and what it posted (its picture) has too, before tick N + 1 can start.
  bool lastTickDone = false;
  bool lastTickMarked = false;
  auto ticksRanOut = [&] {
    if (o.ticks < 0 || game.tickNumber() < o.ticks) return false;
    if (!h.runLoop.hasPosted()) return true;
    if (!lastTickMarked) {
      // Something that posts again and again still lets the run end.
      lastTickMarked = true;
      h.runLoop.post([&] { lastTickDone = true; });
    }
    return lastTickDone;
  };
  // A stop signal only takes note; the loop, which may wait for events with
  // the game paused, wakes often enough to end soon after one.
  h.runLoop.addTimer(h.clock.now() + 100000, 100000, [] {});
  h.run([&] {
    return delegate.applicationHasEnded() || recorder.failed() || (input && input->failed()) ||
           ticksRanOut() || StopSignals::caught() != 0;
  });
  h.application.setDelegate(nullptr);
  h.screen->setFrameObserver(nullptr);
  if (readings) host::installClock(&h.clock);
  if (input) {
    h.audioQueues->setDeliveryObserver(nullptr);
    com::kestrovane::platform::media::AudioPlayer::setFadeStepObserver(nullptr);
  }
  if (h.displayLost()) {
    std::fprintf(stderr, "plim: the window's display connection was lost (the X server ended, or the window was "
                         "killed); the game ended as if its window had been closed\n");
  } else if (h.windowDestroyed()) {
    std::fprintf(stderr, "plim: the window was destroyed by another program; the game ended as if it had been "
                         "closed\n");
  }
  bool recorded = true;
  if (input && !input->finish()) {
    std::fprintf(stderr, "plim: %s\n", input->error().c_str());
    recorded = false;
  }
  if (recorder.failed() || !recorded || h.displayLost()) return 1;
  return recorder.tookEveryChosenFrame() ? 0 : 1;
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
