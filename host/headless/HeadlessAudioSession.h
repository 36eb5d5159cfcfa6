#pragma once
// Headless audio session: tests and scripts raise interruptions, and every
// call made on the session is logged in order.
#include <string>
#include <vector>

#include "host/AudioSession.h"

namespace host::headless {

class HeadlessAudioSession : public AudioSession {
 public:
  int initialize(InterruptionListener listener) override;
  int setProperty(std::uint32_t property, std::uint32_t value) override;
  int setActive(bool active) override;

  // Calls the interruption listener at once: 1 begins, 0 ends.
  void interrupt(std::uint32_t state) { deliverInterruption(state); }

  // "initialize", "category <four letters>", "active 1" / "active 0".
  std::vector<std::string> calls;
};

}  // namespace host::headless
