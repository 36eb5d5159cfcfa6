// The resource loader: the loading views' hooks name the groups and custom
// tasks the next screens need, and one loader call per tick brings them in,
// phase by phase, within the tick's time budget.
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "com/kestrovane/memory/Array.h"
#include "com/kestrovane/platform/io/PlatformString.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace defaultpkg {

using java::lang::String;
using javax::microedition::lcdui::Image;

// Spreads a loading run over many ticks. A view hook calls tickLoading with resource groups and a
// bit mask of custom tasks; _tickLoaderImpl first prepares both, then _loadNextResource works
// through outfits, sounds, strings and custom tasks in that order. The static flags carry the
// progress from tick to tick, so a hook has to repeat the same groups until the run ends: a
// different mask starts the first three phases again. Completion reaches the view flow through
// _lastTrigger.
int AppQELplim::customResources = 0;
int AppQELplim::_customResourceTasks = 0;
int AppQELplim::_resourceGroupsToLoad = 0;
bool AppQELplim::_forceTicker = false;
bool AppQELplim::_isPrepareCustomResourceLoadingCalled = false;
long long AppQELplim::_groupsLoadStartTime = 0;
bool AppQELplim::_outfitsLoaded = false;
bool AppQELplim::_soundsLoaded = false;
bool AppQELplim::_stringsLoaded = false;
bool AppQELplim::_customResourcesLoaded = false;
Reference<java::io::DataInputStream> AppQELplim::_resourceStream;
int AppQELplim::_nextResourceToLoad = 0;
bool AppQELplim::saveFailed = false;
Reference<Image> AppQELplim::EXTRACONTENT_ATTACK_BUTTON_1;
Reference<Image> AppQELplim::EXTRACONTENT_ATTACK_BUTTON_2;
Reference<Image> AppQELplim::EXTRACONTENT_ATTACK_BUTTON_3;
Reference<Image> AppQELplim::EXTRACONTENT_ATTACK_BUTTON_4;
Reference<Image> AppQELplim::EXTRACONTENT_ATTACK_BUTTON_5;
Reference<Image> AppQELplim::EXTRACONTENT_ATTACK_BUTTON_6;
Reference<Image> AppQELplim::EXTRACONTENT_ATTACK_BUTTON_7;
Reference<Image> AppQELplim::EXTRACONTENT_ATTACK_BUTTON_8;
std::set<std::string> AppQELplim::_reportedFallbacks;

namespace {

constexpr int LOADING_FADE_MS = 1000;
constexpr int MENU_MUSIC = 0;
constexpr int CUSTOM_TASK_BITS = 0xFFFFFF;

// Maps a zero-based index to one of the eight separately named statics, so that loading and
// releasing can loop over them. The index must lie between 0 and ATTACK_BUTTON_COUNT - 1. The
// pointer refers to the static itself and stays valid after the local table is gone.
Reference<Image>* attackButton(int i) {
  Reference<Image>* slots[AppQELplim::ATTACK_BUTTON_COUNT] = {
      &AppQELplim::EXTRACONTENT_ATTACK_BUTTON_1, &AppQELplim::EXTRACONTENT_ATTACK_BUTTON_2,
      &AppQELplim::EXTRACONTENT_ATTACK_BUTTON_3, &AppQELplim::EXTRACONTENT_ATTACK_BUTTON_4,
      &AppQELplim::EXTRACONTENT_ATTACK_BUTTON_5, &AppQELplim::EXTRACONTENT_ATTACK_BUTTON_6,
      &AppQELplim::EXTRACONTENT_ATTACK_BUTTON_7, &AppQELplim::EXTRACONTENT_ATTACK_BUTTON_8};
  return slots[i];
}

}  // namespace

void AppQELplim::_initStatics_loader() {
  customResources = 0;
  _customResourceTasks = 0;
  _resourceGroupsToLoad = 0;
  _forceTicker = false;
  _isPrepareCustomResourceLoadingCalled = false;
  _groupsLoadStartTime = 0;
  _outfitsLoaded = false;
  _soundsLoaded = false;
  _stringsLoaded = false;
  _customResourcesLoaded = false;
  _nextResourceToLoad = 0;
  saveFailed = false;
  _reportedFallbacks.clear();
}

// The stream is closed before its reference is dropped. Releasing the first button picture also
// re-arms loadAttackButtons, which takes that picture as the sign that the set is loaded.
void AppQELplim::_releaseStatics_loader() {
  if (_resourceStream) _resourceStream->close();
  _resourceStream.release();
  for (int i = 0; i < ATTACK_BUTTON_COUNT; ++i) attackButton(i)->release();
  _reportedFallbacks.clear();
}

