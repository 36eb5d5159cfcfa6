// The application frame: start-up, the class statics, the main loop and the
// application states, frame painting and the database tables.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "defaultpkg/AppCanvas.h"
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
ArrayReference<int> AppQELplim::_itemStack;
Reference<String> AppQELplim::_DATABASE_RESOURCE_NAME;
ArrayReference<ArrayReference<int>> AppQELplim::_dbTables;
ArrayReference<int> AppQELplim::_dbRowSizes;
ArrayReference<Reference<TextBox>> AppQELplim::_textBoxes;
ArrayReference<Reference<java::lang::Thread>> AppQELplim::_threads;
ArrayReference<Reference<String>> AppQELplim::_platformStrings;
ArrayReference<Reference<Image>> AppQELplim::_splashScreens;
ArrayReference<ArrayReference<char>> AppQELplim::_viewCommands;
ArrayReference<int> AppQELplim::_selectedMenuItemIndices;
ArrayReference<int> AppQELplim::_currentCommands;
ArrayReference<int> AppQELplim::_menuItems;
Reference<TextBox> AppQELplim::_textBox;
ArrayReference<int> AppQELplim::_lastView;
Reference<javax::microedition::sensor::SensorConnection> AppQELplim::sensor;
ArrayReference<int> AppQELplim::channels;
Reference<Vector3D> AppQELplim::defaultX;
Reference<Vector3D> AppQELplim::defaultY;
Reference<Vector3D> AppQELplim::defaultZ;
Reference<Vector3D> AppQELplim::tempDefaultX;
Reference<Vector3D> AppQELplim::tempDefaultY;
Reference<Vector3D> AppQELplim::tempDefaultZ;
Reference<Vector3D> AppQELplim::accelerometerX;
Reference<Vector3D> AppQELplim::accelerometerY;
Reference<Vector3D> AppQELplim::accelerometerZ;
Reference<Vector3D> AppQELplim::tmpVector;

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
int AppQELplim::_currentView = 0;
int AppQELplim::_lastTrigger = 0;
int AppQELplim::_timeout = 0;
bool AppQELplim::_inTransition = false;
int AppQELplim::_lastComponentPrimaryCommand = 0;
int AppQELplim::_lastPointerPressTick = 0;
int AppQELplim::_lastPointerReleaseTick = 0;
int AppQELplim::GRAVITY = 0;
int AppQELplim::pbx = 0;
int AppQELplim::pby = 0;
int AppQELplim::pauseSliderStartTime = 0;

// ---------------------------------------------------------------------------
// Class statics

void AppQELplim::__staticInitializer() {
  tickInterval = 60;
  _itemStack = new Array<int>(ITEM_STACK_SIZE);
  _cheatCode = -1;
  _DATABASE_RESOURCE_NAME = new String(u"/db");
  _textBoxes = new Array<Reference<TextBox>>(TEXT_BOX_COUNT);
  _threads = new Array<Reference<java::lang::Thread>>(THREAD_COUNT);
  _platformStrings = new Array<Reference<String>>(PLATFORM_STRING_COUNT);
  _applicationSuperState = SUPER_STATE_INITIAL;
  _viewCommands = new Array<ArrayReference<char>>(VIEW_COUNT);
  for (int v = 0; v < VIEW_COUNT; ++v) _viewCommands[v] = new Array<char>(VIEW_COMMAND_BYTES);
  _selectedMenuItemIndices = new Array<int>(VIEW_COUNT);
  _clock = new Clock(nullptr);
  _currentView = VIEW_NONE;
  _lastTrigger = NO_TRIGGER;
  // The view handler puts NO_COMMAND into every slot when it starts.
  _currentCommands = new Array<int>(COMMAND_SLOT_COUNT);
  _menuItems = new Array<int>(MAX_MENU_ITEMS);
  _timeout = INT_MAX;
  _inTransition = false;
  _lastComponentPrimaryCommand = NO_COMMAND;
  _lastView = new Array<int>(VIEW_COUNT);
  // So that no press and no release is seen on the first ticks.
  _lastPointerPressTick = -2;
  _lastPointerReleaseTick = -2;
  channels = new Array<int>(3);
  defaultX = new Vector3D();
  defaultY = new Vector3D();
  defaultZ = new Vector3D();
  tempDefaultX = new Vector3D();
  tempDefaultY = new Vector3D();
  tempDefaultZ = new Vector3D();
  accelerometerX = new Vector3D();
  accelerometerY = new Vector3D();
  accelerometerZ = new Vector3D();
  tmpVector = new Vector3D();
  GRAVITY = 1000;
  pbx = -1;
  pby = -1;
  pauseSliderStartTime = -1;
  JAD_PROPERTY_ENABLE_CHEATS = new String(u"Enable-Cheats");
  JAD_VALUE_ENABLE_CHEATS_TRUE = new String(u"TRUE");
  JAD_PROPERTY_VALUE_FOR_ENABLING_GET_MORE_GAMES = new String(u"TRUE");
  JAD_PROPERTY_GAME_LINK_ENABLED = new String(u"GameLinkEnabled");
  JAD_PROPERTY_GAME_LINK_NAME = new String(u"GameLinkName-");

  _initResourceBufferStatics();
  _initLoaderStatics();
  _initOutfitStatics();
  // The statics of the resources, the world and the presentation that the
  // frame already needs.
  _initTextStatics();
  _volumeLevel = new Array<int>(SOUND_CHANNEL_COUNT);
  // Needs Config's initialiser to have run.
  GAME_DATA_STORE = Config::PROJECT_NAME + Reference<String>(new String(u"gd"));
  unlockedRevolutionLevels = new Array<bool>(16);
  unlockedFreeSplashLevels = new Array<bool>(16);
  trophiesGained = new Array<bool>(16);

  _sin = _createSinTable();
}

