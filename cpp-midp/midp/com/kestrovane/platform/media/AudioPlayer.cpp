/*
 * Plays bundle sounds through host audio queues and fades the players together. realize() opens
 * the file, makes a queue and fills its buffers; after start() the queue hands played buffers back
 * to handleOutputBuffer, which refills them and counts the loops. When the queue reports that it
 * has stopped, it is thrown away and a freshly primed one takes its place, ready for another
 * start. The players form a static linked list, which the fade, cancel and restart functions walk,
 * with one fade state and timer shared by them all.
 */
#include "com/kestrovane/platform/media/AudioPlayer.h"

#include <cmath>
#include <limits>

#include "com/kestrovane/platform/io/PlatformString.h"
#include "com/kestrovane/platform/media/AudioTrace.h"
#include "host/Clock.h"
#include "host/Files.h"

namespace com::kestrovane::platform::media {

using javax::microedition::media::Control;
using javax::microedition::media::PlayerListener;

AudioPlayer* AudioPlayer::_firstPlayer = nullptr;
// 0 for no fade, 1 for fading in, 2 for fading out.
int AudioPlayer::_fadeState = 0;
// 0 when no fade step is due, kToldFade when the steps come from fadeStepNow(), else a run-loop
// timer.
host::RunLoop::TimerId AudioPlayer::_timer = 0;
double AudioPlayer::_fadeStartTime = 0;
bool AudioPlayer::_fadeStepsTold = false;
std::function<void()> AudioPlayer::_fadeStepObserver;

namespace {

constexpr host::Micros kFadeInterval = 100000;  // 0.1 s
// Marks a running fade whose steps are told: no run-loop timer is behind it.
constexpr host::RunLoop::TimerId kToldFade = ~host::RunLoop::TimerId{0};

// Players may be released at exit, after the host has gone.
host::AudioQueues* queues() { return host::installedAudioQueues(); }

// Lets the main run loop handle what is pending, as the queue calls expect.
void runLoopPass() { host::runLoop().runPass(); }

// A double truncated toward zero, held inside the int range.
int truncToInt(double v) {
  // Written as a negated test so that NaN lands here too, and gives 0.
  if (!(v > std::numeric_limits<int>::min())) return v != v ? 0 : std::numeric_limits<int>::min();
  if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

std::uint32_t truncToU32(double v) {
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(v);
}

}  // namespace

AudioPlayer::AudioPlayer(Reference<java::lang::String> locator) {
  std::string name = io::toPlatformString(locator);
  if (!name.empty() && name[0] == '/') name.erase(0, 1);
  // A name the bundle does not hold gives no path, and a silent player.
  fileURL = host::files().bundlePath(name);
  playerState = UNREALIZED;
  AudioPlayer** link = &_firstPlayer;
  while (*link) link = &(*link)->nextPlayer;
  *link = this;
}

AudioPlayer::AudioPlayer() { playerState = CLOSED; }

AudioPlayer::~AudioPlayer() {
  if (playerState != CLOSED) close();
  fileURL.clear();
  // A player left in the list would be reached by the next fade step after its deletion. One made
  // closed was never linked, and the walk just runs out.
  for (AudioPlayer** link = &_firstPlayer; *link; link = &(*link)->nextPlayer) {
    if (*link == this) {
      *link = nextPlayer;
      break;
    }
  }
  nextPlayer = nullptr;
  // The game may hold the control longer than the player.
  if (volumeControl) volumeControl->owner = nullptr;
  volumeControl.release();
}

void AudioPlayer::addPlayerListener(Reference<PlayerListener>) {}
void AudioPlayer::addPlayerListener(PlayerListener*) {}
void AudioPlayer::removePlayerListener(Reference<PlayerListener>) {}
void AudioPlayer::removePlayerListener(PlayerListener*) {}

long long AudioPlayer::getDuration() { return -1; }
long long AudioPlayer::getMediaTime() { return -1; }
long long AudioPlayer::setMediaTime(long long) { return -1; }
int AudioPlayer::getState() { return playerState; }

void AudioPlayer::setLoopCount(int count) {
  // While playing, handleOutputBuffer counts loopCount down, so it must not change under it.
  if (playerState == STARTED) return;
  loopCount = count;
}

// The requested type is not looked at. The holder is empty until realize() has made the control.
Reference<Control> AudioPlayer::getControl(Reference<java::lang::String>) {
  return Reference<Control>(volumeControl.object);
}

// The callback holds a bare pointer to this player, so the queue must be disposed of before the
// player goes; the destructor sees to that through close().
void AudioPlayer::newQueue() {
  audioQueue = 0;
  if (host::AudioQueues* aq = queues()) {
    aq->newOutput(dataFormat, [this](host::AudioQueueRef q, host::AudioQueueBuffer* b) {
      handleOutputBuffer(q, b);
    }, &audioQueue);
  }
  std::uint32_t cookieSize = 0;
  // Some compressed formats need this codec set-up data before they can be decoded, so it is
  // handed over before any buffer is filled.
  if (audioFile && audioFile->magicCookieSize(&cookieSize) == host::kAudioOk && cookieSize > 0) {
    std::vector<std::uint8_t> cookie(cookieSize);
    audioFile->magicCookie(&cookieSize, cookie.data());
    if (host::AudioQueues* aq = queues()) {
      aq->setProperty(audioQueue, host::kAudioQueuePropertyMagicCookie, cookie.data(), cookieSize);
    }
  }
}

void AudioPlayer::addRunningListener() {
  if (host::AudioQueues* aq = queues()) {
    aq->addPropertyListener(audioQueue, host::kAudioQueuePropertyIsRunning,
                            [this](host::AudioQueueRef q, std::uint32_t property) {
                              queueRunningNotification(q, property);
                            });
  }
}

// Meant to run while playerState is UNREALIZED: in REALIZED or PREFETCHED the fill call returns at
// once, and in STARTED the end of the file would use up a loop.
void AudioPlayer::primeBuffers() {
  currentPacket = 0;
  for (auto& b : buffers) b = nullptr;
  for (auto& b : buffers) {
    if (host::AudioQueues* aq = queues()) aq->allocateBuffer(audioQueue, bufferByteSize, &b);
    std::int64_t before = currentPacket;
    handleOutputBuffer(audioQueue, b);
    if (currentPacket == before) break;  // the file ended: a short file primes fewer
  }
}

void AudioPlayer::disposeQueue() {
  if (host::AudioQueues* aq = queues()) aq->dispose(audioQueue, true);
  audioQueue = 0;
  for (auto& b : buffers) b = nullptr;
}

void AudioPlayer::calculateBufferSize(const host::AudioStreamFormat& format, std::uint32_t maxPacketSize,
                                      std::uint32_t* outBufferByteSize, std::uint32_t* outNumPackets) {
  std::uint32_t size;
  if (format.framesPerPacket != 0) {
    // Room for half a second: 44100 Hz at 1152 frames per packet is about 38.28 packets a second,
    // so with packets of up to 1000 bytes size is 19140 and 19 packets are read at a time, if the
    // limits below allow it.
    size = truncToU32(format.sampleRate / format.framesPerPacket * 0.5 * maxPacketSize);
  } else {
    size = kMaxBufferBytes > maxPacketSize ? kMaxBufferBytes : maxPacketSize;
  }
  if (size > kMaxBufferBytes && size > maxPacketSize) {
    size = kMaxBufferBytes;
  } else if (size < kMinBufferBytes) {
    size = kMinBufferBytes;
  }
  *outBufferByteSize = size;
  // A file that did not open has no packet size: it reads nothing and stays silent.
  *outNumPackets = maxPacketSize != 0 ? size / maxPacketSize : 0;
}

void AudioPlayer::realize() {
  if (playerState != UNREALIZED) return;
  host::AudioFile::open(fileURL, &audioFile);
  dataFormat = audioFile ? audioFile->dataFormat() : host::AudioStreamFormat{};
  newQueue();
  std::uint32_t maxPacketSize = audioFile ? audioFile->packetSizeUpperBound() : 0;

  calculateBufferSize(dataFormat, maxPacketSize, &bufferByteSize, &numPacketsToRead);
  packetDescriptions.clear();
  // Packets of varying size or length need a description each; with fixed ones the vector stays
  // empty and handleOutputBuffer passes null.
  if (dataFormat.bytesPerPacket == 0 || dataFormat.framesPerPacket == 0) {
    packetDescriptions.resize(numPacketsToRead);
  }
  // Has to come before the state changes, and after the sizes and descriptions are set, as the
  // fills use them.
  primeBuffers();
  addRunningListener();
  volumeControl = new AudioPlayerVolumeControl(this);
  playerState = REALIZED;
}

void AudioPlayer::prefetch() {
  if (playerState == CLOSED || playerState == STARTED) return;
  if (playerState == UNREALIZED) realize();
  playerState = PREFETCHED;
}

void AudioPlayer::start() {
  if (playerState == CLOSED || playerState == STARTED) return;
  if (playerState == UNREALIZED || playerState == REALIZED) prefetch();
  if (loopCount == 0) loopCount = 1;
  // Set before the queue starts: a refill asked for in the PREFETCHED state would be ignored.
  playerState = STARTED;
  runLoopPass();
  runLoopPass();
  if (host::AudioQueues* aq = queues()) aq->start(audioQueue);
  runLoopPass();
  runLoopPass();
}

void AudioPlayer::stop() {
  if (playerState != STARTED) return;
  runLoopPass();
  runLoopPass();
  if (host::AudioQueues* aq = queues()) aq->stop(audioQueue, true);
  // If the notice that the queue has stopped arrives in these passes, queueRunningNotification()
  // builds a fresh queue, and the next start() plays from the beginning.
  runLoopPass();
  runLoopPass();
  playerState = PREFETCHED;
}

void AudioPlayer::deallocate() {
  if (playerState == UNREALIZED || playerState == CLOSED) return;
  if (playerState == STARTED) stop();
  // Queue, buffers and file are kept; only the state steps back, and start() passes through
  // prefetch() again.
  playerState = REALIZED;
}

void AudioPlayer::close() {
  if (playerState == CLOSED) return;
  // The handle goes with the queue, so later level changes reach nothing.
  disposeQueue();
  audioFile.reset();
  packetDescriptions.clear();
  packetDescriptions.shrink_to_fit();
  playerState = CLOSED;
}

void AudioPlayer::handleOutputBuffer(host::AudioQueueRef queue, host::AudioQueueBuffer* buffer) {
  // Buffers handed back while not playing must not move currentPacket or be queued again.
  if (playerState == REALIZED || playerState == PREFETCHED) return;
  host::AudioPacketDescription* descs = packetDescriptions.empty() ? nullptr : packetDescriptions.data();
  for (;;) {
    std::uint32_t numPackets = numPacketsToRead;
    std::uint32_t numBytes = buffer ? buffer->audioDataBytesCapacity : 0;
    if (audioFile && buffer) {
      audioFile->readPackets(currentPacket, &numPackets, buffer->audioData, &numBytes, descs);
    } else {
      numPackets = 0;
    }
    if (numPackets > 0) {
      buffer->audioDataByteSize = numBytes;
      if (host::AudioQueues* aq = queues()) {
        aq->enqueueBuffer(queue, buffer, descs ? numPackets : 0, descs);
      }
      currentPacket += numPackets;
      return;
    }
    // A priming fill stops at the end of the file without using up a loop.
    if (playerState != STARTED) return;
    // With loopCount 3 the end of the file is met at 3, 2 and 1: the first two rewind, the third
    // stops. A negative count does not enter this branch and repeats without end.
    if (loopCount > 0 && --loopCount == 0) {
      // The last play: let what is queued play out.
      if (host::AudioQueues* aq = queues()) aq->stop(queue, false);
      return;
    }
    if (currentPacket == 0) {
      // Nothing even from the start: rewinding would never end.
      if (host::AudioQueues* aq = queues()) aq->stop(queue, false);
      return;
    }
    currentPacket = 0;
  }
}

void AudioPlayer::queueRunningNotification(host::AudioQueueRef queue, std::uint32_t property) {
  if (property != host::kAudioQueuePropertyIsRunning) return;
  std::uint32_t running = 0;
  if (host::AudioQueues* aq = queues()) aq->getIsRunning(queue, &running);
  if (running) return;
  disposeQueue();
  reload();
  // reload() restores the state it found, so PREFETCHED has to be set after it.
  playerState = PREFETCHED;
}

void AudioPlayer::reload() {
  int remembered = playerState;
  playerState = UNREALIZED;  // so that the priming fills read
  newQueue();
  addRunningListener();
  primeBuffers();
  playerState = remembered;
}

// Fades

void AudioPlayer::startFadeTimer(void (*callback)()) {
  _fadeStartTime = host::clock().absoluteTime();
  // Read either way: a replay reads the time as often as the recorded run.
  host::Micros first = host::clock().now() + kFadeInterval;
  _timer = _fadeStepsTold ? kToldFade : host::runLoop().addTimer(first, kFadeInterval, callback);
}

void AudioPlayer::stopFadeTimer() {
  // A told fade has no timer in the run loop to invalidate.
  if (_timer != kToldFade) host::runLoop().invalidateTimer(_timer);
  _timer = 0;
}

void AudioPlayer::setFadeStepObserver(std::function<void()> observer) { _fadeStepObserver = std::move(observer); }

void AudioPlayer::setFadeStepsTold(bool told) { _fadeStepsTold = told; }

void AudioPlayer::fadeStepNow() {
  if (_timer == 0 || _fadeState == 0) return;
  fadeStep(_fadeState == 2);
}

void AudioPlayer::fadeOutPlayers() {
  if (_fadeState == 2) return;
  audioTrace("fadeOutPlayers\n");
  _fadeState = 2;
  if (_timer != 0) {
    // A fade-in was running: its levels are not the ones to come back to.
    stopFadeTimer();
  } else {
    // Remembers the levels before they sink; fadeStep() scales from them in both directions.
    for (AudioPlayer* p = _firstPlayer; p; p = p->nextPlayer) {
      if (p->volumeControl) p->fadeLevel = p->volumeControl->getLevel();
    }
  }
  startFadeTimer(&fadeOutCallback);
}

// Aims at the fadeLevel stored by the last fade-out, not at the current level, which may be 0 by
// now.
void AudioPlayer::fadeInPlayers() {
  if (_fadeState == 1) return;
  _fadeState = 1;
  audioTrace("fadeInPlayers\n");
  if (_timer != 0) stopFadeTimer();
  startFadeTimer(&fadeInCallback);
}

void AudioPlayer::fadeOutCallback() { fadeStep(true); }
void AudioPlayer::fadeInCallback() { fadeStep(false); }

void AudioPlayer::fadeStep(bool out) {
  if (_fadeStepObserver) _fadeStepObserver();
  double t = host::clock().absoluteTime() - _fadeStartTime;
  for (AudioPlayer* p = _firstPlayer; p; p = p->nextPlayer) {
    // Players not realized yet have no control and are left alone.
    if (!p->volumeControl) continue;
    int l = p->fadeLevel;
    // With fadeLevel 80 and t 0.25, fading out gives 80 - 20 = 60 and fading in gives 20. A late
    // step at t 1.2 is held to 0 or 80.
    int level = out ? truncToInt(std::fmax(0.0, l - t * l)) : truncToInt(std::fmin(l, t * l));
    audioTrace(out ? "fading out %i (%i,%i),\n" : "fading in %i (%i,%i),\n", level, l,
               p->volumeControl->getLevel());
    p->volumeControl->setLevel(level);
  }
  // Tested after the levels are set, so the last step lands on the end level.
  if (t >= 1.0) {
    stopFadeTimer();
    _fadeState = 0;
  }
}

void AudioPlayer::cancelFades() {
  if (_fadeState == 0) {
    audioTrace("cancelled none\n");
    return;
  }
  if (_timer != 0) stopFadeTimer();
  if (_fadeState == 1) {
    audioTrace("cancelled fade in\n");
    // A cancelled fade-in ends in silence, but fadeLevel is untouched, so a later fade-in can
    // still reach it.
    for (AudioPlayer* p = _firstPlayer; p; p = p->nextPlayer) {
      if (p->volumeControl) p->volumeControl->setLevel(0);
    }
  } else {
    audioTrace("cancelled fade out\n");
    for (AudioPlayer* p = _firstPlayer; p; p = p->nextPlayer) {
      if (p->volumeControl) p->volumeControl->setLevel(p->volumeControl->getLevel());
    }
  }
  _fadeState = 0;
}

void AudioPlayer::restartPlayers() {
  for (AudioPlayer* p = _firstPlayer; p; p = p->nextPlayer) {
    if (!p->volumeControl) continue;
    p->volumeControl->setLevel(0);
    if (p->playerState != STARTED) continue;
    p->disposeQueue();
    p->reload();
    // A loopCount of 1 means the last play was under way. reload() left the count alone and kept
    // STARTED, so looping players go on without start().
    if (p->loopCount == -1 || p->loopCount > 1) {
      // Plays silently from the start of its file until the fade-in raises it.
      if (host::AudioQueues* aq = queues()) {
        aq->start(p->audioQueue);
        // setLevel(0) came before this queue existed, so the silence is set on it directly.
        aq->setParameter(p->audioQueue, host::kAudioQueueParamVolume, 0.0f);
      }
    } else {
      // An interrupted sound that plays once is not resumed.
      p->playerState = PREFETCHED;
    }
  }
}

void AudioPlayer::cleanup() {
  // Levels stay where the last step left them, and the players stay listed.
  if (_timer != 0) stopFadeTimer();
}

}  // namespace com::kestrovane::platform::media
