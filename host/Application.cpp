/*
 * Gates platform events by the launched and terminated flags, then hands them to the delegate or
 * the touch receiver. The flags change before the delegate hears of an event, and the observer is
 * called on both sides of a delivery, except for launch, which it is not told of.
 */
#include "host/Application.h"


namespace host {
void Application::launch() {
  if (launched_ || terminated_) return;
  launched_ = true;
  if (delegate_) delegate_->applicationDidFinishLaunching();
}

void Application::becomeActive() {
  if (!launched_ || terminated_) return;
  active_ = true;
  if (observer_) observer_->delivering();
  if (delegate_) delegate_->applicationDidBecomeActive();
  if (observer_) observer_->becameActive();
}

void Application::resignActive() {
  if (!launched_ || terminated_) return;
  active_ = false;
  if (observer_) observer_->delivering();
  if (delegate_) delegate_->applicationWillResignActive();
  if (observer_) observer_->resignedActive();
}

void Application::terminate() {
  if (terminated_) return;
  // Set before the delegate runs, so a terminate() made from inside applicationWillTerminate
  // returns at once.
  terminated_ = true;
  if (observer_) observer_->delivering();
  // An application ended before its launch gets no delegate call, though the observer still hears
  // of the end.
  if (launched_ && delegate_) delegate_->applicationWillTerminate();
  if (observer_) observer_->terminated();
}

void Application::touch(TouchPhase phase, const std::vector<TouchPoint>& touches) {
  if (!launched_ || terminated_ || !touchReceiver_) return;
  if (observer_) observer_->delivering();
  switch (phase) {
    case TouchPhase::Began: touchReceiver_->touchesBegan(touches); break;
    case TouchPhase::Moved: touchReceiver_->touchesMoved(touches); break;
    case TouchPhase::Ended: touchReceiver_->touchesEnded(touches); break;
    case TouchPhase::Cancelled: touchReceiver_->touchesCancelled(touches); break;
  }
  if (observer_) observer_->touched(phase, touches);
}

void runLifecycle(Application& app, const std::function<void()>& run, const std::function<void()>& shown) {
  app.launch();
  if (shown) shown();
  app.becomeActive();
  if (run) run();
  app.terminate();
}

}  // namespace host
