#include "contentc/Levels.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/LevelFormat.h"

namespace contentc {

namespace fs = std::filesystem;
namespace lf = defaultpkg::levelformat;

namespace {

struct NamedCode {
  const char* name;
  int code;
  bool numbered;  // NAME N: code + N - 1
  int count;      // how many numbers
};

// Marker names of the legend.
const NamedCode kMarkers[] = {
    {"small_obstacle", lf::MARKER_SMALL_OBSTACLE, false, 0},
    {"small_obstacle_b", lf::MARKER_SMALL_OBSTACLE + 1, false, 0},
    {"bare_decor", lf::MARKER_BARE_DECOR, false, 0},
    {"leech_yellow", lf::MARKER_LEECH_BOT_YELLOW, false, 0},
    {"leech_red", lf::MARKER_LEECH_BOT_RED, false, 0},
    {"leech_blue", lf::MARKER_LEECH_BOT_BLUE, false, 0},
    {"civilian", lf::MARKER_CIVILIAN_SPAWN, false, 0},
    {"big_obstacle", lf::MARKER_BIG_OBSTACLE, false, 0},
    {"big_obstacle_b", lf::MARKER_BIG_OBSTACLE + 1, false, 0},
    {"block", lf::MARKER_BLOCK, false, 0},
    {"painted_decor", lf::MARKER_PAINTED_DECOR, false, 0},
    {"block_b", lf::MARKER_BLOCK + 2, false, 0},
    {"patrol", lf::MARKER_GRIX_PATROL, false, 0},
    {"troop", lf::MARKER_GRIX_TROOP, false, 0},
    {"vehicle", lf::MARKER_VEHICLE, false, 0},
    {"big_vehicle", lf::MARKER_BIG_VEHICLE, false, 0},
    {"gate", lf::MARKER_GATE, true, 8},
    {"target", lf::MARKER_PAINT_TARGET, true, 4},
    {"landmark", lf::MARKER_LANDMARK, true, 4},
    {"giver", lf::MARKER_REVOLUTIONARY, true, 8},
    {"waypoint", lf::MARKER_WAYPOINT, true, 16},
    {"spawn", lf::MARKER_BATTLE_SPAWN, true, 4},
    {"letter", lf::MARKER_LETTER_SPOT, false, 0},
    {"start", lf::MARKER_AVATAR_START, false, 0},
    {"exit", lf::MARKER_EXIT, false, 0},
    {"connector", lf::MARKER_CONNECTOR, false, 0},
    {"narrow", lf::MARKER_NARROW, false, 0},
    {"block_c", lf::MARKER_BLOCK_2, false, 0},
    {"painted_prop", lf::MARKER_PAINTED_PROP, false, 0},
    {"bare_prop", lf::MARKER_BARE_PROP, false, 0},
};

// By colour index.
const char* const kColors[] = {"blue", "purple", "red", "orange", "yellow", "green", "brown"};
const char* const kEnemies[] = {"patrol", "troop", "vehicle", "big_vehicle"};

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

std::optional<long long> number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  size_t used = 0;
  try {
    long long v = std::stoll(s, &used, 10);
    if (used != s.size()) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) out.push_back(part);
  return out;
}

std::optional<int> colorNamed(const std::string& s) {
  for (int i = 0; i < lf::PAINT_COLOR_COUNT; ++i) {
    if (s == kColors[i]) return i;
  }
  return std::nullopt;
}

struct Landmark {
  Location where;
  int index = 0;  // 1 to 4
  int name = 0;
  int color = -1;
  int size = 0;
  int reward = 0;
  std::map<int, int> parts;  // style -> colour
};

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

  CompiledLevel run(const std::string& text) {
    level_.where = {file_, 1};
    level_.name = fs::path(file_).filename().string();
    const size_t errorsBefore = errors_.size();
    parse(text);
    if (errors_.size() == errorsBefore) build();
    if (errors_.size() != errorsBefore) level_.bytes.clear();
    return level_;
  }

 private:
  enum class Grid { None, Tiles, Markers };

