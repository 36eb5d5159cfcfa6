#pragma once
// The game's application class: the MIDlet and every framework interface in
// one object. Nearly all of its state lives in class statics; its code is
// split into one source file per part of the game.
//
// Contents: each part lives in AppQELplim_<part>.cpp and is declared below in
// the block whose banner names that file. A part defines its own statics in
// its file, and the pair _initStatics_<part>() and _releaseStatics_<part>()
// there; the class's static initialiser and finaliser call them in the
// order of this list, so a part may start from the values of the parts
// above it. A new part adds one line here and its block below.
#define PLIM_APP_PARTS(X)                                                      \
  X(frame)       /* start-up, threads, main loop, states, frame painting */    \
  X(arithmetic)  /* exact integer arithmetic, random numbers, time */          \
  X(database)    /* the "/db" tables in memory; DatabaseReader.cpp parses */   \
  X(itemframes)  /* the stack of nested screen rectangles */                   \
  X(viewhandler) /* views, back chain, triggers, targets, junctions */         \
  X(commands)    /* commands, soft keys, lists, the text box's command */      \
  X(input)       /* pointer, keys, pause slider */                             \
  X(tilt)        /* accelerometer steering, calibration, sensitivity */        \
  X(cheats)      /* keypad codes and test mode */                              \
  X(gamelink)    /* the games-catalogue entry */                               \
  X(resourcebuffer) /* the shared resource buffer, whole and piece loads */     \
  X(loader)      /* the resource loader, its groups and custom tasks */        \
  X(outfits)     /* outfits and their images, drawing outfits */               \
  X(resources)   /* the save store's name */                                  \
  X(sound)       /* sound index and phase, command queue, channels */          \
  X(fonts)       /* bitmap fonts and font metrics */                           \
  X(text)        /* text layout, markup and drawing */                         \
  X(strings)     /* the string table, languages, formatting */                 \
  X(textboxes)   /* the five text boxes */                                     \
  X(checks)      /* the debug checks of strings and fonts */                   \
  X(world)       /* the world's shared state: plim, statistics, missions */  \
  X(enemies)     /* the enemy the plim's jump would go for; before sprites */  \
  X(sprites)     /* sprite ids, the sprite list, cell chains; before cells */  \
  X(cells)       /* the cell grid, blocking rules, sprites from markers */     \
  X(level)       /* level block, set-up, effects slots, indicators, letters */ \
  X(gamestep)    /* game logic operations, the step, level timer, camera */    \
  X(score)       /* level score, combos, per-cent messages, letters */         \
  X(colouring)   /* building colouring, the plim's colour and size, landmarks */ \
  X(missions)    /* missions, gates, simple and speech messages */             \
  X(tutorial)    /* the training level's script of steps */                    \
  X(progress)    /* modes, level settings, progress; results, high scores */   \
  X(save)        /* the save record; its layout in formats/SaveFormat.h */     \
  X(presentation) /* credits texts, language choice, world reports */        \
  X(scenery)     /* the status screen's city panorama and gauge */             \
  X(composers)   /* screen composers, splash, calibration, status screen */    \
  X(tilecanvas)  /* the wrap-around ground canvas, ground tiles, trails */    \
  X(effects)     /* the eight effect slots and their particle puffs */        \
  X(worldview)   /* the world view, borders, navigation arrows */             \
  X(draw)        /* drawing primitives and clip helpers */                     \
  X(layout)      /* values derived from the screen layout table (CItem) */     \
  X(splatters)   /* menu background, paint splatters, loading screen */        \
  X(widgets)     /* list boxes, text boxes, titles, arrows */                  \
  X(hud)         /* heads-up display, game screen, soft keys */          \
  X(viewtexts)   /* view texts, list labels, result and high-score rows */ \
  X(trophies)    /* trophy carousel, medals, high-score and credits pages */ \
  X(maps)        /* district and level maps, stars, level summaries */   \
  X(buildings)   /* pseudo-3D buildings and props, the colouring queue */ \
  X(spritepaint) /* the sprite painters' tables; the plim's colours */

#include <set>
#include <string>

#include "com/kestrovane/memory/ArrayReference.h"
#include "com/kestrovane/memory/Reference.h"
#include "defaultpkg/Clock.h"
#include "defaultpkg/ICustomKeySupport.h"
#include "defaultpkg/ICustomLanguageSupport.h"
#include "defaultpkg/ICustomLifetimeSupport.h"
#include "defaultpkg/ICustomResourceSupport.h"
#include "defaultpkg/ICustomTextBoxSupport.h"
#include "defaultpkg/formats/UnitFormat.h"
#include "defaultpkg/IFontSupport.h"
#include "defaultpkg/IListSupport.h"
#include "defaultpkg/IPersistenceSupport.h"
#include "defaultpkg/ISoundManipulation.h"
#include "defaultpkg/IThreadSupport.h"
#include "defaultpkg/IViewHandlerHooks.h"
#include "defaultpkg/_ICommandSupport.h"
#include "defaultpkg/_ILanguageSupport.h"
#include "defaultpkg/_IMainControl.h"
#include "defaultpkg/_ISoundSupport.h"
#include "defaultpkg/_ITextBoxSupport.h"
#include "java/io/DataInputStream.h"
#include "defaultpkg/formats/GameScreenFormat.h"
#include "defaultpkg/formats/LevelFormat.h"
#include "java/io/DataInputStream.h"
#include "java/lang/Object.h"
#include "java/lang/Runnable.h"
#include "java/lang/String.h"
#include "java/lang/StringBuffer.h"
#include "javax/microedition/lcdui/Font.h"
#include "java/lang/Thread.h"
#include "java/util/Timer.h"
#include "javax/microedition/lcdui/Display.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/Image.h"
#include "javax/microedition/midlet/MIDlet.h"
#include "javax/microedition/sensor/DataListener.h"
#include "javax/microedition/sensor/SensorConnection.h"