void AppQELplim::__staticFinalizer() {
  // Every holder static lets go, in declaration order; plain statics keep
  // their last values.
  appCanvas.release();
  display.release();
  Instance.release();
  _testModeOverHead.release();
  graphics.release();
  _itemStack.release();
  _sin.release();
  _DATABASE_RESOURCE_NAME.release();
  _dbTables.release();
  _dbRowSizes.release();
  _textBoxes.release();
  _threads.release();
  _platformStrings.release();
  _splashScreens.release();
  _viewCommands.release();
  _selectedMenuItemIndices.release();
  _clock.release();
  _currentCommands.release();
  _menuItems.release();
  _textBox.release();
  _lastView.release();
  _releaseResourceBufferStatics();
  _releaseLoaderStatics();
  _releaseOutfitStatics();
  _releaseTextStatics();
  _volumeLevel.release();
  GAME_DATA_STORE.release();
  effectClock.release();
  avatar.release();
  unlockedRevolutionLevels.release();
  unlockedFreeSplashLevels.release();
  trophiesGained.release();
  sensor.release();
  channels.release();
  defaultX.release();
  defaultY.release();
  defaultZ.release();
  tempDefaultX.release();
  tempDefaultY.release();
  tempDefaultZ.release();
  accelerometerX.release();
  accelerometerY.release();
  accelerometerZ.release();
  tmpVector.release();
  JAD_PROPERTY_ENABLE_CHEATS.release();
  JAD_VALUE_ENABLE_CHEATS_TRUE.release();
  JAD_PROPERTY_VALUE_FOR_ENABLING_GET_MORE_GAMES.release();
  JAD_PROPERTY_GAME_LINK_ENABLED.release();
  JAD_PROPERTY_GAME_LINK_NAME.release();
  moreGamesMenuItemLabel.release();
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

void AppQELplim::_talvorStartApp() {
  // The MIDlet contract allows startApp again later; only the first counts.
  if (_applicationSuperState != SUPER_STATE_INITIAL) return;
  _applicationSuperState = SUPER_STATE_SUSPENDED;
  _initializeRoot(Reference<AppQELplim>(this));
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
  return (AppQELplim::readDatabase(DB_VIEWS, view, 1) & 0xFF) != 0;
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

// ---------------------------------------------------------------------------
// Database tables

namespace {

// Error texts name the table; one buffer is enough on the one thread.
char databaseError[160];

const char* tableError(int table, const char* what) {
  std::snprintf(databaseError, sizeof databaseError, "table %d %s", table, what);
  return databaseError;
}

// A w-byte big-endian two's-complement value: the first byte signed, the
// rest unsigned; only the low 32 bits of a wider value are kept.
int readValue(const unsigned char* p, int width) {
  int value = 0;
  for (int b = 0; b < width; ++b) {
    value = b == 0 ? static_cast<int>(static_cast<signed char>(p[0]))
                   : static_cast<int>(static_cast<std::uint32_t>(value) << 8 | p[b]);
  }
  return value;
}

}  // namespace

void AppQELplim::_initializeDatabase() { _loadDatabaseTables(); }

void AppQELplim::_loadDatabaseTables() {
  int length = loadResourceToResourceBuffer(_DATABASE_RESOURCE_NAME);
  const char* error = nullptr;
  if (length < 0) {
    error = "the resource is missing";
  } else {
    error = _parseDatabaseTables(resourceBuffer->data, length);
    if (!error) error = _checkDatabaseTables();
    if (!error) error = _checkViewFlowTables();
  }
  if (error) {
    // The view flow cannot run without its tables.
    std::fprintf(stderr, "plim: cannot use the database resource \"/db\": %s\n", error);
    std::exit(EXIT_FAILURE);
  }
}

const char* AppQELplim::_parseDatabaseTables(const char* data, int length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  if (length < 4) return "it is shorter than its 4-byte header";
  int tableCount = static_cast<signed char>(bytes[3]);

  // First make sure every record lies inside the data, so that nothing is
  // read past it and nothing is stored from a damaged file.
  long long p = 4;
  for (int i = 0; i < tableCount; ++i) {
    if (p + 1 > length) return tableError(i, "is cut off before its column count");
    int columns = static_cast<signed char>(bytes[p]);
    p += 1;
    if (columns < 0) return tableError(i, "has a negative column count");
    if (p + columns + 2 > length) return tableError(i, "is cut off in its column widths or row count");
    long long rowBytes = 0;
    for (int c = 0; c < columns; ++c) {
      int width = static_cast<signed char>(bytes[p + c]);
      if (width > 0) rowBytes += width;
    }
    p += columns;
    int rows = bytes[p] << 8 | bytes[p + 1];
    p += 2;
    p += rows * rowBytes;
    if (p > length) return tableError(i, "is cut off in its values");
  }

  if (!_dbTables) {
    int n = tableCount > 0 ? tableCount : 0;
    _dbTables = new Array<ArrayReference<int>>(n);
    _dbRowSizes = new Array<int>(n);
  }
  if (tableCount < 1) return nullptr;

  p = 4;
  for (int i = 0; i < tableCount; ++i) {
    int columns = static_cast<signed char>(bytes[p]);
    p += 1;
    const unsigned char* widths = bytes + p;
    p += columns;
    int rows = bytes[p] << 8 | bytes[p + 1];
    p += 2;
    // A table already in memory is kept; its values are skipped exactly as
    // they would have been read.
    if (i >= _dbTables->length || _dbTables[i]) {
      for (int c = 0; c < columns; ++c) {
        int width = static_cast<signed char>(widths[c]);
        if (width > 0) p += static_cast<long long>(rows) * width;
      }
      continue;
    }
    ArrayReference<int> values(new Array<int>(rows * columns));
    int k = 0;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        int width = static_cast<signed char>(widths[c]);
        if (width > 0) {
          values[k] = readValue(bytes + p, width);
          p += width;
        }
        ++k;
      }
    }
    _dbTables[i] = values;
    _dbRowSizes[i] = columns;
  }
  return nullptr;
}

