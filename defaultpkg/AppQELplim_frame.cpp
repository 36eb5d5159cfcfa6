// The application frame: start-up, the class statics, the main loop and the
// application states, and frame painting.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "com/kestrovane/platform/io/PlatformString.h"
#include "defaultpkg/AppCanvas.h"
#include "java/lang/Integer.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Config.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/TickerTask.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/Vector3D.h"
#include "defaultpkg/ViewFlowCodes.h"

namespace defaultpkg {

using com::kestrovane::memory::ArrayReference;

using com::kestrovane::memory::Array;
using java::lang::String;
using javax::microedition::lcdui::Display;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;

// Holder statics in declaration order, so that they are destroyed at exit
// in the reverse order.
Reference<AppCanvas> AppQELplim::appCanvas;
Reference<Display> AppQELplim::display;
Reference<AppQELplim> AppQELplim::Instance;
Reference<Graphics> AppQELplim::graphics;
ArrayReference<Reference<java::lang::Thread>> AppQELplim::_threads;
ArrayReference<Reference<String>> AppQELplim::_platformStrings;
ArrayReference<Reference<Image>> AppQELplim::_splashScreens;

int AppQELplim::_applicationSuperState = 0;
int AppQELplim::_platformInitializationState = 0;
bool AppQELplim::_platformInitialized = false;
int AppQELplim::tickInterval = 0;
int AppQELplim::tickNumber = 0;
bool AppQELplim::_repaintRequested = false;
bool AppQELplim::_fullRepaintInternal = false;
bool AppQELplim::_fullRepaintPublic = false;
int AppQELplim::_lastPaintTime = 0;
bool AppQELplim::_viewAlreadyPainted = false;
int AppQELplim::_viewEntryTick = 0;

// ---------------------------------------------------------------------------
// Class statics

void AppQELplim::__staticInitializer() {
#define PLIM_INIT_PART_STATICS(part) _initStatics_##part();
  PLIM_APP_PARTS(PLIM_INIT_PART_STATICS)
#undef PLIM_INIT_PART_STATICS
}

void AppQELplim::__staticFinalizer() {
  // Every holder static lets go, part by part in the same order; plain
  // statics keep their last values.
#define PLIM_RELEASE_PART_STATICS(part) _releaseStatics_##part();
  PLIM_APP_PARTS(PLIM_RELEASE_PART_STATICS)
#undef PLIM_RELEASE_PART_STATICS
}

void AppQELplim::_initStatics_frame() {
  tickInterval = 60;
  _gameInitialized = false;
  _threads = new Array<Reference<java::lang::Thread>>(THREAD_COUNT);
  _platformStrings = new Array<Reference<String>>(PLATFORM_STRING_COUNT);
  _applicationSuperState = SUPER_STATE_INITIAL;
  // A game started again in the same process runs its platform stages again.
  _platformInitializationState = 0;
  _platformInitialized = false;
  _viewAlreadyPainted = false;
  _viewEntryTick = 0;
}

void AppQELplim::_releaseStatics_frame() {
  appCanvas.release();
  display.release();
  Instance.release();
  graphics.release();
  _threads.release();
  _platformStrings.release();
  _splashScreens.release();
}

// ---------------------------------------------------------------------------
// The game object and its first start

AppQELplim::AppQELplim() = default;

AppQELplim::~AppQELplim() {
  // Neither is cancelled here.
  mainLoopTask.release();
  mainLoopTimer.release();
}

void AppQELplim::startApp() { _talvorStartApp(); }

void AppQELplim::destroyApp(bool unconditional) { _talvorDestroyApp(unconditional); }

void AppQELplim::pauseApp() { _pauseAppImpl(); }

// The room the save asks for is the property MIDlet-Data-Size read as a
// number; a value that is no byte count is told with what it comes to.
void AppQELplim::_tellABadDataSize() {
  Reference<String> value = getAppProperty(Reference<String>(new String(u"MIDlet-Data-Size")));
  if (!value) return;
  const std::string text = com::kestrovane::platform::io::toPlatformString(value);
  bool count = !text.empty() && text.size() <= 10;
  for (char c : text) count = count && c >= '0' && c <= '9';
  if (count && std::strtoll(text.c_str(), nullptr, 10) <= INT_MAX) return;
  // Each unit is one byte of the file: quoted as that byte, never as the
  // bytes of its encoding here.
  std::string shown;
  for (int i = 0; i < value->length(); ++i) {
    const unsigned c = value->charAt(i);
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", c & 0xFF);
    shown += c >= ' ' && c < 0x7F ? std::string(1, static_cast<char>(c)) : std::string(escaped);
  }
  const int taken = java::lang::Integer::parseInt(value);
  const std::string effect =
      taken > 0 ? "it is taken as " + std::to_string(taken) + " bytes" : std::string("the save asks for no room");
  std::fprintf(stderr, "plim: the property MIDlet-Data-Size of \"%s.cfg\" is \"%s\", no byte count from 0 to %d; %s\n",
               com::kestrovane::platform::io::toPlatformString(Config::PROJECT_NAME).c_str(), shown.c_str(), INT_MAX,
               effect.c_str());
}

void AppQELplim::_talvorStartApp() {
  // The MIDlet contract allows startApp again later; only the first counts.
  if (_applicationSuperState != SUPER_STATE_INITIAL) return;
  _applicationSuperState = SUPER_STATE_SUSPENDED;
  _initializeRoot(Reference<AppQELplim>(this));
  if (propertiesFault) {
    // The game runs on the defaults of what it could not read.
    std::fprintf(stderr, "plim: the property file \"%s.cfg\" is %s; what it does not hold has its default\n",
                 com::kestrovane::platform::io::toPlatformString(Config::PROJECT_NAME).c_str(), propertiesFault);
  }
  _tellABadDataSize();
  _initPlatformBasicData();
  _initializeMainControl();
  _initializeDatabase();
  _initializeCommandSupport();
  // Paints the first frame while no view is current yet.
  _startAppImpl(true);
  display->setCurrent(appCanvas);
  _prepareInitialization();
}

void AppQELplim::_initializeRoot(Reference<AppQELplim> app) {
  Instance = app;
  display = Display::getDisplay(Instance);
  appCanvas = new AppCanvas();
}

void AppQELplim::_initPlatformBasicData() {
  _platformStrings[0] = Config::PAUSE_LABEL;
  _platformStrings[1] = Config::SELECT_BUTTON_LABEL;
  _platformStrings[2] = Config::EXIT_BUTTON_LABEL;
  _platformStrings[3] = Config::RESUME_BUTTON_LABEL;
  _platformStrings[4] = Config::LANDSCAPE_NOT_SUPPORTED_LABEL;
}

void AppQELplim::_initializeMainControl() { mainLoopTimer = new java::util::Timer(); }

void AppQELplim::_prepareInitialization() {
  _splashScreens = new Array<Reference<Image>>(SPLASH_SCREEN_COUNT);
  for (int i = 0; i < SPLASH_SCREEN_COUNT; ++i) {
    Reference<String> name =
        Reference<String>(new String(u"/")) + Config::SPLASH_RESOURCE_NAME + (i + 1) + Config::SPLASH_RESOURCE_SUFFIX;
    _splashScreens[i] = loadImage(name);
  }
  _initializeViewHandler(appCanvas);
}

void AppQELplim::startThread(int slot, int priority) {
  Reference<java::lang::Thread> thread(new java::lang::Thread(Reference<java::lang::Runnable>(Instance.object)));
  thread->setPriority(priority);
  _threads[slot] = thread;
  // Starts nothing on this platform.
  thread->start();
}

void AppQELplim::run() {
  Reference<java::lang::Thread> current = java::lang::Thread::currentThread();
  for (int slot = 0; slot < THREAD_COUNT; ++slot) {
    if (!current || _threads[slot].object != current.object) continue;
    if (slot == 0) runThread_VmStopDetection();
    if (slot == 1) runThread_ResourceLoader();
    if (slot == 2) runThread_Initialization();
    if (_threads[slot].object == current.object) _threads[slot].release();
    return;
  }
}

void AppQELplim::runThread_VmStopDetection() {}

bool AppQELplim::_isVmStopDetectionEnabled(long long) { return true; }

// The thread form of the platform initialisation. No thread ever runs here
// (and none could sleep), so the live path is operation 60 alone.
void AppQELplim::runThread_Initialization() {}

void AppQELplim::applicationPaused() {}

void AppQELplim::applicationResumed() {}

void AppQELplim::_initializeCommandSupport() {}

void AppQELplim::_commandsChanged() {}

void AppQELplim::_performBufferedCommands() {}

void AppQELplim::_stopOldPlayer() {}

void AppQELplim::hook_tickPlatformInitialization() {
  switch (_platformInitializationState) {
    case 0:
      _initFontSupport();
      break;
    case 1:
      _initOutfitSupport();
      break;
    case 2:
      _initTextBoxSupport();
      break;
    case 3:
      _initSoundSupport();
      break;
    case 4:
      _initStringSupport();
      break;
    case 5:
      break;
    default: {
      // Differences in wrapping 32-bit arithmetic, so that a timeout of
      // INT_MAX (none) never limits the elapsed time.
      int now = _clock->getTime();
      int sinceEntry = static_cast<int>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(_entryTime));
      int untilTimeout =
          static_cast<int>(static_cast<std::uint32_t>(_timeout) - static_cast<std::uint32_t>(_entryTime));
      int elapsed = sinceEntry < untilTimeout ? sinceEntry : untilTimeout;
      if (elapsed >= PLATFORM_INITIALIZATION_MS) {
        _lastTrigger = TRIGGER_PLATFORM_INITIALIZED;
        _platformInitialized = true;
      }
      break;
    }
  }
  ++_platformInitializationState;
}

void AppQELplim::hook_platformInitializationCompleted() { _splashScreens.release(); }

void AppQELplim::hook_initialize() {
  _gameInitialized = true;
  updateLayoutDependentValues();
  initCheats();
  initGetMoreGames();
  initGameModes();
  initLocalHighScoresAndTrophies();
  initResultShowing();
  vewportWidth = VIEWPORT_WIDTH;
  viewportDeccelerateDist = VIEWPORT_WIDTH / 8;
  trophyViewportX = 0;
  trophyViewportTargetX = 0;
  selectedTrophiesList = 0;
  textSet = false;
  initRevolutionaryMissions();
  initSensors();
  initPlimLetters();
}

void AppQELplim::hook_setRevolutionModeSelected() {
  if (hook_isFirstPlayedMission()) return;
  _selectedMenuItemIndices[_currentView] = 1;
  _repaintRequested = true;
}

// ---------------------------------------------------------------------------
// Main loop and application states

void AppQELplim::_tick() {
  ++tickNumber;
  Instance->_performBufferedCommands();
  _tickAudioCommands();
}

void AppQELplim::_startMainLoop() {
  // The callers guarantee that no task is scheduled.
  mainLoopTask = new TickerTask();
  mainLoopTimer->schedule(mainLoopTask, static_cast<long long>(tickInterval), static_cast<long long>(tickInterval));
}

