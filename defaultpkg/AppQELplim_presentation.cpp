// The game's presentation: layout-dependent values, drawing helpers,
// painters and view texts.
//
// Only what the frame needs to run: the splash sequence, and otherwise every
// view's painter fills the screen with a colour of that view, so a frame
// shows which view is current; view texts are empty.
#include <algorithm>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Config.h"

namespace defaultpkg {

using com::kestrovane::memory::ArrayReference;

using java::lang::String;
using javax::microedition::lcdui::Graphics;

int AppQELplim::VIEWPORT_WIDTH = 0;
int AppQELplim::vewportWidth = 0;
int AppQELplim::viewportDeccelerateDist = 0;
int AppQELplim::trophyViewportX = 0;
int AppQELplim::trophyViewportTargetX = 0;
int AppQELplim::selectedTrophiesList = 0;
bool AppQELplim::textSet = false;
int AppQELplim::_lastSplashScreenIndex = 0;
int AppQELplim::_lastSplashScreenChangeTime = 0;

int AppQELplim::placeholderViewColor(int view) {
  // Spread the ids over the colour cube; never black, which the suspended
  // screen uses.
  unsigned h = static_cast<unsigned>(view) * 2654435761u;
  return static_cast<int>((h >> 8 & 0xFFFFFF) | 0x202020);
}

void AppQELplim::updateLayoutDependentValues() { VIEWPORT_WIDTH = CItem::BACKGROUND_WIDTH; }

void AppQELplim::setClip(Reference<Graphics> g, int x, int y, int width, int height) {
  g->setClip(x, y, width, height);
}

void AppQELplim::clipRect(Reference<Graphics> g, int x, int y, int width, int height) {
  g->clipRect(x, y, width, height);
}

void AppQELplim::fillRect(Reference<Graphics> g, int x, int y, int width, int height) {
  g->fillRect(x, y, width, height);
}

void AppQELplim::paintListItem() {}

void AppQELplim::paintAccelerometerPosition(bool) {}

void AppQELplim::paintSensitivityAdjustment() {}

void AppQELplim::setCreditsSelection(int) {}

void AppQELplim::setHighScoreList(int) {}

void AppQELplim::setTrophyDirection(int) {}

namespace {

// The splash view shows the splashes and the first view nothing; every other
// view its placeholder colour.
void paintPlaceholder(int view) {
  if (view == VIEW_PLATFORM_INITIALIZATION) {
    AppQELplim::_paintSplashScreen();
    return;
  }
  if (view == VIEW_INITIAL_WAIT) return;
  AppQELplim::graphics->setColor(AppQELplim::placeholderViewColor(view));
  AppQELplim::fillRect(AppQELplim::graphics, 0, 0, Config::SCREEN_WIDTH, Config::SCREEN_HEIGHT);
}

}  // namespace

void AppQELplim::_clearSplashScreenBackground() {
  graphics->setClip(0, 0, Config::SCREEN_WIDTH, Config::SCREEN_HEIGHT);
  graphics->setColor(0xFFFFFF);
  graphics->fillRect(0, 0, Config::SCREEN_WIDTH, Config::SCREEN_HEIGHT);
}

// The first splash from the view's start, the second from the first frame
// more than 3000 ms later; the first is released when the second shows.
void AppQELplim::_paintSplashScreen() {
  int now = _clock->getTime();
  int elapsed = std::min(now - _entryTime, _timeout - _entryTime);
  bool advance = _lastSplashScreenIndex <= 0 && elapsed - _lastSplashScreenChangeTime > 3000;
  int index = _lastSplashScreenIndex + (advance ? 1 : 0);
  if (_fullRepaintPublic || _applicationSuperState == SUPER_STATE_SUSPENDED || advance) {
    _clearSplashScreenBackground();
    if (_splashScreens && index < _splashScreens->length) {
      Reference<Image> splash = _splashScreens->data[index];
      if (splash) graphics->drawImage(splash, Config::SCREEN_WIDTH / 2, Config::SCREEN_HEIGHT / 2, 3);
    }
  }
  if (index != _lastSplashScreenIndex) {
    _lastSplashScreenIndex = index;
    _lastSplashScreenChangeTime = elapsed;
    if (_splashScreens) _splashScreens->data[index - 1].release();
  }
}

#define PLIM_DEFINE_PAINTER(id, name, suffix) \
  void AppQELplim::paintView_##suffix() { paintPlaceholder(id); }
PLIM_VIEWS(PLIM_DEFINE_PAINTER)
#undef PLIM_DEFINE_PAINTER

// The texts the presentation will write; the catalogue confirmation's text is
// the game link's own (AppQELplim_gamelink.cpp).
#define PLIM_PRESENTATION_TEXTS(X)                                             \
  X(EnableTiltControlsPrompt) X(CalibrateTiltControls)                         \
  X(CalibrateTiltControlsConfirm) X(LevelStartConfirm) X(InGameTiltConfirm)    \
  X(FirstBlockInDistrictText) X(LevelInfo) X(Credits) X(Help)                  \
  X(InGameHelpView) X(InGameSpeech) X(About) X(DisplayLevelTrophies)           \
  X(LocalHighScores) X(Trophies)
#define PLIM_DEFINE_TEXT(suffix) \
  Reference<String> AppQELplim::getTextForView_##suffix() { return Reference<String>(new String()); }
PLIM_PRESENTATION_TEXTS(PLIM_DEFINE_TEXT)
#undef PLIM_DEFINE_TEXT
#undef PLIM_PRESENTATION_TEXTS

Reference<String> AppQELplim::getTextForView_ShowCredits() { return Reference<String>(new String()); }

Reference<String> AppQELplim::getTextForView_ShowCreditsQelEMEA() { return Reference<String>(new String()); }

Reference<String> AppQELplim::getTextForView_ShowCreditsQelUS() { return Reference<String>(new String()); }

int AppQELplim::getListItemCount_HelpChapter() { return 6; }

Reference<String> AppQELplim::getListItemLabel_HelpChapter(int i) { return _loadedStrings[110 + i]; }

int AppQELplim::getListItemCount_TrophiesList() { return 16; }

Reference<String> AppQELplim::getListItemLabel_TrophiesList(int) { return Reference<String>(); }

void AppQELplim::paintCustomLanguageSelection(Reference<Graphics>, int, int) {}

void AppQELplim::hook_enterMenu() {}

void AppQELplim::hook_setOtherMenuSplatterLocations() {}

void AppQELplim::hook_setMainMenuSplatterLocations() {}

void AppQELplim::hook_tickCreditsSelection() {}

void AppQELplim::hook_resetCreditsSetting() {}

void AppQELplim::hook_tickTrophiesList() {}

void AppQELplim::hook_resetTrophyLocation() {}

void AppQELplim::hook_tickLocalHighScoreList() {}

void AppQELplim::hook_enterHighScoreLists() {}

}  // namespace defaultpkg
