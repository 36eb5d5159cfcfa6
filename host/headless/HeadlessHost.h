#pragma once
// The complete headless backend: virtual clock, run loop, files. Creating one
// installs its services for the process; destroying it uninstalls them.
#include <functional>
#include <string>

#include "host/Application.h"
#include "host/headless/HeadlessFiles.h"
#include "host/headless/HeadlessAccelerometer.h"
#include "host/VirtualAudioQueues.h"
#include "host/headless/HeadlessAudioSession.h"
#include "host/headless/HeadlessClock.h"
#include "host/headless/HeadlessRunLoop.h"
#include "host/headless/HeadlessScreen.h"
#include "host/FixedTextMeasure.h"
#include "host/TempFolder.h"

namespace host::headless {

class HeadlessHost {
 public:
  // Empty directories mean: a fresh temporary directory, removed at the end
  // (also when the process ends through std::exit). When it cannot be made,
  // error() says why and such a directory is left empty.
  explicit HeadlessHost(std::string bundleDir = "", std::string documentsDir = "");
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  HeadlessClock clock;
  HeadlessRunLoop runLoop{clock};
  HeadlessScreen screen{runLoop};
  HeadlessAccelerometer accelerometer{runLoop};
  HeadlessFiles files;
  FixedTextMeasure textMeasure;
  HeadlessAudioSession audioSession;
  VirtualAudioQueues audioQueues{clock, runLoop};
  Application application;
  // Runs the next step of the sounds' running fade (the runtime sets it):
  // a script's fade line, where the recorded run took one.
  std::function<void()> soundFadeStep;

  // Empty, or why the temporary directory could not be made.
  const std::string& error() const { return error_; }

 private:
  TempFolder tempFolder_;
  std::string tempRoot_;
  std::string error_;
};

}  // namespace host::headless
