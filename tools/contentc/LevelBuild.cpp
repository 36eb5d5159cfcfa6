// Building a level's block from its grids and commands: the derived
// building, border and water records, the area lists, and the checks that
// keep the block inside the world's tables and the level playable.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "contentc/LevelCompiler.h"

namespace contentc::leveldetail {

// The plim's blocking rule at size 0, with the gates open or shut; a gate
// number in shutGate stays shut either way.
bool LevelCompiler::blocks(int c, int r, bool gatesOpen, int shutGate) const {
  int t = tile(c, r);
  if ((t & 0xDF) == 0 || (t & lf::TILE_BUILDING)) return true;
  int m = static_cast<signed char>(marker(c, r));
  if ((m >= 1 && m <= 12) || (m >= lf::MARKER_BLOCK_2 && m <= lf::MARKER_BARE_PROP)) return true;
  if (shutGate > 0 && m == lf::MARKER_GATE + shutGate - 1) return true;
  return !gatesOpen && m >= lf::MARKER_GATE && m <= lf::MARKER_GATE_LAST;
}

bool LevelCompiler::readGrid(const std::vector<std::pair<int, std::string>>& rows, const std::map<char, int>& legend,
                             bool markers, std::vector<std::uint8_t>& out) {
  bool ok = true;
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto& [line, text] = rows[r];
    if (static_cast<int>(text.size()) != cols_) {
      fail(line, "a row of " + std::to_string(text.size()) + " cells in a grid " + std::to_string(cols_) +
                     " wide");
      ok = false;
      continue;
    }
    for (int c = 0; c < cols_; ++c) {
      char ch = text[static_cast<size_t>(c)];
      auto it = legend.find(ch);
      if (it != legend.end()) {
        out[at(c, static_cast<int>(r))] = static_cast<std::uint8_t>(it->second);
      } else if (markers && ch == '.') {
        out[at(c, static_cast<int>(r))] = 0;
      } else {
        fail(line, std::string("'") + ch + "' is not in the " + (markers ? "marker" : "tile") + " legend");
        ok = false;
      }
    }
  }
  return ok;
}

void LevelCompiler::build() {
  cols_ = static_cast<int>(tileRows_.front().second.size());
  rows_ = static_cast<int>(tileRows_.size());
  if (cols_ < 1 || cols_ > lf::MAX_GRID_SIZE || rows_ < 1 || rows_ > lf::MAX_GRID_SIZE) {
    return fail(tilesLine_, "a level is 1 to 70 cells across and down, not " + std::to_string(cols_) + " x " +
                                std::to_string(rows_));
  }
  if (static_cast<int>(markerRows_.size()) != rows_) {
    return fail(markersLine_, "the marker grid has " + std::to_string(markerRows_.size()) +
                                  " rows and the tile grid " + std::to_string(rows_));
  }
  tiles_.assign(static_cast<size_t>(cols_ * rows_), 0);
  markers_.assign(static_cast<size_t>(cols_ * rows_), 0);
  if (!readGrid(tileRows_, tileLegend_, false, tiles_) || !readGrid(markerRows_, markerLegend_, true, markers_)) {
    return;
  }
  blockWalls();
  lookOfExits();
  spreadLandmarkMarkers();
  level_.cols = cols_;
  level_.rows = rows_;
  level_.tiles = tiles_;
  level_.markers = markers_;
  if (cols_ < 10 || rows_ < 15) warn(tilesLine_, "a level smaller than the screen (10 x 15 cells) lets the camera flip");

  checkCells();
  checkVoidInView();
  checkUnderTheBars();
  checkNotches();
  checkWayOut();
  std::vector<Rect> objects;
  std::vector<int> types;
  findObjects(objects, types);
  checkPlimInView(objects, types);
  std::vector<std::pair<Rect, int>> borders = findBorders(objects, types);
  std::vector<std::pair<int, int>> water = findWater();
  std::vector<std::uint8_t> commands = buildCommands();
  checkMissions();
  checkSprites();
  checkReach();
  checkWaterOnTheWay();
  checkMissionReach(objects);
  checkBattleSpawns();
  checkPools();
  checkExitStreets();
  checkGiverRoom();
  checkGiversOffTheStart();
  checkExitCellsReached();
  checkExitClearOfPause();
  checkTargets();
  checkView(objects);
  checkScore();
  if (level_.block == 0) checkTutorial();

  int ax = areasX_, ay = areasY_;
  if (ax == 0) {
    ax = std::max(1, (cols_ + 9) / 10);
    ay = std::max(1, (rows_ + 9) / 10);
  }
  if (ax > cols_ || ay > rows_) return fail(1, "more building areas than cells");
  if (objects.size() > static_cast<size_t>(lf::MAX_BUILDING_RECORDS)) {
    fail(tilesLine_, "the level has " + std::to_string(objects.size()) + " buildings and props; at most 255");
  }
  if (borders.size() > static_cast<size_t>(lf::MAX_BORDERS)) {
    fail(markersLine_, "the level has " + std::to_string(borders.size()) + " building borders; at most 20");
  }
  if (water.size() > static_cast<size_t>(lf::MAX_WATER_INDICATORS)) {
    fail(tilesLine_, "the level has " + std::to_string(water.size()) + " water regions; at most 8 can be shown");
  }
  if (commands.size() > static_cast<size_t>(lf::MAX_COMMAND_BYTES)) {
    fail(settingsLine_, "the commands take " + std::to_string(commands.size()) + " bytes; at most 127");
  }

  std::vector<std::uint8_t>& b = level_.bytes;
  b.push_back(static_cast<std::uint8_t>(cols_));
  b.push_back(static_cast<std::uint8_t>(rows_));
  b.insert(b.end(), tiles_.begin(), tiles_.end());
  b.insert(b.end(), markers_.begin(), markers_.end());
  b.push_back(static_cast<std::uint8_t>(ax));
  b.push_back(static_cast<std::uint8_t>(ay));
  b.push_back(static_cast<std::uint8_t>(objects.size()));
  for (size_t i = 0; i < objects.size(); ++i) {
    const Rect& o = objects[i];
    b.insert(b.end(), {static_cast<std::uint8_t>(o.c0), static_cast<std::uint8_t>(o.r0),
                       static_cast<std::uint8_t>(o.c1), static_cast<std::uint8_t>(o.r1),
                       static_cast<std::uint8_t>(types[i]),
                       static_cast<std::uint8_t>(lf::WALL_NORTH | lf::WALL_EAST | lf::WALL_SOUTH | lf::WALL_WEST)});
  }
  // An object is listed in every area it overlaps; the last area takes
  // the remainder cells, as the game clamps its area index.
  const int aw = cols_ / ax, ah = rows_ / ay;
  auto areaOf = [](int v, int size, int count) { return std::min(v / size, count - 1); };
  for (int a = 0; a < ax * ay; ++a) {
    const int x = a % ax, y = a / ax;
    std::vector<std::uint8_t> list;
    for (size_t i = 0; i < objects.size(); ++i) {
      const Rect& o = objects[i];
      if (areaOf(o.c0, aw, ax) <= x && x <= areaOf(o.c1, aw, ax) && areaOf(o.r0, ah, ay) <= y &&
          y <= areaOf(o.r1, ah, ay)) {
        list.push_back(static_cast<std::uint8_t>(i));
      }
    }
    if (list.size() > static_cast<size_t>(lf::MAX_AREA_LIST)) {
      fail(tilesLine_, "building area " + std::to_string(a) + " holds " + std::to_string(list.size()) +
                           " objects; at most 127 (use more areas)");
    }
    b.push_back(static_cast<std::uint8_t>(list.size()));
    b.insert(b.end(), list.begin(), list.end());
  }
  b.push_back(static_cast<std::uint8_t>(borders.size()));
  for (const auto& [r, type] : borders) {
    b.insert(b.end(), {static_cast<std::uint8_t>(r.c0), static_cast<std::uint8_t>(r.r0),
                       static_cast<std::uint8_t>(r.c1), static_cast<std::uint8_t>(r.r1),
                       static_cast<std::uint8_t>(type)});
  }
  b.push_back(static_cast<std::uint8_t>(water.size()));
  for (const auto& [c, r] : water) {
    b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(static_cast<std::uint8_t>(r));
  }
  b.push_back(static_cast<std::uint8_t>(commands.size()));
  b.insert(b.end(), commands.begin(), commands.end());
}

void LevelCompiler::checkCells() {
  int starts = 0, exits = 0, letters = 0, buildingTiles = 0;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const int m = marker(c, r);
      const int t = tile(c, r);
      const int line = markerRows_[static_cast<size_t>(r)].first;
      if (t & lf::TILE_BUILDING) {
        ++buildingTiles;
        if ((t & lf::TILE_COLOR_MASK) != lf::COLOR_NONE) {
          fail(tileRows_[static_cast<size_t>(r)].first, "a building must start grey (its colour bits 7)");
        }
      }
      if (m == lf::MARKER_AVATAR_START) {
        ++starts;
        if (blocks(c, r, true) || (t & lf::TILE_TYPE_MASK) == lf::GROUND_WATER) {
          fail(line, "the start must lie on free, dry ground");
        }
      }
      if (m == lf::MARKER_EXIT) ++exits;
      if (m == lf::MARKER_LETTER_SPOT) ++letters;
      if (m == lf::MARKER_CONNECTOR && !(t & lf::TILE_BUILDING)) {
        fail(line, "a connector must stand on a building tile");
      }
      if (m >= lf::MARKER_LANDMARK && m <= lf::MARKER_LANDMARK_LAST && !(t & lf::TILE_BUILDING)) {
        fail(line, "a landmark marker must stand on a building tile");
      }
    }
  }
  if (starts != 1) fail(markersLine_, "a level needs exactly one start, not " + std::to_string(starts));
  if (exits < 1) fail(markersLine_, "a level needs an exit");
  checkOneExit();
  if (letters > lf::MAX_LETTER_SPOTS) {
    fail(markersLine_, std::to_string(letters) + " letter spots; at most 12 are used");
  } else if (letters > 0 && letters < lf::LETTER_COUNT) {
    warn(markersLine_, "with fewer than 4 letter spots no letters are placed");
  }
  // The colour balance and the star for painting everything divide by
  // the building tiles.
  if (level_.block > 0 && buildingTiles == 0) fail(tilesLine_, "a district level needs buildings");
  buildingTiles_ = buildingTiles;
}

void LevelCompiler::blockWalls() {
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (tile(c, r) != kWallTile) continue;
      std::uint8_t& m = markers_[at(c, r)];
      if (m == 0) {
        m = lf::MARKER_BLOCK_2;
      } else if (m != lf::MARKER_BLOCK_2) {
        fail(markerRows_[static_cast<size_t>(r)].first,
             "the wall at column " + std::to_string(c) + " carries marker " + std::to_string(m) + "; a wall takes none");
      }
    }
  }
}

void LevelCompiler::lookOfExits() {
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const int t = tile(c, r);
      const int type = t & lf::TILE_TYPE_MASK;
      if (marker(c, r) != lf::MARKER_EXIT && !(t & lf::TILE_BUILDING) &&
          (type == lf::GROUND_EXIT_ACROSS || type == lf::GROUND_EXIT_ALONG)) {
        warn(tileRows_[static_cast<size_t>(r)].first, "ground " + std::to_string(type) + " at column " +
                                                          std::to_string(c) + " looks like the exit; it is no exit");
      }
      if (marker(c, r) != lf::MARKER_EXIT || (t & lf::TILE_BUILDING) || t == kWallTile) continue;
      if (type < 1 || type > 11 || type == lf::GROUND_GREY_GRASS) continue;  // water, grass, void keep theirs
      // The edge the game steers the won plim to from this cell; from the
      // middle of a level (which the edge check warns of), the nearest.
      const int west = c, north = r, south = rows_ - 1 - r, east = cols_ - 1 - c;
      bool across, back;
      if (c <= 4) {
        across = true, back = true;
      } else if (r <= 4) {
        across = false, back = true;
      } else if (r > rows_ - 5) {
        across = false, back = false;
      } else if (c > cols_ - 5) {
        across = true, back = false;
      } else {
        const int nearest = std::min(std::min(west, east), std::min(north, south));
        across = nearest == west || nearest == east;
        back = nearest == west || (!across && nearest == north);
      }
      tiles_[at(c, r)] = static_cast<std::uint8_t>((across ? lf::GROUND_EXIT_ACROSS : lf::GROUND_EXIT_ALONG) |
                                                   (back ? lf::TILE_VARIANT : 0));
    }
  }
  // The game tells the two pieces apart by the neighbours they join: one
  // that joins neither way draws as the sideways one.
  auto joins = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= cols_ || y >= rows_) return true;
    const int b = tile(x, y) & ~lf::TILE_VARIANT;
    return b == 0 || (b >= 1 && b <= 9);
  };
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if ((tile(c, r) & lf::TILE_TYPE_MASK) != lf::GROUND_EXIT_ALONG || marker(c, r) != lf::MARKER_EXIT) continue;
      if (!joins(c, r - 1) && !joins(c, r + 1)) {
        fail(markerRows_[static_cast<size_t>(r)].first,
             "the exit at column " + std::to_string(c) + " leads up or down but has no ground above or below it");
      }
    }
  }
}

