#pragma once
// Runs the registered benchmarks in random interleaved order, several
// repetitions each, and prints per case the medians of "<case>/ours",
// "<case>/<peer>" and, for memory-bound cases, "<case>/memcpy" (a plain copy
// of the same bytes: the floor), with the ratios of those medians.
//
// Each pair must do the same work with the same checks and give the same
// result; the benchmark compares the peer's output with ours once, outside
// the timed loop, and fails the case when they differ.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

// The short form (--short), as the check runs every benchmark: each case
// one repetition of the least time, so that a benchmark that can no longer
// measure what it names fails there. Its figures mean nothing.
inline bool& shortForm() {
  static bool on = false;
  return on;
}

// Takes --short out of the arguments, before the benchmark library reads
// them.
inline void takeShortForm(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--short") == 0) {
      shortForm() = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
}

class Recorder : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> medians;  // ns per iteration, whatever unit a case prints in
  std::vector<std::string> failures;      // "<case>: <why>" of each case that failed its own checks
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.error_occurred) {
        failures.push_back(r.run_name.str() + ": " + r.error_message);
        continue;
      }
      // A single repetition has no median: its one run stands for it.
      const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
      if (single || (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")) {
        // Processor time, not the wall clock: on a shared machine the wall
        // clock also counts the time other processes held the core. A case
        // that times another process (its name ends in /real_time) keeps
        // the wall clock, the only one that sees the child's work.
        const bool real = r.run_name.str().find("/real_time") != std::string::npos;
        medians[r.run_name.str()] = (real ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime()) /
                                    benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

inline bool hasOption(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], name, std::strlen(name)) == 0) return true;
  return false;
}

inline void printDirection(const char* peer) {
  std::printf("Ratios: %s = %s time / our time (above 1.0: ours is faster); copies = our time / memcpy of the "
              "same bytes (1.0 is the floor). Medians of the processor time of interleaved repetitions.\n\n",
              peer, peer);
}

// The median of the case whose name starts with `name` (a case with fixed
// iterations or repetitions carries them in its name), or 0.
inline double medianOf(const std::map<std::string, double>& medians, const std::string& name) {
  for (const auto& [n, t] : medians) {
    if (n == name || n.rfind(name + "/", 0) == 0) return t;
  }
  return 0;
}

// Runs the registered cases in random interleaved order, `repetitions`
// each and each repetition at least `minTime` seconds (`minTime` empty: the
// library's own), or once in the short form; the command line may override
// these. False, after saying which, when a case failed its checks or none
// ran.
inline bool runCases(int argc, char** argv, int repetitions, const std::string& minTime, Recorder& rec) {
  takeShortForm(argc, argv);
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string reps = "--benchmark_repetitions=" + std::to_string(shortForm() ? 1 : repetitions);
  std::string aggregates = "--benchmark_display_aggregates_only=true";
  // The least the library takes: a single iteration of a case.
  std::string time = "--benchmark_min_time=" + (shortForm() ? std::string("0") : minTime);
  if (!hasOption(argc, argv, "--benchmark_enable_random_interleaving")) args.push_back(interleave.data());
  if (!hasOption(argc, argv, "--benchmark_repetitions")) args.push_back(reps.data());
  if (!hasOption(argc, argv, "--benchmark_display_aggregates_only")) args.push_back(aggregates.data());
  if (!hasOption(argc, argv, "--benchmark_min_time") && (shortForm() || !minTime.empty())) args.push_back(time.data());
  int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&n, args.data());
  const size_t ran = benchmark::RunSpecifiedBenchmarks(&rec);
  for (const auto& f : rec.failures) std::fprintf(stderr, "benchmark failed: %s\n", f.c_str());
  if (ran == 0) std::fprintf(stderr, "benchmark failed: no case ran\n");
  return rec.failures.empty() && ran > 0;
}

// `goals` (optional): the goal printed beside a case, by case name. `out`
// (optional) receives every median. Non-zero when a case failed its checks.
inline int runAndCompare(int argc, char** argv, const char* peer,
                         const std::map<std::string, std::string>* goals = nullptr,
                         std::map<std::string, double>* out = nullptr) {
  printDirection(peer);
  Recorder rec;
  const bool passed = runCases(argc, argv, 15, "0.05", rec);

  printDirection(peer);
  std::printf("%-36s %12s %12s %12s %8s %8s%s\n", "case", "ours ns", (std::string(peer) + " ns").c_str(),
              "memcpy ns", peer, "copies", goals ? "   goal" : "");
  const std::string oursTag = "/ours";
  for (const auto& [name, t] : rec.medians) {
    if (name.size() < oursTag.size() || name.compare(name.size() - oursTag.size(), oursTag.size(), oursTag) != 0) {
      continue;
    }
    const std::string base = name.substr(0, name.size() - oursTag.size());
    auto peerRun = rec.medians.find(base + "/" + peer);
    auto copyRun = rec.medians.find(base + "/memcpy");
    const bool hasPeer = peerRun != rec.medians.end(), hasCopy = copyRun != rec.medians.end();
    std::printf("%-36s %12.0f ", base.c_str(), t);
    if (hasPeer) std::printf("%12.0f ", peerRun->second); else std::printf("%12s ", "-");
    if (hasCopy) std::printf("%12.0f ", copyRun->second); else std::printf("%12s ", "-");
    if (hasPeer) std::printf("%8.2f ", peerRun->second / t); else std::printf("%8s ", "-");
    if (hasCopy) std::printf("%8.2f", t / copyRun->second); else std::printf("%8s", "-");
    if (goals) {
      auto g = goals->find(base);
      if (g != goals->end()) std::printf("   %s", g->second.c_str());
    }
    std::printf("\n");
  }
  if (out) *out = rec.medians;
  benchmark::Shutdown();
  return passed ? 0 : 1;
}

// The floor of a memory-bound case: copying `bytes` bytes once. Both ends
// lie in one block, the destination half a page past the source modulo
// 4 KB: a destination a little ahead of its source there stalls the
// library's copy on some processors, and two separate blocks of the same
// size often land exactly so.
inline void registerCopy(const std::string& base, long long bytes) {
  benchmark::RegisterBenchmark((base + "/memcpy").c_str(), [bytes](benchmark::State& state) {
    const size_t n = static_cast<size_t>(bytes);
    const size_t gap = (n + 4095) / 4096 * 4096 + 2048;
    std::vector<char> block(gap + n, 1);
    const char* from = block.data();
    char* to = block.data() + gap;
    for (auto _ : state) {
      std::memcpy(to, from, n);
      benchmark::DoNotOptimize(to);
      benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
  });
}

}  // namespace benchratio
