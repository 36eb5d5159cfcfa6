#pragma once
// The application delegate: launches the game, turns the platform's lifecycle
// events and audio-session interruptions into the MIDlet's pause, the canvas's
// show notification and the audio fades, and tears everything down at
// termination.
#include <cstdint>
#include <functional>
#include <memory>

#include "host/Application.h"
#include "javax/microedition/midlet/MIDlet.h"
#include "plimView.h"

class plimAppDelegate : public host::ApplicationDelegate {
 public:
  using MIDletRef = Reference<javax::microedition::midlet::MIDlet>;
  // The game's environment: creates the application object after the class
  // statics, and runs the class finalisers.
  struct Environment {
    std::function<MIDletRef()> initialize;
    std::function<void(MIDletRef)> finalize;
  };

  explicit plimAppDelegate(Environment environment);
  ~plimAppDelegate() override;

  // Kept as in the platform's window: the window is the backend's screen,
  // the content view is ours.
  host::Screen* window = nullptr;
  std::unique_ptr<plimView> contentView;
  javax::microedition::midlet::MIDlet* _midlet = nullptr;
  bool _handleActivation = false;

  void applicationDidFinishLaunching() override;
  void applicationDidBecomeActive() override;
  void applicationWillResignActive() override;
  void applicationWillTerminate() override;

  // The application has recorded its end (the view flow's quit): the shell
  // then terminates normally instead of running on with no view.
  bool applicationHasEnded() const { return _midlet && _midlet->destroyed; }

  // The show notification of the current canvas, when it is one.
  void showCurrentCanvas();

 private:
  Environment environment_;
};

// The audio session's interruption callback: 1 begins, 0 ends.
void audioSessionNotification(void* userData, std::uint32_t interruptionState);

// Hands an address to the system's browser; the result is not examined.
void openBrowser(Reference<java::lang::String> url);
