// The SDL2 audio backend: the mixer fed by hand (no device), and a smoke test
// that plays a short WAV to its end on SDL's dummy audio driver.
#include <gtest/gtest.h>

#ifdef PLIM_HAVE_HOST_SDL

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "com/kestrovane/platform/media/AudioPlayer.h"
#include "defaultpkg/MmapiAudioPlayer.h"
#include "host/headless/HeadlessHost.h"
#include "host/sdl/SdlAudio.h"
#include "java/lang/String.h"
#include "javax/microedition/media/Manager.h"
#include "media/WavFixture.h"
#include "support/SoundFixture.h"

using host::AudioQueueBuffer;
using host::AudioQueueRef;
using media_test::pcm;
using host::sdl::SdlAudioQueues;

namespace {

struct MixRig {
  host::headless::HeadlessHost h;
  SdlAudioQueues mixer{h.clock, h.runLoop, 44100};
  std::vector<int> returned;  // queue index of each buffer handed back

  AudioQueueRef queue(const host::AudioStreamFormat& f, int index) {
    AudioQueueRef q = 0;
    mixer.newOutput(f, [this, index](AudioQueueRef, AudioQueueBuffer*) { returned.push_back(index); }, &q);
    return q;
  }
  void enqueue(AudioQueueRef q, const std::vector<std::uint8_t>& bytes) {
    AudioQueueBuffer* b = nullptr;
    mixer.allocateBuffer(q, static_cast<std::uint32_t>(bytes.size()), &b);
    std::memcpy(b->audioData, bytes.data(), bytes.size());
    b->audioDataByteSize = static_cast<std::uint32_t>(bytes.size());
    mixer.enqueueBuffer(q, b, 0, nullptr);
  }
  std::vector<std::int16_t> mix(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 99);
    mixer.mix(out.data(), frames);
    return out;
  }
};

std::vector<std::uint8_t> s16(std::initializer_list<int> samples) {
  std::vector<std::uint8_t> v;
  for (int s : samples) {
    v.push_back(static_cast<std::uint8_t>(s & 0xFF));
    v.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
  }
  return v;
}

TEST(SdlMixerTest, SumsRunningQueuesAtTheirVolumes) {
  MixRig r;
  AudioQueueRef a = r.queue(pcm(44100, 2, 16), 0);
  AudioQueueRef b = r.queue(pcm(44100, 1, 16), 1);
  AudioQueueRef idle = r.queue(pcm(44100, 1, 16), 2);
  r.enqueue(a, s16({1000, -1000, 2000, -2000}));
  r.enqueue(b, s16({30000, 30000}));
  r.enqueue(idle, s16({5000, 5000}));  // never started: not heard
  r.mixer.start(a);
  r.mixer.start(b);
  r.mixer.setParameter(b, host::kAudioQueueParamVolume, 0.5f);
  std::vector<std::int16_t> out = r.mix(3);
  // a: stereo as it is; b: mono on both sides at half volume; then silence.
  EXPECT_EQ(out, (std::vector<std::int16_t>{16000, 14000, 17000, 13000, 0, 0}));
  r.mixer.setParameter(b, host::kAudioQueueParamVolume, 1.0f);
  r.enqueue(a, s16({30000, -30000}));
  r.enqueue(b, s16({30000}));
  EXPECT_EQ(r.mix(1), (std::vector<std::int16_t>{32767, 0})) << "clipped, not wrapped";
}

TEST(SdlMixerTest, MixesSoundsAtTheDeviceRateSampleForSample) {
  MixRig r;
  SdlAudioQueues mixer{r.h.clock, r.h.runLoop, 22050};
  AudioQueueRef q = 0;
  mixer.newOutput(pcm(22050, 1, 8), [](AudioQueueRef, AudioQueueBuffer*) {}, &q);
  AudioQueueBuffer* b = nullptr;
  mixer.allocateBuffer(q, 3, &b);
  const std::uint8_t bytes[] = {128, 192, 64};  // 0, +16384, -16384
  std::memcpy(b->audioData, bytes, 3);
  b->audioDataByteSize = 3;
  mixer.enqueueBuffer(q, b, 0, nullptr);
  mixer.start(q);
  std::vector<std::int16_t> out(8, 99);
  mixer.mix(out.data(), 4);
  EXPECT_EQ(out, (std::vector<std::int16_t>{0, 0, 16384, 16384, -16384, -16384, 0, 0}));
}