void LevelCompiler::checkVoidInView() {
  const std::vector<bool> reach = flood(true);
  std::vector<bool> seen(tiles_.size(), false);
  // The camera's centre, in pixels, as it follows a plim anywhere in cell
  // v and looks ahead, kept half a view from the level's edges.
  auto centres = [](int v, int cells, int view) {
    const int lo = view / 2, hi = cells * kCellPixels - view / 2;
    auto clamp = [&](int x) { return x < lo ? lo : x > hi ? hi : x; };
    return std::pair<int, int>{clamp(v * kCellPixels - kLookAhead), clamp((v + 1) * kCellPixels - 1 + kLookAhead)};
  };
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (!reach[at(c, r)]) continue;
      const auto [x0, x1] = centres(c, cols_, kViewWidth);
      const auto [y0, y1] = centres(r, rows_, kViewHeight);
      const int c0 = std::max(0, (x0 - kViewWidth / 2) / kCellPixels);
      const int c1 = std::min(cols_ - 1, (x1 + kViewWidth / 2 - 1) / kCellPixels);
      const int r0 = std::max(0, (y0 - kViewHeight / 2) / kCellPixels);
      const int r1 = std::min(rows_ - 1, (y1 + kViewHeight / 2 - 1) / kCellPixels);
      for (int y = r0; y <= r1; ++y) {
        for (int x = c0; x <= c1; ++x) seen[at(x, y)] = true;
      }
    }
  }
  for (int r = 0; r < rows_; ++r) {
    int first = -1, n = 0;
    for (int c = 0; c < cols_; ++c) {
      if (!seen[at(c, r)] || (tile(c, r) & 0xDF) != lf::GROUND_VOID) continue;
      if (first < 0) first = c;
      ++n;
    }
    if (n > 0) {
      warn(tileRows_[static_cast<size_t>(r)].first,
           std::to_string(n) + " void cell" + (n > 1 ? "s" : "") + " from column " + std::to_string(first) +
               " show black in play; draw walls and borders as \"wall\"");
    }
  }
}

// The plim also rolls through the cells of bots and civilians and, grown,
// through the obstacles it breaks: what lies behind them is reached too.
std::vector<bool> LevelCompiler::rollingReach() const {
  return floodWhere([&](int c, int r) {
    const int m = marker(c, r);
    const bool passable = (m >= lf::MARKER_SMALL_OBSTACLE && m <= lf::MARKER_SMALL_OBSTACLE + 1) ||
                          (m >= lf::MARKER_LEECH_BOT_YELLOW && m <= lf::MARKER_BIG_OBSTACLE + 1);
    return passable ? (tile(c, r) & 0xDF) == 0 || isBuilding(c, r) : blocks(c, r, true);
  });
}

// What a player must see or touch: the marked things and every cell the
// plim rolls on. At the level's top and bottom edges the camera stops, so
// the rows there stay under the score bar or the bottom strip however the
// plim moves; in mid-level a row passes under a bar only while the camera
// scrolls away from it.
void LevelCompiler::checkUnderTheBars() {
  const std::vector<bool> reach = rollingReach();
  auto thing = [](int m) -> const char* {
    if (m == lf::MARKER_AVATAR_START) return "the start";
    if (m == lf::MARKER_EXIT) return "the exit";
    if (m >= lf::MARKER_REVOLUTIONARY && m <= lf::MARKER_REVOLUTIONARY_LAST) return "a mission giver";
    if (m >= lf::MARKER_PAINT_TARGET && m <= lf::MARKER_PAINT_TARGET_LAST) return "a paint target";
    if (m >= lf::MARKER_LANDMARK && m <= lf::MARKER_LANDMARK_LAST) return "a landmark";
    if (m == lf::MARKER_LETTER_SPOT) return "a letter spot";
    if (m >= lf::MARKER_LEECH_BOT_YELLOW && m <= lf::MARKER_LEECH_BOT_BLUE) return "a leech bot";
    if (m == lf::MARKER_CIVILIAN_SPAWN) return "a civilian";
    if (m >= lf::MARKER_GRIX_PATROL && m <= lf::MARKER_BIG_VEHICLE) return "a unit";
    if (m >= lf::MARKER_GATE && m <= lf::MARKER_GATE_LAST) return "a gate";
    if (m >= lf::MARKER_WAYPOINT && m <= lf::MARKER_WAYPOINT_LAST) return "a race flag";
    if (m >= lf::MARKER_BATTLE_SPAWN && m <= lf::MARKER_BATTLE_SPAWN_LAST) return "a battle spawn";
    return nullptr;
  };
  // What the player rolls to and takes, and so looks for in the view.
  auto pickup = [](int m) {
    return m == lf::MARKER_LETTER_SPOT || (m >= lf::MARKER_LEECH_BOT_YELLOW && m <= lf::MARKER_LEECH_BOT_BLUE) ||
           (m >= lf::MARKER_REVOLUTIONARY && m <= lf::MARKER_REVOLUTIONARY_LAST);
  };
  const int height = rows_ * kCellPixels;
  for (int r = 0; r < rows_; ++r) {
    // The camera's centre while the plim is within a cell of this row and
    // looks ahead, clamped as the game clamps it.
    const int lo = kViewHeight / 2, hi = height - kViewHeight / 2;
    auto clamp = [&](int y) { return y < lo ? lo : y > hi ? hi : y; };
    const int top = r * kCellPixels, bottom = top + kCellPixels;
    const int nearest = clamp((r - 1) * kCellPixels - kLookAhead), farthest = clamp((r + 2) * kCellPixels + kLookAhead);
    // On the screen the row spans top - centre + half a view.
    const bool underBar = top - nearest + kViewHeight / 2 < kTopBarPixels ||
                          top - farthest + kViewHeight / 2 < kTopBarPixels;
    const bool underStrip = bottom - nearest + kViewHeight / 2 > kViewHeight - kBottomStripPixels ||
                            bottom - farthest + kViewHeight / 2 > kViewHeight - kBottomStripPixels;
    if (!underBar && !underStrip) continue;
    const char* where = underBar ? "under the score bar" : "under the bottom strip";
    const std::string rule = "; keep the row " + std::string(underBar ? "at the top" : "near the bottom") +
                             " walled (the camera stops at the level's edge)";
    int first = -1, n = 0;
    for (int c = 0; c < cols_; ++c) {
      if (const char* what = thing(marker(c, r))) {
        layoutFault(markerRows_[static_cast<size_t>(r)].first,
             std::string(what) + " at column " + std::to_string(c) + " lies " + where + rule);
      } else if (reach[at(c, r)]) {
        if (first < 0) first = c;
        ++n;
      }
    }
    if (n > 0) {
      layoutFault(tileRows_[static_cast<size_t>(r)].first,
           std::to_string(n) + " cell" + (n > 1 ? "s" : "") + " the plim reaches from column " + std::to_string(first) +
               " lie " + where + rule);
    }
  }
  // The discs hang inside the view, below the bar. The camera follows the
  // plim, so as it rolls a thing a few cells off passes under a disc; where
  // the camera stops at an edge the same thing stays there while the plim
  // rolls on. For every cell the plim rolls on, with the plim anywhere in it
  // and the camera looking ahead either way (clamped on each axis as the
  // game clamps it), nothing the player is after within kNearThings cells
  // (anywhere in the view where the camera stops on an axis) and no cell
  // beside the plim is drawn under a disc.
  auto cameras = [](int v, int cells, int view) {
    const int lo = view / 2, hi = cells * kCellPixels - view / 2;
    auto clamp = [&](int x) { return x < lo ? lo : x > hi ? hi : x; };
    return std::pair<int, int>{clamp(v * kCellPixels - kLookAhead), clamp(v * kCellPixels + kCellPixels - 1 + kLookAhead)};
  };
  // The screen span of cell t over the camera centres lo..hi.
  auto span = [](int t, std::pair<int, int> centres, int view) {
    return std::pair<int, int>{t * kCellPixels - centres.second + view / 2,
                               t * kCellPixels + kCellPixels - centres.first + view / 2};
  };
  const struct {
    ScreenRect rect;
    const char* name;
  } discs[] = {{kColourDisc, "the colour disc at the top left"},
               {kBadgeDisc, "the painted badge at the top right"},
               {kPauseKnob, "the pause knob at the bottom left"},
               {kAttackButton, "the attack button at the bottom"}};
  std::set<std::pair<int, int>> refused;
  // First what lies near the plim, then what the player goes for farther off.
  for (int pass = 0; pass < 2; ++pass) {
  for (int pr = 0; pr < rows_; ++pr) {
    for (int pc = 0; pc < cols_; ++pc) {
      if (!reach[at(pc, pr)]) continue;
      const auto cx = cameras(pc, cols_, kViewWidth), cy = cameras(pr, rows_, kViewHeight);
      // Where the camera stands at an edge on one axis, a thing anywhere in
      // the view keeps its place on that axis while the plim rolls along it.
      const bool stopped = pass == 1 && (cx.first == cx.second || cy.first == cy.second);
      const int nearCols = stopped ? kViewWidth / kCellPixels / 2 + 1 : kNearThings;
      const int nearRows = stopped ? kViewHeight / kCellPixels / 2 + 1 : kNearThings;
      for (int r = std::max(0, pr - nearRows); r <= std::min(rows_ - 1, pr + nearRows); ++r) {
        for (int c = std::max(0, pc - nearCols); c <= std::min(cols_ - 1, pc + nearCols); ++c) {
          const char* what = thing(marker(c, r));
          const bool near = std::abs(c - pc) <= kNearThings && std::abs(r - pr) <= kNearThings;
          if (what && !near && !pickup(marker(c, r))) what = nullptr;
          const bool beside = std::abs(c - pc) <= 1 && std::abs(r - pr) <= 1 && reach[at(c, r)];
          if ((!what && !beside) || refused.count({c, r})) continue;
          const auto [x0, x1] = span(c, cx, kViewWidth);
          const auto [y0, y1] = span(r, cy, kViewHeight);
          for (const auto& disc : discs) {
            if (x1 <= disc.rect.left || x0 >= disc.rect.right || y1 <= disc.rect.top || y0 >= disc.rect.bottom) continue;
            refused.insert({c, r});
            const std::string cell = "column " + std::to_string(c) + ", row " + std::to_string(r);
            const std::string rule = " lies under " + std::string(disc.name) + " while the plim rolls at column " +
                                     std::to_string(pc) + ", row " + std::to_string(pr) + "; move it or wall the cell";
            if (what) {
              layoutFault(markerRows_[static_cast<size_t>(r)].first, std::string(what) + " at " + cell + rule);
            } else {
              layoutFault(tileRows_[static_cast<size_t>(r)].first, "the cell the plim reaches at " + cell + rule);
            }
            break;
          }
        }
      }
    }
  }
  }
  // Where the camera stands still a while: on the plim at the start while
  // the level's first words show, and on the plim stopped dead against a
  // giver while his offer shows and the player, having accepted, looks for
  // what it asks (the race's first flag). The plim at rest, so the camera
  // does not look ahead; against a giver the plim's centre lies in a cell
  // round his. Nothing the player is after anywhere in the view (a leech
  // bot, a letter, a giver, a race flag) is drawn under the score bar or a
  // disc there.
  // The plim at the start stands on its cell's centre; against a giver
  // anywhere in a cell round his.
  auto restSpan = [](int t, int v, int cells, int view, bool centred) {
    const int lo = view / 2, hi = cells * kCellPixels - view / 2;
    auto clamp = [&](int x) { return x < lo ? lo : x > hi ? hi : x; };
    const std::pair<int, int> centres =
        centred ? std::pair{clamp(v * kCellPixels + kCellPixels / 2), clamp(v * kCellPixels + kCellPixels / 2)}
                : std::pair{clamp(v * kCellPixels), clamp(v * kCellPixels + kCellPixels - 1)};
    return std::pair<int, int>{t * kCellPixels - centres.second + view / 2,
                               t * kCellPixels + kCellPixels - centres.first + view / 2};
  };
  auto wanted = [&](int m) { return pickup(m) || (m >= lf::MARKER_WAYPOINT && m <= lf::MARKER_WAYPOINT_LAST); };
  const struct {
    ScreenRect rect;
    const char* name;
  } hud[] = {{kScoreBar, "the score bar"}, {kColourDisc, "the colour disc at the top left"},
             {kBadgeDisc, "the painted badge at the top right"}, {kPauseKnob, "the pause knob at the bottom left"},
             {kAttackButton, "the attack button at the bottom"}};
  auto standing = [&](int pc, int pr, const std::string& when, bool centred) {
    for (int r = std::max(0, pr - kViewRows); r <= std::min(rows_ - 1, pr + kViewRows); ++r) {
      for (int c = std::max(0, pc - kViewCols); c <= std::min(cols_ - 1, pc + kViewCols); ++c) {
        const int m = marker(c, r);
        if (!wanted(m) || refused.count({c, r})) continue;
        const auto [x0, x1] = restSpan(c, pc, cols_, kViewWidth, centred);
        const auto [y0, y1] = restSpan(r, pr, rows_, kViewHeight, centred);
        for (const auto& h : hud) {
          if (x1 <= h.rect.left || x0 >= h.rect.right || y1 <= h.rect.top || y0 >= h.rect.bottom) continue;
          refused.insert({c, r});
          layoutFault(markerRows_[static_cast<size_t>(r)].first,
                      std::string(thing(m)) + " at column " + std::to_string(c) + ", row " + std::to_string(r) +
                          " lies under " + h.name + " " + when + "; move it");
          break;
        }
      }
    }
  };
  // The training's lessons stop the plim and point at each thing in turn,
  // and its flags in a row are the lessons' triggers.
  for (int r = 0; r < rows_ && level_.block != 0; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const int m = marker(c, r);
      if (m == lf::MARKER_AVATAR_START) standing(c, r, "while the camera stands at the start", true);
      if (m < lf::MARKER_REVOLUTIONARY || m > lf::MARKER_REVOLUTIONARY_LAST) continue;
      const std::string when = "while the camera stands on the plim at the giver of mission " +
                               std::to_string(m - lf::MARKER_REVOLUTIONARY + 1) + " at column " + std::to_string(c) +
                               ", row " + std::to_string(r);
      // A race's first flag out of sight is pointed at by an arrow at the
      // screen's edge, on the line from the view's centre toward it (as
      // the game draws it, about 20 pixels across, its corner 7 pixels in
      // from the edge it leaves by and 30 from the far ones).
      int fc = -1, fr = -1;
      for (const Mission& mission : missions_) {
        if (mission.number != m - lf::MARKER_REVOLUTIONARY + 1 || mission.type != lf::MISSION_RACE) continue;
        if (mission.waypoints.empty()) continue;
        const int code = lf::MARKER_WAYPOINT - 1 + mission.waypoints.front();
        for (int u = 0; u < cols_ * rows_ && fc < 0; ++u) {
          if (markers_[static_cast<size_t>(u)] == code) fc = u % cols_, fr = u / cols_;
        }
      }
      for (int y = std::max(0, r - 1); y <= std::min(rows_ - 1, r + 1); ++y) {
        for (int x = std::max(0, c - 1); x <= std::min(cols_ - 1, c + 1); ++x) {
          if ((x == c && y == r) || !reach[at(x, y)]) continue;
          standing(x, y, when, false);
          if (fc < 0 || refused.count({fc, fr})) continue;
          for (const int px : {x * kCellPixels, x * kCellPixels + kCellPixels - 1}) {
            for (const int py : {y * kCellPixels, y * kCellPixels + kCellPixels - 1}) {
              const int vx = std::clamp(px, kViewWidth / 2, cols_ * kCellPixels - kViewWidth / 2);
              const int vy = std::clamp(py, kViewHeight / 2, rows_ * kCellPixels - kViewHeight / 2);
              const int sx = fc * kCellPixels - vx + kViewWidth / 2, sy = fr * kCellPixels - vy + kViewHeight / 2;
              // In sight, a cell in from the edges: the flag itself is
              // drawn, no arrow.
              if (sx >= kCellPixels && sx + kCellPixels <= kViewWidth - kCellPixels && sy >= kCellPixels &&
                  sy + kCellPixels <= kViewHeight - kCellPixels) {
                continue;
              }
              const long long dx = sx + kCellPixels / 2 - kViewWidth / 2, dy = sy + kCellPixels / 2 - kViewHeight / 2;
              const int ex = dx > 0 ? kViewWidth / 2 : -kViewWidth / 2, ey = dy >= 0 ? kViewHeight / 2 : -kViewHeight / 2;
              const bool topOrBottom = dx == 0 || std::abs(dy * ex / dx) > kViewHeight / 2;
              int ax, ay;
              if (topOrBottom) {
                const int xEdge = dy == 0 ? kViewWidth / 2 : static_cast<int>(kViewWidth / 2 + dx * ey / dy);
                ax = std::clamp(xEdge - 7, 7, kViewWidth - 30);
                ay = dy <= 6 ? 7 : kViewHeight - 30;
              } else {
                const int yEdge = static_cast<int>(kViewHeight / 2 + dy * ex / dx);
                ay = std::clamp(yEdge - 7, 7, kViewHeight - 30);
                ax = dx <= 7 ? 7 : kViewWidth - 30;
              }
              for (const auto& h : hud) {
                const ScreenRect& k = h.rect;
                if (refused.count({fc, fr}) || ax + 20 <= k.left || ax >= k.right || ay + 20 <= k.top ||
                    ay >= k.bottom) {
                  continue;
                }
                refused.insert({fc, fr});
                layoutFault(markerRows_[static_cast<size_t>(fr)].first,
                            "the arrow to the race's first flag at column " + std::to_string(fc) + ", row " +
                                std::to_string(fr) + " is drawn under " + h.name + " " + when + "; move the flag");
              }
            }
          }
        }
      }
    }
  }
}

