#include "host/headless/HeadlessHost.h"

#include "host/Backend.h"
#include "host/Accelerometer.h"
#include "host/AudioQueue.h"
#include "host/AudioSession.h"
#include "host/Screen.h"
#include "host/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

namespace host::headless {

namespace {

// The temporary folders of the hosts alive now. A run that ends through
// std::exit (a refused resource) never reaches the destructors, so they are
// also removed at exit.
std::mutex& tempRootsMutex() {
  static std::mutex* m = new std::mutex();
  return *m;
}

std::vector<std::string>& tempRoots() {
  static std::vector<std::string>* roots = new std::vector<std::string>();
  return *roots;
}

void removeTempRootsAtExit() {
  std::lock_guard<std::mutex> lock(tempRootsMutex());
  for (const std::string& root : tempRoots()) {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  tempRoots().clear();
}

void rememberTempRoot(const std::string& root) {
  static const bool registered = std::atexit(removeTempRootsAtExit) == 0;
  (void)registered;
  std::lock_guard<std::mutex> lock(tempRootsMutex());
  tempRoots().push_back(root);
}

void forgetTempRoot(const std::string& root) {
  std::lock_guard<std::mutex> lock(tempRootsMutex());
  auto& roots = tempRoots();
  for (auto it = roots.begin(); it != roots.end(); ++it) {
    if (*it == root) {
      roots.erase(it);
      return;
    }
  }
}

}  // namespace

HeadlessHost::HeadlessHost(std::string bundleDir, std::string documentsDir) {
  if (bundleDir.empty() || documentsDir.empty()) {
    std::string error;
    if (tempFolder_.make("plim-headless", error)) {
      tempRoot_ = tempFolder_.path();
      rememberTempRoot(tempRoot_);
    } else {
      error_ = error;
    }
  }
  // Without its temporary folder a host has no bundle or data folder of its
  // own (never one at the root of the file system).
  if (bundleDir.empty() && !tempRoot_.empty()) bundleDir = tempRoot_ + "/bundle";
  if (documentsDir.empty() && !tempRoot_.empty()) documentsDir = tempRoot_ + "/Documents";
  if (!bundleDir.empty()) makeDirectories(bundleDir);
  if (!documentsDir.empty()) makeDirectories(documentsDir, 0700);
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
    forgetTempRoot(tempRoot_);
  }
}

}  // namespace host::headless
