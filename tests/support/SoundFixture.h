#pragma once
// Sound fixtures for game tests: sounds compiled by the content compiler
// into a test bundle with their "/audio" index, "/db" with the sound groups,
// and a fake game player that records what reaches the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/kestrovane/platform/media/AudioPlayer.h"
#include "contentc/Audio.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/AudioPlayer.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "support/DatabaseFixture.h"
#include "support/GameHarness.h"

namespace soundtest {

using defaultpkg::AppQELplim;
using defaultpkg::AudioPlayer;

// The tables of an empty view flow with the sound groups compiled with
// the sounds.
inline std::vector<testsupport::DbTableSpec> tablesWithSoundGroups(const contentc::TableDef& groups) {
  std::vector<testsupport::DbTableSpec> tables = testsupport::emptyFlowTables();
  std::vector<std::vector<long long>> rows;
  for (const auto& r : groups.rows) rows.push_back({r[0]});
  tables[defaultpkg::DB_SOUND_GROUPS] = {{2}, rows};
  return tables;
}

// Compiles the sources; fails the test on a fault.
inline contentc::CompiledSounds compile(const std::string& text, bool complete = false) {
  contentc::SoundOptions options;
  options.complete = complete;
  contentc::CompiledSounds sounds = compileSounds({{"fixture.sound", text}}, options);
  for (const auto& d : sounds.diagnostics) ADD_FAILURE() << d.text();
  return sounds;
}

// A game over a bundle holding the compiled sounds, its statics initialised
// and its database loaded, the game object as Instance (not started).
struct SoundGame {
  explicit SoundGame(const contentc::CompiledSounds& sounds)
      : harness(tablesWithSoundGroups(sounds.groups)) {
    const std::string dir = harness.host.files.bundleDir();
    testsupport::writeFile(dir, "audio", sounds.index);
    for (const auto& f : sounds.files) testsupport::writeFile(dir, f.name, f.bytes);
    AppQELplim::Instance = harness.app;
    AppQELplim::_loadDatabaseTables();
  }
  // Runs the loader's sound phase for these groups as the loader does:
  // prepare, then open and step until done. Returns the steps taken.
  int load(int groups) {
    AppQELplim::_resourceGroupsToLoad = groups;
    AppQELplim::_prepareSoundResourceLoading();
    int steps = 0;
    for (;;) {
      AppQELplim::_openSoundDataStreamIfNeeded();
      ++steps;
      if (AppQELplim::_loadNextSound() || steps > 100) break;
    }
    return steps;
  }
  testsupport::GameHarness harness;
};

// What a native player would be told, without one.
class FakePlayer : public AudioPlayer {
 public:
  bool deviceStarted = false;
  bool startResult = true;
  int starts = 0;
  int stops = 0;
  int closes = 0;
  std::vector<int> levels;  // every level sent to the device
  Reference<javax::microedition::media::Player> native{new com::kestrovane::platform::media::AudioPlayer()};

  int _getDynamicDefaultVolumeLevel() override { return 100; }
  void _stopOldPlayer() override {}
  long long _getMediaTime() override { return 0; }
  void _setPlayerVolume(int level) override { levels.push_back(level); }
  bool _isPlayerInStartedState() override { return deviceStarted; }
  void _stopPlayer() override {
    deviceStarted = false;
    ++stops;
  }
  Reference<javax::microedition::media::Player> _getPlayer() override { return native; }
  bool _startPlayer(int volume) override {
    _setVolume(volume);
    ++starts;
    deviceStarted = startResult;
    return startResult;
  }
  long long _getDuration() override { return 0; }
  void _close() override { ++closes; }
  void _resetPlayer() override {}
  void _loadSoundFromByteArray() override {}
  void _loadSoundFromFile() override {}
  int lastLevel() const { return levels.empty() ? -1 : levels.back(); }
};

// Gives slot s a descriptor and a fake player, as a loading run would.
inline FakePlayer* installFake(int slot, int channel, int priority, bool looped) {
  AppQELplim::_soundFiles[slot] =
      AppQELplim::Instance->_createAudioFile(slot, channel, 2, priority, looped, false, slot, 0);
  auto* p = new FakePlayer();
  p->audioFile = AppQELplim::_soundFiles[slot];
  AppQELplim::_soundPlayers[slot] = p;
  return p;
}

// Sets the application time the players fade on.
inline void setTime(int ms) { AppQELplim::_clock->time = ms; }

inline int word(int kind, int sound, int volume = 0, int fade = 0) {
  return static_cast<int>(static_cast<unsigned>(kind) << 28 | static_cast<unsigned>(sound) << 22 |
                          static_cast<unsigned>(volume) << 15 | static_cast<unsigned>(fade));
}

}  // namespace soundtest
