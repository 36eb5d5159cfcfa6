// Resources, text, sound and persistence.
//
// Only what the frame and the loader need to run: platform stages that do
// nothing, sound and string phases with nothing to load, a save record that
// stores nothing and a sound support that plays nothing.
#include <vector>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Config.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "java/io/InputStream.h"
#include "java/lang/Class.h"

namespace defaultpkg {

using com::kestrovane::memory::ArrayReference;

using com::kestrovane::memory::Array;
using java::lang::String;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;

ArrayReference<int> AppQELplim::_volumeLevel;
Reference<String> AppQELplim::GAME_DATA_STORE;

void AppQELplim::_initStatics_resources() {
  _volumeLevel = new Array<int>(SOUND_CHANNEL_COUNT);
  // Needs Config's initialiser to have run.
  GAME_DATA_STORE = Config::PROJECT_NAME + Reference<String>(new String(u"gd"));
}

void AppQELplim::_releaseStatics_resources() {
  _volumeLevel.release();
  GAME_DATA_STORE.release();
}

void AppQELplim::storeOptions() {}

void AppQELplim::restoreOptions() {}

void AppQELplim::_controlSound(int) {}

void AppQELplim::_tickAudioCommands() {}

void AppQELplim::_commandStopAllSounds() {}

void AppQELplim::_initSoundSupport() {}

Reference<AudioPlayer> AppQELplim::_createPlayer() { return Reference<AudioPlayer>(new AudioPlayer()); }

Reference<IAudioFile> AppQELplim::_createAudioFile(int, int, int, int, bool, bool, int, int) {
  return Reference<IAudioFile>();
}

bool AppQELplim::_isAnySoundPlaying() { return false; }

int AppQELplim::storePersistentData(Reference<String>, ArrayReference<char>, int) { return 0; }

int AppQELplim::restorePersistentData(Reference<String>, ArrayReference<char>, int) { return 0; }

void AppQELplim::restoringPersistentDataFailed(Reference<String>) {}

void AppQELplim::storingPersistentDataFailed(Reference<String>) {}

void AppQELplim::hook_playMenu() {}

void AppQELplim::hook_playVictory() {}

void AppQELplim::hook_exitGetMoreGames() {}

void AppQELplim::hook_setSoundsOn() {}

void AppQELplim::hook_setSoundsOff() {}

void AppQELplim::hook_adjustSelectedOption() {}

void AppQELplim::hook_stopMusic() {}

void AppQELplim::hook_resumeMusic() {}

void AppQELplim::hook_toggleSounds() {}


// Steps of the loader at their least: nothing to load, nothing stored.
bool AppQELplim::gameExists = false;

int AppQELplim::_prepareSoundResourceLoading() { return 0; }

void AppQELplim::_openSoundDataStreamIfNeeded() {}

bool AppQELplim::_loadNextSound() { return true; }

void AppQELplim::storeGameData(Reference<String>) {}

void AppQELplim::restoreGameData(Reference<String>) {}


void AppQELplim::playMusic(int, int, int) {}

// The option's least behaviour: the levels change, nothing sounds yet.
void AppQELplim::adjustVolume(int delta) {
  int sel = _selectedMenuItemIndices[_currentView];
  if (sel < 0 || sel >= _menuItemCount || _menuItems[sel] != CMD_VOLUME) return;
  int v = _volumeLevel[1] + delta;
  if (v > 4) v = 0;
  if (v < 0) v = 4;
  _volumeLevel[1] = v;
  _volumeLevel[2] = v;
  _volumeLevel[0] = v;
  _lastTrigger = TRIGGER_VOLUME_CHANGED;
  _actions = 0;
  _repaintRequested = true;
}

}  // namespace defaultpkg
