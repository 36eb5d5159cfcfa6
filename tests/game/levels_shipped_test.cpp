// Every level the bundle ships, loaded by the game as a level of its mode:
// its size, its start, and a sprite for each marker and mission its source
// holds, and no void in the camera's view. The sources are compiled again
// for the expectations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include "content/ContentFiles.h"
#include "contentc/Strings.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/Vector3D.h"
#include "defaultpkg/formats/GameScreenFormat.h"
#include "defaultpkg/formats/StringFormat.h"
#include "game/GameStepFixture.h"
#include "game/ShippedLevels.h"
#include "game/WorldFixture.h"

namespace {

using namespace world_test;
namespace lf = defaultpkg::levelformat;
using Bytes = std::vector<std::uint8_t>;

const std::string kLevels = std::string(PLIM_TEST_DATA_DIR) + "/../../content/levels";

// The bundle's level file as the game reads it (the tests build the bundle).
Bytes builtLevels() {
  std::ifstream in(std::string(PLIM_BUILD_DIR) + "/bundle/levels", std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), {}};
}

int countMarkers(const contentc::CompiledLevel& l, int lo, int hi) {
  return static_cast<int>(std::count_if(l.markers.begin(), l.markers.end(), [&](std::uint8_t m) {
    return m >= lo && m <= hi;
  }));
}

// The game's level blocks, by block number, from the compiled levels.
std::vector<Bytes> blocksOf(const std::vector<contentc::CompiledLevel>& levels) {
  std::vector<Bytes> blocks(lf::LEVEL_BLOCK_COUNT);
  for (const auto& l : levels) blocks.at(static_cast<size_t>(l.block)) = l.bytes;
  return blocks;
}

// A string of the shipped table, its tags as written; empty when missing.
std::string shippedString(int id) {
  contentc::StringTable table;
  std::vector<contentc::Diagnostic> diagnostics;
  contentc::parseStrings("en.txt", content_test::readText(content_test::kContentDir + "/strings/en.txt"), true, table,
                         diagnostics);
  const auto it = table.entries.find(id);
  return it == table.entries.end() ? std::string() : std::string(it->second.text.begin(), it->second.text.end());
}


TEST(ShippedLevels, EveryBlockLoadsWithTheSpritesOfItsSource) {
  const Bytes file = builtLevels();
  ASSERT_GT(file.size(), 4u) << "the bundle is built with the tests";
  std::vector<contentc::Diagnostic> errors, warnings;
  const auto levels = contentc::compileLevelDirectory(kLevels, errors, warnings);
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  ASSERT_EQ(levels.size(), 17u) << "the training and four districts of four";

  World world({}, &file);
  for (const contentc::CompiledLevel& l : levels) {
    SCOPED_TRACE(l.name);
    const int b = l.block;
    // The training in its own mode, the districts as revolution levels.
    if (b == 0) {
      world.load(0, 0, 0);
    } else {
      world.load(1, (b - 1) / 4, (b - 1) % 4);
    }
    EXPECT_EQ(A::tutorial, b == 0);
    ASSERT_EQ(A::colCount, l.cols);
    ASSERT_EQ(A::rowCount, l.rows);
    const auto start = std::find(l.markers.begin(), l.markers.end(), 90) - l.markers.begin();
    EXPECT_EQ(A::avatar->location, A::getCellCenter(static_cast<int>(start % l.cols), static_cast<int>(start / l.cols)));
    int bots = 0, gates = 0, enemies = 0, givers = 0, letters = 0;
    for (Sprite* s : World::list()) {
      bots += s->kind >= 2 && s->kind <= 4;
      gates += s->kind == 5 || s->kind == 6;
      enemies += s->isEnemy();
      givers += s->kind == 7;
      letters += s->kind == 13;
    }
    EXPECT_EQ(bots, countMarkers(l, 4, 6));
    EXPECT_EQ(gates, countMarkers(l, 21, 28));
    EXPECT_EQ(enemies, countMarkers(l, 16, 19));
    // One giver a mission; the training's spots 37 to 44 carry only indicators.
    EXPECT_EQ(givers, b == 0 ? 0 : countMarkers(l, 37, 44));
    EXPECT_EQ(letters, countMarkers(l, 89, 89) >= 4 ? 4 : 0);
    EXPECT_GT(A::totalBuildingTilesCount, 0);
  }
}

// The compiler's count of the bumps that score, against the game on every
// shipped level: a red plim bumps each building cell, row by row from the
// top, each bump on its own (no combos), and the bumps that pay a
// building's points are as many as the compiler counts.
TEST(ShippedLevels, TheCompilersBumpCountIsTheGames) {
  const Bytes file = builtLevels();
  ASSERT_GT(file.size(), 4u) << "the bundle is built with the tests";
  std::vector<contentc::Diagnostic> errors, warnings;
  const auto levels = contentc::compileLevelDirectory(kLevels, errors, warnings);
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  World world({}, &file);
  for (const contentc::CompiledLevel& l : levels) {
    if (l.block == 0) continue;
    SCOPED_TRACE(l.name);
    world.load(1, (l.block - 1) / 4, (l.block - 1) % 4);
    A::scoreRequiredToExit = 1000000000;
    A::plimColor = A::COLOR_RED;
    int bumps = 0;
    for (int r = 0; r < A::rowCount; ++r) {
      for (int c = 0; c < A::colCount; ++c) {
        if (!(A::getTile(c, r) & A::TILE_BUILDING)) continue;
        A::gameClock += 1000;
        A::tickNumber += 1;
        const int before = A::levelScore;
        A::plimCollidedToBuilding(c, r, A::getTile(c, r), true);
        bumps += A::levelScore - before == 100;
      }
    }
    EXPECT_GT(bumps, 0);
    EXPECT_EQ(bumps, l.scoringBumps);
  }
}

