#pragma once
// The codes of the view flow: views, commands, triggers, targets, operation
// and predicate hooks and their kinds, command slots, components, resource
// groups and database tables; the packing of the view flow's table words
// and the string ids of its texts.
//
// This one list is shared by the game and by the content compiler in tools/,
// so the names in the view-flow source and the numbers the game dispatches on
// cannot drift apart. It depends on nothing but the language.
//
// Each list is an X-macro: define X to turn the entries into what you need
// (constants, switch cases, name tables), then expand the list.

// X(id, NAME, PainterSuffix): view ids 1 to 69; the painter is
// paintView_<PainterSuffix>.
#define PLIM_VIEWS(X)                                                          \
  X(1, VIEW_ENABLE_TILT_CONTROLS_PROMPT, EnableTiltControlsPrompt)             \
  X(2, VIEW_CALIBRATE_TILT_CONTROLS, CalibrateTiltControls)                    \
  X(3, VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM, CalibrateTiltControlsConfirm)     \
  X(4, VIEW_LEVEL_START_CONFIRM, LevelStartConfirm)                            \
  X(5, VIEW_IN_GAME_PAUSE, InGamePause)                                        \
  X(6, VIEW_IN_GAME_TILT_CONFIRM, InGameTiltConfirm)                           \
  X(7, VIEW_LEVEL_PROGRESS_ANIMATION, LevelProgressAnimation)                  \
  X(8, VIEW_INTRO, Intro)                                                      \
  X(9, VIEW_LOAD_MENU_RESOURCES_AFTER_GAME, LoadMenuResourcesAfterGame)        \
  X(10, VIEW_SAVE_OPTIONS_AFTER_GAME_FAILED, SaveOptionsAfterGameFailed)       \
  X(11, VIEW_FROM_MENU_TO_OUTRO, FromMenuToOutro)                              \
  X(12, VIEW_FROM_MENU_TO_LOAD_GAME, FromMenuToLoadGame)                       \
  X(13, VIEW_SAVE_RESULTS_AND_LOAD_MENU, SaveResultsAndLoadMenu)               \
  X(14, VIEW_SAVE_GAME_FAILED, SaveGameFailed)                                 \
  X(15, VIEW_MAIN_MENU, MainMenu)                                              \
  X(16, VIEW_OPTION_MENU, OptionMenu)                                          \
  X(17, VIEW_CONFIRM_RESET_GAME, ConfirmResetGame)                             \
  X(18, VIEW_RESET_GAME, ResetGame)                                            \
  X(19, VIEW_RESET_GAME_FAILED, ResetGameFailed)                               \
  X(20, VIEW_EXIT_OPTIONS, ExitOptions)                                        \
  X(21, VIEW_SAVE_OPTIONS_FAILED, SaveOptionsFailed)                           \
  X(22, VIEW_SELECT_DISTRICT, SelectDistrict)                                  \
  X(23, VIEW_SELECT_LEVEL, SelectLevel)                                        \
  X(24, VIEW_PLAY_MENU, PlayMenu)                                              \
  X(25, VIEW_REVOLUTION_MENU, RevolutionMenu)                                  \
  X(26, VIEW_REVOLUTION_STATUS, RevolutionStatus)                              \
  X(27, VIEW_ERASE_REVOLUTION_CONFIRM, EraseRevolutionConfirm)                 \
  X(28, VIEW_FIRST_BLOCK_IN_DISTRICT_TEXT, FirstBlockInDistrictText)           \
  X(29, VIEW_REVOLUTION_LEVEL_SUMMARY, RevolutionLevelSummary)                 \
  X(30, VIEW_GAME_SUMMARY, GameSummary)                                        \
  X(31, VIEW_GAME_COMPLETE, GameComplete)                                      \
  X(32, VIEW_SAVE_REVOLUTION, SaveRevolution)                                  \
  X(33, VIEW_SAVE_REVOLUTION_FAILED, SaveRevolutionFailed)                     \
  X(34, VIEW_CONFIRM_EXIT, ConfirmExit)                                        \
  X(35, VIEW_TEASER, Teaser)                                                   \
  X(36, VIEW_OUTRO, Outro)                                                     \
  X(37, VIEW_LEVEL_INFO, LevelInfo)                                            \
  X(38, VIEW_FREE_SPLASH_LEVEL_SUMMARY, FreeSplashLevelSummary)                \
  X(39, VIEW_GET_MORE_GAMES_ACTION, GetMoreGamesAction)                        \
  X(40, VIEW_GET_MORE_GAMES, GetMoreGames)                                     \
  X(41, VIEW_CREDITS, Credits)                                                 \
  X(42, VIEW_LOAD_BASIC_RESOURCES, LoadBasicResources)                         \
  X(43, VIEW_ENABLE_SOUNDS, EnableSounds)                                      \
  X(44, VIEW_LOAD_MENU_RESOURCES, LoadMenuResources)                           \
  X(45, VIEW_SOUND_SELECTED, SoundSelected)                                    \
  X(46, VIEW_TRAINING_INFO, TrainingInfo)                                      \
  X(47, VIEW_TRAINING_LEVEL_SUMMARY, TrainingLevelSummary)                     \
  X(48, VIEW_HELP_MENU, HelpMenu)                                              \
  X(49, VIEW_HELP, Help)                                                       \
  X(50, VIEW_IN_GAME_HELP_MENU, InGameHelpMenu)                                \
  X(51, VIEW_IN_GAME_HELP_VIEW, InGameHelpView)                                \
  X(52, VIEW_GAME, Game)                                                       \
  X(53, VIEW_IN_GAME_SPEECH, InGameSpeech)                                     \
  X(54, VIEW_CONFIRM_LEVEL_RESTART, ConfirmLevelRestart)                       \
  X(55, VIEW_CONFIRM_QUIT_GAME, ConfirmQuitGame)                               \
  X(56, VIEW_TO_LEVEL_END_CONFIRM, ToLevelEndConfirm)                          \
  X(57, VIEW_LEVEL_END_CONFIRM, LevelEndConfirm)                               \
  X(58, VIEW_CONFIRM_END_GAME, ConfirmEndGame)                                 \
  X(59, VIEW_ABOUT, About)                                                     \
  X(60, VIEW_TO_LEVEL_START_CONFIRM, ToLevelStartConfirm)                      \
  X(61, VIEW_TO_IN_GAME_SPEECH, ToInGameSpeech)                                \
  X(62, VIEW_PAUSE_GAME, PauseGame)                                            \
  X(63, VIEW_DISPLAY_LEVEL_TROPHIES, DisplayLevelTrophies)                     \
  X(64, VIEW_FROM_MENU_TO_LOCAL_HIGH_SCORES, FromMenuToLocalHighScores)        \
  X(65, VIEW_LOCAL_HIGH_SCORE_MENU, LocalHighScoreMenu)                        \
  X(66, VIEW_LOCAL_HIGH_SCORES, LocalHighScores)                               \
  X(67, VIEW_TROPHIES, Trophies)                                               \
  X(68, VIEW_PLATFORM_INITIALIZATION, PlatformInitialization)                  \
  X(69, VIEW_INITIAL_WAIT, InitialWait)

