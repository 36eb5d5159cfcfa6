/*
 * Builds a minimal bundle on the headless host, creates a game object over it and logs the frames,
 * paints and lifecycle calls that object receives. The recording overrides note their values first
 * and then pass on to the real game, except the painter, which only fills the screen with a colour
 * that identifies the view. Much of the game's state is static, so the destructor has to put it
 * back before another harness is built.
 */
#include "support/GameHarness.h"

#include "contentc/Fonts.h"
#include "contentc/Strings.h"
#include "defaultpkg/AppCanvas.h"
#include "defaultpkg/StaticInitializationService.h"

namespace testsupport {

using defaultpkg::AppQELplim;

void RecordingApp::_paintFrame(Reference<javax::microedition::lcdui::Graphics> g, int width, int height) {
  bool current = display && appCanvas && display->getCurrent().object == appCanvas.object;
  // Recorded before the real frame runs, so view and super state are those the frame starts with,
  // not those it leaves behind.
  frames.push_back({_currentView, _applicationSuperState, tickNumber, current});
  AppQELplim::_paintFrame(g, width, height);
}

void RecordingApp::_talvorDestroyApp(bool unconditional) {
  ++destroys;
  AppQELplim::_talvorDestroyApp(unconditional);
}

void RecordingApp::_initSoundSupport() {
  soundSupportTick = tickNumber;
  AppQELplim::_initSoundSupport();
}

void RecordingApp::paint(int view) {
  // The pixel is sampled before the fill below, so it shows what was in the buffer before this
  // painter.
  paints.push_back({view, tickNumber, isFullRepaint(), appCanvas->pixels[0] & 0xFFFFFFu});
  graphics->setColor(static_cast<int>(colorOf(view)));
  fillRect(graphics, 0, 0, 320, 480);
}

GameHarness::GameHarness(const std::vector<DbTableSpec>& tables) {
  // The bundle files are written before the statics and the game object are set up, so neither can
  // meet a half-filled folder.
  writeFile(host.files.bundleDir(), "db", encodeDatabase(tables));
  // A sound index without sounds: the start-up needs one.
  writeFile(host.files.bundleDir(), "audio", {'T', 'A', 'U', 0});
  writeFile(host.files.bundleDir(), "splash1.image", solidPng(2, 3, 0xFF0000));
  writeFile(host.files.bundleDir(), "splash2.image", solidPng(4, 5, 0x00FF00));
  // No outfits: 3 header bytes, no specifications, no records, an ignored
  // byte, no palettes; and "/images" with its header alone.
  writeFile(host.files.bundleDir(), "outfits", {'T', 'O', 'F', 0, 0, 0, 0, 0, 0, 0});
  writeFile(host.files.bundleDir(), "images", {'T', 'I', 'M', 'G', 0});
  // Fonts that measure without drawing, and no strings: the start-up
  // refuses a bundle without them.
  writeFile(host.files.bundleDir(), "fnt", contentc::fixtureFonts());
  writeFile(host.files.bundleDir(), "en", contentc::encodeStrings(std::map<int, std::u16string>{}));
  defaultpkg::StaticInitializationService::__initStaticData();
  app = new RecordingApp();
}

GameHarness::~GameHarness() {
  // The app reference is held until the statics are finalised. The plain statics are reset last,
  // so values changed during the teardown do not reach the next test.
  defaultpkg::StaticInitializationService::__finalizeStaticData();
  app.release();
  resetFrameStatics();
}

std::uint32_t GameHarness::pixel(int x, int y) const {
  const auto& canvas = AppQELplim::appCanvas;
  // Rows are bufferWidth pixels apart, whatever the visible width. The coordinates are not
  // checked, so they must lie inside the buffer.
  return canvas->pixels[y * canvas->bufferWidth + x] & 0xFFFFFFu;
}

void resetFrameStatics() {
  AppQELplim::_applicationSuperState = 0;
  AppQELplim::_platformInitializationState = 0;
  AppQELplim::_platformInitialized = false;
  AppQELplim::tickInterval = 0;
  AppQELplim::tickNumber = 0;
  AppQELplim::_repaintRequested = false;
  AppQELplim::_fullRepaintInternal = false;
  AppQELplim::_fullRepaintPublic = false;
  AppQELplim::_lastPaintTime = 0;
  AppQELplim::_viewAlreadyPainted = false;
  AppQELplim::_currentView = 0;
  AppQELplim::_lastTrigger = 0;
  AppQELplim::_timeout = 0;
  AppQELplim::_testModeToggleTime = 0;
}

}  // namespace testsupport
