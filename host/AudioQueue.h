#pragma once
// Output audio queues: a queue plays the buffers enqueued on it in order and
// hands each one back through its buffer callback once played; a property
// listener hears when the queue starts or stops running. Every callback runs
// on the main run loop.
//
// Rules callers rely on:
// - stop(immediate) drops what is queued, calls no buffer callback, and the
//   "not running" notice is posted at once, so the stopping caller's next
//   run-loop pass delivers it.
// - stop(not immediate) plays out what is queued (their callbacks still run),
//   then reports "not running"; buffers enqueued meanwhile are refused.
// - dispose is safe from inside the queue's own callbacks: the memory is freed
//   later, and nothing more is delivered for a disposed queue.
// - a call on an invalid queue returns an error and zeroes its outputs.
//
// This class keeps that bookkeeping for both backends; a backend only moves
// the play head (headless: virtual time; SDL: a mixer on the audio thread).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "host/AudioFile.h"

namespace host {

using AudioQueueRef = std::uint64_t;  // 0 is never a valid queue

inline constexpr std::uint32_t kAudioQueuePropertyIsRunning = 0x6171726E;    // 'aqrn'
inline constexpr std::uint32_t kAudioQueuePropertyMagicCookie = 0x61716D63;  // 'aqmc'
inline constexpr std::uint32_t kAudioQueueParamVolume = 1;

struct AudioQueueBuffer {
  std::uint32_t audioDataBytesCapacity = 0;
  void* audioData = nullptr;
  std::uint32_t audioDataByteSize = 0;
};

class AudioQueues {
 public:
  using BufferCallback = std::function<void(AudioQueueRef, AudioQueueBuffer*)>;
  using PropertyListener = std::function<void(AudioQueueRef, std::uint32_t property)>;

  AudioQueues();
  virtual ~AudioQueues();
  AudioQueues(const AudioQueues&) = delete;
  AudioQueues& operator=(const AudioQueues&) = delete;

  // Linear PCM only: 8-bit unsigned or 16-bit signed little-endian, one frame
  // per packet, 1 to 8 channels. A new queue is stopped, at volume 1.0.
  int newOutput(const AudioStreamFormat& format, BufferCallback callback, AudioQueueRef* outQueue);
  int allocateBuffer(AudioQueueRef queue, std::uint32_t capacity, AudioQueueBuffer** outBuffer);
  // Packet descriptions are accepted and unused (PCM needs none).
  int enqueueBuffer(AudioQueueRef queue, AudioQueueBuffer* buffer, std::uint32_t numPacketDescs,
                    const AudioPacketDescription* descs);
  int start(AudioQueueRef queue);
  int stop(AudioQueueRef queue, bool immediate);
  // Always at once: queued audio is dropped without callbacks.
  int dispose(AudioQueueRef queue, bool immediate);
  int setParameter(AudioQueueRef queue, std::uint32_t param, float value);
  int getParameter(AudioQueueRef queue, std::uint32_t param, float* outValue);
  // *outRunning is 1 while the queue runs (also while it plays out a stop).
  int getIsRunning(AudioQueueRef queue, std::uint32_t* outRunning);
  // Only kAudioQueuePropertyIsRunning can be listened to.
  int addPropertyListener(AudioQueueRef queue, std::uint32_t property, PropertyListener listener);
  int setProperty(AudioQueueRef queue, std::uint32_t property, const void* data, std::uint32_t size);

  bool isValid(AudioQueueRef queue) const;
  // How many queues exist (not disposed); for tests and leak checks.
  // Queue ids are unique in the process, so a stale id never names another
  // service's queue.
  std::size_t queueCount() const;

  // The place of a queue among those this service made, from 1 (0: none):
  // the same in a replay as in the recorded run, whatever ids the process
  // handed out before.
  std::uint64_t ordinalOf(AudioQueueRef queue) const;
  // Told, on the main thread, just before a played buffer is handed back to
  // its queue's callback: when the device finished a sound's piece is what
  // the runtime reads of it, and a recording keeps it.
  void setDeliveryObserver(std::function<void(std::uint64_t ordinal)> observer) {
    deliveryObserver_ = std::move(observer);
  }

 protected:
  struct Buffer {
    AudioQueueBuffer pub;
    std::unique_ptr<std::uint8_t[]> storage;
    bool queued = false;
    bool played = false;  // played, its callback not yet run
  };
  struct Queue {
    AudioQueueRef id = 0;
    std::uint64_t ordinal = 0;
    AudioStreamFormat format;
    std::shared_ptr<BufferCallback> callback;
    std::vector<std::shared_ptr<PropertyListener>> listeners;
    std::vector<std::unique_ptr<Buffer>> buffers;
    std::deque<Buffer*> queued;  // in play order; the front is playing
    bool running = false;
    bool stopping = false;       // a stop that plays out is under way
    float volume = 1.0f;
    std::vector<std::uint8_t> magicCookie;
    std::size_t pendingFinished = 0;  // played buffers not yet handed back
    double headPosition = 0;          // frames of the front buffer played (mixer)
  };

  // Called on the main thread, without the lock, after anything that may
  // change what plays: start, stop, enqueue, dispose, volume.
  virtual void changed(AudioQueueRef queue) { (void)queue; }
  // Runs `event` on the main run loop later (the installed one by default).
  virtual void post(std::function<void()> event);

  // Backend side, with `mutex_` held: the front buffer of `q` has played.
  void frontPlayed(Queue& q);
  // Main thread, without the lock: hands played buffers back through their
  // callbacks and ends stops that have played out.
  void deliverPlayed();

  Queue* find(AudioQueueRef id);  // with `mutex_` held
  Queue* findOrdinal(std::uint64_t ordinal);  // with `mutex_` held
  static std::uint64_t framesIn(const Queue& q, const Buffer& b);

  // Guards the queues: the SDL mixer reads them from its own thread.
  mutable std::mutex mutex_;
  std::map<AudioQueueRef, std::unique_ptr<Queue>> queues_;

 private:
  void postRunningChanged(AudioQueueRef id);
  void endStopIfPlayedOut(Queue& q);  // with `mutex_` held; may post
  void freeLater(std::unique_ptr<Queue> q);

  std::vector<std::pair<AudioQueueRef, Buffer*>> played_;
  std::uint64_t made_ = 0;
  std::function<void(std::uint64_t)> deliveryObserver_;
  std::vector<std::unique_ptr<Queue>> graveyard_;
  // Posted events check this, so none outlives the service.
  std::shared_ptr<int> alive_;
};

AudioQueues& audioQueues();
// The installed queues or null: objects released at exit may outlive them.
AudioQueues* installedAudioQueues();
void installAudioQueues(AudioQueues* q);

}  // namespace host
