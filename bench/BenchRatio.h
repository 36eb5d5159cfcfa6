#pragma once
// Runs the registered benchmarks and then prints, for every pair named
// "<case>/ours" and "<case>/<peer>", the time of the peer divided by ours:
// above 1.0 means ours is faster.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace benchratio {

class Recorder : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;  // ns per iteration
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        times[r.benchmark_name()] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

inline int runAndCompare(int argc, char** argv, const char* peer) {
  benchmark::Initialize(&argc, argv);
  Recorder rec;
  benchmark::RunSpecifiedBenchmarks(&rec);
  std::printf("\n%-40s %14s %14s %8s\n", "case", "ours", peer, "ratio");
  const std::string oursTag = "/ours";
  for (const auto& [name, t] : rec.times) {
    if (name.size() < oursTag.size() || name.compare(name.size() - oursTag.size(), oursTag.size(), oursTag) != 0) continue;
    std::string base = name.substr(0, name.size() - oursTag.size());
    auto peerRun = rec.times.find(base + "/" + peer);
    if (peerRun == rec.times.end()) continue;
    std::printf("%-40s %14.0f %14.0f %8.2f\n", base.c_str(), t, peerRun->second, peerRun->second / t);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchratio
