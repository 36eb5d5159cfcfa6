#pragma once
// The level compiler's own parts, shared by the source reader (Levels.cpp)
// and the block builder with the level checks (LevelBuild.cpp).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "contentc/Levels.h"
#include "defaultpkg/formats/GameScreenFormat.h"
#include "defaultpkg/formats/LevelFormat.h"
#include "defaultpkg/formats/UnitFormat.h"

namespace contentc::leveldetail {

namespace lf = defaultpkg::levelformat;

struct Landmark {
  Location where;
  int index = 0;  // 1 to 4
  int name = 0;
  int color = -1;
  int size = 0;
  int reward = 0;
  std::map<int, int> parts;  // style -> colour
};

// Review limits of a level's layout.
constexpr int kExitEdgeCells = 5;
// The border lies open this far around an exit (cells, either way).
constexpr int kExitBorderCells = 4;
constexpr int kViewCols = 11;  // 320 x 480 pixels of 32-pixel cells, not aligned
constexpr int kViewRows = 16;
constexpr int kMaxDrawnObjects = 30;
// What the camera shows around the plim: 320 x 480 pixels of 32-pixel
// cells, and about a cell more the way it looks ahead.
constexpr int kViewWidth = 320, kViewHeight = 480, kCellPixels = 32, kLookAhead = 32;
// What the game screen draws over the world (the bars and discs of the
// heads-up display) and how the buildings lean, as the game draws them.
namespace gs = defaultpkg::gamescreen;
using gs::ScreenRect;
constexpr int kTopBarPixels = gs::TOP_BAR_HEIGHT, kBottomStripPixels = gs::BOTTOM_STRIP_HEIGHT;
constexpr ScreenRect kColourDisc = gs::colourDisc();
constexpr ScreenRect kBadgeDisc = gs::badgeDisc(kViewWidth);
constexpr ScreenRect kPauseKnob = gs::pauseKnob(kViewHeight);
constexpr ScreenRect kAttackButton = gs::attackButton(kViewWidth, kViewHeight);
constexpr ScreenRect kScoreBar = {0, 0, kViewWidth, kTopBarPixels};
// The smallest plim, a disc this wide, must keep this share of itself (in
// sixteenths) clear of roofs, walls and the heads-up display in every
// street cell.
constexpr int kSmallestPlim = 32, kPlimShownSixteenths = 2;
// A plim a finger presses into a face it cannot pass stands this many
// pixels past its cell's centre, and the camera leads it this far into the
// face (measured in the game: 7 and 11 to 14 pixels).
constexpr int kPressedPast = 7, kPushLead = 16;
// A landmark's innermost border ring lies this far outside its footprint,
// two pixels wide; at least this many of its pixels must show wherever the
// landmark is in view, so the player sees the colour it takes.
constexpr int kBorderRing = 8, kBorderShownPixels = 32;
// A thing the player is after, this many cells from the plim or fewer,
// is in sight and must not lie under a disc.
constexpr int kNearThings = 2;

// A battle's walkers, as the game moves them: a patrol walks one world
// unit a step, a troop two (a step is 60 ms), and touches the plim at its
// radius of a cell plus the largest plim's. A plim standing at the giver
// is safe for the battle's first two seconds only beyond that walk and
// touch.
namespace uf = defaultpkg::unitformat;
constexpr int kBattleGraceSteps = (2000 + 59) / 60;
constexpr double kUnitsPerCell = double(uf::CELL_SIZE_FP) / uf::FP_ONE;
constexpr double kWalkerTouchUnits =
    double(uf::WALKER_RADIUS_FP + uf::PLIM_RADIUS_FP[uf::PLIM_SIZE_COUNT - 1]) / uf::FP_ONE;
constexpr double kWalkUnitsPerStep[2] = {uf::WALK_UNITS_PER_STEP[0], uf::WALK_UNITS_PER_STEP[1]};  // patrol, troop
// A walker waiting this many cells or fewer from a pool walks to its edge
// at once and darkens the plim that washes there or comes out.
constexpr int kPoolEdgeCells = 2;

// A wall or border: drawn with the plain ground's variant look, made
// impassable by a block marker that the compiler puts on each of its
// cells (void blocks too, but shows black).
constexpr int kWallTile = 11 | lf::TILE_VARIANT;

struct Mission {
  Location where;
  int number = 0;
  int type = 0;
  int time = 0, reward = 0, rewardTime = 0;
  int texts[3] = {-1, -1, -1};
  int gate = -1;
  std::vector<int> waypoints;
  int target = 0, count = 0, color = -1, spawn = 0, enemy = -1;
};

class LevelCompiler {
 public:
  LevelCompiler(const std::string& file, std::vector<Diagnostic>& errors, std::vector<Diagnostic>& warnings)
      : file_(file), errors_(errors), warnings_(warnings) {}

