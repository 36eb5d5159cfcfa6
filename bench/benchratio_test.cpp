// The benchmarks' own harness, as the check runs it: a case that fails its
// checks fails the run, and the short form runs each case once and still
// gives it its figure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BenchRatio.h"

namespace {

// Counts timed iterations over every run in this process, so a test that reads it sets it to zero
// first.
int bodiesRun = 0;

void passes(benchmark::State& state) {
  for (auto _ : state) ++bodiesRun;
}

// The error is raised before the loop, so nothing is timed; the Recorder files the message under
// the case's name and keeps no median for it.
void fails(benchmark::State& state) {
  state.SkipWithError("the peer's output differs");
  for (auto _ : state) {
  }
}

// Registers during static initialization, so both cases exist before a test starts; each run picks
// among them with its filter.
const bool registered = [] {
  benchmark::RegisterBenchmark("harness/passes/ours", passes);
  benchmark::RegisterBenchmark("harness/fails/ours", fails);
  return true;
}();

// `words` is a copy that outlives the call, since argv points into its strings. "bench" fills the
// program-name slot, which option parsing skips, and the closing null gives takeShortForm room to
// write argv[argc].
bool run(std::vector<std::string> words, benchratio::Recorder& rec) {
  words.insert(words.begin(), "bench");
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return benchratio::runCases(static_cast<int>(words.size()), argv.data(), 15, "0.05", rec);
}

TEST(BenchRatio, TheShortFormRunsEachCaseOnceAndKeepsItsFigure) {
  ASSERT_TRUE(registered);
  benchratio::Recorder rec;
  bodiesRun = 0;
  EXPECT_TRUE(run({"--short", "--benchmark_filter=harness/passes"}, rec));
  EXPECT_TRUE(benchratio::shortForm());
  // One repetition with a minimum time of 0 stops after a single iteration, despite the 15 and
  // "0.05" passed.
  EXPECT_EQ(bodiesRun, 1);
  EXPECT_GT(benchratio::medianOf(rec.medians, "harness/passes/ours"), 0);
  EXPECT_TRUE(rec.failures.empty());
}

TEST(BenchRatio, ACaseThatFailsItsChecksOrNoCaseAtAllFailsTheRun) {
  const struct {
    const char* what;
    const char* filter;
    bool passed;
    const char* failure;  // the first failure told, or nullptr
  } cases[] = {
      {"a case that fails its checks beside one that passes", "--benchmark_filter=harness/", false,
       "harness/fails/ours: the peer's output differs"},
      {"only the case that passes", "--benchmark_filter=harness/passes", true, nullptr},
      {"no case", "--benchmark_filter=nothing", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    benchratio::Recorder rec;
    EXPECT_EQ(run({"--short", c.filter}, rec), c.passed);
    if (c.failure) {
      ASSERT_EQ(rec.failures.size(), 1u);
      EXPECT_EQ(rec.failures[0], c.failure);
    } else {
      // With no case matched, the run fails by its zero count alone, so this list stays empty
      // there too.
      EXPECT_TRUE(rec.failures.empty());
    }
  }
}

}  // namespace
