#pragma once
// A sprite that never moves: leech bots, gates, mission givers, race
// waypoints, letters and civilians. Created on a cell, it enters the world
// there at once.
#include "com/kestrovane/memory/ArrayReference.h"
#include "defaultpkg/Sprite.h"

namespace defaultpkg {

class StaticObject : public Sprite {
 public:
  // gameClock when a leech bot was last taken, -1 never.
  int collectedTime = -1;
  char markerCol = 0;
  char markerRow = 0;

  StaticObject(Reference<AppQELplim> app, char kind, int parameter, int col, int row);
  ~StaticObject() override;

  bool circleCollision() override;
  int getCollisionRadius() override;
  bool supportsCollisions() override;
  bool handleCollisionWithSprite(Reference<Sprite> other) override;
  void checkCondition() override;
  void paint() override;
  void act() override;
  virtual void __fieldInitializer();

  // Animation tables of the civilians and givers, for their painter.
  static com::kestrovane::memory::ArrayReference<int> extraContentCivilian_xOffset;
  static com::kestrovane::memory::ArrayReference<int> extraContentCivilian_yOffset;
  static com::kestrovane::memory::ArrayReference<int> extraContentCivilian_outfit;
  static com::kestrovane::memory::ArrayReference<int> extraContentCivilian_numFrames;
  static com::kestrovane::memory::ArrayReference<int> extraContentRevolutionary_xOffset;
  static com::kestrovane::memory::ArrayReference<int> extraContentRevolutionary_yOffset;
  static com::kestrovane::memory::ArrayReference<int> extraContentRevolutionary_outfit;
  static com::kestrovane::memory::ArrayReference<int> extraContentRevolutionary_numFrames;

  static void __staticInitializer();
  static void __staticFinalizer();

 private:
  bool isLeechBot() const;
};

}  // namespace defaultpkg
