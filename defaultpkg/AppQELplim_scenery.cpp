// The campaign status screen's city panorama and its gauge. Everything is
// drawn from seeded hashes and the panorama's frame counter, so it is stable
// from frame to frame; the building rows keep scrolling from one visit of
// the screen to the next, and nothing moves while the application is
// suspended.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CFonts.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/Clock.h"
#include "defaultpkg/Config.h"
#include "java/lang/StringBuffer.h"

namespace defaultpkg {

using java::lang::String;
using javax::microedition::lcdui::Graphics;

// Paints a city skyline from back to front (sky, sun, clouds, four building rows) and, separately,
// a needle gauge with a padded score. The painters share effect_randseed: each one that needs
// repeatable shapes sets it first, so the order of its draws decides the picture. What moves
// between frames lives in the per-row arrays below and in revolutionStatusAnimationTick, and the
// painters advance these themselves unless suspended() holds. Painting twice in one frame would
// therefore double the speed.
int AppQELplim::buildingLayerSeed[4] = {6000, 7000, 8000, 9000};
int AppQELplim::buildingLayerScroll[4] = {0, 0, 0, 0};
// The colour from which the row's first visible building derives its own, kept so that scrolling
// does not recolour the row.
int AppQELplim::buildingLastSwitchColor[4] = {0, 0, 0, 0};
int AppQELplim::buildingLayerFireworkSeed[4] = {2222, 3333, 4444, 5555};

// Repeats the values of the definitions above, since those apply only once per process; change
// both together.
void AppQELplim::_initStatics_scenery() {
  static constexpr int seeds[4] = {6000, 7000, 8000, 9000};
  static constexpr int fireworkSeeds[4] = {2222, 3333, 4444, 5555};
  for (int r = 0; r < 4; ++r) {
    buildingLayerSeed[r] = seeds[r];
    buildingLayerScroll[r] = 0;
    buildingLastSwitchColor[r] = 0;
    buildingLayerFireworkSeed[r] = fireworkSeeds[r];
  }
}

void AppQELplim::_releaseStatics_scenery() {}

namespace {

using A = AppQELplim;

constexpr int OUTFIT_GAUGE_DIAL = 105;
constexpr int NEEDLE_COLOR = 0x493A17;
constexpr int HAZE_COLOR = 0x8A8A88;
constexpr int SCORE_DIGITS = 7;

// Multiplies unsigned, so a large tick wraps instead of overflowing a signed int.
int mul32(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// The seeded hash, unmasked.
int hash(int s) {
  const std::uint32_t k = 0xDEECE66Du;
  return static_cast<int>((static_cast<std::uint32_t>(s) ^ k) * k + 11u);
}

int R(int n) { return A::getSeededRandom(n); }

// One step of the seeded generator, masked.
int masked(int m) {
  A::effect_randseed = static_cast<int>(static_cast<std::uint32_t>(A::effect_randseed) + 1u);
  return hash(A::effect_randseed) & m;
}

// Each channel of c times a / 256, red and blue together.
int scale(int c, int a) {
  // 64 bits, because 0xFF00FF times 256 does not fit an int. The masks drop what one channel
  // spills towards the next: 0x804020 at 128 gives 0x402010.
  long long rb = (static_cast<long long>(c & 0xFF00FF) * a) >> 8;
  long long g = (static_cast<long long>(c & 0xFF00) * a) >> 8;
  return static_cast<int>((rb & 0xFF00FF) | (g & 0xFF00));
}

// from + (to - from) x t / 256 per channel.
int blend(int from, int to, int t) {
  // With t from 0 (from) to 256 (to) each channel stays between its two ends, so a negative
  // difference never borrows from its neighbour.
  long long rb = (from & 0xFF00FF) + (((static_cast<long long>(to & 0xFF00FF) - (from & 0xFF00FF)) * t) >> 8);
  long long g = (from & 0xFF00) + (((static_cast<long long>(to & 0xFF00) - (from & 0xFF00)) * t) >> 8);
  return static_cast<int>((rb & 0xFF00FF) | (g & 0xFF00));
}

bool suspended() { return A::_applicationSuperState == A::SUPER_STATE_SUSPENDED; }

// |v| mod n as the platform computes it: the magnitude of the lowest int
// stays negative.
int magnitudeMod(int v, int n) {
  int m = v == INT_MIN ? v : (v < 0 ? -v : v);
  return m % n;
}

}  // namespace

void AppQELplim::drawParallaxCity(int light, bool rain, bool fireworks) {
  const long long a = light;
  // Light 0 gives a black top, light 255 gives 0x54E1FB.
  const int top = static_cast<int>(((a * 0x5500FC >> 8) & 0xFF00FF) | ((a * 0xE2) & 0xFF00));
  const int bottom =
      static_cast<int>((((a * 0xAF00BE >> 8) + 0x440041) & 0xFF00FF) | (((a * 0xBD00 >> 8) + 0x3B00) & 0xFF00));
  drawSky(graphics, top, bottom);
  paintSun(graphics, light);
  paintClouds(graphics, 4, light);
  for (int r = 0; r < 4; ++r) paintBuildingRow(graphics, r, light, rain, fireworks);
}

void AppQELplim::drawSky(Reference<Graphics> g, int top, int bottom) {
  const int n = 2 * ch / 5;
  for (int y = 0; y < n; y += 2) {
    // With ch 300, n is 120 and the band at y 60 gets t 128, halfway between the colours.
    g->setColor(blend(top, bottom, y * 256 / n));
    fillRect(g, 0, y, CItem::BACKGROUND_WIDTH, 2);
  }
}

void AppQELplim::paintSun(Reference<Graphics> g, int light) {
  const int x = cw >> 2;
  // Full light puts the sun an eighth of the way down the screen; as light falls it sinks and
  // shrinks from 63 pixels to 32.
  const int y = (ch * (255 - light) >> 8) + (ch >> 3);
  const int d = (light * 32 >> 8) + 32;
  g->setColor(0xFFFF99);
  fillEllipse(g, x - (d >> 1), y - (d >> 1), d, d);
  const int inner = 5 * d / 6;
  g->setColor(0xFFFFFF);
  fillEllipse(g, x - (inner >> 1), y - (inner >> 1), inner, inner);
}

void AppQELplim::paintClouds(Reference<Graphics> g, int layers, int light) {
  const int rowH = ch / 3;
  const int step = rowH / layers;
  effect_randseed = 666;
  for (int L = 1; L <= layers; ++L) {
    const int t = std::min(80 * (L - 1), 255);
    const int rb = (((t * 0xAA0003) >> 8) + 0x5500FC) & 0xFF00FF;
    const int gg = (((t * 0x1D00) >> 8) + 0xE200) & 0xFF00;
    g->setColor(scale(rb | gg, light));
    for (int i = 0; i < 3; ++i) {
      // paintCloud reseeds the shared generator, so from the second cloud on this seed is whatever
      // the previous cloud left. The chain still repeats each frame because it starts at 666.
      const int s = effect_randseed;
      effect_randseed = s + 1;
      const int span = cw + 64 * L;
      // Layer L drifts 2L - 1 pixels per tick, and x runs from span right of the cloud's slot to
      // span left of it before wrapping. With cw 240 and L 1, span is 304 and the first cloud goes
      // from 384 down to -223.
      const int u = mul32(2 * L - 1, revolutionStatusAnimationTick) % (2 * span);
      const int x = (i + 1) * (cw / 3) + span - u;
      const int y = (rowH - L * step) + (hash(s + 1) & 31) + (ch >> 4) - 16;
      paintCloud(g, x, y, (L - 1) + i, 33 + 32 * (L - 1), light, 200 - (light >> 1));
    }
  }
  if (!suspended()) ++revolutionStatusAnimationTick;
}

void AppQELplim::paintCloud(Reference<Graphics> g, int x, int y, int seed, int size, int, int scl) {
  effect_randseed = seed;
  for (int k : {383, 298, 213}) {
    const int r1 = R(2 * size);
    const int r2 = R(2 * size);
    // w and h carry 8 fraction bits, so >> 8 is the full size and >> 9 half of it. Size 33 with k
    // 383 and scl 200 gives an ellipse of 76 by 17. The colour is the one the caller has set.
    const int w = ((2 * size * k) >> 8) * scl;
    const int h = ((k * (size >> 1)) >> 8) * scl;
    fillEllipse(g, x - (w >> 9) + (scl * (r1 - size) >> 8), y - (h >> 9) + (scl * ((r2 - size) >> 2) >> 8), w >> 8,
                h >> 8);
  }
}

void AppQELplim::paintBuildingRow(Reference<Graphics> g, int row, int light, bool rain, bool fireworks) {
  // The integer division gives an eighth, a quarter, a half and again a half of the screen width
  // for rows 0 to 3.
  const int maxW = Config::SCREEN_WIDTH / (8 / (row + 1));
  const int minW = maxW >> 2;
  const int baseY = 2 * ch / 5 + 48 * row;
  effect_randseed = buildingLayerSeed[row];
  const int scroll = buildingLayerScroll[row];
  int color = buildingLastSwitchColor[row];
  // Start block 5 gives (5 - 1) / 4 = 1, so with district 2 only row 1 is lit, apart from row 3
  // during fireworks.
  const bool lit = row >= (revolutionStartBlock - 1) / 4 &&
                   (row < currentRevolutionDistrict || (row == 3 && fireworks));
  const int shade = lit ? 31 : (255 - (light >> 1)) >> 2;
  const int dim = shade * row;
  int firstW = 0;
  int firstColor = 0;
  bool first = true;
  // Runs one first-building width past the screen, because the row is shifted left by its scroll.
  for (int pos = 0; first || pos < firstW + Config::SCREEN_WIDTH;) {
    const int w = minW + R(maxW - minW);
    const int top = baseY - R(48);
    // Ends at the next row's baseY, which that row's buildings reach or rise above, so no gap
    // shows between rows.
    const int bottom = row == 3 ? ch : baseY + 48;
    const int hgt = bottom - top;
    color = getNextBuildingColor(color, lit);
    if (first) {
      firstW = w;
      firstColor = color;
      first = false;
    }
    const int rgb = color & 0xFFFFFF;
    const int side = scale((rgb >> 1) & 0x7F7F7F, 256 - dim);
    const int face = scale(rgb, 256 - dim);
    const int x = pos + scroll;
    const int body = lit ? hgt : hgt / 2;
    g->setColor(side);
    fillRect(g, x, top, w, body);
    if (!lit) fillGradientRect(g, x, top + hgt / 2, w, hgt / 2, side, HAZE_COLOR);
    // The face takes two thirds of the width, plus a share that grows with the distance from the
    // screen's centre and with nearness. In row 3 with w 60 and maxW 120, a centre 80 pixels to
    // the right gives 5 + 40 = 45, and 80 to the left gives 35.
    const int fw = w * ((((x + w / 2) - cw / 2) >> 3) / (4 - row)) / maxW + 2 * w / 3;
    g->setColor(face);
    fillRect(g, x, top, fw, body);
    if (!lit) fillGradientRect(g, x, top + hgt / 2, fw, hgt / 2, face, HAZE_COLOR);
    pos += w;
  }
  // Drawn before the next row, so nearer buildings cover this row's rain and fireworks.
  if (rain) paintRain(g, row, light);
  if (fireworks && row != 3) paintFirework(g, ((40 * row + tickNumber) * 11) % 1024, baseY, row);
  if (!suspended()) {
    const int gone = scroll < 0 ? -scroll : scroll;
    // Once the first building is off the left edge, the row starts from the second. Adding 3 to
    // the seed skips one building only while each building takes exactly three generator steps,
    // getNextBuildingColor included.
    if (gone >= firstW) {
      buildingLayerScroll[row] = firstW - gone;
      buildingLayerSeed[row] += 3;
      buildingLastSwitchColor[row] = firstColor;
    }
    buildingLayerScroll[row] -= 2 * (row + 1);
  }
}

void AppQELplim::paintRain(Reference<Graphics> g, int row, int light) {
  effect_randseed = 10 * row + 99993;
  const int drops = ((255 - light) * 16) >> 8;
  const int len = 32 * row + 32;
  const int dy = len >> 3;
  const int t = row * 256 / 3;
  const int base = ((((t * 0x9E0003) >> 8) + 0x5500FC) & 0xFF00FF) | ((((t * 0x1600) >> 8) + 0xE200) & 0xFF00);
  g->setColor(blend(0x112B31, base, light));
  const int tick = revolutionStatusAnimationTick;
  for (int i = 0; i < drops; ++i) {
    // The range is dy longer than the screen, so a streak leaves the bottom before it wraps to the
    // top.
    const int y = (R(ch) + mul32(mul32(tick, row + 1), ch / 30)) % (dy + ch);
    const int x = (R(cw) + mul32(mul32(tick, row + 1), cw / 80)) % cw;
    drawLine(g, x, y, x - (len >> 5), y - dy - 1);
  }
}

void AppQELplim::paintFirework(Reference<Graphics> g, int phase, int baseY, int row) {
  effect_randseed = buildingLayerFireworkSeed[row];
  const int sparks = 15 + R(15);
  // The first half of the cycle is the pause. Changing the seed here gives the next rocket a new
  // path, and leaving it alone afterwards keeps that path fixed during the flight.
  if (phase < 512) {
    if (!suspended()) ++buildingLayerFireworkSeed[row];
    return;
  }
  const int q = phase - 512;
  const int rise = std::min(4 * q, 1024);
  const int x0 = (cw >> 2) + R(cw >> 1);
  const int x1 = R(cw);
  const int y1 = 32 + R(ch >> 2);
  const int ground = baseY + 128;
  const int x = x0 - ((x0 - x1) * rise >> 10);
  const int y = ground - ((ground - y1) * rise >> 10);
  if (2 * q < 512) {
    g->setColor(0xFFC121);
    drawLine(g, x, y, x + ((x0 - x1) >> 2), y + ((ground - y1) >> 2));
    g->setColor(0xFFE49F);
    drawLine(g, x + 1, y, x + ((x0 - x1) >> 3) + 1, y + ((ground - y1) >> 3));
    g->setColor(0xFFFFFF);
    fillRect(g, x - 1, y - 1, 3, 3);
    return;
  }
  // The climb ends at q 256; from there e grows from 0 to at most 1020 as the burst spreads, sinks
  // by up to 31 pixels and its sparks shrink. Phase 868 gives q 356 and e 400.
  const int e = 2 * (2 * q - 512);
  const int c = GAME_COLORS[R(5)];
  const int maxR = R(160) + 1;
  const int gravity = (((e >> 2) * (e >> 2)) * 32) >> 16;
  for (int i = 0; i < sparks; ++i) {
    const int ang = masked(511);
    const int rad = 64 + R(maxR);
    const int sx = A::sin(ang, rad) * e >> 10;
    const int sy = (A::sin(ang + 128, rad) * e >> 10) + gravity;
    const int z = masked(15) * (1024 - e);
    // Unseeded, so the sparks flicker.
    const int b = magnitudeMod(Clock::nextRandomInt(), 191) + 64;
    g->setColor(blend(0xFFFFFF, c, b));
    fillRect(g, x + sx - (z >> 11), y + sy - (z >> 11), (z >> 10) + 1, (z >> 10) + 1);
    if (z >> 11 > 0) {
      g->setColor(0xFFFFFF);
      fillRect(g, x + sx - (sx >> 2) - ((z >> 10) >> 2), y + sy - (sy >> 2) - ((z >> 10) >> 2), z >> 11, z >> 11);
    }
  }
}

void AppQELplim::paintGauge(int percent, int score) {
  const int cx = cw >> 1;
  const int c = REVOLUTION_STATUS_SCREEN_CENTER;
  drawOutfit(graphics, OUTFIT_GAUGE_DIAL, cx, c, 0);
  const int now = getGlobalTime();
  // Capped at _timeout, after which the needle stands still.
  const int e = std::min(now - _entryTime, _timeout - _entryTime);
  int v;
  if (e < 2000) {
    // The needle waits until 500, then sweeps until 2000: at 1250 with 80 per cent, f is 40.
    const int f = percent * (e - 500) / 1500;
    v = f < 1 ? 0 : 384 * f;
  } else {
    v = 384 * percent;
  }
  // 512 units make a turn: 0 per cent is 320, 50 is 128 (straight up) and 100 wraps to 448.
  // 0x3C000 is a 60 pixel needle with 12 fraction bits.
  const int ang = (320 - v / 100) & 511;
  const int tipX = (A::sin(ang + 128, 0x3C000) + cx * 4096) >> 12;
  const int tipY = ((c * 4096 - A::sin(ang, 0x3C000)) >> 12) - 22;
  graphics->setColor(NEEDLE_COLOR);
  drawLine(graphics, cx, c - 22, tipX, tipY);
  // A second line to the same tip makes the needle taper.
  drawLine(graphics, cx - 1, c - 22, tipX, tipY);
  sb->setLength(0);
  sb->append(score);
  const int zero = 0;
  while (sb->length() < SCORE_DIGITS) sb->insert(0, zero);
  drawString(CFonts::DEFAULT, sb->toString(), cx, c + 28, 3);
}

}  // namespace defaultpkg