void AppQELplim::_pauseMainLoop() {
  if (!mainLoopTask) return;
  mainLoopTask->cancel();
  mainLoopTask.release();
}

void AppQELplim::_stopMainLoop() { _pauseMainLoop(); }

void AppQELplim::_hideNotify() { _pauseAppImpl(); }

void AppQELplim::_showNotify() {
  appCanvas->_repaintGraphics();
  _resumeFromSuspendedState();
}

void AppQELplim::_resumeFromSuspendedState() { _startAppImpl(false); }

void AppQELplim::_pauseAppImpl() {
  if (_applicationSuperState != SUPER_STATE_RUNNING) return;
  _applicationSuperState = SUPER_STATE_SUSPENDED;
  _actions = 0;
  _positiveKeys = 0;
  _negativeKeys = 0;
  _repaintRequested = true;
  _fullRepaintInternal = true;
  _clock->pause();
  Instance->_pauseMainLoop();
  Instance->_commandsChanged();
  // The suspended screen, at once.
  appCanvas->_repaintGraphics();
}

void AppQELplim::_startAppImpl(bool) {
  // Input is cleared in every state.
  _actions = 0;
  _positiveKeys = 0;
  _negativeKeys = 0;
  _pState = POINTER_IDLE;
  if (_applicationSuperState != SUPER_STATE_SUSPENDED) return;
  _applicationSuperState = SUPER_STATE_RUNNING;
  _clock->start();
  Instance->_startMainLoop();
  _repaintRequested = true;
  _fullRepaintInternal = true;
  appCanvas->_repaintGraphics();
}

