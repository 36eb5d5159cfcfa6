// The sound command queue: conflicts, execution, the voice limit with
// eviction, channels and levels, the requests and the sound hooks.
#include <gtest/gtest.h>

#include "support/SoundFixture.h"

namespace {

using defaultpkg::AppQELplim;
using defaultpkg::AudioPlayer;
using soundtest::FakePlayer;
using soundtest::installFake;
using soundtest::word;

// Checks how sound requests become command words in a queue and how a tick turns those words into
// running players. Requests and hooks add words through _controlSound; _tickAudioCommands then
// drops the words that later ones make pointless and carries out the others, keeping a word back
// only if it has to wait for its channel. Some tests stop at the queue and compare words, others
// run ticks and look at fake players, and the eviction test calls _commandPlay directly. The
// queue, the current sound of each channel and the voice count are static state shared by these
// calls, so a test resets the command count where its set-up may have left words behind.
constexpr int PLAY_EFFECT = 1, PLAY_MUSIC = 2, PLAY_AMBIENCE = 3, STOP_EFFECT = 4, STOP_MUSIC = 5,
              STOP_AMBIENCE = 6, STOP_ALL = 7;

class SoundQueue : public ::testing::Test {
 protected:
  testsupport::GameHarness h;
  // Runs after the harness is built, so Instance points to this test's application and not to that
  // of an earlier test.
  SoundQueue() {
    AppQELplim::Instance = h.app;
    soundtest::setTime(0);
  }
  // Goes straight to _controlSound and so bypasses the slot and channel checks of playEffect and
  // playMusic. The queue holds 16 words, and a word beyond that is lost without any sign here.
  void queue(const std::vector<int>& words) {
    for (int w : words) AppQELplim::_controlSound(w);
  }
  // Only the first _soundCommandCount entries belong to the queue. A cancelled command that has
  // not been cleared away yet shows up as 0.
  std::vector<int> queued() {
    return std::vector<int>(AppQELplim::_soundCommands->data,
                            AppQELplim::_soundCommands->data + AppQELplim::_soundCommandCount);
  }
};

TEST_F(SoundQueue, NewerCommandsCancelTheOlderOnesTheyMakePointless) {
  struct Case {
    const char* what;
    std::vector<int> words;
    std::vector<bool> kept;
  };
  // Slot 63 in a word means every sound the command applies to; it cannot clash with a real slot,
  // as there are 33. Each flag in kept belongs to the word at the same position. In the first case
  // the stop cancels the play of 7 queued before it, while the play of 8 comes later and survives.
  const Case cases[] = {
      {"a music stop cancels every music play before it",
       {word(PLAY_MUSIC, 7, 100), word(STOP_MUSIC, 63, 0, 1000), word(PLAY_MUSIC, 8, 100)},
       {false, true, true}},
      {"stop all, then a play: both", {word(STOP_ALL, 63), word(PLAY_EFFECT, 12, 80)}, {true, true}},
      {"the same effect twice: the newer", {word(PLAY_EFFECT, 12, 80), word(PLAY_EFFECT, 12, 90)}, {false, true}},
      {"an effect stop cancels its play", {word(PLAY_EFFECT, 12, 80), word(STOP_EFFECT, 12)}, {false, true}},
      {"an effect stop of another sound", {word(PLAY_EFFECT, 12, 80), word(STOP_EFFECT, 13)}, {true, true}},
      {"stop all effects cancels effect plays and stops",
       {word(PLAY_EFFECT, 12, 80), word(STOP_EFFECT, 13), word(PLAY_MUSIC, 7, 100), word(STOP_EFFECT, 63)},
       {false, false, true, true}},
      {"a play of all effects cancels every effect play",
       {word(PLAY_EFFECT, 12, 80), word(PLAY_EFFECT, 13, 80), word(PLAY_EFFECT, 63, 80)},
       {false, false, true}},
      {"music stops of other sounds stay", {word(STOP_MUSIC, 7), word(STOP_MUSIC, 8)}, {true, true}},
      {"a stop of all music cancels the stops before it",
       {word(STOP_MUSIC, 7), word(STOP_MUSIC, 63, 0, 1000)},
       {false, true}},
      {"an ambience stop leaves music alone",
       {word(PLAY_MUSIC, 7, 100), word(PLAY_AMBIENCE, 3, 100), word(STOP_AMBIENCE, 63, 0, 1000)},
       {true, false, true}},
      {"stop all cancels everything before it",
       {word(PLAY_EFFECT, 12, 80), word(PLAY_MUSIC, 7, 100), word(STOP_MUSIC, 63), word(STOP_ALL, 63)},
       {false, false, false, true}},
      {"never a newer command", {word(STOP_MUSIC, 63), word(PLAY_MUSIC, 7, 100)}, {true, true}},
      {"a cancelled command cancels nothing",
       {word(PLAY_MUSIC, 7, 100), word(PLAY_MUSIC, 8, 100), word(STOP_MUSIC, 63)},
       {false, false, true}},
  };
  for (const Case& c : cases) {
    AppQELplim::_soundCommandCount = 0;
    queue(c.words);
    AppQELplim::_removeConflictingCommands();
    std::vector<bool> kept;
    // Cancelling replaces a word by 0 and leaves the count alone, so the flags line up with the
    // words put in. Closing the gaps at this step would make the two vectors differ in length.
    for (int w : queued()) kept.push_back(w != 0);
    EXPECT_EQ(kept, c.kept) << c.what;
  }
}

TEST_F(SoundQueue, AStopBetweenTwoMusicsFadesTheOldOneAndStartsTheNew) {
  FakePlayer* seven = installFake(7, AppQELplim::CHANNEL_MUSIC, 200, true);
  FakePlayer* eight = installFake(8, AppQELplim::CHANNEL_MUSIC, 200, true);
  queue({word(PLAY_MUSIC, 7, 100)});
  AppQELplim::_tickAudioCommands();
  ASSERT_EQ(AppQELplim::_currentSound[AppQELplim::CHANNEL_MUSIC], 7);
  // The order matters: the stop cancels the play of 7 before it but not the play of 8 after it.
  // With the stop at the end, both plays would be cancelled and no new music would start.
  queue({word(PLAY_MUSIC, 7, 100), AppQELplim::SOUND_STOP_ALL_MUSIC_FADE, word(PLAY_MUSIC, 8, 100, 1000)});
  AppQELplim::_tickAudioCommands();
  EXPECT_EQ(seven->state, AudioPlayer::AUDIO_STATE_FADING_OUT);
  EXPECT_EQ(seven->starts, 1) << "the cancelled play did not restart it";
  EXPECT_EQ(eight->state, AudioPlayer::AUDIO_STATE_FADING);
  EXPECT_EQ(AppQELplim::_currentSound[AppQELplim::CHANNEL_MUSIC], 8);
  EXPECT_TRUE(seven->_isRunning(true)) << "the fading music still sounds";
  // Two players still sound here, but 7 left the count when its fade-out began and 8 was then
  // added. A voice that fades out therefore does not use up a place for newcomers.
  EXPECT_EQ(AppQELplim::_currentPolyphony, 1) << "the stop took it off the count of this tick";
  EXPECT_TRUE(queued().empty());
}

TEST_F(SoundQueue, PlayingTheCurrentMusicAgainOnlyFadesIt) {
  FakePlayer* music = installFake(0, AppQELplim::CHANNEL_MUSIC, 200, true);
  queue({word(PLAY_MUSIC, 0, 100)});
  AppQELplim::_tickAudioCommands();
  // Slot 0 is already the current sound of its channel, so this play turns into a fade from 100 to
  // 40 over 500 ms. A second start would show in starts.
  queue({word(PLAY_MUSIC, 0, 40, 500)});
  AppQELplim::_tickAudioCommands();
  EXPECT_EQ(music->starts, 1);
  EXPECT_EQ(music->state, AudioPlayer::AUDIO_STATE_FADING);
  EXPECT_EQ(music->_getTargetVolume(), 40);
  soundtest::setTime(500);
  AppQELplim::_tickAudioCommands();
  EXPECT_EQ(music->volume, 40);
}

TEST_F(SoundQueue, AFifthVoiceEvictsTheLeastImportantSound) {
  struct Running {
    int slot;
    int channel;
    int priority;
    bool looped;
  };
  struct Case {
    const char* what;
    std::vector<Running> running;
    Running newcomer;
    std::vector<int> queuedBefore;
    int evicted;        // -1: none
    bool newcomerPlays;
    bool requeued;      // the evicted sound's play is queued again
  };
  const int E = AppQELplim::CHANNEL_EFFECTS, M = AppQELplim::CHANNEL_MUSIC, A = AppQELplim::CHANNEL_AMBIENCE;
  // Four voices are taken in each case. An effect needs a higher priority than its victim, while
  // music may replace music of equal priority. A newcomer of 25 against 10, 10, 30 and 200 evicts
  // slot 20, the first of the two lowest; a newcomer of 5 against 10, 20, 30 and 200 is dropped.
  const Case cases[] = {
      {"an unimportant effect is dropped", {{20, E, 10, false}, {21, E, 20, false}, {22, E, 30, false}, {6, M, 200, true}},
       {23, E, 5, false}, {}, -1, false, false},
      {"the lowest effect goes, first in slot order", {{20, E, 10, false}, {21, E, 10, false}, {22, E, 30, false}, {6, M, 200, true}},
       {23, E, 25, false}, {}, 20, true, false},
      {"an effect never evicts an equal effect", {{20, E, 5, false}, {21, E, 5, false}, {22, E, 5, false}, {6, M, 5, true}},
       {23, E, 5, false}, {}, -1, false, false},
      {"music may evict an equal music", {{20, E, 5, false}, {21, E, 5, false}, {22, E, 5, false}, {6, M, 5, true}},
       {7, M, 5, true}, {}, 6, true, false},
      {"an evicted looped ambience comes back after an effect", {{3, A, 10, true}, {20, E, 50, false}, {21, E, 50, false}, {22, E, 50, false}},
       {23, E, 20, false}, {}, 3, true, true},
      {"but not after another ambience", {{3, A, 10, true}, {20, E, 50, false}, {21, E, 50, false}, {22, E, 50, false}},
       {4, A, 20, true}, {}, 3, true, false},
      {"nor when all ambience is being stopped", {{3, A, 10, true}, {20, E, 50, false}, {21, E, 50, false}, {22, E, 50, false}},
       {23, E, 20, false}, {word(STOP_AMBIENCE, 63, 0, 1000)}, 3, true, false},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < AppQELplim::SOUND_SLOT_COUNT; ++i) {
      // The slots are shared by all cases, so players and descriptors left from the case before
      // could be picked as victims in this one.
      AppQELplim::_soundPlayers[i].release();
      AppQELplim::_soundFiles[i].release();
    }
    // With no current sound on record, the rule that protects a more important current music stays
    // out of the way and the voice limit alone decides.
    for (int ch = 0; ch < 3; ++ch) AppQELplim::_currentSound[ch] = -1;
    AppQELplim::_soundCommandCount = 0;
    std::vector<FakePlayer*> players;
    for (const Running& r : c.running) {
      FakePlayer* p = installFake(r.slot, r.channel, r.priority, r.looped);
      // The volume of 64 matters later: an evicted ambience has to be queued again with the volume
      // it was playing at.
      p->_play(0, 64);
      players.push_back(p);
    }
    FakePlayer* newcomer = installFake(c.newcomer.slot, c.newcomer.channel, c.newcomer.priority, c.newcomer.looped);
    // The stop goes in after the play so that it does not cancel it.
    queue({word(c.newcomer.channel + 1, c.newcomer.slot, 90)});
    queue(c.queuedBefore);
    // Set by hand because no tick has run to count the players started above. At 4 the limit is
    // reached, so the next play has to find a victim or be dropped.
    AppQELplim::_currentPolyphony = 4;
    // A play command is its channel number plus one: 1 for effects, 2 for music, 3 for ambience.
    // Calling _commandPlay directly skips the removal of conflicting words, so the queue still
    // holds what the case put there, and _commandPlay can see a waiting stop of all ambience.
    AppQELplim::_commandPlay(word(c.newcomer.channel + 1, c.newcomer.slot, 90));
    int evicted = -1;
    for (size_t i = 0; i < players.size(); ++i) {
      if (players[i]->state == AudioPlayer::AUDIO_STATE_STOPPED) evicted = c.running[i].slot;
    }
    EXPECT_EQ(evicted, c.evicted) << c.what;
    EXPECT_EQ(newcomer->starts == 1, c.newcomerPlays) << c.what;
    bool requeued = false;
    // The newcomer's own play is in the queue too but cannot match: it carries volume 90, and in
    // the ambience case slot 4.
    for (int w : queued()) requeued = requeued || w == word(PLAY_AMBIENCE, 3, 64);
    EXPECT_EQ(requeued, c.requeued) << c.what;
  }
}

