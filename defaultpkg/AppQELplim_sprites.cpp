// The sprite engine: one-byte ids from a 128-slot table, the list that
// orders ticking and painting (enemies first), and the per-cell chains
// threaded through the cell bytes.
#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Sprite.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
namespace lf = levelformat;

ArrayReference<Reference<Sprite>> AppQELplim::_spriteIdTable;
char AppQELplim::_nextSpriteIdTableIndex = 0;
int AppQELplim::_spriteCount = 0;
Reference<Sprite> AppQELplim::_firstSprite;
Reference<Sprite> AppQELplim::_lastEnemySprite;
int AppQELplim::_lastEnemy = 0;
Reference<Sprite> AppQELplim::targettedSprite;

namespace {

constexpr int ID_TABLE_SIZE = 128;
constexpr int LAST_SLOT = 126;

inline bool inside(int col, int row) {
  return col >= 0 && col < AppQELplim::colCount && row >= 0 && row < AppQELplim::rowCount;
}

inline char& cellByte(int col, int row) { return AppQELplim::cells[col + row * AppQELplim::colCount]; }

}  // namespace

void AppQELplim::_initStatics_sprites() {}

// The sprites leave the grid while it still exists.
void AppQELplim::_releaseStatics_sprites() {
  if (_spriteIdTable) cleanSprites();
  _spriteIdTable.release();
  _firstSprite.release();
  _lastEnemySprite.release();
  targettedSprite.release();
}

void AppQELplim::initSpriteEngine() {
  _spriteIdTable = new Array<Reference<Sprite>>(ID_TABLE_SIZE);
  _spriteCount = 0;
  _lastEnemy = 0;
  _firstSprite.release();
  _lastEnemySprite.release();
}

void AppQELplim::cleanSprites() {
  while (_firstSprite) _firstSprite->remove();
  _spriteIdTable.release();
  _spriteCount = 0;
  _lastEnemy = 0;
  _firstSprite.release();
  _lastEnemySprite.release();
  targettedSprite.release();
}

void AppQELplim::allocateSpriteId(Reference<Sprite> sprite) {
  int i = _nextSpriteIdTableIndex;
  while (_spriteIdTable[i]) i = i == LAST_SLOT ? 0 : i + 1;
  _nextSpriteIdTableIndex = static_cast<char>(i);
  _spriteIdTable[i] = sprite;
  sprite->id = static_cast<char>(~i);
}

bool AppQELplim::_addingSprite(Reference<Sprite> sprite) {
  if (_spriteCount <= LAST_SLOT) return true;
  if (sprite->kind == KIND_CIVILIAN) return false;
  removeDisposableSprite();
  return _spriteCount <= LAST_SLOT;
}

void AppQELplim::removeDisposableSprite() {
  for (Reference<Sprite> s = _firstSprite; s; s = s->getNextAttached()) {
    if (s->kind == KIND_CIVILIAN) {
      s->remove();
      return;
    }
  }
}

void AppQELplim::_addSprite(Reference<Sprite> sprite) {
  // No world to enter between levels.
  if (!_spriteIdTable || sprite->attached) return;
  if (!_addingSprite(sprite)) return;
  allocateSpriteId(sprite);
  _spriteCount += 1;
  addSpriteToGrid(sprite);
  if (_lastEnemySprite) {
    _linkSprite(sprite, _lastEnemySprite, _lastEnemySprite->getNextAttached());
  } else {
    _linkSprite(sprite, Reference<Sprite>(), _firstSprite);
  }
  sprite->_attached();
}

void AppQELplim::_linkSprite(Reference<Sprite> sprite, Reference<Sprite> previous, Reference<Sprite> next) {
  if (previous) previous->nextAttached = sprite;
  sprite->previousAttached = previous;
  sprite->nextAttached = next;
  if (next) next->previousAttached = sprite;
  if (!previous) _firstSprite = sprite;
}

void AppQELplim::_removeSprite(Reference<Sprite> sprite) {
  if (!sprite->attached) return;
  if (sprite->isEnemy()) {
    if (sprite == _lastEnemySprite) _lastEnemySprite = sprite->getPreviousAttached();
    _lastEnemy -= 1;
  }
  _removingSprite(sprite);
  _unlinkSprite(sprite);
  sprite->_detached();
  if (sprite == targettedSprite) updateTargetedSprite();
}

void AppQELplim::_removingSprite(Reference<Sprite> sprite) {
  removeSpriteFromGrid(sprite, sprite->col, sprite->row);
  _spriteIdTable[~sprite->id] = nullptr;
  _spriteCount -= 1;
}

void AppQELplim::_unlinkSprite(Reference<Sprite> sprite) {
  if (sprite == _firstSprite) _firstSprite = sprite->nextAttached;
  Sprite::_attachSprites(sprite->previousAttached, sprite->nextAttached);
}

void AppQELplim::addSpriteToGrid(Reference<Sprite> sprite) {
  int c = sprite->col;
  int r = sprite->row;
  if (!inside(c, r)) {
    sprite->backgroundCell = 0;
    return;
  }
  char& cell = cellByte(c, r);
  sprite->backgroundCell = cell;
  cell = sprite->id;
}

void AppQELplim::removeSpriteFromGrid(Reference<Sprite> sprite, int col, int row) {
  if (inside(col, row)) {
    char& cell = cellByte(col, row);
    Reference<Sprite> above;
    char b = cell;
    while (b < 0 && b != sprite->id) {
      above = getSpriteForId(b);
      b = above->backgroundCell;
    }
    // A sprite missing from the chain of the cell it names leaves the
    // chain as it is.
    if (b == sprite->id) {
      if (above) {
        above->backgroundCell = sprite->backgroundCell;
      } else {
        cell = sprite->backgroundCell;
      }
    }
  }
  sprite->backgroundCell = 0;
}

void AppQELplim::_movingSprite(Reference<Sprite> sprite, long long oldLocation) {
  // The old cell by the rule that placed the sprite there (plain
  // truncation, as setLocation keeps col and row): for a location left of
  // or above the grid the rounding-down rule would name another cell and
  // the sprite would enter a chain it is still in.
  int oldCol = static_cast<char>(x(oldLocation) / CELL_SIZE_FP);
  int oldRow = static_cast<char>(y(oldLocation) / CELL_SIZE_FP);
  if (oldCol == sprite->col && oldRow == sprite->row) return;
  removeSpriteFromGrid(sprite, oldCol, oldRow);
  addSpriteToGrid(sprite);
}

void AppQELplim::tickSprites() {
  Reference<Sprite> p = _firstSprite;
  while (p) {
    Reference<Sprite> next = p->getNextAttached();
    p->checkCondition();
    if (p->attached) p->_tick();
    // A next that left the world during this turn ends the pass.
    if (next && !next->attached) break;
    p = next;
  }
}

Reference<Sprite> AppQELplim::getFirstSpriteAt(int col, int row) {
  if (!inside(col, row)) return Reference<Sprite>();
  char b = cellByte(col, row);
  return b < 0 ? getSpriteForId(b) : Reference<Sprite>();
}

Reference<Sprite> AppQELplim::getSpriteForId(char id) { return _spriteIdTable[~id]; }

}  // namespace defaultpkg