// Every mission of the shipped levels, offered by its giver with the
// string file's texts: the text leaves no tag unfilled, names what is asked
// (the count, a colour quota's colour, the flags of a race, the marked
// buildings, the squashing), and promises a gate exactly when the mission
// opens one.
std::string text(Reference<java::lang::String> s) {
  std::string out;
  for (int i = 0; s && i < s->length(); ++i) out += static_cast<char>(s->charAt(i));
  return out;
}

TEST(ShippedLevels, EveryMissionOffersATextThatSaysWhatItAsks) {
  const Bytes file = builtLevels();
  ASSERT_GT(file.size(), 4u) << "the bundle is built with the tests";
  contentc::StringTable table;
  std::vector<contentc::Diagnostic> diagnostics;
  ASSERT_TRUE(contentc::parseStrings("en.txt", content_test::readText(content_test::kContentDir + "/strings/en.txt"),
                                     true, table, diagnostics));

  World world({}, &file);
  for (const auto& [id, entry] : table.entries) {
    A::_loadedStrings[id] = Reference<java::lang::String>(new java::lang::String(entry.text.c_str()));
  }
  int offers = 0;
  for (int b = 1; b < defaultpkg::levelformat::LEVEL_BLOCK_COUNT; ++b) {
    world.load(1, (b - 1) / 4, (b - 1) % 4);
    for (int m = 0; m < defaultpkg::levelformat::MAX_MISSIONS; ++m) {
      const int type = A::missionTypes[m];
      if (type == 255) continue;
      SCOPED_TRACE(testing::Message() << "block " << b << ", mission " << m + 1);
      A::missionCarencyTimer = 0;
      A::missionStartTime = -1;
      A::messageWaiting = false;
      A::currentMessageExitMessage = false;
      A::openRevolutionaryDialog(m);
      ASSERT_TRUE(A::messageWaiting);
      const std::string offer = text(A::messageText);
      ++offers;
      for (const char* tag : {"{0}", "{1}", "{2}", "{3}"}) EXPECT_EQ(offer.find(tag), std::string::npos) << offer;
      int count = -1;
      std::string asks;
      switch (type) {
        case defaultpkg::levelformat::MISSION_RACE:
          asks = "flag";
          break;
        case defaultpkg::levelformat::MISSION_PAINT_TARGETS:
          count = A::targetBuildingMarkerCount[A::targetPaintMarkers[m] - defaultpkg::levelformat::MARKER_PAINT_TARGET];
          asks = "marked";
          break;
        case defaultpkg::levelformat::MISSION_COLOR_BUILDINGS:
          count = A::targetBuildingCounts[m];
          asks = text(A::_loadedStrings[90 + A::requiredColor[m]]);
          break;
        default:
          count = A::battleSpawningMarkerCount[A::battleSpawningMarkers[m] - defaultpkg::levelformat::MARKER_BATTLE_SPAWN];
          asks = "quash";
      }
      if (count >= 0) {
        EXPECT_GT(count, 0);
        EXPECT_TRUE(std::regex_search(offer, std::regex("\\b" + std::to_string(count) + "\\b"))) << offer;
      }
      EXPECT_NE(offer.find(asks), std::string::npos) << offer;
      EXPECT_EQ(offer.find("I'll open") != std::string::npos, A::afterMissionOpenGates[m] != -1) << offer;
    }
  }
  EXPECT_GT(offers, 0);
}

// Void has no ground art, so the tile canvas shows black where it lies:
// wherever the plim can roll (every gate open), the game's own camera,
// looking ahead by up to a step of the fastest plim, shows none.
TEST(ShippedLevels, TheCameraNeverShowsAVoidCell) {
  std::vector<contentc::Diagnostic> errors, warnings;
  const auto levels = contentc::compileLevelDirectory(kLevels, errors, warnings);
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  GameStep g(blocksOf(levels));
  const int lookAhead = Unit::MAX_SPEED_FP / 50;
  for (int b = 0; b < lf::LEVEL_BLOCK_COUNT; ++b) {
    SCOPED_TRACE("block " + std::to_string(b));
    startBlock(g, b);
    const int w = A::colCount, h = A::rowCount;
    int shown = 0;
    for (const int u : cellsReached([](int c, int r) { return !A::isCollidingCell(c, r); })) {
      const int c = u % w, r = u / w;
      // The plim anywhere in the cell, the camera ahead of it either way.
      const int half = A::CELL_SIZE_FP / 2 + lookAhead;
      for (int dx : {-half, 0, half}) {
        for (int dy : {-half, 0, half}) {
          A::updateAnchor(A::add(A::getCellCenter(c, r), A::vector(dx, dy)), true);
          A::updateViewportLocation();
          for (int y = std::max(0, A::firstVisibleRow); y <= std::min(h - 1, A::lastVisibleRow); ++y) {
            for (int x = std::max(0, A::firstVisibleCol); x <= std::min(w - 1, A::lastVisibleCol); ++x) {
              if ((A::getTile(x, y) & 0xDF) != 0) continue;
              if (++shown <= 3) ADD_FAILURE() << "the plim on " << c << "," << r << " shows void on " << x << "," << y;
            }
          }
        }
      }
    }
    EXPECT_EQ(shown, 0);
  }
}