TEST_F(SoundQueue, AMoreImportantCurrentMusicKeepsItsChannel) {
  FakePlayer* current = installFake(6, AppQELplim::CHANNEL_MUSIC, 200, true);
  FakePlayer* lesser = installFake(7, AppQELplim::CHANNEL_MUSIC, 100, true);
  FakePlayer* equal = installFake(8, AppQELplim::CHANNEL_MUSIC, 200, true);
  queue({word(PLAY_MUSIC, 6, 100)});
  AppQELplim::_tickAudioCommands();
  // Priority 100 against the current 200 is refused. If the word were kept, this music could start
  // by itself at some later time, when nobody expects it.
  queue({word(PLAY_MUSIC, 7, 100)});
  AppQELplim::_tickAudioCommands();
  EXPECT_EQ(lesser->starts, 0);
  EXPECT_TRUE(queued().empty()) << "dropped, not kept waiting";
  EXPECT_EQ(AppQELplim::_currentSound[AppQELplim::CHANNEL_MUSIC], 6);
  // Equal priority is enough to start, but nothing stops slot 6, so two musics now run together. A
  // caller that wants only one has to queue a stop first, as changeMusic does.
  queue({word(PLAY_MUSIC, 8, 100)});
  AppQELplim::_tickAudioCommands();
  EXPECT_EQ(equal->starts, 1) << "an equal priority lets it through";
  EXPECT_EQ(current->state, AudioPlayer::AUDIO_STATE_PLAYING) << "without stopping the other";
  EXPECT_EQ(AppQELplim::_currentSound[AppQELplim::CHANNEL_MUSIC], 8);
}