// The bundle's mono 16-bit WAV at 22.05 kHz, as its samples.
std::vector<std::int16_t> bundleSamples(const std::string& name) {
  std::vector<std::int16_t> out;
  FILE* f = std::fopen((std::string(PLIM_BUILD_DIR) + "/bundle/" + name).c_str(), "rb");
  if (!f) return out;
  std::vector<std::uint8_t> b;
  std::uint8_t buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) b.insert(b.end(), buffer, buffer + n);
  std::fclose(f);
  for (std::size_t i = 44; i + 1 < b.size(); i += 2) out.push_back(static_cast<std::int16_t>(b[i] | b[i + 1] << 8));
  return out;
}

std::size_t peakIndex(const std::vector<std::int16_t>& s, int sign) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (sign * s[i] > sign * s[at]) at = i;
  }
  return at;
}

TEST(SdlMixerTest, TheLoudestMusicAndEffectOfTheBundleNeverReachTheClamp) {
  // The worst one music and one effect can do: both at full volume, the
  // effect's peak landing on the music's, with the same sign.
  std::vector<std::int16_t> music, effect;
  std::string musicName, effectName;
  auto loudness = [](const std::vector<std::int16_t>& s) {
    int p = 0;
    for (std::int16_t x : s) p = std::max(p, std::abs(static_cast<int>(x)));
    return p;
  };
  for (int slot = 0; slot < 33; ++slot) {
    std::string name = "au" + std::to_string(slot) + ".wav";
    std::vector<std::int16_t> s = bundleSamples(name);
    if (s.empty()) continue;
    bool isMusic = slot == 0 || (slot >= 6 && slot <= 10);
    auto& loudest = isMusic ? music : effect;
    if (loudness(s) > loudness(loudest)) {
      loudest = s;
      (isMusic ? musicName : effectName) = name;
    }
  }
  ASSERT_FALSE(music.empty()) << "no music in the bundle";
  ASSERT_FALSE(effect.empty()) << "no effect in the bundle";
  for (int sign : {1, -1}) {
    const std::size_t m = peakIndex(music, sign), e = peakIndex(effect, sign);
    const std::size_t lead = std::min(m, e), frames = std::min(music.size() - m, effect.size() - e) + lead;
    MixRig r;
    SdlAudioQueues mixer{r.h.clock, r.h.runLoop, 22050};
    auto feed = [&](const std::vector<std::int16_t>& s, std::size_t from) {
      AudioQueueRef q = 0;
      mixer.newOutput(pcm(22050, 1, 16), [](AudioQueueRef, AudioQueueBuffer*) {}, &q);
      AudioQueueBuffer* b = nullptr;
      const std::uint32_t bytes = static_cast<std::uint32_t>(frames * 2);
      mixer.allocateBuffer(q, bytes, &b);
      std::memcpy(b->audioData, s.data() + from, bytes);
      b->audioDataByteSize = bytes;
      mixer.enqueueBuffer(q, b, 0, nullptr);
      mixer.setParameter(q, host::kAudioQueueParamVolume, 1.0f);
      mixer.start(q);
    };
    feed(music, m - lead);
    feed(effect, e - lead);
    std::vector<std::int16_t> out(frames * 2);
    mixer.mix(out.data(), static_cast<int>(frames));
    int top = 0;
    for (std::int16_t x : out) top = std::max(top, sign * static_cast<int>(x));
    EXPECT_GT(top, sign * music[m]) << "the two sounds are heard together";
    EXPECT_LT(top, 32767) << musicName << " and " << effectName << " reach the clamp";
  }
}

// The share of a signal's energy above a frequency (a plain DFT).
double energyAbove(const std::vector<double>& x, double rate, double hz) {
  const std::size_t n = x.size();
  double above = 0, all = 0;
  for (std::size_t k = 1; k < n / 2; ++k) {
    double re = 0, im = 0;
    for (std::size_t t = 0; t < n; ++t) {
      double a = 2 * M_PI * static_cast<double>(k * t % n) / static_cast<double>(n);
      re += x[t] * std::cos(a);
      im -= x[t] * std::sin(a);
    }
    double e = re * re + im * im;
    all += e;
    if (static_cast<double>(k) * rate / static_cast<double>(n) > hz) above += e;
  }
  return all > 0 ? above / all : 0;
}

