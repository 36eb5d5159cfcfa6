// Item frames: nested, translated and clipped screen rectangles on a small
// stack of ints, the screen entry first and then six ints per open frame
// (x, y, dx, dy, width, height).
#include <cassert>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Config.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;

ArrayReference<int> AppQELplim::_itemStack;
int AppQELplim::itemStackStop = 0;
int AppQELplim::cw = 0;
int AppQELplim::ch = 0;
int AppQELplim::_translatedX = 0;
int AppQELplim::_translatedY = 0;
int AppQELplim::_ignoredItemFrames = 0;

void AppQELplim::_initStatics_itemframes() { _itemStack = new Array<int>(ITEM_STACK_SIZE); }

void AppQELplim::_releaseStatics_itemframes() { _itemStack.release(); }

void AppQELplim::_resetItemStack() {
  _translatedX = 0;
  _translatedY = 0;
  _itemStack[0] = Config::SCREEN_WIDTH;
  _itemStack[1] = Config::SCREEN_HEIGHT;
  itemStackStop = 2;
  _ignoredItemFrames = 0;
  cw = Config::SCREEN_WIDTH;
  ch = Config::SCREEN_HEIGHT;
}

void AppQELplim::__if(int x, int y, int width, int height, int dx, int dy) {
  if (itemStackStop + ITEM_FRAME_INTS > ITEM_STACK_SIZE) {
    assert(!"more item frames open than the stack holds");
    // Its _endIf is skipped as well, so the frames around it stay balanced.
    ++_ignoredItemFrames;
    return;
  }
  int* stack = _itemStack->data;
  stack[itemStackStop] = x;
  stack[itemStackStop + 1] = y;
  stack[itemStackStop + 2] = dx;
  stack[itemStackStop + 3] = dy;
  stack[itemStackStop + 4] = width;
  stack[itemStackStop + 5] = height;
  itemStackStop += ITEM_FRAME_INTS;
  cw = width;
  ch = height;
  graphics->translate(x, y);
  clipRect(graphics, 0, 0, width, height);
  _translatedX += dx;
  _translatedY += dy;
  px -= x;
  py -= y;
}

void AppQELplim::_if(long long item, int ox, int oy) {
  int rx = static_cast<int>(item >> 48 & 0xFFFF) - _translatedX;
  int ry = static_cast<int>(item >> 32 & 0xFFFF) - _translatedY;
  __if(rx + ox, ry + oy, itemD3(item), itemD4(item), rx, ry);
}

void AppQELplim::_endIf() {
  if (_ignoredItemFrames > 0) {
    --_ignoredItemFrames;
    return;
  }
  if (itemStackStop < 2 + ITEM_FRAME_INTS) {
    assert(!"an item frame closed that was never opened");
    return;
  }
  itemStackStop -= ITEM_FRAME_INTS;
  const int* frame = _itemStack->data + itemStackStop;
  int x = frame[0];
  int y = frame[1];
  int dx = frame[2];
  int dy = frame[3];
  cw = frame[-2];
  ch = frame[-1];
  graphics->translate(-x, -y);
  // The whole enclosing frame, not its intersection with the frames
  // further out.
  setClip(graphics, 0, 0, cw, ch);
  _translatedX -= dx;
  _translatedY -= dy;
  px += x;
  py += y;
}

long long AppQELplim::getCurrentItem() {
  if (itemStackStop > 5) {
    const int* frame = _itemStack->data + itemStackStop - ITEM_FRAME_INTS;
    // Not masked: only fields of 0 to 32767 give a clean ItemRect.
    return static_cast<long long>(frame[0]) << 48 | static_cast<long long>(frame[1]) << 32 |
           static_cast<long long>(cw) << 16 | static_cast<long long>(ch);
  }
  return static_cast<long long>(Config::SCREEN_WIDTH) << 16 | Config::SCREEN_HEIGHT;
}

}  // namespace defaultpkg