// The game screen draws the score bar over its top and, over the bottom,
// the pause knob's press zone and the attack button; below the bar hang the
// colour disc and the painted badge with its percentage (the heads-up
// display's own constants). With the game's own camera following a plim
// anywhere in any cell it rolls on, looking ahead either way, nothing it
// must find within two cells (the exit, every sprite the level starts
// with) and no cell beside it lies under them. The compiler refuses such
// layouts too; its faults do not stop this look with the game's camera.
TEST(ShippedLevels, NothingThePlayerUsesLiesUnderTheBars) {
  namespace gs = defaultpkg::gamescreen;
  std::vector<contentc::Diagnostic> errors, warnings;
  const auto levels = contentc::compileLevelDirectory(kLevels, errors, warnings);
  for (const auto& e : errors) ASSERT_TRUE(e.layout) << e.text();
  GameStep g(blocksOf(levels));
  const int lookAhead = Unit::MAX_SPEED_FP / 50;
  for (int b = 0; b < lf::LEVEL_BLOCK_COUNT; ++b) {
    SCOPED_TRACE("block " + std::to_string(b));
    startBlock(g, b);
    const int w = A::colCount, h = A::rowCount;
    std::vector<bool> thing(static_cast<size_t>(w * h), false), rolled(static_cast<size_t>(w * h), false);
    const std::vector<int> reached = cellsReached([](int c, int r) { return !A::isCollidingCell(c, r); });
    for (const int u : reached) rolled[static_cast<size_t>(u)] = true;
    for (Sprite* s : World::list()) thing[static_cast<size_t>(s->getCol() + s->getRow() * w)] = true;
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) {
        if ((A::getMarkerInsideGrid(c, r) & 0x7F) == lf::MARKER_EXIT) thing[static_cast<size_t>(c + r * w)] = true;
      }
    }
    const int screenW = A::VIEWPORT_WIDTH - A::VIEWPORT_X;  // as the heads-up display measures it
    const gs::ScreenRect discs[2] = {gs::colourDisc(), gs::badgeDisc(screenW)};
    int hidden = 0;
    for (const int u : reached) {
      const int pc = u % w, pr = u / w;
      const int half = A::CELL_SIZE_FP / 2 + lookAhead;
      for (int dy : {-half, 0, half}) {
        for (int dx : {-half, 0, half}) {
          A::updateAnchor(A::add(A::getCellCenter(pc, pr), A::vector(dx, dy)), true);
          A::updateViewportLocation();
          for (int r = std::max(0, pr - 2); r <= std::min(h - 1, pr + 2); ++r) {
            for (int c = std::max(0, pc - 2); c <= std::min(w - 1, pc + 2); ++c) {
              const bool beside = std::abs(c - pc) <= 1 && std::abs(r - pr) <= 1 && rolled[static_cast<size_t>(c + r * w)];
              if (!thing[static_cast<size_t>(c + r * w)] && !beside) continue;
              const int top = r * 32 - A::currentAnchorY, bottom = top + 32;
              const int left = c * 32 - A::currentAnchorX, right = left + 32;
              bool under = top < gs::TOP_BAR_HEIGHT || bottom > A::VIEWPORT_HEIGHT - gs::BOTTOM_STRIP_HEIGHT;
              for (const auto& d : discs) {
                under = under || (left < d.right && right > d.left && top < d.bottom && bottom > d.top);
              }
              if (under && ++hidden <= 3) {
                ADD_FAILURE() << "with the plim on " << pc << "," << pr << " the cell " << c << "," << r
                              << " is drawn at " << left << "," << top << " to " << right << "," << bottom;
              }
            }
          }
        }
      }
    }
    EXPECT_EQ(hidden, 0);
  }
}

// The first district level teaches: its start and the streets around it
// are free of units (they walk beyond the canal), so a newcomer rolls,
// takes colour and paints before meeting one, and the words a revolution
// shows before it (a newcomer may come to it without the training) have
// told the attack by then.
TEST(ShippedLevels, TheFirstLevelsStartIsFreeOfUnits) {
  std::vector<contentc::Diagnostic> errors, warnings;
  const auto levels = contentc::compileLevelDirectory(kLevels, errors, warnings);
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  GameStep g(blocksOf(levels));
  startBlock(g, 1);
  const int sc = A::avatar->getCol(), sr = A::avatar->getRow();
  int units = 0;
  for (Sprite* s : World::list()) {
    if (!s->isEnemy()) continue;
    ++units;
    EXPECT_GE(std::max(std::abs(s->getCol() - sc), std::abs(s->getRow() - sr)), 8)
        << "a unit on " << s->getCol() << "," << s->getRow() << ", the start on " << sc << "," << sr;
  }
  EXPECT_GT(units, 0) << "the level brings units in further on";

  const std::string intro = shippedString(234);
  EXPECT_NE(intro.find("attack button"), std::string::npos) << "the first district's words: " << intro;
}

