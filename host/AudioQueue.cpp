/*
 * Keeps the output queues in a table behind one mutex: a caller makes a queue, allocates and fills
 * its buffers, enqueues them and starts it. A buffer waits in the queue's list until frontPlayed
 * moves it to played_, and deliverPlayed then hands it back through the callback. Callbacks and
 * listeners run with the mutex released, so they may call these methods again. A stop that plays
 * out ends once nothing is queued and no finished buffer awaits its callback.
 */
#include "host/AudioQueue.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/RunLoop.h"

namespace host {
namespace {
// Shared by all AudioQueues objects, so an id of one does not match a queue of another; 0 is left
// for newOutput's failures.
std::atomic<AudioQueueRef> gNextId{1};

// No sound buffer of ours comes near this; a larger request is a caller fault.
constexpr std::uint32_t kMaxBufferBytes = 64u << 20;

bool supported(const AudioStreamFormat& f) {
  if (f.formatId != kAudioFormatLinearPCM || f.framesPerPacket != 1) return false;
  if (f.channelsPerFrame < 1 || f.channelsPerFrame > 8) return false;
  // NaN would pass both range tests, as its comparisons are false, hence the isfinite.
  if (!std::isfinite(f.sampleRate) || f.sampleRate < 1000 || f.sampleRate > 384000) return false;
  if (f.formatFlags & (kAudioFormatFlagIsFloat | kAudioFormatFlagIsBigEndian)) return false;
  bool isSigned = (f.formatFlags & kAudioFormatFlagIsSignedInteger) != 0;
  // 8-bit samples must be unsigned and 16-bit ones signed; other widths fail.
  if (f.bitsPerChannel == 8 ? isSigned : (f.bitsPerChannel != 16 || !isSigned)) return false;
  std::uint32_t frame = f.channelsPerFrame * (f.bitsPerChannel / 8);
  return f.bytesPerFrame == frame && f.bytesPerPacket == frame;
}
}  // namespace

// Posted events hold a weak pointer to alive_, find it expired once this object is gone, and
// return without touching it.
AudioQueues::AudioQueues() : alive_(std::make_shared<int>(0)) {}
AudioQueues::~AudioQueues() = default;

// Takes no lock: the caller holds mutex_, and the result is good only until the queue is erased.
AudioQueues::Queue* AudioQueues::find(AudioQueueRef id) {
  auto it = queues_.find(id);
  return it == queues_.end() ? nullptr : it->second.get();
}

std::uint64_t AudioQueues::framesIn(const Queue& q, const Buffer& b) {
  return q.format.bytesPerFrame ? b.pub.audioDataByteSize / q.format.bytesPerFrame : 0;
}

AudioQueues::Queue* AudioQueues::findOrdinal(std::uint64_t ordinal) {
  for (auto& [id, q] : queues_) {
    if (q->ordinal == ordinal) return q.get();
  }
  return nullptr;
}

std::uint64_t AudioQueues::ordinalOf(AudioQueueRef queue) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = queues_.find(queue);
  return it == queues_.end() ? 0 : it->second->ordinal;
}

bool AudioQueues::isValid(AudioQueueRef queue) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queues_.count(queue) != 0;
}

std::size_t AudioQueues::queueCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queues_.size();
}

int AudioQueues::newOutput(const AudioStreamFormat& format, BufferCallback callback,
                           AudioQueueRef* outQueue) {
  if (!outQueue) return kAudioErrBadArgument;
  *outQueue = 0;
  if (!supported(format)) return kAudioErrUnsupportedFormat;
  auto q = std::make_unique<Queue>();
  q->format = format;
  // Shared, so deliverPlayed can hold on to the callback after unlocking, even if the callback
  // disposes of its own queue.
  q->callback = std::make_shared<BufferCallback>(std::move(callback));
  std::lock_guard<std::mutex> lock(mutex_);
  q->id = gNextId++;
  q->ordinal = ++made_;
  *outQueue = q->id;
  queues_.emplace(q->id, std::move(q));
  return kAudioOk;
}

int AudioQueues::allocateBuffer(AudioQueueRef queue, std::uint32_t capacity,
                                AudioQueueBuffer** outBuffer) {
  if (!outBuffer) return kAudioErrBadArgument;
  *outBuffer = nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  Queue* q = find(queue);
  if (!q) return kAudioErrInvalidHandle;
  if (capacity == 0 || capacity > kMaxBufferBytes) return kAudioErrBadArgument;
  auto b = std::make_unique<Buffer>();
  b->storage.reset(new std::uint8_t[capacity]());
  b->pub.audioData = b->storage.get();
  b->pub.audioDataBytesCapacity = capacity;
  *outBuffer = &b->pub;
  // The list holds pointers, so its growth leaves the Buffer in place and the address given to the
  // caller stays good.
  q->buffers.push_back(std::move(b));
  return kAudioOk;
}