void LevelCompiler::checkPlimInView(const std::vector<Rect>& objects, const std::vector<int>& types) {
  const std::vector<bool> reach = rollingReach();
  struct Point {
    double x, y;
  };
  // The drawn shape of a building (roof and walls, the hull of footprint
  // and roof) as a convex polygon, counter-clockwise in screen terms.
  auto hull = [](std::vector<Point> p) {
    std::sort(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](const Point& o, const Point& a, const Point& b) {
      return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Point> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
      h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
      while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
      h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
  };
  auto inside = [](const std::vector<Point>& h, double x, double y) {
    for (size_t i = 0; i < h.size(); ++i) {
      const Point& a = h[i];
      const Point& b = h[(i + 1) % h.size()];
      if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < 0) return false;
    }
    return true;
  };
  auto clampCentre = [](int v, int cells, int view) {
    const int lo = view / 2, hi = cells * kCellPixels - view / 2;
    return v < lo ? lo : v > hi ? hi : v;
  };
  const int radius = kSmallestPlim / 2;
  // The landmarks' borders, drawn on the ground under every roof: one ring
  // around each of a landmark's parts, so that a stepped landmark's rings
  // round its centre lie on its own base, and the player reads its border
  // from the rings on the street around the base.
  std::map<int, std::vector<size_t>> landmarks;
  for (size_t i = 0; i < objects.size(); ++i) {
    const int m = marker(objects[i].c0, objects[i].r0);
    if ((types[i] & 0x80) && m >= lf::MARKER_LANDMARK && m <= lf::MARKER_LANDMARK_LAST) landmarks[m].push_back(i);
  }
  std::set<int> borderTold;
  // Object i's ground rectangle (x0, y0, x1, y1) and its roof's, leaning
  // away from the eye (X0, Y0, X1, Y1).
  struct Corners {
    int x0, y0, x1, y1, X0, Y0, X1, Y1;
  };
  auto corners = [&](size_t i, int eyeX, int eyeY) {
    const Rect& o = objects[i];
    const int u = gs::roofOffset(gs::levelOfStyle(tile(o.c0, o.r0) & lf::TILE_STYLE_MASK));
    Corners k{o.c0 * kCellPixels, o.r0 * kCellPixels, (o.c1 + 1) * kCellPixels, (o.r1 + 1) * kCellPixels, 0, 0, 0, 0};
    k.X0 = gs::roofEdge(k.x0, eyeX, u), k.Y0 = gs::roofEdge(k.y0, eyeY, u);
    k.X1 = gs::roofEdge(k.x1, eyeX, u), k.Y1 = gs::roofEdge(k.y1, eyeY, u);
    return k;
  };
  auto shapeOf = [&](const Corners& k) {
    return hull({{double(k.x0), double(k.y0)}, {double(k.x1), double(k.y0)}, {double(k.x0), double(k.y1)},
                 {double(k.x1), double(k.y1)}, {double(k.X0), double(k.Y0)}, {double(k.X1), double(k.Y0)},
                 {double(k.X0), double(k.Y1)}, {double(k.X1), double(k.Y1)}});
  };
  auto roofShape = [&](size_t i, int eyeX, int eyeY) { return shapeOf(corners(i, eyeX, eyeY)); };
  // With the camera centred on (cx, cy), the pixels of landmark i's
  // innermost ring (drawn whenever any ring is) that show on the screen,
  // or -1 when the landmark is not in view.
  auto borderShown = [&](size_t i, int cx, int cy) {
    const Rect& o = objects[i];
    const int left = cx - kViewWidth / 2, top = cy - kViewHeight / 2;
    const int x0 = o.c0 * kCellPixels, y0 = o.r0 * kCellPixels;
    const int x1 = (o.c1 + 1) * kCellPixels, y1 = (o.r1 + 1) * kCellPixels;
    if (x1 <= left || x0 >= left + kViewWidth || y1 <= top + kTopBarPixels ||
        y0 >= top + kViewHeight - kBottomStripPixels) {
      return -1;
    }
    // Only what stands within a roof's lean of the ring can cover it.
    const int reachPx = kBorderRing + 2 + kCellPixels * 2;
    std::vector<std::vector<Point>> shapes;
    for (size_t k = 0; k < objects.size(); ++k) {
      const Rect& q = objects[k];
      if (!(types[k] & 0x80) || (q.c1 + 1) * kCellPixels < x0 - reachPx || q.c0 * kCellPixels > x1 + reachPx ||
          (q.r1 + 1) * kCellPixels < y0 - reachPx || q.r0 * kCellPixels > y1 + reachPx) {
        continue;
      }
      shapes.push_back(roofShape(k, cx, cy + gs::EYE_BELOW_CENTRE));
    }
    int shown = 0;
    auto pixel = [&](int x, int y) {
      const int sx = x - left, sy = y - top;
      if (sx < 0 || sx >= kViewWidth || sy < kTopBarPixels || sy >= kViewHeight - kBottomStripPixels) return;
      for (const ScreenRect& d : {kColourDisc, kBadgeDisc}) {
        if (sx >= d.left && sx < d.right && sy >= d.top && sy < d.bottom) return;
      }
      for (const auto& h : shapes) {
        if (inside(h, x + 0.5, y + 0.5)) return;
      }
      ++shown;
    };
    // Every other pixel of the ring's two lines stands for two.
    for (int d = kBorderRing; d <= kBorderRing + 1; ++d) {
      for (int x = x0 - d; x <= x1 + d; x += 2) pixel(x, y0 - d), pixel(x, y1 + d);
      for (int y = y0 - d + 2; y < y1 + d; y += 2) pixel(x0 - d, y), pixel(x1 + d, y);
    }
    return 2 * shown;
  };
  for (int r = 0; r < rows_; ++r) {
    int first = -1, n = 0, worst = 16, worstCol = 0;
    for (int c = 0; c < cols_; ++c) {
      if (!reach[at(c, r)]) continue;
      int least = 16;
      // The camera looks ahead the way the plim rolls on where the next cell
      // lets it. A landmark refuses a plim without its colour or size and
      // the player pushes on into it: a finger pushing that way holds the
      // plim pressed into the face, past its cell's centre, with the camera
      // leading a little into the face. Water holds the plim back, so one
      // pushed out of a pool against any building stays pressed there too
      // (on dry ground it bounces off within a few steps).
      const bool inWater = !isBuilding(c, r) && (tile(c, r) & lf::TILE_TYPE_MASK) == lf::GROUND_WATER;
      const int ways[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      for (const auto& way : ways) {
        const int nc = c + way[0], nr = r + way[1];
        const bool onGrid = nc >= 0 && nr >= 0 && nc < cols_ && nr < rows_;
        const bool rolls = onGrid && reach[at(nc, nr)];
        const int nm = onGrid ? marker(nc, nr) : 0;
        const bool pressed = onGrid && isBuilding(nc, nr) &&
                             (inWater || (nm >= lf::MARKER_LANDMARK && nm <= lf::MARKER_LANDMARK_LAST));
        if (!rolls && !pressed) continue;
        const int lead = rolls ? kLookAhead : kPushLead, shift = rolls ? 0 : kPressedPast;
        const int px = c * kCellPixels + kCellPixels / 2 + way[0] * shift;
        const int py = r * kCellPixels + kCellPixels / 2 + way[1] * shift;
        const int lx = way[0] * lead, ly = way[1] * lead;
        const int cx = clampCentre(px + lx, cols_, kViewWidth), cy = clampCentre(py + ly, rows_, kViewHeight);
        const int eyeX = cx, eyeY = cy + gs::EYE_BELOW_CENTRE;
        for (const auto& [m, parts] : landmarks) {
          if (borderTold.count(m)) continue;
          int shownRing = -1;
          for (size_t k : parts) {
            const int s = borderShown(k, cx, cy);
            if (s >= 0) shownRing = std::max(shownRing, 0) + s;
          }
          if (shownRing < 0 || shownRing >= kBorderShownPixels) continue;
          borderTold.insert(m);
          const size_t i = parts.front();
          layoutFault(markerRows_[static_cast<size_t>(objects[i].r0)].first,
                      "the border of the landmark at column " + std::to_string(objects[i].c0) + ", row " +
                          std::to_string(objects[i].r0) + " hides under the roofs (" + std::to_string(shownRing) +
                          " of its pixels show) while the plim rolls at column " + std::to_string(c) + ", row " +
                          std::to_string(r) + "; lower the landmark or what stands around it");
        }
        std::vector<std::vector<Point>> shapes;
        for (size_t i = 0; i < objects.size(); ++i) {
          if (!(types[i] & 0x80)) continue;
          const Corners k = corners(i, eyeX, eyeY);
          if (std::max(k.x1, k.X1) <= px - radius || std::min(k.x0, k.X0) >= px + radius ||
              std::max(k.y1, k.Y1) <= py - radius || std::min(k.y0, k.Y0) >= py + radius) {
            continue;
          }
          shapes.push_back(shapeOf(k));
        }
        int all = 0, shown = 0;
        for (int y = py - radius; y < py + radius; ++y) {
          for (int x = px - radius; x < px + radius; ++x) {
            const double fx = x + 0.5, fy = y + 0.5;
            if ((fx - px) * (fx - px) + (fy - py) * (fy - py) > radius * radius) continue;
            ++all;
            // On the screen.
            const int sx = x - cx + kViewWidth / 2, sy = y - cy + kViewHeight / 2;
            if (sy < kTopBarPixels || sy >= kViewHeight - kBottomStripPixels) continue;
            bool covered = false;
            for (const ScreenRect& d : {kColourDisc, kBadgeDisc}) {
              covered = covered || (sx >= d.left && sx < d.right && sy >= d.top && sy < d.bottom);
            }
            for (const auto& h : shapes) covered = covered || inside(h, fx, fy);
            shown += !covered;
          }
        }
        least = std::min(least, shown * 16 / all);
      }
      if (least >= kPlimShownSixteenths) continue;
      if (first < 0) first = c;
      ++n;
      if (least < worst) worst = least, worstCol = c;
    }
    if (n > 0) {
      layoutFault(tileRows_[static_cast<size_t>(r)].first,
                  std::to_string(n) + " cell" + (n > 1 ? "s" : "") + " the plim rolls on from column " +
                      std::to_string(first) + " hide the smallest plim behind the roofs or the heads-up display (" +
                      std::to_string(worst) + "/16 of it shows at column " + std::to_string(worstCol) +
                      "); lower or move the buildings in front, or widen the street");
    }
  }
}

// A street one cell wide, and a pocket one cell deep in a face of walls or
// buildings, one to three cells wide: a plim pressed along the face rolls
// in and bounces between the pocket's sides for as long as the finger stays
// (one cell wide holds the two small sizes, two wide the third, three wide
// the largest, as in a dead end between a block and the sea wall that held
// it pressed toward the exit's street behind the wall). Deeper or wider,
// it rolls out, and so it does out of the end of a street three cells
// wide. The exit's cells are left through, and water holds the plim by
// design.
void LevelCompiler::checkNotches() {
  const int widest = largestPlim() == uf::PLIM_SIZE_COUNT - 1 ? 3 : 2;
  auto heldByDesign = [&](int c, int r) {
    return marker(c, r) == lf::MARKER_EXIT ||
           (!isBuilding(c, r) && (tile(c, r) & lf::TILE_TYPE_MASK) == lf::GROUND_WATER);
  };
  // The standing blockers only: bots, civilians and gates come and go.
  auto closed = [&](int c, int r) {
    if (c < 0 || r < 0 || c >= cols_ || r >= rows_) return true;
    const int m = marker(c, r);
    const bool sprite = m >= lf::MARKER_LEECH_BOT_YELLOW && m <= lf::MARKER_CIVILIAN_SPAWN;
    return sprite ? (tile(c, r) & 0xDF) == 0 || isBuilding(c, r) : blocks(c, r, true);
  };
  const int backs[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  std::set<int> reported;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (closed(c, r)) continue;
      for (const auto& back : backs) {
        const int bx = back[0], by = back[1];
        const int ax = bx == 0 ? 1 : 0, ay = bx == 0 ? 0 : 1;  // along the face
        if (!closed(c - ax, r - ay)) continue;
        for (int width = 1; width <= widest; ++width) {
          const int ex = c + ax * (width - 1), ey = r + ay * (width - 1);
          if (closed(ex, ey)) break;
          if (!closed(ex + ax, ey + ay)) continue;
          bool pocket = true;
          for (int i = 0; i < width && pocket; ++i) {
            const int x = c + ax * i, y = r + ay * i;
            pocket = closed(x + bx, y + by) && !closed(x - bx, y - by) && !heldByDesign(x, y);
          }
          // Three wide, it is the end of a street three cells wide unless
          // the face goes on past it.
          if (pocket && width == 3)
            pocket = !closed(c - ax - bx, r - ay - by) || !closed(ex + ax - bx, ey + ay - by);
          if (!pocket || !reported.insert(at(c, r)).second) continue;
          layoutFault(tileRows_[static_cast<size_t>(r)].first,
                      "a notch " + std::to_string(width) + " cell" + (width > 1 ? "s" : "") + " wide at column " +
                          std::to_string(c) + ", row " + std::to_string(r) + " wedges a plim sliding along the " +
                          (bx == 0 ? "row" : "column") + "; fill it or widen it to " +
                          (widest == 3 ? "four" : "three") + " cells");
        }
      }
      // Between two blockers the largest plim touches both sides at once,
      // and each touch holds its steering for 120 ms: it creeps through at
      // a walk. A narrow marker keeps the big sizes out on purpose. Each
      // run of such cells is told once, from its first cell.
      if (!reported.count(at(c, r)) && marker(c, r) != lf::MARKER_NARROW) {
        auto across = [&](int x, int y) {
          return !closed(x, y) && marker(x, y) != lf::MARKER_NARROW && closed(x - 1, y) && closed(x + 1, y);
        };
        auto down = [&](int x, int y) {
          return !closed(x, y) && marker(x, y) != lf::MARKER_NARROW && closed(x, y - 1) && closed(x, y + 1);
        };
        const bool vertical = across(c, r), horizontal = !vertical && down(c, r);
        if (vertical || horizontal) {
          const int dx = vertical ? 0 : 1, dy = vertical ? 1 : 0;
          auto same = [&](int x, int y) { return vertical ? across(x, y) : down(x, y); };
          if (!same(c - dx, r - dy) || reported.count(at(c - dx, r - dy))) {
            int n = 1;
            while (same(c + dx * n, r + dy * n)) ++n;
            layoutFault(tileRows_[static_cast<size_t>(r)].first,
                        "a street one cell wide from column " + std::to_string(c) + ", row " + std::to_string(r) +
                            ", " + std::to_string(n) + " cell" + (n > 1 ? "s" : "") + (vertical ? " down" : " across") +
                            ", holds the largest plim; widen it to two cells");
          }
        }
      }
    }
  }
}

