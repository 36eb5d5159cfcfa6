#pragma once
// The SDL2 backend of the host: a window showing the 320x480 frame scaled by
// a whole factor, the mouse as the one touch, the arrow keys (or a drag with
// the right button) as tilt, focus changes as activity changes, closing the
// window as termination, and real audio output. No SDL header is needed by
// its users.
#include <functional>
#include <memory>
#include <string>

#include "host/Application.h"
#include "host/AudioQueue.h"
#include "host/FixedTextMeasure.h"
#include "host/Files.h"
#include "host/sdl/SdlAccelerometer.h"
#include "host/sdl/SdlAudio.h"
#include "host/sdl/SdlClock.h"
#include "host/sdl/SdlRunLoop.h"
#include "host/sdl/SdlScreen.h"

union SDL_Event;

namespace host::sdl {

struct SdlOptions {
  int scale = 0;  // 0: the largest whole factor that fits the screen
  std::string bundleDir;
  std::string documentsDir;
};

// The complete backend. Creating one opens the window (hidden until
// launched) and installs every service; destroying it uninstalls them.
class SdlHost {
 public:
  explicit SdlHost(const SdlOptions& options);
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // False (with error()) when no window could be made.
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  // SDL's video driver, and whether it shows anything: without a display SDL
  // falls back to drivers that draw off-screen.
  std::string videoDriver() const;
  bool hasDisplay() const;
  // Whether the driver in use is the one SDL_VIDEODRIVER names: an unseen
  // window is wanted only then, not when SDL fell back to one because the
  // display could not be reached.
  bool driverAskedFor() const;
  // Whether the window's X connection was lost (the server ended, or the
  // window's client was killed), at any moment from the start: no call
  // reaches the connection after that, and the run ends as if the window had
  // been closed (or, lost while the window was made, the host is not ok()).
  bool displayLost() const;
  // Whether another client destroyed the window: the run ends as if it had
  // been closed.
  bool windowDestroyed() const;

  // Launches the application, shows the window, sends the first
  // become-active, then runs until the application is terminated (the
  // window was closed) or `ended` holds after a pass; then terminates it.
  void run(const std::function<bool()>& ended);

  SdlClock clock;
  SdlRunLoop runLoop{clock};
  std::unique_ptr<SdlScreen> screen;
  std::unique_ptr<SdlAccelerometer> accelerometer;
  Files files;
  FixedTextMeasure textMeasure;  // the same fixed metrics as headless
  SdlAudioSession audioSession;
  std::unique_ptr<AudioQueues> audioQueues;
  Application application;

 private:
  void handle(const SDL_Event& e);
  bool ok_ = false;
  std::string error_;
  bool touching_ = false;
  TouchPoint dragStart_;
};

}  // namespace host::sdl
