#pragma once
// A moving sprite: the plim and the enemies. The plim's movement state is
// kept in class statics, since there is only ever one plim.
#include "com/kestrovane/memory/ArrayReference.h"
#include "defaultpkg/Sprite.h"

namespace defaultpkg {

class Unit : public Sprite {
 public:
  // Where the unit goes at the end of this step; (-1, -1) none.
  long long nextLocation = 0;
  int heading = 0;
  bool blocked = false;

  static constexpr int MAX_SPEED_FP = 2179072;
  static constexpr int SINGLE_PRESS_MAX_SPEED_LIMIT_FP = 1089536;
  static constexpr int BOOST_ENERGY_FP = 921600;
  static constexpr int BOUNCE_AXIS_X = 0;
  static constexpr int BOUNCE_AXIS_Y = 1;
  static constexpr int GRIX_PATROL_ATTACK_RANGE = 100;
  static constexpr int GRIX_TROOP_ATTACK_RANGE = 130;

  static com::kestrovane::memory::ArrayReference<int> PLIM_SIZE_ACCELERATION_FACTOR_FP;
  static com::kestrovane::memory::ArrayReference<int> PLIM_SIZES;
  static com::kestrovane::memory::ArrayReference<char> GRIX_WALK_SPEED;
  static com::kestrovane::memory::ArrayReference<int> avatarWobblePhase;
  static com::kestrovane::memory::ArrayReference<int> avatarWobbleDampFactor;
  static com::kestrovane::memory::ArrayReference<int> avatarWobbleDampening;
  static com::kestrovane::memory::ArrayReference<int> avatarWobbleAmplitude;
  static com::kestrovane::memory::ArrayReference<int> avatarWobbleVisualAmplitude;
  static com::kestrovane::memory::ArrayReference<int> avatarBySpeedDeformation;
  static int avatarHeading;

  // The plim's movement state.
  static int currentSpeed;
  static int targetAngle;
  static int newHeadingAngle;
  static int nextMovementDirection;
  static bool boostPressed;
  static bool needsKeyReleaseBeforeNextAcceleration;
  static int slowCounter;
  static int lastBrakeDirection;
  static int lastKeyPressTime;
  static int lastKeyPressDirection;
  static int realX;
  static int realY;
  static int _lastCollisionTime;
  static int _lastCollisionTick;
  static int beforeCollisionHeading;
  static long long lastKnownCollisionFreePosition;
  static int lastSpeed;
  static bool stopped;
  static int plimMovementChangeTime;
  static Reference<Sprite> jumpTarget;
  static long long jumpStartLocation;
  static int jumpDuration;
  static int jumpCounter;
  static int jumpDurationReciprocalFixed;
  static bool jumpAgain;
  static bool jumpLandingFlag;
  static int jumpLandingCounter;

  Unit(char kind, int parameter);
  ~Unit() override;

  int getCollisionRadius() override;
  void remove() override;
  bool supportsCollisions() override;
  void checkCondition() override;
  void paint() override;
  // The painters (AppQELplim_spritepaint.cpp). The plim's painter moves its
  // visual state on, so it runs once per painted frame.
  void paint_Avatar(int changeTime, bool stopped);
  void drawTargetIndicatorIfMissionTarget(int x, int y);
  void act() override;
  virtual void __fieldInitializer();

  bool handleCollisionWithSprite(Reference<Sprite> other) override;

  // The plim (Unit_plim.cpp).
  // Puts the plim on the centre of the cell, standing, facing heading.
  void initializePlim(int col, int row, int heading);
  // Turning, friction, this step's displacement and its collisions; true
  // when the move was refused.
  bool checkConditionPlim();
  void handleKeys();
  // Jump progress, the commit of the new position, the cell and steering.
  void move();
  void updateNextMovementDirection();
  bool handleCollisionWhileMoving();
  bool isCollisionWithTileOrObject();
  bool handleTileCollision(long long newProbe, long long oldProbe, bool front, bool rightSide);
  // True when the obstacle broke and the plim passes.
  bool collideToMarker(int col, int row, int tile, int marker);
  void correctDirectionAfterCollision(int angle, bool slowDown, bool blockInput);
  void stopInstantly();
  void resolveStuck();
  void jumpToTarget();
  void jumpTowardsTarget(Reference<Sprite> target);
  // In game steps; 0 without a target.
  int getJumpAttackDuration();
  long long interpolateJumpPosition(int counter);
  bool isJumpAttack() const { return static_cast<bool>(jumpTarget); }
  // The plim picks up a leech bot of that colour index.
  void collectLeachBotOfColor(int color);

  // The enemies (Unit_enemies.cpp).
  // Offset from this enemy to the nearest thing it chases, (-1, -1) none.
  long long findClosestTarget();
  // DIR_ bits of the neighbour cells that stop a walk along heading.
  static int getCollisionDirection(int col, int row, int heading);
  // The chase, or only the contact test for a vehicle; true on a contact.
  bool checkConditionEnemy();
  bool handleCollisionAsEnemy(Reference<Sprite> other);
  // What a squashed enemy counts for, before it leaves the world.
  void countKill();

  static constexpr int SLOW_SPEED_FP = 327680;        // 80.0
  static constexpr int STEERING_ENERGY_FP = 819200;   // 200.0
  static constexpr int STEP_DIVISOR_FP = 204800;      // 50.0: speed per step
  static constexpr int INPUT_LOCK_MS = 120;
  static constexpr int BOOST_WINDOW_MS = 124;

  static void giveBouncingForceForAvatar(int axis, int force, int dampFactor);
  // Once per painted frame.
  static void updateAvatarSpringModel();
  static void setBoostPressed();
  // Effect particle painters (AppQELplim_effects.cpp).
  static void paintFxRevitalize(int slot);
  static void paintFxSmash(int slot, int count, int colorIndex);
  static void paintFxWaterSplash(int slot);
  static void paintFxBuildingHit(int slot);
  static void paintFxEndSplash(int slot);
  static void drawBasicParticlePuff(int slot, int x, int y, int progress, int rgb, int count, int spread, int size,
                                    bool stamp);
  // End of the effect particle painters.
  static void __staticInitializer();
  static void __staticFinalizer();
};

}  // namespace defaultpkg