TEST_F(SoundQueue, LoopedMusicWaitsForItsChannelWhileEffectsAreDropped) {
  FakePlayer* music = installFake(0, AppQELplim::CHANNEL_MUSIC, 200, true);
  FakePlayer* effect = installFake(12, AppQELplim::CHANNEL_EFFECTS, 50, false);
  AppQELplim::_setSoundsOn(false, AppQELplim::CHANNEL_MUSIC);
  AppQELplim::_setSoundsOn(false, AppQELplim::CHANNEL_EFFECTS);
  AppQELplim::_soundCommandCount = 0;  // the stop of all effects
  // Both channels are off at this point. The looped music stays queued with its volume and fade
  // intact and starts on the first tick after its channel is back on, whereas the effect is
  // dropped by the tick and does not come back.
  AppQELplim::playMusic(0, 100, 1000);
  AppQELplim::playEffect(12, false);
  AppQELplim::_tickAudioCommands();
  EXPECT_EQ(music->starts, 0);
  EXPECT_EQ(effect->starts, 0);
  EXPECT_EQ(queued(), std::vector<int>{word(PLAY_MUSIC, 0, 100, 1000)});
  AppQELplim::_setSoundsOn(true, AppQELplim::CHANNEL_MUSIC);
  AppQELplim::_tickAudioCommands();
  EXPECT_EQ(music->starts, 1);
  EXPECT_TRUE(queued().empty());
}