void LevelCompiler::checkWayOut() {
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (marker(c, r) != lf::MARKER_EXIT) continue;
      // The nearest edge, in the order the plim picks it.
      int dx = 0, dy = 0;
      if (c <= 4) dx = -1;
      else if (r <= 4) dy = -1;
      else if (r > rows_ - 5) dy = 1;
      else if (c > cols_ - 5) dx = 1;
      else continue;  // it rolls on the way it came; the edge check warns
      for (int x = c + dx, y = r + dy; x >= 0 && y >= 0 && x < cols_ && y < rows_; x += dx, y += dy) {
        const int t = tile(x, y);
        if ((t & 0xDF) == lf::GROUND_VOID) continue;  // the won plim rolls through void
        if (blocks(x, y, true)) {
          warn(markerRows_[static_cast<size_t>(r)].first,
               "the plim leaving the exit at column " + std::to_string(c) + " rolls into a wall at column " +
                   std::to_string(x) + ", row " + std::to_string(y) + " before the edge; open the way out");
          break;
        }
      }
    }
  }
  // Under tilt the won plim rolls the way the device leans, not straight
  // out, and walls go on blocking it (void does not): the border beside an
  // exit lies open wherever the street runs up to it.
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (tile(c, r) != kWallTile || (r != 0 && r != rows_ - 1 && c != 0 && c != cols_ - 1)) continue;
      const int ic = std::clamp(c, 1, cols_ - 2), ir = std::clamp(r, 1, rows_ - 2);
      if (blocks(ic, ir, true) || (tile(ic, ir) & lf::TILE_TYPE_MASK) == lf::GROUND_WATER) continue;
      for (int y = std::max(0, r - kExitBorderCells); y <= std::min(rows_ - 1, r + kExitBorderCells); ++y) {
        for (int x = std::max(0, c - kExitBorderCells); x <= std::min(cols_ - 1, c + kExitBorderCells); ++x) {
          // An exit cell on the border is the edge itself, met only from
          // the exit's other cells: the walls that matter lie by those.
          if (marker(x, y) != lf::MARKER_EXIT || x == 0 || y == 0 || x == cols_ - 1 || y == rows_ - 1) continue;
          warn(tileRows_[static_cast<size_t>(r)].first,
               "the border's wall at column " + std::to_string(c) + " lies within " + std::to_string(kExitBorderCells) +
                   " cells of the exit at column " + std::to_string(x) + ", row " + std::to_string(y) +
                   "; the won plim rolls off the grid there: open it");
          x = cols_;
          y = rows_;
        }
      }
    }
  }
}

// The exit is one group of side-by-side exit cells: any exit cell ends the
// level, but the game points the way to the first one only, so a player
// would never be shown a second group.
void LevelCompiler::checkOneExit() {
  std::vector<bool> seen(tiles_.size(), false);
  bool first = true;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (marker(c, r) != lf::MARKER_EXIT || seen[at(c, r)]) continue;
      if (!first) {
        fail(markerRows_[static_cast<size_t>(r)].first, "a second exit; a level has exactly one");
        return;
      }
      first = false;
      seen[at(c, r)] = true;
      fill({{c, r}}, [&](int x, int y) {
        if (seen[at(x, y)] || marker(x, y) != lf::MARKER_EXIT) return false;
        seen[at(x, y)] = true;
        return true;
      });
    }
  }
}

int LevelCompiler::buildingRegions(std::vector<int>& region) const {
  region.assign(tiles_.size(), -1);
  int n = 0;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (!isBuilding(c, r) || region[at(c, r)] >= 0) continue;
      const int style = tile(c, r) & lf::TILE_STYLE_MASK;
      region[at(c, r)] = n;
      fill({{c, r}}, [&](int x, int y) {
        if (region[at(x, y)] >= 0 || !isBuilding(x, y) || (tile(x, y) & lf::TILE_STYLE_MASK) != style) return false;
        region[at(x, y)] = n;
        return true;
      });
      ++n;
    }
  }
  return n;
}

void LevelCompiler::spreadLandmarkMarkers() {
  std::vector<int> region;
  const int n = buildingRegions(region);
  std::vector<int> code(static_cast<size_t>(n), 0);
  for (size_t i = 0; i < markers_.size(); ++i) {
    const int m = markers_[i];
    if (region[i] >= 0 && m >= lf::MARKER_LANDMARK && m <= lf::MARKER_LANDMARK_LAST) {
      code[static_cast<size_t>(region[i])] = m;
    }
  }
  // Cells with a marker of their own (a connector, a paint target) keep it.
  for (size_t i = 0; i < markers_.size(); ++i) {
    if (region[i] >= 0 && code[static_cast<size_t>(region[i])] && markers_[i] == 0) {
      markers_[i] = static_cast<std::uint8_t>(code[static_cast<size_t>(region[i])]);
    }
  }
}

int LevelCompiler::scoringBumps() const {
  std::vector<int> region;
  const int n = buildingRegions(region);
  auto isLandmark = [](int m) { return m >= lf::MARKER_LANDMARK && m <= lf::MARKER_LANDMARK_LAST; };
  std::vector<bool> landmark(static_cast<size_t>(n), false);
  // A building reaches the one whose connector cell touches it.
  std::vector<std::set<int>> reaches(static_cast<size_t>(n));
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const int a = region[at(c, r)];
      if (a < 0) continue;
      if (isLandmark(marker(c, r))) landmark[static_cast<size_t>(a)] = true;
      const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
      for (int k = 0; k < 4; ++k) {
        const int nx = c + dx[k], ny = r + dy[k];
        if (nx < 0 || ny < 0 || nx >= cols_ || ny >= rows_) continue;
        const int b = region[at(nx, ny)];
        if (b < 0 || b == a) continue;
        const int m = marker(nx, ny);
        if (m == lf::MARKER_CONNECTOR) reaches[static_cast<size_t>(a)].insert(b);
      }
    }
  }
  // A landmark scores by its reward, and the spread does not pass it.
  std::vector<bool> painted(static_cast<size_t>(n), false);
  int bumps = 0;
  for (size_t i = 0; i < region.size(); ++i) {
    const int first = region[i];
    if (first < 0 || painted[static_cast<size_t>(first)] || landmark[static_cast<size_t>(first)]) continue;
    ++bumps;
    std::vector<int> stack{first};
    painted[static_cast<size_t>(first)] = true;
    while (!stack.empty()) {
      const int a = stack.back();
      stack.pop_back();
      for (int b : reaches[static_cast<size_t>(a)]) {
        if (painted[static_cast<size_t>(b)] || landmark[static_cast<size_t>(b)]) continue;
        painted[static_cast<size_t>(b)] = true;
        stack.push_back(b);
      }
    }
  }
  return bumps;
}

