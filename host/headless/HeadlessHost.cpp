#include "host/headless/HeadlessHost.h"

#include "host/Backend.h"
#include "host/Accelerometer.h"
#include "host/AudioQueue.h"
#include "host/AudioSession.h"
#include "host/Screen.h"

#include <cstdlib>
#include <filesystem>

namespace host::headless {

HeadlessHost::HeadlessHost(std::string bundleDir, std::string documentsDir) {
  if (bundleDir.empty() || documentsDir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "plim-headless-XXXXXX").string();
    if (char* made = ::mkdtemp(tmpl.data())) tempRoot_ = made;
  }
  if (bundleDir.empty()) bundleDir = tempRoot_ + "/bundle";
  if (documentsDir.empty()) documentsDir = tempRoot_ + "/Documents";
  makeDirectories(bundleDir);
  makeDirectories(documentsDir);
  files.setBundleDir(bundleDir);
  files.setDocumentsDir(documentsDir);
  installServices({&clock, &runLoop, &files, &screen, &accelerometer, &textMeasure, &audioSession,
                   &audioQueues, &application});
}

HeadlessHost::~HeadlessHost() {
  uninstallServices();
  if (!tempRoot_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempRoot_, ec);
  }
}

}  // namespace host::headless