TEST_F(SoundQueue, TheVolumeOptionWrapsAndSwitchesEveryChannel) {
  FakePlayer* music = installFake(0, AppQELplim::CHANNEL_MUSIC, 200, true);
  music->_play(0, 100);
  AppQELplim::_currentView = 16;
  AppQELplim::_menuItemCount = 2;
  // Entry 1 holds item 38, which adjustVolume reacts to, and entry 0 holds item 40, which it
  // ignores. The selected entry is looked up by view, here 16.
  AppQELplim::_menuItems[0] = 40;
  AppQELplim::_menuItems[1] = 38;
  AppQELplim::_selectedMenuItemIndices[16] = 1;
  for (int c = 0; c < 3; ++c) AppQELplim::_setVolumeLevel(4, c);
  // Clears whatever the set-up may have queued, so the single stop expected below can only come
  // from adjustVolume.
  AppQELplim::_soundCommandCount = 0;

  // Levels run from 0 to 4, so one step up from 4 wraps to 0, and level 0 also switches the
  // channel off. The looped music is paused at once, without a tick, while effects are stopped
  // through the queue.
  AppQELplim::adjustVolume(1);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(AppQELplim::_volumeLevel[c], 0);
    EXPECT_FALSE(AppQELplim::_soundsOn[c]);
  }
  EXPECT_EQ(music->state, AudioPlayer::AUDIO_STATE_PAUSED);
  EXPECT_EQ(queued(), std::vector<int>{AppQELplim::SOUND_STOP_ALL_EFFECTS});
  EXPECT_EQ(AppQELplim::_lastTrigger, defaultpkg::TRIGGER_VOLUME_CHANGED);

  // Leaving level 0 switches the channels on again and resumes the paused music, also without a
  // tick. Its volume is still 100, which is sent as 100 * 1 / 4 = 25.
  AppQELplim::adjustVolume(1);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(AppQELplim::_volumeLevel[c], 1);
    EXPECT_TRUE(AppQELplim::_soundsOn[c]);
  }
  EXPECT_EQ(music->state, AudioPlayer::AUDIO_STATE_PLAYING);
  EXPECT_EQ(music->lastLevel(), 25);

  AppQELplim::adjustVolume(-1);
  AppQELplim::adjustVolume(-1);
  EXPECT_EQ(AppQELplim::_volumeLevel[AppQELplim::CHANNEL_MUSIC], 4) << "below 0 wraps to 4";

  AppQELplim::_selectedMenuItemIndices[16] = 0;
  // The calls above have already left a trigger behind, so it is reset to show that the ignored
  // call sets none.
  AppQELplim::_lastTrigger = -1;
  AppQELplim::adjustVolume(1);
  EXPECT_EQ(AppQELplim::_volumeLevel[AppQELplim::CHANNEL_MUSIC], 4) << "only on the volume entry";
  EXPECT_EQ(AppQELplim::_lastTrigger, -1);
}

