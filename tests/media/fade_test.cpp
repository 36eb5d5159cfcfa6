// Volume controls and the process-wide fades on virtual time starting at 0.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "media/MediaFixture.h"

using namespace media_test;

namespace {

using com::kestrovane::platform::media::AudioPlayerVolumeControl;

// Adds to the media fixture a two-second sound, players at a set level, and a model of the fade
// arithmetic from which the expected trace lines are built.
class FadeTest : public MediaTest {
 protected:
  std::string s = sound("a.wav", 2.0);

  // The player is prepared because a volume control exists only once it is realized. It loops
  // without end but is not started.
  AudioPlayer* at(int level) {
    AudioPlayer* p = player(s, -1);
    p->volumeControl->setLevel(level);
    return p;
  }
  // The level a fade step gives `fadeLevel` at `now` for a fade begun at
  // `start` (both µs), with the same double arithmetic as the step.
  static int expected(bool out, int fadeLevel, host::Micros start, host::Micros now) {
    // Seconds since the start. The two divisions must stay separate: (now - start) / 1e6 can round
    // differently, and the cast below would turn a hair less than 72 into 71.
    double t = now / 1e6 - start / 1e6;
    double l = fadeLevel;
    // A level of 80 after 0.1 s gives 80 - 8 = 72 fading out and 8 fading in. The clamps hold the
    // result between 0 and the captured level.
    return static_cast<int>(out ? std::fmax(0.0, l - t * l) : std::fmin(l, t * l));
  }
  static std::string line(bool out, int level, int fadeLevel, int before) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "fading %s %i (%i,%i),\n", out ? "out" : "in", level, fadeLevel, before);
    return buf;
  }
  // The trace lines of one full fade of a single player begun at `start`.
  static std::vector<std::string> fadeLines(bool out, int fadeLevel, int before, host::Micros start) {
    std::vector<std::string> v;
    // A fade is ten steps 100000 µs apart, one second in all. Each line also shows the level the
    // step before it left.
    for (int k = 1; k <= 10; ++k) {
      int level = expected(out, fadeLevel, start, start + k * 100000);
      v.push_back(line(out, level, fadeLevel, before));
      before = level;
    }
    return v;
  }
};

TEST_F(FadeTest, FadeOutStepsToSilenceThenFadeInRestores) {
  AudioPlayer* p = at(80);
  AudioPlayer::fadeOutPlayers();
  EXPECT_EQ(trace, std::vector<std::string>{"fadeOutPlayers\n"});
  // 2 while fading out, and 0 again once no fade runs.
  EXPECT_EQ(AudioPlayer::_fadeState, 2);
  trace.clear();
  runTo(100000);
  EXPECT_EQ(p->volumeControl->getLevel(), 72);
  // The queue takes the level divided by 100.
  EXPECT_FLOAT_EQ(queueVolume(p), 0.72f);
  // Two seconds past the end of the fade, so extra steps would appear in the trace.
  runTo(3000000);
  const std::vector<std::string> out = {
      "fading out 72 (80,80),\n", "fading out 64 (80,72),\n", "fading out 56 (80,64),\n",
      "fading out 48 (80,56),\n", "fading out 40 (80,48),\n", "fading out 32 (80,40),\n",
      "fading out 24 (80,32),\n", "fading out 16 (80,24),\n", "fading out 8 (80,16),\n",
      "fading out 0 (80,8),\n",
  };
  EXPECT_EQ(trace, out);
  EXPECT_EQ(AudioPlayer::_fadeState, 0);
  EXPECT_EQ(AudioPlayer::_timer, 0u);
  // The captured level outlives the fade-out, because the fade-in reads it as its target.
  EXPECT_EQ(p->fadeLevel, 80);
  EXPECT_EQ(queueVolume(p), 0.0f);
  EXPECT_EQ(p->getState(), Player::PREFETCHED) << "fades never stop or start players";

  trace.clear();
  AudioPlayer::fadeInPlayers();
  runTo(6000000);
  std::vector<std::string> in = {"fadeInPlayers\n"};
  for (auto& l : fadeLines(false, 80, 0, 3000000)) in.push_back(l);
  EXPECT_EQ(trace, in);
  EXPECT_EQ(p->volumeControl->getLevel(), 80);
  EXPECT_FLOAT_EQ(queueVolume(p), 0.8f);
}

