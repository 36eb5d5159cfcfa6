#include "host/WebOpener.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace host {

namespace {

constexpr const char* kOpener = "xdg-open";

int spawnWithEnvironment(pid_t* pid, const std::string& path, char* const argv[]) {
  return ::posix_spawn(pid, path.c_str(), nullptr, nullptr, argv, environ);
}

// The first executable regular file of that name in PATH's absolute
// folders (the system's default path when PATH is unset), or "".
std::string findInPath(const char* name) {
  std::string path;
  if (const char* p = std::getenv("PATH")) {
    path = p;
  } else {
    const size_t n = ::confstr(_CS_PATH, nullptr, 0);
    path.assign(n, '\0');
    if (n > 0) ::confstr(_CS_PATH, path.data(), n);
    path.resize(std::strlen(path.c_str()));
  }
  size_t from = 0;
  while (from <= path.size()) {
    size_t to = path.find(':', from);
    if (to == std::string::npos) to = path.size();
    const std::string folder = path.substr(from, to - from);
    from = to + 1;
    if (folder.empty() || folder[0] != '/') continue;
    const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return "";
}

}  // namespace

std::function<uid_t()> WebOpener::effectiveUser = [] { return ::geteuid(); };
std::function<int(pid_t*, const std::string&, char* const[])> WebOpener::spawn = spawnWithEnvironment;

std::string openWebAddress(const std::string& url) {
  const std::string notOpened = url + " is not opened: ";
  if (WebOpener::effectiveUser() == 0) {
    return notOpened + "a run as root starts no other program (the browser would run as root, on the settings " +
           "of whoever HOME and the environment name); open it as the user who is to see it";
  }
  const std::string opener = findInPath(kOpener);
  if (opener.empty()) {
    return notOpened + "no " + kOpener + " in PATH's absolute folders (it comes with xdg-utils)";
  }
  const char* argv[] = {kOpener, url.c_str(), nullptr};
  pid_t pid = 0;
  if (const int why = WebOpener::spawn(&pid, opener, const_cast<char* const*>(argv)); why != 0) {
    return notOpened + opener + " cannot be started (" + std::strerror(why) + ")";
  }
  // Without a running browser xdg-open runs the new one in the foreground,
  // so it is reaped on a thread of its own: the main loop never waits for it
  // and no zombie stays.
  if (pid <= 0) return "";
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return "";
}

}  // namespace host
