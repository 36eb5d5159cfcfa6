#pragma once
// An abstract screen object with a size and event hooks that do nothing.
#include "java/lang/Object.h"

namespace javax::microedition::lcdui {

class Displayable : public java::lang::Object {
 public:
  int width = 0;
  int height = 0;

  Displayable();
  ~Displayable() override;

  virtual int getHeight();
  virtual int getWidth();
  virtual void sizeChanged(int width, int height);
  virtual void keyDownEvent(int keyCode);
  virtual void keyUpEvent(int keyCode);
  virtual void pointerPressed(int x, int y);
  virtual void pointerReleased(int x, int y);
  virtual void pointerDragged(int x, int y);

  void setWidth(int w) { width = w; }
  void setHeight(int h) { height = h; }
};

}  // namespace javax::microedition::lcdui
