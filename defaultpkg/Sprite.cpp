/*
 * Keeps a sprite's fixed-point location and the cell and view coordinates derived from it in step,
 * and tests the sprite against others near a given location. Sprites in one cell form a chain
 * through their background cell bytes: a negative byte is the id of the sprite below, any other is
 * the tile that ends the chain. The collision search walks the chains of the surrounding cells,
 * tests reach and then lets both sprites react. Moves are passed on to the application only while
 * the sprite is attached.
 */
#include "defaultpkg/Sprite.h"

#include "defaultpkg/AppQELplim.h"

namespace defaultpkg {

using A = AppQELplim;

Sprite::Sprite(Reference<AppQELplim> app, char kind, long long vector, int parameter)
    : app(app), kind(kind), vector(vector), parameter(parameter) {}

Sprite::~Sprite() {
  nextAttached.release();
  previousAttached.release();
  app.release();
}

bool Sprite::circleCollision() { return true; }

int Sprite::getCollisionRadius() { return 0; }

void Sprite::place(long long where) {
  // Set before the sprite is added, so that it enters the world at its new cell.
  setLocation(where);
  A::_addSprite(self());
}

void Sprite::place(int c, int r) { place(A::getCellCenter(c, r)); }

void Sprite::remove() {
  if (attached) A::_removeSprite(self());
}

bool Sprite::supportsCollisions() { return false; }

bool Sprite::handleCollisionWithSprite(Reference<Sprite>) { return true; }

void Sprite::updateVisibility(int c, int r) {
  // One cell beyond each edge still counts as visible: with columns 5 to 12 on screen, 4 and 13
  // pass and 3 does not.
  visible = c >= A::firstVisibleCol - 1 && c <= A::lastVisibleCol + 1 && r >= A::firstVisibleRow - 1 &&
            r <= A::lastVisibleRow + 1;
}

void Sprite::setLocation(long long v) {
  if (v == location) return;
  long long old = location;
  location = v;
  x = A::x(v);
  y = A::y(v);
  // Plain truncation here; the grid's own rule for negatives is toColOrRow.
  col = static_cast<char>(x / A::CELL_SIZE_FP);
  row = static_cast<char>(y / A::CELL_SIZE_FP);
  viewX = x / A::PIXEL_SIZE_FP;
  viewY = y / A::PIXEL_SIZE_FP;
  // Comes last, when all derived fields are new; the old location is passed along because the
  // sprite no longer holds it.
  if (attached) A::_movingSprite(self(), old);
}

void Sprite::_attached() { attached = true; }

void Sprite::_detached() {
  attached = false;
  previousAttached.release();
  nextAttached.release();
}

void Sprite::_tick() { act(); }

// Relies on the order of the kind codes: whatever lies between these two counts as an enemy.
bool Sprite::isEnemy() const { return kind >= levelformat::KIND_GRIX_PATROL && kind <= levelformat::KIND_BIG_VEHICLE; }

int Sprite::getMinimumRequiredPlimSizeToTarget() const {
  if (kind == levelformat::KIND_VEHICLE) return 2;
  if (kind == levelformat::KIND_BIG_VEHICLE) return 3;
  return 0;
}

Reference<Sprite> Sprite::getNextAttached() const {
  Reference<Sprite> s = nextAttached;
  while (s && !s->attached) s = s->nextAttached;
  return s;
}

Reference<Sprite> Sprite::getPreviousAttached() const {
  Reference<Sprite> s = previousAttached;
  while (s && !s->attached) s = s->previousAttached;
  return s;
}

Reference<Sprite> Sprite::getNextSpriteInTheSameCell() const {
  if (backgroundCell >= 0) return Reference<Sprite>();
  return A::getSpriteForId(backgroundCell);
}

char Sprite::getBackgroundTile() const {
  // Follows the ids down to the tile: a sprite covering id -5, which covers id -9, which covers
  // tile 12, gives 12. Each id on the way must resolve to a sprite.
  char b = backgroundCell;
  while (b < 0) b = A::getSpriteForId(b)->backgroundCell;
  return b;
}

bool Sprite::isWithinReachCircle(Reference<Sprite> other, long long where, int extra) {
  if (!other->attached) return false;
  long long dx = static_cast<long long>(A::x(where)) - other->x;
  long long dy = static_cast<long long>(A::y(where)) - other->y;
  // Squares are compared, which saves the root. Two radii of 49152 with no extra reach 98304, and
  // centres exactly that far apart do not touch.
  long long reach = static_cast<long long>(getCollisionRadius()) + other->getCollisionRadius() + extra;
  return dx * dx + dy * dy < reach * reach;
}

bool Sprite::isWithinReachRectangle(Reference<Sprite> other, long long where) {
  if (!other->attached) return false;
  // Half the sum is the reach on each axis, so two radii of 49152 reach only 49152 here, half as
  // far as in the circle test.
  long long h = (static_cast<long long>(getCollisionRadius()) + other->getCollisionRadius()) >> 1;
  long long dx = static_cast<long long>(other->x) - A::x(where);
  long long dy = static_cast<long long>(other->y) - A::y(where);
  return (dx < 0 ? -dx : dx) < h && (dy < 0 ? -dy : dy) < h;
}

bool Sprite::checkCollisionWithSpriteAndActIfCollided(Reference<Sprite> other, long long where) {
  if (!other->supportsCollisions()) return false;
  if (other->id == id) return false;
  bool reach = other->circleCollision() ? isWithinReachCircle(other, where, 0) : isWithinReachRectangle(other, where);
  if (!reach) return false;
  // The searching sprite reacts first, and the other one only if that returned true; the result is
  // true only when both agree.
  bool r = handleCollisionWithSprite(other);
  if (r) r = other->handleCollisionWithSprite(self());
  return r;
}

bool Sprite::checkCollisionWithOtherSprites(long long where) { return checkCollisionWithOtherSprites(where, 1); }

bool Sprite::checkCollisionWithOtherSprites(long long where, int range) {
  // Centred on the given location and not on the current cell, so a move can be tested before it
  // is made. Range 1 covers 3 by 3 cells, range 2 covers 5 by 5.
  int c0 = A::toColOrRow(A::x(where));
  int r0 = A::toColOrRow(A::y(where));
  for (int r = r0 - range; r <= r0 + range; ++r) {
    for (int c = c0 - range; c <= c0 + range; ++c) {
      Reference<Sprite> other = A::getFirstSpriteAt(c, r);
      while (other) {
        // Only a true result ends the search; after a false one it goes on, so a single call can
        // act on several sprites.
        if (other.get() != this && checkCollisionWithSpriteAndActIfCollided(other, where)) return true;
        // A sprite its handler removed has left the chain: the cell ends there.
        other = other->getNextSpriteInTheSameCell();
      }
    }
  }
  return false;
}

void Sprite::_attachSprites(Reference<Sprite> a, Reference<Sprite> b) {
  if (a) a->nextAttached = b;
  if (b) b->previousAttached = a;
}

}  // namespace defaultpkg