// Buildings: each 4-connected run of one style split into rectangles,
// greedily from the top-left; props: one cell per prop marker.
void LevelCompiler::findObjects(std::vector<Rect>& objects, std::vector<int>& types) {
  std::vector<bool> used(tiles_.size(), false);
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (!isBuilding(c, r) || used[at(c, r)]) continue;
      const int style = tile(c, r) & lf::TILE_STYLE_MASK;
      auto same = [&](int cc, int rr) {
        return cc < cols_ && rr < rows_ && isBuilding(cc, rr) && (tile(cc, rr) & lf::TILE_STYLE_MASK) == style &&
               !used[at(cc, rr)];
      };
      int c1 = c;
      while (same(c1 + 1, r)) ++c1;
      int r1 = r;
      for (;;) {
        bool whole = true;
        for (int cc = c; cc <= c1 && whole; ++cc) whole = same(cc, r1 + 1);
        if (!whole) break;
        ++r1;
      }
      for (int rr = r; rr <= r1; ++rr) {
        for (int cc = c; cc <= c1; ++cc) used[at(cc, rr)] = true;
      }
      objects.push_back({c, r, c1, r1});
      types.push_back(lf::OBJECT_BUILDING);
    }
  }
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const int m = marker(c, r);
      if (m == lf::MARKER_PAINTED_PROP || m == lf::MARKER_BARE_PROP) {
        objects.push_back({c, r, c, r});
        types.push_back(0);
      }
    }
  }
}

// A border around each building that carries a paint-target or landmark
// marker; a paint target must sit on the building's top-left cell, where
// the mission rule looks for it.
std::vector<std::pair<LevelCompiler::Rect, int>> LevelCompiler::findBorders(const std::vector<Rect>& objects,
                                                                         const std::vector<int>& types) {
  std::vector<std::pair<Rect, int>> borders;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const int m = marker(c, r);
      if (m < lf::MARKER_PAINT_TARGET || m > lf::MARKER_PAINT_TARGET_LAST) continue;
      bool onCorner = false;
      for (size_t i = 0; i < objects.size(); ++i) {
        if (types[i] == lf::OBJECT_BUILDING && objects[i].c0 == c && objects[i].r0 == r) onCorner = true;
      }
      if (!onCorner) {
        fail(markerRows_[static_cast<size_t>(r)].first, "a paint target must sit on a building's top-left cell");
      }
    }
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    if (types[i] != lf::OBJECT_BUILDING) continue;
    const Rect& o = objects[i];
    int type = 0;
    for (int r = o.r0; r <= o.r1; ++r) {
      for (int c = o.c0; c <= o.c1; ++c) {
        const int m = marker(c, r);
        if (m < lf::MARKER_PAINT_TARGET || m > lf::MARKER_LANDMARK_LAST) continue;
        // One border a building: a second kind would go without its
        // border, and a paint mission counts its buildings by borders.
        if (type && m != type) {
          fail(markerRows_[static_cast<size_t>(r)].first, "a building carries markers " + std::to_string(type) +
                                                              " and " + std::to_string(m) + "; it gets one border");
        }
        if (!type) type = m;
      }
    }
    if (type) borders.push_back({o, type});
  }
  return borders;
}

// One indicator per 4-connected water region, on its first cell.
std::vector<std::pair<int, int>> LevelCompiler::findWater() {
  std::vector<std::pair<int, int>> out;
  std::vector<bool> seen(tiles_.size(), false);
  auto water = [&](int c, int r) {
    return !isBuilding(c, r) && (tile(c, r) & lf::TILE_TYPE_MASK) == lf::GROUND_WATER;
  };
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (!water(c, r) || seen[at(c, r)]) continue;
      out.push_back({c, r});
      seen[at(c, r)] = true;
      fill({{c, r}}, [&](int x, int y) {
        if (seen[at(x, y)] || !water(x, y)) return false;
        seen[at(x, y)] = true;
        return true;
      });
    }
  }
  return out;
}

int LevelCompiler::count(int code) const {
  return static_cast<int>(std::count(markers_.begin(), markers_.end(), static_cast<std::uint8_t>(code)));
}

int LevelCompiler::largestPlim() const {
  int bots = 0;
  for (int code = lf::MARKER_LEECH_BOT_YELLOW; code <= lf::MARKER_LEECH_BOT_BLUE; ++code) bots += count(code);
  return uf::largestPlimSize(bots);
}

std::vector<std::uint8_t> LevelCompiler::buildCommands() {
  std::vector<std::uint8_t> out;
  auto put = [&](int v) { out.push_back(static_cast<std::uint8_t>(v)); };
  put(lf::CMD_SETTINGS);
  put(respawn_);
  put(exitGate_);
  put(0);
  for (const Landmark& l : landmarks_) {
    bool found = false;
    std::set<int> styles;
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < cols_; ++c) {
        if (marker(c, r) == lf::MARKER_LANDMARK + l.index - 1) {
          found = true;
          styles.insert((tile(c, r) & lf::TILE_STYLE_MASK) >> lf::TILE_STYLE_SHIFT);
        }
      }
    }
    if (!found) fail(l.where.line, "landmark " + std::to_string(l.index) + " has no marker in the grid");
    for (int s : styles) {
      if (!l.parts.count(s)) {
        fail(l.where.line, "landmark " + std::to_string(l.index) + " needs a part colour for style " +
                               std::to_string(s));
      }
    }
    put(lf::CMD_LANDMARK);
    put(l.index);
    put(l.name);
    put(l.color);
    put(l.size);
    put(l.reward);
    put(0);
    for (int s = 0; s < lf::LANDMARK_PART_COUNT; ++s) put(l.parts.count(s) ? l.parts.at(s) : 255);
  }
  for (int i = 1; i <= 4; ++i) {
    if (count(lf::MARKER_LANDMARK + i - 1) > 0 &&
        std::none_of(landmarks_.begin(), landmarks_.end(), [&](const Landmark& l) { return l.index == i; })) {
      fail(markersLine_, "landmark " + std::to_string(i) + " is marked but not defined");
    }
  }
  for (const Mission& m : missions_) {
    auto tail = [&] {
      put(m.time);
      put(m.reward);
      put(m.rewardTime);
      put(m.texts[0]);
      put(m.texts[1]);
      put(m.texts[2]);
      put(0);
      put(m.gate);
    };
    switch (m.type) {
      case lf::MISSION_RACE:
        put(lf::CMD_RACE);
        put(m.number);
        for (int i = 0; i < lf::MAX_RACE_WAYPOINTS; ++i) {
          put(i < static_cast<int>(m.waypoints.size()) ? m.waypoints[static_cast<size_t>(i)] : -1);
        }
        break;
      case lf::MISSION_PAINT_TARGETS:
        put(lf::CMD_PAINT);
        put(m.number);
        put(m.target);
        break;
      case lf::MISSION_COLOR_BUILDINGS:
        put(lf::CMD_COLOR);
        put(m.number);
        put(m.count);
        put(m.color);
        break;
      default:
        put(lf::CMD_BATTLE);
        put(m.number);
        put(m.spawn);
        put(m.enemy);
        put(0);
        break;
    }
    tail();
  }
  return out;
}

void LevelCompiler::checkMissions() {
  for (const Mission& m : missions_) {
    const int line = m.where.line;
    if (count(lf::MARKER_REVOLUTIONARY + m.number - 1) == 0) {
      fail(line, "mission " + std::to_string(m.number) + " has no giver (marker \"giver " +
                     std::to_string(m.number) + "\")");
    }
    if (m.type == lf::MISSION_RACE) {
      std::set<int> seen;
      for (int w : m.waypoints) {
        if (!seen.insert(w).second) fail(line, "waypoint " + std::to_string(w) + " is named twice");
        int n = count(lf::MARKER_WAYPOINT + w - 1);
        if (n == 0) fail(line, "waypoint " + std::to_string(w) + " is not in the grid");
        if (n > 1) fail(line, "waypoint " + std::to_string(w) + " is in the grid " + std::to_string(n) + " times");
      }
    } else if (m.type == lf::MISSION_PAINT_TARGETS) {
      if (count(lf::MARKER_PAINT_TARGET + m.target - 1) == 0) {
        fail(line, "paint target " + std::to_string(m.target) + " is not in the grid");
      }
    } else if (m.type == lf::MISSION_BATTLE) {
      if (count(lf::MARKER_BATTLE_SPAWN + m.spawn - 1) == 0) {
        fail(line, "spawn group " + std::to_string(m.spawn) + " is not in the grid");
      }
    }
  }
}

// The most sprites the level can hold at once: every civilian, the plim,
// bots, gates, enemies, givers, four letters and the largest race or
// battle.
void LevelCompiler::checkSprites() {
  int n = 1 + count(lf::MARKER_CIVILIAN_SPAWN);
  for (int code = lf::MARKER_LEECH_BOT_YELLOW; code <= lf::MARKER_LEECH_BOT_BLUE; ++code) n += count(code);
  for (int code = lf::MARKER_GATE; code <= lf::MARKER_GATE_LAST; ++code) n += count(code);
  for (int code = lf::MARKER_GRIX_PATROL; code <= lf::MARKER_BIG_VEHICLE; ++code) n += count(code);
  n += static_cast<int>(missions_.size());
  if (count(lf::MARKER_LETTER_SPOT) >= lf::LETTER_COUNT) n += lf::LETTER_COUNT;
  int largest = 0;
  for (const Mission& m : missions_) {
    if (m.type == lf::MISSION_RACE) largest = std::max(largest, static_cast<int>(m.waypoints.size()));
    if (m.type == lf::MISSION_BATTLE) largest = std::max(largest, 2 * count(lf::MARKER_BATTLE_SPAWN + m.spawn - 1));
  }
  n += largest;
  if (n > lf::MAX_SPRITES) {
    fail(markersLine_, "up to " + std::to_string(n) + " sprites at once; the world holds 127");
  }
}

std::vector<bool> LevelCompiler::flood(bool gatesOpen, int shutGate) const {
  return floodWhere([&](int c, int r) { return blocks(c, r, gatesOpen, shutGate); });
}

std::vector<bool> LevelCompiler::floodWhere(const std::function<bool(int, int)>& blocked) const {
  std::vector<bool> reach(tiles_.size(), false);
  std::vector<std::pair<int, int>> stack;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (marker(c, r) == lf::MARKER_AVATAR_START) {
        stack.push_back({c, r});
        reach[at(c, r)] = true;
      }
    }
  }
  fill(std::move(stack), [&](int x, int y) {
    if (reach[at(x, y)] || blocked(x, y)) return false;
    reach[at(x, y)] = true;
    return true;
  });
  return reach;
}

void LevelCompiler::fill(std::vector<std::pair<int, int>> stack, const std::function<bool(int, int)>& take) const {
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const int nx = x + dx[k], ny = y + dy[k];
      if (nx < 0 || ny < 0 || nx >= cols_ || ny >= rows_) continue;
      if (take(nx, ny)) stack.push_back({nx, ny});
    }
  }
}

void LevelCompiler::checkWaterOnTheWay() {
  std::set<int> open;
  for (int stage = 0; stage <= lf::MAX_MISSIONS; ++stage) {
    // The cells the plim reaches with the gates of `open` gone.
    const std::vector<bool> reach = floodWhere([&](int c, int r) {
      if (blocks(c, r, true)) return true;
      const int m = marker(c, r);
      return m >= lf::MARKER_GATE && m <= lf::MARKER_GATE_LAST && !open.count(m - lf::MARKER_GATE + 1);
    });
    bool walkers = false, water = false;
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < cols_; ++c) {
        if (!reach[at(c, r)]) continue;
        const int m = marker(c, r);
        walkers = walkers || m == lf::MARKER_GRIX_PATROL || m == lf::MARKER_GRIX_TROOP;
        water = water || (!isBuilding(c, r) && (tile(c, r) & lf::TILE_TYPE_MASK) == lf::GROUND_WATER);
      }
    }
    // The missions whose givers are in reach, and the gates they open.
    std::set<int> next;
    bool race = false;
    for (const Mission& m : missions_) {
      bool given = false;
      for (int r = 0; r < rows_ && !given; ++r) {
        for (int c = 0; c < cols_ && !given; ++c) {
          given = marker(c, r) == lf::MARKER_REVOLUTIONARY + m.number - 1 && near(reach, c, r, cols_, rows_);
        }
      }
      if (!given) continue;
      walkers = walkers || m.type == lf::MISSION_BATTLE;
      if (m.gate >= 1 && !open.count(m.gate) && m.gate != exitGate_) {
        next.insert(m.gate);
        race = race || m.type == lf::MISSION_RACE;
      }
    }
    if (walkers && !water && !race) {
      std::string when = "before any gate opens";
      if (!open.empty()) {
        when = open.size() == 1 ? "with gate" : "with gates";
        const char* sep = " ";
        for (int g : open) {
          when += sep + std::to_string(g);
          sep = ", ";
        }
        when += " open";
      }
      warn(markersLine_, when + ", walkers can darken the plim where no water it can reach washes the dark off");
      return;
    }
    if (next.empty()) return;
    open.insert(next.begin(), next.end());
  }
}

// Whether the plim can reach a cell next to (c, r): givers and bots are
// touched from beside, the exit is entered.
bool LevelCompiler::near(const std::vector<bool>& reach, int c, int r, int cols, int rows) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      int x = c + dx, y = r + dy;
      if (x >= 0 && y >= 0 && x < cols && y < rows && reach[static_cast<size_t>(x + y * cols)]) return true;
    }
  }
  return false;
}

