/*
 * Drives one game object through its life by turning platform events into calls on it and on the
 * audio players. Launching builds the view, creates the MIDlet and starts it, and only then opens
 * the audio session. Afterwards activation changes and audio interruptions both pause or show the
 * game, and they share _handleActivation so that one does not repeat what the other has handled.
 * Termination runs the game's own shutdown before the sensor and audio cleanup.
 */
#include "plimAppDelegate.h"

#include "GraphicsFlusher.h"
#include "com/kestrovane/platform/io/PlatformString.h"
#include "com/kestrovane/platform/media/AudioPlayer.h"
#include "com/kestrovane/platform/sensor/AcceleratorEventDispatcher.h"
#include "host/AudioSession.h"
#include "javax/microedition/lcdui/Canvas.h"
#include "javax/microedition/lcdui/Display.h"

using com::kestrovane::platform::media::AudioPlayer;
using com::kestrovane::platform::sensor::AcceleratorEventDispatcher;
using javax::microedition::lcdui::Canvas;
using javax::microedition::lcdui::Display;
using javax::microedition::lcdui::Displayable;
using javax::microedition::midlet::MIDlet;

namespace {

void setMediaPlayback() {
  host::audioSession().setProperty(host::kAudioSessionPropertyAudioCategory,
                                   host::kAudioSessionCategoryMediaPlayback);
}

}  // namespace

plimAppDelegate::plimAppDelegate(Environment environment) : environment_(std::move(environment)) {}

plimAppDelegate::~plimAppDelegate() {
  // Done before the view is destroyed, so the application keeps no pointer to it; a receiver that
  // is not this view is left in place.
  if (host::application().touchReceiver() == contentView.get()) host::application().setTouchReceiver(nullptr);
  contentView.reset();
}

void plimAppDelegate::applicationDidFinishLaunching() {
  // The window: the backend's screen, which shows whole frames only.
  window = &host::screen();
  contentView = std::make_unique<plimView>(*window);
  contentView->inputClosed = [this] { return applicationHasEnded(); };
  host::application().setTouchReceiver(contentView.get());

  AcceleratorEventDispatcher::init();
  GraphicsFlusher::getInstance()->setView(window);

  MIDletRef midlet;
  if (environment_.initialize) midlet = environment_.initialize();
  _midlet = midlet.object;
  // _midlet is a raw pointer, so its hold is counted by hand; applicationWillTerminate takes it
  // back.
  if (_midlet) ++_midlet->refCount;  // the delegate's hold

  if (_midlet) _midlet->startApp();

  window->setIdleTimerDisabled(true);

  host::audioSession().initialize([this](std::uint32_t state) { audioSessionNotification(this, state); });
  setMediaPlayback();
  host::audioSession().setActive(true);

  // startApp has already run, so the first activation must not show the canvas again or fade the
  // audio in; it only sets the flag.
  _handleActivation = false;
  // The backend shows the window once launching returns.
  midlet.release();
}

void plimAppDelegate::showCurrentCanvas() {
  if (!_midlet) return;
  // A game that has ended is never resumed: its main loop stays stopped.
  if (applicationHasEnded()) return;
  Reference<Displayable> current = Display::getDisplay(MIDletRef(_midlet))->getCurrent();
  // The cast gives null for no current displayable or one that is not a Canvas, and then nothing
  // is notified.
  if (auto* canvas = dynamic_cast<Canvas*>(current.object)) canvas->invokeShowNotify();
}

void plimAppDelegate::applicationDidBecomeActive() {
  if (_handleActivation) {
    showCurrentCanvas();
    AudioPlayer::fadeInPlayers();
  }
  _handleActivation = true;
}

void plimAppDelegate::applicationWillResignActive() {
  if (!_handleActivation) return;
  if (_midlet && !applicationHasEnded()) _midlet->pauseApp();
  AudioPlayer::fadeOutPlayers();
}

void audioSessionNotification(void* userData, std::uint32_t interruptionState) {
  auto* delegate = static_cast<plimAppDelegate*>(userData);
  if (interruptionState == host::kAudioSessionBeginInterruption) {
    // With the flag down, a resign during the interruption returns early instead of pausing twice,
    // and the next activation only raises it again. The resuming is left to the end branch below.
    delegate->_handleActivation = false;
    if (delegate->_midlet && !delegate->applicationHasEnded()) delegate->_midlet->pauseApp();
    AudioPlayer::cancelFades();
  } else if (interruptionState == host::kAudioSessionEndInterruption) {
    setMediaPlayback();
    host::audioSession().setActive(true);
    AudioPlayer::restartPlayers();
    AudioPlayer::fadeInPlayers();
    delegate->showCurrentCanvas();
    delegate->_handleActivation = true;
  }
}

void plimAppDelegate::applicationWillTerminate() {
  GraphicsFlusher::deleteInstance();
  if (_midlet) {
    _midlet->invokeDestroyApp(false);
    // The delegate's hold is still counted here, after the game's destroy call.
    if (environment_.finalize) environment_.finalize(MIDletRef(_midlet));
    // Give up the hold without destroying the object: it lives until the
    // process ends, as on the device.
    --_midlet->refCount;
    // From here applicationHasEnded() is false, and the null checks keep late events from reaching
    // the game.
    _midlet = nullptr;
  }
  AcceleratorEventDispatcher::cleanup();
  AudioPlayer::cleanup();
}

void openBrowser(Reference<java::lang::String> url) {
  host::screen().openURL(com::kestrovane::platform::io::toPlatformString(url));
}
