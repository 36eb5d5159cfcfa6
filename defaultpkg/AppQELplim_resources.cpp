// Persistence.
//
// Only what the frame and the loader need to run: a save record that stores
// nothing.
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

Reference<String> AppQELplim::GAME_DATA_STORE;

void AppQELplim::_initStatics_resources() {
  // Needs Config's initialiser to have run.
  GAME_DATA_STORE = Config::PROJECT_NAME + Reference<String>(new String(u"gd"));
}

void AppQELplim::_releaseStatics_resources() {
  GAME_DATA_STORE.release();
}

void AppQELplim::storeOptions() {}

void AppQELplim::restoreOptions() {}

int AppQELplim::storePersistentData(Reference<String>, ArrayReference<char>, int) { return 0; }

int AppQELplim::restorePersistentData(Reference<String>, ArrayReference<char>, int) { return 0; }

void AppQELplim::restoringPersistentDataFailed(Reference<String>) {}

void AppQELplim::storingPersistentDataFailed(Reference<String>) {}


// Steps of the loader at their least: nothing to load, nothing stored.
bool AppQELplim::gameExists = false;

void AppQELplim::storeGameData(Reference<String>) {}

void AppQELplim::restoreGameData(Reference<String>) {}


}  // namespace defaultpkg