void LevelCompiler::checkReach() {
  const std::vector<bool> open = flood(true);
  const std::vector<bool> shut = flood(false);
  bool exitOpen = false, exitShut = false;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const int m = marker(c, r);
      if (m == lf::MARKER_EXIT) {
        exitOpen = exitOpen || open[at(c, r)];
        exitShut = exitShut || shut[at(c, r)];
      }
      const bool giver = m >= lf::MARKER_REVOLUTIONARY && m <= lf::MARKER_REVOLUTIONARY_LAST;
      const bool bot = m >= lf::MARKER_LEECH_BOT_YELLOW && m <= lf::MARKER_LEECH_BOT_BLUE;
      if ((giver || bot) && !near(open, c, r, cols_, rows_)) {
        warn(markerRows_[static_cast<size_t>(r)].first,
             std::string(giver ? "a mission giver" : "a leech bot") + " at column " + std::to_string(c) +
                 " cannot be reached from the start");
      }
    }
  }
  if (!exitOpen) warn(markersLine_, "no exit can be reached from the start, even with every gate open");
  if (exitShut && exitGate_ != 0) warn(markersLine_, "the exit can be reached with every gate shut, so its gate stops nobody");
  // Enemies darken the plim, and only water washes the dark out.
  bool enemies = std::any_of(missions_.begin(), missions_.end(),
                             [](const Mission& m) { return m.type == lf::MISSION_BATTLE; });
  for (int code = lf::MARKER_GRIX_PATROL; code <= lf::MARKER_BIG_VEHICLE; ++code) {
    enemies = enemies || count(code) > 0;
  }
  bool water = false;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      water = water || (open[at(c, r)] && !isBuilding(c, r) && (tile(c, r) & lf::TILE_TYPE_MASK) == lf::GROUND_WATER);
    }
  }
  if (enemies && !water) {
    warn(markersLine_, "enemies can darken the plim, but no water it can reach washes the dark off");
  }
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (marker(c, r) != lf::MARKER_EXIT) continue;
      const int edge = std::min(std::min(c, r), std::min(cols_ - 1 - c, rows_ - 1 - r));
      if (edge > kExitEdgeCells) {
        warn(markerRows_[static_cast<size_t>(r)].first, "the exit at column " + std::to_string(c) + " lies " +
                                                             std::to_string(edge) + " cells from the nearest edge");
      }
    }
  }
}

// A mission that opens a gate must be playable with that gate shut: its
// giver, flags, marked buildings and battle ground on the near side.
void LevelCompiler::checkMissionReach(const std::vector<Rect>& objects) {
  for (const Mission& m : missions_) {
    if (m.gate < 1) continue;
    const std::vector<bool> reach = flood(true, m.gate);
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < cols_; ++c) {
        const int code = marker(c, r);
        const char* what = nullptr;
        if (code == lf::MARKER_REVOLUTIONARY + m.number - 1) {
          what = "giver";
          if (near(reach, c, r, cols_, rows_)) continue;
        } else if (m.type == lf::MISSION_RACE &&
                   std::find(m.waypoints.begin(), m.waypoints.end(), code - lf::MARKER_WAYPOINT + 1) !=
                       m.waypoints.end() &&
                   code >= lf::MARKER_WAYPOINT && code <= lf::MARKER_WAYPOINT_LAST) {
          what = "flag";
          if (reach[at(c, r)]) continue;
        } else if (m.type == lf::MISSION_PAINT_TARGETS && code == lf::MARKER_PAINT_TARGET + m.target - 1) {
          // A building is painted from beside any of its cells.
          what = "marked building";
          bool touched = false;
          for (const Rect& o : objects) {
            if (o.c0 != c || o.r0 != r) continue;
            for (int y = o.r0; y <= o.r1 && !touched; ++y) {
              for (int x = o.c0; x <= o.c1 && !touched; ++x) touched = near(reach, x, y, cols_, rows_);
            }
          }
          if (touched) continue;
        } else if (m.type == lf::MISSION_BATTLE && code == lf::MARKER_BATTLE_SPAWN + m.spawn - 1) {
          what = "battle spawn";
          if (reach[at(c, r)]) continue;
        } else {
          continue;
        }
        warn(m.where.line, "mission " + std::to_string(m.number) + "'s " + what + " at column " + std::to_string(c) +
                               ", row " + std::to_string(r) + " lies behind gate " + std::to_string(m.gate) +
                               ", which the mission itself opens");
      }
    }
  }
}

// The battle starts where the plim stopped on touching its giver: on the
// giver's cell or one beside it, whichever side it came from. A walker
// that spawns within its two-second walk and touch of any point there
// darkens a plim that only stands still; farther off, the player has time
// to see it come.
void LevelCompiler::checkBattleSpawns() {
  for (const Mission& m : missions_) {
    if (m.type != lf::MISSION_BATTLE || m.enemy < 0 || m.enemy > 1) continue;
    const double reach =
        (kBattleGraceSteps * kWalkUnitsPerStep[m.enemy] + kWalkerTouchUnits) / kUnitsPerCell * kCellPixels;
    for (int gr = 0; gr < rows_; ++gr) {
      for (int gc = 0; gc < cols_; ++gc) {
        if (marker(gc, gr) != lf::MARKER_REVOLUTIONARY + m.number - 1) continue;
        const double x0 = (gc - 1) * kCellPixels, x1 = (gc + 2) * kCellPixels;
        const double y0 = (gr - 1) * kCellPixels, y1 = (gr + 2) * kCellPixels;
        for (int r = 0; r < rows_; ++r) {
          for (int c = 0; c < cols_; ++c) {
            if (marker(c, r) != lf::MARKER_BATTLE_SPAWN + m.spawn - 1) continue;
            const double x = c * kCellPixels + kCellPixels / 2, y = r * kCellPixels + kCellPixels / 2;
            const double dx = x - std::clamp(x, x0, x1), dy = y - std::clamp(y, y0, y1);
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > reach) continue;
            layoutFault(markerRows_[static_cast<size_t>(r)].first,
                 "mission " + std::to_string(m.number) + "'s battle spawn at column " + std::to_string(c) + ", row " +
                     std::to_string(r) + " lies " + std::to_string(static_cast<int>(d)) +
                     " pixels from where the plim stands at its giver (column " + std::to_string(gc) + ", row " +
                     std::to_string(gr) + "); its " + (m.enemy == 0 ? "patrol" : "troop") +
                     " darkens a plim standing there within two seconds: move it beyond " +
                     std::to_string(static_cast<int>(reach)) + " pixels");
          }
        }
      }
    }
  }
}

// Water brakes the plim hard, but a pool one cell deep where the plim
// rolls in is crossed before it stops, and a walker at its edge touches
// all of it: the plim washes there only to be darkened again.
void LevelCompiler::checkPools() {
  const std::vector<bool> reach = flood(true);
  auto water = [&](int c, int r) {
    return c >= 0 && r >= 0 && c < cols_ && r < rows_ && !isBuilding(c, r) &&
           (tile(c, r) & lf::TILE_TYPE_MASK) == lf::GROUND_WATER;
  };
  std::vector<int> pool(tiles_.size(), -1);
  std::vector<bool> used;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (!water(c, r) || pool[at(c, r)] >= 0) continue;
      const int n = static_cast<int>(used.size());
      used.push_back(false);
      pool[at(c, r)] = n;
      fill({{c, r}}, [&](int x, int y) {
        if (pool[at(x, y)] >= 0 || !water(x, y)) return false;
        pool[at(x, y)] = n;
        return true;
      });
    }
  }
  std::set<int> shallow;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (!water(c, r)) continue;
      const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
      for (int k = 0; k < 4; ++k) {
        const int fc = c + dx[k], fr = r + dy[k];  // the dry cell the plim rolls in from
        if (fc < 0 || fr < 0 || fc >= cols_ || fr >= rows_ || water(fc, fr) || !reach[at(fc, fr)]) continue;
        used[static_cast<size_t>(pool[at(c, r)])] = true;
        if (water(c - dx[k], r - dy[k]) || !shallow.insert(pool[at(c, r)]).second) continue;
        layoutFault(tileRows_[static_cast<size_t>(r)].first,
                    "the pool at column " + std::to_string(c) + ", row " + std::to_string(r) +
                        " is one cell deep where the plim rolls in from column " + std::to_string(fc) + ", row " +
                        std::to_string(fr) + ": it rolls through before it stops; make it two cells deep");
      }
    }
  }
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const int m = marker(c, r);
      const bool walker = m == lf::MARKER_GRIX_PATROL || m == lf::MARKER_GRIX_TROOP ||
                          (m >= lf::MARKER_BATTLE_SPAWN && m <= lf::MARKER_BATTLE_SPAWN_LAST);
      if (!walker) continue;
      bool near = false;
      int wc = 0, wr = 0;
      for (int y = std::max(0, r - kPoolEdgeCells); y <= std::min(rows_ - 1, r + kPoolEdgeCells) && !near; ++y) {
        for (int x = std::max(0, c - kPoolEdgeCells); x <= std::min(cols_ - 1, c + kPoolEdgeCells) && !near; ++x) {
          if (water(x, y) && used[static_cast<size_t>(pool[at(x, y)])]) near = true, wc = x, wr = y;
        }
      }
      if (!near) continue;
      layoutFault(markerRows_[static_cast<size_t>(r)].first,
                  std::string(m == lf::MARKER_GRIX_PATROL ? "the patrol" : m == lf::MARKER_GRIX_TROOP ? "the troop"
                                                                                                      : "the battle spawn") +
                      " at column " + std::to_string(c) + ", row " + std::to_string(r) + " waits within " +
                      std::to_string(kPoolEdgeCells) + " cells of the pool at column " + std::to_string(wc) + ", row " +
                      std::to_string(wr) + ": it walks its edge and darkens the plim washing there; move it off");
    }
  }
}

// How many cells wide a street must be for each size to roll along it.
// Measured in the game (straight streets between walls, a finger held 100
// pixels off the plim, 5 to 70 degrees off the street, seven starts across
// it): in two cells every size passes every time within 40 degrees (the
// largest 13 times in 14 at 40), and the smallest to 55; at 45 degrees the
// largest passes 8 times in 14, the third size 11. In three cells every
// size passes to 55 degrees. The levels' streets are two cells: steered
// along them, every size passes. A one-cell street the notch check
// refuses; a narrow marker stops all but the smallest.
constexpr int kStreetCellsForSize[4] = {1, 2, 2, 2};
// The way's last stretch before the exit, in steps: about a screen.
constexpr int kExitStretchCells = 16;

