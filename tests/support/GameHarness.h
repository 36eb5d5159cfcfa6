#pragma once
// A game object started on the headless host over a fixture bundle, with a
// subclass that records what the frame does. Statics are initialised on
// construction and finalised, with the frame's plain statics put back to
// their program-load values, on destruction.
#include <cstdint>
#include <string>
#include <vector>

#include "defaultpkg/AppQELplim.h"
#include "host/headless/HeadlessHost.h"
#include "support/DatabaseFixture.h"

namespace testsupport {

class RecordingApp : public defaultpkg::AppQELplim {
 public:
  struct Frame {
    int view;
    int superState;
    int tick;
    bool canvasCurrent;
  };
  struct Paint {
    int view;
    int tick;
    bool full;
    // The back buffer's first pixel when the painter starts.
    std::uint32_t firstPixel;
  };
  std::vector<Frame> frames;
  std::vector<Paint> paints;
  int destroys = 0;
  int soundSupportTick = -1;
  bool firstPlayedMission = true;
  // Colour each recording painter fills the screen with, by view.
  static std::uint32_t colorOf(int view) { return static_cast<std::uint32_t>(view) << 16 | 0x40u; }

  void _paintFrame(Reference<javax::microedition::lcdui::Graphics> g, int width, int height) override;
  void _talvorDestroyApp(bool unconditional) override;
  void _initSoundSupport() override;
  bool hook_isFirstPlayedMission() override { return firstPlayedMission; }
  void paintView_InitialWait() override { paint(defaultpkg::VIEW_INITIAL_WAIT); }
  void paintView_MainMenu() override { paint(defaultpkg::VIEW_MAIN_MENU); }

 private:
  void paint(int view);
};

class GameHarness {
 public:
  // Writes the tables as "/db" (with an empty "/audio" and two small splash
  // images) into the
  // bundle, initialises the statics and creates the game object, not yet
  // started.
  explicit GameHarness(const std::vector<DbTableSpec>& tables = emptyFlowTables());
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // Virtual time in ms.
  void runMs(long long ms) { host.runLoop.runFor(ms * 1000); }
  // The back buffer's pixel at (x, y), without the ignored top byte.
  std::uint32_t pixel(int x, int y) const;

  host::headless::HeadlessHost host;
  Reference<RecordingApp> app;
};

// The program-load values of the frame's plain statics.
void resetFrameStatics();

}  // namespace testsupport