  CompiledLevel run(const std::string& text);

 private:
  // Reading the source: Levels.cpp.
  enum class Grid { None, Tiles, Markers };
  struct Rect {
    int c0, r0, c1, r1;
  };

  void fail(int line, const std::string& message) { errors_.push_back({{file_, line}, message}); }
  void warn(int line, const std::string& message) { warnings_.push_back({{file_, line}, message}); }
  // A fault of what the screen hides, where the plim wedges or where the
  // level's danger is no fault of the player's.
  void layoutFault(int line, const std::string& message) { errors_.push_back({{file_, line}, message, true}); }

  // key=value words from index `from`; a key given twice is a fault.
  std::map<std::string, std::string> options(const std::vector<std::string>& w, size_t from, int line);

  // A whole number in lo..hi from the options, or the fallback when absent
  // and not required.
  int option(std::map<std::string, std::string>& o, const std::string& key, int lo, int hi, int line,
             bool required = true, int fallback = 0);

  void noMore(const std::map<std::string, std::string>& o, int line);

  int colorOption(std::map<std::string, std::string>& o, const std::string& key, int line);

  std::optional<int> markerCode(const std::vector<std::string>& spec, int line);

  std::optional<int> tileCode(const std::vector<std::string>& spec, int line);

  void parse(const std::string& text);

  void landmark(const std::vector<std::string>& w, int line);

  void mission(const std::vector<std::string>& w, int line);

  // Building the block and checking the level: LevelBuild.cpp.

  int at(int c, int r) const { return c + r * cols_; }
  int tile(int c, int r) const { return tiles_[at(c, r)]; }
  int marker(int c, int r) const { return markers_[at(c, r)]; }
  bool isBuilding(int c, int r) const { return (tile(c, r) & lf::TILE_BUILDING) != 0; }
  // The plim's blocking rule at size 0, with the gates open or shut; a
  // gate number in shutGate stays shut either way.
  bool blocks(int c, int r, bool gatesOpen, int shutGate = 0) const;

  bool readGrid(const std::vector<std::pair<int, std::string>>& rows, const std::map<char, int>& legend, bool markers,
                std::vector<std::uint8_t>& out);

  void build();

  void checkCells();
  void checkOneExit();

  // Walls carry their block marker.
  void blockWalls();
  // Gives every exit cell on ground the exit's look, pointing the way the
  // won plim leaves.
  void lookOfExits();

  // No void cell within the camera's view of any cell the plim reaches.
  void checkVoidInView();

  // Nothing the player uses lies under the top bar or the bottom strip.
  void checkUnderTheBars();

  // The cells the plim rolls on: through bots, civilians and the obstacles
  // a grown plim breaks, every gate open.
  std::vector<bool> rollingReach() const;

  // In every cell the plim rolls on, the buildings' roofs and walls and the
  // heads-up display leave some of the smallest plim in view, whichever
  // way the camera looks ahead.
  void checkPlimInView(const std::vector<Rect>& objects, const std::vector<int>& types);

  // No pocket in a face of walls or buildings, nor a street one cell
  // wide, wedges the plim.
  void checkNotches();

  // After the win the plim rolls off the grid toward the nearest edge.
  void checkWayOut();

  // The building (4-connected cells of one style) of each cell, -1 off
  // the buildings; the count of buildings.
  int buildingRegions(std::vector<int>& region) const;

  // A landmark marker stands for its whole building: the colouring rule
  // reads the marker of the cell the plim hits, so every cell carries it.
  void spreadLandmarkMarkers();

  // Grey buildings that score when bumped once each, row by row from the
  // top: joined buildings change colour with the one hit and score nothing.
  int scoringBumps() const;

