// Effects: eight fixed slots of seeded particle puffs. A puff is redrawn
// every frame from its seed, so its particles fly outward smoothly as the
// effect's progress grows; smash puffs stamp their particles into the tile
// canvas once past half their life and end there.
#include <cstdlib>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Clock.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

using javax::microedition::lcdui::Graphics;

// Keeps particle effects in a fixed set of slots, spread over parallel arrays, and draws them.
// createEffect claims a free slot, and paint then picks the drawing by type, with progress from 0
// to 1024 worked out from the age packed beside the type. Each drawing reseeds the shared
// generator before its puff takes numbers from it, so the order of those calls fixes the picture.
void AppQELplim::_initStatics_effects() {}

void AppQELplim::_releaseStatics_effects() {}

namespace {

using A = AppQELplim;

int lifeOf(int type) { return type == A::FX_REVITALIZE || type == A::FX_WATER_SPLASH ? 700 : 1000; }

}  // namespace

// Storing the type alone leaves the upper half 0, so the age starts afresh. The effect count is
// left to createEffect.
void AppQELplim::initialize(int slot, int type, int x, int y, int seed, int param1) {
  _data[slot] = type & 0xFF;
  effectX[slot] = x;
  effectY[slot] = y;
  effParam0[slot] = seed;
  effParam1[slot] = param1;
}

// Replaces the low byte only, so the age carries on under the new type, though progress shifts if
// its life differs.
void AppQELplim::setType(int slot, int type) { _data[slot] = (_data[slot] & ~0xFF) | (type & 0xFF); }

// -1 marks the slot as free. The count drops without a test, so this must run just once for each
// live effect.
void AppQELplim::remove(int slot) {
  _data[slot] = -1;
  effectCount -= 1;
}

// The age sits in the upper 16 bits, and the unsigned cast keeps large ages from turning negative.
// With a life of 700, an age of 350 gives 350 * 1024 / 700 = 512, half way; older effects stay at
// 1024.
int AppQELplim::getPosition(int slot) {
  const int d = _data[slot];
  const long long age = static_cast<unsigned>(d) >> 16;
  const long long p = (age << 10) / lifeOf(d & 0xFF);
  return p < 1024 ? static_cast<int>(p) : 1024;
}

// Returns the slot used, or -1 when all are taken or the slot array does not exist. The search
// runs from the last slot down.
int AppQELplim::createEffect(int type, int x, int y, int seed, int param1) {
  if (effectCount > EFFECT_SLOT_COUNT - 1 || !_data) return -1;
  int slot = EFFECT_SLOT_COUNT - 1;
  while (slot >= 0 && _data[slot] != -1) --slot;
  if (slot < 0) return -1;
  initialize(slot, type, x, y, seed, param1);
  ++effectCount;
  // Told only after the slot is filled and counted.
  if (presentationSeam) presentationSeam->effectCreated(slot, type, x, y, seed, param1);
  return slot;
}

// The seed is drawn once here and then stays with the effect, which lets each frame repeat the
// same puff.
int AppQELplim::createEffect(int type, long long location) {
  return createEffect(type, x(location) / PIXEL_SIZE_FP, y(location) / PIXEL_SIZE_FP, getPositiveRandom(9999), 0);
}

// The colour index travels as param1, which paintFxBuildingHit reads back.
int AppQELplim::createSmashBot(long long location, int colorIndex) {
  return createEffect(FX_BUILDING_HIT, x(location) / PIXEL_SIZE_FP, y(location) / PIXEL_SIZE_FP,
                      getPositiveRandom(9999), colorIndex);
}

void AppQELplim::paint(int slot) {
  switch (_data[slot] & 0xFF) {
    case FX_REVITALIZE: Unit::paintFxRevitalize(slot); break;
    case FX_SMASH: Unit::paintFxSmash(slot, 12, 8); break;
    case FX_SMASH_GREY: Unit::paintFxSmash(slot, 12, 7); break;
    case FX_SMASH_SMALL: Unit::paintFxSmash(slot, 8, 7); break;
    case FX_WATER_SPLASH: Unit::paintFxWaterSplash(slot); break;
    case FX_BUILDING_HIT: Unit::paintFxBuildingHit(slot); break;
    case FX_END_SPLASH: Unit::paintFxEndSplash(slot); break;
    default: break;  // type 2 and unknown types draw nothing
  }
}

void Unit::paintFxRevitalize(int slot) {
  A::setRandomSeed(A::effParam0[slot]);
  const int p = A::getPosition(slot);
  // Shifting by 2 turns progress of 0 to 1024 into a blend weight of 0 to 256.
  const int rgb = A::blendColors(A::PARTICLE_COLORS[10], A::PARTICLE_COLORS[9], p >> 2);
  drawBasicParticlePuff(slot, A::effectX[slot], A::effectY[slot], p, rgb, 4, 21, 32, false);
}

