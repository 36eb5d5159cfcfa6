#pragma once
// The process's audio session: its category, whether it is active, and the
// interruption listener (1: an interruption begins, 0: it ends). Interruptions
// are delivered on the main run loop.
#include <cstdint>
#include <functional>

namespace host {

inline constexpr std::uint32_t kAudioSessionPropertyAudioCategory = 0x61636174;  // 'acat'
inline constexpr std::uint32_t kAudioSessionCategoryMediaPlayback = 0x6D656469;  // 'medi'

inline constexpr std::uint32_t kAudioSessionBeginInterruption = 1;
inline constexpr std::uint32_t kAudioSessionEndInterruption = 0;

class AudioSession {
 public:
  using InterruptionListener = std::function<void(std::uint32_t state)>;

  virtual ~AudioSession() = default;
  // Replaces any earlier listener. Always succeeds.
  virtual int initialize(InterruptionListener listener);
  // Only the audio category is a property here; others are refused.
  virtual int setProperty(std::uint32_t property, std::uint32_t value);
  virtual int setActive(bool active);

  bool initialized() const { return initialized_; }
  std::uint32_t category() const { return category_; }
  bool active() const { return active_; }

 protected:
  // Calls the listener (on the calling thread, which must be the main one).
  void deliverInterruption(std::uint32_t state);

 private:
  InterruptionListener listener_;
  bool initialized_ = false;
  std::uint32_t category_ = 0;
  bool active_ = false;
};

AudioSession& audioSession();
void installAudioSession(AudioSession* s);

}  // namespace host
