// plim-measure-levels: each district level played by plim-autoplay's player
// from one same start, over several seeds, for the level table's rows
// (tools/measure-levels.sh builds the measuring bundle and applies the rule).
//
//   plim-measure-levels BUNDLE [--block N]... [--seed S]... [--jobs J] [-v]
//
// Launches the game headless on BUNDLE and starts a revolution; then each
// job (a level and a seed) runs in a process forked from that same start,
// J at a time (the machine's cores unless --jobs), so that a level measures
// alike whatever the other levels hold: nothing one level leaves in the
// game's state (its clocks, its sprites, the revolution's score) reaches
// another. A job seeds the game's draws, loads its level through the game's
// own restart (its loader, its district's art) and plays it as plim-autoplay
// --paint-all --no-missions does: painting all it can reach, then out. It
// prints one line a job, in the order asked (blocks 1 to 16 and the seeds
// 2024 to 2027, 3000, 3001, 7 and 42 unless named, as plim-measure-hidden):
//
//   level N seed S won ticks A-B used U ms score P exit E buildings K done D ms Q gave-up G
//
// D and Q the time used and the score when nothing was left to paint (-1
// when time ran short first), G the goals it gave up on; a job whose level
// did not load prints "level N seed S not loaded" and fails the run. -v
// gives each job's progress on standard error, after its line's job has
// ended.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "autoplay/Driver.h"
#include "autoplay/ForkedJobs.h"
#include "autoplay/Missions.h"
#include "autoplay/Player.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Clock.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace {

using A = defaultpkg::AppQELplim;
using autoplay::Driver;

// The seeds every level is played from: the game's draws (traffic, the
// bots' turns) differ by seed, and a player's game may fall on any.
const int kSeeds[] = {2024, 2025, 2026, 2027, 3000, 3001, 7, 42};

struct Job {
  int block, seed;
  FILE* out = nullptr;  // the job's line
  FILE* log = nullptr;  // its progress (-v)
  int status = 0;
};

// The level loaded through the game's own restart, from the seed.
void loadBlock(Driver& d, int block, int seed) {
  d.release();
  d.step();
  A::currentGameMode = A::GAME_MODE_REVOLUTION;
  A::currentDistrict = (block - 1) / 4;
  A::currentLevel = (block - 1) % 4;
  defaultpkg::Clock::_Random->setSeed(seed);
  A::performOperation(47);
  A::enterView(defaultpkg::VIEW_FROM_MENU_TO_LOAD_GAME, false);
  autoplay::toNextLevel(d, -1);
}

// A job's exit status when its level did not load: the tool's fault, not
// a seed the player did not finish.
constexpr int kNotLoaded = 3;

bool playJob(Driver& d, const Job& j) {
  loadBlock(d, j.block, j.seed);
  const int block = A::currentRevolutionDistrict * 4 + A::currentRevolutionLevel + 1;
  if (d.ended() || autoplay::currentView() != defaultpkg::VIEW_GAME || block != j.block) {
    std::fprintf(j.out, "level %2d seed %d not loaded (view %d, block %d)\n", j.block, j.seed,
                 autoplay::currentView(), block);
    return false;
  }
  const autoplay::LevelResult r = autoplay::playLevel(d, true);
  std::fprintf(j.out, "level %2d seed %d %s ticks %lld-%lld used %d ms score %d exit %d buildings %d done %d ms %d gave-up %d\n",
               j.block, j.seed, r.won ? "won " : "lost", r.startTick, r.endTick, r.timeUsedMs, r.score, r.exitScore,
               r.buildingsPainted, r.doneMs, r.doneScore, r.goalsGivenUp);
  return true;
}

void copyOut(FILE* from, FILE* to) {
  std::rewind(from);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, from)) > 0) std::fwrite(buf, 1, n, to);
  std::fclose(from);
}

}  // namespace

int main(int argc, char** argv) {
  const char* usage = "usage: plim-measure-levels BUNDLE [--block N]... [--seed S]... [--jobs J] [-v]\n";
  if (argc < 2 || !std::strcmp(argv[1], "--help")) {
    std::fputs(usage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  const std::string bundle = argv[1];
  std::vector<int> blocks, seeds;
  bool verbose = false;
  long jobs = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--block") && i + 1 < argc) {
      const int b = std::atoi(argv[++i]);
      if (b < 1 || b > 16) {
        std::fprintf(stderr, "plim-measure-levels: no district level %d (1 to 16)\n", b);
        return 2;
      }
      bool seen = false;
      for (int x : blocks) seen = seen || x == b;
      if (!seen) blocks.push_back(b);
    } else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
      const int s = std::atoi(argv[++i]);
      bool seen = false;
      for (int x : seeds) seen = seen || x == s;
      if (!seen) seeds.push_back(s);
    } else if (!std::strcmp(argv[i], "--jobs") && i + 1 < argc) {
      jobs = std::atoi(argv[++i]);
      if (jobs < 1) {
        std::fprintf(stderr, "plim-measure-levels: --jobs wants a count of 1 or more\n");
        return 2;
      }
    } else if (!std::strcmp(argv[i], "-v")) {
      verbose = true;
    } else {
      std::fprintf(stderr, "plim-measure-levels: unknown option %s\n%s", argv[i], usage);
      return 2;
    }
  }
  if (blocks.empty())
    for (int b = 1; b <= 16; ++b) blocks.push_back(b);
  if (seeds.empty()) seeds.assign(std::begin(kSeeds), std::end(kSeeds));
  std::vector<Job> todo;
  for (int b : blocks)
    for (int s : seeds) todo.push_back(Job{b, s});

  // The levels' measure leaves the givers alone: their rewards are another
  // way to the star, not the measure of a level.
  autoplay::setMissionsPlayed(false);
  std::fflush(stdout);
  std::fflush(stderr);
  Driver d(bundle);
  int status = 0;
  d.run([&](Driver& d) {
    autoplay::ForkedJobs forked;
    forked.tool = "plim-measure-levels";
    forked.count = todo.size();
    forked.atOnce = jobs;
    forked.prepare = [&](size_t i) {
      Job& j = todo[i];
      j.out = std::tmpfile();
      j.log = std::tmpfile();
      if (!j.out || !j.log) {
        std::perror("plim-measure-levels: tmpfile");
        std::exit(1);
      }
    };
    forked.run = [&](size_t i) {
      Job& j = todo[i];
      std::fflush(stderr);
      dup2(fileno(j.log), 2);
      d.verbose = verbose;
      const bool played = playJob(d, j);
      std::fflush(j.out);
      return played ? 0 : kNotLoaded;
    };
    forked.ended = [&](size_t i, int st, const rusage&) { todo[i].status = st; };
    if (!autoplay::runForkedFromRevolutionStart(d, forked)) status = 1;
  });
  for (Job& j : todo) {
    if (!j.out) continue;
    if (verbose) copyOut(j.log, stderr);
    else std::fclose(j.log);
    if (WIFEXITED(j.status) && WEXITSTATUS(j.status) == kNotLoaded) {
      std::fprintf(stderr, "plim-measure-levels: block %d (seed %d): its level did not load\n", j.block, j.seed);
      status = 1;
    } else if (!WIFEXITED(j.status) || WEXITSTATUS(j.status) != 0) {
      std::fprintf(stderr, "plim-measure-levels: block %d (seed %d): its process failed (status %d)\n", j.block,
                   j.seed, j.status);
      status = 1;
    }
    copyOut(j.out, stdout);
  }
  std::fflush(stdout);
  return status;
}