void AppQELplim::_talvorDestroyApp(bool) {
  _clock->stop();
  _stopMainLoop();
  // Before the platform initialisation has finished there is no sound
  // system to stop.
  if (_platformInitialized) {
    _commandStopAllSounds();
    _controlSound(SOUND_STOP_ALL);
  }
}

// ---------------------------------------------------------------------------
// Frame painting

void AppQELplim::_paintAppCanvas(Reference<Graphics> g, int width, int height) {
  Instance->_paintFrame(g, width, height);
  _paintFontCheckResults(g, width, height);
  _paintStringCheckResults(g, width, height);
}

void AppQELplim::_paintFrame(Reference<Graphics> g, int width, int height) {
  if (_applicationSuperState != SUPER_STATE_SUSPENDED) {
    _clock->update();
    _tickViewHandler();
    // Key releases of the last ticks take effect only now, so that a press
    // and release within one tick is still seen once.
    _actions &= ~_actionReleases;
    _positiveKeys &= ~_positiveKeyReleases;
    _negativeKeys &= ~_negativeKeyReleases;
    _actionReleases = 0;
    _positiveKeyReleases = 0;
    _negativeKeyReleases = 0;
  }
  setClip(g, 0, 0, width, height);
  _paintView(g);
  // A view change made here shows from the next frame on.
  if (_lastTrigger != NO_TRIGGER) _triggerNow(_lastTrigger);
}

namespace {

// The repaintEveryFrame byte of a view's DB_VIEWS row; views outside the
// table (none, or an id it has no row for) never ask.
bool repaintsEveryFrame(int view) {
  if (!AppQELplim::_dbTables || view < 0 || view >= AppQELplim::_getRowCount(DB_VIEWS)) return false;
  return viewRepaintsEveryFrame(AppQELplim::readDatabase(DB_VIEWS, view, VIEW_TIMING_COLUMN));
}

}  // namespace

void AppQELplim::_paintView(Reference<Graphics> g) {
  _lastPaintTime = _clock->getTime();
  bool suspended = _applicationSuperState == SUPER_STATE_SUSPENDED;
  if (!_repaintRequested && !suspended && !repaintsEveryFrame(_currentView)) return;
  _repaintRequested = false;
  _fullRepaintPublic = _fullRepaintInternal;
  _fullRepaintInternal = false;
  prePaint(g);
  switch (_currentView) {
#define PLIM_PAINT_VIEW(id, name, suffix) \
  case id:                                \
    Instance->paintView_##suffix();       \
    break;
    PLIM_VIEWS(PLIM_PAINT_VIEW)
#undef PLIM_PAINT_VIEW
    default:
      break;
  }
  postPaint();
  _fullRepaintPublic = false;
  _viewAlreadyPainted = true;
}

void AppQELplim::prePaint(Reference<Graphics> g) {
  graphics = g;
  _resetItemStack();
  if (_applicationSuperState == SUPER_STATE_SUSPENDED) {
    g->setColor(0);
    fillRect(g, 0, 0, Config::SCREEN_WIDTH, Config::SCREEN_HEIGHT);
  }
}

void AppQELplim::postPaint() {
  if (_testModeToggleTime > 0) {
    if (_clock->getTime() - _testModeToggleTime <= TEST_MODE_BANNER_MS) {
      graphics->setColor(0);
      fillRect(graphics, 0, 0, Config::SCREEN_WIDTH, Config::SCREEN_HEIGHT);
      graphics->setColor(0xFFFFFF);
      Reference<String> banner = Reference<String>(new String(u"TST ")) + static_cast<bool>(_testModeOverHead);
      graphics->drawString(banner, 0, 0, Graphics::TOP | Graphics::LEFT);
      // Keeps the banner up for as long as it lasts.
      requestRepaint(true);
    } else {
      _testModeToggleTime = 0;
    }
  }
  graphics.release();
}

void AppQELplim::requestRepaint(bool full) {
  _repaintRequested = true;
  if (full) _fullRepaintInternal = true;
}

bool AppQELplim::isFullRepaint() {
  return _fullRepaintPublic || _applicationSuperState == SUPER_STATE_SUSPENDED;
}

void AppQELplim::displaySizeChanged() { updateLayoutDependentValues(); }

}  // namespace defaultpkg