// X(code, hook): operation codes 1 to 62, each calling the hook of that name.
#define PLIM_OPERATIONS(X)                                                     \
  X(1, hook_enableTiltControl)                                                 \
  X(2, hook_disableTiltControl)                                                \
  X(3, hook_setTiltControlDefaultPosition)                                     \
  X(4, hook_setTiltControlAccessFromStartUp)                                   \
  X(5, hook_setTiltControlAccessFromPause)                                     \
  X(6, hook_toggleTiltControl)                                                 \
  X(7, hook_setFirstLevelStartedAndResumeGameLogic)                            \
  X(8, hook_initialize)                                                        \
  X(9, hook_tickLoadOutro)                                                     \
  X(10, hook_tickLoadMenuAndSave)                                              \
  X(11, hook_tickLoadGame)                                                     \
  X(12, hook_prepareResourceLoading)                                           \
  X(13, hook_prepareGameResourceLoading)                                       \
  X(14, hook_cleanUpLevelResources)                                            \
  X(15, hook_tickResetGame)                                                    \
  X(16, hook_tickExitOptions)                                                  \
  X(17, hook_tickDistrictSelection)                                            \
  X(18, hook_tickLevelSelection)                                               \
  X(19, hook_resetRevolutionGame)                                              \
  X(20, hook_setGameModeRevolution)                                            \
  X(21, hook_setNextRevolutionMission)                                         \
  X(22, hook_enterRevolutionStatus)                                            \
  X(23, hook_enterMenu)                                                        \
  X(24, hook_setGameModeFreeSplash)                                            \
  X(25, hook_prepareNextResult)                                                \
  X(26, hook_tickLevelResult)                                                  \
  X(27, hook_setOtherMenuSplatterLocations)                                    \
  X(28, hook_setMainMenuSplatterLocations)                                     \
  X(29, hook_playMenu)                                                         \
  X(30, hook_playVictory)                                                      \
  X(31, hook_openGetMoreGamesWapBrowser)                                       \
  X(32, hook_enterGetMoreGames)                                                \
  X(33, hook_exitGetMoreGames)                                                 \
  X(34, hook_tickCreditsSelection)                                             \
  X(35, hook_resetCreditsSetting)                                              \
  X(36, hook_tickLoadBasicResources)                                           \
  X(37, hook_setSoundsOn)                                                      \
  X(38, hook_setSoundsOff)                                                     \
  X(39, hook_adjustSelectedOption)                                             \
  X(40, hook_tickLoadMenuResources)                                            \
  X(41, hook_setTrainingMission)                                               \
  X(42, hook_setGameModeTraining)                                              \
  X(43, hook_setRevolutionModeSelected)                                        \
  X(44, hook_startGameLogic)                                                   \
  X(45, hook_pauseGameLogic)                                                   \
  X(46, hook_resumeGameLogic)                                                  \
  X(47, hook_stopGameLogic)                                                    \
  X(48, hook_tickGame)                                                         \
  X(49, hook_calculateLevelResults)                                            \
  X(50, hook_calculateLevelResultsAndEndGame)                                  \
  X(51, hook_acceptMission)                                                    \
  X(52, hook_stopMusic)                                                        \
  X(53, hook_resumeMusic)                                                      \
  X(54, hook_resetKeys)                                                        \
  X(55, hook_tickLoadLocalHighScore)                                           \
  X(56, hook_tickTrophiesList)                                                 \
  X(57, hook_resetTrophyLocation)                                              \
  X(58, hook_tickLocalHighScoreList)                                           \
  X(59, hook_enterHighScoreLists)                                              \
  X(60, hook_tickPlatformInitialization)                                       \
  X(61, hook_platformInitializationCompleted)                                  \
  X(62, hook_toggleSounds)