// The first five seconds of every shipped level, over every start the game
// can have: the civilians and letters the world's random numbers place stop
// a walking unit they stand in the way of, so many seeds are tried, and
// once no civilian at all (seed -1), each spawn's one chance in three and
// more of staying empty taken everywhere. `play` steers the plim before
// each step and says whether it is done early; a unit's touch darkens the
// plim (a unit never stands on it: the step that would touch is refused),
// and a unit it ran into may be squashed away, so either fails.
void firstSecondsOfEveryLevel(const std::string& how, const std::function<void(GameStep&)>& begin,
                              const std::function<bool(GameStep&)>& play) {
  std::vector<contentc::Diagnostic> errors, warnings;
  const auto levels = contentc::compileLevelDirectory(kLevels, errors, warnings);
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  GameStep g(blocksOf(levels));
  const int steps = (5000 + 59) / 60;
  for (int b = 0; b < lf::LEVEL_BLOCK_COUNT; ++b) {
    bool reached = false;
    for (long long seed = -1; seed < 40 && !reached; ++seed) {
      g.start(b == 0 ? 0 : 1, b == 0 ? 0 : (b - 1) / 4, b == 0 ? 0 : (b - 1) % 4, seed < 1 ? 2024 : seed);
      std::map<Sprite*, std::pair<int, int>> from;
      for (Sprite* s : World::list()) {
        if (s->isEnemy()) from[s] = {s->getCol(), s->getRow()};
        if (seed < 0 && s->kind == lf::KIND_CIVILIAN) s->remove();
      }
      begin(g);
      for (int t = 1; t <= steps && !reached; ++t) {
        if (play(g)) break;
        g.tick();
        const auto now = World::list();
        const auto gone = std::find_if(from.begin(), from.end(), [&](const auto& u) {
          return std::find(now.begin(), now.end(), u.first) == now.end();
        });
        if (A::plimColor != A::COLOR_DARK && gone == from.end()) continue;
        reached = true;
        Sprite* nearest = nullptr;
        long long best = 0;
        for (Sprite* s : now) {
          if (!from.count(s)) continue;
          const long long dx = (A::x(s->location) - A::x(A::avatar->location)) >> 12;
          const long long dy = (A::y(s->location) - A::y(A::avatar->location)) >> 12;
          if (!nearest || dx * dx + dy * dy < best) nearest = s, best = dx * dx + dy * dy;
        }
        const std::pair<int, int> at = gone != from.end() ? gone->second : nearest ? from[nearest] : std::pair{-1, -1};
        ADD_FAILURE() << "block " << b << (seed < 0 ? ", no civilians" : ", seed " + std::to_string(seed))
                      << ": the plim " << how << ", on " << A::avatar->getCol() << "," << A::avatar->getRow()
                      << (gone != from.end() ? ", squashes a unit" : ", is darkened") << " after " << t * 60
                      << " ms; the unit " << (gone != from.end() ? "" : "nearest it ") << "started on " << at.first
                      << "," << at.second;
      }
    }
  }
}

// Every level gives a player who has just started room to look around:
// left standing on its start, the plim is neither reached nor darkened by
// any unit within five seconds.
TEST(ShippedLevels, NoUnitReachesThePlimStandingOnItsStartForFiveSeconds) {
  firstSecondsOfEveryLevel("standing on its start", [](GameStep&) {}, [](GameStep&) { return false; });
}

// The cells a plim rolls through from its own cell to beside the nearest
// leech bot (the bots stand on cells it cannot enter), by the streets:
// the cells of the way from the first step on, the last one beside a bot;
// empty when it is there or none is reachable. `bot` is the bot's cell;
// when given (col >= 0) only that bot is the goal.
std::vector<std::pair<int, int>> wayToNearestBot(std::pair<int, int>& bot) {
  const int w = A::colCount, h = A::rowCount;
  auto open = [&](int c, int r) {
    if (c < 0 || r < 0 || c >= w || r >= h || A::isCollidingCell(c, r)) return false;
    for (Sprite* s : World::cell(c, r)) {
      if (s->kind == lf::KIND_GATE_A || s->kind == lf::KIND_GATE_B) return false;
    }
    return true;
  };
  std::vector<int> goal(static_cast<size_t>(w * h), -1);
  for (Sprite* s : World::list()) {
    if (s->kind < lf::KIND_LEECH_BOT_YELLOW || s->kind > lf::KIND_LEECH_BOT_BLUE) continue;
    if (bot.first >= 0 && bot != std::pair{s->getCol(), s->getRow()}) continue;
    for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int c = s->getCol() + dc, r = s->getRow() + dr;
      if (open(c, r)) goal[static_cast<size_t>(c + r * w)] = s->getCol() + s->getRow() * w;
    }
  }
  const int from = A::avatar->getCol() + A::avatar->getRow() * w;
  std::vector<int> prev(static_cast<size_t>(w * h), -2);
  std::vector<int> queue{from};
  prev[static_cast<size_t>(from)] = -1;
  for (size_t i = 0; i < queue.size(); ++i) {
    const int at = queue[i];
    if (goal[static_cast<size_t>(at)] >= 0) {
      bot = {goal[static_cast<size_t>(at)] % w, goal[static_cast<size_t>(at)] / w};
      std::vector<std::pair<int, int>> way;
      for (int k = at; k != from; k = prev[static_cast<size_t>(k)]) way.insert(way.begin(), {k % w, k / w});
      return way;
    }
    for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int c = at % w + dc, r = at / w + dr;
      if (!open(c, r) || prev[static_cast<size_t>(c + r * w)] != -2) continue;
      prev[static_cast<size_t>(c + r * w)] = at;
      queue.push_back(c + r * w);
    }
  }
  return {};
}

