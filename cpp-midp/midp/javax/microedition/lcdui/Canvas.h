#pragma once
// A full-screen displayable with fixed capability answers. Its size is the
// device's 320 by 480 whatever the real screen or the configuration says.
#include "javax/microedition/lcdui/Displayable.h"

namespace javax::microedition::lcdui {

class Graphics;

class Canvas : public Displayable {
 public:
  static constexpr int SCREEN_WIDTH = 320;
  static constexpr int SCREEN_HEIGHT = 480;

  Canvas();
  ~Canvas() override;

  void sizeChanged(int width, int height) override;
  void keyDownEvent(int keyCode) override;
  void keyUpEvent(int keyCode) override;
  void pointerPressed(int x, int y) override;
  void pointerReleased(int x, int y) override;
  void pointerDragged(int x, int y) override;

  virtual int getGameAction(int keyCode);
  virtual int getKeyCode(int gameAction);
  // Answers false although the shell does deliver pointer events.
  virtual bool hasPointerEvents();
  virtual bool hasPointerMotionEvents();
  virtual bool hasRepeatEvents();
  virtual bool isDoubleBuffered();
  virtual void setFullScreenMode(bool mode);
  virtual void hideNotify();
  virtual void showNotify();
  virtual void keyPressed(int keyCode);
  virtual void keyReleased(int keyCode);
  virtual void keyRepeated(int keyCode);
  virtual void paint(Reference<Graphics> g) = 0;

  // Through the virtual table, so a subclass's showNotify runs.
  void invokeShowNotify() { showNotify(); }
};

}  // namespace javax::microedition::lcdui