TEST(SdlMixerTest, AnotherRateGoesThroughAResamplerThatAddsNoImageAboveTheSourcesNyquist) {
  // A 10 kHz tone at 22.05 kHz, played on a 44.1 kHz device: straight-line
  // interpolation puts a third of its level at 12.05 kHz.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  MixRig r;
  AudioQueueRef q = r.queue(pcm(22050, 1, 16), 0);
  std::vector<std::uint8_t> tone;
  for (int i = 0; i < 22050 / 4; ++i) {
    int s = static_cast<int>(std::lround(12000 * std::sin(2 * M_PI * 10000.0 * i / 22050.0)));
    tone.push_back(static_cast<std::uint8_t>(s & 0xFF));
    tone.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
  }
  r.enqueue(q, tone);
  r.mixer.start(q);
  std::vector<std::int16_t> out;
  for (int k = 0; k < 8; ++k) {
    std::vector<std::int16_t> part = r.mix(1024);
    out.insert(out.end(), part.begin(), part.end());
  }
  // A window from the middle, left channel, Hann-weighted.
  const std::size_t n = 2048, from = 2048;
  std::vector<double> x(n);
  double level = 0;
  for (std::size_t t = 0; t < n; ++t) {
    double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(t) / static_cast<double>(n));
    x[t] = out[(from + t) * 2] * w;
    level = std::max(level, std::abs(static_cast<double>(out[(from + t) * 2])));
  }
  EXPECT_GT(level, 6000) << "the tone comes through";
  EXPECT_LT(energyAbove(x, 44100, 11025), 1e-4) << "no image above 11.025 kHz";
  EXPECT_EQ(out[(from + 7) * 2], out[(from + 7) * 2 + 1]) << "mono on both sides";

  // Beside sox, when it is installed: the treble above 11.3 kHz of the
  // tone's steady middle, in dB below the tone, from our output and from
  // sox's own rate change of the same source.
  if (std::system("command -v sox >/dev/null 2>&1") != 0) return;
  const std::string dir = r.h.files.bundleDir();
  auto write = [](const std::string& path, const void* data, std::size_t bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(data, 1, bytes, f);
    std::fclose(f);
  };
  write(dir + "/tone.raw", tone.data(), tone.size());
  write(dir + "/ours.raw", out.data(), out.size() * 2);
  auto rmsDb = [](const std::string& command) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    std::string text;
    char buffer[256];
    while (p && std::fgets(buffer, sizeof buffer, p)) text += buffer;
    if (p) pclose(p);
    std::size_t at = text.find("RMS lev dB");
    return at == std::string::npos ? 0.0 : std::strtod(text.c_str() + at + 10, nullptr);
  };
  const std::string ours = "sox -t raw -r 44100 -e signed -b 16 -c 2 '" + dir + "/ours.raw' -n remix 1";
  const std::string peer = "sox -t raw -r 22050 -e signed -b 16 -c 1 '" + dir + "/tone.raw' -n rate 44100";
  // The high-pass runs over the whole tone, then its middle is measured.
  const std::string treble = " sinc -a 120 -t 500 11500 trim 0.05 0.1 stats", all = " trim 0.05 0.1 stats";
  const double oursImage = rmsDb(ours + treble) - rmsDb(ours + all);
  const double peerImage = rmsDb(peer + treble) - rmsDb(peer + all);
  // Straight-line interpolation leaves the image some 5 dB below the tone.
  EXPECT_LT(peerImage, -80) << "the measure itself";
  EXPECT_LT(oursImage, -80) << "sox: " << peerImage;
}

TEST(SdlMixerTest, PlayedBuffersComeBackOnTheMainLoop) {
  MixRig r;
  AudioQueueRef q = r.queue(pcm(44100, 1, 16), 0);
  r.enqueue(q, s16({1, 2}));
  r.enqueue(q, s16({3, 4}));
  std::vector<std::uint32_t> running;
  r.mixer.addPropertyListener(q, host::kAudioQueuePropertyIsRunning, [&](AudioQueueRef qq, std::uint32_t) {
    std::uint32_t v = 9;
    r.mixer.getIsRunning(qq, &v);
    running.push_back(v);
  });
  r.mixer.start(q);
  r.mixer.stop(q, false);  // play out, then report
  r.mix(3);
  EXPECT_TRUE(r.returned.empty()) << "no callback on the mixing thread";
  r.h.runLoop.runFor(SdlAudioQueues::kCollectInterval);
  EXPECT_EQ(r.returned, std::vector<int>{0});
  r.mix(2);
  r.h.runLoop.runFor(SdlAudioQueues::kCollectInterval);
  EXPECT_EQ(r.returned, (std::vector<int>{0, 0}));
  EXPECT_EQ(running, (std::vector<std::uint32_t>{1, 0}));
}