// What a player meets first: a finger held on the screen steers the plim
// from its start along the shortest street to the nearest leech bot (its
// colour), aimed at the furthest of the next few cells of the way that a
// ball rolls to in a straight line; no unit touches it within five
// seconds or before it is beside the bot.
TEST(ShippedLevels, NoUnitMeetsThePlimRolledFromItsStartToTheNearestLeechBotInFiveSeconds) {
  std::pair<int, int> bot{-1, -1};
  const auto clear = [](int ax, int ay, int bx, int by) {
    const int n = std::max(std::abs(bx - ax), std::abs(by - ay)) / 4 + 1;
    for (int i = 0; i <= n; ++i) {
      for (int o : {0, 1, 2, 3}) {
        const int x = ax + (bx - ax) * i / n + (o & 1 ? 10 : -10), y = ay + (by - ay) * i / n + (o & 2 ? 10 : -10);
        if (A::isCollidingCell(x / 32, y / 32)) return false;
      }
    }
    return true;
  };
  firstSecondsOfEveryLevel(
      "rolled toward the nearest leech bot",
      [&](GameStep&) {
        // The last start's finger is lifted.
        A::_pState = A::POINTER_IDLE;
        std::pair<int, int> any{-1, -1};
        EXPECT_FALSE(wayToNearestBot(any).empty() && any.first < 0) << "a leech bot the start reaches";
        bot = any;
      },
      [&](GameStep& g) {
        const auto way = wayToNearestBot(bot);
        if (way.empty()) return true;
        const int px = A::x(A::avatar->location) / A::PIXEL_SIZE_FP, py = A::y(A::avatar->location) / A::PIXEL_SIZE_FP;
        size_t pick = 0;
        for (size_t i = 1; i < way.size() && i < 6; ++i) {
          if (clear(px, py, way[i].first * 32 + 16, way[i].second * 32 + 16)) pick = i;
        }
        const double dx = way[pick].first * 32 + 16 - px, dy = way[pick].second * 32 + 16 - py;
        const double len = std::max(1.0, std::sqrt(dx * dx + dy * dy));
        const int sx = GameStep::screenX(), sy = GameStep::screenY();
        int reach = 110, tx = 0, ty = 0;
        for (int i = 0; i < 8; ++i, reach = reach * 3 / 4) {
          tx = static_cast<int>(std::lround(sx + dx / len * reach));
          ty = static_cast<int>(std::lround(sy + dy / len * reach));
          if (tx >= 4 && tx <= 315 && ty >= 40 && ty <= 476) break;
        }
        tx = std::clamp(tx, 4, 315);
        ty = std::clamp(ty, 40, 476);
        if (A::_pState == A::POINTER_IDLE) {
          // A touch begun low on the left slides the pause in, one begun on
          // the attack button jumps: the finger lands higher, then moves.
          Reference<javax::microedition::lcdui::Image> button = A::EXTRACONTENT_ATTACK_BUTTON_1;
          const int by = ty - A::attackButtonYpos - (button ? button->getHeight() / 2 : 0);
          const int bx = tx - A::VIEWPORT_WIDTH / 2, top = 480 - A::PAUSE_SLIDER_BAND - 4;
          if (ty > top || bx * bx + by * by < 60 * 60) ty = std::min(ty, top - 40);
          g.press(tx, ty);
        } else {
          g.moveTo(tx, ty);
        }
        return false;
      });
}

// What a district's opening words claim of its levels (blocks 4d+1 to
// 4d+4), by the word that makes the claim: each claim the shipped words
// make must hold, and the words must make at least one this table knows.
struct Claim {
  const char* word;
  const char* says;
  bool (*holds)(const std::vector<contentc::CompiledLevel>& levels, int district);
};

bool inDistrict(const contentc::CompiledLevel& l, int district) {
  return l.block > 4 * district && l.block <= 4 * district + 4;
}

int districtMarkers(const std::vector<contentc::CompiledLevel>& levels, int district, int lo, int hi) {
  int n = 0;
  for (const auto& l : levels) n += inDistrict(l, district) ? countMarkers(l, lo, hi) : 0;
  return n;
}