// Returns true just on the tick that completes the run. The kept groups join the request unless it
// is exactly RESOURCE_GROUP_OUTRO; since this happens the same way on each tick, the mask compared
// in _tickLoaderImpl stays equal during a run.
bool AppQELplim::tickLoading(int groups, int custom) {
  // A loading run stores, restores or resets the progress and the scores
  // the game's initialisation makes: a flow that reaches one first (a
  // damaged "/db" whose start-up skips it) gets the initialisation then.
  if (!_gameInitialized) Instance->hook_initialize();
  customResources = custom;
  if (groups != RESOURCE_GROUP_OUTRO) groups |= RESOURCE_GROUPS_KEPT;
  // Differences in wrapping 32-bit arithmetic, so that a timeout of INT_MAX
  // (none) never limits the time in the view.
  int now = _clock->getTime();
  int sinceEntry = static_cast<int>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(_entryTime));
  int untilTimeout = static_cast<int>(static_cast<std::uint32_t>(_timeout) - static_cast<std::uint32_t>(_entryTime));
  // The fades begun in hook_prepareResourceLoading get LOADING_MIN_MS to run out. After that the
  // remaining sounds are cut, because _tickLoaderImpl makes no progress while one is playing.
  if ((sinceEntry < untilTimeout ? sinceEntry : untilTimeout) > LOADING_MIN_MS) {
    _controlSound(SOUND_STOP_ALL);
  }
  if (!tickLoader(groups)) return false;
  customResources = 0;
  _lastTrigger = saveFailed ? CEvents::SAVE_FAILED : CEvents::COMPLETE;
  return true;
}

bool AppQELplim::tickLoader(int groups) { return _tickLoaderImpl(groups); }

bool AppQELplim::_tickLoaderImpl(int groups) {
  if (Instance->_isAnySoundPlaying()) return false;
  long long now = Clock::getCurrentTime();
  // First silent tick of a run: the minimum display time starts here and the custom tasks are
  // queued once. The flag stays set until completion, so later ticks don't queue the tasks again.
  if (!_isPrepareCustomResourceLoadingCalled) {
    _groupsLoadStartTime = now;
    int n = Instance->prepareCustomResourceLoading(customResources);
    _customResourcesLoaded = n == 0;
    _isPrepareCustomResourceLoadingCalled = true;
    return false;
  }
  // With unchanged groups this block is skipped and the phase flags keep their values, so a
  // finished set isn't loaded twice and the run consists of its custom tasks. Setting _forceTicker
  // prepares the groups again even when the mask is the same.
  if (_forceTicker || groups != _resourceGroupsToLoad) {
    // A phase left unfinished by an earlier run keeps its stream at some
    // position of its own resource; every phase starts again from the top.
    if (_resourceStream) _resourceStream->close();
    _resourceStream.release();
    _forceTicker = false;
    _resourceGroupsToLoad = groups;
    _outfitsLoaded = _prepareOutfitResourceLoading() == 0;
    _soundsLoaded = _prepareSoundResourceLoading() == 0;
    _stringsLoaded = _prepareStringResourceLoading() == 0;
    return false;
  }
  if (_outfitsLoaded && _soundsLoaded && _stringsLoaded && _customResourcesLoaded) {
    // Fast loads are held back here, so that the loading view stays up for at least LOADING_MIN_MS
    // from the first silent tick.
    if (now - _groupsLoadStartTime < LOADING_MIN_MS) return false;
    _isPrepareCustomResourceLoadingCalled = false;
    return true;
  }
  // The resource is loaded before the clock is read, so a tick gets at least one step done even if
  // that step alone exceeds tickInterval. Running out of work also ends the loop, but completion
  // is reported by a later call.
  while (_loadNextResource() && Clock::getCurrentTime() - now < tickInterval) {
  }
  return false;
}

// Does one step of the first unfinished phase. True means that a step was made, not that its phase
// is done; false means that nothing is left to load.
bool AppQELplim::_loadNextResource() {
  if (!_outfitsLoaded) {
    _outfitsLoaded = _loadNextImage();
  } else if (!_soundsLoaded) {
    _openSoundDataStreamIfNeeded();
    _soundsLoaded = _loadNextSound();
  } else if (!_stringsLoaded) {
    _openStringDataStreamIfNeeded();
    _stringsLoaded = _loadNextString();
  } else if (!_customResourcesLoaded) {
    _customResourcesLoaded = Instance->loadNextCustomResource();
  } else {
    return false;
  }
  return true;
}

int AppQELplim::prepareCustomResourceLoading(int custom) {
  int tasks = custom & CUSTOM_TASK_BITS;
  _customResourceTasks |= tasks;
  int n = 0;
  // Each pass clears the lowest set bit, so the loop counts the tasks: 0x2C becomes 0x28, 0x20 and
  // 0, which gives 3.
  for (int bits = tasks; bits != 0; bits &= bits - 1) ++n;
  return n;
}

// Runs at most one queued task per call, lowest bit first, so that the time budget is checked
// between tasks. The shift is done unsigned because bit 31 would not fit a signed 1.
bool AppQELplim::loadNextCustomResource() {
  for (int i = 0; i < 32; ++i) {
    int bit = static_cast<int>(1u << i);
    if (shouldLoadCustomResource(bit)) {
      loadCustomResource(bit);
      break;
    }
  }
  return _customResourceTasks == 0;
}

// Tests and clears in one go: the bit is gone before the task starts, so a queued task runs once
// however it ends.
bool AppQELplim::shouldLoadCustomResource(int task) {
  if ((_customResourceTasks & task) == 0) return false;
  _customResourceTasks &= ~task;
  return true;
}