int AudioQueues::enqueueBuffer(AudioQueueRef queue, AudioQueueBuffer* buffer, std::uint32_t,
                               const AudioPacketDescription*) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Queue* q = find(queue);
    if (!q) return kAudioErrInvalidHandle;
    Buffer* mine = nullptr;
    for (auto& b : q->buffers) {
      // Compared by address alone, so a pointer that belongs to another queue is refused without
      // being read.
      if (&b->pub == buffer) mine = b.get();
    }
    // Only a buffer of this queue that its owner holds can be enqueued.
    if (!mine || mine->queued || mine->played) return kAudioErrBadArgument;
    if (buffer->audioDataByteSize == 0 || buffer->audioDataByteSize > buffer->audioDataBytesCapacity) {
      return kAudioErrBadArgument;
    }
    if (q->stopping) return kAudioErrRefused;
    mine->queued = true;
    q->queued.push_back(mine);
  }
  // Called after the block has released mutex_, which one thread must not lock twice.
  changed(queue);
  return kAudioOk;
}

int AudioQueues::start(AudioQueueRef queue) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Queue* q = find(queue);
    if (!q) return kAudioErrInvalidHandle;
    q->stopping = false;  // a start during a play-out keeps the queue going
    // Starting a running queue posts no notice, as its state does not change.
    if (!q->running) {
      q->running = true;
      postRunningChanged(queue);
    }
  }
  changed(queue);
  return kAudioOk;
}

int AudioQueues::stop(AudioQueueRef queue, bool immediate) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Queue* q = find(queue);
    if (!q) return kAudioErrInvalidHandle;
    if (!q->running) return kAudioOk;
    if (immediate) {
      // Clearing played makes deliverPlayed skip buffers still listed in played_: their owner has
      // them back without a callback.
      for (auto& b : q->buffers) {
        b->queued = false;
        b->played = false;
      }
      q->queued.clear();
      q->pendingFinished = 0;
      q->headPosition = 0;
      q->running = false;
      q->stopping = false;
      postRunningChanged(queue);
    } else {
      q->stopping = true;
      // With nothing queued or pending, no later event would end the stop, so it is tested here
      // too.
      endStopIfPlayedOut(*q);
    }
  }
  changed(queue);
  return kAudioOk;
}

int AudioQueues::dispose(AudioQueueRef queue, bool) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = queues_.find(queue);
    if (it == queues_.end()) return kAudioErrInvalidHandle;
    std::unique_ptr<Queue> q = std::move(it->second);
    queues_.erase(it);
    // These entries point into the queue's buffers, so they go before the queue is freed.
    played_.erase(std::remove_if(played_.begin(), played_.end(),
                                 [queue](const auto& p) { return p.first == queue; }),
                  played_.end());
    freeLater(std::move(q));
  }
  changed(queue);
  return kAudioOk;
}

int AudioQueues::setParameter(AudioQueueRef queue, std::uint32_t param, float value) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Queue* q = find(queue);
    if (!q) return kAudioErrInvalidHandle;
    if (param != kAudioQueueParamVolume) return kAudioErrBadArgument;
    // std::clamp would pass NaN through, so it becomes silence; 1.5 becomes 1.
    q->volume = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  }
  changed(queue);
  return kAudioOk;
}

int AudioQueues::getParameter(AudioQueueRef queue, std::uint32_t param, float* outValue) {
  if (!outValue) return kAudioErrBadArgument;
  *outValue = 0;
  std::lock_guard<std::mutex> lock(mutex_);
  Queue* q = find(queue);
  if (!q) return kAudioErrInvalidHandle;
  if (param != kAudioQueueParamVolume) return kAudioErrBadArgument;
  *outValue = q->volume;
  return kAudioOk;
}

int AudioQueues::getIsRunning(AudioQueueRef queue, std::uint32_t* outRunning) {
  if (!outRunning) return kAudioErrBadArgument;
  *outRunning = 0;
  std::lock_guard<std::mutex> lock(mutex_);
  Queue* q = find(queue);
  if (!q) return kAudioErrInvalidHandle;
  *outRunning = q->running ? 1 : 0;
  return kAudioOk;
}

