// The sprite painters: static objects and enemies by their outfits, and the
// plim, a soft ball of ellipses that squashes with speed, rises when it
// jumps and bounces when it lands.
#include <algorithm>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/StaticObject.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

using A = AppQELplim;
using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
namespace lf = levelformat;

void AppQELplim::_initStatics_spritepaint() {}

void AppQELplim::_releaseStatics_spritepaint() {}

namespace {

constexpr int OUTFIT_LEECH_BOT = 109;
constexpr int OUTFIT_GATE = 110;
constexpr int OUTFIT_LETTER = 118;
constexpr int OUTFIT_GIVER = 120;
constexpr int OUTFIT_CIVILIAN = 122;
constexpr int OUTFIT_PLIM_UNDER = 123;
constexpr int OUTFIT_PLIM_TOP = 132;
constexpr int OUTFIT_SHADOW = 141;
constexpr int OUTFIT_PLIM_SHADOW = 169;
constexpr int WAYPOINT_RING_COLOR = 0xFFDD11;
constexpr int BATTLE_RING_COLOR = 0x9B5DA0;
constexpr int MISSION_TYPE_RACE = 0;
constexpr int MISSION_TYPE_COLOR_BUILDINGS = 2;
constexpr int MISSION_TYPE_BATTLE = 3;
// Also the divisor that scales the under pair in paint_Avatar, so a step k of 400 means full
// reach.
constexpr int UNDER_PAIR_MS = 400;
// Compared with the sum of the horizontal and vertical distances, so the tap zone is a diamond: 40
// across and 23 down is in, 40 and 24 is out.
constexpr int TAP_REACH = 63;

ArrayReference<int> table(std::initializer_list<int> values) {
  ArrayReference<int> a = new Array<int>(static_cast<int>(values.size()));
  int i = 0;
  for (int v : values) a[i++] = v;
  return a;
}

int plimViewX() { return A::avatar ? A::toViewX(A::avatar->location) : 0; }

}  // namespace

