// Resources, text, sound and persistence.
//
// Only what the frame needs to run: the resource buffer and image loading,
// platform stages that do nothing, loading steps that complete at once and
// a sound support that plays nothing.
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

ArrayReference<char> AppQELplim::resourceBuffer;
ArrayReference<int> AppQELplim::_volumeLevel;
Reference<String> AppQELplim::GAME_DATA_STORE;

void AppQELplim::_initOutfitSupport() {}

Reference<Image> AppQELplim::loadImage(Reference<String> name) { return Image::createImage(name); }

int AppQELplim::loadResourceToResourceBuffer(Reference<String> name) {
  Reference<java::lang::Class> resources(new java::lang::Class());
  Reference<java::io::InputStream> in = resources->getResourceAsStream(name);
  if (!in) return -1;
  // One read, bounded by the buffer.
  int n = in->read(resourceBuffer);
  in->close();
  return n < 0 ? 0 : n;
}

// Names of the loader and the outfits that the text already uses, until
// their own files replace these.
ArrayReference<ArrayReference<char>> AppQELplim::_outfits;
ArrayReference<Reference<Image>> AppQELplim::_outfitImages;
Reference<java::io::DataInputStream> AppQELplim::_resourceStream;
int AppQELplim::_nextResourceToLoad = 0;
int AppQELplim::_resourceGroupsToLoad = 0;
bool AppQELplim::_forceTicker = false;

int AppQELplim::getOutfitWidth(int outfit) {
  ArrayReference<char> r = _outfits ? _outfits[outfit] : ArrayReference<char>();
  return r ? r[6] & 0xFF : 0;
}

int AppQELplim::getOutfitHeight(int outfit) {
  ArrayReference<char> r = _outfits ? _outfits[outfit] : ArrayReference<char>();
  return r ? r[7] & 0xFF : 0;
}

int AppQELplim::_imageSpecIndex(int outfit, int reference) {
  ArrayReference<char> r = _outfits[outfit];
  int n = r[8] & 0xFF;
  int m = (r[9 + 4 * n] & 0xFF) << 8 | (r[10 + 4 * n] & 0xFF);
  if (m == 0) return -1;
  int k = reference % m;
  return (r[11 + 4 * n + 2 * k] & 0xFF) << 8 | (r[12 + 4 * n + 2 * k] & 0xFF);
}

// Only the frame-sheet form the glyphs use: one sheet of cells W x H,
// read row by row.
void AppQELplim::drawOutfit(Reference<Graphics> g, int outfit, int x, int y, int t) {
  if (!_outfits || !_outfitImages || outfit < 0 || !_outfits[outfit]) return;
  ArrayReference<char> r = _outfits[outfit];
  int spec = _imageSpecIndex(outfit, 0);
  if (spec < 0 || spec >= _outfitImages->length || !_outfitImages[spec]) return;
  Reference<Image> image = _outfitImages[spec];
  int w = r[6] & 0xFF, h = r[7] & 0xFF;
  if (w == 0 || h == 0 || image->getHeight() == 0) return;
  x += static_cast<signed char>(r[4]);
  y += static_cast<signed char>(r[5]);
  int columns = (image->getWidth() > w ? image->getWidth() : w) / w;
  g->drawRegion(image, (t % columns) * w, (h * (t / columns)) % image->getHeight(), w, h, 0, x, y,
                Graphics::TOP | Graphics::LEFT);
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

int AppQELplim::prepareCustomResourceLoading(int) { return 0; }

bool AppQELplim::loadNextCustomResource() { return true; }

void AppQELplim::loadCustomResource(int) {}

bool AppQELplim::shouldLoadCustomResource(int) { return false; }

void AppQELplim::loadAttackButtons() {}

int AppQELplim::storePersistentData(Reference<String>, ArrayReference<char>, int) { return 0; }

int AppQELplim::restorePersistentData(Reference<String>, ArrayReference<char>, int) { return 0; }

void AppQELplim::restoringPersistentDataFailed(Reference<String>) {}

void AppQELplim::storingPersistentDataFailed(Reference<String>) {}

void AppQELplim::runThread_ResourceLoader() {}

// Every loading step finishes the loading at once.
void AppQELplim::hook_tickLoadOutro() { _lastTrigger = CEvents::COMPLETE; }

void AppQELplim::hook_tickLoadMenuAndSave() { _lastTrigger = CEvents::COMPLETE; }

void AppQELplim::hook_tickLoadGame() { _lastTrigger = CEvents::COMPLETE; }

void AppQELplim::hook_prepareResourceLoading() {}

void AppQELplim::hook_tickResetGame() { _lastTrigger = CEvents::COMPLETE; }

void AppQELplim::hook_tickExitOptions() { _lastTrigger = CEvents::COMPLETE; }

void AppQELplim::hook_tickLoadBasicResources() { _lastTrigger = CEvents::COMPLETE; }

void AppQELplim::hook_tickLoadMenuResources() { _lastTrigger = CEvents::COMPLETE; }

void AppQELplim::hook_tickLoadLocalHighScore() { _lastTrigger = CEvents::COMPLETE; }

void AppQELplim::hook_playMenu() {}

void AppQELplim::hook_playVictory() {}

void AppQELplim::hook_exitGetMoreGames() {}

void AppQELplim::hook_setSoundsOn() {}

void AppQELplim::hook_setSoundsOff() {}

void AppQELplim::hook_adjustSelectedOption() {}

void AppQELplim::hook_stopMusic() {}

void AppQELplim::hook_resumeMusic() {}

void AppQELplim::hook_toggleSounds() {}

}  // namespace defaultpkg