  void fail(int line, const std::string& message) { errors_.push_back({{file_, line}, message}); }
  void warn(int line, const std::string& message) { warnings_.push_back({{file_, line}, message}); }

  // key=value words from index `from`; a key given twice is a fault.
  std::map<std::string, std::string> options(const std::vector<std::string>& w, size_t from, int line) {
    std::map<std::string, std::string> out;
    for (size_t i = from; i < w.size(); ++i) {
      size_t eq = w[i].find('=');
      if (eq == std::string::npos || eq == 0) {
        fail(line, "expected KEY=VALUE, not \"" + w[i] + "\"");
        continue;
      }
      if (!out.emplace(w[i].substr(0, eq), w[i].substr(eq + 1)).second) {
        fail(line, "\"" + w[i].substr(0, eq) + "\" is given twice");
      }
    }
    return out;
  }

  // A whole number in lo..hi from the options, or the fallback when absent
  // and not required.
  int option(std::map<std::string, std::string>& o, const std::string& key, int lo, int hi, int line,
             bool required = true, int fallback = 0) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) fail(line, "\"" + key + "\" is missing");
      return fallback;
    }
    std::string value = it->second;
    o.erase(it);
    auto n = number(value);
    if (!n || *n < lo || *n > hi) {
      fail(line, "\"" + key + "\" must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
      return fallback;
    }
    return static_cast<int>(*n);
  }

  void noMore(const std::map<std::string, std::string>& o, int line) {
    for (const auto& [k, v] : o) fail(line, "unknown option \"" + k + "\"");
  }

  int colorOption(std::map<std::string, std::string>& o, const std::string& key, int line) {
    auto it = o.find(key);
    if (it == o.end()) {
      fail(line, "\"" + key + "\" is missing");
      return -1;
    }
    auto c = colorNamed(it->second);
    if (!c) fail(line, "\"" + it->second + "\" is not a paint colour (blue purple red orange yellow green brown)");
    o.erase(it);
    return c.value_or(-1);
  }

  std::optional<int> markerCode(const std::vector<std::string>& spec, int line) {
    if (spec.empty()) {
      fail(line, "a marker needs a name");
      return std::nullopt;
    }
    if (spec[0] == "raw") {
      auto n = spec.size() == 2 ? number(spec[1]) : std::nullopt;
      if (!n || *n < 0 || *n > 255) {
        fail(line, "\"raw\" needs a byte 0 to 255");
        return std::nullopt;
      }
      return static_cast<int>(*n);
    }
    for (const NamedCode& m : kMarkers) {
      if (spec[0] != m.name) continue;
      if (!m.numbered) {
        if (spec.size() != 1) fail(line, std::string("marker \"") + m.name + "\" takes no number");
        return m.code;
      }
      auto n = spec.size() == 2 ? number(spec[1]) : std::nullopt;
      if (!n || *n < 1 || *n > m.count) {
        fail(line, std::string("marker \"") + m.name + "\" needs a number from 1 to " + std::to_string(m.count));
        return std::nullopt;
      }
      return m.code + static_cast<int>(*n) - 1;
    }
    fail(line, "unknown marker \"" + spec[0] + "\"");
    return std::nullopt;
  }

  std::optional<int> tileCode(const std::vector<std::string>& spec, int line) {
    if (spec.empty()) {
      fail(line, "a tile needs a kind");
      return std::nullopt;
    }
    const std::string& k = spec[0];
    if (k == "void" && spec.size() == 1) return lf::GROUND_VOID;
    if (k == "grass" && spec.size() == 1) return lf::GROUND_GREY_GRASS;
    if (k == "water" && spec.size() == 1) return lf::GROUND_WATER;
    if (k == "ground" && (spec.size() == 2 || (spec.size() == 3 && spec[2] == "variant"))) {
      auto n = number(spec[1]);
      if (!n || *n < 1 || *n > lf::TILE_TYPE_MASK) {
        fail(line, "a ground type is 1 to 31");
        return std::nullopt;
      }
      return static_cast<int>(*n) | (spec.size() == 3 ? lf::TILE_VARIANT : 0);
    }
    if (k == "building" && spec.size() == 2) {
      auto n = number(spec[1]);
      if (!n || *n < 0 || *n >= lf::BUILDING_STYLE_COUNT) {
        fail(line, "a building style is 0 to 7");
        return std::nullopt;
      }
      // Every building starts grey.
      return lf::TILE_BUILDING | static_cast<int>(*n) << lf::TILE_STYLE_SHIFT | lf::COLOR_NONE;
    }
    if (k == "raw" && spec.size() == 2) {
      auto n = number(spec[1]);
      if (!n || *n < 0 || *n > 127) {
        fail(line, "a tile byte is 0 to 127");
        return std::nullopt;
      }
      return static_cast<int>(*n);
    }
    fail(line, "expected void, grass, water, ground N [variant], building STYLE or raw N");
    return std::nullopt;
  }

  void parse(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    Grid grid = Grid::None;
    while (std::getline(in, raw)) {
      ++line;
      std::string content = raw.substr(0, raw.find('#'));
      while (!content.empty() && (content.back() == ' ' || content.back() == '\r' || content.back() == '\t')) {
        content.pop_back();
      }
      if (grid != Grid::None) {
        // Grid rows are the lines that begin at the margin without a space.
        if (!content.empty() && content.find(' ') == std::string::npos && content != "tiles" &&
            content != "markers") {
          (grid == Grid::Tiles ? tileRows_ : markerRows_).push_back({line, content});
          continue;
        }
        grid = Grid::None;
      }
      std::vector<std::string> w = words(content);
      if (w.empty()) continue;
      const std::string& key = w[0];
      if (key == "tiles" && w.size() == 1) {
        if (!tileRows_.empty()) fail(line, "the tile grid is given twice");
        grid = Grid::Tiles;
        tilesLine_ = line;
      } else if (key == "markers" && w.size() == 1) {
        if (!markerRows_.empty()) fail(line, "the marker grid is given twice");
        grid = Grid::Markers;
        markersLine_ = line;
      } else if (key == "level") {
        const long long n = w.size() == 2 ? number(w[1]).value_or(-1) : -1;
        if (level_.block >= 0) fail(line, "the block is given twice");
        if (n < 0 || n >= lf::LEVEL_BLOCK_COUNT) {
          fail(line, "expected \"level N\" with a block from 0 to 16");
        } else {
          level_.block = static_cast<int>(n);
          level_.where.line = line;
        }
      } else if (key == "db") {
        if (dbLine_) fail(line, "the level table row is given twice");
        dbLine_ = line;
        auto o = options(w, 1, line);
        level_.row.time = option(o, "time", 6, 0x7FFF, line);
        level_.row.exit = option(o, "exit", 1, 0x7FFF, line);
        level_.row.starTime = option(o, "star_time", 0, 0x7FFF, line);
        level_.row.starScore = option(o, "star_score", 0, 0x7FFF, line);
        noMore(o, line);
      } else if (key == "settings") {
        // The level needs its settings exactly once: they set its time and
        // exit score and reset its score.
        if (settingsLine_) fail(line, "the settings are given twice (first at line " + std::to_string(settingsLine_) + ")");
        settingsLine_ = line;
        auto o = options(w, 1, line);
        respawn_ = option(o, "respawn", 0, 127, line);
        exitGate_ = option(o, "exit_gate", 0, 8, line);
        noMore(o, line);
      } else if (key == "areas") {
        if (w.size() == 2 && w[1] == "auto") {
          areasX_ = areasY_ = 0;
        } else {
          auto parts = w.size() == 2 ? split(w[1], 'x') : std::vector<std::string>{};
          auto x = parts.size() == 2 ? number(parts[0]) : std::nullopt;
          auto y = parts.size() == 2 ? number(parts[1]) : std::nullopt;
          if (!x || !y || *x < 1 || *y < 1 || *x > 70 || *y > 70) {
            fail(line, "expected \"areas auto\" or \"areas XxY\" with 1 to 70 each");
          } else {
            areasX_ = static_cast<int>(*x);
            areasY_ = static_cast<int>(*y);
          }
        }
      } else if (key == "tile" || key == "marker") {
        if (w.size() < 4 || w[1].size() != 1 || w[2] != "=") {
          fail(line, "expected \"" + key + " C = ...\" with one character C");
          continue;
        }
        std::vector<std::string> spec(w.begin() + 3, w.end());
        auto& legend = key == "tile" ? tileLegend_ : markerLegend_;
        char c = w[1][0];
        if (legend.count(c)) fail(line, std::string("'") + c + "' is defined twice");
        auto code = key == "tile" ? tileCode(spec, line) : markerCode(spec, line);
        if (code) legend[c] = *code;
      } else if (key == "landmark") {
        landmark(w, line);
      } else if (key == "mission") {
        mission(w, line);
      } else {
        fail(line, "unknown statement \"" + key + "\"");
      }
    }
    if (level_.block < 0) fail(1, "the level has no \"level N\" line");
    if (!dbLine_) fail(1, "the level has no \"db\" line");
    if (!settingsLine_) fail(1, "the level has no \"settings\" line");
    if (tileRows_.empty()) fail(1, "the level has no tile grid");
    if (markerRows_.empty()) fail(1, "the level has no marker grid");
  }

  void landmark(const std::vector<std::string>& w, int line) {
    Landmark l;
    l.where = {file_, line};
    auto n = w.size() >= 2 ? number(w[1]) : std::nullopt;
    if (!n || *n < 1 || *n > lf::LANDMARK_COUNT) return fail(line, "expected \"landmark L\" with L from 1 to 4");
    l.index = static_cast<int>(*n);
    for (const Landmark& other : landmarks_) {
      if (other.index == l.index) fail(line, "landmark " + std::to_string(l.index) + " is defined twice");
    }
    auto o = options(w, 2, line);
    l.name = option(o, "name", 1, 127, line);
    l.color = colorOption(o, "colour", line);
    l.size = option(o, "size", 1, 4, line);
    l.reward = option(o, "reward", 0, 127, line);
    auto parts = o.find("parts");
    if (parts == o.end()) {
      fail(line, "\"parts\" is missing");
    } else {
      for (const std::string& p : split(parts->second, ',')) {
        auto pair = split(p, ':');
        auto style = pair.size() == 2 ? number(pair[0]) : std::nullopt;
        auto color = pair.size() == 2 ? colorNamed(pair[1]) : std::nullopt;
        if (!style || *style < 0 || *style >= lf::BUILDING_STYLE_COUNT || !color) {
          fail(line, "a part is STYLE:COLOUR with a style 0 to 7, not \"" + p + "\"");
        } else {
          l.parts[static_cast<int>(*style)] = *color;
        }
      }
      o.erase(parts);
    }
    noMore(o, line);
    landmarks_.push_back(l);
  }

  void mission(const std::vector<std::string>& w, int line) {
    Mission m;
    m.where = {file_, line};
    auto n = w.size() >= 3 ? number(w[1]) : std::nullopt;
    if (!n || *n < 1 || *n > lf::MAX_MISSIONS) {
      return fail(line, "expected \"mission M TYPE ...\" with M from 1 to 8");
    }
    m.number = static_cast<int>(*n);
    for (const Mission& other : missions_) {
      if (other.number == m.number) fail(line, "mission " + std::to_string(m.number) + " is defined twice");
    }
    const std::string& type = w[2];
    if (type == "race") {
      m.type = lf::MISSION_RACE;
    } else if (type == "paint") {
      m.type = lf::MISSION_PAINT_TARGETS;
    } else if (type == "colour") {
      m.type = lf::MISSION_COLOR_BUILDINGS;
    } else if (type == "battle") {
      m.type = lf::MISSION_BATTLE;
    } else {
      return fail(line, "a mission is race, paint, colour or battle, not \"" + type + "\"");
    }
    auto o = options(w, 3, line);
    m.time = option(o, "time", 1, 127, line);
    m.reward = option(o, "reward", 0, 127, line);
    m.rewardTime = option(o, "reward_time", 0, 127, line);
    m.gate = option(o, "gate", -1, 8, line, false, -1);
    auto texts = o.find("texts");
    if (texts == o.end()) {
      fail(line, "\"texts\" is missing");
    } else {
      auto t = split(texts->second, ',');
      if (t.size() != 3) fail(line, "\"texts\" is START,FAILED,SUCCESS");
      for (size_t i = 0; i < t.size() && i < 3; ++i) {
        auto v = number(t[i]);
        if (!v || *v < -1 || *v > 127) fail(line, "a text is -1 (none) or 0 to 127");
        else m.texts[i] = static_cast<int>(*v);
      }
      o.erase(texts);
    }
    if (m.type == lf::MISSION_RACE) {
      auto wp = o.find("waypoints");
      if (wp == o.end()) {
        fail(line, "a race needs \"waypoints\"");
      } else {
        for (const std::string& s : split(wp->second, ',')) {
          auto v = number(s);
          if (!v || *v < 1 || *v > lf::WAYPOINT_COUNT) fail(line, "a waypoint is 1 to 16, not \"" + s + "\"");
          else m.waypoints.push_back(static_cast<int>(*v));
        }
        if (m.waypoints.empty() || m.waypoints.size() > static_cast<size_t>(lf::MAX_RACE_WAYPOINTS)) {
          fail(line, "a race has 1 to 8 waypoints");
        }
        o.erase(wp);
      }
    } else if (m.type == lf::MISSION_PAINT_TARGETS) {
      m.target = option(o, "target", 1, 4, line);
    } else if (m.type == lf::MISSION_COLOR_BUILDINGS) {
      m.count = option(o, "count", 1, 127, line);
      m.color = colorOption(o, "colour", line);
    } else {
      m.spawn = option(o, "spawn", 1, lf::SPAWN_GROUP_COUNT, line);
      auto e = o.find("enemy");
      if (e == o.end()) {
        fail(line, "a battle needs \"enemy\"");
      } else {
        for (int i = 0; i < lf::ENEMY_TYPE_COUNT; ++i) {
          if (e->second == kEnemies[i]) m.enemy = i;
        }
        if (m.enemy < 0) fail(line, "an enemy is patrol, troop, vehicle or big_vehicle");
        o.erase(e);
      }
    }
    noMore(o, line);
    missions_.push_back(m);
  }

  // ---- building the block ----

  int at(int c, int r) const { return c + r * cols_; }
  int tile(int c, int r) const { return tiles_[at(c, r)]; }
  int marker(int c, int r) const { return markers_[at(c, r)]; }
  bool isBuilding(int c, int r) const { return (tile(c, r) & lf::TILE_BUILDING) != 0; }
  // The plim's blocking rule at size 0, with the gates open or shut.
  bool blocks(int c, int r, bool gatesOpen) const {
    int t = tile(c, r);
    if ((t & 0xDF) == 0 || (t & lf::TILE_BUILDING)) return true;
    int m = static_cast<signed char>(marker(c, r));
    if ((m >= 1 && m <= 12) || (m >= lf::MARKER_BLOCK_2 && m <= lf::MARKER_BARE_PROP)) return true;
    return !gatesOpen && m >= lf::MARKER_GATE && m <= lf::MARKER_GATE_LAST;
  }

  bool readGrid(const std::vector<std::pair<int, std::string>>& rows, const std::map<char, int>& legend,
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

  struct Rect {
    int c0, r0, c1, r1;
  };

  void build() {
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
    level_.cols = cols_;
    level_.rows = rows_;
    level_.tiles = tiles_;
    level_.markers = markers_;
    if (cols_ < 10 || rows_ < 15) warn(tilesLine_, "a level smaller than the screen (10 x 15 cells) lets the camera flip");

    checkCells();
    std::vector<Rect> objects;
    std::vector<int> types;
    findObjects(objects, types);
    std::vector<std::pair<Rect, int>> borders = findBorders(objects, types);
    std::vector<std::pair<int, int>> water = findWater();
    std::vector<std::uint8_t> commands = buildCommands();
    checkMissions();
    checkSprites();
    checkReach();
    checkScore(objects, types);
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

  void checkCells() {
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

  // Buildings: each 4-connected run of one style split into rectangles,
  // greedily from the top-left; props: one cell per prop marker.
  void findObjects(std::vector<Rect>& objects, std::vector<int>& types) {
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
  std::vector<std::pair<Rect, int>> findBorders(const std::vector<Rect>& objects, const std::vector<int>& types) {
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
      for (int r = o.r0; r <= o.r1 && !type; ++r) {
        for (int c = o.c0; c <= o.c1 && !type; ++c) {
          const int m = marker(c, r);
          if (m >= lf::MARKER_PAINT_TARGET && m <= lf::MARKER_LANDMARK_LAST) type = m;
        }
      }
      if (type) borders.push_back({o, type});
    }
    return borders;
  }

  // One indicator per 4-connected water region, on its first cell.
  std::vector<std::pair<int, int>> findWater() {
    std::vector<std::pair<int, int>> out;
    std::vector<bool> seen(tiles_.size(), false);
    auto water = [&](int c, int r) {
      return !isBuilding(c, r) && (tile(c, r) & lf::TILE_TYPE_MASK) == lf::GROUND_WATER;
    };
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < cols_; ++c) {
        if (!water(c, r) || seen[at(c, r)]) continue;
        out.push_back({c, r});
        std::vector<std::pair<int, int>> stack{{c, r}};
        seen[at(c, r)] = true;
        while (!stack.empty()) {
          auto [x, y] = stack.back();
          stack.pop_back();
          const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
          for (int k = 0; k < 4; ++k) {
            int nx = x + dx[k], ny = y + dy[k];
            if (nx < 0 || ny < 0 || nx >= cols_ || ny >= rows_ || seen[at(nx, ny)] || !water(nx, ny)) continue;
            seen[at(nx, ny)] = true;
            stack.push_back({nx, ny});
          }
        }
      }
    }
    return out;
  }

  int count(int code) const {
    return static_cast<int>(std::count(markers_.begin(), markers_.end(), static_cast<std::uint8_t>(code)));
  }

  std::vector<std::uint8_t> buildCommands() {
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

  void checkMissions() {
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
  void checkSprites() {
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

  std::vector<bool> flood(bool gatesOpen) const {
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
    while (!stack.empty()) {
      auto [x, y] = stack.back();
      stack.pop_back();
      const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
      for (int k = 0; k < 4; ++k) {
        int nx = x + dx[k], ny = y + dy[k];
        if (nx < 0 || ny < 0 || nx >= cols_ || ny >= rows_ || reach[at(nx, ny)] || blocks(nx, ny, gatesOpen)) {
          continue;
        }
        reach[at(nx, ny)] = true;
        stack.push_back({nx, ny});
      }
    }
    return reach;
  }

  // Whether the plim can reach a cell next to (c, r): givers and bots are
  // touched from beside, the exit is entered.
  static bool near(const std::vector<bool>& reach, int c, int r, int cols, int rows) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        int x = c + dx, y = r + dy;
        if (x >= 0 && y >= 0 && x < cols && y < rows && reach[static_cast<size_t>(x + y * cols)]) return true;
      }
    }
    return false;
  }

  void checkReach() {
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
  }

  // One hit per building, every civilian painted, landmark and mission
  // rewards, all four letters.
  void checkScore(const std::vector<Rect>& objects, const std::vector<int>& types) {
    long long estimate = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
      if (types[i] == lf::OBJECT_BUILDING) estimate += 100;
    }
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
  void checkTutorial() {
    for (int code : {69, 70, 71, 72, 74, 21, 22, 23, 26, 27, 38, 39, 40, 41, 43, 44}) {
      if (count(code) == 0) warn(markersLine_, "the training lacks its tutorial marker " + std::to_string(code));
    }
    if (!missions_.empty()) warn(missions_.front().where.line, "the training has no missions");
  }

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

bool readFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace

CompiledLevel compileLevel(const std::string& file, const std::string& text, std::vector<Diagnostic>& errors,
                           std::vector<Diagnostic>& warnings) {
  return LevelCompiler(file, errors, warnings).run(text);
}

std::vector<std::uint8_t> levelsFile(const std::vector<std::vector<std::uint8_t>>& blocks) {
  std::vector<std::uint8_t> out;
  for (const auto& b : blocks) {
    out.push_back(static_cast<std::uint8_t>(b.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(b.size()));
    out.insert(out.end(), b.begin(), b.end());
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

std::vector<CompiledLevel> compileLevelDirectory(const std::string& dir, std::vector<Diagnostic>& errors,
                                                 std::vector<Diagnostic>& warnings) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    if (entry.path().extension() == ".level") files.push_back(entry.path());
  }
  if (error) {
    errors.push_back({{dir, 0}, "cannot read the level directory"});
    return {};
  }
  std::sort(files.begin(), files.end());
  std::vector<CompiledLevel> levels;
  for (const fs::path& path : files) {
    std::string text;
    if (!readFile(path, text)) {
      errors.push_back({{path.string(), 0}, "cannot read the file"});
      continue;
    }
    levels.push_back(compileLevel(path.string(), text, errors, warnings));
  }
  std::sort(levels.begin(), levels.end(), [](const CompiledLevel& a, const CompiledLevel& b) { return a.block < b.block; });
  for (size_t i = 0; i < levels.size(); ++i) {
    if (levels[i].block < 0) continue;
    if (i > 0 && levels[i - 1].block == levels[i].block) {
      errors.push_back({levels[i].where, "block " + std::to_string(levels[i].block) + " is also " +
                                             levels[i - 1].where.file});
    } else if (levels[i].block != static_cast<int>(i)) {
      // Pieces are found by position: a gap would shift every later block.
      errors.push_back({levels[i].where, "block " + std::to_string(levels[i].block) + " comes after a missing block " +
                                             std::to_string(i)});
    }
  }
  return levels;
}

void applyLevelRows(const std::vector<CompiledLevel>& levels, FlowModel& model, std::vector<Diagnostic>& errors) {
  TableDef* table = nullptr;
  for (TableDef& t : model.tables) {
    if (t.id == defaultpkg::DB_LEVELS) table = &t;
  }
  if (!table) {
    errors.push_back({{"(product)", 0}, "table DB_LEVELS is not defined"});
    return;
  }
  for (const CompiledLevel& l : levels) {
    if (l.block < 0) continue;
    if (static_cast<size_t>(l.block) >= table->rows.size()) {
      errors.push_back({l.where, "table DB_LEVELS has no row for block " + std::to_string(l.block)});
      continue;
    }
    auto& row = table->rows[static_cast<size_t>(l.block)];
    if (std::any_of(row.begin(), row.end(), [](std::int64_t v) { return v != 0; })) {
      errors.push_back({l.where, "row " + std::to_string(l.block) +
                                     " of DB_LEVELS is written in the tables too; the level file holds it"});
      continue;
    }
    row = {l.row.time, l.row.exit, l.row.starTime, l.row.starScore};
  }
  for (size_t b = 0; b < table->rows.size(); ++b) {
    const auto& row = table->rows[b];
    // Under 60 s the level would start hurried; an exit score of 0 divides
    // by zero in the score's per cent.
    if (row.size() >= 2 && (row[0] < 6 || row[1] < 1)) {
      errors.push_back({table->where, "block " + std::to_string(b) +
                                          " of DB_LEVELS needs a time of at least 6 (60 s) and an exit score of at least 1"});
    }
  }
}

LevelMap drawLevelMap(const CompiledLevel& level, int cellSize) {
  LevelMap map;
  map.width = level.cols * cellSize;
  map.height = level.rows * cellSize;
  map.argb.assign(static_cast<size_t>(map.width * map.height), 0xFF000000u);
  static const std::uint32_t paint[] = {0x2F6FE0, 0x8E44AD, 0xD8302A, 0xF08A1C, 0xF2D21B, 0x3CB043, 0x8B5A2B};
  auto fill = [&](int x0, int y0, int w, int h, std::uint32_t rgb) {
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        if (x >= 0 && y >= 0 && x < map.width && y < map.height) {
          map.argb[static_cast<size_t>(x + y * map.width)] = 0xFF000000u | rgb;
        }
      }
    }
  };
  for (int r = 0; r < level.rows; ++r) {
    for (int c = 0; c < level.cols; ++c) {
      const int t = level.tiles[static_cast<size_t>(c + r * level.cols)];
      std::uint32_t rgb;
      if (t & lf::TILE_BUILDING) {
        const int style = (t & lf::TILE_STYLE_MASK) >> lf::TILE_STYLE_SHIFT;
        const int h = lf::styleHeight(style);
        const std::uint32_t g = static_cast<std::uint32_t>(90 + 40 * h);
        rgb = (t & lf::TILE_COLOR_MASK) < lf::PAINT_COLOR_COUNT ? paint[t & lf::TILE_COLOR_MASK] : g << 16 | g << 8 | g;
      } else {
        const int type = t & lf::TILE_TYPE_MASK;
        rgb = type == lf::GROUND_VOID ? 0x101010
              : type == lf::GROUND_WATER ? 0x2A7FBF
              : type == lf::GROUND_GREY_GRASS ? 0x6F8F6F
              : type == lf::GROUND_PAINTED_GRASS ? 0x4FCF4F
              : (t & lf::TILE_VARIANT) ? 0x8A857A : 0x9A958A;
      }
      fill(c * cellSize, r * cellSize, cellSize, cellSize, rgb);
      // The building's outline shows its extent.
      if ((t & lf::TILE_BUILDING) && cellSize > 4) {
        fill(c * cellSize, r * cellSize, cellSize, 1, 0x404040);
        fill(c * cellSize, r * cellSize, 1, cellSize, 0x404040);
      }
    }
  }
  for (int r = 0; r < level.rows; ++r) {
    for (int c = 0; c < level.cols; ++c) {
      const int m = level.markers[static_cast<size_t>(c + r * level.cols)] & 0x7F;
      if (m == 0) continue;
      std::uint32_t rgb = 0xFFFFFF;
      int inset = cellSize / 4;
      if (m == lf::MARKER_AVATAR_START) rgb = 0x00FF00, inset = 1;
      else if (m == lf::MARKER_EXIT) rgb = 0xF712AE, inset = 1;
      else if (m >= lf::MARKER_LEECH_BOT_YELLOW && m <= lf::MARKER_LEECH_BOT_BLUE)
        rgb = paint[m == 4 ? lf::COLOR_YELLOW : m == 5 ? lf::COLOR_RED : lf::COLOR_BLUE];
      else if (m >= lf::MARKER_GRIX_PATROL && m <= lf::MARKER_BIG_VEHICLE) rgb = 0x202020;
      else if (m >= lf::MARKER_GATE && m <= lf::MARKER_GATE_LAST) rgb = 0xC0C0FF, inset = 0;
      else if (m >= lf::MARKER_REVOLUTIONARY && m <= lf::MARKER_REVOLUTIONARY_LAST) rgb = 0xFF8000;
      else if (m >= lf::MARKER_WAYPOINT && m <= lf::MARKER_WAYPOINT_LAST) rgb = 0x00E0E0;
      else if (m == lf::MARKER_LETTER_SPOT) rgb = 0xFFFFFF;
      else if (m == lf::MARKER_CIVILIAN_SPAWN) rgb = 0xE0B090;
      else if (m <= 12 || m >= lf::MARKER_BLOCK_2) rgb = 0x5A3A1A;
      else if (m >= lf::MARKER_PAINT_TARGET && m <= lf::MARKER_LANDMARK_LAST) rgb = 0xFF00FF;
      fill(c * cellSize + inset, r * cellSize + inset, cellSize - 2 * inset, cellSize - 2 * inset, rgb);
    }
  }
  return map;
}

}  // namespace contentc
