#pragma once
// A headless host whose virtual time starts at 0, sound files in its bundle,
// players made through the Manager, and the fades' trace lines captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/kestrovane/platform/media/AudioPlayer.h"
#include "com/kestrovane/platform/media/AudioTrace.h"
#include "host/headless/HeadlessHost.h"
#include "java/lang/String.h"
#include "javax/microedition/media/Manager.h"
#include "media/WavFixture.h"

namespace media_test {

using com::kestrovane::platform::media::AudioPlayer;
using javax::microedition::media::Player;

inline Reference<java::lang::String> str(const std::string& ascii) {
  std::u16string u(ascii.begin(), ascii.end());
  return Reference<java::lang::String>(new java::lang::String(u.c_str()));
}

class MediaTest : public ::testing::Test {
 protected:
  host::headless::HeadlessHost h;
  std::vector<std::string> trace;

  MediaTest() {
    h.clock.set(0);
    com::kestrovane::platform::media::setAudioTraceSink([this](const std::string& l) { trace.push_back(l); });
  }
  ~MediaTest() override {
    players.clear();
    // Leave no fade behind for the next test.
    com::kestrovane::platform::media::setAudioTraceSink([](const std::string&) {});
    AudioPlayer::cancelFades();
    AudioPlayer::cleanup();
    com::kestrovane::platform::media::setAudioTraceSink(nullptr);
    EXPECT_EQ(AudioPlayer::_firstPlayer, nullptr) << "a player outlived its test";
  }

  // A 44.1 kHz 16-bit stereo sound of `seconds`, as "/<name>" in the bundle.
  std::string sound(const std::string& name, double seconds, WavSpec spec = WavSpec{}) {
    spec.frames = static_cast<std::uint32_t>(seconds * spec.rate + 0.5);
    writeWav(h.files.bundleDir(), name, spec);
    return "/" + name;
  }

  // A player made, given a loop count (unless `loop` is INT_MIN), realized and
  // prefetched, as the game's sound layer does.
  AudioPlayer* player(const std::string& locator, int loop = 1, bool prepare = true) {
    Reference<Player> p = javax::microedition::media::Manager::createPlayer(str(locator));
    players.push_back(p);
    if (loop != INT32_MIN) p->setLoopCount(loop);
    if (prepare) {
      p->realize();
      p->prefetch();
    }
    return static_cast<AudioPlayer*>(p.object);
  }
  void release(AudioPlayer* p) {
    for (auto it = players.begin(); it != players.end(); ++it) {
      if (it->object == p) {
        players.erase(it);
        return;
      }
    }
  }

  float queueVolume(AudioPlayer* p) {
    float v = -1;
    h.audioQueues.getParameter(p->audioQueue, host::kAudioQueueParamVolume, &v);
    return v;
  }
  bool queueRunning(AudioPlayer* p) {
    std::uint32_t r = 0;
    h.audioQueues.getIsRunning(p->audioQueue, &r);
    return r != 0;
  }
  // Advances virtual time to the absolute time `t` µs.
  void runTo(host::Micros t) { h.runLoop.runFor(t - h.clock.now()); }

  std::vector<Reference<Player>> players;
};

}  // namespace media_test