// The offset and outfit tables hold eight entries per set, and paint reads entry set * 8 + phase.
// The numFrames value bounds the phase and the rest of a row is padding: civilian set 3 has 5
// frames, so entries 24 to 28 are read and its last three are not. More than eight frames would
// run into the next set.
void StaticObject::__staticInitializer() {
  extraContentCivilian_numFrames = table({8, 8, 8, 5, 7, 5, 4, 6});
  extraContentCivilian_xOffset = table({0, 0, 0, 0, 0, 0, 0, 0,      //
                                        0, 0, 0, 0, 0, 0, 0, 0,      //
                                        0, 0, 0, 0, 0, 0, 0, 0,      //
                                        0, -3, -3, -6, -6, -3, -3, 0,  //
                                        0, 0, 0, 0, 0, 0, 0, 0,      //
                                        0, 0, 0, 0, 0, 0, 0, 0,      //
                                        0, 0, 0, 0, 0, 0, 0, 0,      //
                                        0, -4, -4, -6, -6, -2, -2, 0});
  extraContentCivilian_yOffset = table({0, -4, -7, -13, -11, -6, -2, 0,  //
                                        0, -4, -7, -13, -11, -6, -2, 0,  //
                                        0, -3, 0, -3, -7, -11, -6, -2,   //
                                        0, 0, 0, 0, 0, 0, 0, 0,          //
                                        0, -5, -12, -6, -2, 0, 0, 0,     //
                                        0, -1, -6, -3, 0, 0, 0, 0,       //
                                        0, 0, -1, -1, 0, 0, 0, 0,        //
                                        0, -1, -1, -1, -1, 0, 0, 0});
  extraContentCivilian_outfit = table({0, 0, 0, 0, 0, 0, 1, 1,  //
                                       0, 0, 0, 0, 0, 0, 1, 1,  //
                                       0, 0, 0, 0, 1, 1, 0, 0,  //
                                       0, 0, 1, 1, 0, 0, 0, 0,  //
                                       0, 0, 0, 0, 0, 1, 1, 0,  //
                                       0, 0, 1, 1, 0, 0, 0, 0,  //
                                       0, 0, 1, 1, 0, 0, 0, 0,  //
                                       0, 0, 1, 1, 0, 0, 0, 1});
  extraContentRevolutionary_numFrames = table({6, 5, 6, 5});
  extraContentRevolutionary_xOffset = table({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  extraContentRevolutionary_yOffset = table({0, -9, -15, -17, -13, -6, 0, 0,  //
                                             0, -3, -8, -4, 0, 0, 0, 0,       //
                                             0, -6, -16, -15, -10, -3, 0, 0,  //
                                             0, -7, -14, -10, -4, 0, 0, 0});
  extraContentRevolutionary_outfit = table({2, 0, 0, 1, 1, 1, 0, 0,  //
                                            3, 3, 4, 4, 3, 0, 0, 0,  //
                                            5, 5, 6, 7, 8, 5, 5, 5,  //
                                            9, 9, 10, 10, 10, 9, 9, 9});
}

void StaticObject::paint() {
  const Reference<A::Graphics>& g = A::graphics;
  const int x = A::toViewX(location);
  const int y = A::toViewY(location);
  switch (kind) {
    case lf::KIND_LEECH_BOT_YELLOW:
    case lf::KIND_LEECH_BOT_RED:
    case lf::KIND_LEECH_BOT_BLUE:
      // A collectedTime of -1 means not collected. After a collection the bot stays hidden up to
      // and including the moment collectedTime + leechBotRespawnTime.
      if (collectedTime != -1 && A::getGameTime() <= collectedTime + A::leechBotRespawnTime) return;
      A::drawOutfit(g, OUTFIT_LEECH_BOT, x, y, kind - lf::KIND_LEECH_BOT_YELLOW);
      return;
    case lf::KIND_GATE_A:
    case lf::KIND_GATE_B:
      A::drawOutfit(g, OUTFIT_GATE, x, y, kind - lf::KIND_GATE_A);
      return;
    case lf::KIND_REVOLUTIONARY: {
      if (A::missionStartTime == -1) A::paintCircleAround(x, y + 20, true);
      const int marker = A::getMarkerInsideGrid(markerCol, markerRow);
      // A giver whose marker is no longer a giver's (its mission is done)
      // idles with the default set rather than reading past the missions.
      const bool giver = marker >= lf::MARKER_REVOLUTIONARY && marker <= lf::MARKER_REVOLUTIONARY_LAST &&
                         A::missionTypes && marker - lf::MARKER_REVOLUTIONARY < A::missionTypes->length;
      const int type = giver ? A::missionTypes[marker - lf::MARKER_REVOLUTIONARY] : -1;
      // Other mission types, and the -1 of a figure without a mission, fall to set 0.
      const int set = type == MISSION_TYPE_RACE              ? 3
                      : type == MISSION_TYPE_COLOR_BUILDINGS ? 2
                      : type == MISSION_TYPE_BATTLE          ? 1
                                                             : 0;
      const int phase = A::visualGameTick % extraContentRevolutionary_numFrames[set];
      const int e = set * 8 + phase;
      const int dx = extraContentRevolutionary_xOffset[e];
      const int dy = extraContentRevolutionary_yOffset[e];
      int f = extraContentRevolutionary_outfit[e];
      // The sets use frames 0 to 10, so adding 11 picks the same pose from a second bank when the
      // plim is further right.
      if (plimViewX() > x) f += 11;
      // The shadow moves against the figure, which makes it seem to leave the ground. In set 3 at
      // phase 2, dy is -14: the figure is drawn at y + 6 and its shadow at y + 42.
      A::drawOutfit(g, OUTFIT_SHADOW, x - dx, y + 28 - dy);
      A::drawOutfit(g, OUTFIT_GIVER, x + dx, y + 20 + dy, f);
      return;
    }
    case lf::KIND_RACE_WAYPOINT:
      if (parameter == A::nextRaceWaypoint) A::drawBorders(x - 8, y - 8, 16, 16, 4, WAYPOINT_RING_COLOR, true);
      return;
    case lf::KIND_LETTER:
      A::drawOutfit(g, OUTFIT_LETTER, x, y, parameter);
      return;
    case lf::KIND_CIVILIAN: {
      // The casts keep marker positions above 127 from turning negative where char is signed.
      const int col = static_cast<unsigned char>(markerCol), row = static_cast<unsigned char>(markerRow);
      // The cell alone picks the set, so a civilian keeps its moves from one paint to the next.
      // Column 3, row 5 gives 24573 ^ 15930, whose low three bits are 5 ^ 2 = 7.
      const int v = ((col * 8191) ^ (row * 3186)) & 7;
      const int phase = A::visualGameTick % extraContentCivilian_numFrames[v];
      int dx = 0, dy = 0, f = 0;
      // A parameter of 0 leaves the civilian still on frame 0. Otherwise each set has two frames
      // from 2 * v + 1 on, so set 7 at phase 2 gives 1 + 14 + 1 = 16, the last one before the
      // second bank at 17.
      if (parameter != 0) {
        const int e = v * 8 + phase;
        dx = extraContentCivilian_xOffset[e];
        dy = extraContentCivilian_yOffset[e];
        f = extraContentCivilian_outfit[e] + 2 * v + 1;
      }
      if (plimViewX() > x) f += 17;
      A::drawOutfit(g, OUTFIT_SHADOW, x, y + 8 - dy);
      A::drawOutfit(g, OUTFIT_CIVILIAN, x + dx, y + dy, f);
      return;
    }
    default:
      return;
  }
}

void Unit::paint() {
  if (kind == lf::KIND_AVATAR) {
    paint_Avatar(plimMovementChangeTime, stopped);
    return;
  }
  const Reference<A::Graphics>& g = A::graphics;
  const int x = A::toViewX(location);
  const int y = A::toViewY(location);
  // The tap is tested while painting, so a held pointer calls jumpToTarget again on each paint.
  // The anchor brings the pointer into the same view coordinates as x and y.
  if (A::isPointerPressed() && A::targettedSprite.get() == this && A::avatar &&
      A::abs(A::px + A::currentAnchorX - x) + A::abs(A::py + A::currentAnchorY - y) <= TAP_REACH) {
    A::avatar->jumpToTarget();
  }
  if (kind == lf::KIND_GRIX_PATROL || kind == lf::KIND_GRIX_TROOP) {
    // A moving unit changes frame every 128 units of effect time and repeats after four; a zero
    // vector holds frame 0.
    int f = vector != 0 ? (A::getEffectTime() >> 7) & 3 : 0;
    if (heading >= 128 && heading <= 384) f += 4;
    A::drawOutfit(g, kind + 103, x, y, f);
    drawTargetIndicatorIfMissionTarget(x, y);
  } else if (kind == lf::KIND_VEHICLE || kind == lf::KIND_BIG_VEHICLE) {
    // Frame 2 covers a band of 63 on both sides of the view's centre line. With the centre at 160,
    // y = 223 gives frame 2, y = 224 gives 1 and y = 96 gives 0.
    const int d = A::viewCenterY - y;
    const int f = A::abs(d) <= 63 ? 2 : y > A::viewCenterY ? 1 : 0;
    A::drawOutfit(g, kind + 105, x, y, f);
  }
}

void Unit::drawTargetIndicatorIfMissionTarget(int x, int y) {
  if (A::missionStartTime == -1 || !A::missionTypes || !A::battleSpawningMarkers) return;
  const int m = A::currentMissionId;
  // The mission id indexes both tables below, so it must lie within each of them.
  if (m < 0 || m >= A::missionTypes->length || m >= A::battleSpawningMarkers->length) return;
  if (A::missionTypes[m] != MISSION_TYPE_BATTLE || parameter != A::battleSpawningMarkers[m] - lf::MARKER_BATTLE_SPAWN)
    return;
  A::graphics->setColor(BATTLE_RING_COLOR);
  // The box's corner, not its centre, sits on the unit.
  A::drawArc(A::graphics, x, y, 32, 32, 0, 360);
}

// Painting also advances state: the shown wobble, the speed deformation and the landing counter
// move one step per call, so an extra call in a frame would hurry them. W and H are reused as the
// layers shrink, which makes the order of the steps matter.
void Unit::paint_Avatar(int changeTime, bool isStopped) {
  const Reference<A::Graphics>& g = A::graphics;
  const int x = A::toViewX(location);
  const int y = A::toViewY(location);
  const int c = A::plimColor;
  const int h = heading;
  const int D = A::PLIM_DIAMETERS[A::plimSize];
  updateAvatarSpringModel();
  // The shown wobble goes half of the way to its target each paint: from 0 towards 100 it passes
  // 50, 75 and 87.
  for (int k = 0; k < 2; ++k)
    avatarWobbleVisualAmplitude[k] = (avatarWobbleVisualAmplitude[k] + avatarWobbleAmplitude[k]) >> 1;
  const int bw = D * (1023 - avatarWobbleVisualAmplitude[0]) >> 10;
  const int bh = D * (1023 - avatarWobbleVisualAmplitude[1]) >> 10;
  // 255 at rest, falling to 64 at the speed cap, where 255 * 192 >> 8 is 191.
  const int squash = 255 - ((std::min(currentSpeed >> 13, 255) * 192) >> 8);
  const bool onWater = A::isAvatarOnWater();
  if (c != A::COLOR_NONE && !onWater) A::paint_Avatar_Trails(location, A::GAME_COLORS[c]);

  ArrayReference<int>& def = avatarBySpeedDeformation;
  // Headings near the horizontal flatten the height, the others narrow the width, and the other
  // axis recovers towards 255. Each paint takes one eighth of the new value, so a sudden squash of
  // 64 moves 255 only to 231.
  if (h <= 63 || (h >= 193 && h <= 319) || h > 448) {
    def[1] = (7 * def[1] + squash) >> 3;
    def[0] = (7 * def[0] + 255) >> 3;
  } else {
    def[0] = (7 * def[0] + squash) >> 3;
    def[1] = (7 * def[1] + 255) >> 3;
  }
  const int w = bw * def[0] >> 8;
  const int hgt = bh * def[1] >> 8;

  int L = 0;
  if (jumpCounter >= 0 && jumpCounter < jumpDuration && jumpTarget) {
    // The elapsed share of the jump becomes an angle from 0 to about 255, half a turn, so the sine
    // lifts L and brings it back to the ground. Jumps of five steps or fewer reach half the
    // height.
    const int p = A::multiply(A::multiply(jumpCounter << 12, jumpDurationReciprocalFixed), 255 << 12);
    L = A::sin(p >> 12, jumpDuration <= 5 ? 127 : 255);
  }
  int W = w + (L * w >> 9);
  int H = hgt + (L * hgt >> 9);

  int yb = y;
  if (!onWater) {
    // The shadow slides left and down as the plim rises: s is 4 on the ground and 11 at L = 255.
    const int s = (((L >> 2) << 5) + 1024) >> 8;
    A::drawOutfit(g, OUTFIT_PLIM_SHADOW, x - s, y + s, 3 - A::plimSize);
    if (jumpLandingFlag) {
      // The landing swell fades by a sixteenth per paint. A width of 40 becomes 60 at n = 1 and 42
      // at n = 8, the step that clears the flag.
      const int n = ++jumpLandingCounter;
      if (n > 7) jumpLandingFlag = false;
      if (n != -1) {
        W += ((9 - n) << 4) * W >> 8;
        H += ((9 - n) << 4) * H >> 8;
      }
    }
    yb = y - ((L << 5) >> 8);
    g->setColor(A::PLIM_COLORS[c][0]);
    A::fillEllipse(g, x - (W >> 1), yb - (H >> 1), W - 1, H);
  }

  avatarHeading = h;
  // Adding 32 rounds the heading to the nearest of the directions 64 apart, and each direction
  // owns two frames: heading 40 gives direction 1 and B = 2.
  const int B = (A::normalizeAngle(h + 32) >> 6) * 2;
  for (int i = 0; i < 3; ++i) {
    const int o = -8 - 24 * i;
    // The shrinking builds up from layer to layer: a W of 64 becomes 56, 45 and then 33. The steps
    // after the loop work with this last, smallest size.
    W = W * (224 - 16 * i) >> 8;
    H = H * (224 - 16 * i) >> 8;
    const int centreX = x + A::cos(320, W * o >> 8);
    const int centreY = yb - A::sin(320, H * o >> 8);
    if (i == 0) {
      // The under pair grows out after a stop and shrinks away after a start.
      const int t = A::getEffectTime();
      // k stays -1 when there is no pair to draw. For a change at 1000 and a time of 1100, a
      // stopped plim has k = 100, a quarter out, and a moving one k = 300, still three quarters
      // out.
      int k = -1;
      if (isStopped) {
        k = std::min(t - changeTime, UNDER_PAIR_MS);
      } else if (t < changeTime + UNDER_PAIR_MS) {
        k = changeTime + UNDER_PAIR_MS - t;
      }
      if (k >= 0) {
        const int F = A::cos(h, H >> 2) * k / UNDER_PAIR_MS;
        const int G = A::sin(h, W >> 2) * k / UNDER_PAIR_MS;
        const int hw = (W >> 1) * k / UNDER_PAIR_MS;
        const int hh = (H >> 1) * k / UNDER_PAIR_MS;
        const int I = A::sin(h, hw * 230 >> 8);
        const int J = A::cos(h, hh * 230 >> 8);
        A::drawOutfit(g, OUTFIT_PLIM_UNDER + c, x + F - I, yb - G - J, B);
        A::drawOutfit(g, OUTFIT_PLIM_UNDER + c, x + F + I, yb - G + J, B + 1);
      }
    }
    g->setColor(A::PLIM_COLORS[c][i + 1]);
    A::fillEllipse(g, centreX - (W >> 1), centreY - (H >> 1), W, H);
  }

  // A cycle of 38 ticks. The white marks vanish while n is 1 and are small at 0 and 2; from 3 on
  // they are large, unless the plim is fast.
  const int n = (A::visualGameTick >> 1) % 19;
  if (n != 1) {
    const bool big = n >= 3 && currentSpeed <= SINGLE_PRESS_MAX_SPEED_LIMIT_FP;
    const int r = big ? 2 : 1;
    const int P = A::sin(h, (W >> 2) + 1), Q = A::cos(h, (H >> 2) + 1);
    const int Yo = A::cos(h, (H - r) >> 1), Zo = A::sin(h, (W - r) >> 1);
    const int gx[2] = {x - P + Yo - r, x + P + Yo - r};
    const int gy[2] = {yb - Q - Zo - r, yb + Q - Zo - r};
    g->setColor(0xFFFFFF);
    for (int k = 0; k < 2; ++k) {
      if (big) {
        // Two crossed bars make a 4 by 4 dot without its corners.
        A::fillRect(g, gx[k] + 1, gy[k], 2, 4);
        A::fillRect(g, gx[k], gy[k] + 1, 4, 2);
      } else {
        A::fillRect(g, gx[k], gy[k], 2, 2);
      }
    }
  }

  // B + 1 reaches 15 at most, so 16 starts a second bank, used for the two smallest sizes and at
  // high speed.
  const int f = B + (A::plimSize <= 1 || currentSpeed > SINGLE_PRESS_MAX_SPEED_LIMIT_FP ? 16 : 0);
  // R and S set the top pair apart across the heading, while Cx and Cy move it back towards the
  // trailing side.
  const int R = A::sin(h, (10 * W) >> 4), S = A::cos(h, (10 * H) >> 4);
  const int Cx = A::cos(h, H >> 1), Cy = A::sin(h, W >> 1);
  A::drawOutfit(g, OUTFIT_PLIM_TOP + c, x - R - Cx, yb - S + Cy, f);
  A::drawOutfit(g, OUTFIT_PLIM_TOP + c, x + R - Cx, yb + S + Cy, f + 1);
}

}  // namespace defaultpkg
