/*
 * Derives the background size from the configured screen size, holding negative dimensions at 0;
 * scaleLayout must store the new size first, because the calculation reads it back from Config.
 */
#include "defaultpkg/CItem.h"

#include "defaultpkg/Config.h"

namespace defaultpkg {

int CItem::BACKGROUND_WIDTH = 0;
int CItem::BACKGROUND_HEIGHT = 0;

void CItem::__staticInitializer() { calculateLayoutValues(); }

void CItem::scaleLayout(int width, int height) {
  Config::SCREEN_WIDTH = width;
  Config::SCREEN_HEIGHT = height;
  calculateLayoutValues();
}

void CItem::calculateLayoutValues() {
  BACKGROUND_WIDTH = Config::SCREEN_WIDTH > 0 ? Config::SCREEN_WIDTH : 0;
  BACKGROUND_HEIGHT = Config::SCREEN_HEIGHT > 0 ? Config::SCREEN_HEIGHT : 0;
}

}  // namespace defaultpkg