TEST_F(FadeTest, RepeatedCallsStartOneFade) {
  at(50);
  AudioPlayer::fadeOutPlayers();
  host::RunLoop::TimerId timer = AudioPlayer::_timer;
  runTo(50000);
  // Comes between the start and the first step. It must neither restart the timer nor write a
  // trace line.
  AudioPlayer::fadeOutPlayers();
  EXPECT_EQ(AudioPlayer::_timer, timer);
  runTo(2000000);
  AudioPlayer::fadeInPlayers();
  runTo(2050000);
  AudioPlayer::fadeInPlayers();
  runTo(4000000);
  int outs = 0, ins = 0, steps = 0;
  for (auto& l : trace) {
    outs += l == "fadeOutPlayers\n";
    ins += l == "fadeInPlayers\n";
    // rfind from position 0 matches only a prefix, so the lines that announce a fade are not
    // counted as steps.
    steps += l.rfind("fading ", 0) == 0;
  }
  EXPECT_EQ(outs, 1);
  EXPECT_EQ(ins, 1);
  EXPECT_EQ(steps, 20) << "one fade of ten steps each way";
}

TEST_F(FadeTest, FadeOutDuringFadeInStartsFromTheEarlierCapture) {
  AudioPlayer* p = at(80);
  AudioPlayer::fadeOutPlayers();
  runTo(1000000);
  AudioPlayer::fadeInPlayers();
  runTo(1300000);
  // About 24, as 0.3 s of a one-second fade to 80 has passed.
  int reached = p->volumeControl->getLevel();
  EXPECT_EQ(reached, expected(false, 80, 1000000, 1300000));
  trace.clear();
  AudioPlayer::fadeOutPlayers();  // replaces the running fade-in
  // Capturing the reached level would make the next fade-in stop there instead of at the game's
  // own level.
  EXPECT_EQ(p->fadeLevel, 80) << "not the level the fade-in reached";
  runTo(1400000);
  // The step is worked out from the captured 80, so it gives about 72 although the level before it
  // was about 24.
  EXPECT_EQ(trace, (std::vector<std::string>{"fadeOutPlayers\n",
                                             line(true, expected(true, 80, 1300000, 1400000), 80, reached)}));
}

TEST_F(FadeTest, FadeInWithoutCapturedLevelGivesSilence) {
  AudioPlayer* early = at(60);
  AudioPlayer::fadeInPlayers();  // no fade-out yet: every fadeLevel is 0
  // Each step scales fadeLevel, so a captured 0 pulls the level from 60 down to 0.
  runTo(1100000);
  EXPECT_EQ(early->volumeControl->getLevel(), 0);

  early->volumeControl->setLevel(60);
  AudioPlayer::fadeOutPlayers();
  runTo(1200000);
  // Levels are captured only when a fade-out begins, so this player keeps fadeLevel 0. The running
  // steps include it and silence it, and the fade-in has nothing to bring it back to.
  AudioPlayer* late = at(90);  // made after the fade-out began
  runTo(2500000);
  AudioPlayer::fadeInPlayers();
  runTo(4000000);
  EXPECT_EQ(early->volumeControl->getLevel(), 60);
  EXPECT_EQ(late->volumeControl->getLevel(), 0);
}

