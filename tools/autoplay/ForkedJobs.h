#pragma once
// Jobs forked one by one from a single game state, just after a new
// revolution starts, a few at a time: nothing one job leaves in the game's
// state (its clocks, its sprite table, a mission's timer) reaches another,
// and the jobs run side by side.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "Driver.h"
#include "Player.h"

namespace autoplay {

struct ForkedJobs {
  const char* tool;  // names the program in its lines
  std::size_t count;
  long atOnce;
  // In this process, before job i is forked (its output files, say).
  std::function<void(std::size_t)> prepare;
  // In the forked process; gives its exit status.
  std::function<int(std::size_t)> run;
  // In this process once job i has ended, with its wait status and use.
  std::function<void(std::size_t, int, const rusage&)> ended;
};

// Answers the start-up, starts a revolution and runs the jobs from there.
// False (with a line) when the game ended before the first level.
inline bool runForkedFromRevolutionStart(Driver& d, const ForkedJobs& jobs) {
  answerStartUp(d);
  startRevolution(d);
  if (d.ended()) {
    std::fprintf(stderr, "%s: the game ended before the first level\n", jobs.tool);
    return false;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::size_t started = 0, running = 0;
  std::vector<pid_t> pids(jobs.count, 0);
  while (started < jobs.count || running > 0) {
    if (started < jobs.count && static_cast<long>(running) < jobs.atOnce) {
      const std::size_t i = started++;
      if (jobs.prepare) jobs.prepare(i);
      const pid_t pid = fork();
      if (pid < 0) {
        std::fprintf(stderr, "%s: ", jobs.tool);
        std::perror("fork");
        std::exit(1);
      }
      if (pid == 0) {
        const int status = jobs.run(i);
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(status);
      }
      pids[i] = pid;
      ++running;
      continue;
    }
    int st = 0;
    struct rusage used {};
    const pid_t pid = wait4(-1, &st, 0, &used);
    if (pid < 0) break;
    --running;
    for (std::size_t i = 0; i < jobs.count; ++i) {
      if (pids[i] != pid) continue;
      pids[i] = 0;
      if (jobs.ended) jobs.ended(i, st, used);
    }
  }
  return true;
}

}  // namespace autoplay
