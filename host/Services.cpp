// The one registry of the host's services: a backend installs its set, the
// layers above reach each service through its accessor.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "host/Accelerometer.h"
#include "host/Application.h"
#include "host/AudioQueue.h"
#include "host/AudioSession.h"
#include "host/Backend.h"
#include "host/Clock.h"
#include "host/Files.h"
#include "host/RunLoop.h"
#include "host/Screen.h"
#include "host/TextMeasure.h"

namespace host {
namespace {

ServiceSet gServices;

// A call on a service no backend installed is a fault of the program's set-up.
template <class T>
T& installed(T* service, const char* what) {
  if (!service) {
    std::fprintf(stderr, "host: no %s installed\n", what);
    std::abort();
  }
  return *service;
}

}  // namespace

Clock& clock() { return installed(gServices.clock, "clock"); }
RunLoop& runLoop() { return installed(gServices.runLoop, "run loop"); }
Files& files() { return installed(gServices.files, "files service"); }
Screen& screen() { return installed(gServices.screen, "screen"); }
Accelerometer& accelerometer() { return installed(gServices.accelerometer, "accelerometer"); }
TextMeasure& textMeasure() { return installed(gServices.textMeasure, "text measure"); }
AudioSession& audioSession() { return installed(gServices.audioSession, "audio session"); }
AudioQueues& audioQueues() { return installed(gServices.audioQueues, "audio queues"); }
AudioQueues* installedAudioQueues() { return gServices.audioQueues; }
Application& application() { return installed(gServices.application, "application"); }

void installClock(Clock* c) { gServices.clock = c; }
void installRunLoop(RunLoop* r) { gServices.runLoop = r; }
void installFiles(Files* f) { gServices.files = f; }
void installScreen(Screen* s) { gServices.screen = s; }
void installAccelerometer(Accelerometer* a) { gServices.accelerometer = a; }
void installTextMeasure(TextMeasure* m) { gServices.textMeasure = m; }
void installAudioSession(AudioSession* s) { gServices.audioSession = s; }
void installAudioQueues(AudioQueues* q) { gServices.audioQueues = q; }
void installApplication(Application* a) { gServices.application = a; }

void installServices(const ServiceSet& s) { gServices = s; }
void uninstallServices() { gServices = ServiceSet{}; }

bool makeDirectories(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  std::string part;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || (path[i] == '/' && i > 0)) {
      part = path.substr(0, i);
      if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) == 0) {
        const int made = ::open(part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (made >= 0) {
          const size_t slash = part.rfind('/');
          takeFolderOwner(made, slash == std::string::npos ? "." : slash == 0 ? "/" : part.substr(0, slash));
          ::close(made);
        }
      } else if (errno != EEXIST) {
        return false;
      }
    }
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace host
