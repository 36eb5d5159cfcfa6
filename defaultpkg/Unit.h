#pragma once
// A moving world object: the plim and the enemies.
//
// For now it has its position and the entry points the frame and the input
// code call; the world brings the movement and the rules.
#include "java/lang/Object.h"

namespace defaultpkg {

class Unit : public java::lang::Object {
 public:
  // World position, x in the high and y in the low 32 bits.
  long long location = 0;

  static bool boostPressed;

  Unit() = default;
  ~Unit() override;

  void updateNextMovementDirection();
  void handleKeys();
  // The plim picks up a leech bot of that colour index.
  void collectLeachBotOfColor(int color);

  static void setBoostPressed();
  static void __staticInitializer();
  static void __staticFinalizer();
};

}  // namespace defaultpkg
