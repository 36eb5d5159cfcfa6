// The enemy the plim's jump attack would go for. The enemies themselves are
// units (Unit_enemies.cpp).
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Unit.h"

namespace defaultpkg {

void AppQELplim::_initStatics_enemies() {}

// Released before the sprites: the enemies the finaliser takes out of the
// world are not squashed, so they count no kill and play no sound.
void AppQELplim::_releaseStatics_enemies() {
  gameState = 0;
  targettedSprite.release();
}

void AppQELplim::updateTargetedSprite() {
  if (!avatar || plimColor == COLOR_DARK) {
    targettedSprite = nullptr;
    return;
  }
  const long long ax = avatar->x >> 6;
  const long long ay = avatar->y >> 6;
  Reference<Sprite> best;
  long long bestD2 = 0;
  Reference<Sprite> s = _firstSprite;
  for (int i = 0; i < _lastEnemy; ++i) {
    if (!s) continue;
    if (s->isEnemy() && s->getMinimumRequiredPlimSizeToTarget() <= plimSize) {
      const long long dx = (s->x >> 6) - ax;
      const long long dy = (s->y >> 6) - ay;
      const long long d2 = dx * dx + dy * dy;
      if ((!best || d2 < bestD2) && d2 >= TARGET_MIN_D2 && d2 <= TARGET_MAX_D2) {
        best = s;
        bestD2 = d2;
      }
    }
    s = s->getNextAttached();
  }
  targettedSprite = best;
}

}  // namespace defaultpkg
