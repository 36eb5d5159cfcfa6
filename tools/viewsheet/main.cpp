// plim-viewsheet: one picture of each asked view, for people to look at.
// Runs the game headless on a script up to a tick, then paints each view
// once as if it had just been entered (a full repaint, a key pressed in
// it, 2500 ms in the view) and writes view-NN.png. The flow is not
// followed: a view is painted over whatever state the run reached.
//
//   plim-viewsheet BUNDLE SCRIPT TICKS OUTDIR [VIEW...]   (default: 1 to 69)
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "host/Application.h"
#include "host/PngWriter.h"
#include "host/headless/HeadlessHost.h"
#include "host/headless/HeadlessScript.h"
#include "javax/microedition/lcdui/Image.h"
#include "plimAppDelegate.h"
#include "program/TheGame.h"

namespace {

using defaultpkg::AppQELplim;
using javax::microedition::lcdui::Image;

using Painter = void (AppQELplim::*)();

Painter painterOf(int view) {
  switch (view) {
#define PLIM_SHEET_CASE(id, name, suffix) \
  case id:                                \
    return &AppQELplim::paintView_##suffix;
    PLIM_VIEWS(PLIM_SHEET_CASE)
#undef PLIM_SHEET_CASE
  }
  return nullptr;
}

bool paintView(int view, const std::string& outDir) {
  Painter painter = painterOf(view);
  if (!painter) return false;
  Reference<Image> image = Image::createImage(320, 480);
  Reference<javax::microedition::lcdui::Graphics> saved = AppQELplim::graphics;
  AppQELplim::graphics = image->getGraphics();
  const int savedState = AppQELplim::_applicationSuperState;
  // The sound view paints only its suspended picture.
  if (view == defaultpkg::VIEW_SOUND_SELECTED) AppQELplim::_applicationSuperState = AppQELplim::SUPER_STATE_SUSPENDED;
  AppQELplim::_currentView = view;
  AppQELplim::_entryTime = AppQELplim::getGlobalTime() - 2500;
  AppQELplim::_timeout = INT_MAX;
  AppQELplim::_fullRepaintPublic = true;
  AppQELplim::_lastKeyPressTime = AppQELplim::getGlobalTime();
  AppQELplim::_pState = 0;
  AppQELplim::refreshCommands();
  const int component = defaultpkg::viewComponentKind(
      AppQELplim::readDatabase(defaultpkg::DB_VIEWS, view, defaultpkg::VIEW_COMPONENT_COLUMN));
  if (component == defaultpkg::COMPONENT_TEXT_BOX) AppQELplim::_setUpTextBoxForCurrentState();
  AppQELplim::_resetItemStack();
  (AppQELplim::Instance.object->*painter)();
  AppQELplim::_applicationSuperState = savedState;
  AppQELplim::graphics = saved;
  char name[32];
  std::snprintf(name, sizeof name, "/view-%02d.png", view);
  std::vector<std::uint32_t> pixels(image->pixels, image->pixels + 320 * 480);
  return host::writePng(outDir + name, pixels.data(), 320, 480);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: plim-viewsheet BUNDLE SCRIPT TICKS OUTDIR [VIEW...]\n");
    return 2;
  }
  const std::string bundle = argv[1], script = argv[2], outDir = argv[4];
  const long long ticks = std::atoll(argv[3]);
  std::vector<int> views;
  for (int i = 5; i < argc; ++i) views.push_back(std::atoi(argv[i]));
  if (views.empty())
    for (int v = 1; v <= 69; ++v) views.push_back(v);
  std::vector<host::headless::ScriptEvent> events;
  std::string error;
  if (!host::headless::HeadlessScript::load(script, events, error)) {
    std::fprintf(stderr, "plim-viewsheet: %s\n", error.c_str());
    return 2;
  }
  int failures = 0;
  {
    host::headless::HeadlessHost h(bundle, "");
    plimAppDelegate::Environment environment = theGame().environment;
    plimAppDelegate delegate(environment);
    h.application.setDelegate(&delegate);
    host::runLifecycle(h.application, [&] {
      const host::Micros origin = h.clock.now();
      host::headless::HeadlessScript::schedule(events, h, origin);
      h.runLoop.runFor(ticks * host::headless::HeadlessScript::kTick);
      for (int v : views) {
        if (!paintView(v, outDir)) {
          std::fprintf(stderr, "plim-viewsheet: view %d: not painted or not written\n", v);
          ++failures;
        }
      }
    });
    h.application.setDelegate(nullptr);
  }
  return failures == 0 ? 0 : 1;
}
