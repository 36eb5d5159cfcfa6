/*
 * Plays queues by time alone: changed() arms a one-shot timer for the front buffer's length, and
 * frontDone() hands that buffer back and arms the next. While ends are told, heads_ stays empty
 * and playedOut() does the handing back. The mutex is held only for the queue state and released
 * before the run loop or deliverPlayed() is called.
 */
#include "host/VirtualAudioQueues.h"

#include <cmath>

namespace host {

VirtualAudioQueues::~VirtualAudioQueues() {
  for (auto& [id, head] : heads_) loop_.invalidateTimer(head.timer);
}

Micros VirtualAudioQueues::durationOf(std::uint64_t frames, double rate) {
  auto r = static_cast<std::uint64_t>(std::llround(rate));
  if (r == 0) return 0;
  // Adding r - 1 rounds up: 1 frame at 44100 lasts 22.7 microseconds and gives 23.
  return static_cast<Micros>((frames * 1000000u + r - 1) / r);
}

void VirtualAudioQueues::changed(AudioQueueRef queue) {
  if (told_) return;
  const void* front = nullptr;
  Micros length = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Queue* q = find(queue);
    if (q && q->running && !q->queued.empty()) {
      Buffer* b = q->queued.front();
      front = b;
      length = durationOf(framesIn(*q, *b), q->format.sampleRate);
    }
  }
  auto it = heads_.find(queue);
  if (it != heads_.end()) {
    // A change behind the same front buffer must not restart its time.
    if (front && it->second.buffer == front && loop_.isTimerValid(it->second.timer)) return;
    loop_.invalidateTimer(it->second.timer);
    heads_.erase(it);
  }
  if (!front) return;
  Head head;
  head.buffer = front;
  head.timer = loop_.addTimer(clock_.now() + length, 0, [this, queue] { frontDone(queue); });
  heads_[queue] = head;
}

void VirtualAudioQueues::setEndsTold(bool told) {
  told_ = told;
  if (!told_) return;
  for (auto& [id, head] : heads_) loop_.invalidateTimer(head.timer);
  heads_.clear();
}

void VirtualAudioQueues::playedOut(std::uint64_t ordinal) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Queue* q = findOrdinal(ordinal);
    if (!q || !q->running || q->queued.empty()) return;
    frontPlayed(*q);
  }
  deliverPlayed();
}

void VirtualAudioQueues::frontDone(AudioQueueRef queue) {
  // Dropped first: the same buffer queued again could otherwise pass for still playing, as a timer
  // stays valid during its callback.
  heads_.erase(queue);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Queue* q = find(queue);
    if (q && q->running) frontPlayed(*q);
  }
  deliverPlayed();
  changed(queue);
}

}  // namespace host