void Unit::paintFxSmash(int slot, int count, int colorIndex) {
  A::setRandomSeed(A::effParam0[slot]);
  const int p = A::getPosition(slot);
  drawBasicParticlePuff(slot, A::effectX[slot], A::effectY[slot], p, A::PARTICLE_COLORS[colorIndex], count, 16, 64,
                        true);
}

void Unit::paintFxWaterSplash(int slot) {
  A::setRandomSeed(A::effParam0[slot]);
  const int p = A::getPosition(slot);
  drawBasicParticlePuff(slot, A::effectX[slot], A::effectY[slot], p, A::PARTICLE_COLORS[11], 3, 16, 32, false);
}

void Unit::paintFxBuildingHit(int slot) {
  A::setRandomSeed(A::effParam0[slot]);
  const int p = A::getPosition(slot);
  // The colour index comes from the world; one outside the table draws grey.
  const int c = A::effParam1[slot];
  const int rgb = c >= 0 && c < 12 ? A::PARTICLE_COLORS[c] : A::PARTICLE_COLORS[7];
  drawBasicParticlePuff(slot, A::effectX[slot], A::effectY[slot], p, rgb, 3, 21, 48, false);
}

void Unit::paintFxEndSplash(int slot) {
  const int p = A::getPosition(slot);
  // Three seeds derived from the stored one scatter the three colours differently, yet the same
  // way in each frame.
  const int seeds[3] = {A::effParam0[slot], A::effParam0[slot] + 666, A::effParam0[slot] + 999};
  for (int i = 0; i < 3; ++i) {
    A::setRandomSeed(seeds[i]);
    drawBasicParticlePuff(slot, A::effectX[slot], A::effectY[slot], p, A::PARTICLE_COLORS[i], 40, 16, 96, false);
  }
}

void Unit::drawBasicParticlePuff(int slot, int x, int y, int p, int rgb, int count, int spread, int size,
                                 bool stamp) {
  Reference<Graphics> g = A::graphics;
  Reference<Graphics> canvas = A::getTileCanvasGraphics();
  // Without a canvas a smash puff goes on drawing and keeps its slot.
  const bool stamping = stamp && p > 512 && canvas;
  if (stamping) canvas->setColor(rgb);
  const int highlight = A::blendColors(0xFFFFFF, rgb, 180);
  for (int i = 0; i < count; ++i) {
    // Each particle takes two seeded numbers, angle then distance; another seeded draw in this
    // loop would move the particles after it.
    const int a = A::getSeededRandom(512);
    const int r = size / 2 + A::getSeededRandom(size);
    int mx = A::sin(a, r);
    // The added fall grows with the square of progress: 4 at 512 and 16 at 1024, before the
    // scaling below.
    int my = A::cos(a, r) + ((p * p) >> 16);
    // The offset grows from a quarter to five quarters: an mx of 40 gives 10 at the start, 30 half
    // way and 50 at the end.
    mx = ((p * mx) >> 10) + (mx >> 2);
    my = ((p * my) >> 10) + (my >> 2);
    // The particle shrinks with progress, from 16 to 8 half way for a spread of 16, and never
    // below 1.
    const int t = A::limitBetween(((1024 - p) * spread) >> 10, 1, 999);
    if (t > 3) {
      g->setColor(rgb);
      A::fillEllipse(g, x + mx - t / 2, y + my - t / 2, t, t);
    }
    g->setColor(highlight);
    // Moves the half-size highlight up and left of the centre: for t 16, q is 6 and the spot spans
    // -6 to 2.
    const int q = (t >> 3) + (t >> 2);
    A::fillEllipse(g, x + mx - q, y + my - q, t / 2, t / 2);
    if (stamping) {
      const int v = A::limitBetween(A::getPositiveRandom(8) + 8, 1, 99);
      const int sx = x + mx - v / 2;
      const int sy = y + my - v / 2;
      // The canvas is addressed modulo its size, so a point far from the view would land on an
      // unrelated place in it.
      if (std::abs(A::viewCenterX - sx) < CItem::BACKGROUND_WIDTH / 2 &&
          std::abs(A::viewCenterY - sy) < CItem::BACKGROUND_HEIGHT / 2) {
        A::fillEllipse(canvas, sx % A::CANVAS_WIDTH, sy % A::CANVAS_HEIGHT, v, v);
      }
    }
  }
  // Freed only after the loop, once each particle has had its turn; a slot kept alive would stamp
  // again in the next frame.
  if (stamping) A::remove(slot);
}

}  // namespace defaultpkg
