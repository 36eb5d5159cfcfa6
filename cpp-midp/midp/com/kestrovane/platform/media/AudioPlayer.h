#pragma once
// The one real player: plays a bundle sound file through its own output
// audio queue, three buffers of about half a second each, refilled as the
// queue hands them back. Loops by rewinding to the first packet; whenever its
// queue stops, it builds a fresh, primed one, so a finished player is ready to
// start again. Every player made from a file name is in one list, which the
// process-wide fades and the restart after an audio interruption walk.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "com/kestrovane/platform/media/AudioPlayerVolumeControl.h"
#include "host/AudioFile.h"
#include "host/AudioQueue.h"
#include "host/RunLoop.h"
#include "javax/microedition/media/Player.h"

namespace com::kestrovane::platform::media {

class AudioPlayer : public javax::microedition::media::Player {
 public:
  int playerState = CLOSED;
  // Plays left; -1 plays forever; 0 becomes 1 at start.
  int loopCount = 0;
  Reference<AudioPlayerVolumeControl> volumeControl;  // made by realize
  std::string fileURL;                                // path of the sound file; "" if none
  host::AudioStreamFormat dataFormat;
  host::AudioQueueRef audioQueue = 0;                 // 0: none
  host::AudioQueueBuffer* buffers[3] = {nullptr, nullptr, nullptr};
  std::unique_ptr<host::AudioFile> audioFile;         // empty: not open
  // After realize: whether the sound file opened (a player without one is
  // silent).
  bool hasSoundFile() const { return audioFile != nullptr; }
  std::uint32_t bufferByteSize = 0;                   // 0x4000 to 0x50000
  std::int64_t currentPacket = 0;
  std::uint32_t numPacketsToRead = 0;
  // One per packet of a fill, for formats whose packets vary; else empty.
  std::vector<host::AudioPacketDescription> packetDescriptions;
  AudioPlayer* nextPlayer = nullptr;                  // not counted
  int fadeLevel = 0;                                  // captured at a fade-out

  static constexpr std::uint32_t kMinBufferBytes = 0x4000;
  static constexpr std::uint32_t kMaxBufferBytes = 0x50000;

  // The head of the list of all players made from a file name.
  static AudioPlayer* _firstPlayer;
  // 0 no fade, 1 fading in, 2 fading out.
  static int _fadeState;
  static host::RunLoop::TimerId _timer;  // 0 while no fade runs
  static double _fadeStartTime;          // absolute time, seconds
  static bool _fadeStepsTold;
  static std::function<void()> _fadeStepObserver;

  // From a locator: UNREALIZED and listed.
  explicit AudioPlayer(Reference<java::lang::String> locator);
  // The stream form: CLOSED for good, not listed.
  AudioPlayer();
  ~AudioPlayer() override;

  void addPlayerListener(Reference<javax::microedition::media::PlayerListener> listener) override;
  void addPlayerListener(javax::microedition::media::PlayerListener* listener) override;
  void close() override;
  void deallocate() override;
  long long getDuration() override;
  long long getMediaTime() override;
  int getState() override;
  void prefetch() override;
  void realize() override;
  void removePlayerListener(Reference<javax::microedition::media::PlayerListener> listener) override;
  void removePlayerListener(javax::microedition::media::PlayerListener* listener) override;
  void setLoopCount(int count) override;
  long long setMediaTime(long long now) override;
  void start() override;
  void stop() override;
  Reference<javax::microedition::media::Control> getControl(Reference<java::lang::String> controlType) override;

  // The queue's callbacks.
  void handleOutputBuffer(host::AudioQueueRef queue, host::AudioQueueBuffer* buffer);
  void queueRunningNotification(host::AudioQueueRef queue, std::uint32_t property);
  // A new primed queue in place of a disposed one; the state is kept.
  void reload();

  // Bytes per buffer for about half a second of `format`, and packets per fill.
  // A largest packet of 0 (no file) gives 0 packets: nothing is ever read.
  static void calculateBufferSize(const host::AudioStreamFormat& format, std::uint32_t maxPacketSize,
                                  std::uint32_t* outBufferByteSize, std::uint32_t* outNumPackets);

  // Fades of all players (linear, one second, a step every 0.1 s).
  static void fadeOutPlayers();
  static void fadeInPlayers();
  static void cancelFades();
  static void restartPlayers();
  static void cleanup();
  static void fadeOutCallback();
  static void fadeInCallback();

  // A fade's steps fall due on the machine's time: a recording notes each
  // (the observer hears just before the step runs), and a replay with
  // steps told runs them only through fadeStepNow, where the recorded run
  // did, never on a timer of its own.
  static void setFadeStepObserver(std::function<void()> observer);
  static void setFadeStepsTold(bool told);
  // The running fade's next step, now; nothing when no fade runs.
  static void fadeStepNow();

 private:
  void newQueue();
  void addRunningListener();
  void primeBuffers();
  void disposeQueue();
  static void fadeStep(bool out);
  static void startFadeTimer(void (*callback)());
  static void stopFadeTimer();
};

}  // namespace com::kestrovane::platform::media
