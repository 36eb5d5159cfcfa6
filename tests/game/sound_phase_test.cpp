// The sound index and the loader's sound phase on a bundle the content
// compiler builds: descriptors, file names, shared files, freeing and
// installing slots, and damaged or missing input.
#include <gtest/gtest.h>

#include <cstdio>

#include "com/kestrovane/platform/media/AudioPlayer.h"
#include "defaultpkg/MmapiAudioPlayer.h"
#include "support/SoundFixture.h"

namespace {

using defaultpkg::AppQELplim;
using defaultpkg::AudioPlayer;
using defaultpkg::MmapiAudioPlayer;
using javax::microedition::media::Player;

// Slot 1 has no sound; 3 is a menu effect; 5 plays slot 3's file in the
// game; 7 is a game effect; 9 is looped music of the first district.
const char* kSounds = R"(
effect 3 knock priority 40 groups menu
  tone sine 0 0.05 freq 440 level 0.5
effect 5 knock-again shares 3 priority 60 groups game
effect 7 ping priority 90 groups game
  tone triangle 0 0.04 freq 880>660 level 0.5
song 9 tune priority 200 groups district0
tempo 240
instrument lead program 0
pattern a bars 1
  lead c5/4 e5 g5 c6
play a
)";

std::string text(Reference<java::lang::String> s) {
  std::string out;
  for (int i = 0; s && i < s->length(); ++i) out += static_cast<char>(s->charAt(i));
  return out;
}

Player* nativeOf(int slot) {
  auto* p = dynamic_cast<MmapiAudioPlayer*>(AppQELplim::_soundPlayers[slot].object);
  return p ? p->player.object : nullptr;
}

class SoundPhase : public ::testing::Test {
 protected:
  contentc::CompiledSounds sounds = soundtest::compile(kSounds);
  soundtest::SoundGame game{sounds};
  SoundPhase() { h().app->_initSoundSupport(); }
  testsupport::GameHarness& h() { return game.harness; }
};

TEST_F(SoundPhase, TheIndexGivesEachSlotItsDescriptorAndFileName) {
  struct Expect {
    int slot;
    int type;
    int priority;
    bool looped;
    int objectIndex;
    const char* file;
  };
  const Expect slots[] = {{3, 0, 40, false, 3, "/au3.wav"},
                          {5, 0, 60, false, 3, "/au3.wav"},
                          {7, 0, 90, false, 7, "/au7.wav"},
                          {9, 1, 200, true, 9, "/au9.wav"}};
  for (const Expect& e : slots) {
    auto& f = AppQELplim::_soundFiles[e.slot];
    ASSERT_TRUE(f) << "slot " << e.slot;
    EXPECT_EQ(f->_getSoundId(), e.slot);
    EXPECT_EQ(f->_getType(), e.type);
    EXPECT_EQ(f->_getPriority(), e.priority);
    EXPECT_EQ(f->_isLooped(), e.looped);
    EXPECT_EQ(f->_getAudioObjectIdx(), e.objectIndex);
    EXPECT_EQ(f->_getFileType(), 2);
    EXPECT_EQ(text(f->_getAudioType()), "audio/x-wav");
    EXPECT_EQ(text(AppQELplim::_getSoundFileName(f)), e.file);
  }
  // Empty entries take a byte, present ones seven: slot 3 ends at 4 + 3 + 7.
  EXPECT_EQ(AppQELplim::_soundFiles[3]->_getOffset(), 14);
  EXPECT_EQ(AppQELplim::_soundFiles[5]->_getOffset(), 14) << "a sharing slot takes its source's offset";
  EXPECT_EQ(AppQELplim::_soundFiles[7]->_getOffset(), 4 + 3 + 7 + 1 + 7 + 1 + 7);
  for (int s : {0, 1, 2, 4, 6, 8, 10, 32}) EXPECT_FALSE(AppQELplim::_soundFiles[s]) << "slot " << s;
  EXPECT_TRUE(AppQELplim::_isValidType(1, 9));
  EXPECT_FALSE(AppQELplim::_isValidType(0, 9));
  EXPECT_FALSE(AppQELplim::_isValidType(3, 9));
  EXPECT_FALSE(AppQELplim::_isValidType(0, 33));

  Reference<defaultpkg::IAudioFile> before = AppQELplim::_soundFiles[7];
  h().app->_initSoundSupport();
  EXPECT_EQ(AppQELplim::_soundFiles[7].object, before.object) << "the index is read once";
}