const Claim kClaims[] = {
    {"narrow", "a passage that keeps all but the smallest plim out",
     [](const std::vector<contentc::CompiledLevel>& levels, int d) {
       return districtMarkers(levels, d, lf::MARKER_NARROW, lf::MARKER_NARROW) > 0;
     }},
    {"vehicle", "vehicles",
     [](const std::vector<contentc::CompiledLevel>& levels, int d) {
       return districtMarkers(levels, d, lf::MARKER_VEHICLE, lf::MARKER_BIG_VEHICLE) > 0;
     }},
    {"heavy", "a big vehicle, which only a grown plim squashes",
     [](const std::vector<contentc::CompiledLevel>& levels, int d) {
       return districtMarkers(levels, d, lf::MARKER_BIG_VEHICLE, lf::MARKER_BIG_VEHICLE) > 0;
     }},
    {"canal", "water on the ground",
     [](const std::vector<contentc::CompiledLevel>& levels, int d) {
       return std::any_of(levels.begin(), levels.end(), [&](const contentc::CompiledLevel& l) {
         return inDistrict(l, d) && std::any_of(l.tiles.begin(), l.tiles.end(), [](std::uint8_t t) {
                  return !(t & lf::TILE_BUILDING) && (t & lf::TILE_TYPE_MASK) == lf::GROUND_WATER;
                });
       });
     }},
    {"many", "more grey units than any other district",
     [](const std::vector<contentc::CompiledLevel>& levels, int d) {
       const int here = districtMarkers(levels, d, lf::MARKER_GRIX_PATROL, lf::MARKER_BIG_VEHICLE);
       for (int o = 0; o < 4; ++o) {
         if (o != d && districtMarkers(levels, o, lf::MARKER_GRIX_PATROL, lf::MARKER_BIG_VEHICLE) >= here) return false;
       }
       return true;
     }},
};

// The claims the words make that the levels do not bear out, and how many
// they make.
std::vector<std::string> falseClaims(const std::string& words, const std::vector<contentc::CompiledLevel>& levels,
                                     int district, int& made) {
  std::string lower = words;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::vector<std::string> out;
  for (const Claim& c : kClaims) {
    if (lower.find(c.word) == std::string::npos) continue;
    ++made;
    if (!c.holds(levels, district)) out.push_back(std::string("\"") + c.word + "\": " + c.says);
  }
  return out;
}

TEST(ShippedLevels, ADistrictsOpeningWordsHoldInItsLevels) {
  std::vector<contentc::Diagnostic> errors, warnings;
  const auto levels = contentc::compileLevelDirectory(kLevels, errors, warnings);
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  int made = 0;
  for (int d = 0; d < 4; ++d) {
    const std::string intro = shippedString(234 + d);
    EXPECT_FALSE(intro.empty()) << "district " << d + 1;
    for (const std::string& wrong : falseClaims(intro, levels, d, made)) {
      ADD_FAILURE() << "district " << d + 1 << " says " << wrong << ", which none of its levels has: " << intro;
    }
  }
  EXPECT_GT(made, 0) << "the districts' words claim nothing this test knows: teach it their claims";

  // The rule on a made-up district two (blocks 5 to 8): a claim needs its
  // proof there, not in another district.
  contentc::CompiledLevel wide, narrowHere, narrowElsewhere;
  wide.block = 6;
  wide.markers = {0, 0, 0};
  wide.tiles = {0, 0, 0};
  narrowHere = wide;
  narrowHere.markers[1] = static_cast<std::uint8_t>(lf::MARKER_NARROW);
  narrowElsewhere = narrowHere;
  narrowElsewhere.block = 9;
  int counted = 0;
  const std::string words = "The lanes here are NARROW.";
  EXPECT_EQ(falseClaims(words, {wide}, 1, counted).size(), 1u);
  EXPECT_EQ(falseClaims(words, {wide, narrowElsewhere}, 1, counted).size(), 1u);
  EXPECT_TRUE(falseClaims(words, {wide, narrowHere}, 1, counted).empty());
  EXPECT_EQ(counted, 3);
  EXPECT_TRUE(falseClaims("Wide streets.", {wide}, 1, counted).empty());
  EXPECT_EQ(counted, 3) << "words that claim nothing are not counted";
}

// Once the level is won, void stops blocking and the plim rolls off the
// grid with a splash; the walls do not stop blocking, so the border lies
// open by the exit. Under tilt the won plim rolls the way the device
// leans, so it leaves within the 1.5 s before the results tilted toward
// its edge or either way off it, whichever way it came into the exit from
// the street.
TEST(ShippedLevels, TheWonPlimRollsOffTheGridFromTheExitTiltedTowardItsEdge) {
  std::vector<contentc::Diagnostic> errors, warnings;
  const auto levels = contentc::compileLevelDirectory(kLevels, errors, warnings);
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  GameStep g(blocksOf(levels));
  for (int b = 0; b < lf::LEVEL_BLOCK_COUNT; ++b) {
    SCOPED_TRACE("block " + std::to_string(b));
    int stuck = 0, arrivals = 0;
    for (int way = -1; way <= 1; ++way) {
      for (int arrival : {0, 128, 256, 384}) {
        startBlock(g, b);
        int ec = -1, er = -1;
        for (int c = 0; c < A::colCount && ec < 0; ++c) {
          for (int r = 0; r < A::rowCount && ec < 0; ++r) {
            if ((A::getMarkerInsideGrid(c, r) & 0x7F) == lf::MARKER_EXIT) ec = c, er = r;
          }
        }
        ASSERT_GE(ec, 0);
        // Only the ways into the exit from outside it: the cell behind
        // the plim is open ground off the exit.
        const int bx = ec - (arrival == 0) + (arrival == 256), by = er + (arrival == 128) - (arrival == 384);
        if (bx < 0 || by < 0 || bx >= A::colCount || by >= A::rowCount || A::isCollidingCell(bx, by) ||
            (A::getMarkerInsideGrid(bx, by) & 0x7F) == lf::MARKER_EXIT) {
          continue;
        }
        ++arrivals;
        // The edge the won plim is steered to, and the lean toward it (x
        // right, y down), turned by 45 degrees either way.
        int dx = 0, dy = 0;
        if (ec <= 4) {
          dx = -1;
        } else if (er <= 4) {
          dy = -1;
        } else if (er > A::rowCount - 5) {
          dy = 1;
        } else {
          dx = 1;
        }
        if (dx == 0) dx = way; else dy = way;
        g.tick();
        A::avatar->setLocation(A::getCellCenter(ec, er));
        A::avatar->heading = Unit::newHeadingAngle = Unit::targetAngle = arrival;
        Unit::currentSpeed = 200 << 12;
        A::levelEnded = A::levelCompleted = true;
        A::levelEndTime = g.now;
        A::accelerometerEnabled = true;
        A::defaultX->set(4096, 0, 0);
        A::defaultY->set(0, 4096, 0);
        A::defaultZ->set(0, 0, -4096);
        A::accelerometerZ->set(2000 * dx, -2000 * dy, -3400);
        for (int t = 0; t < 1500 / 60 && A::avatar->attached; ++t) g.tick();
        if (A::avatar->attached && ++stuck <= 3) {
          ADD_FAILURE() << "from the exit at " << ec << "," << er << ", come in at " << arrival << " and leaning " << dx
                        << "," << dy << ", the plim is still on " << A::avatar->getCol() << "," << A::avatar->getRow();
        }
      }
    }
    EXPECT_GT(arrivals, 0);
    EXPECT_EQ(stuck, 0);
  }
  A::accelerometerEnabled = false;
}