// X(hook, KIND): the operations that are more than a plain call, by kind
// (OperationKind); every other operation is PLAIN.
//   LOADING    a loading view's tick: one step of a loading run, ending with
//              CEvents::COMPLETE
//   SAVING     a loading step that also stores the save record, so it can
//              end with CEvents::SAVE_FAILED as well
//   GAME_STEP  the game view's tick: the world steps, and a level end, a
//              speech or the pause slider raise their triggers
// The platform initialisation and the level results are ticks of their own
// that raise one trigger each (TRIGGER_PLATFORM_INITIALIZED,
// TRIGGER_NEXT_RESULT).
#define PLIM_OPERATION_KINDS(X)                                                \
  X(hook_tickLoadOutro, LOADING)                                               \
  X(hook_tickLoadMenuAndSave, SAVING)                                          \
  X(hook_tickLoadGame, LOADING)                                                \
  X(hook_tickResetGame, SAVING)                                                \
  X(hook_tickExitOptions, SAVING)                                              \
  X(hook_tickLoadBasicResources, LOADING)                                      \
  X(hook_tickLoadMenuResources, LOADING)                                       \
  X(hook_tickLoadLocalHighScore, LOADING)                                      \
  X(hook_tickGame, GAME_STEP)

// X(code, hook): predicate codes; 14 has no hook and never holds. In a
// packed transition bit 7 of the code negates the predicate.
#define PLIM_PREDICATES(X)                                                     \
  X(1, hook_isFirstLevelStart)                                                 \
  X(2, hook_isTiltControlAccessedFromPause)                                    \
  X(3, hook_isTiltControlEnabled)                                              \
  X(4, hook_isCalibrated)                                                      \
  X(5, hook_isDistrictAvailable)                                               \
  X(6, hook_isLevelAvailable)                                                  \
  X(7, hook_isTrainingMode)                                                    \
  X(8, hook_isLastLevel)                                                       \
  X(9, hook_isRevolutionSaved)                                                 \
  X(10, hook_isFirstRevolutionMission)                                         \
  X(11, hook_isRevolutionFirstBlockInDistrict)                                 \
  X(12, hook_isMoreResults)                                                    \
  X(13, hook_isTrophiesEarned)                                                 \
  X(15, hook_isGetMoreGamesEnabled)                                            \
  X(16, hook_isFreeSplash)                                                     \
  X(17, hook_isFirstPlayedMission)                                             \
  X(18, hook_isMissionSpeech)                                                  \
  X(19, hook_isLevelPassed)                                                    \
  X(20, hook_isMoreText)                                                       \
  X(21, hook_isNotMissionSpeechAndMoreText)                                    \
  X(22, hook_isLevelFailedAndRevolutionMode)