TEST_F(SoundPhase, ARunLoadsItsGroupsAndTheSlotsThatShareTheirFiles) {
  EXPECT_EQ(game.load(4 | 1), 33) << "one step per slot";
  // Wanted: 5 and 7 (game). Slot 3 is not wanted, so it gets no data, but
  // the slot sharing its file does.
  EXPECT_FALSE(AppQELplim::_soundObjects[3]);
  EXPECT_FALSE(AppQELplim::_soundPlayers[3]);
  ASSERT_TRUE(AppQELplim::_soundObjects[5]);
  EXPECT_EQ(text(Reference<java::lang::String>(static_cast<java::lang::String*>(AppQELplim::_soundObjects[5].object))),
            "/au3.wav");
  ASSERT_TRUE(nativeOf(5));
  ASSERT_TRUE(nativeOf(7));
  EXPECT_EQ(nativeOf(7)->getState(), Player::PREFETCHED);
  EXPECT_EQ(static_cast<com::kestrovane::platform::media::AudioPlayer*>(nativeOf(7))->loopCount, 1);
  EXPECT_FALSE(AppQELplim::_soundPlayers[9]);
  EXPECT_FALSE(AppQELplim::_resourceStream) << "the phase closes its stream";

  Reference<AudioPlayer> kept = AppQELplim::_soundPlayers[7];
  EXPECT_EQ(game.load(4 | 128), 33);
  EXPECT_EQ(AppQELplim::_soundPlayers[7].object, kept.object) << "a wanted, loaded slot keeps its player";
  ASSERT_TRUE(nativeOf(9));
  EXPECT_EQ(static_cast<com::kestrovane::platform::media::AudioPlayer*>(nativeOf(9))->loopCount, -1);

  // Groups without sounds free everything; the sharing slot is refilled
  // when the slot it shares with is visited.
  AppQELplim::_resourceGroupsToLoad = 16;
  EXPECT_EQ(AppQELplim::_prepareSoundResourceLoading(), 0);
  EXPECT_EQ(kept->_getPlayer().object, nullptr) << "closed before it was released";
  for (int s = 0; s < AppQELplim::SOUND_SLOT_COUNT; ++s) EXPECT_FALSE(AppQELplim::_soundPlayers[s]) << s;
  game.load(16);
  EXPECT_TRUE(AppQELplim::_soundPlayers[5]);
  EXPECT_FALSE(AppQELplim::_soundPlayers[7]);
  EXPECT_FALSE(AppQELplim::_soundPlayers[3]);
}

TEST_F(SoundPhase, LoadedSoundsPlayThroughTheQueue) {
  game.load(4 | 128);
  AppQELplim::playMusic(9, 100, 0);
  AppQELplim::playEffect(7, false);
  AppQELplim::_tickAudioCommands();
  EXPECT_EQ(nativeOf(9)->getState(), Player::STARTED);
  EXPECT_EQ(nativeOf(7)->getState(), Player::STARTED);
  EXPECT_TRUE(h().app->_isAnySoundPlaying());
  h().runMs(400);  // the effect plays out on virtual time, the music loops
  EXPECT_EQ(nativeOf(7)->getState(), Player::PREFETCHED);
  EXPECT_EQ(nativeOf(9)->getState(), Player::STARTED);
  AppQELplim::_controlSound(AppQELplim::SOUND_STOP_ALL);
  AppQELplim::_tickAudioCommands();
  EXPECT_FALSE(h().app->_isAnySoundPlaying());
}

TEST_F(SoundPhase, AMissingSoundFileLeavesASilentPlayer) {
  std::remove((h().host.files.bundleDir() + "/au7.wav").c_str());
  game.load(4);
  ASSERT_TRUE(nativeOf(7));
  AppQELplim::playEffect(7, false);
  AppQELplim::_tickAudioCommands();
  for (int i = 0; i < 5; ++i) {
    h().runMs(60);
    AppQELplim::_tickAudioCommands();
  }
  AppQELplim::_controlSound(AppQELplim::SOUND_STOP_ALL);
  AppQELplim::_tickAudioCommands();
  EXPECT_FALSE(h().app->_isAnySoundPlaying());
}

TEST(SoundIndex, DamagedOrOddIndexes) {
  testsupport::GameHarness h;
  AppQELplim::Instance = h.app;
  auto parse = [](std::vector<std::uint8_t> bytes) {
    return AppQELplim::_parseAudioIndex(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
  };
  struct Bad {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const Bad bad[] = {{"no count", {'A', 'U', 'D'}},
                     {"an entry missing", {'A', 'U', 'D', 2, 0}},
                     {"an entry cut off", {'A', 'U', 'D', 1, 1, 0, 0, 2}}};
  for (const Bad& b : bad) EXPECT_NE(parse(b.bytes), nullptr) << b.what;

  // Kept: a slot sharing a later or absent slot plays its own file; a slot
  // with an unknown channel or file type is left out; entries past 33 are
  // not read.
  std::vector<std::uint8_t> odd = {'A', 'U', 'D', 40};
  auto entry = [&](int type, int fileType, int objectIndex) {
    for (int b : {1, 0, type, fileType, 10, 0, objectIndex & 0xFF}) odd.push_back(static_cast<std::uint8_t>(b));
  };
  entry(0, 2, 4);   // 0 shares the later slot 4
  entry(0, 2, 30);  // 1 shares an absent slot
  entry(3, 2, -1);  // 2 has no channel
  entry(0, 7, -1);  // 3 has no file type
  entry(0, 2, 0);   // 4 shares slot 0
  for (int i = 5; i < 40; ++i) odd.push_back(0);
  ASSERT_EQ(parse(odd), nullptr);
  EXPECT_EQ(AppQELplim::_soundFiles[0]->_getAudioObjectIdx(), 0);
  EXPECT_EQ(AppQELplim::_soundFiles[1]->_getAudioObjectIdx(), 1);
  EXPECT_FALSE(AppQELplim::_soundFiles[2]);
  EXPECT_FALSE(AppQELplim::_soundFiles[3]);
  EXPECT_EQ(AppQELplim::_soundFiles[4]->_getAudioObjectIdx(), 0);

  ASSERT_EQ(parse({'A', 'U', 'D', 0}), nullptr);
  for (int s = 0; s < AppQELplim::SOUND_SLOT_COUNT; ++s) EXPECT_FALSE(AppQELplim::_isValidType(0, s));
}

TEST(SoundIndexDeathTest, AMissingIndexEndsTheStartUpWithOneMessage) {
  EXPECT_EXIT(
      {
        testsupport::GameHarness h;
        std::remove((h.host.files.bundleDir() + "/audio").c_str());
        h.app->_initSoundSupport();
      },
      ::testing::ExitedWithCode(1), "cannot use the sound index \"/audio\": the resource is missing");
}

}  // namespace
