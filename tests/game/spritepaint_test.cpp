// The sprite painters: the plim's body, layers, pairs and glints, its jump
// and landing, the static objects' frames, enemies and vehicles by heading,
// the battle ring and the tap that starts a jump attack.
#include <gtest/gtest.h>

#include <vector>

#include "PainterRecorder.h"
#include "defaultpkg/StaticObject.h"
#include "defaultpkg/Unit.h"

namespace {

using namespace drawtest;
using com::kestrovane::memory::Array;
using defaultpkg::StaticObject;
using defaultpkg::Unit;
namespace lf = defaultpkg::levelformat;

constexpr int kWild = -99999;  // any position

// Compares kinds, sizes, frames and colours, and positions unless wild.
void expectOps(const std::vector<Op>& got, const std::vector<Op>& want) {
  // A fatal failure returns from this helper alone and the calling test goes on. Stopping here
  // keeps the loop from indexing past the end of the shorter list.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    // A copy, so that a wild coordinate can be written into it; both sides then hold the same
    // value there and the comparison passes on the other fields.
    Op g = got[i];
    if (want[i].a == kWild) g.a = kWild;
    if (want[i].b == kWild) g.b = kWild;
    EXPECT_EQ(g, want[i]) << "call " << i;
  }
}

// Puts the plim at world pixel (160, 240) on a map of 12 by 16 cells, with size 0, colour 2 and no
// speed, water, jump or mission. The expected coordinates in the tests rest on these values. Much
// of the state is static in A and Unit and outlives a test, so SetUp resets it and TearDown lets
// go of the shared references.
class Sprites : public WorldPaint {
 protected:
  Reference<Unit> plim;
  void SetUp() override {
    WorldPaint::SetUp();
    A::colCount = 12;
    A::rowCount = 16;
    A::cells = new Array<char>(12 * 16);
    A::markers = new Array<char>(12 * 16);
    for (int i = 0; i < 12 * 16; ++i) A::cells[i] = 1;
    A::initSpriteEngine();
    plim = Reference<Unit>(new Unit(lf::KIND_AVATAR, 0));
    plim->location = A::vector(160 * A::PIXEL_SIZE_FP, 240 * A::PIXEL_SIZE_FP);
    plim->heading = 0;
    A::avatar = plim;
    // -1 stands for not on water; a time of 0 already counts as on it.
    A::avatarWaterTime = -1;
    A::plimSize = 0;
    A::plimColor = 2;
    A::visualGameTick = 10;
    Unit::currentSpeed = 0;
    Unit::jumpLandingFlag = false;
    Unit::jumpTarget.release();
    A::missionStartTime = -1;
  }
  void TearDown() override {
    A::avatar.release();
    A::targettedSprite.release();
    Unit::jumpTarget.release();
    plim.release();
    A::_pState = A::POINTER_IDLE;
    WorldPaint::TearDown();
  }
  // Drops earlier recorded calls, so that the recorder holds one painting. By default the plim
  // came to rest 10 seconds before clock 0, long enough for the under pair to have its full size.
  void paintPlim(int changeTime = -10000, bool stopped = true) {
    rec->ops.clear();
    plim->paint_Avatar(changeTime, stopped);
  }
  std::vector<Op> ellipses() const { return rec->only(Op::kEllipse); }
};