  // Buildings: each 4-connected run of one style split into rectangles,
  // greedily from the top-left; props: one cell per prop marker.
  void findObjects(std::vector<Rect>& objects, std::vector<int>& types);

  // A border around each building that carries a paint-target or landmark
  // marker; a paint target must sit on the building's top-left cell, where
  // the mission rule looks for it.
  std::vector<std::pair<Rect, int>> findBorders(const std::vector<Rect>& objects, const std::vector<int>& types);

  // One indicator per 4-connected water region, on its first cell.
  std::vector<std::pair<int, int>> findWater();

  int count(int code) const;

  // The largest plim the level's bots grow (the game's rule, shared with
  // the measuring tools).
  int largestPlim() const;

  std::vector<std::uint8_t> buildCommands();

  void checkMissions();

  // The most sprites the level can hold at once: every civilian, the plim,
  // bots, gates, enemies, givers, four letters and the largest race or
  // battle.
  void checkSprites();

  std::vector<bool> flood(bool gatesOpen, int shutGate = 0) const;
  // The cells reached from the start through cells `blocked` lets pass.
  std::vector<bool> floodWhere(const std::function<bool(int, int)>& blocked) const;
  // A 4-connected walk on from the cells of `stack`: `take` is asked of
  // each neighbour on the grid, marks it its own way and says whether the
  // walk goes on from it.
  void fill(std::vector<std::pair<int, int>> stack, const std::function<bool(int, int)>& take) const;

  // Whether the plim can reach a cell next to (c, r): givers and bots are
  // touched from beside, the exit is entered.
  static bool near(const std::vector<bool>& reach, int c, int r, int cols, int rows);

  void checkReach();

  // The gates open as the missions of the givers in reach are won: on each
  // stretch the plim reaches so before the exit, walkers that can darken it
  // need water within reach, unless a race, won dark, opens the way on.
  void checkWaterOnTheWay();

  // A mission that opens a gate must be playable with that gate shut: its
  // giver, flags, marked buildings and battle ground on the near side.
  void checkMissionReach(const std::vector<Rect>& objects);

  // No battle's walker spawns within its two-second walk and touch of
  // where the plim stands to start the battle: beside its giver.
  void checkBattleSpawns();

  // Every pool the plim reaches is two cells deep wherever it rolls in, so
  // that it stops in the water, and no walker waits by its edge.
  void checkPools();

  // Every street on the way to the exit lets the largest plim the level
  // makes through, or water before it shrinks the plim.
  void checkExitStreets();

  // The largest plim passes beside every mission giver, which stands
  // solid in its street.
  void checkGiverRoom();

  // Whether the plim rolls over cell (c, r).
  bool rollsOver(int c, int r) const;

  // No giver stands by the start or on the lines out of it.
  void checkGiversOffTheStart();

  // Every exit cell takes the largest plim's centre.
  void checkExitCellsReached();

  // The exit and the street up to it stay out of the pause slider's
  // corner of the screen while the plim heads for it, and no exit cell is
  // drawn there while the plim is near it.
  void checkExitClearOfPause();

  // A paint mission puts an indicator on every cell of its target, and
  // the exit may hold one of the twelve.
  void checkTargets();

  // The building painter draws at most 30 objects a frame; the view may
  // touch one column and one row more than it is wide and high.
  void checkView(const std::vector<Rect>& objects);

  // One hit per building, every civilian painted, landmark and mission
  // rewards, all four letters.
  void checkScore();

  // The tutorial script walks through these spots in order.
  void checkTutorial();

  std::string file_;
  std::vector<Diagnostic>& errors_;
  std::vector<Diagnostic>& warnings_;
  CompiledLevel level_;
  std::vector<std::pair<int, std::string>> tileRows_, markerRows_;
  std::map<char, int> tileLegend_, markerLegend_;
  std::vector<Landmark> landmarks_;
  std::vector<Mission> missions_;
  int tilesLine_ = 0, markersLine_ = 0, dbLine_ = 0, settingsLine_ = 0;
  int respawn_ = 0, exitGate_ = 0;
  int areasX_ = 0, areasY_ = 0;
  int cols_ = 0, rows_ = 0;
  int buildingTiles_ = 0;
  std::vector<std::uint8_t> tiles_, markers_;
};

}  // namespace contentc::leveldetail
