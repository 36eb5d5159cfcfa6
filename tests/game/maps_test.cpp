// The district and level maps over identifiable art: zone order and frames,
// touches near a zone's centre, the level-progress animation's phases, stars
// with their splatters and the free-mode result colours.
#include <gtest/gtest.h>

#include <algorithm>

#include <climits>
#include <vector>

#include "DrawRecorder.h"
#include "MenuArtFixture.h"
#include "defaultpkg/CColors.h"
#include "defaultpkg/CItem.h"
#include "java/lang/String.h"

namespace {

using namespace menuart;
using defaultpkg::CItem;
using java::lang::String;
namespace vf = defaultpkg;

// Frames 0, 1 and 2 serve zones 0 to 2 as open, locked and completed. Zone 3 has the same three
// states 3 frames further on (3, 4, 5), and in the last district 8, 9 and 10, so its expected
// colours are written out in the tests.
constexpr std::uint32_t OPEN = colourOf(98, 0);
constexpr std::uint32_t LOCKED = colourOf(98, 1);
constexpr std::uint32_t DONE = colourOf(98, 2);
// The backdrop still showing at a point means that nothing was painted there since the last clear.
constexpr std::uint32_t NOTHING = BACKDROP;

// Points of the 60 x 101 level zones (x centre 160, base 252) that only one
// zone covers, and points where two overlap, with the zone drawn on top.
struct Probe {
  int x, y;
};
// One point per zone, indexed by zone number. The points hold for zones standing at rest: a
// selected zone is raised by 17 px, so tests that select one probe other rows or leave that zone
// out.
constexpr Probe ZONE_ONLY[4] = {{100, 200}, {160, 100}, {220, 200}, {160, 235}};

// The maps read their state from static members of AppQELplim, which outlive a test. Each test
// therefore starts from the locked, starless state set here and opens only what it needs.
class Maps : public MenuArtTest {
 protected:
  void SetUp() override {
    MenuArtTest::SetUp();
    for (int i = 0; i < 16; ++i) {
      AppQELplim::unlockedRevolutionLevels[i] = false;
      AppQELplim::unlockedFreeSplashLevels[i] = false;
    }
    // Stars are indexed by block number, 4 * district + level + 1, while the unlock tables use 4 *
    // district + level. District 0, level 2 is unlock index 2 but star index 3, hence 17 entries
    // here against 16 above.
    for (int b = 0; b < 17; ++b) AppQELplim::levelStars[b] = 0;
    AppQELplim::newStarsEarned = 0;
    // With the campaign starting at block 1, no level lies before the start, so every played level
    // may show as completed.
    AppQELplim::revolutionStartBlock = 1;
    AppQELplim::_currentView = vf::VIEW_SELECT_LEVEL;
    noPointer();
  }
  // Called between the cases of a table: pixels or a press left from the case before could
  // otherwise satisfy or spoil the next one.
  void fresh() {
    clear(BACKDROP);
    noPointer();
  }
  std::vector<std::uint32_t> zoneColours() const {
    std::vector<std::uint32_t> c;
    for (const Probe& p : ZONE_ONLY) c.push_back(at(p.x, p.y));
    return c;
  }
};

TEST_F(Maps, ZonesAreDrawnBackToFrontInTheOrderOneZeroTwoThree) {
  // District 1: zone 0 played, 1 open, 2 locked, 3 open (its own tile).
  for (int i : {4, 5, 7}) AppQELplim::unlockedRevolutionLevels[i] = true;
  AppQELplim::paintRevolutionLevels(-1, 1, 0, 0, -1, 0);
  // The four zones are put in different states so that each has a colour of its own, and the
  // colour at an overlap then tells which zone was painted last.
  const std::uint32_t z[4] = {DONE, OPEN, LOCKED, colourOf(98, 3)};
  EXPECT_EQ(zoneColours(), (std::vector<std::uint32_t>{z[0], z[1], z[2], z[3]}));
  struct Overlap {
    Probe p;
    int top;
  } overlaps[] = {{{136, 130}, 0}, {{184, 130}, 2}, {{136, 205}, 3}, {{184, 205}, 3}, {{160, 160}, 3}};
  // At (136, 130) zones 0 and 1 both cover the point and zone 0 must win, so zone 1 is painted
  // before it. At (160, 160) zone 3 must cover zone 1.
  for (const Overlap& o : overlaps) EXPECT_EQ(at(o.p.x, o.p.y), z[o.top]) << o.p.x << "," << o.p.y;
}

TEST_F(Maps, ZoneFramesByModeAndProgress) {
  struct Case {
    const char* what;
    // `passed` is the last completed level of the district, counted from 0 and inclusive: 2
    // completes zones 0 to 2 and leaves zone 3 open or locked. With start block 3, levels 0 and 1
    // are blocks 1 and 2 and stay open although `passed` is 3.
    int district, passed, startBlock;
    std::vector<int> unlocked;  // level indices 4d + k
    bool freeSplash;
    std::vector<std::uint32_t> zones;
  } cases[] = {
      {"the last district's zone 3 has its own three tiles", 3, 3, 1, {12, 13, 14, 15}, false,
       {DONE, DONE, DONE, colourOf(98, 10)}},
      {"", 3, 2, 1, {12, 13, 14, 15}, false, {DONE, DONE, DONE, colourOf(98, 8)}},
      {"", 3, 2, 1, {12, 13, 14}, false, {DONE, DONE, DONE, colourOf(98, 9)}},
      {"levels before the campaign's start block never show completed", 0, 3, 3, {0, 1, 2, 3}, false,
       {OPEN, OPEN, DONE, colourOf(98, 5)}},
      {"free splash: open or locked", 3, 3, 1, {12, 15}, true, {OPEN, LOCKED, LOCKED, colourOf(98, 8)}},
      {"", 1, 3, 1, {5}, true, {LOCKED, OPEN, LOCKED, colourOf(98, 4)}},
  };
  for (const Case& c : cases) {
    fresh();
    // Both tables are emptied and only the one of the case's mode is filled below, so a painter
    // that looked into the other mode's table would show its zones locked.
    for (int i = 0; i < 16; ++i) AppQELplim::unlockedRevolutionLevels[i] = AppQELplim::unlockedFreeSplashLevels[i] = false;
    for (int i : c.unlocked) {
      (c.freeSplash ? AppQELplim::unlockedFreeSplashLevels : AppQELplim::unlockedRevolutionLevels)[i] = true;
    }
    AppQELplim::revolutionStartBlock = c.startBlock;
    // Free splash takes no progress argument, so the `passed` value of those cases has no effect
    // and no zone can come out completed.
    if (c.freeSplash) {
      AppQELplim::paintFreeSplashLevels(-1, c.district);
    } else {
      AppQELplim::paintRevolutionLevels(-1, c.district, 0, c.passed, -1, 0);
    }
    EXPECT_EQ(zoneColours(), c.zones) << c.what << " district " << c.district << " passed " << c.passed;
  }
  // The completion overlay of the last level uses the completed frame of
  // zone 3, not the last level's own.
  fresh();
  AppQELplim::_pState = AppQELplim::POINTER_IDLE;
  AppQELplim::paintZone(3, 0, true, 98, 101, 2, 1);
  // The probe lies in the middle of the raised zone: from its base at 244, up 17 for the selection
  // and 50 for about half of its 101 rows, which gives row 177. Frame 5 is the completed frame 2
  // plus zone 3's offset of 3.
  EXPECT_EQ(at(160, 244 - 17 - 50), colourOf(98, 5));
}

TEST_F(Maps, TheDistrictMapLooksAtEachDistrictsFirstLevelInTheModesTable) {
  // A district counts as open by its level 4 * district: index 4 opens district 1 for the
  // revolution and index 8 opens district 2 for free splash. The two modes open different
  // districts so that a mix-up of the tables shows.
  AppQELplim::unlockedRevolutionLevels[4] = true;
  AppQELplim::unlockedFreeSplashLevels[8] = true;
  // No district has number -1, so none is selected and raised, and the probe points below stay
  // valid.
  AppQELplim::currentDistrict = -1;
  AppQELplim::_currentView = vf::VIEW_SELECT_DISTRICT;
  AppQELplim::currentGameMode = AppQELplim::GAME_MODE_REVOLUTION;
  AppQELplim::paintDistricts();
  // District zones are 69 high: probe their lower parts.
  auto districts = [this] {
    return std::vector<std::uint32_t>{at(100, 210), at(160, 150), at(220, 210), at(160, 240)};
  };
  const std::uint32_t open = colourOf(97, 0), locked = colourOf(97, 1);
  // Zone 3 is locked in both modes; its frame 4 is the locked frame 1 plus the offset of 3 that
  // this zone also has on the level map.
  EXPECT_EQ(districts(), (std::vector<std::uint32_t>{locked, open, locked, colourOf(97, 4)}));
  fresh();
  AppQELplim::currentGameMode = AppQELplim::GAME_MODE_FREE_SPLASH;
  AppQELplim::paintDistricts();
  EXPECT_EQ(districts(), (std::vector<std::uint32_t>{locked, locked, open, colourOf(97, 4)}));
}

// The limit is a circle and includes its edge: 26 px straight to the side gives 676 and selects,
// 27 px gives 729 and does not. On the diagonal, 18 and 18 give 648, which is inside, while 19 and
// 19 give 722, which is outside.
TEST_F(Maps, APressWithinTwentySixPixelsOfAZonesCentreSelectsIt) {
  for (int i = 0; i < 4; ++i) AppQELplim::unlockedFreeSplashLevels[i] = true;
  // Zone 1 stands at (160, 191); its centre is 34 px above: (160, 157).
  struct Case {
    // `level` and `district` are the values expected after painting. Both start at 0, so a 0 means
    // that the press changed nothing.
    int view, x, y, level, district;
  } cases[] = {
      {vf::VIEW_SELECT_LEVEL, 186, 157, 1, 0},
      {vf::VIEW_SELECT_LEVEL, 187, 157, 0, 0},
      {vf::VIEW_SELECT_LEVEL, 160, 157 - 26, 1, 0},
      {vf::VIEW_SELECT_LEVEL, 160 - 27, 157, 0, 0},
      {vf::VIEW_SELECT_LEVEL, 160 + 18, 157 + 18, 1, 0},  // 648 inside
      {vf::VIEW_SELECT_LEVEL, 160 + 19, 157 + 19, 0, 0},  // 722 outside
      // A locked zone can be selected too.
      {vf::VIEW_SELECT_DISTRICT, 186, 157, 0, 1},
      {vf::VIEW_LEVEL_PROGRESS_ANIMATION, 160, 157, 0, 0},
  };
  for (const Case& c : cases) {
    fresh();
    AppQELplim::_currentView = c.view;
    AppQELplim::currentLevel = 0;
    AppQELplim::currentDistrict = 0;
    // The press is handled while the map is painted, so the pointer has to be set after fresh(),
    // which clears it, and before the paint call.
    pointer(AppQELplim::POINTER_PRESSED, c.x, c.y);
    AppQELplim::paintFreeSplashLevels(0, 0);
    // The level map above has already seen this press in the district view and must leave
    // currentLevel at 0. The press is then set again for the district map, where only district 0
    // is unlocked and the locked district 1 is still selected.
    if (c.view == vf::VIEW_SELECT_DISTRICT) {
      for (int i = 0; i < 16; ++i) AppQELplim::unlockedFreeSplashLevels[i] = i < 4;
      fresh();
      pointer(AppQELplim::POINTER_PRESSED, c.x, c.y);
      AppQELplim::paintDistricts();
    }
    EXPECT_EQ(AppQELplim::currentLevel, c.level) << c.view << " " << c.x << "," << c.y;
    EXPECT_EQ(AppQELplim::currentDistrict, c.district) << c.view << " " << c.x << "," << c.y;
  }
  // Only a press counts.
  AppQELplim::_currentView = vf::VIEW_SELECT_LEVEL;
  AppQELplim::currentLevel = 0;
  // The point is the centre of zone 1, where a press would have selected it.
  pointer(AppQELplim::POINTER_RELEASED, 160, 157);
  AppQELplim::paintFreeSplashLevels(0, 0);
  EXPECT_EQ(AppQELplim::currentLevel, 0);
}

TEST_F(Maps, APressOnTheSelectedZoneFiresThePrimaryCommand) {
  struct Case {
    // The command comes from slot 0, or from slot 5 when slot 0 is empty. With both empty nothing
    // fires, and in the progress animation even a filled slot 0 does not. No case fills both
    // slots.
    int view, slot0, slot5, trigger;
  } cases[] = {
      {vf::VIEW_SELECT_LEVEL, vf::CMD_SELECT, vf::NO_COMMAND, vf::CMD_SELECT},
      {vf::VIEW_SELECT_LEVEL, vf::NO_COMMAND, vf::CMD_OK, vf::CMD_OK},
      {vf::VIEW_SELECT_LEVEL, vf::NO_COMMAND, vf::NO_COMMAND, vf::NO_TRIGGER},
      {vf::VIEW_LEVEL_PROGRESS_ANIMATION, vf::CMD_SELECT, vf::NO_COMMAND, vf::NO_TRIGGER},
  };
  for (const Case& c : cases) {
    AppQELplim::_currentView = c.view;
    AppQELplim::currentLevel = 1;
    for (int s = 0; s < AppQELplim::COMMAND_SLOT_COUNT; ++s) AppQELplim::_currentCommands[s] = vf::NO_COMMAND;
    AppQELplim::_currentCommands[vf::COMMAND_SLOT_PRIMARY] = c.slot0;
    AppQELplim::_currentCommands[vf::COMMAND_SLOT_PRIMARY_ALT] = c.slot5;
    // The trigger is static and keeps its value: without this reset, CMD_OK from the second case
    // would still stand in the third, which expects none.
    AppQELplim::_lastTrigger = vf::NO_TRIGGER;
    // Selected, zone 1 is raised by 17 px.
    pointer(AppQELplim::POINTER_PRESSED, 160, 157 - 17);
    AppQELplim::paintFreeSplashLevels(1, 0);
    EXPECT_EQ(AppQELplim::_lastTrigger, c.trigger) << c.view << " " << c.slot0 << " " << c.slot5;
    EXPECT_EQ(AppQELplim::currentLevel, 1);
  }
}

// The progress animation at time t in the view: a colour at a point.
struct Phase {
  // The level just done is the one before this. District 1, level 2 means that block 6 was
  // finished; district 2, level 0 means that block 8 was, so the animation also has to slide from
  // district 1 to district 2.
  int district, level;  // the campaign's next level
  int t;
  Probe p;
  std::uint32_t colour;
  const char* what;
};

// The level just done stays selected until 2000 ms while its completion is uncovered from 1000 ms
// on. Inside a district the next level is selected at 3000 ms. Into a new district, the maps slide
// by 320 px from 3000 to 5000 ms and the first level is selected at 6000 ms. At 1500 ms the reveal
// covers rows 73 to 123, which is 51 of 101 rows, 50.5 rounded up.
TEST_F(Maps, TheLevelProgressAnimationFollowsItsTimeTableToTheMillisecond) {
  // Indices 0 to 8 open all of district 1 and only the first level of district 2, which is why
  // zone 2 of the new district is expected to be locked.
  for (int i = 0; i < 9; ++i) AppQELplim::unlockedRevolutionLevels[i] = true;
  // Only the blocks just done, 6 and 8, hold stars. Blocks 7 and 9 have none, so their rows begin
  // with the empty frame 0, while a held star n shows frame n + 1. That tells the old level's row
  // from the next level's.
  AppQELplim::levelStars[6] = static_cast<char>(AppQELplim::STAR_COMPLETED);
  AppQELplim::levelStars[8] = static_cast<char>(AppQELplim::STAR_COMPLETED | AppQELplim::STAR_TIME);
  const int starY = AppQELplim::STAR_PANEL_Y;
  const int star0 = AppQELplim::LEVEL_STARS_X;
  const int star3 = AppQELplim::LEVEL_STARS_X + 3 * 44;
  // Within district 1, level 1 just done (block 6), level 2 next. Zone 1 is
  // selected (raised: rows 73 to 173) until 2000 ms; its completion is
  // revealed from the top row down from 1001 ms on.
  const Phase within[] = {
      {1, 2, 0, {160, 73}, OPEN, "zone 1 selected, not yet completed"},
      {1, 2, 1000, {160, 73}, OPEN, "the reveal starts empty"},
      {1, 2, 1001, {160, 73}, DONE, "its top row"},
      {1, 2, 1001, {160, 74}, OPEN, "only its top row"},
      {1, 2, 1500, {160, 123}, DONE, "half"},
      {1, 2, 1500, {160, 124}, OPEN, "half"},
      {1, 2, 1999, {160, 140}, DONE, "all but nothing"},
      {1, 2, 1999, {160, 80}, DONE, ""},
      {1, 2, 2000, {160, 80}, NOTHING, "unselected, zone 1 is down again"},
      {1, 2, 2000, {160, 100}, DONE, "and completed"},
      {1, 2, 2999, {220, 110}, NOTHING, "zone 2 not yet selected"},
      {1, 2, 3000, {220, 110}, OPEN, "the next level is selected"},
      {1, 2, 60000, {220, 110}, OPEN, ""},
      {1, 2, 1999, {star0, starY}, colourOf(102, 1), "the stars of the level just done"},
      {1, 2, 2000, {star0, starY}, NOTHING, "no stars"},
      {1, 2, 2999, {star0, starY}, NOTHING, ""},
      {1, 2, 3000, {star0, starY}, colourOf(102, 0), "the next level's stars"},
      // After the last level of district 1: block 8 done, district 2 next.
      {2, 0, 999, {160, 235 - 17}, colourOf(98, 3 + 0), "zone 3 of the old district selected"},
      {2, 0, 999, {100, 200}, DONE, ""},
      {2, 0, 1999, {star3, starY}, colourOf(102, 4), "block 8's stars"},
      {2, 0, 2999, {100, 200}, DONE, "all four completed"},
      {2, 0, 2999, {160, 235}, colourOf(98, 2 + 3), ""},
      {2, 0, 3000, {100, 200}, DONE, "the slide begins at 0"},
      {2, 0, 4000, {220 - 160, 200}, DONE, "half way: the old district's zone 2"},
      {2, 0, 4000, {100 + 160, 200}, OPEN, "and the new district's zone 0"},
      {2, 0, 4999, {100 + 1, 200}, OPEN, "one pixel short of the end"},
      {2, 0, 5000, {100, 200}, OPEN, "the new district"},
      {2, 0, 5000, {220, 200}, LOCKED, "its level 2 still locked"},
      {2, 0, 5999, {100, 110}, NOTHING, "nothing selected"},
      {2, 0, 6000, {100, 110}, OPEN, "its first level is selected"},
      {2, 0, 5999, {star0, starY}, NOTHING, ""},
      {2, 0, 6000, {star0, starY}, colourOf(102, 0), "block 9's stars"},
  };
  advance(20000);
  for (const Phase& c : within) {
    fresh();
    AppQELplim::currentRevolutionDistrict = c.district;
    AppQELplim::currentRevolutionLevel = c.level;
    // Time in the view is the current time less the entry time, so moving the entry back by t puts
    // the animation exactly t ms in, without stepping through the phases before it.
    AppQELplim::_entryTime = AppQELplim::getGlobalTime() - c.t;
    // The view's timeout caps the time in the view, so it is set out of reach here; the capped
    // case follows after the table.
    AppQELplim::_timeout = INT_MAX;
    AppQELplim::animateLevelProgress();
    EXPECT_EQ(at(c.p.x, c.p.y), c.colour) << c.what << " at " << c.t << " ms, (" << c.p.x << "," << c.p.y << ")";
  }
  // Time in the view stops at the view's timeout.
  fresh();
  AppQELplim::currentRevolutionDistrict = 1;
  AppQELplim::currentRevolutionLevel = 2;
  AppQELplim::_entryTime = AppQELplim::getGlobalTime() - 9000;
  // The view was entered 9000 ms ago but ended after 1500, so the picture must be that of 1500 ms,
  // with the reveal ending at row 123. At 9000 ms zone 1 would stand lowered and completed, and
  // row 124 would be DONE as well.
  AppQELplim::_timeout = AppQELplim::_entryTime + 1500;
  AppQELplim::animateLevelProgress();
  EXPECT_EQ(at(160, 123), DONE);
  EXPECT_EQ(at(160, 124), OPEN);
}

TEST_F(Maps, ANewStarWaitsForItsRowAndItsSplatterForASecondMore) {
  // Stars 0 and 1 held, star 1 newly earned in result row 1.
  AppQELplim::levelStars[3] = static_cast<char>(AppQELplim::STAR_COMPLETED | AppQELplim::STAR_ALL_PAINTED);
  // Star 0 is held but not listed as new, so it shows from the start, even before the first result
  // row. Star 1 is new and stays empty until the row that awards it, index 1, is on screen.
  AppQELplim::newStarsEarned = AppQELplim::STAR_ALL_PAINTED;
  AppQELplim::resultType[0] = static_cast<char>(AppQELplim::RESULT_STAR_COMPLETED);
  AppQELplim::resultType[1] = static_cast<char>(AppQELplim::RESULT_STAR_ALL_PAINTED);
  AppQELplim::resultType[2] = static_cast<char>(AppQELplim::RESULT_REVOLUTION_TOTAL);
  advance(10000);
  const int now = AppQELplim::getGlobalTime();
  const int y = AppQELplim::REVOLUTION_LEVEL_RESULT_STAR_PANEL_Y;
  const int x1 = AppQELplim::LEVEL_STARS_X + 44;
  // Counts the pixels of one colour in the 81 x 81 square around star 1. Only whether there are
  // any matters to the test, not the shape of the splatter.
  auto splatterPixels = [this, x1, y](std::uint32_t colour) {
    int n = 0;
    for (int yy = y - 40; yy <= y + 40; ++yy) {
      for (int xx = x1 - 40; xx <= x1 + 40; ++xx) n += at(xx, yy) == colour ? 1 : 0;
    }
    return n;
  };
  struct Case {
    // All rows are given the same show time, so the case with index 0 and 3000 ms proves that star
    // 1 waits for the row index and not just for time to pass. At index 2 the star and its
    // splatter must still be there.
    int index, shownAgo;  // the row on screen, shown that long ago
    std::uint32_t star0, star1;
    bool splatter;
  } cases[] = {
      {-1, 0, colourOf(102, 1), colourOf(102, 0), false},
      {0, 3000, colourOf(102, 1), colourOf(102, 0), false},
      {1, 999, colourOf(102, 1), colourOf(102, 2), false},
      {1, 3600, colourOf(102, 1), colourOf(102, 2), true},
      {2, 3600, colourOf(102, 1), colourOf(102, 2), true},
  };
  for (const Case& c : cases) {
    fresh();
    AppQELplim::resultIndex = c.index;
    for (int i = 0; i < 3; ++i) AppQELplim::resultShowStarTimes[i] = now - c.shownAgo;
    AppQELplim::paintLevelStars(true, 3);
    EXPECT_EQ(at(AppQELplim::LEVEL_STARS_X, y), c.star0) << c.index;
    EXPECT_EQ(at(x1, y), c.star1) << c.index;
    EXPECT_EQ(splatterPixels(0xB8F4FF) > 0, c.splatter) << c.index << " " << c.shownAgo;
    // A star held from before gets no splatter.
    EXPECT_EQ(splatterPixels(0xC7FF6F), 0);
  }
}

TEST_F(Maps, ResultColoursStandNewestAtTheRight) {
  const int y = 300;
  const int right = AppQELplim::LEVEL_STARS_X + 176;
  // 255 marks an empty slot, for which nothing is painted.
  for (int i = 0; i < 5; ++i) AppQELplim::lastFreeSplashColors[i] = static_cast<char>(255);
  AppQELplim::paintLevelColors(y);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(at(right - 44 * i, y), NOTHING) << i;
  AppQELplim::lastFreeSplashColors[0] = 3;
  // Slot 1 stays empty between two filled ones, and its place must remain a gap: slot i is always
  // painted 44 * i px left of the right end, whatever the other slots hold.
  AppQELplim::lastFreeSplashColors[2] = 8;
  AppQELplim::paintLevelColors(y);
  EXPECT_EQ(at(right, y), colourOf(106, 3));
  EXPECT_EQ(at(right - 44, y), NOTHING);
  EXPECT_EQ(at(right - 88, y), colourOf(106, 8));
}

// District 1 is blocks 5 to 8. They give 5 stars for 0x1F, 2 for the low bits of 0xE3, 0 for block
// 7 and 1 for 0x04, which makes 8 of 4 * 5 = 20. Blocks 4 and 9 on either side hold five stars
// each, so a range shifted by one block changes the sum.
TEST_F(Maps, TheDistrictStarCountCountsTheDistrictsFourLevels) {
  AppQELplim::_loadedStrings[252] = new String(u"{0}/{1}");
  AppQELplim::currentDistrict = 1;
  AppQELplim::levelStars[4] = 0x1F;  // district 0: not counted
  AppQELplim::levelStars[5] = 0x1F;
  AppQELplim::levelStars[6] = static_cast<char>(0xE3);  // bits above 4 do not count
  AppQELplim::levelStars[8] = 0x04;
  AppQELplim::levelStars[9] = 0x1F;  // district 2
  ASSERT_EQ(draw_recorder::recordedFonts(), nullptr);
  auto* recorder = new draw_recorder::RecordingGraphics(target);
  // The recorder notes the texts and still paints to the target, so the star can be checked as a
  // pixel and the count as a text. The static reference keeps the recorder alive; the bare pointer
  // must not be used once the graphics are put back at the end.
  AppQELplim::graphics = Reference<Graphics>(recorder);
  AppQELplim::paintDistrictStarCount();
  EXPECT_EQ(at(CItem::BACKGROUND_WIDTH / 2 - 44, AppQELplim::DISTRICT_STAR_COUNT_Y), colourOf(102, 6));
  // The count's text is built in the shared buffer.
  Reference<String> built = AppQELplim::sb->toString();
  std::string s;
  for (int i = 0; i < built->length(); ++i) s += static_cast<char>(built->charAt(i));
  EXPECT_EQ(s, "8/20");
  // And written in font 0 from the middle, on the star's centre line (a
  // platform font centred on a line draws from half its height above).
  const int y = AppQELplim::DISTRICT_STAR_COUNT_Y - AppQELplim::_systemFonts[0]->getHeight() / 2;
  EXPECT_EQ(recorder->texts, (std::vector<draw_recorder::Text>{
                                 {0, "8/20", CItem::BACKGROUND_WIDTH / 2, y, Graphics::LEFT | Graphics::TOP}}));
  AppQELplim::graphics = target->getGraphics();
}

}  // namespace