// An exit reads as a way out on the ground: every exit cell of every level
// the game loads carries the exit's ground (drawn with the exit's own
// art), pointing the way the game steers the won plim off the grid, and no
// other cell looks like one.
TEST(ShippedLevels, EveryExitCellShowsTheExitsLookPointingTheWayOut) {
  std::vector<contentc::Diagnostic> errors, warnings;
  const auto levels = contentc::compileLevelDirectory(kLevels, errors, warnings);
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  GameStep g(blocksOf(levels));
  for (int b = 0; b < lf::LEVEL_BLOCK_COUNT; ++b) {
    SCOPED_TRACE("block " + std::to_string(b));
    startBlock(g, b);
    int exits = 0, wrong = 0;
    for (int r = 0; r < A::rowCount; ++r) {
      for (int c = 0; c < A::colCount; ++c) {
        const int t = A::getTileInsideGrid(c, r);
        const int type = t & lf::TILE_TYPE_MASK;
        const bool look = !(t & lf::TILE_BUILDING) && (type == lf::GROUND_EXIT_ACROSS || type == lf::GROUND_EXIT_ALONG);
        if ((A::getMarkerInsideGrid(c, r) & 0x7F) != lf::MARKER_EXIT) {
          if (look && ++wrong <= 3) ADD_FAILURE() << "the cell " << c << "," << r << " looks like the exit";
          continue;
        }
        ++exits;
        // The way the won plim is steered from this cell.
        int want = lf::GROUND_EXIT_ALONG;
        bool back = false;
        if (c <= 4) {
          want = lf::GROUND_EXIT_ACROSS, back = true;
        } else if (r <= 4) {
          back = true;
        } else if (r > A::rowCount - 5) {
        } else {
          want = lf::GROUND_EXIT_ACROSS;
        }
        if ((!look || type != want || ((t & lf::TILE_VARIANT) != 0) != back) && ++wrong <= 3) {
          ADD_FAILURE() << "the exit cell " << c << "," << r << " has the tile " << t;
        }
      }
    }
    EXPECT_GT(exits, 0);
    EXPECT_EQ(wrong, 0);
  }
}

