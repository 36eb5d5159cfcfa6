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

}  // namespace

SdlAudioQueues::SdlAudioQueues(Clock& clock, RunLoop& loop, int deviceRate)
    : clock_(clock), loop_(loop), rate_(deviceRate > 0 ? deviceRate : kDeviceRate) {}

std::unique_ptr<SdlAudioQueues> SdlAudioQueues::open(Clock& clock, RunLoop& loop) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  std::unique_ptr<SdlAudioQueues> self(new SdlAudioQueues(clock, loop, kDeviceRate));
  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = audioCallback;
  want.userdata = self.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device takes.
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  self->device_ = dev;
  self->sum_.resize(static_cast<std::size_t>(have.samples) * 2);
  SDL_PauseAudioDevice(dev, 0);
  return self;
}

SdlAudioQueues::~SdlAudioQueues() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // the audio thread has ended when this returns
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  loop_.invalidateTimer(collectTimer_);
}

void SdlAudioQueues::mix(std::int16_t* out, int frames) {
  if (frames <= 0) return;
  std::size_t n = static_cast<std::size_t>(frames) * 2;
  if (sum_.size() < n) sum_.resize(n);
  std::fill(sum_.begin(), sum_.begin() + static_cast<std::ptrdiff_t>(n), 0);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [id, qp] : queues_) {
      Queue& q = *qp;
      if (!q.running) continue;
      const AudioStreamFormat& f = q.format;
      const double step = f.sampleRate / rate_;
      const float volume = q.volume;
      const std::uint32_t right = f.channelsPerFrame > 1 ? 1 : 0;
      for (int i = 0; i < frames && !q.queued.empty();) {
        Buffer* b = q.queued.front();
        std::uint64_t count = framesIn(q, *b);
        auto at = static_cast<std::uint64_t>(q.headPosition);
        if (at >= count) {
          double carry = q.headPosition - static_cast<double>(count);
          frontPlayed(q);
          q.headPosition = carry > 0 ? carry : 0;
          continue;
        }
        const auto* data = static_cast<const std::uint8_t*>(b->pub.audioData);
        const std::uint8_t* f0 = data + at * f.bytesPerFrame;
        const std::uint8_t* f1 = at + 1 < count ? f0 + f.bytesPerFrame : f0;
        double frac = q.headPosition - static_cast<double>(at);
        for (std::uint32_t ch = 0; ch < 2; ++ch) {
          std::uint32_t c = ch == 0 ? 0 : right;
          double s0 = sampleAt(f0, f.bitsPerChannel, c);
          double s1 = sampleAt(f1, f.bitsPerChannel, c);
          sum_[static_cast<std::size_t>(i) * 2 + ch] += static_cast<std::int32_t>((s0 + (s1 - s0) * frac) * volume);
        }
        q.headPosition += step;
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