TEST_F(SoundQueue, ToggleSoundsSwitchesAllOffThenBackAtTheirLevels) {
  AppQELplim::_setVolumeLevel(2, AppQELplim::CHANNEL_EFFECTS);
  AppQELplim::_setSoundsOn(false, AppQELplim::CHANNEL_MUSIC);
  AppQELplim::_setSoundsOn(false, AppQELplim::CHANNEL_AMBIENCE);
  // Effects are still on while music and ambience are off. One channel that is on is enough for
  // the toggle to switch everything off instead of switching the other two on.
  h.app->hook_toggleSounds();
  EXPECT_FALSE(AppQELplim::isSoundEffectsOn() || AppQELplim::isMusicOn() || AppQELplim::isAmbienceOn());
  h.app->hook_toggleSounds();
  EXPECT_TRUE(AppQELplim::isSoundEffectsOn() && AppQELplim::isMusicOn() && AppQELplim::isAmbienceOn());
  // Switching a channel off this way keeps its level: effects return at 2 and music at 3. The
  // volume option differs, as it switches off by moving the level itself to 0.
  EXPECT_EQ(AppQELplim::_volumeLevel[AppQELplim::CHANNEL_EFFECTS], 2);
  EXPECT_EQ(AppQELplim::_volumeLevel[AppQELplim::CHANNEL_MUSIC], 3);
}

TEST_F(SoundQueue, ChangeMusicStopsTheOldAndFadesInTheNew) {
  for (int s : {6, 7, 8, 9, 10}) installFake(s, AppQELplim::CHANNEL_MUSIC, 200, true);
  AppQELplim::currentDistrict = 2;
  AppQELplim::currentGameMusic = 8;
  AppQELplim::changeMusic(8);
  EXPECT_TRUE(queued().empty()) << "the same code does nothing";
  // The stop has to be queued before the play; the other way round, the next tick would cancel the
  // new music along with the old.
  AppQELplim::changeMusic(10);
  EXPECT_EQ(queued(), (std::vector<int>{AppQELplim::SOUND_STOP_ALL_MUSIC, word(PLAY_MUSIC, 10, 100, 1000)}));
  EXPECT_EQ(AppQELplim::currentGameMusic, 10);
  AppQELplim::_soundCommandCount = 0;
  // With currentDistrict at 2, code 1 resolves to slot 8, and the word carries that slot, not the
  // code.
  AppQELplim::changeMusic(1);
  EXPECT_EQ(queued(), (std::vector<int>{AppQELplim::SOUND_STOP_ALL_MUSIC, word(PLAY_MUSIC, 8, 100, 1000)}))
      << "1 is the district's own music";
  AppQELplim::_soundCommandCount = 0;
  // The check that made changeMusic(8) do nothing at the start does not hold this call back, so a
  // stop and a play are queued again.
  AppQELplim::changeMusic(1);
  EXPECT_EQ(queued().size(), 2u) << "1 during the district music restarts it";
}

