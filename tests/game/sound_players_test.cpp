// The game's players: fades on application time, channel scaling,
// priority during a fade-out, pause and resume, what counts as running.
#include <gtest/gtest.h>

#include "support/SoundFixture.h"

namespace {

using defaultpkg::AppQELplim;
using defaultpkg::AudioPlayer;
using soundtest::FakePlayer;
using soundtest::setTime;

// Drives single players on a clock that the tests set by hand and checks the state, the volume and
// the levels that reach a fake device. A test installs a fake in a sound slot, starts it with
// _play, then moves the time and calls _tickPlayer, which carries a fade forward. The volume is
// the unscaled one, while levels records what was sent after scaling by the level of the sound's
// channel. The clock and the channel tables live outside the fixture, so the time goes back to 0
// before each test.
class SoundPlayers : public ::testing::Test {
 protected:
  testsupport::GameHarness h;
  SoundPlayers() {
    AppQELplim::Instance = h.app;
    setTime(0);
  }
  // Each call installs into slot 6, so a second call in one test takes the place of the first
  // player. Two players that must exist together need different slots.
  FakePlayer* player(int channel = AppQELplim::CHANNEL_MUSIC, bool looped = true) {
    return soundtest::installFake(6, channel, 50, looped);
  }
};

TEST_F(SoundPlayers, AFadeInRisesLinearlyAndEndsOnItsTarget) {
  AppQELplim::_volumeLevel[AppQELplim::CHANNEL_MUSIC] = 4;  // scaling leaves the volume as it is
  FakePlayer* p = player();
  ASSERT_TRUE(p->_play(1000, 100));
  EXPECT_EQ(p->levels, std::vector<int>{1}) << "starts at volume 0, sent as the least level 1";
  EXPECT_EQ(p->state, AudioPlayer::AUDIO_STATE_FADING);
  struct Step {
    int time;
    int volume;
    int state;
  };
  // The volume is target * elapsed / duration: 60 ms of 1000 towards 100 gives 6, and 990 ms gives
  // 99. At 1020 ms the fade is past its length, so the volume is held at 100 instead of 102 and
  // the state becomes PLAYING.
  const Step steps[] = {{0, 0, AudioPlayer::AUDIO_STATE_FADING},      {60, 6, AudioPlayer::AUDIO_STATE_FADING},
                        {510, 51, AudioPlayer::AUDIO_STATE_FADING},   {990, 99, AudioPlayer::AUDIO_STATE_FADING},
                        {1020, 100, AudioPlayer::AUDIO_STATE_PLAYING}, {1080, 100, AudioPlayer::AUDIO_STATE_PLAYING}};
  for (const Step& s : steps) {
    setTime(s.time);
    // One step per call: a tick with no time passed returns at once.
    p->_tickPlayer();
    EXPECT_EQ(p->volume, s.volume) << "at " << s.time << " ms";
    EXPECT_EQ(p->state, s.state) << "at " << s.time << " ms";
  }
  EXPECT_EQ(p->lastLevel(), 100);
}

TEST_F(SoundPlayers, TheChannelLevelScalesWhatTheDeviceHears) {
  FakePlayer* p = player();
  struct Case {
    int level;
    int volume;
    int sent;
  };
  // The result is volume * level / 4 in whole numbers, but at least 1: 100 at level 3 gives 75, 99
  // at level 2 gives 49, and 3 at level 1 comes to 0 and is raised to 1.
  const Case cases[] = {{3, 100, 75}, {4, 100, 100}, {1, 100, 25}, {0, 100, 1}, {1, 3, 1}, {4, 0, 1}, {2, 99, 49}};
  for (const Case& c : cases) {
    AppQELplim::_volumeLevel[AppQELplim::CHANNEL_MUSIC] = c.level;
    EXPECT_EQ(p->_scaleVolume(c.volume), c.sent) << "level " << c.level << ", volume " << c.volume;
  }
  AppQELplim::_volumeLevel[AppQELplim::CHANNEL_MUSIC] = 2;
  AppQELplim::_volumeLevel[AppQELplim::CHANNEL_EFFECTS] = 4;
  EXPECT_EQ(soundtest::installFake(12, AppQELplim::CHANNEL_EFFECTS, 50, false)->_scaleVolume(80), 80)
      << "each sound follows its own channel";
}

TEST_F(SoundPlayers, ALevelChangeReachesRunningPlayersOnTheNextTick) {
  FakePlayer* p = player();
  p->_play(0, 80);
  // The test has set no level yet, so the channel stands at 3 and 80 * 3 / 4 gives 60. At level 2
  // the same volume becomes 40, and it is sent although the clock still reads 0, so it does not
  // depend on a fade step.
  EXPECT_EQ(p->lastLevel(), 60);
  AppQELplim::_setVolumeLevel(2, AppQELplim::CHANNEL_MUSIC);
  AppQELplim::_tickAudioCommands();
  EXPECT_EQ(p->lastLevel(), 40);
  size_t sent = p->levels.size();
  AppQELplim::_tickAudioCommands();
  EXPECT_EQ(p->levels.size(), sent) << "the change flag is cleared after the tick";
}

TEST_F(SoundPlayers, AFadeOutLosesItsPriorityPastItsMiddleThenStops) {
  FakePlayer* p = player();
  p->_play(0, 80);
  EXPECT_EQ(p->_getPriority(), 50);
  p->_stop(1000);
  EXPECT_EQ(p->state, AudioPlayer::AUDIO_STATE_FADING_OUT);
  setTime(500);
  EXPECT_EQ(p->_getPriority(), 50) << "not yet past the middle";
  p->_tickPlayer();
  EXPECT_EQ(p->volume, 40);
  setTime(501);
  // No tick runs between moving the clock and this call: the priority is worked out from the time
  // when it is asked for, not stored by _tickPlayer.
  EXPECT_EQ(p->_getPriority(), 0);
  setTime(1000);
  p->_tickPlayer();
  EXPECT_EQ(p->volume, 0);
  EXPECT_EQ(p->state, AudioPlayer::AUDIO_STATE_STOPPED);
  EXPECT_EQ(p->stops, 1);
  EXPECT_FALSE(p->_isRunning(true));
}

TEST_F(SoundPlayers, FadingToAVolumeDuringAFadeOutRampsFromTheVolumeReached) {
  FakePlayer* p = player();
  p->_play(0, 60);
  p->_stop(1000);
  setTime(500);
  p->_tickPlayer();
  ASSERT_EQ(p->volume, 30);
  // The new ramp starts at 30, the volume reached, and at the present time of 500 ms. Halfway, at
  // 1000 ms, it stands at 30 + 50 / 2 = 55; a ramp from the old 60 would jump and give 70.
  p->_fadeVolume(1000, 80);
  EXPECT_EQ(p->state, AudioPlayer::AUDIO_STATE_FADING);
  setTime(1000);
  p->_tickPlayer();
  EXPECT_EQ(p->volume, 55);
  setTime(1500);
  p->_tickPlayer();
  EXPECT_EQ(p->volume, 80);
  EXPECT_EQ(p->state, AudioPlayer::AUDIO_STATE_PLAYING);
  EXPECT_EQ(p->stops, 0) << "the fade-out never finished";
}

TEST_F(SoundPlayers, FadingToTheCurrentVolumeOnlySetsTheState) {
  FakePlayer* p = player();
  p->_play(1000, 0);
  size_t sent = p->levels.size();
  // The player is still at volume 0, so the target equals the current volume. The state then
  // follows from the target alone: 0 gives STOPPED, and the 70 further down gives PLAYING.
  p->_fadeVolume(1000, 0);
  EXPECT_EQ(p->state, AudioPlayer::AUDIO_STATE_STOPPED) << "a target of 0 means stopped";
  p->_play(0, 70);
  sent = p->levels.size();
  p->_fadeVolume(500, 70);
  EXPECT_EQ(p->state, AudioPlayer::AUDIO_STATE_PLAYING);
  EXPECT_EQ(p->levels.size(), sent) << "no device call";
  setTime(300);
  p->_tickPlayer();
  EXPECT_EQ(p->volume, 70) << "no ramp was started";
}

TEST_F(SoundPlayers, PausedLoopedMusicResumesFromItsStartAtItsVolume) {
  FakePlayer* p = player();
  // At level 4 the level sent equals the volume, so both can be compared with 70 after the resume.
  AppQELplim::_volumeLevel[AppQELplim::CHANNEL_MUSIC] = 4;
  p->_play(0, 70);
  p->_pause(false);
  EXPECT_EQ(p->state, AudioPlayer::AUDIO_STATE_PAUSED);
  EXPECT_FALSE(p->deviceStarted);
  EXPECT_TRUE(p->_isRunning(true)) << "paused counts as running when asked";
  EXPECT_FALSE(p->_isRunning(false));
  AppQELplim::_soundsOn[AppQELplim::CHANNEL_MUSIC] = false;
  p->_resume();
  EXPECT_EQ(p->state, AudioPlayer::AUDIO_STATE_PAUSED) << "nothing while its channel is off";
  AppQELplim::_soundsOn[AppQELplim::CHANNEL_MUSIC] = true;
  p->_resume();
  EXPECT_EQ(p->state, AudioPlayer::AUDIO_STATE_PLAYING);
  // One start comes from _play and one from the second _resume. The refused _resume must not have
  // touched the device.
  EXPECT_EQ(p->starts, 2);
  EXPECT_EQ(p->volume, 70);
  EXPECT_EQ(p->lastLevel(), 70);
  p->_pause(false);
  p->_stop(1000);
  EXPECT_EQ(p->state, AudioPlayer::AUDIO_STATE_STOPPED) << "a paused sound stops at once";
}

TEST_F(SoundPlayers, PausingStopsEffectsAndUnloopedSoundsForGood) {
  struct Case {
    int channel;
    bool looped;
    int startState;
    int endState;
  };
  // A pause is kept only for a looped sound outside the effects channel that is not already fading
  // out or stopped. Looped music in a fade-in becomes PAUSED, while unlooped music in the same
  // state ends STOPPED.
  const Case cases[] = {
      {AppQELplim::CHANNEL_EFFECTS, false, AudioPlayer::AUDIO_STATE_PLAYING, AudioPlayer::AUDIO_STATE_STOPPED},
      {AppQELplim::CHANNEL_EFFECTS, true, AudioPlayer::AUDIO_STATE_PLAYING, AudioPlayer::AUDIO_STATE_STOPPED},
      {AppQELplim::CHANNEL_MUSIC, false, AudioPlayer::AUDIO_STATE_FADING, AudioPlayer::AUDIO_STATE_STOPPED},
      {AppQELplim::CHANNEL_MUSIC, true, AudioPlayer::AUDIO_STATE_FADING, AudioPlayer::AUDIO_STATE_PAUSED},
      {AppQELplim::CHANNEL_AMBIENCE, true, AudioPlayer::AUDIO_STATE_FADING_OUT, AudioPlayer::AUDIO_STATE_STOPPED},
      {AppQELplim::CHANNEL_AMBIENCE, true, AudioPlayer::AUDIO_STATE_STOPPED, AudioPlayer::AUDIO_STATE_STOPPED},
  };
  for (const Case& c : cases) {
    FakePlayer* p = player(c.channel, c.looped);
    // Writing the state directly puts each case at its starting point without running a fade
    // first.
    p->state = c.startState;
    p->_pause(true);
    EXPECT_EQ(p->state, c.endState) << "channel " << c.channel << (c.looped ? " looped" : "") << " from "
                                    << c.startState;
  }
}

TEST_F(SoundPlayers, LoopedSoundsRunUntilStoppedOthersWhileTheDevicePlays) {
  FakePlayer* looped = player(AppQELplim::CHANNEL_MUSIC, true);
  looped->_play(0, 50);
  looped->deviceStarted = false;  // between two buffers of the loop
  EXPECT_TRUE(looped->_isRunning(true));
  FakePlayer* once = soundtest::installFake(12, AppQELplim::CHANNEL_EFFECTS, 50, false);
  once->_play(0, 50);
  EXPECT_TRUE(once->_isRunning(true));
  once->deviceStarted = false;  // it ended by itself
  // For an unlooped sound the device decides. The state stays PLAYING after the end, so code that
  // needs to know whether it still sounds has to ask _isRunning and not read the state.
  EXPECT_FALSE(once->_isRunning(true));
  EXPECT_EQ(once->state, AudioPlayer::AUDIO_STATE_PLAYING) << "its state is kept";
}

}  // namespace
