/*
 * Makes a folder for this run, holds an flock on a file inside it, and deletes the folder when its
 * owner is done. The first make() for a prefix in a process sweeps what dead runs left, then
 * creates the folder and locks it. The sweep judges a folder by whether its lock can be taken,
 * since the kernel drops an flock once its last descriptor closes, even when the process is
 * killed. remove() may be called early: the destructor calls it again and finds nothing to do.
 */
#include "host/TempFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

namespace host {

namespace {

constexpr const char* kLockName = ".plim-alive";

// PREFIX followed by '-' and mkdtemp's six characters.
bool namedLikeOurs(const std::string& name, const std::string& prefix) {
  // The 7 is the dash plus six characters: prefix "ab" accepts "ab-x1Y2z3", 9 long.
  if (name.size() != prefix.size() + 7 || name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name[prefix.size()] != '-') return false;
  for (std::size_t i = prefix.size() + 1; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

TempFolder::~TempFolder() { remove(); }

void TempFolder::clearAbandoned(const std::string& base, const std::string& prefix) {
  DIR* dir = ::opendir(base.c_str());
  if (!dir) return;
  const uid_t me = ::geteuid();
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!namedLikeOurs(name, prefix)) continue;
    const std::string folder = base + "/" + name;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me) continue;
    // O_NONBLOCK keeps a FIFO of this name from hanging the open; O_NOFOLLOW refuses a symlink.
    const int fd = ::open((folder + "/" + kLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat lock {};
    // Only a lock file we made, and only while nobody holds it.
    const bool gone = ::fstat(fd, &lock) == 0 && S_ISREG(lock.st_mode) && lock.st_uid == me &&
                      ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // The lock stays held through the removal, so two sweeping runs do not clear the same folder
    // at once.
    if (gone) {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);  // removes links, never what they lead to
    }
    ::close(fd);
  }
  ::closedir(dir);
}

bool TempFolder::make(const std::string& prefix, std::string& error) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    const char* tmpdir = std::getenv("TMPDIR");
    error = std::string("cannot make a temporary folder: the temporary directory") + (tmpdir ? std::string(" \"") + tmpdir + "\"" : std::string()) +
            " is not usable (" + ec.message() + ")";
    return false;
  }
  // Once a process for each kind is enough: a killed run's folder stays
  // until the next run.
  static std::mutex clearing;
  static std::set<std::string> cleared;
  {
    std::lock_guard<std::mutex> hold(clearing);
    // insert reports true only for a new prefix; other threads wait here until the sweep ends.
    if (cleared.insert(prefix).second) clearAbandoned(base.string(), prefix);
  }
  std::string name = (base / (prefix + "-XXXXXX")).string();
  if (!::mkdtemp(name.data())) {
    error = "cannot make a temporary folder in " + base.string() + " (" + std::strerror(errno) + ")";
    return false;
  }
  // Locked before it takes its name: a sweeping run that finds the name
  // always finds the lock held.
  const std::string lockPath = name + "/" + kLockName;
  const std::string unnamed = lockPath + ".new";
  const int fd = ::open(unnamed.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  // An flock belongs to the open file, not to its name, so it survives the rename.
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(unnamed.c_str(), lockPath.c_str()) != 0) {
    // Built before the cleanup calls, which may change errno.
    error = "cannot lock the temporary folder " + name + " (" + std::strerror(errno) + ")";
    if (fd >= 0) ::close(fd);
    std::filesystem::remove_all(name, ec);
    return false;
  }
  path_ = name;
  lockFd_ = fd;
  return true;
}

void TempFolder::remove() {
  // The folder goes while the lock is still held, so no sweep takes it for abandoned midway.
  if (!path_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
  }
  if (lockFd_ >= 0) {
    ::close(lockFd_);
    lockFd_ = -1;
  }
}

}  // namespace host