// X(code, NAME): event triggers. 75 and 76 are the members of CEvents
// (PLIM_LOADING_EVENTS); 82 is not used.
#define PLIM_EVENT_TRIGGERS(X)                                                 \
  X(73, TRIGGER_TIMEOUT)                                                       \
  X(74, TRIGGER_ANY_KEY)                                                       \
  X(77, TRIGGER_NEXT_RESULT)                                                   \
  X(78, TRIGGER_VOLUME_CHANGED)                                                \
  X(79, TRIGGER_LEVEL_ENDED)                                                   \
  X(80, TRIGGER_SPEECH)                                                        \
  X(81, TRIGGER_PLATFORM_INITIALIZED)                                          \
  X(83, TRIGGER_PAUSE_SLIDER)

// X(code, NAME): the loading views' triggers, spelled CEvents::NAME.
#define PLIM_LOADING_EVENTS(X)                                                 \
  X(75, SAVE_FAILED)                                                           \
  X(76, COMPLETE)

// X(id, NAME): the commands the views offer, and the three platform
// commands whose labels come from Config. The label of command c below 70
// is loaded string c + 13. Ids not listed are not used by any view.
#define PLIM_COMMANDS(X)                                                       \
  X(0, CMD_OK)                         /* confirm, continue */                 \
  X(2, CMD_ACCEPT_MISSION)             /* take the offered mission */          \
  X(3, CMD_DECLINE_MISSION)            /* turn the offer down */               \
  X(4, CMD_YES)                                                                \
  X(5, CMD_NO)                                                                 \
  X(7, CMD_SELECT)                     /* fire the selected list entry */      \
  X(9, CMD_MENU)                       /* leave for the menu */                \
  X(10, CMD_BACK)                                                              \
  X(11, CMD_SKIP_CALIBRATION)          /* play by touch instead */             \
  X(14, CMD_NEXT_RESULT)               /* show the next result row now */      \
  X(15, CMD_SKIP)                      /* skip the rest of a text or rows */   \
  X(16, CMD_MORE)                      /* the text boxes' paging command */    \
  X(20, CMD_CONTINUE_REVOLUTION)       /* play on from the status screen */    \
  X(22, CMD_RESUME_GAME)                                                       \
  X(25, CMD_PLAY)                                                              \
  X(28, CMD_TRAINING)                                                          \
  X(29, CMD_REVOLUTION)                                                        \
  X(30, CMD_FREE_SPLASH)                                                       \
  X(31, CMD_OPTIONS)                                                           \
  X(32, CMD_TILT_OFF)                                                          \
  X(33, CMD_TILT_ON)                                                           \
  X(34, CMD_CALIBRATE)                                                         \
  X(35, CMD_SOUND_ON_OFF)                                                      \
  X(38, CMD_VOLUME)                    /* the volume item of the options */    \
  X(41, CMD_CONTINUE)                                                          \
  X(42, CMD_HELP)                                                              \
  X(43, CMD_ABOUT)                                                             \
  X(44, CMD_HIGH_SCORES_AND_TROPHIES)                                          \
  X(46, CMD_TILT_CONTROL)                                                      \
  X(48, CMD_RESET_GAME)                                                        \
  X(49, CMD_GET_MORE_GAMES)            /* the games-catalogue entry */         \
  X(52, CMD_LOCAL_HIGH_SCORES)                                                 \
  X(53, CMD_TROPHIES)                                                          \
  X(55, CMD_RESTART_LEVEL)                                                     \
  X(56, CMD_END_GAME)                                                          \
  X(57, CMD_QUIT_GAME)                                                         \
  X(60, CMD_NEW_GAME)                                                          \
  X(70, CMD_PLATFORM_SELECT)           /* label "Select" */                    \
  X(71, CMD_PLATFORM_EXIT)             /* label "Exit" */                      \
  X(72, CMD_PLATFORM_RESUME)           /* label "Resume" */

// X(value, NAME): targets other than views and junctions.
#define PLIM_SPECIAL_TARGETS(X)                                                \
  X(0, TARGET_NONE)                                                            \
  X(-1, TARGET_QUIT)                                                           \
  X(-2, TARGET_SELECTED_ITEM)                                                  \
  X(-3, TARGET_CONSUME)                                                        \
  X(-4, TARGET_BACK)

// X(value, NAME): the command slots of DB_COMMANDS column 0.
#define PLIM_COMMAND_SLOTS(X)                                                  \
  X(0, COMMAND_SLOT_PRIMARY)                                                   \
  X(1, COMMAND_SLOT_SECONDARY)                                                 \
  X(2, COMMAND_SLOT_MENU_ITEM)                                                 \
  X(3, COMMAND_SLOT_SECONDARY_ALT)                                             \
  X(4, COMMAND_SLOT_NO_ACTION)                                                 \
  X(5, COMMAND_SLOT_PRIMARY_ALT)

