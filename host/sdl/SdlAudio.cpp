#include "host/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "host/VirtualAudioQueues.h"

namespace host::sdl {
namespace {

void SDLCALL audioCallback(void* user, Uint8* stream, int len) {
  auto* self = static_cast<SdlAudioQueues*>(user);
  self->mix(reinterpret_cast<std::int16_t*>(stream), len / 4);
}

// One sample of channel `ch` of a frame, as a signed 16-bit value.
inline std::int32_t sampleAt(const std::uint8_t* frame, std::uint32_t bits, std::uint32_t ch) {
  if (bits == 16) {
    const std::uint8_t* p = frame + ch * 2;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
  }
  return (static_cast<std::int32_t>(frame[ch]) - 128) * 256;
}

// SDL's own resampler keeps much of the image above the source's Nyquist
// frequency; libsamplerate's sinc converter (which SDL loads when present)
// does not. An environment setting still wins.
void preferGoodResampling() {
  SDL_SetHintWithPriority(SDL_HINT_AUDIO_RESAMPLING_MODE, "medium", SDL_HINT_DEFAULT);
}

}  // namespace

SdlAudioQueues::SdlAudioQueues(Clock& clock, RunLoop& loop, int deviceRate)
    : clock_(clock), loop_(loop), rate_(deviceRate > 0 ? deviceRate : kDeviceRate) {
  // The audio subsystem loads the resampling library, also for a mixer
  // without a device.
  preferGoodResampling();
  audioSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

std::unique_ptr<SdlAudioQueues> SdlAudioQueues::open(Clock& clock, RunLoop& loop) {
  std::unique_ptr<SdlAudioQueues> self(new SdlAudioQueues(clock, loop, kDeviceRate));
  if (!self->audioSubsystem_) return nullptr;
  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = audioCallback;
  want.userdata = self.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device takes, with its
  // own resampler, from the rate of the game's sounds.
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev == 0) return nullptr;
  self->device_ = dev;
  self->sum_.resize(static_cast<std::size_t>(have.samples) * 2);
  SDL_PauseAudioDevice(dev, 0);
  return self;
}

SdlAudioQueues::~SdlAudioQueues() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // the audio thread has ended when this returns
  for (auto& [id, c] : converters_) SDL_FreeAudioStream(static_cast<SDL_AudioStream*>(c.stream));
  if (audioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  loop_.invalidateTimer(collectTimer_);
}

SdlAudioQueues::Converter* SdlAudioQueues::converterFor(const Queue& q) {
  const AudioStreamFormat& f = q.format;
  const int from = static_cast<int>(f.sampleRate + 0.5);
  auto it = converters_.find(q.id);
  if (it != converters_.end() && it->second.from == from && it->second.bits == f.bitsPerChannel &&
      it->second.channels == f.channelsPerFrame) {
    return &it->second;
  }
  if (it != converters_.end()) {
    SDL_FreeAudioStream(static_cast<SDL_AudioStream*>(it->second.stream));
    converters_.erase(it);
  }
  preferGoodResampling();
  SDL_AudioStream* stream = SDL_NewAudioStream(f.bitsPerChannel == 16 ? AUDIO_S16LSB : AUDIO_U8,
                                               static_cast<Uint8>(f.channelsPerFrame), from, AUDIO_S16SYS, 2, rate_);
  if (!stream) return nullptr;
  Converter& c = converters_[q.id];
  c.stream = stream;
  c.from = from;
  c.bits = f.bitsPerChannel;
  c.channels = f.channelsPerFrame;
  return &c;
}

void SdlAudioQueues::dropConverters() {
  for (auto it = converters_.begin(); it != converters_.end();) {
    auto q = queues_.find(it->first);
    if (q == queues_.end()) {
      SDL_FreeAudioStream(static_cast<SDL_AudioStream*>(it->second.stream));
      it = converters_.erase(it);
    } else {
      ++it;
    }
  }
}

// A queue at another rate than the device goes through SDL's own resampler:
// straight-line interpolation would mirror the treble above the source's
// Nyquist frequency into the audible band.
void SdlAudioQueues::mixConverted(Queue& q, int frames) {
  Converter* c = converterFor(q);
  if (!c) return;
  auto* stream = static_cast<SDL_AudioStream*>(c->stream);
  const AudioStreamFormat& f = q.format;
  const int wanted = frames * 4;
  // Fed a little at a time, so a buffer counts as played close to when it
  // is heard.
  constexpr std::uint64_t kChunkFrames = 256;
  while (SDL_AudioStreamAvailable(stream) < wanted) {
    std::uint64_t at = 0, count = 0;
    Buffer* b = unplayedFront(q, at, count);
    if (!b) {
      if (!c->flushed) SDL_AudioStreamFlush(stream);
      c->flushed = true;
      break;
    }
    std::uint64_t n = std::min(kChunkFrames, count - at);
    const auto* data = static_cast<const std::uint8_t*>(b->pub.audioData) + at * f.bytesPerFrame;
    if (SDL_AudioStreamPut(stream, data, static_cast<int>(n * f.bytesPerFrame)) != 0) break;
    c->flushed = false;
    q.headPosition = static_cast<double>(at + n);
    if (at + n >= count) frontPlayed(q);
  }
  converted_.resize(static_cast<std::size_t>(frames) * 2);
  const int got = SDL_AudioStreamGet(stream, converted_.data(), wanted);
  const float volume = q.volume;
  for (int k = 0; k < got / 2; ++k) sum_[static_cast<std::size_t>(k)] += static_cast<std::int32_t>(converted_[k] * volume);
}

SdlAudioQueues::Buffer* SdlAudioQueues::unplayedFront(Queue& q, std::uint64_t& at, std::uint64_t& count) {
  while (!q.queued.empty()) {
    Buffer* b = q.queued.front();
    count = framesIn(q, *b);
    at = static_cast<std::uint64_t>(q.headPosition);
    if (at < count) return b;
    frontPlayed(q);
  }
  return nullptr;
}

void SdlAudioQueues::mix(std::int16_t* out, int frames) {
  if (frames <= 0) return;
  std::size_t n = static_cast<std::size_t>(frames) * 2;
  if (sum_.size() < n) sum_.resize(n);
  std::fill(sum_.begin(), sum_.begin() + static_cast<std::ptrdiff_t>(n), 0);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dropConverters();
    for (auto& [id, qp] : queues_) {
      Queue& q = *qp;
      const AudioStreamFormat& f = q.format;
      const bool sameRate = static_cast<int>(f.sampleRate + 0.5) == rate_;
      if (!q.running) {
        // Stopped: what the resampler still holds belongs to the old sound.
        auto c = converters_.find(id);
        if (c != converters_.end()) SDL_AudioStreamClear(static_cast<SDL_AudioStream*>(c->second.stream));
        continue;
      }
      if (!sameRate) {
        mixConverted(q, frames);
        continue;
      }
      const float volume = q.volume;
      const std::uint32_t right = f.channelsPerFrame > 1 ? 1 : 0;
      for (int i = 0; i < frames;) {
        std::uint64_t at = 0, count = 0;
        Buffer* b = unplayedFront(q, at, count);
        if (!b) break;
        const auto* data = static_cast<const std::uint8_t*>(b->pub.audioData);
        const std::uint8_t* f0 = data + at * f.bytesPerFrame;
        for (std::uint32_t ch = 0; ch < 2; ++ch) {
          std::uint32_t c = ch == 0 ? 0 : right;
          sum_[static_cast<std::size_t>(i) * 2 + ch] +=
              static_cast<std::int32_t>(static_cast<float>(sampleAt(f0, f.bitsPerChannel, c)) * volume);
        }
        q.headPosition += 1;
        ++i;
      }
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    out[k] = static_cast<std::int16_t>(std::clamp(sum_[k], -32768, 32767));
  }
}

bool SdlAudioQueues::busy() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [id, q] : queues_) {
    if (q->running || q->pendingFinished > 0) return true;
  }
  return false;
}

void SdlAudioQueues::changed(AudioQueueRef) {
  if (collectTimer_ != 0 || !busy()) return;
  collectTimer_ = loop_.addTimer(clock_.now() + kCollectInterval, kCollectInterval, [this] { collect(); });
}

void SdlAudioQueues::collect() {
  deliverPlayed();
  if (!busy()) {
    loop_.invalidateTimer(collectTimer_);
    collectTimer_ = 0;
  }
}

std::unique_ptr<AudioQueues> makeAudioQueues(Clock& clock, RunLoop& loop) {
  if (auto mixer = SdlAudioQueues::open(clock, loop)) return mixer;
  std::fprintf(stderr, "audio: no output device (%s); sounds play silently\n", SDL_GetError());
  return std::make_unique<VirtualAudioQueues>(clock, loop);
}

}  // namespace host::sdl