TEST_F(Sprites, APlimOfSize0StandingStillIsA29By30BaseAndLayers26_21_15) {
  paintPlim();
  const int white = 0xFFFFFF;
  // The list is in drawing order, back to front, so it also fixes what covers what. The three
  // layers have wild positions, as the loop below checks merely on which side of the centre they
  // lie.
  expectOps(rec->ops, {
                          outfit(169, 156, 244, 3),                  // shadow, 4 px down-left
                          ellipse(145, 225, 29, 30, 0x9E0101),       // base
                          outfit(125, 166, 229, 0), outfit(125, 166, 251, 1),  // under pair, full size
                          ellipse(kWild, kWild, 26, 26, 0xC80000),
                          ellipse(kWild, kWild, 21, 21, 0xD90000),
                          ellipse(kWild, kWild, 15, 15, 0xE90000),
                          rect(165, 234, 2, 4, white), rect(164, 235, 4, 2, white),  // big glints
                          rect(165, 242, 2, 4, white), rect(164, 243, 4, 2, white),
                          outfit(134, 153, 231, 16), outfit(134, 153, 249, 17),  // top pair, small plim
                      });
  // The layers lie toward the upper right.
  const std::vector<Op> e = ellipses();
  // Starts at 1 because ellipse 0 is the base. Halving odd sizes rounds down, so one pixel of
  // slack is allowed.
  for (int i = 1; i < 4; ++i) {
    EXPECT_GE(e[i].a + e[i].c / 2, 160 - 1) << i;
    EXPECT_LE(e[i].b + e[i].d / 2, 240 + 1) << i;
  }
  EXPECT_EQ(Unit::avatarHeading, 0);
}