namespace {

TEST_F(Maps, GoldenFrameOfTheProgressAnimationAfterTheLevel) {
  // Index 6, the next level of district 1, is the last one open, so the frame shows two completed
  // zones, one open and one locked.
  for (int i = 0; i < 7; ++i) AppQELplim::unlockedRevolutionLevels[i] = true;
  AppQELplim::levelStars[7] = static_cast<char>(AppQELplim::STAR_COMPLETED | AppQELplim::STAR_SCORE);
  AppQELplim::_loadedStrings[76] = new String(u"Block {0} painted");
  AppQELplim::_loadedStrings[77] = new String(u"District progress");
  AppQELplim::_loadedStrings[241] = new String(u"Block {0}");
  advance(20000);
  AppQELplim::currentRevolutionDistrict = 1;
  AppQELplim::currentRevolutionLevel = 2;
  // At 3500 ms the reveal is over and level 2 has been selected since 3000 ms, so the stars shown
  // are those of block 7, set above.
  AppQELplim::_entryTime = AppQELplim::getGlobalTime() - 3500;
  AppQELplim::_timeout = INT_MAX;
  AppQELplim::animateLevelProgress();
  expectGolden("maps-progress", 0x8e3919f9);
}

}  // namespace

namespace {

TEST_F(Maps, LevelSummariesShowStarsOrColoursUnderTheirHeader) {
  AppQELplim::_loadedStrings[76] = new String(u"");
  AppQELplim::_loadedStrings[78] = new String(u"failed");
  AppQELplim::currentGameMode = AppQELplim::GAME_MODE_REVOLUTION;
  AppQELplim::currentDistrict = 0;
  AppQELplim::currentLevel = 2;
  AppQELplim::levelStars[3] = static_cast<char>(AppQELplim::STAR_COMPLETED);
  for (int i = 0; i < 5; ++i) AppQELplim::lastFreeSplashColors[i] = static_cast<char>(i == 0 ? 6 : 255);
  const int headerY = CItem::TEXT_BOX_LABEL_Y + CItem::TEXT_BOX_LABEL_HEIGHT / 2;
  const int colourY = AppQELplim::STAR_PANEL_Y + CItem::STAR_PANEL_HEIGHT / 2;
  // Each case probes both places, the star row and the colour row. The kind that is not asked for
  // must leave its place white, so a screen that painted both would fail.
  struct Case {
    bool withStars, completed;
    std::uint32_t header, star0, colour;
  } cases[] = {
      {true, true, 0xFFFFFF, colourOf(102, 1), 0xFFFFFF},
      {true, false, static_cast<std::uint32_t>(defaultpkg::CColors::MENU_CYAN), colourOf(102, 1), 0xFFFFFF},
      {false, true, 0xFFFFFF, 0xFFFFFF, colourOf(106, 6)},
  };
  for (const Case& c : cases) {
    fresh();
    AppQELplim::levelCompleted = c.completed;
    AppQELplim::paintLevelSummaryScreen(c.withStars);
    // The header is white for a completed level and cyan for a failed one. The probe sits at its
    // far left edge, away from the middle where a centred title would be.
    EXPECT_EQ(at(2, headerY), c.header) << c.withStars << c.completed;
    EXPECT_EQ(at(AppQELplim::LEVEL_STARS_X, AppQELplim::REVOLUTION_LEVEL_RESULT_STAR_PANEL_Y), c.star0);
    EXPECT_EQ(at(AppQELplim::LEVEL_STARS_X + 176, colourY), c.colour);
  }
}

}  // namespace

