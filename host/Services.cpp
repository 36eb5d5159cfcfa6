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
#include "host/Folder.h"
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
  // Each part made in the folder above it, held open, as that folder's
  // owner: nothing is given away afterwards, and nothing made where the
  // path led a moment before.
  Folder here = Folder::open(path[0] == '/' ? "/" : ".");
  for (std::size_t from = 0; from < path.size();) {
    std::size_t slash = path.find('/', from);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(from, slash - from);
    from = slash + 1;
    if (part.empty() || part == ".") continue;
    if (!here.ok()) return false;
    Folder next = here.openAt(part);
    if (!next.ok() && errno == ENOENT) {
      {
        ActAs as(here);
        if (as.refused()) return false;
        if (::mkdirat(here.fd(), part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
      }
      next = here.openAt(part);
    }
    if (!next.ok()) return false;
    here = std::move(next);
  }
  struct stat st {};
  return here.ok() && here.status(st) && S_ISDIR(st.st_mode);
}

}  // namespace host
