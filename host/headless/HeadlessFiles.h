#pragma once
// The files service of headless runs, with the fault hooks of the tests.
#include <cstdint>

#include "host/Files.h"

namespace host::headless {

class HeadlessFiles : public Files {
 public:
  // The n-th step that changes a file from now on fails, once (1 = the next
  // one; 0 = none). The steps are those Files::takeWriteStep counts.
  void failWriteStep(int n) { failAt_ = n > 0 ? stepsTaken_ + n : 0; }
  // Steps taken so far, failed ones included.
  long long writeStepsTaken() const { return stepsTaken_; }
  // A fixed free-space figure instead of the volume's; negative = the volume's.
  void setFreeSpaceOverride(long long bytes) { freeSpaceOverride_ = bytes; }

  bool takeWriteStep() override { return ++stepsTaken_ != failAt_; }
  std::uint64_t freeSpace() const override {
    return freeSpaceOverride_ >= 0 ? static_cast<std::uint64_t>(freeSpaceOverride_) : Files::freeSpace();
  }

 private:
  long long stepsTaken_ = 0;
  long long failAt_ = 0;
  long long freeSpaceOverride_ = -1;
};

}  // namespace host::headless