namespace {

TEST_F(Maps, TheLevelSelectionShowsTheModesMapWithStarsOrColours) {
  AppQELplim::currentDistrict = 0;
  // Level 2 is selected and therefore raised, so only zones 0 and 1, which stand at rest, are
  // probed.
  AppQELplim::currentLevel = 2;
  AppQELplim::currentRevolutionLevel = 2;  // levels 0 and 1 played
  for (int i = 0; i < 3; ++i) AppQELplim::unlockedRevolutionLevels[i] = true;
  AppQELplim::unlockedFreeSplashLevels[1] = true;
  AppQELplim::levelStars[3] = static_cast<char>(AppQELplim::STAR_COMPLETED);
  for (int i = 0; i < 5; ++i) AppQELplim::lastFreeSplashColors[i] = static_cast<char>(i == 0 ? 2 : 255);
  const int y = AppQELplim::STAR_PANEL_Y;
  // Revolution: the campaign's map (levels 0 and 1 played) and the selected
  // level's stars, block 3's completion star first; free splash: its own
  // unlocks and the newest result's colour at the right of the row.
  struct Case {
    int mode;
    std::uint32_t zone0, zone1;
    // In revolution the first probe finds the star that is held and the second the last star's
    // empty frame. In free splash the right end of the same row shows the newest colour, 2, as
    // frame 2.
    int probeX;
    std::uint32_t probe;
  } cases[] = {
      {AppQELplim::GAME_MODE_REVOLUTION, DONE, DONE, AppQELplim::LEVEL_STARS_X, colourOf(102, 1)},
      {AppQELplim::GAME_MODE_REVOLUTION, DONE, DONE, AppQELplim::LEVEL_STARS_X + 4 * 44, colourOf(102, 0)},
      {AppQELplim::GAME_MODE_FREE_SPLASH, LOCKED, OPEN, AppQELplim::LEVEL_STARS_X + 176, colourOf(106, 2)},
  };
  for (const Case& c : cases) {
    fresh();
    AppQELplim::currentGameMode = c.mode;
    // The qualified name calls the game's own painter directly, past any override in the harness's
    // application class.
    game.app->AppQELplim::paintView_SelectLevel();
    EXPECT_EQ(at(ZONE_ONLY[0].x, ZONE_ONLY[0].y), c.zone0) << c.mode;
    EXPECT_EQ(at(ZONE_ONLY[1].x, ZONE_ONLY[1].y), c.zone1) << c.mode;
    EXPECT_EQ(at(c.probeX, y), c.probe) << c.mode;
  }
}


// Half a second after a result row appears its bonus line is written under
// the header, centred in the band down to the total, whose line is centred
// in its own band below; both wrap with heading font 0 and normal font 2.
TEST_F(Maps, TheSummaryWritesTheRowsBonusAfterHalfASecondAndTheTotalBelowIt) {
  ASSERT_EQ(draw_recorder::recordedFonts(), nullptr);
  auto* recorder = new draw_recorder::RecordingGraphics(target);
  AppQELplim::graphics = Reference<Graphics>(recorder);
  // Each string id gets the same short text, so no line is missing whichever ids the screen uses,
  // and the lines are told apart by their place as well as their wording.
  for (int id = 0; id < AppQELplim::LOADED_STRING_COUNT; ++id) {
    AppQELplim::_loadedStrings[id] = new String(u"TEXT");
  }
  AppQELplim::currentGameMode = AppQELplim::GAME_MODE_REVOLUTION;
  AppQELplim::levelCompleted = true;
  AppQELplim::currentResultTotalScore = 10000;
  const int top = CItem::TEXT_BOX_LABEL_Y + CItem::TEXT_BOX_LABEL_HEIGHT;
  // The texts of one band, drawn alone.
  auto band = [&](Reference<String> text, int y, int w, int h) {
    // The expected lines come from the game's own wrapping routine, run on one band with an empty
    // record and a reset item stack. They are returned as a copy, because the next call clears the
    // record.
    recorder->texts.clear();
    AppQELplim::_resetItemStack();
    AppQELplim::drawMultiLineStringNoScroll(AppQELplim::graphics, 0, y, w, h, text, 0, 2, 3);
    return recorder->texts;
  };
  auto contains = [](const std::vector<draw_recorder::Text>& all, const std::vector<draw_recorder::Text>& part) {
    // The band's lines must occur together and in order. An empty part is refused because
    // std::search finds an empty range at once, and a text that was never written would count as
    // found.
    return !part.empty() && std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
  };
  struct Case {
    int type, elapsed;
    // The limit includes its edge: at 499 ms the bonus is not yet written, at 500 ms it is, and it
    // stays.
    bool bonus;
  } cases[] = {{AppQELplim::RESULT_TIME_BONUS, 499, false},
               {AppQELplim::RESULT_TIME_BONUS, 500, true},
               {AppQELplim::RESULT_TIME_BONUS, 2500, true}};
  for (const Case& c : cases) {
    // The row has to be set up before the bands are built, since the getters for the bonus and
    // total texts take no arguments and work from this shared state.
    AppQELplim::resultIndex = 0;
    AppQELplim::resultType[0] = static_cast<char>(c.type);
    AppQELplim::resultBonus[0] = 300;
    AppQELplim::resultShowStarTimes[0] = AppQELplim::getGlobalTime() - c.elapsed;
    const auto bonus = band(AppQELplim::getCurrentLevelResultBonusString(), top + 8, CItem::BACKGROUND_WIDTH,
                            CItem::HIGHSCORE_TEXT_Y - top);
    const auto total = band(AppQELplim::getCurrentLevelResultTotalScore(), CItem::HIGHSCORE_TEXT_Y, 320,
                            CItem::HIGHSCORE_TEXT_HEIGHT);
    // Without this check the 499 ms case would pass for the wrong reason, as an empty bonus is
    // never found.
    ASSERT_FALSE(bonus.empty());
    ASSERT_FALSE(total.empty());
    fresh();
    // The total's band was recorded last and is still in the list; left there, it would be found
    // even if the summary screen wrote no total.
    recorder->texts.clear();
    AppQELplim::_resetItemStack();
    AppQELplim::paintLevelSummaryScreen(true);
    EXPECT_EQ(contains(recorder->texts, bonus), c.bonus) << c.elapsed;
    EXPECT_TRUE(contains(recorder->texts, total)) << c.elapsed;
  }
  // Later drawing goes straight to the target again, and the static reference lets go of the
  // recorder.
  AppQELplim::graphics = target->getGraphics();
}

}  // namespace
