// The sprite engine: ids, the list order, the cell chains, the limit of 127
// sprites, one pass of all sprites, and the collision search.
#include <gtest/gtest.h>

#include <functional>

#include "defaultpkg/StaticObject.h"
#include "defaultpkg/Unit.h"
#include "game/WorldFixture.h"

namespace {

using namespace world_test;
using defaultpkg::StaticObject;
using defaultpkg::Unit;

// A sprite that records its turns and runs what a test gives it.
struct Probe : Sprite {
  Probe(char kind, std::vector<std::string>* log, std::string name)
      : Sprite(Reference<AppQELplim>(), kind, 0, 0), log(log), name(std::move(name)) {}
  // The turn is logged before the hook runs, so a sprite that removes itself in its hook still
  // leaves its line in the log.
  void checkCondition() override {
    log->push_back(name + " check");
    if (onCheck) onCheck();
  }
  void act() override {
    log->push_back(name + " act");
    if (onAct) onAct();
  }
  void paint() override {}
  int getCollisionRadius() override { return radius; }
  bool supportsCollisions() override { return true; }
  // Other sprites carry no name, so the log tells them apart by cell and kind. The return value
  // comes from answer, which lets a test decide per partner whether the meeting counts as a
  // collision.
  bool handleCollisionWithSprite(Reference<Sprite> other) override {
    log->push_back(name + " meets " + std::to_string(other->col) + "," + std::to_string(other->row) + " kind " +
                   std::to_string(other->kind));
    return answer(other.get());
  }
  // Borrowed from the fixture, so all probes of a test write into one log and the order between
  // them can be checked.
  std::vector<std::string>* log;
  std::string name;
  int radius = 0;
  std::function<void()> onCheck, onAct;
  // Answering false by default lets a search run on through all its candidates; a test that wants
  // it to stop early replaces this.
  std::function<bool(Sprite*)> answer = [](Sprite*) { return false; };
};

// Each test starts from a freshly loaded level of 12 by 12 cells of open ground. The engine's
// state lives in statics of A, which outlive a test, so some tests put a value back before they
// end.
class SpriteTest : public ::testing::Test {
 protected:
  SpriteTest() : world({openGround(12, 12)}) { world.load(); }
  // The world holds the sprite; the test keeps a holder too.
  Reference<Probe> probe(const std::string& name, int col, int row, char kind = 14) {
    Reference<Probe> p(new Probe(kind, &log, name));
    p->place(col, row);
    return p;
  }
  World world;
  std::vector<std::string> log;
};

// An id is the complement of its slot: slot 0 gives -1, slot 1 gives -2, slot 126 gives -127. Ids
// are therefore negative, and the search for a free slot begins at _nextSpriteIdTableIndex itself.
TEST_F(SpriteTest, IdsAreComplementsOfSlotsAndTheSearchCyclesPastSlot126) {
  // The plim took slot 0.
  ASSERT_EQ(A::avatar->id, -1);
  auto a = probe("a", 3, 3);
  EXPECT_EQ(a->id, -2);
  EXPECT_EQ(A::getSpriteForId(-2).get(), a.get());
  // Starting at 125, b takes slot 125 and c slot 126. For d the search wraps to 0, finds 0 and 1
  // taken and settles on slot 2, which is id -3.
  A::_nextSpriteIdTableIndex = 125;
  auto b = probe("b", 3, 3);
  auto c = probe("c", 3, 3);
  auto d = probe("d", 3, 3);
  EXPECT_EQ(b->id, -126);
  EXPECT_EQ(c->id, -127) << "slot 126 is the last used";
  EXPECT_EQ(d->id, -3) << "slots 0 and 1 are taken; the search wraps and goes on";
  // A freed slot is reused only when the search comes round to it.
  a->remove();
  // Slot 1 is free again, but the search stands at slot 2, where d is, and so finds slot 3 first.
  auto e = probe("e", 3, 3);
  EXPECT_EQ(e->id, -4);
}

TEST_F(SpriteTest, TheIdSearchGoesOnFromWhereTheLastLevelLeftIt) {
  auto a = probe("a", 1, 1);
  auto b = probe("b", 1, 2);
  EXPECT_EQ(b->id, -3);
  // Loading frees the slots but leaves the search index at 2, where b was. Slot 2 is now free, so
  // the new plim gets ~2 = -3.
  world.load();
  EXPECT_EQ(A::avatar->id, -3) << "a new level starts its ids at the slot the old one filled last";
  EXPECT_FALSE(a->attached);
  EXPECT_EQ(a->backgroundCell, 0);
}

// Enemies keep their order of adding, and any other sprite is linked directly behind the last
// enemy. The list grows from plim to s1, plim, then e1, s1, plim, then e1, s2, s1, plim, and so
// on.
TEST_F(SpriteTest, EnemiesComeFirstAndTheOthersInReverseOrderOfAdding) {
  auto s1 = probe("s1", 4, 4);
  A::createEnemySprite(9, 5, 5, -1);
  Sprite* e1 = A::_lastEnemySprite.get();
  auto s2 = probe("s2", 4, 5);
  A::createEnemySprite(10, 6, 6, -1);
  Sprite* e2 = A::_lastEnemySprite.get();
  auto s3 = probe("s3", 4, 6);
  Sprite* plim = A::avatar.get();
  EXPECT_EQ(World::list(), (std::vector<Sprite*>{e1, e2, s3.get(), s2.get(), s1.get(), plim}));
  EXPECT_EQ(A::_lastEnemy, 2);
  // Removing the last enemy must move _lastEnemySprite back to the enemy before it, since that is
  // the point where the next sprite is linked in.
  e2->remove();
  EXPECT_EQ(A::_lastEnemySprite.get(), e1);
  EXPECT_EQ(A::_lastEnemy, 1);
  e1->remove();
  EXPECT_FALSE(A::_lastEnemySprite);
  EXPECT_EQ(A::_lastEnemy, 0);
  auto s4 = probe("s4", 4, 7);
  EXPECT_EQ(World::list().front(), s4.get()) << "with no enemy left, new sprites go to the head";
}

// A cell holds the id of its top sprite, and each sprite keeps in backgroundCell what it covered:
// the id of the sprite below, or the tile byte at the bottom of the chain. Removal has to hand
// that value on, or the tile would be lost.
TEST_F(SpriteTest, CellChainsCloseOverALeavingSprite) {
  const char tile = A::getTile(7, 7);
  auto lower = probe("lower", 7, 7);
  auto upper = probe("upper", 7, 7);
  EXPECT_EQ(World::cell(7, 7), (std::vector<Sprite*>{upper.get(), lower.get()}));
  // The bottom sprite leaves from under another one, so the cell itself stays as it is and only
  // the link in upper changes.
  lower->remove();
  EXPECT_EQ(A::cells[7 + 7 * 12], upper->id);
  EXPECT_EQ(upper->backgroundCell, tile) << "the upper sprite now keeps the tile byte";
  auto again = probe("again", 7, 7);
  again->remove();
  EXPECT_EQ(A::cells[7 + 7 * 12], upper->id) << "the top leaves: the cell names the one below";
  upper->remove();
  EXPECT_EQ(A::cells[7 + 7 * 12], tile);
}

// A location packs x into its upper 32 bits, and a cell is 49152 units wide. Crossing a border
// takes the sprite out of the old chain and puts it on top of the new one.
TEST_F(SpriteTest, AMoverChangesChainsOnlyWhenItCrossesACellBorder) {
  auto stay = probe("stay", 2, 2);
  auto mover = probe("mover", 1, 2);
  auto other = probe("other", 2, 2);
  mover->setLocation(mover->location + (1LL << 32));  // one unit right, same cell
  EXPECT_EQ(World::cell(1, 2), (std::vector<Sprite*>{mover.get()}));
  // 2 * 49152 + 10 = 98314, which divides to column 2 and, at 1536 units per view pixel, to viewX
  // 64. The mover arrives last and so heads the chain, above other and stay.
  mover->setLocation(A::vector(2 * 49152 + 10, 2 * 49152 + 10));
  EXPECT_EQ(World::cell(2, 2), (std::vector<Sprite*>{mover.get(), other.get(), stay.get()}));
  EXPECT_TRUE(World::cell(1, 2).empty());
  EXPECT_EQ(mover->col, 2);
  EXPECT_EQ(mover->viewX, (2 * 49152 + 10) / 1536);
  // Just left of the grid col truncates to 0, so the sprite stands in the
  // chain of (0, 2), and leaves it again when it moves on.
  mover->setLocation(A::vector(-1, 2 * 49152));
  EXPECT_EQ(World::cell(2, 2), (std::vector<Sprite*>{other.get(), stay.get()}));
  EXPECT_EQ(mover->col, 0);
  EXPECT_EQ(World::cell(0, 2), (std::vector<Sprite*>{mover.get()}));
  mover->setLocation(A::vector(3 * 49152, 2 * 49152));
  EXPECT_EQ(World::cell(3, 2), (std::vector<Sprite*>{mover.get()}));
  EXPECT_TRUE(World::cell(0, 2).empty());
}

// With 127 sprites in the list a new civilian (kind 14) is turned away, while another object takes
// the place of a civilian, if one is left. The vectors hold references so that evicted objects can
// still be examined.
TEST_F(SpriteTest, AtTheLimitCiviliansAreRefusedOrEvicted) {
  std::vector<Reference<StaticObject>> civilians;
  for (int i = 0; i < 5; ++i) civilians.push_back(new StaticObject(Reference<AppQELplim>(), 14, 0, i, 1));
  std::vector<Reference<StaticObject>> gates;
  while (A::_spriteCount < 127) gates.push_back(new StaticObject(Reference<AppQELplim>(), 5, -1, 2, 3));
  Reference<StaticObject> refused(new StaticObject(Reference<AppQELplim>(), 14, 0, 5, 5));
  EXPECT_FALSE(refused->attached);
  EXPECT_EQ(A::_spriteCount, 127);
  // The gate pushes out one civilian and takes its place, so the count stays at 127. Four more
  // gates then use up the other four civilians, and the next one finds none to replace.
  Reference<StaticObject> gate(new StaticObject(Reference<AppQELplim>(), 5, -1, 6, 6));
  EXPECT_TRUE(gate->attached);
  EXPECT_FALSE(civilians.back()->attached) << "the first civilian of the list is the last one added";
  EXPECT_TRUE(civilians.front()->attached);
  for (int i = 0; i < 4; ++i) gates.push_back(new StaticObject(Reference<AppQELplim>(), 5, -1, 7, 7));
  for (auto& c : civilians) EXPECT_FALSE(c->attached);
  Reference<StaticObject> last(new StaticObject(Reference<AppQELplim>(), 5, -1, 8, 8));
  EXPECT_FALSE(last->attached) << "no civilian left to make room";
  EXPECT_EQ(A::_spriteCount, 127);
  // A refused enemy is neither counted nor the last enemy, so later
  // sprites are not linked behind a sprite outside the list.
  const int enemies = A::_lastEnemy;
  Sprite* lastEnemy = A::_lastEnemySprite.get();
  A::createEnemySprite(9, 9, 9, -1);
  EXPECT_EQ(A::_lastEnemy, enemies);
  EXPECT_EQ(A::_lastEnemySprite.get(), lastEnemy);
}

// The plim is removed first so that the list holds only probes and the log shows the whole pass.
// Added as c, b, a, they stand in the list as a, b, c.
TEST_F(SpriteTest, APassSkipsTheActOfARemovedSpriteAndEndsWhenTheNextWasRemoved) {
  A::avatar->remove();
  auto c = probe("c", 1, 1);
  auto b = probe("b", 2, 1);
  auto a = probe("a", 3, 1);
  // The holder b in the test keeps the sprite alive while its own hook is still running. Its
  // removal costs it the act, but c still gets its turn.
  b->onCheck = [&] { b->remove(); };
  A::tickSprites();
  EXPECT_EQ(log, (std::vector<std::string>{"a check", "a act", "b check", "c check", "c act"}));
  log.clear();
  auto d = probe("d", 4, 1);  // d, a, c
  // The removed sprite is now the one that was to follow d, so c, although still in the list, gets
  // no turn in this pass.
  d->onAct = [&] { a->remove(); };
  A::tickSprites();
  EXPECT_EQ(log, (std::vector<std::string>{"d check", "d act"})) << "a was next: the pass ends";
}

// The search reads the cells around the given position, row by row from the top and from left to
// right in a row, and follows each chain from its top sprite down. The mover stands in the chain
// of (5, 5) itself and is passed over.
TEST_F(SpriteTest, TheCollisionSearchGoesByRowsThenColumnsThenDownEachChain) {
  auto mover = probe("mover", 5, 5, 9);
  // More than eight cell widths, so distance rules out no neighbour and the log shows the order of
  // the search alone.
  mover->radius = 400000;
  // Sprites around the mover's next cell (5, 5), added in a scrambled order.
  for (auto [c, r] : {std::pair{6, 6}, {4, 5}, {5, 4}, {6, 4}, {4, 6}, {5, 5}}) {
    new StaticObject(Reference<AppQELplim>(), 5, -1, c, r);
  }
  new StaticObject(Reference<AppQELplim>(), 6, -1, 5, 4);  // on top of the gate at (5, 4)
  new StaticObject(Reference<AppQELplim>(), 5, -1, 8, 5);  // two cells away: outside the 3 x 3
  EXPECT_FALSE(mover->checkCollisionWithOtherSprites(A::getCellCenter(5, 5)));
  EXPECT_EQ(log, (std::vector<std::string>{"mover meets 5,4 kind 6", "mover meets 5,4 kind 5", "mover meets 6,4 kind 5",
                                           "mover meets 4,5 kind 5", "mover meets 5,5 kind 5", "mover meets 4,6 kind 5",
                                           "mover meets 6,6 kind 5"}));
  log.clear();
  // (4, 5) is fourth in the order, after the two sprites at (5, 4) and the one at (6, 4), so
  // nothing from (5, 5) on may be logged.
  mover->answer = [](Sprite* other) { return other->col == 4 && other->row == 5; };
  EXPECT_TRUE(mover->checkCollisionWithOtherSprites(A::getCellCenter(5, 5)));
  EXPECT_EQ(log.back(), "mover meets 4,5 kind 5") << "the first collision ends the search";
  mover->answer = [](Sprite* other) { return other->col == 8; };
  // The position passed in sets the centre, not the mover's own cell. Around column 6 the default
  // range covers columns 5 to 7, and a range of 2 covers 4 to 8.
  EXPECT_FALSE(mover->checkCollisionWithOtherSprites(A::getCellCenter(6, 5)));
  EXPECT_TRUE(mover->checkCollisionWithOtherSprites(A::getCellCenter(6, 5), 2)) << "a wider range reaches (8, 5)";
}

// The two centres are one cell, 49152 units, apart and the radii add up to 98304, so the bot is
// within reach both times. Only the mover's answer decides whether the bot's handler runs and
// stamps collectedTime.
TEST_F(SpriteTest, TheOthersHandlerRunsOnlyWhenTheMoversReportsAContact) {
  auto enemy = probe("enemy", 3, 3, 9);
  enemy->radius = 49152;
  Reference<StaticObject> bot(new StaticObject(Reference<AppQELplim>(), 2, -1, 4, 3));
  A::gameClock = 600;
  EXPECT_FALSE(enemy->checkCollisionWithOtherSprites(A::getCellCenter(3, 3)));
  EXPECT_EQ(bot->collectedTime, -1);
  enemy->answer = [](Sprite*) { return true; };
  EXPECT_TRUE(enemy->checkCollisionWithOtherSprites(A::getCellCenter(3, 3)));
  EXPECT_EQ(bot->collectedTime, 600) << "an enemy takes the leech bot away";
  // Taken at 600 with a respawn time of 5000, the bot is still away at 5600 and back at 5601: the
  // time must have passed, not just been reached.
  A::leechBotRespawnTime = 5000;
  A::gameClock = 5600;
  EXPECT_FALSE(bot->supportsCollisions());
  A::gameClock = 5601;
  EXPECT_TRUE(bot->supportsCollisions());
}

// The radii add up to 10000 + 49152 = 59152. A circle asks for a distance strictly below that sum;
// a square asks on each axis for an offset strictly below half of it, 29576.
TEST_F(SpriteTest, ReachTestsOfCirclesAndSquares) {
  auto mover = probe("mover", 0, 0, 9);
  mover->radius = 10000;
  Reference<StaticObject> civilian(new StaticObject(Reference<AppQELplim>(), 14, 0, 3, 3));  // circle 49152
  Reference<StaticObject> gate(new StaticObject(Reference<AppQELplim>(), 5, -1, 6, 6));      // square 49152
  const long long c = civilian->location, g = gate->location;
  const int reach = 59152, half = 59152 / 2;
  struct Case {
    long long at;
    bool circle, square;
  } cases[] = {
      {c + (static_cast<long long>(reach - 1) << 32), true, false},
      {c + (static_cast<long long>(reach) << 32), false, false},
      {A::add(c, A::vector(41826, 41826)), true, false},  // 41826 * sqrt 2 < 59152
      {A::add(c, A::vector(41827, 41827)), false, false},
      {A::add(g, A::vector(half - 1, half - 1)), false, true},
      {A::add(g, A::vector(half, 0)), false, false},
  };
  // Every position is tried against both objects. They stand three cells apart on each axis, so a
  // position near one is out of reach of the other.
  for (const Case& k : cases) {
    EXPECT_EQ(mover->isWithinReachCircle(civilian, k.at, 0), k.circle);
    EXPECT_EQ(mover->isWithinReachRectangle(gate, k.at), k.square);
  }
}

TEST_F(SpriteTest, StaticObjectsByKind) {
  struct Case {
    int kind, radius;
    bool circle, solid, collides;
  } cases[] = {{2, 49152, true, false, true},   {4, 49152, true, false, true},   {5, 49152, false, true, true},
               {6, 49152, false, true, true},   {7, 24576, true, true, true},    {8, 196608, true, false, false},
               {13, 196608, true, false, true}, {14, 49152, true, false, true}};
  // No waypoint is in turn at -1, which is why kind 8 is expected not to collide in the table.
  A::nextRaceWaypoint = -1;
  for (const Case& k : cases) {
    Reference<StaticObject> o(new StaticObject(Reference<AppQELplim>(), static_cast<char>(k.kind), 3, 2, 9));
    EXPECT_EQ(o->getCollisionRadius(), k.radius) << k.kind;
    EXPECT_EQ(o->circleCollision(), k.circle) << k.kind;
    EXPECT_EQ(o->solid, k.solid) << k.kind;
    EXPECT_EQ(o->supportsCollisions(), k.collides) << k.kind;
    EXPECT_EQ(o->markerCol, 2);
    EXPECT_EQ(o->location, A::getCellCenter(2, 9));
  }
  Reference<StaticObject> waypoint(new StaticObject(Reference<AppQELplim>(), 8, 3, 2, 9));
  A::nextRaceWaypoint = 3;
  EXPECT_TRUE(waypoint->supportsCollisions());
  A::missionFailed = true;
  waypoint->checkCondition();
  EXPECT_FALSE(waypoint->attached) << "a failed race takes its waypoints away";
  A::missionFailed = false;
}

// A handler's return value says whether the mover is stopped: false lets it through, even when the
// meeting has an effect, as with the letter, the civilian and the bot.
TEST_F(SpriteTest, ThePlimPassesLettersAndCiviliansAndStopsAtGates) {
  A::plimColor = 3;
  A::gameClock = 120;
  auto plim = A::avatar;
  Reference<StaticObject> letter(new StaticObject(Reference<AppQELplim>(), 13, 2, 5, 5));
  Reference<StaticObject> civilian(new StaticObject(Reference<AppQELplim>(), 14, 0, 8, 8));
  Reference<StaticObject> gate(new StaticObject(Reference<AppQELplim>(), 5, -1, 10, 2));
  Reference<StaticObject> bot(new StaticObject(Reference<AppQELplim>(), 3, -1, 2, 10));
  EXPECT_FALSE(letter->handleCollisionWithSprite(plim));
  EXPECT_FALSE(letter->attached);
  EXPECT_FALSE(civilian->handleCollisionWithSprite(plim));
  EXPECT_EQ(civilian->parameter, 1) << "a coloured plim paints the civilian";
  EXPECT_EQ(world.seam.calls.back(), "effect 1 in 7");
  Reference<Probe> grix = probe("grix", 9, 9, 10);
  EXPECT_FALSE(civilian->handleCollisionWithSprite(grix));
  EXPECT_EQ(civilian->parameter, 0) << "an enemy makes it paintable again";
  // The enemy has just set the parameter back to 0, so a 0 after this meeting shows that the dark
  // plim left it alone.
  A::plimColor = A::COLOR_DARK;
  civilian->handleCollisionWithSprite(plim);
  EXPECT_EQ(civilian->parameter, 0) << "the dark plim paints nobody";
  EXPECT_TRUE(gate->handleCollisionWithSprite(plim));
  EXPECT_FALSE(bot->handleCollisionWithSprite(plim));
  EXPECT_EQ(bot->collectedTime, 120);
}

TEST_F(SpriteTest, GiversLeaveWithTheirMarkerAndOnlyTheNextWaypointCounts) {
  A::setMarker(4, 4, 38);
  Reference<StaticObject> giver(new StaticObject(Reference<AppQELplim>(), 7, 38, 4, 4));
  giver->checkCondition();
  EXPECT_TRUE(giver->attached);
  // The high bit set on the same marker number is what marks the mission as finished; the giver
  // notices it at its next checkCondition.
  A::setMarker(4, 4, static_cast<char>(38 | 0x80));
  giver->checkCondition();
  EXPECT_FALSE(giver->attached) << "a finished mission takes its giver away";

  auto plim = A::avatar;
  Reference<StaticObject> first(new StaticObject(Reference<AppQELplim>(), 8, 0, 6, 6));
  Reference<StaticObject> second(new StaticObject(Reference<AppQELplim>(), 8, 1, 8, 6));
  A::nextRaceWaypoint = 0;
  EXPECT_FALSE(second->supportsCollisions());
  // The handler is called directly here. In a search, supportsCollisions already answers false for
  // a waypoint out of turn.
  EXPECT_TRUE(second->handleCollisionWithSprite(plim));
  EXPECT_TRUE(second->attached) << "a waypoint out of turn stays";
  EXPECT_TRUE(first->handleCollisionWithSprite(plim));
  EXPECT_FALSE(first->attached) << "the waypoint in turn vanishes when reached";
  A::nextRaceWaypoint = -1;
}

}  // namespace
