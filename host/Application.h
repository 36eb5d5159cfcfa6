#pragma once
// The platform's application object: it delivers the lifecycle events to the
// application delegate and the touches to the content view, always on the
// main run loop, launch first. Both backends drive this one class: the SDL
// backend from window events, the headless one from scripts and tests.
#include <functional>
#include <vector>

namespace host {

// A touch position in view points, origin at the view's top left corner.
struct TouchPoint {
  double x = 0.0;
  double y = 0.0;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual void applicationDidFinishLaunching() = 0;
  virtual void applicationDidBecomeActive() = 0;
  virtual void applicationWillResignActive() = 0;
  virtual void applicationWillTerminate() = 0;
};

class TouchReceiver {
 public:
  virtual ~TouchReceiver() = default;
  virtual void touchesBegan(const std::vector<TouchPoint>& touches) = 0;
  virtual void touchesMoved(const std::vector<TouchPoint>& touches) = 0;
  virtual void touchesEnded(const std::vector<TouchPoint>& touches) = 0;
  // Cancelled touches reach the view here; the content view ignores them.
  virtual void touchesCancelled(const std::vector<TouchPoint>& touches) = 0;
};

// Sees each event after the application has delivered it (an event the
// application drops is not seen), so a recording holds what the game got.
class ApplicationObserver {
 public:
  virtual ~ApplicationObserver() = default;
  virtual void touched(TouchPhase phase, const std::vector<TouchPoint>& touches) = 0;
  virtual void becameActive() = 0;
  virtual void resignedActive() = 0;
  virtual void terminated() = 0;
  // Told just before an event it will see is delivered: what the delivery
  // does (such as reading the clock) comes after the event.
  virtual void delivering() {}
};

class Application {
 public:
  virtual ~Application() = default;

  void setDelegate(ApplicationDelegate* d) { delegate_ = d; }
  ApplicationDelegate* delegate() const { return delegate_; }
  void setTouchReceiver(TouchReceiver* r) { touchReceiver_ = r; }
  TouchReceiver* touchReceiver() const { return touchReceiver_; }
  void setObserver(ApplicationObserver* o) { observer_ = o; }

  // Event delivery, called by the backend. Launch runs once; nothing but
  // launch is delivered before it, and nothing at all after termination.
  void launch();
  void becomeActive();
  void resignActive();
  // Delivers the termination event once; afterwards terminated() holds and
  // the backend ends its run loop.
  void terminate();
  void touch(TouchPhase phase, const std::vector<TouchPoint>& touches);

  bool launched() const { return launched_; }
  bool active() const { return active_; }
  bool terminated() const { return terminated_; }

 private:
  ApplicationDelegate* delegate_ = nullptr;
  TouchReceiver* touchReceiver_ = nullptr;
  ApplicationObserver* observer_ = nullptr;
  bool launched_ = false;
  bool active_ = false;
  bool terminated_ = false;
};

Application& application();
void installApplication(Application* a);

// The platform's lifecycle around one run, the same for every backend:
// launch, then `shown` (the window appears), then the launched application
// becomes active at once, `run` runs the loop until the end, and the
// application is terminated (once, if the run did not already).
void runLifecycle(Application& app, const std::function<void()>& run, const std::function<void()>& shown = {});

}  // namespace host