TEST_F(Sprites, TheUnderPairGrowsAfterAStopAndShrinksAfterAStart) {
  // The pair sits up to 6 px right of the plim and 11 px above and below it. A stop starts it from
  // the centre and 400 ms later it is fully out; while rolling it is halfway back after 200 ms (3
  // px and 5 px) and gone after 400 ms.
  struct Case {
    const char* name;
    int changeTime;  // the effect clock reads 0
    bool stopped;
    std::vector<Op> pair;
  } cases[] = {
      {"just stopped", 0, true, {outfit(125, 160, 240, 0), outfit(125, 160, 240, 1)}},
      {"stopped 400 ms ago", -400, true, {outfit(125, 166, 229, 0), outfit(125, 166, 251, 1)}},
      {"rolling 200 ms", -200, false, {outfit(125, 163, 235, 0), outfit(125, 163, 245, 1)}},
      {"rolling 400 ms", -400, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    paintPlim(c.changeTime, c.stopped);
    std::vector<Op> pair;
    // Outfit 125 is the under pair; the shadow (169) and the top pair (134) are left out.
    for (const Op& o : rec->only(Op::kOutfit))
      if (o.c == 125) pair.push_back(o);
    EXPECT_EQ(pair, c.pair);
  }
}

TEST_F(Sprites, GlintsBlinkOnceIn19DoubleTicksAndShrinkAtSpeed) {
  // Here n is half the tick, modulo 19, and n = 1 hides the glints. A small glint is one rectangle
  // per corner, a big one is two crossed bars, hence 2 or 4 rectangles.
  struct Case {
    int tick;
    int speed;
    int rects;
    int size;  // height of the first: 4 for a plus
  } cases[] = {
      {2, 0, 0, 0},                                      // n = 1: blink
      {4, 0, 2, 2},                                      // n = 2: small
      {10, 0, 4, 4},                                     // big: a plus per corner
      {10, Unit::SINGLE_PRESS_MAX_SPEED_LIMIT_FP + 1, 2, 2},  // fast: small
      {40, 0, 0, 0},                                     // n = 20 mod 19 = 1 again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tick);
    A::visualGameTick = c.tick;
    Unit::currentSpeed = c.speed;
    paintPlim();
    std::vector<Op> white;
    for (const Op& o : rec->only(Op::kRect))
      if (o.color == 0xFFFFFF) white.push_back(o);
    ASSERT_EQ(static_cast<int>(white.size()), c.rects);
    if (c.rects) {
      // The upright bar of a plus is drawn first, so its height of 4 tells a big glint from a
      // small one of height 2.
      EXPECT_EQ(white[0].d, c.size);
    }
  }
}

TEST_F(Sprites, OnWaterThePlimHasNoShadowNorBase) {
  A::avatarWaterTime = 0;
  paintPlim();
  for (const Op& o : rec->only(Op::kOutfit)) EXPECT_NE(o.c, 169);
  // Three ellipses are the layers without the base, so the first is the 26 px layer and not the 29
  // px base.
  ASSERT_EQ(ellipses().size(), 3u);
  EXPECT_EQ(ellipses()[0].c, 26);
}

TEST_F(Sprites, ALandingBouncesForEightFramesThenTheBaseIsBack) {
  Unit::jumpLandingFlag = true;
  Unit::jumpLandingCounter = 0;
  // n = 1 .. 8: W grows by (9 - n) / 16 of itself.
  const int widths[] = {44, 42, 40, 38, 36, 34, 32, 30, 29};
  // Painting itself moves the landing on by one frame, so an extra paintPlim() call here would
  // shift the widths. They fit a W of 30 drawn one pixel narrower: n = 1 gives 30 + 15 - 1 = 44, n
  // = 8 gives 30 + 1 - 1 = 30, and the ninth paint is back at 29.
  for (int w : widths) {
    SCOPED_TRACE(w);
    paintPlim();
    EXPECT_EQ(ellipses()[0].c, w);
  }
  EXPECT_FALSE(Unit::jumpLandingFlag);
}

TEST_F(Sprites, AJumpLiftsTheBodyAndDropsTheShadowFurther) {
  Reference<Unit> enemy(new Unit(lf::KIND_GRIX_PATROL, 0));
  Unit::jumpTarget = enemy;
  Unit::jumpDuration = 10;
  // 1.0 divided by 10.0 in 12-bit fixed point. It has to match jumpDuration, and since the jump is
  // set up by hand here, both are set together. Counter 5 of 10 is the top of the jump.
  Unit::jumpDurationReciprocalFixed = A::divide(4096, 10 << 12);
  Unit::jumpCounter = 5;
  paintPlim();
  const Op shadow = rec->only(Op::kOutfit)[0];
  const Op base = ellipses()[0];
  EXPECT_EQ(shadow.c, 169);
  EXPECT_GT(shadow.b, 244);  // further out than the 4 px at rest
  EXPECT_LT(shadow.a, 156);
  EXPECT_GT(base.c, 29 + 10);  // about half as large again at the top
  // The box's top plus half its height is the body's centre, which must be more than 25 px above
  // its resting 240.
  EXPECT_LT(base.b + base.d / 2, 240 - 25);
  // Out of the jump: back on the ground.
  Unit::jumpCounter = 10;
  // The target is still set; a counter that has reached the duration is enough to put the body
  // back at its resting place and size.
  paintPlim();
  EXPECT_EQ(ellipses()[0], ellipse(145, 225, 29, 30, 0x9E0101));
}

TEST_F(Sprites, PaintingTheSameStateDrawsTheSamePixels) {
  // Any seed would do, as long as it is known: both paintings must leave the generator at this
  // value.
  A::effect_randseed = 77;
  paintPlim();
  const std::vector<std::uint32_t> first = pixels();
  clear(0);
  paintPlim();
  EXPECT_TRUE(pixels() == first);
  EXPECT_EQ(A::effect_randseed, 77);
}

TEST_F(Sprites, StaticObjectsDrawTheirFrames) {
  A::leechBotRespawnTime = 5000;
  A::gameClock = 0;
  Reference<StaticObject> bot(new StaticObject(game.app, lf::KIND_LEECH_BOT_RED, 0, 3, 3));
  Reference<StaticObject> gate(new StaticObject(game.app, lf::KIND_GATE_B, 0, 4, 3));
  Reference<StaticObject> letter(new StaticObject(game.app, lf::KIND_LETTER, 2, 5, 3));
  const int bx = A::toViewX(bot->location), by = A::toViewY(bot->location);
  // A collected time of -1 means never taken. A taken bot returns once the clock is past 1000 +
  // 5000, so 6000 still hides it and 6001 shows it. Columns are 32 px apart, which places the gate
  // and the letter relative to the bot. The letter's frame is its parameter.
  struct Case {
    const char* name;
    Reference<StaticObject> object;
    int collectedTime;
    int gameTime;
    std::vector<Op> ops;
  } cases[] = {
      {"a bot never taken", bot, -1, 0, {outfit(109, bx, by, 1)}},
      {"a bot taken, at the respawn time", bot, 1000, 6000, {}},
      {"a bot taken, just after it", bot, 1000, 6001, {outfit(109, bx, by, 1)}},
      {"the second gate", gate, -1, 0, {outfit(110, bx + 32, by, 1)}},
      {"letter 2", letter, -1, 0, {outfit(118, bx + 64, by, 2)}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.object->collectedTime = c.collectedTime;
    A::gameClock = c.gameTime;
    rec->ops.clear();
    c.object->paint();
    EXPECT_EQ(rec->ops, c.ops);
  }
  A::gameClock = 0;
}

TEST_F(Sprites, APaintedCivilianOfVariant3HopsSideways) {
  // Variant ((col * 8191) ^ (row * 3186)) & 7: cell (1, 2) gives 3.
  Reference<StaticObject> civilian(new StaticObject(game.app, lf::KIND_CIVILIAN, 1, 1, 2));
  // Guards the choice of cell: the low three bits of 8191 are 7 and those of 6372 are 4, and 7 xor
  // 4 is 3.
  ASSERT_EQ(((1 * 8191) ^ (2 * 3186)) & 7, 3);
  const int x = A::toViewX(civilian->location), y = A::toViewY(civilian->location);
  // Phases 0 to 4 of variant 3: x offsets 0, -3, -3, -6, -6; frame steps
  // 0, 0, 1, 1, 0 over 2 v + 1 = 7; facing the plim on its left: + 17.
  const int dx[] = {0, -3, -3, -6, -6};
  const int step[] = {0, 0, 1, 1, 0};
  for (int phase = 0; phase < 5; ++phase) {
    SCOPED_TRACE(phase);
    // Starting at tick 5 runs the second round of the cycle, so the wrap back to phase 0 is
    // covered too.
    A::visualGameTick = phase + 5;  // 5 frames in the cycle
    rec->ops.clear();
    civilian->paint();
    // The shadow (141) stays 8 px below while the body moves: phase 3 draws the body at x - 6 with
    // frame 7 + 1 + 17 = 25.
    const std::vector<Op> expected = {outfit(141, x, y + 8, 0), outfit(122, x + dx[phase], y, 7 + step[phase] + 17)};
    EXPECT_EQ(rec->ops, expected);
  }
  // Unpainted: standing, frame 0 (+ 17 while the plim is to its right).
  civilian->parameter = 0;
  // The tick is still 9 from the loop, a phase with an offset of -6, yet the body must stand at x.
  rec->ops.clear();
  civilian->paint();
  EXPECT_EQ(rec->ops, (std::vector<Op>{outfit(141, x, y + 8, 0), outfit(122, x, y, 17)}));
}

TEST_F(Sprites, APaintedCivilianOfVariant4JumpsOverItsShadow) {
  // Cell (0, 2) gives variant 4: seven phases, rising to 12 pixels up while
  // its shadow falls as far below its resting place.
  Reference<StaticObject> civilian(new StaticObject(game.app, lf::KIND_CIVILIAN, 1, 0, 2));
  ASSERT_EQ(((0 * 8191) ^ (2 * 3186)) & 7, 4);
  const int x = A::toViewX(civilian->location), y = A::toViewY(civilian->location);
  const int dy[] = {0, -5, -12, -6, -2, 0, 0};
  const int step[] = {0, 0, 0, 0, 0, 1, 1};
  for (int phase = 0; phase < 7; ++phase) {
    SCOPED_TRACE(phase);
    A::visualGameTick = phase + 7;
    rec->ops.clear();
    civilian->paint();
    // Body and shadow move apart by the same amount: in phase 2 the body is at y - 12 and the
    // shadow at y + 20, with frame 9 + 0 + 17 = 26.
    const std::vector<Op> expected = {outfit(141, x, y + 8 - dy[phase], 0),
                                      outfit(122, x, y + dy[phase], 2 * 4 + 1 + step[phase] + 17)};
    EXPECT_EQ(rec->ops, expected);
  }
}

TEST_F(Sprites, AMissionGiverAnimatesTheSetOfItsMissionType) {
  A::missionTypes = new Array<int>(8);
  A::missionStartTime = 0;  // a mission runs: no circle round the giver
  // Cell (1, 2) of a 12-column map is index 26. The 4 added to the marker is the mission's index,
  // so the giver takes its animation set from missionTypes[4].
  A::markers[1 + 2 * 12] = static_cast<char>(lf::MARKER_REVOLUTIONARY + 4);
  Reference<StaticObject> giver(new StaticObject(game.app, lf::KIND_REVOLUTIONARY, 0, 1, 2));
  const int x = A::toViewX(giver->location), y = A::toViewY(giver->location);
  struct Case {
    const char* name;
    int type;
    int marker;
    int tick;
    int dy;
    int frame;  // facing the plim on its right: + 11
  } cases[] = {
      {"race", 0, lf::MARKER_REVOLUTIONARY + 4, 0, 0, 9 + 11},
      {"colour buildings", 2, lf::MARKER_REVOLUTIONARY + 4, 0, 0, 5 + 11},
      {"battle", 3, lf::MARKER_REVOLUTIONARY + 4, 0, 0, 3 + 11},
      {"other", 1, lf::MARKER_REVOLUTIONARY + 4, 0, 0, 2 + 11},
      {"race, phase 2 of 5", 0, lf::MARKER_REVOLUTIONARY + 4, 7, -14, 10 + 11},
      // Done, the marker is no giver's any more: the default set.
      {"done", 0, lf::MARKER_REVOLUTIONARY + 4 + lf::MARKER_DONE, 0, 0, 2 + 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    A::missionTypes[4] = c.type;
    A::markers[1 + 2 * 12] = static_cast<char>(c.marker);
    A::visualGameTick = c.tick;
    rec->ops.clear();
    giver->paint();
    // In the phase with dy = -14 the body is drawn at y + 6 and the shadow at y + 42; with dy = 0
    // they are at y + 20 and y + 28.
    EXPECT_EQ(rec->ops, (std::vector<Op>{outfit(141, x, y + 28 - c.dy, 0), outfit(120, x, y + 20 + c.dy, c.frame)}));
  }
  A::missionStartTime = -1;
}

TEST_F(Sprites, EnemiesFaceTheirHeadingAndVehiclesTheViewCentre) {
  Reference<Unit> patrol(new Unit(lf::KIND_GRIX_PATROL, 0));
  patrol->location = A::vector(40 * A::PIXEL_SIZE_FP, 50 * A::PIXEL_SIZE_FP);
  // Headings 128 to 384, both included, give frame 4 and the others frame 0. Moving or standing
  // makes no difference to the frame.
  struct Case {
    int heading;
    bool moving;
    int frame;
  } walkers[] = {{0, false, 0}, {127, true, 0}, {128, true, 4}, {384, false, 4}, {385, true, 0}};
  for (const Case& c : walkers) {
    SCOPED_TRACE(c.heading);
    patrol->heading = c.heading;
    patrol->vector = c.moving ? A::vector(4096, 0) : 0;
    rec->ops.clear();
    patrol->paint();
    EXPECT_EQ(rec->ops, (std::vector<Op>{outfit(112, 40, 50, c.frame)}));
  }
  Reference<Unit> car(new Unit(lf::KIND_BIG_VEHICLE, 0));
  A::viewCenterY = 176;
  // With the view's centre at 176, a vehicle 64 px or more above it (row 112) gets frame 0, one 64
  // px or more below it (row 240) frame 1, and those between frame 2.
  const int rows[][2] = {{176 - 64, 0}, {176 - 63, 2}, {176 + 63, 2}, {176 + 64, 1}};
  for (const auto& r : rows) {
    car->location = A::vector(40 * A::PIXEL_SIZE_FP, r[0] * A::PIXEL_SIZE_FP);
    rec->ops.clear();
    car->paint();
    EXPECT_EQ(rec->ops, (std::vector<Op>{outfit(117, 40, r[0], r[1])}));
  }
}

TEST_F(Sprites, TheBattleRingBoxStartsAtTheUnit) {
  A::missionTypes = new Array<int>(8);
  A::battleSpawningMarkers = new Array<int>(8);
  A::currentMissionId = 1;
  A::missionTypes[1] = 3;
  // The 2 added to the marker names the group that belongs to this battle. The ring needs a
  // running mission of type 3 and a troop whose parameter is that group, so group 1 gets none.
  A::battleSpawningMarkers[1] = lf::MARKER_BATTLE_SPAWN + 2;
  Reference<Unit> troop(new Unit(lf::KIND_GRIX_TROOP, 2));
  troop->location = A::vector(40 * A::PIXEL_SIZE_FP, 50 * A::PIXEL_SIZE_FP);
  struct Case {
    int missionStart;
    int group;
    bool ring;
  } cases[] = {{0, 2, true}, {-1, 2, false}, {0, 1, false}};
  for (const Case& c : cases) {
    A::missionStartTime = c.missionStart;
    troop->parameter = c.group;
    rec->ops.clear();
    troop->paint();
    EXPECT_EQ(rec->only(Op::kArc), c.ring ? std::vector<Op>{arc(40, 50, 32, 32, 0x9B5DA0)} : std::vector<Op>{});
  }
  A::missionStartTime = -1;
}

TEST_F(Sprites, ATapNearTheTargetedEnemyStartsTheJump) {
  Reference<Unit> patrol(new Unit(lf::KIND_GRIX_PATROL, 0));
  patrol->location = A::vector(200 * A::PIXEL_SIZE_FP, 260 * A::PIXEL_SIZE_FP);
  A::currentAnchorX = 100;
  A::currentAnchorY = 100;
  // The patrol at world (200, 260) is at (100, 160) in the frame once the anchor is taken off.
  // Distance is the sum of both axes and must be below 64: 40 + 23 = 63 jumps, 40 + 24 = 64 does
  // not, though in a straight line both are about 46 px.
  struct Case {
    const char* name;
    int state;
    int px, py;  // in the frame; + the anchor in the world
    bool targeted;
    bool jumps;
  } cases[] = {
      {"on it", A::POINTER_PRESSED, 100, 160, true, true},
      {"63 away", A::POINTER_PRESSED, 100 + 40, 160 + 23, true, true},
      {"64 away", A::POINTER_PRESSED, 100 + 40, 160 + 24, true, false},
      {"held, not pressed", A::POINTER_HELD, 100, 160, true, false},
      {"not the target", A::POINTER_PRESSED, 100, 160, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, or a hit from the case before would still be there. The jump is
    // started by the patrol's own paint(), so the pointer and target must be set before it.
    Unit::jumpTarget.release();
    A::targettedSprite = c.targeted ? Reference<defaultpkg::Sprite>(patrol) : Reference<defaultpkg::Sprite>();
    A::_pState = c.state;
    A::px = c.px;
    A::py = c.py;
    patrol->paint();
    EXPECT_EQ(Unit::jumpTarget.get() == patrol.get(), c.jumps);
  }
}

TEST(SpriteTables, TheAnimationTablesHoldEightCiviliansAndFourGiverSets) {
  testsupport::GameHarness game;
  ASSERT_TRUE(StaticObject::extraContentCivilian_numFrames);
  // The tables are flat with a fixed 8 slots per row, even where a cycle has fewer phases: 8
  // variants make 64 entries and 4 giver sets make 32. An entry is found at row * 8 + phase, so 7
  // * 8 + 3 is phase 3 of variant 7.
  EXPECT_EQ(StaticObject::extraContentCivilian_numFrames->length, 8);
  EXPECT_EQ(StaticObject::extraContentCivilian_xOffset->length, 64);
  EXPECT_EQ(StaticObject::extraContentRevolutionary_outfit->length, 32);
  // Variant 7 sways left and back; giver set 2 runs frames 5 to 8.
  EXPECT_EQ(StaticObject::extraContentCivilian_xOffset[7 * 8 + 3], -6);
  EXPECT_EQ(StaticObject::extraContentRevolutionary_outfit[2 * 8 + 4], 8);
}

}  // namespace