// X(value, NAME): component kinds of DB_VIEWS column 2.
#define PLIM_COMPONENTS(X)                                                     \
  X(0, COMPONENT_NONE)                                                         \
  X(1, COMPONENT_TEXT_BOX)                                                     \
  X(2, COMPONENT_LIST)

// X(bit, NAME): the resource groups a loading run can ask for; column 0 of
// DB_STRING_GROUPS, DB_OUTFIT_GROUPS and DB_SOUND_GROUPS gives each string,
// outfit and sound slot the groups it belongs to. A district's group is
// resourceGroupOfDistrict(d).
#define PLIM_RESOURCE_GROUPS(X)                                                \
  X(1, RESOURCE_GROUP_BASIC)                                                   \
  X(2, RESOURCE_GROUP_MENU)                                                    \
  X(4, RESOURCE_GROUP_GAME)                                                    \
  X(8, RESOURCE_GROUP_OUTRO)                                                   \
  X(16, RESOURCE_GROUP_HIGH_SCORES)                                            \
  X(128, RESOURCE_GROUP_FIRST_DISTRICT)                                        \
  X(2048, RESOURCE_GROUP_TRAINING)                                             \
  X(4096, RESOURCE_GROUP_OTHER_MODES)

// X(id, NAME): the tables of "/db".
#define PLIM_DB_TABLES(X)                                                      \
  X(0, DB_VIEWS)                                                               \
  X(1, DB_COMMANDS)                                                            \
  X(2, DB_JUNCTIONS)                                                           \
  X(3, DB_JUNCTION_BRANCHES)                                                   \
  X(4, DB_TRANSITIONS)                                                         \
  X(5, DB_STRING_GROUPS)                                                       \
  X(6, DB_OUTFIT_GROUPS)                                                       \
  X(7, DB_SOUND_GROUPS)                                                        \
  X(8, DB_LEVELS)                                                              \
  X(9, DB_DEFAULT_HIGH_SCORES)

// X(view, TextSuffix): the views whose text box shows a text of their own,
// getTextForView_<TextSuffix>; every other text box takes its loaded string
// (VIEW_TEXT_STRING_OFFSET).
#define PLIM_CUSTOM_TEXT_VIEWS(X)                                              \
  X(VIEW_ENABLE_TILT_CONTROLS_PROMPT, EnableTiltControlsPrompt)                \
  X(VIEW_CALIBRATE_TILT_CONTROLS, CalibrateTiltControls)                       \
  X(VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM, CalibrateTiltControlsConfirm)        \
  X(VIEW_LEVEL_START_CONFIRM, LevelStartConfirm)                               \
  X(VIEW_IN_GAME_TILT_CONFIRM, InGameTiltConfirm)                              \
  X(VIEW_FIRST_BLOCK_IN_DISTRICT_TEXT, FirstBlockInDistrictText)               \
  X(VIEW_LEVEL_INFO, LevelInfo)                                                \
  X(VIEW_GET_MORE_GAMES, GetMoreGames)                                         \
  X(VIEW_CREDITS, Credits)                                                     \
  X(VIEW_HELP, Help)                                                           \
  X(VIEW_IN_GAME_HELP_VIEW, InGameHelpView)                                    \
  X(VIEW_IN_GAME_SPEECH, InGameSpeech)                                         \
  X(VIEW_ABOUT, About)                                                         \
  X(VIEW_DISPLAY_LEVEL_TROPHIES, DisplayLevelTrophies)                         \
  X(VIEW_LOCAL_HIGH_SCORES, LocalHighScores)                                   \
  X(VIEW_TROPHIES, Trophies)

#include <cstdint>