// Water shrinks the plim a size every two seconds, down to the smallest.
void LevelCompiler::checkExitStreets() {
  const int largest = largestPlim();
  auto water = [&](int c, int r) { return !isBuilding(c, r) && (tile(c, r) & lf::TILE_TYPE_MASK) == lf::GROUND_WATER; };
  const std::vector<bool> rolling = rollingReach();
  auto open = [&](int c, int r) { return c >= 0 && r >= 0 && c < cols_ && r < rows_ && rolling[at(c, r)]; };
  // The street's width through each cell across (a row's run of free
  // cells) and down (a column's).
  std::vector<int> across(tiles_.size(), 0), down(tiles_.size(), 0);
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_;) {
      int n = 0;
      while (open(c + n, r)) ++n;
      for (int i = 0; i < n; ++i) across[at(c + i, r)] = n;
      c += std::max(1, n);
    }
  }
  for (int c = 0; c < cols_; ++c) {
    for (int r = 0; r < rows_;) {
      int n = 0;
      while (open(c, r + n)) ++n;
      for (int i = 0; i < n; ++i) down[at(c, r + i)] = n;
      r += std::max(1, n);
    }
  }
  // A step down or up runs along a street as wide as the row's run, a step
  // sideways along one as wide as the column's.
  auto passes = [&](int c, int r, int x, int y, int size) {
    if (!open(x, y) || (size > 0 && marker(x, y) == lf::MARKER_NARROW)) return false;
    const std::vector<int>& width = x == c ? across : down;
    return std::min(width[at(c, r)], width[at(x, y)]) >= kStreetCellsForSize[size];
  };
  // The plim's states, a cell and a size: it starts small, grows where it
  // takes a bot (a bot is touched from beside), shrinks in water.
  const int n = cols_ * rows_;
  auto state = [&](int u, int size) { return u + size * n; };
  std::vector<bool> bot(tiles_.size(), false);
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const int m = marker(c, r);
      if (m < lf::MARKER_LEECH_BOT_YELLOW || m > lf::MARKER_LEECH_BOT_BLUE) continue;
      for (int y = r - 1; y <= r + 1; ++y) {
        for (int x = c - 1; x <= c + 1; ++x) {
          if (open(x, y)) bot[at(x, y)] = true;
        }
      }
    }
  }
  auto next = [&](int st, const std::function<void(int)>& to) {
    const int u = st % n, size = st / n, c = u % cols_, r = u / cols_;
    const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      if (passes(c, r, c + dx[k], r + dy[k], size)) to(state(at(c + dx[k], r + dy[k]), size));
    }
    if (bot[static_cast<size_t>(u)] && size < largest) to(state(u, size + 1));
    if (water(c, r) && size > 0) to(state(u, size - 1));
  };
  std::vector<bool> seen(static_cast<size_t>(4 * n), false), good(static_cast<size_t>(4 * n), false);
  std::vector<int> todo;
  for (int u = 0; u < n; ++u) {
    if (markers_[static_cast<size_t>(u)] == lf::MARKER_AVATAR_START) {
      seen[static_cast<size_t>(state(u, 0))] = true;
      todo.push_back(state(u, 0));
    }
    for (int size = 0; size < 4; ++size) good[static_cast<size_t>(state(u, size))] = markers_[static_cast<size_t>(u)] == lf::MARKER_EXIT;
  }
  std::vector<int> order;
  while (!todo.empty()) {
    const int st = todo.back();
    todo.pop_back();
    order.push_back(st);
    next(st, [&](int v) {
      if (seen[static_cast<size_t>(v)]) return;
      seen[static_cast<size_t>(v)] = true;
      todo.push_back(v);
    });
  }
  // The states the exit is reached from, to a fixed point.
  for (bool changed = true; changed;) {
    changed = false;
    for (const int st : order) {
      if (good[static_cast<size_t>(st)]) continue;
      bool g = false;
      next(st, [&](int v) { g = g || good[static_cast<size_t>(v)]; });
      if (g) good[static_cast<size_t>(st)] = changed = true;
    }
  }
  // The smallest plim reaching no exit the reach check tells of.
  bool exit = false;
  for (const int st : order) exit = exit || good[static_cast<size_t>(st)];
  if (!exit) return;
  // Where the exit's way leaves a street at the border wall and turns into
  // a two-cell street along that wall (the corner an L makes), the largest
  // plim steered down the new street as it opens presses into the corner
  // building's face and stands there, or bounces back, measured in the
  // game; with the corner's cell open (a three-cell mouth) it rolls in. In
  // cells (i, j) along the new street's way s and across it t, toward where
  // the plim comes from, from its first cell (c, r) at the wall's side.
  std::vector<int> steps(tiles_.size(), -1);
  {
    std::deque<int> queue;
    for (int u = 0; u < n; ++u) {
      if (markers_[static_cast<size_t>(u)] == lf::MARKER_EXIT && rolling[static_cast<size_t>(u)]) {
        steps[static_cast<size_t>(u)] = 0;
        queue.push_back(u);
      }
    }
    while (!queue.empty()) {
      const int u = queue.front();
      queue.pop_front();
      const int c = u % cols_, r = u / cols_;
      const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
      for (int k = 0; k < 4; ++k) {
        const int x = c + dx[k], y = r + dy[k];
        if (!open(x, y) || steps[at(x, y)] >= 0) continue;
        steps[at(x, y)] = steps[static_cast<size_t>(u)] + 1;
        queue.push_back(at(x, y));
      }
    }
  }
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const int sdx[] = {0, 0, 1, -1}, sdy[] = {1, -1, 0, 0};
      for (int d = 0; d < 4; ++d) {
        for (const int k : {1, -1}) {
          const int sx = sdx[d], sy = sdy[d], tx = sy * k, ty = sx * k;
          auto cellAt = [&](int i, int j) { return std::pair{c + i * sx + j * tx, r + i * sy + j * ty}; };
          auto on = [&](int i, int j) {
            const auto [x, y] = cellAt(i, j);
            return open(x, y);
          };
          auto way = [&](int i, int j) {
            const auto [x, y] = cellAt(i, j);
            return open(x, y) ? steps[at(x, y)] : -1;
          };
          // The street's two rows end at (-1, -1) and (-2, -1); the new
          // street runs along the level's border wall and is two cells wide
          // at its mouth and a cell in.
          if (on(-1, -1) || on(-2, -1) || on(0, -1) || on(1, -1) || on(0, 2) || on(1, 2)) continue;
          {
            const auto [wx, wy] = cellAt(0, -1);
            if (wx > 0 && wy > 0 && wx < cols_ - 1 && wy < rows_ - 1) continue;
          }
          if (!on(-2, 0) || !on(-2, 1) || !on(-1, 0) || !on(-1, 1) || !on(0, 0) || !on(0, 1) || !on(1, 0) ||
              !on(1, 1)) {
            continue;
          }
          // The way comes along the street and turns down the new one.
          if (!(way(-1, 3) > way(-1, 0) && way(-1, 0) > way(1, 0) && way(1, 0) >= 0)) continue;
          // On the last stretch, where the player heads for the exit.
          if (way(-1, 0) > kExitStretchCells) continue;
          // The largest plim the level makes takes it to the exit.
          const auto [ax, ay] = cellAt(1, 0);
          const size_t st = static_cast<size_t>(state(at(ax, ay), largest));
          if (largest < 3 || !seen[st] || !good[st]) continue;
          const auto [mx, my] = cellAt(0, 2);
          layoutFault(markerRows_[static_cast<size_t>(r)].first,
                      "the way to the exit turns at column " + std::to_string(c) + ", row " + std::to_string(r) +
                          " into a street two cells wide, where a plim of size 3 steered into it stands pressed "
                          "against the corner: open the corner's cell at column " +
                          std::to_string(mx) + ", row " + std::to_string(my) + " (a three-cell mouth) or widen the street");
        }
      }
    }
  }
  int worst = -1;
  for (const int st : order) {
    if (!good[static_cast<size_t>(st)] && (worst < 0 || st / n > worst / n)) worst = st;
  }
  if (worst < 0) return;
  // The street that stops it: on its way to the exit with the fewest steps
  // its size cannot take, the first of them.
  const int size = worst / n;
  std::vector<int> cost(tiles_.size(), -1), from(tiles_.size(), -1);
  std::deque<int> queue{worst % n};
  cost[static_cast<size_t>(worst % n)] = 0;
  int goal = -1;
  while (!queue.empty() && goal < 0) {
    const int u = queue.front();
    queue.pop_front();
    const int c = u % cols_, r = u / cols_;
    if (markers_[static_cast<size_t>(u)] == lf::MARKER_EXIT) goal = u;
    const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const int x = c + dx[k], y = r + dy[k];
      if (!open(x, y) || blocks(x, y, true)) continue;
      const int step = passes(c, r, x, y, size) ? 0 : 1;
      const int v = at(x, y);
      if (cost[v] >= 0 && cost[v] <= cost[u] + step) continue;
      cost[v] = cost[u] + step;
      from[v] = u;
      if (step == 0) {
        queue.push_front(v);
      } else {
        queue.push_back(v);
      }
    }
  }
  int stop = goal;
  for (int v = goal; v >= 0 && from[v] >= 0; v = from[v]) {
    if (cost[v] > cost[from[v]]) stop = v;
  }
  if (stop < 0) return;
  const int x = stop % cols_, y = stop / cols_;
  layoutFault(markerRows_[static_cast<size_t>(y)].first,
              "a plim of size " + std::to_string(size) + ", which the level's bots make, at column " +
                  std::to_string(worst % n % cols_) + ", row " + std::to_string(worst % n / cols_) +
                  " is stopped on its way to the exit at column " + std::to_string(x) + ", row " + std::to_string(y) +
                  " with no water before it to shrink in: widen the street to " +
                  std::to_string(kStreetCellsForSize[size]) + " cells or put water before it");
}

// A giver is solid: its touch stops the plim, and while its mission runs
// the plim bounces off it. Where it stands, the largest plim the level
// makes must still roll past it, the gates shut (a race's gate opens only
// when it is won), as the game measures both: the plim's centre stays its
// radius off a wall and the two radii off the giver's. In the cells round
// the giver, the places the plim's centre may take are joined up with the
// giver there as they are without it, wherever they reach the edge of
// those cells: a giver that cuts a street in two is told, one at a dead
// end or beside a lane wide enough is not.
constexpr int kGiverRoomCells = 3;

// The plim rolls over bots, civilians and the obstacles it breaks; off the
// grid it does not go.
bool LevelCompiler::rollsOver(int c, int r) const {
  if (c < 0 || r < 0 || c >= cols_ || r >= rows_) return false;
  const int m = marker(c, r);
  const bool passable = (m >= lf::MARKER_SMALL_OBSTACLE && m <= lf::MARKER_SMALL_OBSTACLE + 1) ||
                        (m >= lf::MARKER_LEECH_BOT_YELLOW && m <= lf::MARKER_BIG_OBSTACLE + 1);
  return passable ? (tile(c, r) & 0xDF) != 0 && !isBuilding(c, r) : !blocks(c, r, false);
}

void LevelCompiler::checkGiverRoom() {
  const int largest = largestPlim();
  // Points a world unit apart (a cell is 12), in 20.12 fixed point.
  const long long unit = uf::FP_ONE, cell = uf::CELL_SIZE_FP, radius = uf::PLIM_RADIUS_FP[largest];
  const long long touch = radius + uf::GIVER_RADIUS_FP;
  const int perCell = static_cast<int>(cell / unit);
  auto open = [&](int c, int r) { return rollsOver(c, r); };
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const int m = marker(c, r);
      if (m < lf::MARKER_REVOLUTIONARY || m > lf::MARKER_REVOLUTIONARY_LAST) continue;
      const int c0 = c - kGiverRoomCells, r0 = r - kGiverRoomCells, span = 2 * kGiverRoomCells + 1;
      const int n = span * perCell;
      const long long gx = c * cell + cell / 2, gy = r * cell + cell / 2;
      // Where the plim's centre may be, with and without the giver.
      std::vector<char> free(static_cast<size_t>(n * n), 0);
      for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
          const long long px = c0 * cell + i * unit + unit / 2, py = r0 * cell + j * unit + unit / 2;
          bool ok = open(c0 + i / perCell, r0 + j / perCell);
          for (int y = r0 + j / perCell - 1; y <= r0 + j / perCell + 1 && ok; ++y) {
            for (int x = c0 + i / perCell - 1; x <= c0 + i / perCell + 1 && ok; ++x) {
              if (open(x, y)) continue;
              const long long dx = std::max({x * cell - px, 0LL, px - (x + 1) * cell});
              const long long dy = std::max({y * cell - py, 0LL, py - (y + 1) * cell});
              ok = dx * dx + dy * dy >= radius * radius;
            }
          }
          if (!ok) continue;
          const long long dx = px - gx, dy = py - gy;
          free[static_cast<size_t>(i + j * n)] = dx * dx + dy * dy >= touch * touch ? 2 : 1;
        }
      }
      // The parts the free points make (withGiver: the giver's ring left
      // out), each point's part, and which parts reach the edge.
      auto parts = [&](bool withGiver, std::vector<int>& part) {
        part.assign(free.size(), -1);
        int count = 0;
        for (int s = 0; s < n * n; ++s) {
          if (part[static_cast<size_t>(s)] >= 0 || free[static_cast<size_t>(s)] < (withGiver ? 2 : 1)) continue;
          std::vector<int> todo{s};
          part[static_cast<size_t>(s)] = count;
          while (!todo.empty()) {
            const int u = todo.back();
            todo.pop_back();
            const int i = u % n, j = u / n;
            const int di[] = {1, -1, 0, 0}, dj[] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
              const int x = i + di[k], y = j + dj[k];
              if (x < 0 || y < 0 || x >= n || y >= n) continue;
              const size_t v = static_cast<size_t>(x + y * n);
              if (part[v] >= 0 || free[v] < (withGiver ? 2 : 1)) continue;
              part[v] = count;
              todo.push_back(static_cast<int>(v));
            }
          }
          ++count;
        }
      };
      std::vector<int> without, with;
      parts(false, without);
      parts(true, with);
      // Two edge points joined without the giver and apart with it.
      std::map<int, int> joined;  // a part without the giver -> its first part with it
      bool cut = false;
      for (int k = 0; k < 4 * n && !cut; ++k) {
        const int i = k < n ? k : k < 2 * n ? k - n : k < 3 * n ? 0 : n - 1;
        const int j = k < n ? 0 : k < 2 * n ? n - 1 : k < 3 * n ? k - 2 * n : k - 3 * n;
        const size_t u = static_cast<size_t>(i + j * n);
        if (with[u] < 0) continue;
        const auto [it, fresh] = joined.emplace(without[u], with[u]);
        cut = !fresh && it->second != with[u];
      }
      if (!cut) continue;
      layoutFault(markerRows_[static_cast<size_t>(r)].first,
                  "the giver of mission " + std::to_string(m - lf::MARKER_REVOLUTIONARY + 1) + " at column " +
                      std::to_string(c) + ", row " + std::to_string(r) +
                      " leaves no way past it for a plim of size " + std::to_string(largest) +
                      ", which the level's bots make: the plim bounces off the giver in the street; move the giver "
                      "where the street is wider or out of the way");
    }
  }
}

// Touching a giver stops the plim dead, and his offer comes again while it
// still touches him: a giver where the plim first rolls stops a player who
// has only just set off. No giver stands within kStartRoomCells of the
// start, nor within a cell of the straight lines the plim rolls out of the
// start along its street, kStartLineCells each way.
constexpr int kStartRoomCells = 4, kStartLineCells = 10;

