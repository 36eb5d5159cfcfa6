#pragma once
// The SDL2 backend of the host: a window showing the 320x480 frame scaled by
// a whole factor, the mouse as the one touch, the arrow keys (or a drag with
// the right button) as tilt, focus changes as activity changes, closing the
// window as termination, and real audio output. No SDL header is needed by
// its users.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/Accelerometer.h"
#include "host/Application.h"
#include "host/AudioQueue.h"
#include "host/Clock.h"
#include "host/Files.h"
#include "host/RunLoop.h"
#include "host/Screen.h"
#include "host/TimerQueue.h"
#include "host/sdl/SdlAudio.h"
#include "host/headless/HeadlessTextMeasure.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace host::sdl {

// The system clock.
class SdlClock : public Clock {
 public:
  Micros now() override;
};

// Waits in SDL's event wait with the next fire date as its timeout.
class SdlRunLoop : public QueueRunLoop {
 public:
  explicit SdlRunLoop(Clock& clock) : clock_(clock) {}
  void runPass() override;
  void run() override;

  // Each window or input event, on the loop.
  std::function<void(const SDL_Event&)> eventHandler;
  // Checked after every pass; true ends run().
  std::function<bool()> shouldEnd;

 private:
  Clock& clock_;
};

class SdlScreen : public Screen {
 public:
  SdlScreen(RunLoop& loop, int scale);
  ~SdlScreen() override;
  bool ok() const { return renderer_ != nullptr; }

  void setNeedsDisplay() override;
  void present(const FrameRef& frame) override;
  void setIdleTimerDisabled(bool disabled) override;
  // http and https addresses only, opened by xdg-open started directly with
  // the address as its one argument (no shell); true once it is started,
  // without waiting for it.
  bool openURL(const std::string& url) override;

  void show();
  // Draws the last frame again (the window was uncovered).
  void redraw();
  int scale() const { return scale_; }
  // Called for every presented frame, before it reaches the window; the
  // observer may read back what the window is about to show.
  std::function<void(const FrameRef&)> presentObserver;
  // The window's picture as drawn so far, one pixel per point (the top left
  // pixel of each scaled block); only valid inside the observer.
  FrameRef readBack();

  // The whole factor that fits a 320x480 frame into w x h (at least 1).
  static int fittingScale(int w, int h);
  // An address openURL hands on: http or https, with only printable ASCII
  // and no blanks, so it reaches the browser as the one address it is.
  static bool isWebAddress(const std::string& url);

 private:
  void draw_();
  RunLoop& loop_;
  int scale_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool redrawPending_ = false;
  FrameRef last_;
};

// Tilt from the keyboard or the right mouse button, sampled at a fixed rate.
class SdlAccelerometer : public Accelerometer {
 public:
  static constexpr Micros kInterval = 40000;
  static constexpr double kKeyTilt = 0.5;  // g per arrow key
  static constexpr double kDragPointsPerG = 200.0;

  explicit SdlAccelerometer(RunLoop& loop, Clock& clock);
  ~SdlAccelerometer() override;
  void setArrow(int dx, int dy, bool down);  // one of the four arrows
  void setDrag(bool active, double dx, double dy);
  // The sample that the present key and drag state give: the phone lies
  // face up ((0, 0, -1) at rest) and tips by the tilt in x and y.
  Acceleration current() const;

 private:
  RunLoop& loop_;
  RunLoop::TimerId timer_ = 0;
  bool left_ = false, right_ = false, up_ = false, down_ = false;
  bool dragging_ = false;
  double dragX_ = 0.0, dragY_ = 0.0;
};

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

  // Launches the application, shows the window, sends the first
  // become-active, then runs until the application is terminated (the
  // window was closed) or `ended` holds after a pass; then terminates it.
  void run(const std::function<bool()>& ended);

  SdlClock clock;
  SdlRunLoop runLoop{clock};
  std::unique_ptr<SdlScreen> screen;
  std::unique_ptr<SdlAccelerometer> accelerometer;
  Files files;
  headless::HeadlessTextMeasure textMeasure;  // the same fixed metrics as headless
  SdlAudioSession audioSession;
  std::unique_ptr<AudioQueues> audioQueues;
  Application application;

 private:
  void handle(const SDL_Event& e);
  bool ok_ = false;
  std::string error_;
  bool touching_ = false;
  double dragStartX_ = 0.0, dragStartY_ = 0.0;
};

}  // namespace host::sdl
