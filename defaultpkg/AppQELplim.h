#pragma once
// The game's application class. Nearly all of its state lives in class
// statics.
#include "com/kestrovane/memory/ArrayReference.h"
#include "com/kestrovane/memory/Reference.h"
#include "defaultpkg/Clock.h"
#include "java/lang/Object.h"

namespace defaultpkg {

class AppQELplim {
 public:
  // Game arithmetic
  //
  // Exact integer helpers; no floating point, so the world replays bit for
  // bit. Values are 32-bit and wrap. World values are 20.12 fixed point
  // (4096 is 1.0). A world vector packs x in the high and y in the low 32
  // bits of a 64-bit value, the halves independent. Angles have 512 steps
  // per turn, 0 along +x, 128 along +y.

  static constexpr int PIXEL_SIZE_FP = 1536;  // one screen pixel in world units
  static constexpr int CELL_SIZE_FP = 49152;  // one grid cell, 32 pixels

  // Quarter-wave sine, indices 0 to 128, 65536 is 1.0.
  static com::kestrovane::memory::ArrayReference<int> _sin;
  // State of the seeded effect generator.
  static int effect_randseed;

  // A new sine table, made by rotating a 64-bit vector in 24-bit fixed point
  // by pi/256 per entry, so every platform gets the same table.
  static com::kestrovane::memory::ArrayReference<int> _createSinTable();

  static int normalizeAngle(int a);
  static int addAngles(int a, int b);
  static int abs(int a);  // -2^31 stays -2^31
  static int max(int a, int b);
  static int min(int a, int b);
  // The lower bound is tested first, so lo wins when lo > hi.
  static int limitBetween(int v, int lo, int hi);

  static int intToFixed(int n);
  static int multiply(int a, int b);  // rounds toward minus infinity
  static int divide(int a, int b);    // truncates; b must not be 0
  static int sqrtI(int a);            // floor(sqrt(a)) for 0 <= a < 2^30
  static int sqrtF(int a);            // floor(sqrt(a * 4096))

  static long long vector(int x, int y);
  static int x(long long v);
  static int y(long long v);
  static long long add(long long a, long long b);
  static long long subtract(long long a, long long b);
  static int dotProduct(long long a, long long b);
  // A vector exactly `len` long is not shorter.
  static bool isShorterThan(long long v, int len);
  static int toViewX(long long v);
  static int toViewY(long long v);

  static int sin(int angle, int radius);
  static int cos(int angle, int radius);
  // Angle 128 gives (0, -radius), up the screen: the opposite sense of y
  // from angle().
  static long long polarToVector(int angle, int radius);
  static int angle(long long v);

  // Mix of two 0xRRGGBB colours, weight t/256 on c2; the top byte is 0.
  static int blendColors(int c1, int c2, int t);

  static void setRandomSeed(int s);
  // Depends only on the seed and the n passed, so seeded effects replay.
  static int getSeededRandom(int n);
  // 0 to n - 1 from the shared generator; n must not be 0.
  static int getPositiveRandom(int n);

  // Time
  //
  // The application clock, and game time in ms (60 per game step).
  static Reference<Clock> _clock;
  static int gameClock;

  static int getGlobalTime();
  static int getGameTime();

  // ---- View flow: handler, commands, lists, item frames ----
  // ---- end of view flow ----
};

}  // namespace defaultpkg
