#pragma once
// Audio of the SDL2 backend. The mixer runs on SDL's audio thread: it sums
// the running queues at their volumes into one 16-bit stereo stream and moves
// each played buffer to a locked list; a short run-loop timer on the main
// thread hands those back through the queues' callbacks, so every callback
// still runs on the main run loop.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "host/AudioQueue.h"
#include "host/AudioSession.h"
#include "host/Clock.h"
#include "host/RunLoop.h"

namespace host::sdl {

// Nothing to set up on a desktop; the shell may raise interruptions (a debug key).
class SdlAudioSession : public AudioSession {
 public:
  void interrupt(std::uint32_t state) { deliverInterruption(state); }
};

class SdlAudioQueues : public AudioQueues {
 public:
  // The rate of the game's sounds: they mix sample for sample, and SDL
  // resamples the mix for the device.
  static constexpr int kDeviceRate = 22050;

  // The mixer on the default output device; null when no device opens.
  static std::unique_ptr<SdlAudioQueues> open(Clock& clock, RunLoop& loop);
  // A mixer without a device, fed through mix(); for tests.
  SdlAudioQueues(Clock& clock, RunLoop& loop, int deviceRate);
  ~SdlAudioQueues() override;

  int deviceRate() const { return rate_; }
  // Fills `frames` interleaved stereo frames (the audio thread calls this).
  void mix(std::int16_t* out, int frames);
  // How often the main thread collects played buffers.
  static constexpr Micros kCollectInterval = 10000;

 protected:
  void changed(AudioQueueRef queue) override;
  void post(std::function<void()> event) override { loop_.post(std::move(event)); }

 private:
  void collect();
  bool busy();  // a queue runs or played buffers wait
  // A queue at another rate than the device's: SDL's resampler, per queue.
  struct Converter {
    void* stream = nullptr;  // SDL_AudioStream
    int from = 0;
    std::uint32_t bits = 0;
    std::uint32_t channels = 0;
    bool flushed = false;
  };
  Converter* converterFor(const Queue& q);  // audio thread, with the lock
  void dropConverters();                    // of disposed queues
  void mixConverted(Queue& q, int frames);
  // The front buffer with frames still to play, those before it counted as
  // played; null when none is left. `at` is its play head, `count` its frames.
  Buffer* unplayedFront(Queue& q, std::uint64_t& at, std::uint64_t& count);

  Clock& clock_;
  RunLoop& loop_;
  int rate_;
  std::uint32_t device_ = 0;  // 0: none
  bool audioSubsystem_ = false;
  RunLoop::TimerId collectTimer_ = 0;
  std::vector<std::int32_t> sum_;  // audio thread only
  std::vector<std::int16_t> converted_;  // audio thread only
  std::map<AudioQueueRef, Converter> converters_;  // with the lock
};

// The backend's audio queues: the SDL mixer, or, when no output device opens,
// the virtual play head on this clock, so sounds still walk their states.
std::unique_ptr<AudioQueues> makeAudioQueues(Clock& clock, RunLoop& loop);

}  // namespace host::sdl
