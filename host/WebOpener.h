#pragma once
// Hands a web address to the desktop's opener, xdg-open, started directly
// with the address as its one argument (no shell) and never waited for.
#include <sys/types.h>

#include <functional>
#include <string>

namespace host {

// Starts the opener on the address; "" once it is started, else why
// nothing was opened, for a line. A run of root's starts nothing: the
// opener would pick and run a browser as root on the settings of whoever
// HOME and the environment name. The opener is looked for only in PATH's
// absolute folders: an empty, "." or relative entry names the folder the
// game was started in, whose files are nobody's choice of program.
std::string openWebAddress(const std::string& url);

// For the tests: the user the process acts as, and the start of the
// program at an absolute path (0, or the system's error number).
struct WebOpener {
  static std::function<uid_t()> effectiveUser;
  static std::function<int(pid_t* pid, const std::string& path, char* const argv[])> spawn;
};

}  // namespace host
