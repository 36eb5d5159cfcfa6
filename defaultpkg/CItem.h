#pragma once
// The screen layout table: every named screen element's rectangle, computed
// from the screen size by the formulas of a 320 x 480 portrait design.
// Class statics only. Each element is kept as an ItemRect (x << 48 |
// y << 32 | width << 16 | height) and as four ints with the suffixes _X, _Y,
// _WIDTH and _HEIGHT.

#include "defaultpkg/formats/LayoutElements.h"

namespace defaultpkg {

class CItem {
 public:
  static constexpr int ELEMENT_COUNT = 62;

#define PLIM_DECLARE_ELEMENT(index, name) \
  static long long name;                  \
  static int name##_X;                    \
  static int name##_Y;                    \
  static int name##_WIDTH;                \
  static int name##_HEIGHT;
  PLIM_LAYOUT_ELEMENTS(PLIM_DECLARE_ELEMENT)
#undef PLIM_DECLARE_ELEMENT

  static void __staticInitializer();
  // Takes the canvas size as the screen size and recomputes the table.
  static void scaleLayout(int width, int height);
  // The ItemRect of element index (0 to 61), -1 for any other index.
  static long long _getElementData(int index);

  CItem() = delete;

  static void calculateLayoutValues();
};

}  // namespace defaultpkg