TEST_F(SoundQueue, RequestsQueueOnlySoundsOfTheirChannel) {
  installFake(0, AppQELplim::CHANNEL_MUSIC, 200, true);
  installFake(12, AppQELplim::CHANNEL_EFFECTS, 50, false);
  // All four requests are refused: slot 0 holds music, slot 12 an effect, 40 lies past the 33
  // slots and -1 before the first.
  AppQELplim::playEffect(0, false);
  AppQELplim::playMusic(12, 100, 0);
  AppQELplim::playEffect(40, false);
  AppQELplim::playSoundEffect(-1, 80);
  EXPECT_TRUE(queued().empty());
  // With true the volume varies around 82 by up to 16 either way, hence a range below and not one
  // value. Fifty requests overfill the queue, so only the 16 words it keeps are examined.
  for (int i = 0; i < 50; ++i) AppQELplim::playEffect(12, true);
  for (int w : queued()) {
    // The shift binds tighter than the mask, so this reads bits 15 to 21. Seven bits reach 127,
    // which leaves room for the full volume of 100.
    int volume = w >> 15 & 127;
    EXPECT_GE(volume, 66);
    EXPECT_LE(volume, 98);
  }
  EXPECT_EQ(AppQELplim::_soundCommandCount, 16) << "a queue of 16";
  // The return value does not tell whether the word was queued. A caller that needs to know has to
  // compare the command count.
  EXPECT_EQ(AppQELplim::_controlSound(0x12345678), 0x12345678) << "a lost command still returns its word";
  h.app->hook_playMenu();
  EXPECT_EQ(AppQELplim::_soundCommandCount, 16);
}

TEST_F(SoundQueue, TheHooksQueueTheirWords) {
  installFake(0, AppQELplim::CHANNEL_MUSIC, 200, true);
  installFake(6, AppQELplim::CHANNEL_MUSIC, 200, true);
  AppQELplim::currentGameMusic = 6;
  // No tick runs between the three hooks, so their words stay in the order of the calls. Resuming
  // plays currentGameMusic, set to 6 above, with the same fade-in of 1000 ms as the menu music.
  h.app->hook_playMenu();
  h.app->hook_stopMusic();
  h.app->hook_resumeMusic();
  EXPECT_EQ(queued(), (std::vector<int>{word(PLAY_MUSIC, 0, 100, 1000), AppQELplim::SOUND_STOP_ALL_MUSIC_FADE,
                                        word(PLAY_MUSIC, 6, 100, 1000)}));
  // The channel flags change at once; no tick is needed before they are read.
  h.app->hook_setSoundsOff();
  EXPECT_FALSE(AppQELplim::isSoundEffectsOn() || AppQELplim::isMusicOn() || AppQELplim::isAmbienceOn());
  h.app->hook_setSoundsOn();
  EXPECT_TRUE(AppQELplim::isSoundEffectsOn() && AppQELplim::isMusicOn() && AppQELplim::isAmbienceOn());
}

TEST_F(SoundQueue, StopEverythingSilencesAllAndClearsTheChannels) {
  FakePlayer* music = installFake(0, AppQELplim::CHANNEL_MUSIC, 200, true);
  FakePlayer* effect = installFake(12, AppQELplim::CHANNEL_EFFECTS, 50, false);
  queue({word(PLAY_MUSIC, 0, 100, 1000), word(PLAY_EFFECT, 12, 80)});
  AppQELplim::_tickAudioCommands();
  // The clock still reads 0, so the music is at the very start of its fade-in. The stop that
  // follows therefore has to end a fading sound as well as a plain effect.
  EXPECT_TRUE(h.app->_isAnySoundPlaying());
  queue({AppQELplim::SOUND_STOP_ALL});
  AppQELplim::_tickAudioCommands();
  EXPECT_EQ(music->state, AudioPlayer::AUDIO_STATE_STOPPED);
  EXPECT_FALSE(effect->deviceStarted);
  EXPECT_FALSE(h.app->_isAnySoundPlaying());
  // A slot left here would make the next play of it look like a play of the current music, which
  // only fades and does not start the device.
  EXPECT_EQ(AppQELplim::_currentSound[AppQELplim::CHANNEL_MUSIC], -1);
  EXPECT_EQ(AppQELplim::_currentPolyphony, 0);
}

}  // namespace
