#pragma once
// The main-loop task: one tick and one frame per run.
#include "java/util/TimerTask.h"

namespace defaultpkg {

class TickerTask : public java::util::TimerTask {
 public:
  TickerTask() = default;
  ~TickerTask() override;

  void run() override;
};

}  // namespace defaultpkg