int AudioQueues::addPropertyListener(AudioQueueRef queue, std::uint32_t property,
                                     PropertyListener listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  Queue* q = find(queue);
  if (!q) return kAudioErrInvalidHandle;
  if (property != kAudioQueuePropertyIsRunning) return kAudioErrNoProperty;
  q->listeners.push_back(std::make_shared<PropertyListener>(std::move(listener)));
  return kAudioOk;
}

int AudioQueues::setProperty(AudioQueueRef queue, std::uint32_t property, const void* data,
                             std::uint32_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  Queue* q = find(queue);
  if (!q) return kAudioErrInvalidHandle;
  if (property != kAudioQueuePropertyMagicCookie) return kAudioErrNoProperty;
  if (!data && size > 0) return kAudioErrBadArgument;
  const auto* p = static_cast<const std::uint8_t*>(data);
  // The bytes are copied; null data with size 0 empties the cookie.
  q->magicCookie.assign(p, p + size);
  return kAudioOk;
}

// Needs mutex_ held by the caller. The callback is left to deliverPlayed, and the next buffer
// starts from position 0.
void AudioQueues::frontPlayed(Queue& q) {
  if (q.queued.empty()) return;
  Buffer* b = q.queued.front();
  q.queued.pop_front();
  b->queued = false;
  b->played = true;
  ++q.pendingFinished;
  q.headPosition = 0;
  played_.emplace_back(q.id, b);
}

void AudioQueues::deliverPlayed() {
  std::vector<std::pair<AudioQueueRef, Buffer*>> items;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken in one go, so buffers that finish during the callbacks wait for the next call.
    items.swap(played_);
  }
  for (auto& [id, buffer] : items) {
    std::shared_ptr<BufferCallback> callback;
    std::uint64_t ordinal = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Looked up before buffer is read: dispose() cannot remove entries already swapped into
      // items, and their buffers may be freed.
      Queue* q = find(id);
      // Disposed, or stopped at once since: no callback.
      if (!q || !buffer->played) continue;
      buffer->played = false;
      // Lowered before the callback, so a play-out stop made inside it can end at once if nothing
      // is queued.
      --q->pendingFinished;
      callback = q->callback;
      ordinal = q->ordinal;
    }
    if (deliveryObserver_) deliveryObserver_(ordinal);
    if (callback && *callback) (*callback)(id, &buffer->pub);
    std::lock_guard<std::mutex> lock(mutex_);
    // Looked up again because the callback may have disposed of the queue. Testing after it lets a
    // start made in the callback cancel the stop.
    if (Queue* q = find(id)) endStopIfPlayedOut(*q);
  }
}

void AudioQueues::endStopIfPlayedOut(Queue& q) {
  if (!q.stopping || !q.queued.empty() || q.pendingFinished != 0) return;
  q.stopping = false;
  q.running = false;
  q.headPosition = 0;
  postRunningChanged(q.id);
}

void AudioQueues::postRunningChanged(AudioQueueRef id) {
  std::weak_ptr<int> alive = alive_;
  // Posted, not called, because the callers hold mutex_. The notice carries no state: by the time
  // it arrives, getIsRunning may give a newer answer.
  post([this, alive, id] {
    if (alive.expired()) return;
    std::vector<std::shared_ptr<PropertyListener>> listeners;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      Queue* q = find(id);
      if (!q) return;  // disposed before the notice arrived
      // A copy of the list, so a listener may add another or dispose of the queue while the loop
      // runs.
      listeners = q->listeners;
    }
    for (auto& l : listeners) {
      if (*l) (*l)(id, kAudioQueuePropertyIsRunning);
    }
  });
}

void AudioQueues::post(std::function<void()> event) { runLoop().post(std::move(event)); }

void AudioQueues::freeLater(std::unique_ptr<Queue> q) {
  bool first = graveyard_.empty();
  graveyard_.push_back(std::move(q));
  // A graveyard that already held a queue has its event posted, and that event frees this one as
  // well.
  if (!first) return;
  // The caller may be inside one of this queue's callbacks, holding its
  // buffer; free only after that returns.
  std::weak_ptr<int> alive = alive_;
  post([this, alive] {
    if (alive.expired()) return;
    std::vector<std::unique_ptr<Queue>> dead;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Only swapped under the lock; the queues are destroyed when dead leaves scope, after mutex_
      // is released.
      dead.swap(graveyard_);
    }
  });
}

}  // namespace host