namespace defaultpkg {

class AppCanvas;
class Sprite;
class TextBox;
class TickerTask;
class Unit;
class Vector3D;

class AppQELplim : public javax::microedition::midlet::MIDlet,
                   public _IMainControl,
                   public _ISoundSupport,
                   public ISoundManipulation,
                   public ICustomResourceSupport,
                   public IFontSupport,
                   public ICustomKeySupport,
                   public IPersistenceSupport,
                   public _ICommandSupport,
                   public _ILanguageSupport,
                   public ICustomLanguageSupport,
                   public _ITextBoxSupport,
                   public ICustomTextBoxSupport,
                   public IListSupport,
                   public IThreadSupport,
                   public java::lang::Runnable,
                   public ICustomLifetimeSupport,
                   public IViewHandlerHooks,
                   public javax::microedition::sensor::DataListener {
 public:
  using Graphics = javax::microedition::lcdui::Graphics;
  using Image = javax::microedition::lcdui::Image;
  using String = java::lang::String;
  template <class T>
  using ArrayReference = com::kestrovane::memory::ArrayReference<T>;

  // Class statics: the initialiser and finaliser, and each part's pair.
  static void __staticInitializer();
  static void __staticFinalizer();
#define PLIM_DECLARE_PART_STATICS(part) \
  static void _initStatics_##part();    \
  static void _releaseStatics_##part();
  PLIM_APP_PARTS(PLIM_DECLARE_PART_STATICS)
#undef PLIM_DECLARE_PART_STATICS

  // ---- Frame (AppQELplim_frame.cpp): start-up, main loop, painting ----

  // The timer that drives the main loop, and the task scheduled on it
  // (empty while the main loop does not run).
  Reference<java::util::Timer> mainLoopTimer;
  Reference<TickerTask> mainLoopTask;

  AppQELplim();
  ~AppQELplim() override;

  // MIDlet
  void destroyApp(bool unconditional) override;
  void pauseApp() override;
  void startApp() override;

  // _IMainControl
  void _initializeMainControl() override;
  void _startMainLoop() override;
  void _pauseMainLoop() override;
  void _stopMainLoop() override;
  void _paintFrame(Reference<Graphics> graphics, int width, int height) override;

  // _ICommandSupport, except the soft keys of the command support
  void _initializeCommandSupport() override;
  void _commandsChanged() override;
  void _performBufferedCommands() override;

  // IThreadSupport, Runnable, ICustomLifetimeSupport
  void runThread_VmStopDetection() override;
  void runThread_Initialization() override;
  void run() override;
  void applicationPaused() override;
  void applicationResumed() override;

  // The application's own virtual operations (the tilt-visibility hooks
  // among them belong to the input).
  virtual void _stopOldPlayer();
  virtual bool _isVmStopDetectionEnabled(long long time);
  virtual void _talvorDestroyApp(bool unconditional);
  virtual void _talvorStartApp();
  // Tells a MIDlet-Data-Size that is no byte count, and what it comes to.
  void _tellABadDataSize();
  virtual Reference<String> getTextForView_ShowCredits();
  virtual Reference<String> getTextForView_ShowCreditsQelEMEA();
  virtual Reference<String> getTextForView_ShowCreditsQelUS();
  virtual void loadCustomResource(int task);
  virtual bool shouldLoadCustomResource(int task);
  virtual void loadAttackButtons();

  // View-flow operations of the start-up.
  void hook_initialize() override;
  void hook_setRevolutionModeSelected() override;
  void hook_tickPlatformInitialization() override;
  void hook_platformInitializationCompleted() override;

  static constexpr int SUPER_STATE_INITIAL = 0;
  static constexpr int SUPER_STATE_RUNNING = 1;
  static constexpr int SUPER_STATE_SUSPENDED = 2;
  static constexpr int PLATFORM_STRING_COUNT = 5;
  static constexpr int SPLASH_SCREEN_COUNT = 2;
  static constexpr int THREAD_COUNT = 3;
  // The platform initialisation raises its trigger this long after its
  // view was entered.
  static constexpr int PLATFORM_INITIALIZATION_MS = defaultpkg::PLATFORM_INITIALIZATION_MS;
  static constexpr int ITEM_STACK_SIZE = 72;
  static constexpr int VIEW_COMMAND_BYTES = 10;
  static constexpr int COMMAND_SLOT_COUNT = 6;
  static constexpr int TEST_MODE_BANNER_MS = 2500;

  // Start-up
  static Reference<AppQELplim> Instance;
  static Reference<javax::microedition::lcdui::Display> display;
  static Reference<AppCanvas> appCanvas;
  static int _applicationSuperState;
  // Pause, select, exit, resume and landscape labels, from Config.
  static ArrayReference<Reference<String>> _platformStrings;
  static ArrayReference<Reference<Image>> _splashScreens;
  static ArrayReference<Reference<java::lang::Thread>> _threads;
  // Grows from 0: stages 0 to 5, then the completion test on every tick.
  static int _platformInitializationState;
  static bool _platformInitialized;

  static void _initializeRoot(Reference<AppQELplim> app);
  static void _initPlatformBasicData();
  static void _prepareInitialization();
  static void startThread(int slot, int priority);

  // Main loop and application states
  static int tickInterval;
  static int tickNumber;

  static void _tick();
  static void _hideNotify();
  static void _showNotify();
  static void _resumeFromSuspendedState();
  static void _pauseAppImpl();
  static void _startAppImpl(bool firstStart);

  // Frame painting
  static Reference<Graphics> graphics;
  static bool _repaintRequested;
  static bool _fullRepaintInternal;
  static bool _fullRepaintPublic;
  static int _lastPaintTime;
  static bool _viewAlreadyPainted;
  // tickNumber when the current view was entered: a touch pressed before
  // it was made on the screen that was there.
  static int _viewEntryTick;

  static void _paintAppCanvas(Reference<Graphics> graphics, int width, int height);
  static void _paintView(Reference<Graphics> graphics);
  static void prePaint(Reference<Graphics> graphics);
  static void postPaint();
  static void requestRepaint(bool full);
  static bool isFullRepaint();
  static void displaySizeChanged();

  // ---- end of frame ----

  // ---- Database (AppQELplim_database.cpp): the "/db" tables ----
  static Reference<String> _DATABASE_RESOURCE_NAME;
  // Per table all values, row after row, and the column count.
  static ArrayReference<ArrayReference<int>> _dbTables;
  static ArrayReference<int> _dbRowSizes;
  // The text of the last fault found in the tables.
  static std::string _databaseError;

  static void _initializeDatabase();
  static void _loadDatabaseTables();
  // Reads the tables from the first `length` bytes of `data`. Null when they
  // are all there; otherwise what is wrong, and nothing has been stored.
  static const char* _parseDatabaseTables(const char* data, int length);
  // Null when the tables the game reads are all there, with the rows and
  // columns it reads, and every value is one the code reading it can take;
  // otherwise what is wrong, naming the table, and for a value its row and
  // column.
  static const char* _checkDatabaseTables();
  // Stores and returns the fault of a value: "table T (name) row R column C:
  // what".
  static const char* _tableValueFault(int table, int row, int column, const std::string& what);
  // Unchecked: the caller keeps table, row and column inside the table.
  static int readDatabase(int table, int row, int column) {
    return _dbTables[table][row * _dbRowSizes[table] + column];
  }
  // 0 for a table without columns.
  static int _getRowCount(int table);

  // ---- end of database ----

  // ---- Arithmetic (AppQELplim_arithmetic.cpp): game arithmetic, time ----
  //
  // Exact integer helpers; no floating point, so the world replays bit for
  // bit. Values are 32-bit and wrap. World values are 20.12 fixed point
  // (4096 is 1.0). A world vector packs x in the high and y in the low 32
  // bits of a 64-bit value, the halves independent. Angles have 512 steps
  // per turn, 0 along +x, 128 along +y.

  static constexpr int PIXEL_SIZE_FP = 1536;  // one screen pixel in world units
  static constexpr int CELL_SIZE_FP = unitformat::CELL_SIZE_FP;  // one grid cell, 32 pixels

  // Quarter-wave sine, indices 0 to 128, 65536 is 1.0.
  static com::kestrovane::memory::ArrayReference<int> _sin;
  // State of the seeded effect generator.
  static int effect_randseed;

  // A new sine table, made by rotating a 64-bit vector in 24-bit fixed point
  // by pi/256 per entry, so every platform gets the same table.
  static com::kestrovane::memory::ArrayReference<int> _createSinTable();

  static int normalizeAngle(int a);
  static int addAngles(int a, int b);
  static int abs(int a);  // -2^31 stays -2^31
  static int max(int a, int b);
  static int min(int a, int b);
  // The lower bound is tested first, so lo wins when lo > hi.
  static int limitBetween(int v, int lo, int hi);

  static int intToFixed(int n);
  static int multiply(int a, int b);  // rounds toward minus infinity
  static int divide(int a, int b);    // truncates; b must not be 0
  static int sqrtI(int a);            // floor(sqrt(a)) for 0 <= a < 2^30
  static int sqrtF(int a);            // floor(sqrt(a * 4096))

  static long long vector(int x, int y);
  static int x(long long v);
  static int y(long long v);
  static long long add(long long a, long long b);
  static long long subtract(long long a, long long b);
  static int dotProduct(long long a, long long b);
  // A vector exactly `len` long is not shorter.
  static bool isShorterThan(long long v, int len);
  static int toViewX(long long v);
  static int toViewY(long long v);

  static int sin(int angle, int radius);
  static int cos(int angle, int radius);
  // Angle 128 gives (0, -radius), up the screen: the opposite sense of y
  // from angle().
  static long long polarToVector(int angle, int radius);
  static int angle(long long v);

  // Mix of two 0xRRGGBB colours, weight t/256 on c2; the top byte is 0.
  static int blendColors(int c1, int c2, int t);

  static void setRandomSeed(int s);
  // Depends only on the seed and the n passed, so seeded effects replay.
  static int getSeededRandom(int n);
  // 0 to n - 1 from the shared generator; n must not be 0.
  static int getPositiveRandom(int n);

  // Time
  //
  // The application clock, and game time in ms (60 per game step).
  static Reference<Clock> _clock;
  static int gameClock;

  static int getGlobalTime();
  static int getGameTime();

  // ---- end of arithmetic ----

  // ---- Resources (AppQELplim_resources.cpp): the save store's name ----

  // The save record's record store: the project name + "gd".
  static Reference<String> GAME_DATA_STORE;

  // ---- end of resources ----

  // ---- Resource buffer (AppQELplim_resourcebuffer.cpp): whole and piece loads ----

  static constexpr int RESOURCE_BUFFER_SIZE = 1330050;
  static constexpr int RESOURCE_HEADER_SIZE = 3;

  // Shared by every loader; valid until the next load.
  static ArrayReference<char> resourceBuffer;

  // The number of bytes read into resourceBuffer, or -1 when there is no
  // such resource or it could not be read (its stream failed, so what
  // arrived is not all of it); _resourceFault says which, for a message.
  static int loadResourceToResourceBuffer(Reference<String> name);
  // Why the last whole-resource load gave -1: "the resource is missing" or
  // "the resource cannot be read (reason)"; empty after one that worked.
  static std::string _resourceFault;
  // Piece `index` of a file of length-prefixed pieces into the start of
  // resourceBuffer: its length (what arrived, when the file ends inside
  // it), or 0 (the buffer untouched) when there is no such piece.
  static int loadResourceToResourceBuffer(Reference<String> name, int index, bool skipHeader);
  static int _readFully(Reference<java::io::DataInputStream> in, ArrayReference<char> b, int offset, int length);

  // ---- end of resource buffer ----

  // ---- Loader (AppQELplim_loader.cpp): resource groups and custom tasks ----

  // The groups themselves are RESOURCE_GROUP_* of ViewFlowCodes.h. Every
  // run but the outro's keeps these: all but the outro's and bit 32.
  static constexpr int RESOURCE_GROUPS_KEPT = 0x1FD7;
  static constexpr int CUSTOM_RESOURCE_STORE_GAME_DATA = 1;
  static constexpr int CUSTOM_RESOURCE_RESTORE_GAME_DATA = 2;
  static constexpr int CUSTOM_RESOURCE_RESET_PROGRESS = 4;
  static constexpr int CUSTOM_RESOURCE_LOAD_LEVEL = 8;
  static constexpr int CUSTOM_RESOURCE_RESET_GAME = 16;
  static constexpr int CUSTOM_RESOURCE_ATTACK_BUTTONS = 64;
  static constexpr int LOADING_MIN_MS = 1000;
  static constexpr int ATTACK_BUTTON_COUNT = 8;

  static int customResources;
  static int _customResourceTasks;
  static int _resourceGroupsToLoad;
  static bool _forceTicker;
  static bool _isPrepareCustomResourceLoadingCalled;
  static long long _groupsLoadStartTime;
  static bool _outfitsLoaded;
  static bool _soundsLoaded;
  static bool _stringsLoaded;
  static bool _customResourcesLoaded;
  // The open stream and the item cursor of the phase in progress.
  static Reference<java::io::DataInputStream> _resourceStream;
  static int _nextResourceToLoad;
  // A store of the save record failed in this loading run.
  static bool saveFailed;
  static Reference<Image> EXTRACONTENT_ATTACK_BUTTON_1;
  static Reference<Image> EXTRACONTENT_ATTACK_BUTTON_2;
  static Reference<Image> EXTRACONTENT_ATTACK_BUTTON_3;
  static Reference<Image> EXTRACONTENT_ATTACK_BUTTON_4;
  static Reference<Image> EXTRACONTENT_ATTACK_BUTTON_5;
  static Reference<Image> EXTRACONTENT_ATTACK_BUTTON_6;
  static Reference<Image> EXTRACONTENT_ATTACK_BUTTON_7;
  static Reference<Image> EXTRACONTENT_ATTACK_BUTTON_8;
  // The names reportFallback has already named in this run.
  static std::set<std::string> _reportedFallbacks;

  // True on the tick the run completes (the trigger is then set).
  static bool tickLoading(int groups, int custom);
  static bool tickLoader(int groups);
  static bool _tickLoaderImpl(int groups);
  static bool _loadNextResource();
  // One line on standard error, the first time a resource the game can do
  // without is missing or damaged (the game then uses its fallback).
  static void reportFallback(const std::string& what, const std::string& name, const char* fallback);
  static Reference<Image> loadImage(Reference<String> name);

  int prepareCustomResourceLoading(int customResources) override;
  bool loadNextCustomResource() override;
  void runThread_ResourceLoader() override;
  void hook_tickLoadOutro() override;
  void hook_tickLoadMenuAndSave() override;
  void hook_tickLoadGame() override;
  void hook_prepareResourceLoading() override;
  void hook_tickResetGame() override;
  void hook_tickExitOptions() override;
  void hook_tickLoadBasicResources() override;
  void hook_tickLoadMenuResources() override;
  void hook_tickLoadLocalHighScore() override;

  // ---- end of loader ----

  // ---- Outfits (AppQELplim_outfits.cpp): outfits, images, drawing outfits ----

  static constexpr int OUTFIT_SLOT_COUNT = 170;

  static Reference<String> _DEFAULT_OUTFIT_RESOURCE;
  static Reference<String> _DEFAULT_OUTFIT_PIXEL_DATA_RESOURCE;
  // Slot i: the record of outfit i, or null.
  static ArrayReference<ArrayReference<char>> _outfits;
  static int _outfitImageSpecCount;
  static ArrayReference<ArrayReference<char>> _outfitImageSpecs;
  static ArrayReference<Reference<Image>> _outfitImages;
  static ArrayReference<bool> _outfitImagesToLoad;
  // Read and kept; nothing applies them.
  static ArrayReference<ArrayReference<char>> _palettes;
  static ArrayReference<ArrayReference<char>> _trnsChunks;
  static bool _shouldSkipOutfitImageData;
  static bool _hasCachedImageData;
  static int _pngImageSizeCache;

  static void _initOutfitSupport();
  static int getOutfitWidth(int id);
  static int getOutfitHeight(int id);
  static int getOutfitXOffset(int id);
  static int getOutfitYOffset(int id);
  static int _imageSpecReferenceCount(int id);
  static int _imageSpecIndex(int id, int k);
  static int _outfitImageDataIndex(int spec);
  static int _prepareOutfitResourceLoading();
  static bool _loadNextImage();
  static bool _loadNextImageImpl();
  static void _loadOutfitImageData(bool reuse);
  static Reference<Image> _loadPngImage(bool reuse);
  static Reference<Image> _createImageFromPngData(ArrayReference<char> data, int length);
  static bool _hasAlreadyLoadedImageData(int pixelIndex, int spec);
  static int _readOutfitImageDataSize();

  static void drawOutfit(Reference<Graphics> g, int id, int x, int y);
  static void drawOutfit(Reference<Graphics> g, int id, int x, int y, int t);
  static void drawOutfit(Reference<Graphics> g, int id, int x, int y, int w, int h, int t);
  static void _drawOutfit(Reference<Graphics> g, int id, ArrayReference<char> outfit, int x, int y, int t);
  static void _drawImage(Reference<Graphics> g, Reference<Image> image, int x, int y, int anchor, int transform);
  static void _paintTile(Reference<Graphics> g, int x, int y, int w, int h, Reference<Image> image, int k,
                         int transform);

  // ---- end of outfits ----

  // ---- Sound (AppQELplim_sound.cpp): index, command queue, channels ----
  //
  // 33 sound slots described by "/audio", each with its file name, its
  // loaded data and a game player. Every request becomes one SoundCommand
  // word (kind 31..28, slot 27..22, volume 21..15, fade ms 14..0) in a queue
  // of 16, processed at the start of the next main-loop tick. Channels:
  // effects, music, ambience, each with a level 0 to 4, 0 meaning off.

  static constexpr int SOUND_SLOT_COUNT = 33;
  static constexpr int SOUND_CHANNEL_COUNT = 3;
  static constexpr int CHANNEL_EFFECTS = 0;
  static constexpr int CHANNEL_MUSIC = 1;
  static constexpr int CHANNEL_AMBIENCE = 2;
  static constexpr int SOUND_QUEUE_SIZE = 16;
  static constexpr int MAX_POLYPHONY = 4;
  static constexpr int SOUND_INDEX_ALL = 63;
  static constexpr int SOUND_PLAY_EFFECT = 1;
  static constexpr int SOUND_PLAY_MUSIC = 2;
  static constexpr int SOUND_PLAY_AMBIENCE = 3;
  static constexpr int SOUND_STOP_EFFECT = 4;
  static constexpr int SOUND_STOP_MUSIC = 5;
  static constexpr int SOUND_STOP_AMBIENCE = 6;
  static constexpr int SOUND_STOP_ALL_KIND = 7;
  static constexpr int SOUND_STOP_ALL = 0x7FC00000;
  static constexpr int SOUND_STOP_ALL_EFFECTS = 0x4FC00000;
  static constexpr int SOUND_STOP_ALL_MUSIC = 0x5FC00000;
  static constexpr int SOUND_STOP_ALL_MUSIC_FADE = 0x5FC003E8;
  static constexpr int SOUND_STOP_ALL_AMBIENCE_FADE = 0x6FC003E8;
  static constexpr int MENU_MUSIC = 0;
  static constexpr int DISTRICT_MUSIC = 6;
  static constexpr int MISSION_MUSIC = 10;

  // Index and sound files
  static Reference<String> _AUDIO_RESOURCE_NAME;
  static Reference<String> _AUDIO_RESOURCE_PREFIX;
  static bool _soundsInitialized;
  static ArrayReference<Reference<IAudioFile>> _soundFiles;
  // The slot's file name while it is loaded.
  static ArrayReference<Reference<java::lang::Object>> _soundObjects;
  static ArrayReference<Reference<AudioPlayer>> _soundPlayers;

  // Queue and channels
  static ArrayReference<int> _soundCommands;
  static int _soundCommandCount;
  static int _currentPolyphony;
  static ArrayReference<bool> _soundsOn;
  static ArrayReference<int> _volumeLevel;
  static ArrayReference<int> _previousVolumeLevel;
  static ArrayReference<bool> _volumeChanged;
  static ArrayReference<int> _currentSound;
  static int currentGameMusic;

  void _initSoundSupport() override;
  Reference<AudioPlayer> _createPlayer() override;
  Reference<IAudioFile> _createAudioFile(int id, int type, int fileType, int priority, bool looped, bool manipulable,
                                         int objectIndex, int offset) override;
  bool _isAnySoundPlaying() override;

  // Parses "/audio" once; a missing or damaged index ends the start-up.
  static void _loadAudioData();
  // Null when the index was read into _soundFiles; otherwise what is wrong.
  static const char* _parseAudioIndex(const char* data, int length);
  static Reference<String> _getSoundFileName(Reference<IAudioFile> descriptor);
  static Reference<java::lang::Object> _loadSound(int slot);
  static void initializeSoundData(int slot, Reference<java::lang::Object> data);
  static bool _isValidType(int type, int slot);
  static bool _isNecessaryToLoadDueToReferencer(int objectIndex, int slot);
  // The loader's sound phase: prepared once per new request, then one step
  // per slot after opening the stream.
  static int _prepareSoundResourceLoading();
  static void _openSoundDataStreamIfNeeded();
  static void _closeSoundDataStreamIfExists();
  static bool _loadNextSound();

  // Returns the word, queued unless 16 are waiting.
  static int _controlSound(int command);
  static void _tickAudioCommands();
  static void _removeConflictingCommands();
  static void _executeCommands();
  static bool _commandPlay(int command);
  static void _commandStop(int command);
  static void _commandStopAllSounds();
  static Reference<AudioPlayer> _stopLowPriorityPlayer(int sound);
  static Reference<AudioPlayer> _getPlayerPlaying(int sound);
  static void _refreshSound(int channel);

  static bool isSoundEffectsOn();
  static bool isMusicOn();
  static bool isAmbienceOn();
  static int _getVolumeLevel(int channel);
  static bool _isVolumeChanged(int channel);
  static void _setSoundsOn(bool on, int channel);
  static void _setVolumeLevel(int level, int channel);
  static void adjustVolume(int delta);

  static void playEffect(int sound, bool randomVolume);
  static void playSoundEffect(int sound, int volume);
  static void playMusic(int sound, int volume, int fade);
  static void playGameMusic();
  static void changeMusic(int music);

  void hook_playMenu() override;
  void hook_playVictory() override;
  void hook_exitGetMoreGames() override;
  void hook_setSoundsOn() override;
  void hook_setSoundsOff() override;
  void hook_adjustSelectedOption() override;
  void hook_stopMusic() override;
  void hook_resumeMusic() override;
  void hook_toggleSounds() override;

  // ---- end of sound ----
  // ---- Fonts (AppQELplim_fonts.cpp): bitmap fonts and font metrics ----
  //
  // Thirteen fonts by id; every text is measured and drawn through them.

  static constexpr int FONT_COUNT = 13;

  static Reference<String> _FONTS_RESOURCE_NAME_PREFIX;
  static ArrayReference<ArrayReference<char>> _fonts;
  static ArrayReference<Reference<javax::microedition::lcdui::Font>> _systemFonts;
  static ArrayReference<ArrayReference<short>> _characterInfo;
  static ArrayReference<ArrayReference<char>> _characterData;
  static ArrayReference<ArrayReference<short>> _accentedCharacterInfo;
  static ArrayReference<ArrayReference<char>> _accentedCharacterData;
  static ArrayReference<ArrayReference<short>> _adjustedCharSpacingInfo;
  static ArrayReference<ArrayReference<char>> _adjustedCharSpacingData;

  static void _initFontSupport();
  // Builds every font table from the bytes of "/fnt". Null when they are
  // sound; otherwise what is wrong, and the tables are left empty.
  static const char* _parseFonts(const char* data, int length);
  // Null when every bitmap font's glyph and accent outfits have records.
  static const char* _checkFontOutfits();
  static int _readTablePieces(int index, ArrayReference<ArrayReference<char>> data,
                              ArrayReference<ArrayReference<short>> info, int pos);
  static int _getGlyphForChar(int font, unsigned short c);
  static int _getAccentForChar(int font, unsigned short c);
  static bool _refersToUndefinedGlyphs(Reference<String> text, int font);
  static int charWidth(int font, unsigned short c);
  static int charSpacing(int font, unsigned short c);
  static int substringWidth(int font, Reference<String> text, int offset, int length);
  static int stringWidth(int font, Reference<String> text);
  static int getFontHeight(int font);
  static int getBaselinePosition(int font);
  static int _charWidth_BitmapFont(int font, unsigned short c);
  static int _charSpacing_BitmapFont(int font, unsigned short c);
  static int _stringWidth_BitmapFont(int font, Reference<String> text, int offset, int length);
  static int _getFontHeight_BitmapFont(int font);
  static int _getBaselinePosition_BitmapFont(int font);
  static int _glyphOutfit(int font);
  static int _accentOutfit(int font);

  int drawString_CustomFont(int font, Reference<Graphics> g, Reference<String> text, int offset, int count, int x,
                            int y, int anchor) override;
  int charWidth_CustomFont(int font, unsigned short c) override;
  int stringWidth_CustomFont(int font, Reference<String> text, int offset, int length) override;

  // ---- end of fonts ----

  // ---- Text (AppQELplim_text.cpp): layout, markup and drawing ----

  static unsigned short _currentAlignment;
  static ArrayReference<short> _noScrollLineLengths;
  static int currentColorIdx;

  static int nextLine(int font, int width, Reference<String> text, int start);
  static int getTextHeight(int width, int maxHeight, Reference<String> text, int headingFont, int normalFont);
  static int _getFontForLine(int previousFont, Reference<String> text, int lineStart, int headingFont,
                             int normalFont);
  static void _updateCurrentAlignment(Reference<String> text, int position);
  static int _findTag(Reference<String> text, unsigned short letter, int from, int to);
  static bool _isSoftHyphenedString(Reference<String> text);
  static void _drawSingleLine(Reference<Graphics> g, int font, Reference<String> text, int start, int length,
                              int shown, int x, int y, int anchor, bool softHyphens, int boxWidth);
  static int _drawMultiLineString(Reference<Graphics> g, int x, int y, Reference<String> text, int start,
                                  ArrayReference<short> lineLengths, int shown, int firstLine, int lineCount,
                                  int headingFont, int normalFont, int anchor, bool softHyphens);
  static void drawMultiLineStringNoScroll(Reference<Graphics> g, int x, int y, int width, int height,
                                          Reference<String> text, int headingFont, int normalFont, int anchor,
                                          bool softHyphens);
  static void drawMultiLineStringNoScroll(Reference<Graphics> g, int x, int y, int width, int height,
                                          Reference<String> text, int headingFont, int normalFont, int anchor);
  static int drawSubstring(int font, Reference<Graphics> g, Reference<String> text, int offset, int count, int x,
                           int y, int anchor);
  static int drawSubstring(int font, Reference<Graphics> g, ArrayReference<unsigned short> text, int offset,
                           int count, int x, int y, int anchor);
  static int _drawSubstring_BitmapFont(int font, Reference<Graphics> g, Reference<String> text, int offset,
                                       int count, int x, int y, int anchor);
  static int _drawSubstring_SystemFont(int font, Reference<Graphics> g, Reference<String> text, int offset,
                                       int count, int x, int y, int anchor);
  static int drawString(int font, Reference<Graphics> g, Reference<String> text, int x, int y, int anchor);
  static int drawString(int font, Reference<String> text, int x, int y, int anchor);
  static int drawItemName(int font, Reference<String> text, int anchor);
  static int _nextLineLength(Reference<javax::microedition::lcdui::Font> font, int width, Reference<String> text,
                             int start);
  static int _isValidTextBoxContent(Reference<String> text, int width, int headingFont, int normalFont,
                                    bool textBox);

  int drawString_coloredFont(Reference<Graphics> g, Reference<String> text, int offset, int count, int x, int y,
                             int anchor) override;
  virtual int drawColoredString(Reference<Graphics> g, Reference<String> text, int offset, int count, int x,
                                int y, int anchor);

  // ---- end of text ----

  // ---- Strings (AppQELplim_strings.cpp): the string table, languages, formatting ----

  static constexpr int LOADED_STRING_COUNT = STRING_COUNT;

  static ArrayReference<Reference<String>> _loadedStrings;
  static ArrayReference<int> _stringOffsets;
  static int _alreadySkippedBytes;
  static Reference<java::lang::StringBuffer> sb;

  static Reference<String> _getStringResourceName();
  static void _initStringSupport();
  // Fills _stringOffsets from the bytes of the string file. Null when the
  // file is sound; otherwise what is wrong, and no offset is set.
  static const char* _parseStringIndex(const char* data, int length);
  static int _prepareStringResourceLoading();
  static void _openStringDataStreamIfNeeded();
  static bool _loadNextString();
  static void initStringBuffer(Reference<String> text);
  static void expandTag(Reference<java::lang::StringBuffer> buffer, int n, Reference<String> value);
  static Reference<String> expandStringWithString(int id, Reference<String> value);
  static Reference<String> getTimeString(int ms);
  static Reference<String> convertStringToUnicode(Reference<String> s);
  static ArrayReference<Reference<String>> getSupportedLanguages();

  int getLanguageCount() override;
  Reference<String> getLanguageCode() override;
  int getSelectedLanguageIndex() override;
  void changeLanguage(int index) override;
  bool isInLanguageMenu() override;
  void _setSelectedLanguage(int index) override;
  int getListItemCount_Language() override;
  Reference<String> getListItemLabel_Language(int i) override;
  virtual void hook_prepareLanguageChange();

  // ---- end of strings ----

  // ---- Text boxes (AppQELplim_textboxes.cpp); the box itself is TextBox ----

  static void _initTextBoxSupport();
  static void _setUpTextBoxForCurrentState();
  bool hook_isMoreText() override;
  bool hook_isNotMissionSpeechAndMoreText() override;

  // ---- end of text boxes ----

  // ---- Checks (AppQELplim_checks.cpp): the debug checks of strings and fonts ----

  static Reference<String> _STRING_CHECK_RESOURCE_NAME;
  static Reference<String> _stringCheckResult;
  static int _fontToCheck;
  static Reference<String> _fontCheckString;

  // Null when the bytes of "/$check" are a sound rule list (element and
  // font ids in range, ended by -1); otherwise what is wrong.
  static const char* _parseStringCheckRules(const char* data, int length);
  static int _validateString(Reference<String> text, int headingFont, int normalFont, int element, bool textBox,
                             bool scrolling);
  static void _checkStrings();
  static void _checkBitmapFonts();
  static void _paintFontCheckResults(Reference<Graphics> graphics, int width, int height);
  static void _paintStringCheckResults(Reference<Graphics> graphics, int width, int height);

  // ---- end of checks ----

  // ---- World (AppQELplim_world.cpp): the world and its rules ----
  //
  // The least that lets the frame run: no world, and its predicates false.
  // Replaced by the world in AppQELplim_world.cpp.

  static Reference<Unit> avatar;
  static bool messageWaiting;
  static int paintedBuildingTilesCount;
  static int totalBuildingTilesCount;
  static int plimSize;
  static int plimColor;
  // Read by the heads-up display and the menus.
  static constexpr int GAME_COLORS[9] = {0x0B9FFF, 0xCC33CC, 0xFF3200, 0xFB7100, 0xFFE400,
                                         0x1DF70D, 0x84380B, 0xB3B3B3, 0x434343};
  // 7 while no building is coloured.
  static int mostColoredIndex;
  static int missionTimeLeft;

  static void initRevolutionaryMissions();
  static void initPlimLetters();

  // Named by the rules and progress; the level load fills or calls them
  // (their owners complete them).
  static bool exitGateOpened;
  static int leachBotsCollected;
  static int currentTutorialStep;
  static int currentLevelGrixAgentSquashed;
  static int districtTileSetOffset;
  static bool tutorial;
  static int paintedBuildingCount;
  static int currentRevolutionaryFrame;
  static Reference<String> buildingColoredPercentageString;
  static Reference<String> messageText;
  static Reference<String> simpleMsg;
  static Reference<String> nextSimpleMsg;
  static int speechOpenTime;
  static ArrayReference<char> buildingsColoredPerColor;
  static ArrayReference<char> buildingsColoredPerColorInTutorial;
  // Landmarks, 4 each; landmarkColorIds 4 x 8.
  static ArrayReference<char> landmarkNames;
  static ArrayReference<char> landmarkRequiredColors;
  static ArrayReference<char> landmarkRequiredSize;
  static ArrayReference<int> landmarkRewards;
  static ArrayReference<ArrayReference<char>> landmarkColorIds;
  static ArrayReference<bool> landmarkColored;
  // Missions, 8 each; racingWaypoints 8 x 8 marker codes (255 none).
  static ArrayReference<int> missionTypes;
  static ArrayReference<int> timeLimits;
  static ArrayReference<int> rewardScores;
  static ArrayReference<int> rewardTimes;
  static ArrayReference<int> startTextIds;
  static ArrayReference<int> failedTextIds;
  static ArrayReference<int> successTextIds;
  static ArrayReference<int> afterMissionOpenGates;
  static ArrayReference<ArrayReference<int>> racingWaypoints;
  static ArrayReference<int> targetPaintMarkers;
  static ArrayReference<int> targetBuildingCounts;
  static ArrayReference<int> requiredColor;
  static ArrayReference<int> battleSpawningMarkers;
  static ArrayReference<int> battleGrixTypes;
  static ArrayReference<char> battleSpawningMarkerCount;
  static ArrayReference<char> targetBuildingMarkerCount;
  static int currentMissionId;
  static int missionStartTime;
  static bool missionCompleted;
  static bool missionFailed;
  static int nextRaceWaypoint;
  static int targetCompletedCount;
  static int revolutionaryMissionsUncompleted;
  static Reference<String> missionTimeLeftString;

  static void initLandmarks();
  static void setLandmarkBuilding(int index, int name, int color, int size, int reward, int spare,
                                  ArrayReference<char> partColors);
  static void createRevolutionaryMission(int type, int number, int timeLimit, int rewardScore, int rewardTime,
                                         int startText, int failedText, int successText, int spare, int gate,
                                         ArrayReference<int> waypoints, int paintMarker, int count, int color,
                                         int spawnMarker, int grixType, int spare2);
  static void openRevolutionaryDialog(int mission);
  static void avatarOverRaceWaypoint();
  static void updateTargetedSprite();
  // Called by the game step and the plim; their owners complete them.
  static int simpleMsgStartTime;
  // True when a message box opened; the step then ends.
  static bool handleMessageBox();
  static void tickRevolutionMission();
  static void openExitGates();
  static void openSimpleGameMessage(Reference<String> text, int kind);
  static void updateColoringStatistics();
  static void avatarOverTile(int col, int row);
  static void plimCollidedToBuilding(int col, int row, int tile, bool byHero);
  static void breakObstacle(int marker, int col, int row, bool byHero);
  static void disposeTileCanvas();

  void hook_setFirstLevelStartedAndResumeGameLogic() override;
  void hook_prepareGameResourceLoading() override;
  void hook_cleanUpLevelResources() override;
  void hook_startGameLogic() override;
  void hook_pauseGameLogic() override;
  void hook_resumeGameLogic() override;
  void hook_stopGameLogic() override;
  void hook_tickGame() override;
  void hook_acceptMission() override;
  bool hook_isFirstPlayedMission() override;
  bool hook_isMissionSpeech() override;

  // ---- end of world ----

  // ---- Game modes, level settings and progress (AppQELplim_progress.cpp) ----

  static constexpr int GAME_MODE_TRAINING = 0;
  static constexpr int GAME_MODE_REVOLUTION = 1;
  static constexpr int GAME_MODE_FREE_SPLASH = 2;

  // The level to play: district and level 0 to 3 each. Its level block is
  // 4 x district + level, plus 1 outside the training.
  static int currentGameMode;
  static int currentDistrict;
  static int currentLevel;
  // Per level index 4 x district + level.
  static ArrayReference<bool> unlockedRevolutionLevels;
  static ArrayReference<bool> unlockedFreeSplashLevels;
  // The revolution game: whether one runs, the level it plays next (-1, -1
  // after a reset), its running score and the block it began at.
  static bool revolutionExist;
  static int currentRevolutionDistrict;
  static int currentRevolutionLevel;
  static int revolutionGameScore;
  static int revolutionStartBlock;
  // The last five counted free splash levels, newest first: dominant colour
  // (255 none) and score.
  static ArrayReference<char> lastFreeSplashColors;
  static ArrayReference<int> lastFreeSplahsLevelScores;
  // Star bits per level block.
  static ArrayReference<char> levelStars;
  static int revolution80PercentScore;
  static int revolutionStatusAnimationTick;
  // Written by the level's settings command.
  static int leechBotRespawnTime;
  static int exitGateNumber;
  static int scoreRequiredToExit;

  static void initGameModes();
  static void setLevelSettings(int leechBotRespawnTimeMs, int exitGate, int reserved);

  void hook_resetRevolutionGame() override;
  void hook_setGameModeRevolution() override;
  void hook_setNextRevolutionMission() override;
  void hook_enterRevolutionStatus() override;
  void hook_setGameModeFreeSplash() override;
  void hook_setTrainingMission() override;
  void hook_setGameModeTraining() override;
  bool hook_isDistrictAvailable() override;
  bool hook_isLevelAvailable() override;
  bool hook_isTrainingMode() override;
  bool hook_isLastLevel() override;
  bool hook_isRevolutionSaved() override;
  bool hook_isFirstRevolutionMission() override;
  bool hook_isRevolutionFirstBlockInDistrict() override;
  bool hook_isFreeSplash() override;
  bool hook_isLevelPassed() override;
  bool hook_isLevelFailedAndRevolutionMode() override;

  // ---- end of progress ----

  // ---- Level results, stars, high scores, trophies (AppQELplim_progress.cpp) ----

  static constexpr int STAR_COMPLETED = 1;
  static constexpr int STAR_ALL_PAINTED = 2;
  static constexpr int STAR_ALL_MISSIONS = 4;
  static constexpr int STAR_TIME = 8;
  static constexpr int STAR_SCORE = 16;

  static constexpr int RESULT_STAR_COMPLETED = 0;
  static constexpr int RESULT_STAR_ALL_PAINTED = 1;
  static constexpr int RESULT_STAR_ALL_MISSIONS = 2;
  static constexpr int RESULT_STAR_TIME = 3;
  static constexpr int RESULT_STAR_SCORE = 4;
  static constexpr int RESULT_RECORD_TIME = 5;
  static constexpr int RESULT_TIME_BONUS = 6;
  static constexpr int RESULT_COLOR_BALANCE_BONUS = 7;
  static constexpr int RESULT_STAR_BONUS = 8;
  static constexpr int RESULT_VARIETY_BONUS = 9;
  static constexpr int RESULT_LEVEL_BEST = 10;
  static constexpr int RESULT_REVOLUTION_TOTAL = 11;
  static constexpr int RESULT_FREE_SPLASH_TOTAL = 12;
  static constexpr int RESULT_ROW_COUNT = 11;

  static constexpr int NEW_HIGH_SCORE_REVOLUTION_SCORE = 1;
  static constexpr int NEW_HIGH_SCORE_FREE_SPLASH_SCORE = 4;

  static int newStarsEarned;
  // The result rows of the last count: type (255 empty), value and the
  // application-clock time each is shown at.
  static ArrayReference<char> resultType;
  static ArrayReference<int> resultBonus;
  static ArrayReference<int> resultShowStarTimes;
  static int resultIndex;
  static int currentResultTotalScore;
  // Per level block: the best score of a completed level, the least time
  // used to complete it in ms.
  static ArrayReference<int> levelHighScores;
  static ArrayReference<int> levelRecordTimes;
  // 0 free splash, 1 revolution; 20 entries each, descending; bit 31 marks
  // the player's own.
  static ArrayReference<ArrayReference<int>> highScoresLists;
  static int newHighScoreIndex;
  static bool newHighscoreToBeViewed;
  static ArrayReference<bool> trophiesGained;
  static ArrayReference<bool> newTrophiesEarned;
  static bool newTrophiesToBeViewed;
  // Enemies squashed in revolution games, for ever.
  static int totalGrixAgentsSquashed;

  static void initLocalHighScoresAndTrophies();
  static void initResultShowing();
  static void calculateLevelResults(bool endGame);
  static void countLevelFinalScore(bool endGame);
  static void updateFreeSplashLevelData();
  static void setHighScore(int list, int score);

  void hook_calculateLevelResults() override;
  void hook_calculateLevelResultsAndEndGame() override;
  void hook_prepareNextResult() override;
  void hook_tickLevelResult() override;
  bool hook_isMoreResults() override;
  bool hook_isTrophiesEarned() override;

  // ---- end of results ----

  // ---- Save record (AppQELplim_save.cpp) ----
  //
  // The record's layout is in formats/SaveFormat.h.

  // The record has a game-mode block; set by the game-start and the
  // menu-and-save loading, cleared by a reset and by a failed restore.
  static bool gameExists;

  static void storeGameData(Reference<String> store);
  static void restoreGameData(Reference<String> store);
  // Each block writer and reader takes the record and the block's offset and
  // returns the offset after the block.
  static int storeOptions(const ArrayReference<char>& data, int offset);
  static int restoreOptions(const ArrayReference<char>& data, int offset);
  static int storeLocalHighScoresAndTrophies(const ArrayReference<char>& data, int offset);
  static int restoreLocalHighScoresAndTrophies(const ArrayReference<char>& data, int offset);
  static int storeGameMode(const ArrayReference<char>& data, int offset);
  static int restoreGameMode(const ArrayReference<char>& data, int offset);
  static int storeGameFile(const ArrayReference<char>& data, int offset);
  static int restoreGameFile(const ArrayReference<char>& data, int offset);

  int storePersistentData(Reference<String> store, ArrayReference<char> data, int offset) override;
  int restorePersistentData(Reference<String> store, ArrayReference<char> data, int offset) override;
  void restoringPersistentDataFailed(Reference<String> store) override;
  void storingPersistentDataFailed(Reference<String> store) override;

  // ---- end of save record ----

  // ---- World core: sprite engine (AppQELplim_sprites.cpp), cell grid
  // (AppQELplim_cells.cpp), level block and set-up (AppQELplim_level.cpp);
  // the presentation seam's operations are in AppQELplim_presentation.cpp,
  // AppQELplim_tilecanvas.cpp and AppQELplim_effects.cpp ----

  // The codes of a level and its world: defaultpkg/formats/LevelFormat.h.
  static constexpr int MAX_GRID_SIZE = levelformat::MAX_GRID_SIZE;
  static constexpr int MAX_SPRITES = levelformat::MAX_SPRITES;
  static constexpr int TILE_BUILDING = levelformat::TILE_BUILDING;
  static constexpr int TILE_STYLE_MASK = levelformat::TILE_STYLE_MASK;
  static constexpr int TILE_COLOR_MASK = levelformat::TILE_COLOR_MASK;
  static constexpr int TILE_TYPE_MASK = levelformat::TILE_TYPE_MASK;
  static constexpr int TILE_VARIANT = levelformat::TILE_VARIANT;
  static constexpr int GROUND_GREY_GRASS = levelformat::GROUND_GREY_GRASS;
  static constexpr int GROUND_WATER = levelformat::GROUND_WATER;
  static constexpr int GROUND_ANY = levelformat::GROUND_ANY;
  static constexpr int GROUND_PAINTED_GRASS = levelformat::GROUND_PAINTED_GRASS;
  static constexpr int COLOR_BLUE = levelformat::COLOR_BLUE;
  static constexpr int COLOR_YELLOW = levelformat::COLOR_YELLOW;
  static constexpr int COLOR_RED = levelformat::COLOR_RED;
  static constexpr int COLOR_BROWN = levelformat::COLOR_BROWN;
  static constexpr int COLOR_NONE = levelformat::COLOR_NONE;
  static constexpr int COLOR_DARK = levelformat::COLOR_DARK;
  static constexpr int MARKER_DONE = levelformat::MARKER_DONE;
  static constexpr int MISSION_PAINT_TARGETS = levelformat::MISSION_PAINT_TARGETS;
  static constexpr int KIND_AVATAR = levelformat::KIND_AVATAR;
  static constexpr int KIND_CIVILIAN = levelformat::KIND_CIVILIAN;
  static constexpr int KIND_LETTER = levelformat::KIND_LETTER;
  static constexpr int KIND_REVOLUTIONARY = levelformat::KIND_REVOLUTIONARY;
  static constexpr int EXIT_INDICATOR_COLOR = 0xF712AE;
  static constexpr int EFFECT_SLOT_COUNT = 8;

  // The world's reports to the presentation. The world never draws: it
  // calls these presentation operations, whose least behaviour passes each
  // report to `presentationSeam` when one is set (tests record them there).
  class PresentationSeam {
   public:
    virtual ~PresentationSeam() = default;
    virtual void invalidateCell(int col, int row) { (void)col, (void)row; }
    virtual void setBuildingUnderColoring(int col, int row, int color) { (void)col, (void)row, (void)color; }
    virtual void effectCreated(int slot, int type, int x, int y, int seed, int param1) {
      (void)slot, (void)type, (void)x, (void)y, (void)seed, (void)param1;
    }
    virtual void resolveSurroundings() {}
    virtual void makeTileCanvas() {}
    virtual void initBuildingColoring() {}
  };
  static PresentationSeam* presentationSeam;

  static void invalidateCell(int col, int row);
  static void setBuildingUnderColoring(int col, int row, int color);
  // The slot used, -1 when all eight are busy.
  static int createEffect(int type, int x, int y, int seed, int param1);
  static int createEffect(int type, long long location);
  static int createSmashBot(long long location, int colorIndex);
  static void resolveSurroundings();
  static void makeTileCanvas();
  static void initBuildingColoring();

  // Cell grid
  static int colCount;
  static int rowCount;
  // A tile byte, or (negative) the id of the cell's top sprite.
  static ArrayReference<char> cells;
  static ArrayReference<char> markers;
  static ArrayReference<char> trailsOnCells;
  static ArrayReference<ArrayReference<int>> alreadyCheckedTable;
  static int avatarWaterTime;
  static int lastBuildingRequiredColor;
  static ArrayReference<char> waypointCols;
  static ArrayReference<char> waypointRows;

  static int toColOrRow(int v);
  static int getCellCenter(int c);
  static long long getCellCenter(int col, int row);
  static bool isInsideGrid(long long v);
  static char getTile(int col, int row);
  static char getTileInsideGrid(int col, int row);
  static void setTile(int col, int row, char tile);
  static void colorBuildingTile(int col, int row, int color);
  static void updateTileType(int col, int row, char type);
  static char getMarkerInsideGrid(int col, int row);
  static void setMarker(int col, int row, char code);
  static bool isCollidingTile(int tile, int marker);
  static bool isCollidingCell(int col, int row);
  static bool isWalkableTile(int col, int row);
  static bool isAvatarOnWater();
  static int getBuildingBorderCount(int col, int row, int borderType);
  static void loadMarker(char col, char row, char byte);
  static void createStaticSprite(char kind, int col, int row, int parameter);
  static void createEnemySprite(char kind, int col, int row, int parameter);
  static void createAvatar();

  // Sprite engine
  static ArrayReference<Reference<Sprite>> _spriteIdTable;
  static char _nextSpriteIdTableIndex;
  static int _spriteCount;
  static Reference<Sprite> _firstSprite;
  static Reference<Sprite> _lastEnemySprite;
  static int _lastEnemy;
  static Reference<Sprite> targettedSprite;

  static void initSpriteEngine();
  static void cleanSprites();
  static void _addSprite(Reference<Sprite> sprite);
  static void _removeSprite(Reference<Sprite> sprite);
  static void _movingSprite(Reference<Sprite> sprite, long long oldLocation);
  static void tickSprites();
  static Reference<Sprite> getFirstSpriteAt(int col, int row);
  static Reference<Sprite> getSpriteForId(char id);
  static void allocateSpriteId(Reference<Sprite> sprite);
  // False when the sprite is refused.
  static bool _addingSprite(Reference<Sprite> sprite);
  static void removeDisposableSprite();
  static void _linkSprite(Reference<Sprite> sprite, Reference<Sprite> previous, Reference<Sprite> next);
  static void _unlinkSprite(Reference<Sprite> sprite);
  static void _removingSprite(Reference<Sprite> sprite);
  static void addSpriteToGrid(Reference<Sprite> sprite);
  static void removeSpriteFromGrid(Reference<Sprite> sprite, int col, int row);

  // Level block and set-up
  static Reference<String> LEVELS_RESOURCE;
  static int buildingAreasInXDirection;
  static int buildingAreasInYDirection;
  static int buildingAreaWidth;
  static int buildingAreaHeight;
  static int totalBuildingCount;
  static ArrayReference<int> buildingCoordinates;
  static ArrayReference<char> buildingTypes;
  static ArrayReference<char> buildingWallPaintDirections;
  static ArrayReference<ArrayReference<char>> buildingsOnAreas;
  static int borderCount;
  static ArrayReference<char> borderTypes;
  static ArrayReference<char> borderMinCols;
  static ArrayReference<char> borderMaxCols;
  static ArrayReference<char> borderMinRows;
  static ArrayReference<char> borderMaxRows;
  // Effect slots: type in the low byte and age in the high 16 bits of
  // _data, -1 free.
  static ArrayReference<int> _data;
  static ArrayReference<int> effectX;
  static ArrayReference<int> effectY;
  static ArrayReference<int> effParam0;
  static ArrayReference<int> effParam1;
  static int effectCount;
  // Direction indicators (indicatorColors -1 empty) and water indicator
  // cells (255 empty).
  static ArrayReference<int> indicatorColors;
  static ArrayReference<char> indicatorCols;
  static ArrayReference<char> indicatorRows;
  static ArrayReference<bool> isMissionIndicator;
  static ArrayReference<char> indicatorParam;
  static ArrayReference<char> waterIndicatorCols;
  static ArrayReference<char> waterIndicatorRows;
  static int currentIndicatorCount;
  static int exitIndicatorIdx;
  static ArrayReference<char> plimLetterCols;
  static ArrayReference<char> plimLetterRows;
  static int plimLetterLocationsCount;
  static ArrayReference<bool> collectedLetters;
  static int plimLetterCollectedTime;

  // Null when the block of that length at data fits the world's tables and
  // ends no earlier than its own counts say; otherwise what is wrong.
  static const char* _checkLevelBlock(const char* data, int length);
  // A level block that cannot be used: the game stops with the message,
  // as for any damaged resource of the bundle.
  static void _refuseLevel(int block, const char* error);
  static int getLevelBlockNumber();
  static void preloadLevel();
  static void loadLevel();
  // The level from the checked block at the start of resourceBuffer: the
  // steps of loadLevel after the block is read.
  static void _setUpLevelFromBuffer();
  static void cleanUpLevel();
  static int load3dObjects(int pos);
  static int loadBuildingBorders(int pos);
  static int loadWaterIndicators(int pos);
  static int checkLevelCommands(int pos);
  static void allocateEffects();
  static void initDirectionIndicators();
  static void addIndicator(int col, int row, int color, bool isMission, int param);
  static void removeIndicator(int index);
  static void removeIndicator(int col, int row);
  static void findAndAddIndicator(int markerCode, int color, bool isMission, int param);
  static void createPlimLetters();

  // ---- end of world core ----

  // ---- Game step (AppQELplim_gamestep.cpp): the game logic operations,
  // the step, the level timer and the camera ----

  static constexpr int TRIGGER_LEVEL_ENDED = 79;
  static constexpr int GAME_STEP_MS = 60;
  // A won level ends this long after the plim reached the exit.
  static constexpr int LEVEL_WON_DELAY_MS = 1500;
  static constexpr int HURRY_MS = 59999;
  static constexpr int STRING_HURRY = 164;
  static constexpr int SOUND_TIME_OUT = 30;

  // Three clocks: _clock (catch-up, the won level's delay), gameClock (the
  // rules) and effectClock (messages, letters; exists from the first game
  // start on). gameTick, lastTickTime and lastGameTickTime survive levels.
  static Reference<Clock> effectClock;
  static int gameTick;
  static int visualGameTick;
  static int gameState;
  static int lastGameTickTime;
  static int tickDriftTime;
  static int lastTickTime;
  static int timeLeftMs;
  static int timeUsedMs;
  static Reference<String> timeLeftString;
  static bool hurried;
  static bool levelEnded;
  static bool levelCompleted;
  static int levelEndTime;
  static int avatarCollisionCount;
  static int missionCarencyTimer;

  // Camera: anchor, damped look-ahead and the values derived from them.
  static long long anchor;
  static long long dampedAnchorLoc;
  static long long lastMovement;
  static int viewCenterX;
  static int viewCenterY;
  static int currentAnchorX;
  static int currentAnchorY;
  static int canvasOffsetX;
  static int canvasOffsetY;
  static int ax;
  static int ay;
  // Cells the viewport touches.
  static int firstVisibleCol;
  static int lastVisibleCol;
  static int firstVisibleRow;
  static int lastVisibleRow;
  // The tile canvas must draw newly exposed cells.
  static bool _shouldPaintCanvas;
  // effectClock's time; 0 before the first game start has made the clock.
  static int getEffectTime();
  static void tickGameLogic(bool visual);
  static void updateTimeLeft(int ms, bool relative);
  static void handlePlimCollisionsAndUpdateLocations();
  static void setAnchor(long long anchor, bool force);
  static void updateAnchor(long long anchor, bool force);
  static void moveAnchor();
  static void updateViewportLocation();
  static void emptyAnchorAdvance();

  // ---- end of game step ----

  // ---- Score (AppQELplim_score.cpp): level score, combos, letters ----

  static constexpr int COMBO_WINDOW_MS = 750;
  static constexpr int SCORE_POPUP_MS = 1000;
  static constexpr int LETTER_POINTS = 250;
  static constexpr int ALL_LETTERS_POINTS = 5000;
  static constexpr int STRING_LETTER = 161;
  static constexpr int STRING_ALL_LETTERS = 162;
  static constexpr int STRING_COMBO = 166;
  static constexpr int STRING_SCORE_PERCENT = 264;
  static constexpr int STRING_SCORE_FULL = 265;
  static constexpr int SOUND_LETTER = 28;

  static int levelScore;
  static Reference<String> levelScoreString;
  static Reference<String> levelScoreLeftString;
  static int comboCount;
  static int lastComboIncreaseTime;
  static int lastScoresTotal;
  static Reference<String> lastScoresTotalString;
  static int lastScoreIncreaseTime;

  static void resetLevelScore();
  static void addToLevelScore(int points, bool combo);
  static void checkForLevelCompletionPercentage(int oldPercent, int newPercent, int threshold);
  static void letterCollected(int letter);

  // ---- end of score ----

  // ---- Enemies (AppQELplim_enemies.cpp; the units' side in Unit_enemies.cpp) ----

  // Squared distances in 1/64 world units (64 bits: a large grid passes 2^31).
  static constexpr long long TARGET_MIN_D2 = 102401;
  static constexpr long long TARGET_MAX_D2 = 20479999;

  // ---- end of enemies ----

  // ---- Colouring (AppQELplim_colouring.cpp): building colouring, the plim's
  // colour and size, grass, obstacles, landmarks ----

  static constexpr int COLOR_PURPLE = levelformat::COLOR_PURPLE;
  static constexpr int COLOR_ORANGE = levelformat::COLOR_ORANGE;
  static constexpr int COLOR_GREEN = levelformat::COLOR_GREEN;
  // New plim colour by current colour (row) and bot colour (blue, red, yellow).
  static constexpr int PLIM_COLORING_MATRIX[7][3] = {{0, 1, 5}, {0, 2, 6}, {1, 2, 3}, {6, 2, 4},
                                                     {5, 3, 4}, {0, 6, 4}, {0, 2, 4}};
  static constexpr int buildingCollisionSound[3] = {20, 21, 22};
  static int buildingTopLeftCol;
  static int buildingTopLeftRow;

  static void increasePlimSize();
  static void decreasePlimSize();
  static void changeGrassType(int from, int to, int col, int row, int radius);
  static void findBuildingTopLeftCorner(int col, int row, int style);
  static void colorAllBuildingTiles(int col, int row, int style, int landmarkMarker, int color);
  static void findCombinedBuildings(int col, int row, int style, int landmarkMarker, int tile);
  // The colour a landmark building takes, -1 when the landmark refuses.
  static int collidedToLandmarkBuilding(int col, int row, int tile, int index);
  static Reference<String> getLandmarkColoredText(int index);
  static Reference<String> getLandmarkRequirementsText(int index);

  // ---- end of colouring ----

  // ---- Missions (AppQELplim_missions.cpp): missions, gates, the simple
  // message and the speech ----

  // The mission indicators, and the tutorial's.
  static constexpr int MISSION_INDICATOR_COLOR = 0xE9C100;
  // How long a simple message is shown.
  static constexpr int SIMPLE_MSG_MS = 2500;

  // The mission being closed (its reward is paid from it), -1 none.
  static int lastMissionId;
  static bool missionHurried;
  // The waiting speech is a mission offer; it is an exit message (which
  // no later speech replaces).
  static bool missionMessage;
  static bool currentMessageExitMessage;

  static void removeMissionIndicators();
  static void buildingColored(int col, int row, int color);
  static void targettedEnemyKilled();
  static int countMissionExistingEnemyCount(int mission);
  static void setMissionCompleted();
  static void setMissionFailed();
  static Reference<String> parseMissionRewardText();
  static void removeGateSprite(Reference<Sprite> sprite);
  static void openGate(int markerCode);
  static void openSimpleGameMessage(int stringId, int kind);
  static void openSpeechMessage(bool isMission, int stringId, bool isExit);
  static void openSpeechMessage(bool isMission, Reference<String> text, bool isExit);

  // ---- end of missions ----

  // ---- Tutorial (AppQELplim_tutorial.cpp): the training level's script ----

  static constexpr int TUTORIAL_OVER = 99;

  // The rules' events, each after the rule has done its own part; every one
  // does nothing outside the training level. Marker: a trigger the avatar
  // stands on (not on water). Building coloured: a building that is not a
  // landmark changed colour, the step-1 counts already updated. Leech bot:
  // after leachBotsCollected grew. Shrunk: after the size dropped. Darkened:
  // an enemy touched the avatar. Squashed: after
  // currentLevelGrixAgentSquashed grew. Landmark: its first colouring; any
  // recolouring of a landmark, after the first-colouring event.
  static void tutorialAvatarOverMarker(int marker);
  static void tutorialBuildingColored();
  static void tutorialLeachBotCollected();
  static void tutorialPlimShrunk();
  static void tutorialAvatarDarkened();
  static void tutorialGrixAgentSquashed();
  static void tutorialLandmarkFirstColored();
  static void tutorialLandmarkRecolored();

  // ---- end of tutorial ----

  // ---- Presentation (AppQELplim_presentation.cpp) ----
  //
  // The least that lets the frame run and shows which view is current:
  // every painter fills the screen with a colour of its own. Replaced by
  // the presentation in AppQELplim_presentation.cpp.

  static int vewportWidth;


#define PLIM_DECLARE_PAINTER(id, name, suffix) void paintView_##suffix() override;
  PLIM_VIEWS(PLIM_DECLARE_PAINTER)
#undef PLIM_DECLARE_PAINTER
#define PLIM_DECLARE_TEXT(view, suffix) Reference<String> getTextForView_##suffix() override;
  PLIM_CUSTOM_TEXT_VIEWS(PLIM_DECLARE_TEXT)
#undef PLIM_DECLARE_TEXT
  int getListItemCount_HelpChapter() override;
  Reference<String> getListItemLabel_HelpChapter(int i) override;
  int getListItemCount_TrophiesList() override;
  Reference<String> getListItemLabel_TrophiesList(int i) override;
  void paintCustomLanguageSelection(Reference<Graphics> g, int x, int y) override;


  // ---- end of presentation ----

  // ---- Menu scenery (AppQELplim_scenery.cpp): city panorama and gauge ----

  // Per building row, back to front; they live for the whole process.
  static int buildingLayerSeed[4];
  static int buildingLayerScroll[4];
  static int buildingLastSwitchColor[4];
  static int buildingLayerFireworkSeed[4];

  // light 0 (night) to 255 (day).
  static void drawParallaxCity(int light, bool rain, bool fireworks);
  static void drawSky(Reference<Graphics> g, int top, int bottom);
  static void paintSun(Reference<Graphics> g, int light);
  static void paintClouds(Reference<Graphics> g, int layers, int light);
  static void paintCloud(Reference<Graphics> g, int x, int y, int seed, int size, int light, int scale);
  static void paintBuildingRow(Reference<Graphics> g, int row, int light, bool rain, bool fireworks);
  static void paintRain(Reference<Graphics> g, int row, int light);
  static void paintFirework(Reference<Graphics> g, int phase, int baseY, int row);
  static void paintGauge(int percent, int score);

  // ---- end of scenery ----

  // ---- Composers (AppQELplim_composers.cpp): screens the painters are made of ----

  // The splash sequence of the platform-initialisation view.
  static int _lastSplashScreenIndex;
  static int _lastSplashScreenChangeTime;
  // The selection under which the in-game list last painted its background.
  static int lastSelection;
  // _lastKeyPressTime at the in-game help text's last paint.
  static int lastKeyTime;

  static void paintTextBoxScreen(Reference<String> title, bool titleFlag, bool large);
  static void paintTextBoxScreenWithHorizontalSelection(Reference<String> title, bool titleFlag, bool large);
  static void paintListBoxScreen(Reference<String> title, bool titleFlag);
  static void paintHorizontalSelectionScreen(Reference<String> title);
  static void paintCalibrationTextScreen(Reference<String> title, bool withPicture);
  static void paintRevolutionStatusScreen(Reference<String> title);
  static void paintInGameConfirmScreen(Reference<String> title);
  static void paintInGameListScreen(Reference<String> title);
  static void paintInGameSpeechScreen();
  static void _paintSplashScreen();
  static void _clearSplashScreenBackground();
  static void paintSensitivityAdjustment();
  static void paintAccelerometerPosition(bool draw);
  // The direction is not drawn.
  static void paintTiltIndicator(int x, int y, bool draw, int direction);

  // ---- end of composers ----

  // ---- Tile canvas (AppQELplim_tilecanvas.cpp): the ground canvas, ground
  // tiles, markers, trails; makeTileCanvas, invalidateCell and
  // resolveSurroundings are declared with the world's reports above ----

  static Reference<Image> _canvas;
  static Reference<Graphics> _canvasGraphics;
  // One repaint flag per canvas slot.
  static ArrayReference<bool> _invalidCells;
  static bool _allCellsInvalid;
  // The window of cells the last canvas update covered.
  static int _firstCol;
  static int _firstRow;
  // Per cell: cardinal match mask in bits 0-3, missing diagonal in 4-7.
  static ArrayReference<char> _surroundings;

  // Null when there is no canvas.
  static Reference<Graphics> getTileCanvasGraphics();
  static void paintTileBackground();
  static void paintCanvas();
  static void paintTile(Reference<Graphics> g, int col, int row, int x, int y);
  static void paintDiagonallyMatchingTile(Reference<Graphics> g, int col, int row, int x, int y, int type,
                                          int outfit, bool exactOff);
  static void paintDiagonallyMatchingTile(Reference<Graphics> g, int col, int row, int x, int y, int type,
                                          int otherType, int outfitBase, bool exactOff);
  static int getFrameForSpecialTile(int col, int row, int type, bool exactOff, bool vertical);
  static int calculateCardinalDirectionsForMatchingTiles(int col, int row, int type, bool exactOff,
                                                         bool keepVariant);
  static int calculateMissingDirection(int col, int row, int type, bool keepVariant);
  static void paintTrail(Reference<Graphics> g, int x, int y, int count, int rgb, int seed);
  static void paint_Avatar_Trails(long long location, int rgb);

  // ---- end of tile canvas ----

  // ---- Effects (AppQELplim_effects.cpp): the eight slots and their puffs;
  // createEffect and createSmashBot are declared with the world's reports
  // above, the particle painters in Unit.h ----

  static constexpr int FX_REVITALIZE = 1;
  static constexpr int FX_SMASH = 3;
  static constexpr int FX_SMASH_GREY = 4;
  static constexpr int FX_SMASH_SMALL = 5;
  static constexpr int FX_WATER_SPLASH = 6;
  static constexpr int FX_BUILDING_HIT = 7;
  static constexpr int FX_END_SPLASH = 8;
  static constexpr int PARTICLE_COLORS[12] = {0x0B72FF, 0xF712AE, 0xF60000, 0xFB7100, 0xFFE400, 0x1DF70D,
                                              0x84380B, 0x555555, 0x000000, 0xFFCC88, 0xCCFFAA, 0x44CCEE};

  static void initialize(int slot, int type, int x, int y, int seed, int param1);
  static void setType(int slot, int type);
  static void remove(int slot);
  // Progress 0 to 1024.
  static int getPosition(int slot);
  static void paint(int slot);

  // ---- end of effects ----

  // ---- World view (AppQELplim_worldview.cpp): draw order, borders,
  // reticle, navigation arrows, the simple message and letters ----

  static constexpr int BORDER_OFFSET = 4;

  static void paintViewport();
  static void paintViewportContent();
  static void drawBuildingBorders();
  static void drawBorders(int x, int y, int w, int h, int rings, int rgb, bool fast);
  static void paintTargetingReticle();
  static void paintCircleAround(int x, int y, bool pulsing);
  static void paintNavigationIndicators();
  static void paintNavigationIndicator(int col, int row, int rgb);
  static void paintNavigationArrow(int x, int y, int angle, int size, int rgb);
  // The ink ring drawn under every navigation arrow, one pixel wide, so that
  // a yellow arrow still reads over a yellow building.
  static constexpr int NAVIGATION_ARROW_OUTLINE = 0x2B2F36;
  static void paintSprites();

  // ---- end of world view ----

  // ---- Drawing primitives and clip helpers (AppQELplim_draw.cpp) ----

  // One saved clip, not a stack.
  static int _savedClipX;
  static int _savedClipY;
  static int _savedClipWidth;
  static int _savedClipHeight;
  // One row of ARGB pixels for translucent fills; it only grows.
  static ArrayReference<int> _argbFillBuffer;
  static int _argbFillBufferLength;

  static void setClip(Reference<Graphics> g, int x, int y, int width, int height);
  static void clipRect(Reference<Graphics> g, int x, int y, int width, int height);
  static void fillRect(Reference<Graphics> g, int x, int y, int width, int height);
  static void drawLine(Reference<Graphics> g, int x1, int y1, int x2, int y2);
  static void drawHorizontalLine(Reference<Graphics> g, int x1, int y, int x2);
  static void drawVerticalLine(Reference<Graphics> g, int x, int y1, int y2);
  static void fillTriangle(Reference<Graphics> g, int x1, int y1, int x2, int y2, int x3, int y3);
  static void drawArc(Reference<Graphics> g, int x, int y, int w, int h, int startAngle, int arcAngle);
  static void fillEllipse(Reference<Graphics> g, int x, int y, int w, int h);
  static void fillRoundRect(Reference<Graphics> g, int x, int y, int w, int h, int arcWidth, int arcHeight);
  static void drawRoundRect(Reference<Graphics> g, int x, int y, int w, int h, int arcWidth, int arcHeight);
  static void drawRGB(Reference<Graphics> g, ArrayReference<int> rgb, int offset, int scanLength, int x, int y, int w,
                      int h, bool processAlpha);
  static void saveClip(Reference<Graphics> g);
  static void restoreClip(Reference<Graphics> g);
  // Fills the current item frame.
  static void useItem(int color);
  static void fillTransparentRect(Reference<Graphics> g, int x, int y, int w, int h, int argb);
  // h must be positive.
  static void fillGradientRect(Reference<Graphics> g, int x, int y, int w, int h, int topColor, int bottomColor);
  static void paintShadeFade(int duration, int elapsed, int fromLevel, int toLevel);
  static void paintFade_FullTransparent_To_SemiTransparent(int elapsed);

  // ---- end of draw ----

  // ---- Layout-dependent values (AppQELplim_layout.cpp; the table is CItem) ----

  static int VIEWPORT_X;
  static int VIEWPORT_Y;
  static int VIEWPORT_WIDTH;
  static int VIEWPORT_HEIGHT;
  static int CANVAS_COL_COUNT;
  static int CANVAS_ROW_COUNT;
  static int CANVAS_WIDTH;
  static int CANVAS_HEIGHT;
  static int TRUE_VIEWPORT_WIDTH;
  static int TRUE_VIEWPORT_HEIGHT;
  static int TRUE_VIEWPORT_HALF_WIDTH;
  static int TRUE_VIEWPORT_HALF_HEIGHT;
  static int VIEWPORT_REAL_X;
  static int VIEWPORT_REAL_Y;
  static int VIEWPORT_REAL_WIDTH;
  static int VIEWPORT_REAL_HEIGHT;
  static int VISIBLE_LIST_ITEM_COUNT;
  static int MENU_SELECTOR_BASE_SIZE;
  static int LEVEL_STARS_X;
  static int MENU_RANDOM_SPLATTER_MAX_HEIGHT;
  static int MENU_BUTTON_SPLATTER_MAX_VARIATION;
  static int VIEWPORT_SCROLL_SPEED;
  static int TROPHY_VIEWPORT_MOVE_FP;
  static int TROPHIES_TOTAL_WIDTH_FP;
  static int TROPHY_MEDAL_ROW_DIVIDER;
  static int TROPHY_MEDAL_MAX_SIZE;
  static int ZONE_SELECTED_RISE;
  static int ZONE_BASE_Y;
  static int ANCHOR_VIEW_X_BORDERS;
  static int ANCHOR_VIEW_Y_BORDERS;
  static int PLIM_LETTERS_Y_LOCATION;
  static int SIMPLE_MSG_Y_LOCATION;
  static int SIMPLE_MSG_MAX_HEIGHT;
  static int DISTRICT_STAR_COUNT_Y;
  static int REVOLUTION_STATUS_SCREEN_CENTER;
  static int TROPHY_CENTER_Y;
  static int STAR_PANEL_Y;
  static int REVOLUTION_LEVEL_RESULT_STAR_PANEL_Y;
  static int CALIBRATION_BG_CENTER_Y;
  static int CALIBRATION_SLIDER_SINGLE_HEIGHT;
  static int CALIBRATION_SLIDER_SINGLE_WIDTH;
  static int CALIBRATION_SLIDER_SPACE;
  static int CALIBRATION_SLIDER_Y_COORD;
  static int viewportDeccelerateDist;

  static void updateLayoutDependentValues();

  // ---- end of layout ----

  // ---- Menu background, splatters, loading screen (AppQELplim_splatters.cpp) ----

  static constexpr int LOADING_SPLASH_COUNT = 32;
  static constexpr int MENU_SPLASH_COLORS[6] = {0xB8F4FF, 0xFF73F0, 0xFF8372, 0xFDC100, 0xFFE400, 0xC7FF6F};

  static int splatter1X;
  static int splatter1Y;
  static int splatter2X;
  static int splatter2Y;
  static int splatter1DelayTime;
  static int splatter2DelayTime;
  static int button1SplatterX;
  static int button1SplatterY;
  static int button2SplatterX;
  static int button2SplatterY;
  static int buttonSplatter1DelayTime;
  static int buttonSplatter2DelayTime;
  static bool refreshSplatters;
  // Positions in units of 4 pixels.
  static ArrayReference<char> loadingSplashXLocations;
  static ArrayReference<char> loadingSplashYLocations;
  static ArrayReference<int> loadingSplashStartTimes;
  static int lastLoadinSplashIdx;

  // Age 0 to 1023; the shape depends only on (x, y, age, size).
  static void drawPrimitiveSplatter(Reference<Graphics> g, int x, int y, int age, int size, int color);
  static void drawMenuSplatter(int x, int y, int startTime, int color, int size);
  static void paintMenuBackground(bool whiteFill, bool withoutPageSplatters);
  static void setButtonSplatterLocations();
  static void initLoadingSplash(int i);
  static void initLoadingSplashes();
  static void paintProgressBar(Reference<String> label, bool flag);

  void hook_enterMenu() override;
  void hook_setOtherMenuSplatterLocations() override;
  void hook_setMainMenuSplatterLocations() override;

  // ---- end of splatters ----

  // ---- List boxes, text boxes, titles, arrows (AppQELplim_widgets.cpp) ----

  static int firstVisibleListItemIndex;
  static bool wasSoundSelected;
  // The title of the list screen being painted; null under the title image.
  static Reference<String> paintedTitle;

  static void paintListBox(bool single);
  static void paintListItem(int index, int slot, bool withArrows, bool single);
  static void paintTextBox(bool speech, bool large, bool bubble);
  static void paintCustomSizedTextBox(Reference<String> text, int x, int y, int width, int height);
  static void paintTitle(Reference<String> text, bool flag, long long rect, int font, int color);
  static void paintTitle(Reference<String> text, bool flag, bool textBoxStyle);
  static void paintTitleImage();
  static void drawUpArrow();
  static void drawDownArrow();
  static void drawMenuSelectorAnimation(bool withArrows, bool flag);
  static void paintMenuCircleIndicator(int phase, bool right);
  static void paintMenuArrow(int phase, bool right, bool flag);

  // ---- end of widgets ----

  // ---- Heads-up display, game screen, soft keys (AppQELplim_hud.cpp) ----

  static int attackButtonTimer;
  static int attackButtonPressed;
  static int attackButtonYpos;

  static void paintGameScreen(bool buttonSplatters, bool fullRepaint);
  static void paintIndicatorBar(bool fullRepaint);
  // The colour has no effect.
  static void paintButtons(int color, bool withSplatters);

  // ---- end of hud ----

  // ---- View texts (AppQELplim_viewtexts.cpp) ----

  // The local high-score text's own buffer, made on first use.
  static Reference<java::lang::StringBuffer> sbHighScoreList;
  // The title of the help chapter lastHelpChapterTitleChapter (-1 none).
  static Reference<String> lastHelpChapterTitle;
  static int lastHelpChapterTitleChapter;
  // The credits page: 0 the maker's, 1 the publisher's.
  static int lastCreditsChapter;

  static Reference<String> getHelpText();
  static Reference<String> getCurrentHelpChapterTitle();
  static Reference<String> getHighScoreItemString(int list, int i);
  // The two lines of the level-result row on screen.
  static Reference<String> getCurrentLevelResultBonusString();
  static Reference<String> getCurrentLevelResultTotalScore();
  static Reference<String> getGeneralListItemLabel(int index);

  void hook_resetCreditsSetting() override;

  // ---- end of view texts ----

  // ---- Trophies, medals, high-score and credits pages (AppQELplim_trophies.cpp) ----

  // The carousel: position and the page it glides to (Fixed12, a whole
  // page), its signed speed per frame, and the trophy on screen.
  static int trophyViewportX;
  static int trophyViewportTargetX;
  static int viewportSpeed;
  static int selectedTrophiesList;
  // The trophy's text is in the text box since the carousel settled.
  static bool textSet;
  static int currentViewedHighScoreList;

  // A left (8) or right (2) step, then one frame of motion; any other
  // direction only moves.
  static void setTrophyDirection(int direction);
  // One eased step toward target, slowing within slowDistance.
  static int updatePos(int pos, int target, int speed, int slowDistance);
  static void setHighScoreList(int direction);
  static void setCreditsSelection(int direction);
  static void paintTrophy(int index, int x);
  static void paintTrophyMedal(int index, int x);
  static void paintTrophiesMedalRow();
  // The mission giver; entering, it drops in over the view's last 500 ms.
  static void paintRevolutionary(bool entering);

  void hook_tickCreditsSelection() override;
  void hook_tickTrophiesList() override;
  void hook_resetTrophyLocation() override;
  void hook_tickLocalHighScoreList() override;
  void hook_enterHighScoreLists() override;

  // ---- end of trophies ----

  // ---- District and level maps, level summaries (AppQELplim_maps.cpp) ----

  // One map zone (0 to 3) with its touch handling; with progress 1 to 1000
  // the completion reveal from the top down and its paint puffs.
  static void paintZone(int zone, int xOffset, bool selected, int outfit, int height, int frame, int progress);
  static void paintDistricts();
  static void paintFreeSplashLevels(int selected, int district);
  static void paintRevolutionLevels(int selected, int district, int xOffset, int passed, int animatedZone,
                                    int progress);
  static void paintLevelStars(bool animated, int block);
  static void paintLevelColors(int y);
  static void paintDistrictStarCount();
  static void animateLevelProgress();
  static void paintLevelSummaryScreen(bool withStars);
  static void paintCurrentScoreBonus();
  static void paintTotalScore();

  // ---- end of maps ----

  // ---- Buildings (AppQELplim_buildings.cpp): pseudo-3D buildings and props,
  // the colouring queue ----
  //
  // Drawn in world pixels on the translated `graphics`. Colours are
  // 0xRRGGBB; palettes are indexed by a building's colour bits (7 grey).

  static constexpr int MAX_PAINTED_3D_OBJECTS = 30;
  static constexpr int BUILDING_COLORING_QUEUE_SIZE = 15;
  static constexpr int BUILDING_LIGHT_COLORS_PALETTE_NORMAL[8] = {0x1D9FF3, 0xEA1DC5, 0xE91D1D, 0xF67E1D,
                                                                  0xF1C120, 0x78D22E, 0x944D23, 0xD0D0D0};
  static constexpr int BUILDING_DARK_COLORS_PALETTE_NORMAL[8] = {0x1D8CD7, 0xD11CB0, 0xD21C1C, 0xDC711D,
                                                                 0xD8A01D, 0x68B42B, 0x763F1E, 0x707070};
  static constexpr int BUILDING_ROOF_COLORS_PALETTE_NORMAL[8] = {0x1D9FF3, 0xDA1DEA, 0xE91D1D, 0xF67E1D,
                                                                 0xF1C120, 0x78D22E, 0x8E4C25, 0xCCCCCC};
  static constexpr int BUILDING_LIGHT_COLORS_PALETTE_BRIGHT[8] = {0x30B9FF, 0xFF10D4, 0xFF4D39, 0xFF6728,
                                                                  0xFFCD26, 0x7CEF1F, 0x8C3A09, 0xD0D0D0};
  static constexpr int BUILDING_DARK_COLORS_PALETTE_BRIGHT[8] = {0x17B1FF, 0xE000F7, 0xFF2C14, 0xFF5410,
                                                                 0xFFB60D, 0x6FCF20, 0x692A03, 0x707070};
  static constexpr int BUILDING_ROOF_COLORS_PALETTE_BRIGHT[8] = {0x30B9FF, 0xEC10FF, 0xFF4D39, 0xFF6728,
                                                                 0xFFCD26, 0x7CEF1F, 0x84380B, 0xCCCCCC};
  // Grey tones of the menu scenery; the fourth keeps its top byte 0x0C.
  static constexpr int CITY_SCAPE_COLORS[8] = {0x777777, 0x989898, 0x868686, 0x0C888888,
                                               0xAAAAAA, 0x818181, 0x848484, 0x7A7A7A};
  // Object indices drawn this frame, 255 for an empty slot.
  static ArrayReference<int> painted3dObjects;
  // Entry 0 newest. Tag: col + 256 row of the building's top-left cell;
  // data: step in bits 4-7 (read unsigned), colour in bits 0-3; timer +32
  // per painted frame.
  static ArrayReference<short> buildingColoringAnimationTag;
  static ArrayReference<char> buildingColoringAnimationData;
  static ArrayReference<int> buildingColorSplashAnimTimer;
  static int buildingColoringIndex;

  static void removeBuildingFromColoringQueue(int i);
  static void paintVisible3dObjects(int col0, int row0, int col1, int row1);
  static void sortDrawn3dBuildings(int count);
  static void drawIfPossible(int index, int count, bool forced);
  static void paintBuilding(int x0, int y0, int x1, int y1, int style, int color, int minCol, int minRow, int maxCol,
                            int maxRow, int light, int dark, int roof, int walls, int timer);
  static void paint3dObject(int x, int y, int marker, int minCol, int minRow, int maxCol, int maxRow);
  static void paintHorizontalSkewedQuad(int xa, int xb, int ya1, int yb1, int ya2, int yb2, int colorA, int colorB);
  static void paintVerticalSkewedQuad(int ya, int yb, int xa1, int xb1, int xa2, int xb2, int colorA, int colorB);
  static void paintOutline(Reference<Graphics> g, int x1, int y1, int x2, int y2, bool rounded, int dir, int color);
  static void paintWallColoringFx(int ax, int ay, int bx, int by, int px, int py, int qx, int qy, int timer, int rgb);
  static int getNextBuildingColor(int previous, bool gameColors);

  // ---- end of buildings ----

  // ---- Sprite painters (AppQELplim_spritepaint.cpp; the painters are
  // StaticObject::paint and Unit::paint there) ----

  static constexpr int PLIM_DIAMETERS[4] = {32, 42, 53, 64};
  // Four shades per plim colour, darkest first.
  static constexpr int PLIM_COLORS[9][4] = {
      {0x06679E, 0x0185D1, 0x0A90DE, 0x05A3FD}, {0x8D0B63, 0xB90D82, 0xCD098F, 0xE4009B},
      {0x9E0101, 0xC80000, 0xD90000, 0xE90000}, {0xB33700, 0xC94700, 0xD65100, 0xE45B00},
      {0xD18A00, 0xE7B300, 0xF4C900, 0xFFDE00}, {0x0E8B05, 0x16AB0B, 0x0FBF02, 0x0ED100},
      {0x522306, 0x672B08, 0x733109, 0x7D360B}, {0x666666, 0x797979, 0x838383, 0x8D8D8D},
      {0x292929, 0x323232, 0x3A3A3A, 0x434343}};

  // ---- end of sprite painters ----

  // ---- Cheats (AppQELplim_cheats.cpp), games-catalogue link (AppQELplim_gamelink.cpp) ----
  //
  // Keypad codes (AppQELplim_cheats.cpp) and the catalogue entry
  // (AppQELplim_gamelink.cpp). _checkCheat, _toggleTestMode, useCheats,
  // cheatsUsed and useGetMoreGames are declared with the key input.

  // Holds a block while test mode is on.
  static ArrayReference<char> _testModeOverHead;
  static int _testModeToggleTime;
  static int _cheatCode;
  static Reference<String> JAD_PROPERTY_ENABLE_CHEATS;
  static Reference<String> JAD_VALUE_ENABLE_CHEATS_TRUE;
  static Reference<String> JAD_PROPERTY_VALUE_FOR_ENABLING_GET_MORE_GAMES;
  static Reference<String> JAD_PROPERTY_GAME_LINK_ENABLED;
  static Reference<String> JAD_PROPERTY_GAME_LINK_NAME;
  static Reference<String> moreGamesMenuItemLabel;

  static void initCheats();
  static void initGetMoreGames();

  void cheat(int code) override;
  void hook_openGetMoreGamesWapBrowser() override;
  void hook_enterGetMoreGames() override;
  bool hook_isGetMoreGamesEnabled() override;

  // ---- end of cheats ----

  // ---- View flow: handler (AppQELplim_viewhandler.cpp), commands and lists
  // (AppQELplim_commands.cpp), item frames (AppQELplim_itemframes.cpp) ----

  // View handler
  //
  // The view flow is data: views, transitions and junctions come from the
  // "/db" tables; operation and predicate codes reach the game through the
  // hooks. Hooks never change the view themselves, they raise triggers.

  static int _currentView;
  static int _lastTrigger;
  static int _timeout;
  static bool _inTransition;
  static ArrayReference<int> _lastView;
  // The text boxes, and the one the current view shows.
  static ArrayReference<Reference<TextBox>> _textBoxes;
  static Reference<TextBox> _textBox;
  static int _entryTime;
  static bool _viewSpecificOperationAlreadyPerformed;
  static bool _viewSpecificThreadAlreadyStarted;
  static int _listItemCount;
  static int _selectedListItemIndex;
  static int selectedHelpChapter;
  // How deep the re-entrant targets are nested: a damaged table can make a
  // junction lead back to itself, or a selected item select itself again.
  static int _junctionDepth;
  static int _selectedItemDepth;

  // Codes 1 to 62 call their hook on Instance; any other code does nothing.
  static void performOperation(int code);
  // Whether hook_initialize has run in this game: the view flow's first
  // operation, which every other one relies on.
  static bool _gameInitialized;
  // Bit 7 negates; 0 and the codes without a hook hold (14 never does).
  static bool invokePredicate(int code);
  // The PackedTransition of the first DB_TRANSITIONS row for the view and
  // trigger, 0 when there is none.
  static int findTransition(int view, int trigger);
  static void enterView(int view, bool back);
  static void exitCurrentView();
  static void enterCurrentView();
  static void setTimeoutForCurrentView();
  // True when the trigger was handled in the current view.
  static bool _triggerNow(int trigger);
  // False only when the target leads nowhere.
  static bool enterTarget(int target);
  static void enterJunction(int junction);
  static void _tickViewHandler();

  // Commands, soft keys and lists

  // Row v: the commands view v may offer, command 8j + i at bit i of byte j.
  static ArrayReference<ArrayReference<char>> _viewCommands;
  static ArrayReference<int> _selectedMenuItemIndices;
  static ArrayReference<int> _currentCommands;
  static ArrayReference<int> _menuItems;
  static int _lastComponentPrimaryCommand;
  static int _menuItemCount;
  static bool _primary;

  static void _initializeViewHandler(Reference<AppCanvas> canvas);
  // Null when the tables hold what the views offer and use (a row for every
  // offered command, slots 0 to 5, at most 16 menu items per view, text
  // boxes 0 to 4); otherwise what is wrong. The view flow must not run on
  // tables that fail.
  static const char* _checkViewFlowTables();
  static void addCommandsForCurrentView();
  static bool areCommandsChanged();
  static void refreshCommands();
  static void removeCommand(int command);
  static void swapComponentCommands();
  static Reference<String> getCommandLabel(int command);
  static Reference<String> getPrimarySoftKeyLabel();
  static Reference<String> getSecondarySoftKeyLabel();
  // Called by a soft key's painter inside the key's item frame on every
  // frame; returns primary.
  static bool triggerCommandIfPointerReleasedInsideCurrentElement(bool primary, int margin);
  static int getListItemCount();
  static Reference<String> getListItemLabel(int i);
  // The direction comes from the game actions; the key is not looked at.
  static bool _handleMenu(int key = 0);
  static void setGeneralSelectedListItemIndex(int current, int direction);
  static Reference<TextBox> getTextBoxComponent();

  bool _handleSoftKey(int key) override;
  int getMenuStatus(int i) override;
  Reference<String> _getCustomTextBoxText() override;
  void hook_tickDistrictSelection() override;
  void hook_tickLevelSelection() override;

  // Item frames
  //
  // A stack of nested screen rectangles: inside a frame, drawing and pointer
  // tests use its local coordinates and drawing is clipped to it.

  static constexpr int ITEM_FRAME_INTS = 6;
  static constexpr int MAX_ITEM_FRAMES = (ITEM_STACK_SIZE - 2) / ITEM_FRAME_INTS;

  static ArrayReference<int> _itemStack;
  static int itemStackStop;
  static int cw;
  static int ch;
  static int _translatedX;
  static int _translatedY;
  // Frames opened beyond the stack's room (release builds only): neither
  // pushed nor, when closed, popped.
  static int _ignoredItemFrames;

  // The stack back to the whole screen, for the start of a paint.
  static void _resetItemStack();
  static void __if(int x, int y, int width, int height, int dx, int dy);
  static void _if(long long item, int ox, int oy);
  static void _endIf();
  static long long getCurrentItem();
  static int itemD3(long long item) { return static_cast<int>(item >> 16 & 0xFFFF); }
  static int itemD4(long long item) { return static_cast<int>(item & 0xFFFF); }
  // Both bounds included: one pixel more than the frame each way.
  static bool isInsideElement(int x, int y) { return 0 <= x && x <= cw && 0 <= y && y <= ch; }

  // ---- end of view flow ----

  // ---- Input: pointer and keys (AppQELplim_input.cpp), tilt (AppQELplim_tilt.cpp) ----

  static constexpr int POINTER_IDLE = 0;
  static constexpr int POINTER_PRESSED = 1;
  static constexpr int POINTER_HELD = 2;
  static constexpr int POINTER_RELEASED = 3;
  static constexpr int DIR_UP = 1;
  static constexpr int DIR_RIGHT = 2;
  static constexpr int DIR_DOWN = 4;
  static constexpr int DIR_LEFT = 8;
  // Game actions, as the device profile numbers them.
  static constexpr int GAME_ACTION_UP = 1;
  static constexpr int GAME_ACTION_LEFT = 2;
  static constexpr int GAME_ACTION_RIGHT = 5;
  static constexpr int GAME_ACTION_DOWN = 6;
  static constexpr int GAME_ACTION_FIRE = 8;
  // The pause slider's band at the bottom, and its start and end zones.
  static constexpr int PAUSE_SLIDER_BAND = gamescreen::BOTTOM_STRIP_HEIGHT;
  static constexpr int PAUSE_SLIDER_EDGE = gamescreen::PAUSE_ZONE_WIDTH;

  // Pointer: the position as reported, the position in the current item
  // frame, the resolved state of this frame and the ticks of the last
  // press and release.
  static int _px;
  static int _py;
  static int px;
  static int py;
  static int _pState;
  // Keys: bit k of the positive set for key k (1 to 63), of the negative set
  // for key -k; game action n at bit n. Releases that a frame has not seen
  // the press of yet wait in the release sets until the frame's end.
  static long long _positiveKeys;
  static long long _negativeKeys;
  static long long _positiveKeyReleases;
  static long long _negativeKeyReleases;
  static long long _actions;
  static long long _actionReleases;
  static int _lastKeyPress;
  static int _lastKeyPressTick;
  static int _lastKeyPressTime;
  static int _lastKeyReleaseTime;
  static int _lastPointerPressTick;
  static int _lastPointerReleaseTick;
  // Where the touch on a soft key began, and when the pause slider's did.
  static int pbx;
  static int pby;
  static int pauseSliderStartTime;

  static void _setPointer(int x, int y, int kind);
  static void _updatePointerState();
  static bool isPointerPressed();
  static bool isPointerReleased();
  static bool isPointerDown();
  static int getCurrentPointerDirection();
  static void tickPauseSlider();
  static int getAllCurrentGameDirections(bool ignored);
  static int getCurrentDirection();
  static int getDeltaY(int dirs);
  static bool isActionButtonPressed();
  static void resetAllKeys();
  static void resetAllActions();
  static int shouldDoDelayedKeyDrivenAction(int lastActionTime, int delay);
  static void _keyPressed(int key);
  static void _keyReleased(int key);
  static bool _sendActionEvent(int action);
  // Keypad codes: every key press passes here; "#" applies the code. The
  // game cheats work only when the application property enables them.
  static void _checkCheat(int key);
  static void _toggleTestMode();
  static bool useCheats;
  static bool cheatsUsed;
  // The games-catalogue entry is offered.
  static bool useGetMoreGames;

  void hook_resetKeys() override;
  int getCustomCurrentDirection() override;
  int getAllCustomCurrentDirections() override;
  bool isCustomFireKey(int key) override;

  // Tilt: the analog steering against the rest frame, the player's
  // sensitivity and the tilt flags.
  static int realAdjX;
  static int realAdjY;
  static int currentSensitivityLevel;
  static int currentSensitivityAdjustment;
  static bool accelerometerEnabled;
  static bool defaultPositionSet;
  static bool calibrationAccessedFromPause;
  static bool firstLevelLaunch;
  static bool tiltShown;
  static Reference<javax::microedition::sensor::SensorConnection> sensor;
  static ArrayReference<int> channels;
  static Reference<Vector3D> defaultX;
  static Reference<Vector3D> defaultY;
  static Reference<Vector3D> defaultZ;
  static Reference<Vector3D> tempDefaultX;
  static Reference<Vector3D> tempDefaultY;
  static Reference<Vector3D> tempDefaultZ;
  static Reference<Vector3D> accelerometerX;
  static Reference<Vector3D> accelerometerY;
  static Reference<Vector3D> accelerometerZ;
  static Reference<Vector3D> tmpVector;
  static int GRAVITY;

  static void initSensors();
  static void setChannelDefaultsToCurrentPosition();
  static void updateAdjustmentValues(bool calibrating);
  static int updateSensorControlDirections();
  static int getSensorDirection();

  void dataReceived(Reference<javax::microedition::sensor::SensorConnection> connection,
                    ArrayReference<Reference<javax::microedition::sensor::Data>> data, bool isDataLost) override;

  void hook_enableTiltControl() override;
  void hook_disableTiltControl() override;
  void hook_setTiltControlDefaultPosition() override;
  void hook_setTiltControlAccessFromStartUp() override;
  void hook_setTiltControlAccessFromPause() override;
  void hook_toggleTiltControl() override;
  bool hook_isFirstLevelStart() override;
  bool hook_isTiltControlAccessedFromPause() override;
  bool hook_isTiltControlEnabled() override;
  bool hook_isCalibrated() override;
  // Reached by no operation or predicate code.
  virtual bool hook_isTiltControlEnabledAndTiltHidden();
  virtual bool hook_isTiltControlEnabledAndTiltShown();
  virtual void hook_toggleTiltVisibility();

  // ---- end of input ----
};

}  // namespace defaultpkg
