#pragma once
// Audio queues with a virtual play head: a buffer that comes to the front of
// a running queue finishes at that moment + its frames / sample rate, on the
// run loop's clock. Samples are discarded. Also the fallback of the SDL
// backend when no audio device opens, so players still walk their states.
#include <map>

#include "host/AudioQueue.h"
#include "host/Clock.h"
#include "host/RunLoop.h"

namespace host {

class VirtualAudioQueues : public AudioQueues {
 public:
  VirtualAudioQueues(Clock& clock, RunLoop& loop) : clock_(clock), loop_(loop) {}
  ~VirtualAudioQueues() override;

  // Told ends: no buffer finishes on the clock any more, only when
  // playedOut names its queue (a replay gives back when the recorded run's
  // device finished each one).
  void setEndsTold(bool told);
  bool endsTold() const { return told_; }
  // The front buffer of the queue made `ordinal`-th has played: handed back
  // now. Nothing when that queue is gone, stopped or holds nothing (a run
  // that went otherwise than the recorded one).
  void playedOut(std::uint64_t ordinal);

  // How long `frames` frames last at `rate`, rounded up to whole microseconds.
  static Micros durationOf(std::uint64_t frames, double rate);

 protected:
  void changed(AudioQueueRef queue) override;
  void post(std::function<void()> event) override { loop_.post(std::move(event)); }

 private:
  struct Head {
    RunLoop::TimerId timer = 0;
    const void* buffer = nullptr;  // the front buffer the timer plays out
  };
  void frontDone(AudioQueueRef queue);

  Clock& clock_;
  RunLoop& loop_;
  std::map<AudioQueueRef, Head> heads_;
  bool told_ = false;
};

}  // namespace host
