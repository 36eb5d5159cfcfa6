#pragma once
// Absolute time of the host: microseconds since 2001-01-01 00:00:00 UTC.
#include <cstdint>

namespace host {

using Micros = std::int64_t;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Micros now() = 0;
  // The same instant in seconds, as the platform's absolute-time call gave it.
  double absoluteTime() { return static_cast<double>(now()) / 1e6; }
};

// The clock the process uses; installed by a backend.
Clock& clock();
void installClock(Clock* c);

// Seconds between 1970-01-01 and 2001-01-01.
inline constexpr std::int64_t kUnixTo2001Seconds = 978307200;

}  // namespace host