namespace defaultpkg {

#define PLIM_DEFINE_CODE(code, name, ...) constexpr int name = code;
PLIM_VIEWS(PLIM_DEFINE_CODE)
PLIM_EVENT_TRIGGERS(PLIM_DEFINE_CODE)
PLIM_COMMANDS(PLIM_DEFINE_CODE)
PLIM_SPECIAL_TARGETS(PLIM_DEFINE_CODE)
PLIM_COMMAND_SLOTS(PLIM_DEFINE_CODE)
PLIM_COMPONENTS(PLIM_DEFINE_CODE)
PLIM_DB_TABLES(PLIM_DEFINE_CODE)
PLIM_RESOURCE_GROUPS(PLIM_DEFINE_CODE)

// The operation and predicate codes by their hooks' names, e.g.
// operation::hook_tickGame.
namespace operation {
PLIM_OPERATIONS(PLIM_DEFINE_CODE)
}
namespace predicate {
PLIM_PREDICATES(PLIM_DEFINE_CODE)
}

// The loading views' triggers.
#undef PLIM_DEFINE_CODE
struct CEvents {
#define PLIM_DEFINE_EVENT(code, name) static constexpr int name = code;
  PLIM_LOADING_EVENTS(PLIM_DEFINE_EVENT)
#undef PLIM_DEFINE_EVENT
};

constexpr int VIEW_NONE = 0;
constexpr int VIEW_COUNT = 70;         // rows of DB_VIEWS, view 0 included
constexpr int FIRST_JUNCTION_ID = 70;  // targets from here on are junctions
constexpr int NO_TRIGGER = -1;
constexpr int NO_COMMAND = -128;
constexpr int PREDICATE_NEGATE = 0x80;  // bit of a predicate code that negates
constexpr int PREDICATE_NEVER = 14;     // the code without a hook: never holds
constexpr int FIRST_VIEW = VIEW_INITIAL_WAIT;
constexpr int MAX_MENU_ITEMS = 16;
constexpr int THREAD_NONE = 255;  // DB_VIEWS thread slot: no thread
constexpr int TEXT_BOX_COUNT = 5;
// The platform initialisation raises its trigger this long after its view
// was entered; a shorter timeout would cut it off.
constexpr int PLATFORM_INITIALIZATION_MS = 6000;

constexpr int resourceGroupOfDistrict(int district) { return RESOURCE_GROUP_FIRST_DISTRICT << district; }

enum class OperationKind { PLAIN, LOADING, SAVING, GAME_STEP };

constexpr OperationKind operationKind(int code) {
#define PLIM_KIND_CASE(hook, kind) \
  if (code == operation::hook) return OperationKind::kind;
  PLIM_OPERATION_KINDS(PLIM_KIND_CASE)
#undef PLIM_KIND_CASE
  return OperationKind::PLAIN;
}

// A loading view's tick, with or without storing the save record.
constexpr bool isLoadingOperation(int code) {
  return operationKind(code) == OperationKind::LOADING || operationKind(code) == OperationKind::SAVING;
}

// ---- Packed words ----
//
// Bytes of one 32-bit table value. The game unpacks with these and the
// content compiler packs with them, so the two cannot read a word
// differently.

namespace packing {

constexpr std::int32_t word(std::uint32_t w) { return static_cast<std::int32_t>(w); }
constexpr int byteOf(std::int32_t w, int index) {
  return static_cast<int>(static_cast<std::uint32_t>(w) >> (8 * index) & 0xFF);
}
constexpr int highHalf(std::int32_t w) { return static_cast<int>(static_cast<std::uint32_t>(w) >> 16); }

}  // namespace packing

// A DB_TRANSITIONS row: column 0 the key of the view and trigger it
// answers, column 1 the transition word.
constexpr int TRANSITION_KEY_COLUMN = 0;
constexpr int TRANSITION_WORD_COLUMN = 1;
constexpr int TRANSITION_COLUMNS = 2;

// The trigger in the high half, sign and all, so command and event
// triggers and NO_TRIGGER each have a key of their own.
constexpr std::int32_t transitionKey(int view, int trigger) {
  return packing::word(static_cast<std::uint32_t>(view) + (static_cast<std::uint32_t>(trigger) << 16));
}

// The transition word and the junction-branch word: predicate (bit 7
// negates), operation, and the target in the high half.
constexpr std::int32_t packTransition(int predicate, int operation, int target) {
  return packing::word(static_cast<std::uint32_t>(predicate & 0xFF) |
                       static_cast<std::uint32_t>(operation & 0xFF) << 8 |
                       static_cast<std::uint32_t>(target & 0xFFFF) << 16);
}
constexpr int transitionPredicate(std::int32_t w) { return packing::byteOf(w, 0); }
constexpr int transitionOperation(std::int32_t w) { return packing::byteOf(w, 1); }
// Signed: the special targets are negative.
constexpr int transitionTarget(std::int32_t w) { return w >> 16; }
// A branch has no special targets: its target reads unsigned.
constexpr int branchTarget(std::int32_t w) { return packing::highHalf(w); }

// DB_JUNCTIONS column 0: the junction's first row in DB_JUNCTION_BRANCHES,
// whose column 0 is the branch word.
constexpr int JUNCTION_FIRST_BRANCH_COLUMN = 0;
constexpr int BRANCH_WORD_COLUMN = 0;

// DB_COMMANDS column 0: the command's slot.
constexpr int COMMAND_SLOT_COLUMN = 0;

// The three columns of a DB_VIEWS row.
constexpr int VIEW_OPERATIONS_COLUMN = 0;  // tick, exit, enter, once operations
constexpr int VIEW_TIMING_COLUMN = 1;      // repaint every frame, thread slot, timeout
constexpr int VIEW_COMPONENT_COLUMN = 2;   // component kind, text box, text string
constexpr int VIEW_COLUMNS = 3;

constexpr std::int32_t packViewOperations(int tick, int exit, int enter, int once) {
  return packing::word(static_cast<std::uint32_t>(tick & 0xFF) | static_cast<std::uint32_t>(exit & 0xFF) << 8 |
                       static_cast<std::uint32_t>(enter & 0xFF) << 16 |
                       static_cast<std::uint32_t>(once & 0xFF) << 24);
}
constexpr int viewTickOperation(std::int32_t w) { return packing::byteOf(w, 0); }
constexpr int viewExitOperation(std::int32_t w) { return packing::byteOf(w, 1); }
constexpr int viewEnterOperation(std::int32_t w) { return packing::byteOf(w, 2); }
constexpr int viewOnceOperation(std::int32_t w) { return packing::byteOf(w, 3); }

// The timeout in ms, 0 for none, up to 65535.
constexpr std::int32_t packViewTiming(bool repaintEveryFrame, int threadSlot, int timeoutMs) {
  return packing::word((repaintEveryFrame ? 1u : 0u) | static_cast<std::uint32_t>(threadSlot & 0xFF) << 8 |
                       static_cast<std::uint32_t>(timeoutMs & 0xFFFF) << 16);
}
constexpr bool viewRepaintsEveryFrame(std::int32_t w) { return packing::byteOf(w, 0) != 0; }
constexpr int viewThreadSlot(std::int32_t w) { return packing::byteOf(w, 1); }
constexpr int viewTimeoutMs(std::int32_t w) { return packing::highHalf(w); }

constexpr std::int32_t packViewComponent(int kind, int textBox, int textStringId) {
  return packing::word(static_cast<std::uint32_t>(kind & 0xFF) | static_cast<std::uint32_t>(textBox & 0xFF) << 8 |
                       static_cast<std::uint32_t>(textStringId & 0xFF) << 16);
}
constexpr int viewComponentKind(std::int32_t w) { return packing::byteOf(w, 0); }
constexpr int viewTextBox(std::int32_t w) { return packing::byteOf(w, 1); }
constexpr int viewTextStringId(std::int32_t w) { return packing::byteOf(w, 2); }

// ---- Texts of the view flow ----

// The label of a command below the platform commands is the loaded string
// COMMAND_LABEL_STRING_OFFSET + command; a platform command's is the
// platform string command - PLATFORM_LABEL_OFFSET (0 is the pause label).
constexpr int COMMAND_LABEL_STRING_OFFSET = 13;
constexpr int PLATFORM_LABEL_OFFSET = CMD_PLATFORM_SELECT - 1;
// A text box without a text of its own shows the loaded string
// VIEW_TEXT_STRING_OFFSET + textStringId (textStringId 1 and up).
constexpr int VIEW_TEXT_STRING_OFFSET = 96;
// String ids run from 0 to STRING_COUNT - 1.
constexpr int STRING_COUNT = 304;

// The fixed set of commands each view offers; views not listed offer none.
// Whether an offered command is shown is decided by its transition's
// predicate in DB_TRANSITIONS.
struct ViewCommandSet {
  int view;
  int count;
  int commands[10];
};

inline constexpr ViewCommandSet VIEW_COMMAND_SETS[] = {
    {VIEW_ENABLE_TILT_CONTROLS_PROMPT, 2, {CMD_YES, CMD_NO}},
    {VIEW_CALIBRATE_TILT_CONTROLS, 3, {CMD_OK, CMD_BACK, CMD_SKIP_CALIBRATION}},
    {VIEW_CALIBRATE_TILT_CONTROLS_CONFIRM, 2, {CMD_OK, CMD_BACK}},
    {VIEW_LEVEL_START_CONFIRM, 1, {CMD_OK}},
    {VIEW_IN_GAME_PAUSE,
     10,
     {CMD_SELECT, CMD_RESUME_GAME, CMD_TILT_OFF, CMD_TILT_ON, CMD_CALIBRATE,
      CMD_SOUND_ON_OFF, CMD_VOLUME, CMD_HELP, CMD_RESTART_LEVEL,
      CMD_QUIT_GAME}},
    {VIEW_IN_GAME_TILT_CONFIRM, 2, {CMD_YES, CMD_NO}},
    {VIEW_LEVEL_PROGRESS_ANIMATION, 2, {CMD_OK, CMD_BACK}},
    {VIEW_SAVE_OPTIONS_AFTER_GAME_FAILED, 1, {CMD_OK}},
    {VIEW_SAVE_GAME_FAILED, 1, {CMD_OK}},
    {VIEW_MAIN_MENU,
     7,
     {CMD_SELECT, CMD_PLAY, CMD_OPTIONS, CMD_HELP, CMD_ABOUT,
      CMD_HIGH_SCORES_AND_TROPHIES, CMD_GET_MORE_GAMES}},
    {VIEW_OPTION_MENU,
     5,
     {CMD_SELECT, CMD_BACK, CMD_VOLUME, CMD_TILT_CONTROL, CMD_RESET_GAME}},
    {VIEW_CONFIRM_RESET_GAME, 2, {CMD_YES, CMD_NO}},
    {VIEW_RESET_GAME_FAILED, 1, {CMD_OK}},
    {VIEW_SAVE_OPTIONS_FAILED, 1, {CMD_OK}},
    {VIEW_SELECT_DISTRICT, 2, {CMD_SELECT, CMD_MENU}},
    {VIEW_SELECT_LEVEL, 2, {CMD_SELECT, CMD_BACK}},
    {VIEW_PLAY_MENU,
     5,
     {CMD_SELECT, CMD_BACK, CMD_TRAINING, CMD_REVOLUTION, CMD_FREE_SPLASH}},
    {VIEW_REVOLUTION_MENU, 4, {CMD_SELECT, CMD_BACK, CMD_CONTINUE, CMD_NEW_GAME}},
    {VIEW_REVOLUTION_STATUS, 2, {CMD_MENU, CMD_CONTINUE_REVOLUTION}},
    {VIEW_ERASE_REVOLUTION_CONFIRM, 2, {CMD_YES, CMD_NO}},
    {VIEW_FIRST_BLOCK_IN_DISTRICT_TEXT, 2, {CMD_OK, CMD_SKIP}},
    {VIEW_REVOLUTION_LEVEL_SUMMARY, 3, {CMD_OK, CMD_NEXT_RESULT, CMD_SKIP}},
    {VIEW_GAME_SUMMARY, 1, {CMD_OK}},
    {VIEW_GAME_COMPLETE, 1, {CMD_OK}},
    {VIEW_SAVE_REVOLUTION_FAILED, 1, {CMD_OK}},
    {VIEW_CONFIRM_EXIT, 2, {CMD_YES, CMD_NO}},
    {VIEW_LEVEL_INFO, 2, {CMD_OK, CMD_BACK}},
    {VIEW_FREE_SPLASH_LEVEL_SUMMARY, 3, {CMD_OK, CMD_NEXT_RESULT, CMD_SKIP}},
    {VIEW_GET_MORE_GAMES, 2, {CMD_YES, CMD_NO}},
    {VIEW_CREDITS, 1, {CMD_BACK}},
    {VIEW_ENABLE_SOUNDS, 2, {CMD_YES, CMD_NO}},
    {VIEW_TRAINING_INFO, 2, {CMD_OK, CMD_BACK}},
    {VIEW_TRAINING_LEVEL_SUMMARY, 1, {CMD_OK}},
    {VIEW_HELP_MENU, 2, {CMD_SELECT, CMD_BACK}},
    {VIEW_HELP, 1, {CMD_BACK}},
    {VIEW_IN_GAME_HELP_MENU, 2, {CMD_SELECT, CMD_BACK}},
    {VIEW_IN_GAME_HELP_VIEW, 1, {CMD_BACK}},
    {VIEW_IN_GAME_SPEECH,
     4,
     {CMD_OK, CMD_ACCEPT_MISSION, CMD_DECLINE_MISSION, CMD_SKIP}},
    {VIEW_CONFIRM_LEVEL_RESTART, 2, {CMD_YES, CMD_NO}},
    {VIEW_CONFIRM_QUIT_GAME, 2, {CMD_YES, CMD_NO}},
    {VIEW_LEVEL_END_CONFIRM,
     5,
     {CMD_SELECT, CMD_CONTINUE, CMD_RESTART_LEVEL, CMD_END_GAME,
      CMD_QUIT_GAME}},
    {VIEW_CONFIRM_END_GAME, 2, {CMD_YES, CMD_NO}},
    {VIEW_ABOUT, 1, {CMD_BACK}},
    {VIEW_DISPLAY_LEVEL_TROPHIES, 1, {CMD_OK}},
    {VIEW_LOCAL_HIGH_SCORE_MENU,
     4,
     {CMD_SELECT, CMD_BACK, CMD_LOCAL_HIGH_SCORES, CMD_TROPHIES}},
    {VIEW_LOCAL_HIGH_SCORES, 1, {CMD_BACK}},
    {VIEW_TROPHIES, 1, {CMD_BACK}},
};

}  // namespace defaultpkg