TEST_F(FadeTest, CancelFades) {
  struct Case {
    const char* name;
    void (*begin)();  // null: no fade
    const char* text;
    bool silenced;    // every level 0 afterwards
  };
  const Case cases[] = {
      {"none", nullptr, "cancelled none\n", false},
      {"during a fade-in", &AudioPlayer::fadeInPlayers, "cancelled fade in\n", true},
      {"during a fade-out", &AudioPlayer::fadeOutPlayers, "cancelled fade out\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioPlayer* p = at(80);
    // Set by hand because no fade-out ran to capture it. With 0 the fade-in would stay silent, and
    // the silenced check would prove nothing.
    p->fadeLevel = 80;
    // The clock runs on from case to case, so times are taken relative to this.
    host::Micros t0 = h.clock.now();
    if (c.begin) c.begin();
    runTo(t0 + 300000);
    int before = p->volumeControl->getLevel();
    trace.clear();
    AudioPlayer::cancelFades();
    EXPECT_EQ(trace, std::vector<std::string>{c.text});
    EXPECT_EQ(AudioPlayer::_fadeState, 0);
    EXPECT_EQ(AudioPlayer::_timer, 0u);
    // After 0.3 s the level is about 24 fading in and 56 fading out. Cancelling the fade-in drops
    // it to 0, while cancelling the fade-out leaves it where it was.
    EXPECT_EQ(p->volumeControl->getLevel(), c.silenced ? 0 : before);
    trace.clear();
    runTo(t0 + 2000000);
    EXPECT_TRUE(trace.empty()) << "no step after a cancel";
    // Keeps the next case to a single player.
    release(p);
  }
}

TEST_F(FadeTest, NextFadeOutCapturesLevelsAgain) {
  AudioPlayer* p = at(80);
  AudioPlayer::fadeOutPlayers();
  runTo(1000000);
  AudioPlayer::fadeInPlayers();
  runTo(2000000);
  // The fade-in has ended by now, so the next fade-out captures afresh. A fade-out that cuts into
  // a running fade-in keeps the old capture.
  p->volumeControl->setLevel(50);  // the game changes the level
  AudioPlayer::fadeOutPlayers();
  EXPECT_EQ(p->fadeLevel, 50);
}

TEST_F(FadeTest, GameLevelDuringAFadeIsOverwrittenAndUnrealizedPlayersAreSkipped) {
  AudioPlayer* p = at(100);
  // Not realized, so it has no volume control and the fade must pass over it.
  AudioPlayer* unrealized = player(s, -1, false);
  AudioPlayer::fadeOutPlayers();
  runTo(150000);
  // Set between the steps at 100000 and 200000.
  p->volumeControl->setLevel(100);
  trace.clear();
  runTo(200000);
  // The step sees 100 as the level before it, yet gives 100 - 0.2 * 100 = 80, since it goes by
  // elapsed time and not by the current level. The single line also shows that the unrealized
  // player was skipped.
  EXPECT_EQ(trace, std::vector<std::string>{line(true, 80, 100, 100)});
  EXPECT_EQ(p->volumeControl->getLevel(), 80);
  EXPECT_FALSE(unrealized->volumeControl);
  AudioPlayer::restartPlayers();  // skips it too
  EXPECT_EQ(unrealized->getState(), Player::UNREALIZED);
}

TEST_F(FadeTest, VolumeControlClampsAndMutes) {
  AudioPlayer* p = at(100);
  auto& vc = *p->volumeControl;
  const int cases[][2] = {{150, 100}, {-5, 0}, {0, 0}, {100, 100}, {42, 42}};
  for (auto& c : cases) {
    SCOPED_TRACE(c[0]);
    // setLevel returns the level it kept after clamping, not the one asked for.
    EXPECT_EQ(vc.setLevel(c[0]), c[1]);
    EXPECT_EQ(vc.getLevel(), c[1]);
    EXPECT_FLOAT_EQ(queueVolume(p), c[1] / 100.0f);
  }
  vc.setMute(true);
  EXPECT_TRUE(vc.isMuted());
  // While muted, getLevel reports 0 whatever level is stored.
  EXPECT_EQ(vc.getLevel(), 0);
  EXPECT_EQ(queueVolume(p), 0.0f);
  vc.setLevel(30);  // does not look at the mute switch
  EXPECT_EQ(vc.getLevel(), 0);
  EXPECT_FLOAT_EQ(queueVolume(p), 0.3f);
  vc.setMute(false);
  // The 30 set during the mute was stored, and it shows again now.
  EXPECT_EQ(vc.getLevel(), 30);
  EXPECT_FLOAT_EQ(queueVolume(p), 0.3f);
}

TEST_F(FadeTest, ClosedPlayersTakeLevelsWithoutAQueue) {
  AudioPlayer* p = at(80);
  AudioPlayer* q = at(80);
  // Closing gives up the queue but keeps the volume control, so the fade still moves its level
  // with no queue to pass it on to.
  q->close();
  EXPECT_EQ(q->audioQueue, 0u);
  AudioPlayer::fadeOutPlayers();
  runTo(1000000);
  EXPECT_EQ(q->volumeControl->getLevel(), 0);
  EXPECT_EQ(p->volumeControl->getLevel(), 0);
  EXPECT_EQ(h.audioQueues.queueCount(), 1u);
}

// Resign active, then an interruption, then its end: the looped sound comes
// back from the start of its file, silent, and fades in to where it was.
TEST_F(FadeTest, InterruptionSequence) {
  AudioPlayer* music = at(70);
  AudioPlayer* effect = at(90);
  // at made it loop without end; a single play is what lets restartPlayers tell it from the music.
  effect->setLoopCount(1);
  music->start();
  effect->start();
  runTo(200000);
  AudioPlayer::fadeOutPlayers();  // resign active
  runTo(500000);
  trace.clear();
  AudioPlayer::cancelFades();     // the interruption begins
  EXPECT_EQ(trace, std::vector<std::string>{"cancelled fade out\n"});
  runTo(1500000);                 // the effect is still playing out its last play
  EXPECT_EQ(effect->getState(), Player::STARTED);
  AudioPlayer::restartPlayers();  // it ends
  AudioPlayer::fadeInPlayers();
  // Silent before the first fade-in step, though the cancelled fade-out had left the level near
  // 49.
  EXPECT_EQ(queueVolume(music), 0.0f);
  EXPECT_EQ(music->getState(), Player::STARTED);
  // A sound with no loop is not started again.
  EXPECT_EQ(effect->getState(), Player::PREFETCHED);
  runTo(1600000);
  EXPECT_EQ(music->volumeControl->getLevel(), expected(false, 70, 1500000, 1600000));
  runTo(2500000);
  EXPECT_EQ(music->volumeControl->getLevel(), 70);
  EXPECT_FLOAT_EQ(queueVolume(music), 0.7f);
  EXPECT_EQ(effect->volumeControl->getLevel(), 90) << "its level fades back though it is stopped";
  EXPECT_EQ(music->getState(), Player::STARTED);
}

TEST_F(FadeTest, CleanupStopsTheTimer) {
  at(40);
  AudioPlayer::fadeOutPlayers();
  // The fixture's destructor calls this again, so a second call must do no harm.
  AudioPlayer::cleanup();
  EXPECT_EQ(AudioPlayer::_timer, 0u);
  trace.clear();
  runTo(2000000);
  EXPECT_TRUE(trace.empty());
}

TEST_F(FadeTest, TraceGoesToStandardErrorOnlyWhenAsked) {
  // With no sink set, the environment variable decides. The fixture's own sink would otherwise
  // take the line.
  com::kestrovane::platform::media::setAudioTraceSink(nullptr);
  const char* old = std::getenv("PLIM_AUDIO_TRACE");
  // Copied because the setenv calls below may invalidate the pointer that getenv returned.
  std::string keep = old ? old : "";
  struct Case {
    const char* value;  // null: unset
    const char* printed;
  } cases[] = {{nullptr, ""}, {"", ""}, {"0", ""}, {"1", "cancelled none\n"}};
  for (const Case& c : cases) {
    if (c.value) {
      setenv("PLIM_AUDIO_TRACE", c.value, 1);
    } else {
      unsetenv("PLIM_AUDIO_TRACE");
    }
    testing::internal::CaptureStderr();
    // The variable changes between these calls in one process, so its value has to be looked up on
    // every call and not remembered.
    AudioPlayer::cancelFades();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed) << (c.value ? c.value : "unset");
  }
  // Puts the environment back for the tests that run later in the same process.
  if (old) {
    setenv("PLIM_AUDIO_TRACE", keep.c_str(), 1);
  } else {
    unsetenv("PLIM_AUDIO_TRACE");
  }
}

}  // namespace