const char* AppQELplim::_checkDatabaseTables() {
  struct Need {
    int table;
    int columns;
    int rows;
  };
  // The columns and rows the view flow and the commands read.
  static constexpr Need needs[] = {
      {DB_VIEWS, 3, VIEW_COUNT},  {DB_COMMANDS, 1, CMD_PLATFORM_RESUME + 1},
      {DB_JUNCTIONS, 1, 0},       {DB_JUNCTION_BRANCHES, 1, 0},
      {DB_TRANSITIONS, 2, 0},
  };
  for (const Need& need : needs) {
    if (!_dbTables || need.table >= _dbTables->length || !_dbTables[need.table]) {
      return tableError(need.table, "is missing");
    }
    if (_dbRowSizes[need.table] < need.columns) return tableError(need.table, "has too few columns");
    if (_getRowCount(need.table) < need.rows) return tableError(need.table, "has too few rows");
  }
  // A slot outside the six would be written outside the command slots.
  for (int command = 0; command < _getRowCount(DB_COMMANDS); ++command) {
    int slot = readDatabase(DB_COMMANDS, command, 0);
    if (slot < 0 || slot >= COMMAND_SLOT_COUNT) {
      std::snprintf(databaseError, sizeof databaseError, "command %d has slot %d, not one of 0 to %d", command, slot,
                    COMMAND_SLOT_COUNT - 1);
      return databaseError;
    }
  }
  // A view's thread slot is written into the three thread slots.
  for (int view = 0; view < VIEW_COUNT; ++view) {
    int slot = readDatabase(DB_VIEWS, view, 1) >> 8 & 0xFF;
    if (slot >= THREAD_COUNT && slot != THREAD_NONE) {
      std::snprintf(databaseError, sizeof databaseError, "view %d has thread slot %d, not one of 0 to %d or %d", view,
                    slot, THREAD_COUNT - 1, THREAD_NONE);
      return databaseError;
    }
  }
  return nullptr;
}

int AppQELplim::_getRowCount(int table) {
  int columns = _dbRowSizes[table];
  if (columns == 0) return 0;
  return _dbTables[table]->length / columns;
}

}  // namespace defaultpkg
