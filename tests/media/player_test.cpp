// Media players on the headless queue: buffer sizing, priming, the state
// table, looping by rewinding, stops, close and release, silent players.
#include <climits>
#include <filesystem>

#include "media/MediaFixture.h"

using namespace media_test;

namespace {

using PlayerTest = MediaTest;
using javax::microedition::media::Control;

// Expected sizes follow from half a second of packets times the largest packet, held between 16384
// and 327680 bytes, with the packet count as bytes divided by packet size. For the mp3 row, 44100
// / 1152 x 0.5 is 19.14 packets, times 1441 gives 27581 bytes and 19 whole packets. Without frames
// per packet the duration is unknown, so the maximum is used, or one packet when that is larger
// still.
TEST(BufferSizeTest, HalfASecondWithinBounds) {
  auto fmt = [](double rate, std::uint32_t framesPerPacket, std::uint32_t bytesPerPacket) {
    host::AudioStreamFormat f;
    f.sampleRate = rate;
    f.framesPerPacket = framesPerPacket;
    f.bytesPerPacket = bytesPerPacket;
    return f;
  };
  struct Case {
    const char* name;
    host::AudioStreamFormat format;
    std::uint32_t maxPacket;
    std::uint32_t bytes;
    std::uint32_t packets;
  };
  const Case cases[] = {
      {"wav 44.1 kHz 16-bit stereo", fmt(44100, 1, 4), 4, 88200, 22050},
      {"wav 22050 Hz 8-bit mono: raised to the minimum", fmt(22050, 1, 1), 1, 16384, 16384},
      {"wav 22050 Hz 16-bit mono", fmt(22050, 1, 2), 2, 22050, 11025},
      {"wav 384 kHz 8 channels: cut to the maximum", fmt(384000, 1, 16), 16, 327680, 20480},
      {"mp3 44.1 kHz, largest packet 1441", fmt(44100, 1152, 0), 1441, 27581, 19},
      {"no frames per packet", fmt(44100, 0, 0), 100, 327680, 3276},
      {"no frames per packet, huge packets kept whole", fmt(44100, 0, 0), 400000, 400000, 1},
      {"file that did not open: no division by zero", fmt(0, 0, 0), 0, 327680, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from 1 rather than 0, so the row that expects 0 packets passes only if the function
    // really writes its outputs.
    std::uint32_t bytes = 1, packets = 1;
    AudioPlayer::calculateBufferSize(c.format, c.maxPacket, &bytes, &packets);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(packets, c.packets);
  }
}

TEST_F(PlayerTest, RealizeSizesAndPrimesFromTheFile) {
  struct Case {
    const char* name;
    WavSpec spec;
    double seconds;
    std::uint32_t bytes;
    std::int64_t primedPackets;  // currentPacket after priming
  };
  // Priming fills up to three buffers and stops early at the end of the file. Three seconds of
  // stereo hold 132300 packets, of which 3 x 22050 are read; 0.2 s holds 8820, which fit in the
  // first buffer.
  const Case cases[] = {
      {"long stereo", WavSpec{44100, 16, 2}, 3.0, 88200, 3 * 22050},
      {"short: one buffer", WavSpec{44100, 16, 2}, 0.2, 88200, 8820},
      {"8-bit mono", WavSpec{22050, 8, 1}, 3.0, 16384, 3 * 16384},
      {"no packets", WavSpec{22050, 16, 1}, 0.0, 22050, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Called without a third argument, player() hands back a player that is already prefetched;
    // passing false, as the state tests do, leaves it UNREALIZED.
    AudioPlayer* p = player(sound("s.wav", c.seconds, c.spec));
    EXPECT_EQ(p->getState(), Player::PREFETCHED);
    EXPECT_EQ(p->bufferByteSize, c.bytes);
    EXPECT_EQ(p->currentPacket, c.primedPackets);
    EXPECT_TRUE(p->packetDescriptions.empty()) << "PCM needs no packet descriptions";
    EXPECT_TRUE(h.audioQueues.isValid(p->audioQueue));
    EXPECT_FALSE(queueRunning(p));
    EXPECT_EQ(queueVolume(p), 1.0f);
    release(p);
  }
}

// A 1.2 s sound plays as buffers of 0.5 + 0.5 + 0.2 s.
TEST_F(PlayerTest, LoopCountDecidesHowLongItPlays) {
  struct Case {
    const char* name;
    int loop;           // INT_MIN: never set
    host::Micros ends;  // when it is PREFETCHED again; 0: never
  };
  const Case cases[] = {
      {"never set: once", INT_MIN, 1200000},
      {"0: once", 0, 1200000},
      {"1", 1, 1200000},
      {"2: twice", 2, 2400000},
      {"3", 3, 3600000},
      {"-1: forever", -1, 0},
  };
  std::string s = sound("tune.wav", 1.2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioPlayer* p = player(s, c.loop);
    // The clock runs on from case to case, so each end time is counted from this start.
    host::Micros t0 = h.clock.now();
    p->start();
    EXPECT_EQ(p->getState(), Player::STARTED);
    EXPECT_TRUE(queueRunning(p));
    if (c.ends == 0) {
      // A minute is 50 plays of the 1.2 s sound, enough for a wrongly counted loop to run out.
      runTo(t0 + 60000000);
      EXPECT_EQ(p->getState(), Player::STARTED);
      EXPECT_TRUE(queueRunning(p));
      // An endless loop has to be stopped by hand to reach the resting state that the checks below
      // share with the finite cases.
      p->stop();
    } else {
      // Still playing one microsecond before the end and finished exactly on it: the state changes
      // when the last buffer has been heard, not when the last packet has been read.
      runTo(t0 + c.ends - 1);
      EXPECT_EQ(p->getState(), Player::STARTED);
      runTo(t0 + c.ends);
      EXPECT_EQ(p->getState(), Player::PREFETCHED);
    }
    // Rests on a fresh queue, primed from the start of the file.
    EXPECT_FALSE(queueRunning(p));
    // 1.2 s x 44100 is 52920 packets, the whole file, because the three buffers take 22050 + 22050
    // + 8820.
    EXPECT_EQ(p->currentPacket, 52920);
    // One queue in all means that the used one was disposed of when its replacement was made.
    EXPECT_EQ(h.audioQueues.queueCount(), 1u);
    release(p);
  }
}

TEST_F(PlayerTest, StartAndStopOnlyActInTheirStates) {
  AudioPlayer* p = player(sound("a.wav", 1.2), 1);
  p->stop();  // PREFETCHED: nothing
  EXPECT_EQ(p->getState(), Player::PREFETCHED);
  p->start();
  // Kept to show that the second start below goes on with this queue instead of building another.
  host::AudioQueueRef q = p->audioQueue;
  runTo(300000);
  p->start();  // STARTED: nothing, and the play goes on
  p->setLoopCount(5);  // ignored while started
  EXPECT_EQ(p->loopCount, 1);
  EXPECT_EQ(p->audioQueue, q);
  // The end is still 1.2 s after the first start; had the start at 0.3 s restarted the sound, it
  // would fall at 1.5 s.
  runTo(1200000);
  EXPECT_EQ(p->getState(), Player::PREFETCHED);

  // Again from the beginning: the whole 1.2 s.
  p->start();
  // The second play began at 1.2 s, so a full length ends at 2.4 s.
  runTo(2399999);
  EXPECT_EQ(p->getState(), Player::STARTED);
  runTo(2400000);
  EXPECT_EQ(p->getState(), Player::PREFETCHED);
}

TEST_F(PlayerTest, StopIsImmediateAndLeavesAPrimedQueue) {
  AudioPlayer* p = player(sound("a.wav", 3.0), -1);
  std::vector<std::string> seen;
  p->start();
  // At 0.7 s the first half-second buffer has come back and the second is sounding, so the stop
  // lands in the middle of a buffer.
  runTo(700000);
  host::AudioQueueRef old = p->audioQueue;
  p->stop();
  EXPECT_EQ(h.clock.now(), 700000) << "stop's passes do not move time";
  EXPECT_EQ(p->getState(), Player::PREFETCHED);
  // The old handle must be dead and the new one different: stop replaces the queue rather than
  // pausing it.
  EXPECT_FALSE(h.audioQueues.isValid(old));
  EXPECT_NE(p->audioQueue, old);
  EXPECT_EQ(p->currentPacket, 3 * 22050) << "rebuilt and primed from the start";
  EXPECT_EQ(p->loopCount, -1);
  // Runs well past the time when the old buffers would have finished. A late callback from them
  // would read on and move the packet count.
  runTo(5000000);
  EXPECT_EQ(p->getState(), Player::PREFETCHED);
  EXPECT_EQ(p->currentPacket, 3 * 22050) << "no buffer came back after the stop";
}

TEST_F(PlayerTest, ShortFileLoopsAndPlaysOnce) {
  // 0.1 s is 4410 packets, less than one buffer of 22050, so the end of the file is already met
  // while the first buffer is being filled.
  std::string s = sound("blip.wav", 0.1);
  AudioPlayer* once = player(s, 1);
  AudioPlayer* looped = player(s, -1);
  once->start();
  looped->start();
  runTo(100000);
  EXPECT_EQ(once->getState(), Player::PREFETCHED);
  runTo(2000000);
  EXPECT_EQ(looped->getState(), Player::STARTED);
  // Stop and start follow each other with no time between them, so the loop count has to survive
  // the rebuilt queue.
  looped->stop();
  looped->start();
  runTo(4000000);
  EXPECT_EQ(looped->getState(), Player::STARTED) << "still looping after a restart";
  once->start();
  runTo(4100000);
  EXPECT_EQ(once->getState(), Player::PREFETCHED);
}

TEST_F(PlayerTest, StateTable) {
  std::string s = sound("a.wav", 1.0);
  struct Step {
    void (Player::*op)();
    int state;
  };
  // The rows run in order on one player, so each row starts from the state the row before it left.
  // Start from REALIZED prefetches on its own, deallocate drops both STARTED and PREFETCHED to
  // REALIZED, and nothing leaves CLOSED.
  const Step steps[] = {
      {&Player::realize, Player::REALIZED},   {&Player::realize, Player::REALIZED},
      {&Player::prefetch, Player::PREFETCHED}, {&Player::start, Player::STARTED},
      {&Player::prefetch, Player::STARTED},   {&Player::realize, Player::STARTED},
      {&Player::deallocate, Player::REALIZED}, {&Player::start, Player::STARTED},
      {&Player::stop, Player::PREFETCHED},    {&Player::deallocate, Player::REALIZED},
      {&Player::close, Player::CLOSED},       {&Player::start, Player::CLOSED},
      {&Player::prefetch, Player::CLOSED},    {&Player::realize, Player::CLOSED},
      {&Player::deallocate, Player::CLOSED},  {&Player::stop, Player::CLOSED},
      {&Player::close, Player::CLOSED},
  };
  AudioPlayer* p = player(s, 1, false);
  EXPECT_EQ(p->getState(), Player::UNREALIZED);
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    (p->*steps[i].op)();
    EXPECT_EQ(p->getState(), steps[i].state);
  }
  EXPECT_EQ(h.audioQueues.queueCount(), 0u) << "close disposed the queue";

  // From UNREALIZED, start goes through realize and prefetch.
  AudioPlayer* q = player(s, 1, false);
  // Deallocate must not lift an unrealized player to REALIZED.
  q->deallocate();
  EXPECT_EQ(q->getState(), Player::UNREALIZED);
  q->start();
  EXPECT_EQ(q->getState(), Player::STARTED);
  EXPECT_TRUE(queueRunning(q));
  // Asked of p, which is closed by now, not of the started q.
  EXPECT_EQ(p->getDuration(), -1);
  EXPECT_EQ(p->getMediaTime(), -1);
  EXPECT_EQ(p->setMediaTime(0), -1);
}

TEST_F(PlayerTest, ControlIsTheVolumeControlWhateverTheName) {
  AudioPlayer* p = player(sound("a.wav", 0.5), 1, false);
  // The control does not exist before realize, so even the right name gives null.
  EXPECT_FALSE(p->getControl(str("VolumeControl")));
  p->realize();
  Reference<Control> a = p->getControl(str("VolumeControl"));
  Reference<Control> b = p->getControl(str("anything"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a.object, b.object);
  EXPECT_EQ(a.object, p->volumeControl.object);
}

TEST_F(PlayerTest, PlayersAreListedInCreationOrderUntilReleased) {
  std::string s = sound("a.wav", 0.5);
  AudioPlayer* a = player(s);
  AudioPlayer* b = player(s);
  AudioPlayer* c = player(s);
  // Held until the test ends, so its absence from the list is not due to its having been
  // destroyed.
  Reference<Player> fromStream = javax::microedition::media::Manager::createPlayer(nullptr, str("audio/x-wav"));
  // Follows the links from the head; new players are expected at the tail.
  auto list = [] {
    std::vector<AudioPlayer*> v;
    for (AudioPlayer* p = AudioPlayer::_firstPlayer; p; p = p->nextPlayer) v.push_back(p);
    return v;
  };
  EXPECT_EQ(list(), (std::vector<AudioPlayer*>{a, b, c}));
  b->close();
  b->close();  // harmless
  EXPECT_EQ(list(), (std::vector<AudioPlayer*>{a, b, c})) << "a closed player stays listed";
  // The three releases unlink from the middle, from the head, and then the sole remaining entry,
  // which must reset the head to null.
  release(b);
  EXPECT_EQ(list(), (std::vector<AudioPlayer*>{a, c}));
  release(a);
  EXPECT_EQ(list(), (std::vector<AudioPlayer*>{c}));
  release(c);
  EXPECT_EQ(AudioPlayer::_firstPlayer, nullptr);
}

TEST_F(PlayerTest, StreamPlayerStaysClosed) {
  Reference<Player> p = javax::microedition::media::Manager::createPlayer(nullptr, str("audio/x-wav"));
  p->setLoopCount(-1);
  for (auto op : {&Player::realize, &Player::prefetch, &Player::start, &Player::stop}) {
    (p.object->*op)();
    EXPECT_EQ(p->getState(), Player::CLOSED);
  }
  EXPECT_FALSE(p->getControl(str("VolumeControl")));
  // A stream player is not linked in, so a walk over the list does not meet it.
  EXPECT_EQ(AudioPlayer::_firstPlayer, nullptr);
  EXPECT_EQ(h.audioQueues.queueCount(), 0u);
}

TEST_F(PlayerTest, UnplayableSoundsGiveSilentPlayersThatWalkTheirStates) {
  const std::uint8_t midi[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96};
  writeFile(h.files.bundleDir() + "/au3.mid", std::vector<std::uint8_t>(midi, midi + sizeof midi));
  writeFile(h.files.bundleDir() + "/au4.mp3", {0xFF, 0xFB, 0x90, 0x44, 0, 0, 0, 0});
  // The first two files exist in the bundle but cannot be played, while the other locators lead to
  // no sound file. All of them must end in the same silent player.
  for (const char* locator : {"/au3.mid", "/au4.mp3", "/missing.wav", "/../escape.wav", ""}) {
    SCOPED_TRACE(locator);
    AudioPlayer* p = player(locator, -1);
    // The failure shows only in the fields: no packets to read and queue handle 0, while the state
    // moves on as for a playable sound.
    EXPECT_EQ(p->getState(), Player::PREFETCHED);
    EXPECT_EQ(p->numPacketsToRead, 0u);
    EXPECT_EQ(p->audioQueue, 0u);
    ASSERT_TRUE(p->volumeControl);
    EXPECT_EQ(p->volumeControl->setLevel(40), 40);
    p->start();
    EXPECT_EQ(p->getState(), Player::STARTED);
    // The handler gets queue 0 and a buffer that no queue allocated, so it has to return before
    // touching either.
    p->handleOutputBuffer(p->audioQueue, p->buffers[0]);  // as if a buffer came back
    runTo(h.clock.now() + 2000000);
    p->stop();
    EXPECT_EQ(p->getState(), Player::PREFETCHED);
    p->close();
    EXPECT_EQ(p->getState(), Player::CLOSED);
    release(p);
  }
  EXPECT_EQ(h.audioQueues.queueCount(), 0u);
}

TEST_F(PlayerTest, AFileWithoutPacketsNeverRewindsForever) {
  // Played and looped, a file of no packets must still return.
  AudioPlayer* empty = player(sound("empty.wav", 0.0), -1);
  empty->start();
  empty->handleOutputBuffer(empty->audioQueue, empty->buffers[0]);
  runTo(100000);
  EXPECT_EQ(empty->getState(), Player::PREFETCHED);

  // A sound whose data vanishes while it loops: the rewind finds nothing.
  std::string s = sound("gone.wav", 1.2);
  AudioPlayer* p = player(s, -1);
  p->start();
  // The primed buffers already hold all 1.2 s, so the loss is met only at the first rewind. The
  // player then has to finish as if its plays were used up.
  std::filesystem::resize_file(h.files.bundleDir() + "/gone.wav", 44);
  runTo(5000000);
  EXPECT_EQ(p->getState(), Player::PREFETCHED);
}

TEST_F(PlayerTest, ReleasedPlayerLeavesItsControlHarmless) {
  AudioPlayer* p = player(sound("a.wav", 0.5));
  // A second reference, which keeps the control alive after the player is gone.
  Reference<javax::microedition::media::control::VolumeControl> vc(p->volumeControl.object);
  p->close();
  EXPECT_EQ(vc->setLevel(30), 30) << "after close only the level is kept";
  EXPECT_EQ(vc->getLevel(), 30);
  release(p);
  auto* apvc = static_cast<com::kestrovane::platform::media::AudioPlayerVolumeControl*>(vc.object);
  // The player clears this back pointer when it goes; otherwise the calls below would reach a
  // destroyed object.
  EXPECT_EQ(apvc->owner, nullptr);
  EXPECT_EQ(vc->setLevel(70), 70);
  vc->setMute(true);
  // Muting is reported as level 0, although 70 has just been set.
  EXPECT_EQ(vc->getLevel(), 0);
}

TEST_F(PlayerTest, InterruptionEndRestartsOnlyPlayersWithPlaysLeft) {
  std::string s = sound("a.wav", 1.2);
  AudioPlayer* music = player(s, -1);
  AudioPlayer* thrice = player(s, 3);
  AudioPlayer* twice = player(s, 2);
  AudioPlayer* effect = player(s, 1);
  AudioPlayer* idle = player(s, -1);
  for (AudioPlayer* p : {music, thrice, twice, effect}) {
    p->start();
    p->volumeControl->setLevel(60);
  }
  // The file fits in the three primed buffers, so the buffer that returns at 0.5 s already finds
  // the end of the file. The count of plays left drops there, well before the first play has been
  // heard out at 1.2 s.
  runTo(700000);  // past the first end of file: thrice has 2 plays left, twice 1
  host::AudioQueueRef oldMusic = music->audioQueue;
  AudioPlayer::restartPlayers();
  // The level goes to 0 for every listed player, the idle one included.
  for (AudioPlayer* p : {music, thrice, twice, effect, idle}) EXPECT_EQ(p->volumeControl->getLevel(), 0);
  EXPECT_EQ(music->getState(), Player::STARTED);
  EXPECT_EQ(thrice->getState(), Player::STARTED);
  EXPECT_EQ(twice->getState(), Player::PREFETCHED) << "one play left is not resumed";
  EXPECT_EQ(effect->getState(), Player::PREFETCHED) << "a one-shot sound is not resumed";
  EXPECT_EQ(idle->getState(), Player::PREFETCHED);
  EXPECT_FALSE(h.audioQueues.isValid(oldMusic));
  EXPECT_TRUE(queueRunning(music));
  EXPECT_EQ(queueVolume(music), 0.0f) << "silent until the fade-in";
  EXPECT_EQ(music->currentPacket, 52920) << "from the beginning of its file";
  EXPECT_FALSE(queueRunning(effect));
  EXPECT_FALSE(queueRunning(twice));
  // thrice plays its two plays left from the restart on.
  runTo(700000 + 2400000 - 1);
  EXPECT_EQ(thrice->getState(), Player::STARTED);
  runTo(700000 + 2400000);
  EXPECT_EQ(thrice->getState(), Player::PREFETCHED);
  EXPECT_EQ(music->getState(), Player::STARTED);
}

}  // namespace