// Every level's exit is one a player finds: every cell the plim reaches
// before it (every gate open), and the exit's own cells, keep the largest
// plim wholly on the screen wherever it lies in the cell, with the game's
// camera on it (stopped at the level's edges). A street running past the
// exit to the level's edge, where the camera stops and the screen cuts the
// plim, leads the player past it.
TEST(ShippedLevels, EveryExitIsMetBeforeTheScreenCutsThePlim) {
  std::vector<contentc::Diagnostic> errors, warnings;
  const auto levels = contentc::compileLevelDirectory(kLevels, errors, warnings);
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  GameStep g(blocksOf(levels));
  const int radius = A::PLIM_DIAMETERS[3] / 2;
  auto isExit = [](int c, int r) { return (A::getMarkerInsideGrid(c, r) & 0x7F) == lf::MARKER_EXIT; };
  for (int b = 0; b < lf::LEVEL_BLOCK_COUNT; ++b) {
    SCOPED_TRACE("block " + std::to_string(b));
    startBlock(g, b);
    int cut = 0, exits = 0;
    // The plim with its centre on world pixel (x, y), the camera on it.
    auto drawn = [&](int x, int y, int c, int r, const char* where) {
      const long long at = A::vector(x * A::PIXEL_SIZE_FP, y * A::PIXEL_SIZE_FP);
      A::updateAnchor(at, true);
      A::updateViewportLocation();
      const int sx = x - A::currentAnchorX, sy = y - A::currentAnchorY;
      if ((sx - radius < 0 || sx + radius > A::TRUE_VIEWPORT_WIDTH || sy - radius < 0 ||
           sy + radius > A::TRUE_VIEWPORT_HEIGHT) &&
          ++cut <= 3) {
        ADD_FAILURE() << where << c << "," << r << " the plim is drawn at " << sx << "," << sy;
      }
    };
    // A walk from the start that stops at the exit: the open exit ends the
    // level as the plim's centre enters its first cell, so that cell is
    // looked at on the edge the plim comes in by, every other cell with the
    // plim anywhere in it.
    std::vector<bool> seen(static_cast<size_t>(A::colCount * A::rowCount), false);
    std::vector<int> todo{A::avatar->getCol() + A::avatar->getRow() * A::colCount};
    seen[static_cast<size_t>(todo[0])] = true;
    while (!todo.empty()) {
      const int u = todo.back();
      todo.pop_back();
      const int c = u % A::colCount, r = u / A::colCount;
      for (int dx : {-15, 0, 15}) {
        for (int dy : {-15, 0, 15}) drawn(32 * c + 16 + dx, 32 * r + 16 + dy, c, r, "on ");
      }
      const int next[4][2] = {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= A::colCount || n[1] >= A::rowCount) continue;
        if (A::isCollidingCell(n[0], n[1])) continue;
        if (isExit(n[0], n[1])) {
          ++exits;
          const int ex = 16 * (c + n[0]) + 16, ey = 16 * (r + n[1]) + 16;  // the middle of the edge between
          for (int k : {-15, 0, 15}) {
            drawn(ex + (n[1] != r) * k, ey + (n[0] != c) * k, n[0], n[1], "entering the exit on ");
          }
          continue;
        }
        const int v = n[0] + n[1] * A::colCount;
        if (seen[static_cast<size_t>(v)]) continue;
        seen[static_cast<size_t>(v)] = true;
        todo.push_back(v);
      }
    }
    EXPECT_GT(exits, 0) << "the exit is reached";
    EXPECT_EQ(cut, 0);
  }
}

}  // namespace

namespace {

// Every shipped landmark, coloured by the plim it asks for from any cell of
// its faces on the street: every cell of it, a stepped landmark's centre
// too, takes its part's colour.
TEST(ShippedLevels, ALandmarkColouredFromAnyFaceTakesItsColoursWhole) {
  const Bytes file = builtLevels();
  ASSERT_GT(file.size(), 4u) << "the bundle is built with the tests";
  std::vector<contentc::Diagnostic> errors, warnings;
  const auto levels = contentc::compileLevelDirectory(kLevels, errors, warnings);
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  World world({}, &file);
  auto load = [&](int b) { b == 0 ? world.load(0, 0, 0) : world.load(1, (b - 1) / 4, (b - 1) % 4); };
  auto building = [](int c, int r) {
    return c >= 0 && r >= 0 && c < A::colCount && r < A::rowCount && (A::getTile(c, r) & A::TILE_BUILDING);
  };
  int landmarks = 0;
  for (const contentc::CompiledLevel& l : levels) {
    SCOPED_TRACE(l.name);
    load(l.block);
    for (int i = 0; i < lf::LANDMARK_COUNT; ++i) {
      // The landmark: its marked cells and every building cell joined to
      // them, so that a part left without the marker counts too.
      std::vector<std::pair<int, int>> cells, faces;
      std::vector<bool> in(static_cast<size_t>(A::colCount * A::rowCount), false);
      for (int r = 0; r < A::rowCount; ++r) {
        for (int c = 0; c < A::colCount; ++c) {
          if (building(c, r) && (A::getMarkerInsideGrid(c, r) & 0x7F) == lf::MARKER_LANDMARK + i) {
            in[static_cast<size_t>(r * A::colCount + c)] = true;
            cells.push_back({c, r});
          }
        }
      }
      if (cells.empty()) continue;
      for (size_t k = 0; k < cells.size(); ++k) {
        const auto [c, r] = cells[k];
        const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
          const int nc = c + dx[d], nr = r + dy[d];
          if (!building(nc, nr) || in[static_cast<size_t>(nr * A::colCount + nc)]) continue;
          in[static_cast<size_t>(nr * A::colCount + nc)] = true;
          cells.push_back({nc, nr});
        }
      }
      for (const auto& [c, r] : cells) {
        if (!building(c - 1, r) || !building(c + 1, r) || !building(c, r - 1) || !building(c, r + 1)) {
          faces.push_back({c, r});
        }
      }
      ++landmarks;
      for (const auto& [fc, fr] : faces) {
        SCOPED_TRACE("landmark " + std::to_string(i + 1) + " hit at column " + std::to_string(fc) + ", row " +
                     std::to_string(fr));
        load(l.block);
        A::scoreRequiredToExit = 1000000000;
        A::plimColor = A::landmarkRequiredColors[i];
        A::plimSize = 3;
        A::gameClock += 1000;
        A::tickNumber += 1;
        A::plimCollidedToBuilding(fc, fr, A::getTile(fc, fr), true);
        ASSERT_TRUE(A::landmarkColored[i]);
        int grey = 0;
        for (const auto& [c, r] : cells) {
          const int t = A::getTile(c, r);
          grey += (t & A::TILE_COLOR_MASK) != A::landmarkColorIds[i][(t >> 3) & 7];
        }
        EXPECT_EQ(grey, 0) << "cells left out of the landmark's colours";
      }
    }
  }
  EXPECT_GE(landmarks, 13);
}

}  // namespace