TEST(SdlAudioSmokeTest, PlaysAShortWavToItsEndOnTheDummyDriver) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  host::headless::HeadlessHost h;
  std::unique_ptr<SdlAudioQueues> sdl = SdlAudioQueues::open(h.clock, h.runLoop);
  if (!sdl) GTEST_SKIP() << "the dummy audio driver did not open";
  host::installAudioQueues(sdl.get());
  {
    media_test::WavSpec spec{22050, 16, 1, 2205};  // 0.1 s
    media_test::writeWav(h.files.bundleDir(), "beep.wav", spec);
    std::u16string name = u"/beep.wav";
    Reference<javax::microedition::media::Player> p =
        javax::microedition::media::Manager::createPlayer(new java::lang::String(name.c_str()));
    p->realize();
    p->prefetch();
    p->start();
    ASSERT_EQ(p->getState(), javax::microedition::media::Player::STARTED);
    // The device plays in real time; collect on the run loop until it ends
    // (a generous bound in time, not in passes, which a busy machine makes
    // slower, only keeps a broken driver from hanging the test).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (p->getState() == javax::microedition::media::Player::STARTED && std::chrono::steady_clock::now() < giveUp) {
      h.runLoop.runFor(SdlAudioQueues::kCollectInterval);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(p->getState(), javax::microedition::media::Player::PREFETCHED);
    p->close();
  }
  host::installAudioQueues(&h.audioQueues);
}

// The whole path of the game: a request, the queue, the game players, the
// device players and the SDL mixer, with a looped music and an effect at once.
TEST(SdlAudioSmokeTest, ALoopedMusicAndAnEffectPlayTogetherThroughTheGame) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  contentc::CompiledSounds sounds = soundtest::compile(R"(
effect 11 pop priority 60 groups game
  tone sine 0 0.15 freq 600>200 exp level 0.8
song 0 loop priority 200 groups basic
tempo 240
instrument lead program 12
pattern a bars 1
  lead c5/4 e5 g5 c6
play a
)");
  soundtest::SoundGame game(sounds);
  testsupport::GameHarness& h = game.harness;
  std::unique_ptr<SdlAudioQueues> sdl = SdlAudioQueues::open(h.host.clock, h.host.runLoop);
  if (!sdl) GTEST_SKIP() << "the dummy audio driver did not open";
  host::installAudioQueues(sdl.get());
  using defaultpkg::AppQELplim;
  using javax::microedition::media::Player;
  {
    h.app->_initSoundSupport();
    game.load(1 | 4);
    auto native = [](int slot) {
      return static_cast<com::kestrovane::platform::media::AudioPlayer*>(
          dynamic_cast<defaultpkg::MmapiAudioPlayer*>(AppQELplim::_soundPlayers[slot].object)->player.object);
    };
    h.app->hook_playMenu();
    AppQELplim::playEffect(11, false);
    AppQELplim::_tickAudioCommands();
    ASSERT_EQ(native(0)->getState(), Player::STARTED);
    ASSERT_EQ(native(11)->getState(), Player::STARTED);
    std::uint32_t running = 0;
    sdl->getIsRunning(native(0)->audioQueue, &running);
    EXPECT_EQ(running, 1u);
    sdl->getIsRunning(native(11)->audioQueue, &running);
    EXPECT_EQ(running, 1u);
    // The device plays in real time: tick the game as the main loop does
    // until the effect has played out (the bound, generous in time, only
    // guards a broken driver).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (native(11)->getState() == Player::STARTED && std::chrono::steady_clock::now() < giveUp) {
      h.host.runLoop.runFor(SdlAudioQueues::kCollectInterval);
      AppQELplim::_tickAudioCommands();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(native(11)->getState(), Player::PREFETCHED) << "the effect ended";
    EXPECT_EQ(native(0)->getState(), Player::STARTED) << "the music loops on";
    EXPECT_TRUE(AppQELplim::_soundPlayers[0]->_isRunning(true));
    EXPECT_FALSE(AppQELplim::_soundPlayers[11]->_isRunning(true));
    AppQELplim::_controlSound(AppQELplim::SOUND_STOP_ALL);
    AppQELplim::_tickAudioCommands();
    h.host.runLoop.runFor(SdlAudioQueues::kCollectInterval);
    EXPECT_EQ(native(0)->getState(), Player::PREFETCHED);
    EXPECT_FALSE(h.app->_isAnySoundPlaying());
    for (int i = 0; i < AppQELplim::SOUND_SLOT_COUNT; ++i) {
      if (AppQELplim::_soundPlayers[i]) AppQELplim::_soundPlayers[i]->_close();
    }
  }
  host::installAudioQueues(&h.host.audioQueues);
}

}  // namespace

#else

TEST(SdlAudioTest, NeedsTheSdlBackend) { GTEST_SKIP() << "built without host_sdl"; }

#endif
