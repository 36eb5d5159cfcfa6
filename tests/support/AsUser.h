#pragma once
// Runs part of a test as another user, for what depends on who owns a file:
// root may give files away and read anything, another user may not.
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace test_support {

// The largest process id the kernel gives here: a number above it is no
// process's, as kill() says of an ended one.
inline long long largestProcessId() {
  long long n = 0;
  if (std::FILE* f = std::fopen("/proc/sys/kernel/pid_max", "r")) {
    if (std::fscanf(f, "%lld", &n) != 1) n = 0;
    std::fclose(f);
  }
  return n > 0 ? n : 4194304LL;
}

// The unprivileged user and group most systems have.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// A user's and a group's names, as messages give them.
inline std::string userNamed(uid_t uid) {
  const struct passwd* p = ::getpwuid(uid);
  return p ? p->pw_name : std::to_string(uid);
}

inline std::string groupNamed(gid_t gid) {
  const struct group* g = ::getgrgid(gid);
  return g ? g->gr_name : std::to_string(gid);
}

// What the operation returned, run in a child process as that user and
// group (no supplementary groups); none when that cannot be done here (the
// tests do not run as root).
inline std::optional<std::string> asUser(uid_t uid, gid_t gid, const std::function<std::string()>& operation) {
  if (::geteuid() != 0) return std::nullopt;
  int ends[2];
  if (::pipe(ends) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(ends[0]);
    const bool became = ::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, gid) == 0 &&
                        ::setresuid(uid, uid, uid) == 0;
    const std::string out = became ? "+" + operation() : "-";
    for (std::size_t at = 0; at < out.size();) {
      const ssize_t n = ::write(ends[1], out.data() + at, out.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (got.empty() || got[0] != '+') return std::nullopt;
  return got.substr(1);
}

}  // namespace test_support
