// The save record's store name, which the frame and the save record share.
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

}  // namespace defaultpkg
