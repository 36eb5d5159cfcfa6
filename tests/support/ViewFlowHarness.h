#pragma once
// Fixture view graphs for the view-flow tests, and a game that records what
// the flow asks of it in place of the resources, the world and the
// presentation.
//
// A fixture is written in the content compiler's view-flow language and
// compiled to "/db" with the compiler's own library. The recorder's
// operations, predicates and painters are generated from the same code
// lists as the hook interface, so a new hook cannot be missed.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "contentc/Database.h"
#include "defaultpkg/AppQELplim.h"
#include "host/headless/HeadlessHost.h"

namespace testsupport {

// "/db" compiled from a fixture source; a fault in it fails the test. The
// unchecked form skips the compiler's checks (for tables the runtime must
// survive) and lets the test edit the tables before they are written.
std::vector<std::uint8_t> compileViewFlow(const std::string& source);
std::vector<std::uint8_t> compileViewFlowUnchecked(
    const std::string& source, const std::function<void(std::vector<contentc::DbTable>&)>& edit = {});

class RecordingGame : public defaultpkg::AppQELplim {
 public:
  struct Paint {
    int view;
    int tick;
  };
  // The hooks of the operations run, by name, in order.
  std::vector<std::string> operations;
  std::vector<Paint> paints;
  int destroys = 0;
  // Predicate results by code; a code not set is false.
  std::map<int, bool> predicates;
  // Extra behaviour of an operation, run after it is recorded (raising a
  // trigger, changing a predicate).
  std::map<int, std::function<void()>> onOperation;
  // Operation codes whose real hook runs after the recording.
  std::set<int> realOperations;
  // Painters draw two touch soft keys (primary left, secondary right).
  bool softKeys = true;

  static constexpr int PRIMARY_KEY_X = 0;
  static constexpr int SECONDARY_KEY_X = 220;
  static constexpr int KEY_Y = 430;
  static constexpr int KEY_WIDTH = 100;
  static constexpr int KEY_HEIGHT = 50;
  static constexpr int KEY_MARGIN = 16;

  static std::uint32_t colorOf(int view) { return 0x010203u * static_cast<std::uint32_t>(view) + 0x400000u; }

  // Forgets what was recorded so far.
  void clearLog() {
    operations.clear();
    paints.clear();
  }

#define PLIM_RECORD_OPERATION(code, hook) \
  void hook() override { operation(code, #hook, [this] { AppQELplim::hook(); }); }
  PLIM_OPERATIONS(PLIM_RECORD_OPERATION)
#undef PLIM_RECORD_OPERATION

#define PLIM_RECORD_PREDICATE(code, hook) \
  bool hook() override { return predicate(code); }
  PLIM_PREDICATES(PLIM_RECORD_PREDICATE)
#undef PLIM_RECORD_PREDICATE

#define PLIM_RECORD_PAINTER(id, name, suffix) \
  void paintView_##suffix() override { paint(id); }
  PLIM_VIEWS(PLIM_RECORD_PAINTER)
#undef PLIM_RECORD_PAINTER

  // Each view's own text names its text operation.
#define PLIM_RECORD_TEXT(view, suffix) \
  Reference<java::lang::String> getTextForView_##suffix() override { return text(u"" #suffix); }
  PLIM_CUSTOM_TEXT_VIEWS(PLIM_RECORD_TEXT)
#undef PLIM_RECORD_TEXT

  void _talvorDestroyApp(bool unconditional) override;

 private:
  void operation(int code, const char* name, const std::function<void()>& real);
  bool predicate(int code);
  void paint(int view);
  static Reference<java::lang::String> text(const char16_t* s) {
    return Reference<java::lang::String>(new java::lang::String(s));
  }
};

// A recording game over a fixture "/db" on the headless host. Statics are
// initialised on construction and finalised, with the plain statics of the
// frame and the view flow put back to their program-load values, on
// destruction.
class ViewFlowHarness {
 public:
  explicit ViewFlowHarness(const std::vector<std::uint8_t>& db);
  ~ViewFlowHarness();
  ViewFlowHarness(const ViewFlowHarness&) = delete;
  ViewFlowHarness& operator=(const ViewFlowHarness&) = delete;

  // The view flow alone, without the main loop: the tables loaded, the game
  // object as Instance, the application clock running, then the handler's
  // start (into the first view).
  void startFlow();
  // The whole game: the first start, with its main loop on virtual time.
  void launch();

  // Virtual time in ms; the main loop ticks on its way when launched.
  void runMs(long long ms) { host.runLoop.runFor(ms * 1000); }
  // Touches as the canvas receives them, between ticks.
  void press(int x, int y);
  void drag(int x, int y);
  void release(int x, int y);
  // A press and a release one tick later, then one more tick.
  void tap(int x, int y);
  void tapPrimaryKey(int dx = 0, int dy = 0);
  void tapSecondaryKey();
  // The back buffer's pixel at (x, y), without the ignored top byte.
  std::uint32_t pixel(int x, int y) const;

  host::headless::HeadlessHost host;
  Reference<RecordingGame> game;

 private:
  std::vector<std::uint8_t> db_;
};

// The program-load values of the plain statics of the view flow, the
// commands, the item frames and the input they read.
void resetViewFlowStatics();

}  // namespace testsupport
