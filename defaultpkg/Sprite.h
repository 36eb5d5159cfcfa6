#pragma once
// Everything of the world that stands on the grid but is not a tile. A
// sprite knows its location and cell, its place in the sprite list and in
// its cell's chain, and finds the sprites it touches through the chains of
// the cells around it.
#include "com/kestrovane/memory/Reference.h"
#include "java/lang/Object.h"

namespace defaultpkg {

class AppQELplim;

class Sprite : public java::lang::Object {
 public:
  // In the world: list, id table and cell chain.
  bool attached = false;
  Reference<AppQELplim> app;
  Reference<Sprite> previousAttached;
  Reference<Sprite> nextAttached;
  long long location = 0;
  char id = 0;
  // The cell byte this sprite covers: the id of the sprite below, or the
  // tile byte.
  char backgroundCell = 0;
  char col = 0;
  char row = 0;
  int x = 0;
  int y = 0;
  int viewX = 0;
  int viewY = 0;
  char kind = 0;
  long long vector = 0;
  bool visible = true;
  bool solid = true;
  int parameter = 0;

  Sprite(Reference<AppQELplim> app, char kind, long long vector, int parameter);
  ~Sprite() override;

  virtual bool circleCollision();
  virtual int getCollisionRadius();
  virtual void place(long long location);
  virtual void place(int col, int row);
  virtual void remove();
  virtual bool supportsCollisions();
  virtual bool handleCollisionWithSprite(Reference<Sprite> other);
  virtual void updateVisibility(int col, int row);
  virtual void checkCondition() = 0;
  virtual void paint() = 0;
  virtual void act() = 0;

  int getCol() const { return col; }
  int getRow() const { return row; }
  char getBackgroundCell() const { return backgroundCell; }
  void setBackgroundCell(char b) { backgroundCell = b; }
  void setLocation(long long location);
  void _attached();
  void _detached();
  void _tick();
  bool isEnemy() const;
  int getMinimumRequiredPlimSizeToTarget() const;
  Reference<Sprite> getNextAttached() const;
  Reference<Sprite> getPreviousAttached() const;
  Reference<Sprite> getNextSpriteInTheSameCell() const;
  char getBackgroundTile() const;
  bool isWithinReachCircle(Reference<Sprite> other, long long location, int extra);
  bool isWithinReachRectangle(Reference<Sprite> other, long long location);
  bool checkCollisionWithSpriteAndActIfCollided(Reference<Sprite> other, long long location);
  bool checkCollisionWithOtherSprites(long long location);
  bool checkCollisionWithOtherSprites(long long location, int range);

  static void _attachSprites(Reference<Sprite> a, Reference<Sprite> b);

 protected:
  Reference<Sprite> self() { return Reference<Sprite>(this); }
};

}  // namespace defaultpkg
