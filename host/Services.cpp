#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "host/Clock.h"
#include "host/Files.h"
#include "host/RunLoop.h"

namespace host {
namespace {
Clock* gClock = nullptr;
RunLoop* gRunLoop = nullptr;
Files* gFiles = nullptr;

[[noreturn]] void missing(const char* what) {
  std::fprintf(stderr, "host: no %s installed\n", what);
  std::abort();
}
}  // namespace

Clock& clock() { return gClock ? *gClock : (missing("clock"), *gClock); }
void installClock(Clock* c) { gClock = c; }
RunLoop& runLoop() { return gRunLoop ? *gRunLoop : (missing("run loop"), *gRunLoop); }
void installRunLoop(RunLoop* r) { gRunLoop = r; }
Files& files() { return gFiles ? *gFiles : (missing("files service"), *gFiles); }
void installFiles(Files* f) { gFiles = f; }

bool makeDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::string part;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || (path[i] == '/' && i > 0)) {
      part = path.substr(0, i);
      if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace host