void LevelCompiler::checkGiversOffTheStart() {
  // The training's rooms are a screen each, and its lessons hold the plim
  // and lead it to each giver in turn.
  if (level_.block == 0) return;
  int sc = -1, sr = -1;
  for (int u = 0; u < cols_ * rows_; ++u) {
    if (markers_[static_cast<size_t>(u)] == lf::MARKER_AVATAR_START) sc = u % cols_, sr = u / cols_;
  }
  if (sc < 0) return;
  // The cells of the lines out of the start, to the first the plim stops at.
  std::vector<bool> line(tiles_.size(), false);
  const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
  for (int k = 0; k < 4; ++k) {
    for (int i = 1, x = sc + dx[k], y = sr + dy[k]; i <= kStartLineCells && rollsOver(x, y); ++i, x += dx[k], y += dy[k]) {
      line[at(x, y)] = true;
    }
  }
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const int m = marker(c, r);
      if (m < lf::MARKER_REVOLUTIONARY || m > lf::MARKER_REVOLUTIONARY_LAST) continue;
      const bool near = std::max(std::abs(c - sc), std::abs(r - sr)) <= kStartRoomCells;
      bool onLine = false;
      for (int y = std::max(0, r - 1); y <= std::min(rows_ - 1, r + 1); ++y) {
        for (int x = std::max(0, c - 1); x <= std::min(cols_ - 1, c + 1); ++x) onLine = onLine || line[at(x, y)];
      }
      if (!near && !onLine) continue;
      layoutFault(markerRows_[static_cast<size_t>(r)].first,
                  "the giver of mission " + std::to_string(m - lf::MARKER_REVOLUTIONARY + 1) + " at column " +
                      std::to_string(c) + ", row " + std::to_string(r) + " stands " +
                      (near ? "within " + std::to_string(kStartRoomCells) + " cells of the start"
                            : "beside the street's line out of the start") +
                      " at column " + std::to_string(sc) + ", row " + std::to_string(sr) +
                      ": his touch stops the plim as it sets off; move him off the way out of the start");
    }
  }
}

// The level ends when the plim's centre is on an exit cell, so every cell
// drawn as the exit must take the centre of the largest plim the level
// makes: somewhere in it the plim stays its radius off every wall,
// building and the grid's edge, as the game measures it. An exit cell in
// a pocket narrower than that plim shows arrows that end nothing.
void LevelCompiler::checkExitCellsReached() {
  const int largest = largestPlim();
  const long long unit = uf::FP_ONE, cell = uf::CELL_SIZE_FP, radius = uf::PLIM_RADIUS_FP[largest];
  const int perCell = static_cast<int>(cell / unit);
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      if (marker(c, r) != lf::MARKER_EXIT || !rollsOver(c, r)) continue;
      bool fits = false;
      for (int j = 0; j < perCell && !fits; ++j) {
        for (int i = 0; i < perCell && !fits; ++i) {
          const long long px = c * cell + i * unit + unit / 2, py = r * cell + j * unit + unit / 2;
          bool ok = true;
          for (int y = r - 1; y <= r + 1 && ok; ++y) {
            for (int x = c - 1; x <= c + 1 && ok; ++x) {
              if (rollsOver(x, y)) continue;
              const long long dx = std::max({x * cell - px, 0LL, px - (x + 1) * cell});
              const long long dy = std::max({y * cell - py, 0LL, py - (y + 1) * cell});
              ok = dx * dx + dy * dy >= radius * radius;
            }
          }
          fits = ok;
        }
      }
      if (fits) continue;
      layoutFault(markerRows_[static_cast<size_t>(r)].first,
                  "the exit's cell at column " + std::to_string(c) + ", row " + std::to_string(r) +
                      " is too narrow for the centre of a plim of size " + std::to_string(largest) +
                      ", which the level's bots make: its arrows end nothing; widen the street there or take the "
                      "cell out of the exit");
    }
  }
}

// A press in the bottom strip near the left edge starts the pause slider
// instead of steering. While the plim rolls the last few cells to the exit
// (the camera on it, stopped half a screen from the level's edges), the
// finger steering it along the way, held on a cell of the way a few cells
// ahead or a hundred pixels from the plim toward it, stays out of that
// corner of the screen. And a player presses on the exit itself once it is
// in sight: with the plim anywhere within kExitSightCells of an exit cell
// and the camera where the game puts it (on the plim, looking ahead about a
// cell, stopped half a view from the level's edges), no exit cell is drawn
// in that corner.
constexpr int kPauseApproachCells = 6, kFingerAheadCells = 3, kFingerReach = 100, kExitSightCells = 10;

void LevelCompiler::checkExitClearOfPause() {
  const std::vector<bool> rolling = rollingReach();
  std::vector<int> steps(tiles_.size(), -1);
  std::deque<int> queue;
  std::vector<int> exits;
  for (int u = 0; u < cols_ * rows_; ++u) {
    if (markers_[static_cast<size_t>(u)] == lf::MARKER_EXIT) {
      steps[static_cast<size_t>(u)] = 0, queue.push_back(u), exits.push_back(u);
    }
  }
  // The zone: left of its width, below the band's top (a press lower than
  // the band's top row starts the slider).
  const int zoneRight = gs::PAUSE_ZONE_WIDTH, zoneTop = kViewHeight - kBottomStripPixels + 1;
  const std::string zone = "the pause slider's corner of the screen (the bottom " + std::to_string(kBottomStripPixels) +
                           " pixels, the left " + std::to_string(zoneRight) + ")";
  // The camera's centres while the plim is anywhere in cell v and looks
  // ahead either way, clamped as the game clamps them.
  auto cameras = [](int v, int cells, int view) {
    const int lo = view / 2, hi = cells * kCellPixels - view / 2;
    auto clamp = [&](int x) { return x < lo ? lo : x > hi ? hi : x; };
    return std::pair<int, int>{clamp(v * kCellPixels - kLookAhead), clamp(v * kCellPixels + kCellPixels - 1 + kLookAhead)};
  };
  for (int u = 0; u < cols_ * rows_; ++u) {
    if (!rolling[static_cast<size_t>(u)]) continue;
    const int pc = u % cols_, pr = u / cols_;
    const auto cx = cameras(pc, cols_, kViewWidth), cy = cameras(pr, rows_, kViewHeight);
    for (const int e : exits) {
      const int ec = e % cols_, er = e / cols_;
      if (std::max(std::abs(ec - pc), std::abs(er - pr)) > kExitSightCells) continue;
      // The cell's screen span over those camera centres.
      const int x0 = ec * kCellPixels - cx.second + kViewWidth / 2, x1 = ec * kCellPixels + kCellPixels - cx.first + kViewWidth / 2;
      const int y0 = er * kCellPixels - cy.second + kViewHeight / 2, y1 = er * kCellPixels + kCellPixels - cy.first + kViewHeight / 2;
      if (x1 <= 0 || x0 >= zoneRight || y1 <= zoneTop || y0 >= kViewHeight) continue;
      layoutFault(markerRows_[static_cast<size_t>(er)].first,
                  "the exit's cell at column " + std::to_string(ec) + ", row " + std::to_string(er) + " is drawn in " +
                      zone + " with the plim at column " + std::to_string(pc) + ", row " + std::to_string(pr) +
                      ": a press on it pauses the game; put the exit where the camera never brings it there (at "
                      "the level's right edge, or its top rows)");
      return;
    }
  }
  while (!queue.empty()) {
    const int u = queue.front();
    queue.pop_front();
    if (steps[static_cast<size_t>(u)] >= kPauseApproachCells) continue;
    const int c = u % cols_, r = u / cols_;
    const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const int x = c + dx[k], y = r + dy[k];
      if (x < 0 || y < 0 || x >= cols_ || y >= rows_ || !rolling[at(x, y)] || steps[at(x, y)] >= 0) continue;
      steps[at(x, y)] = steps[static_cast<size_t>(u)] + 1;
      queue.push_back(at(x, y));
    }
  }
  auto clampCentre = [](int v, int cells, int view) {
    const int lo = view / 2, hi = cells * kCellPixels - view / 2;
    return v < lo ? lo : v > hi ? hi : v;
  };
  auto inZone = [&](double x, double y) { return x < zoneRight && y >= zoneTop && x >= 0 && y < kViewHeight; };
  for (int u = 0; u < cols_ * rows_; ++u) {
    const int sp = steps[static_cast<size_t>(u)];
    if (sp <= 0) continue;
    const int pc = u % cols_, pr = u / cols_;
    const int cx = pc * kCellPixels + kCellPixels / 2, cy = pr * kCellPixels + kCellPixels / 2;
    const int left = clampCentre(cx, cols_, kViewWidth) - kViewWidth / 2;
    const int top = clampCentre(cy, rows_, kViewHeight) - kViewHeight / 2;
    for (int v = 0; v < cols_ * rows_; ++v) {
      const int sv = steps[static_cast<size_t>(v)];
      const int vc = v % cols_, vr = v / cols_;
      // Ahead on the way: as many steps nearer the exit as it is away.
      const int d = std::abs(vc - pc) + std::abs(vr - pr);
      if (sv < 0 || d == 0 || d > kFingerAheadCells || sv != sp - d) continue;
      const int x = vc * kCellPixels - left, y = vr * kCellPixels - top;
      bool pressed = x < zoneRight && x + kCellPixels > 0 && y + kCellPixels > zoneTop && y < kViewHeight;
      if (!pressed) {
        const double px = cx - left, py = cy - top, dx = x + kCellPixels / 2 - px, dy = y + kCellPixels / 2 - py;
        const double len = std::hypot(dx, dy);
        const double fx = std::clamp(px + dx * kFingerReach / len, 0.0, kViewWidth - 1.0);
        const double fy = std::clamp(py + dy * kFingerReach / len, 0.0, kViewHeight - 1.0);
        pressed = inZone(fx, fy);
      }
      if (!pressed) continue;
      layoutFault(markerRows_[static_cast<size_t>(vr)].first,
                  std::string(sv == 0 ? "the exit's cell" : "the street to the exit") + " at column " +
                      std::to_string(vc) + ", row " + std::to_string(vr) + " puts the finger steering there in " +
                      zone + " with the plim at column " + std::to_string(pc) + ", row " + std::to_string(pr) +
                      ": the game pauses instead; move the exit out of the level's bottom-left corner or give the "
                      "level a row more below it");
      return;
    }
  }
}

// A paint mission puts an indicator on every cell of its target, and
// the exit may hold one of the twelve.
void LevelCompiler::checkTargets() {
  for (int t = 0; t < lf::MARKER_PAINT_TARGET_LAST - lf::MARKER_PAINT_TARGET + 1; ++t) {
    const int n = count(lf::MARKER_PAINT_TARGET + t);
    if (n > lf::MAX_INDICATORS - 1) {
      fail(markersLine_, "paint target " + std::to_string(t + 1) + " is on " + std::to_string(n) +
                             " cells; at most 11 get an indicator");
    }
  }
}

// The building painter draws at most 30 objects a frame; the view may
// touch one column and one row more than it is wide and high.
void LevelCompiler::checkView(const std::vector<Rect>& objects) {
  int worst = 0, worstCol = 0, worstRow = 0;
  for (int r0 = 0; r0 < std::max(1, rows_ - kViewRows + 1); ++r0) {
    for (int c0 = 0; c0 < std::max(1, cols_ - kViewCols + 1); ++c0) {
      const int c1 = c0 + kViewCols - 1, r1 = r0 + kViewRows - 1;
      int n = 0;
      for (const Rect& o : objects) n += o.c1 >= c0 && o.c0 <= c1 && o.r1 >= r0 && o.r0 <= r1;
      if (n > worst) worst = n, worstCol = c0, worstRow = r0;
    }
  }
  if (worst > kMaxDrawnObjects) {
    warn(tilesLine_, "the view at column " + std::to_string(worstCol) + ", row " + std::to_string(worstRow) +
                         " touches " + std::to_string(worst) + " buildings and props; at most 30 are drawn");
  }
}

// One hit per building, every civilian painted, landmark and mission
// rewards, all four letters.
void LevelCompiler::checkScore() {
  level_.scoringBumps = scoringBumps();
  long long estimate = 100LL * level_.scoringBumps;
  estimate += 25LL * count(lf::MARKER_CIVILIAN_SPAWN);
  for (const Landmark& l : landmarks_) estimate += 1000LL * l.reward;
  for (const Mission& m : missions_) estimate += 100LL * m.reward;
  if (count(lf::MARKER_LETTER_SPOT) >= lf::LETTER_COUNT) estimate += 4 * 250 + 5000;
  if (estimate < 1000LL * level_.row.exit) {
    warn(dbLine_, "one pass scores about " + std::to_string(estimate) + ", below the exit score of " +
                      std::to_string(1000LL * level_.row.exit));
  }
}

// The tutorial script walks through these spots in order.
void LevelCompiler::checkTutorial() {
  for (int code : {69, 70, 71, 72, 74, 21, 22, 23, 26, 27, 38, 39, 40, 41, 43, 44}) {
    if (count(code) == 0) warn(markersLine_, "the training lacks its tutorial marker " + std::to_string(code));
  }
  if (!missions_.empty()) warn(missions_.front().where.line, "the training has no missions");
}

}  // namespace contentc::leveldetail