void AppQELplim::loadCustomResource(int task) {
  switch (task) {
    case CUSTOM_RESOURCE_STORE_GAME_DATA:
      storeGameData(GAME_DATA_STORE);
      break;
    case CUSTOM_RESOURCE_RESTORE_GAME_DATA:
      restoreGameData(GAME_DATA_STORE);
      break;
    case CUSTOM_RESOURCE_RESET_PROGRESS:
      initLocalHighScoresAndTrophies();
      initGameModes();
      break;
    case CUSTOM_RESOURCE_LOAD_LEVEL:
      loadLevel();
      break;
    // The store comes last, so that it runs on the scores, modes and flags already reset.
    case CUSTOM_RESOURCE_RESET_GAME:
      initLocalHighScoresAndTrophies();
      initGameModes();
      gameExists = false;
      cheatsUsed = false;
      storeGameData(GAME_DATA_STORE);
      break;
    case CUSTOM_RESOURCE_ATTACK_BUTTONS:
      loadAttackButtons();
      break;
    default:
      break;
  }
}

void AppQELplim::loadAttackButtons() {
  // The first picture stands for the whole set. If it could not be loaded, the next request tries
  // all eight again.
  if (EXTRACONTENT_ATTACK_BUTTON_1) return;
  for (int i = 0; i < ATTACK_BUTTON_COUNT; ++i) {
    Reference<String> name =
        Reference<String>(new String(u"/extra-content-attack-button-")) + (i + 1);
    *attackButton(i) = loadImage(name);
  }
}

// Prints one line per name: insert reports false for a name already in the set. The set is keyed
// by name alone, so the same name under another kind stays silent too.
void AppQELplim::reportFallback(const std::string& what, const std::string& name, const char* fallback) {
  if (!_reportedFallbacks.insert(name).second) return;
  std::fprintf(stderr, "plim: the %s \"%s\" is missing or damaged; %s\n", what.c_str(), name.c_str(), fallback);
}

// The splash and attack-button pictures have their fallbacks (the screen
// without the picture); a picture the bundle should hold is named.
Reference<Image> AppQELplim::loadImage(Reference<String> name) {
  Reference<Image> image = Image::createImage(name);
  if (!image) reportFallback("picture", com::kestrovane::platform::io::toPlatformString(name), "drawn without it");
  return image;
}

void AppQELplim::runThread_ResourceLoader() {}

void AppQELplim::hook_prepareResourceLoading() {
  initLoadingSplashes();
  saveFailed = false;
  // Music and ambience fade out over a second.
  _controlSound(SOUND_STOP_ALL_MUSIC_FADE);
  _controlSound(SOUND_STOP_ALL_AMBIENCE_FADE);
}

void AppQELplim::hook_tickLoadLocalHighScore() {
  tickLoading(RESOURCE_GROUP_BASIC | RESOURCE_GROUP_HIGH_SCORES, 0);
}

void AppQELplim::hook_tickLoadOutro() { tickLoading(RESOURCE_GROUP_OUTRO, 0); }

void AppQELplim::hook_tickLoadMenuResources() { tickLoading(RESOURCE_GROUP_BASIC | RESOURCE_GROUP_MENU, 0); }

void AppQELplim::hook_tickLoadBasicResources() {
  tickLoading(RESOURCE_GROUP_BASIC, CUSTOM_RESOURCE_RESTORE_GAME_DATA);
}

// Passing the current groups back avoids a reload, leaving the reset as the work of the run. The
// menu music starts on the single tick for which tickLoading returns true.
void AppQELplim::hook_tickResetGame() {
  gameExists = false;
  if (tickLoading(_resourceGroupsToLoad, CUSTOM_RESOURCE_RESET_GAME)) playMusic(MENU_MUSIC, 100, LOADING_FADE_MS);
}

void AppQELplim::hook_tickExitOptions() { tickLoading(_resourceGroupsToLoad, CUSTOM_RESOURCE_STORE_GAME_DATA); }

// Builds the mask from mode and district. In mode 0 and district 2, for example, it holds the
// training group, the group of district 2, the basic group and the game group. A district outside
// 0 to 3 adds nothing.
void AppQELplim::hook_tickLoadGame() {
  gameExists = true;
  int groups = currentGameMode == 0 ? RESOURCE_GROUP_TRAINING : RESOURCE_GROUP_OTHER_MODES;
  if (currentDistrict >= 0 && currentDistrict < 4) groups |= resourceGroupOfDistrict(currentDistrict);
  groups |= RESOURCE_GROUP_BASIC | RESOURCE_GROUP_GAME;
  tickLoading(groups, CUSTOM_RESOURCE_LOAD_LEVEL | CUSTOM_RESOURCE_ATTACK_BUTTONS);
}

void AppQELplim::hook_tickLoadMenuAndSave() {
  gameExists = true;
  tickLoading(RESOURCE_GROUP_BASIC | RESOURCE_GROUP_MENU, CUSTOM_RESOURCE_STORE_GAME_DATA);
}

}  // namespace defaultpkg
