/*
 * Passes each service of a set to its own install function, and removes them by passing null in
 * the reverse order.
 */
#include "host/Backend.h"

#include "host/Accelerometer.h"
#include "host/Application.h"
#include "host/AudioQueue.h"
#include "host/AudioSession.h"
#include "host/Clock.h"
#include "host/Files.h"
#include "host/RunLoop.h"
#include "host/Screen.h"
#include "host/TextMeasure.h"

namespace host {

// A field left null in the set is passed on as null, not skipped.
void installServices(const ServiceSet& s) {
  installClock(s.clock);
  installRunLoop(s.runLoop);
  installFiles(s.files);
  installScreen(s.screen);
  installAccelerometer(s.accelerometer);
  installTextMeasure(s.textMeasure);
  installAudioSession(s.audioSession);
  installAudioQueues(s.audioQueues);
  installApplication(s.application);
}

// The application goes first and the clock last, so each service is removed while those installed
// before it are still in place.
void uninstallServices() {
  installApplication(nullptr);
  installAudioQueues(nullptr);
  installAudioSession(nullptr);
  installTextMeasure(nullptr);
  installAccelerometer(nullptr);
  installScreen(nullptr);
  installFiles(nullptr);
  installRunLoop(nullptr);
  installClock(nullptr);
}

}  // namespace host
