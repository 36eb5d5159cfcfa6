#pragma once
// The game's canvas: the back buffer the frame is painted into. It passes
// the platform's notifications, keys and touches on to the game object and
// paints one frame on every _repaintGraphics.
#include "defaultpkg/_IAppCanvas.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/game/GameCanvas.h"

namespace defaultpkg {

class AppCanvas : public javax::microedition::lcdui::game::GameCanvas, public _IAppCanvas {
 public:
  // Over the back buffer, kept from frame to frame.
  Reference<javax::microedition::lcdui::Graphics> bufferGraphics;

  AppCanvas();
  ~AppCanvas() override;

  // The canvas's own stored size is left as it is.
  void sizeChanged(int width, int height) override;
  void pointerPressed(int x, int y) override;
  void pointerReleased(int x, int y) override;
  void pointerDragged(int x, int y) override;
  void hideNotify() override;
  void showNotify() override;
  void keyPressed(int keyCode) override;
  void keyReleased(int keyCode) override;

  // Paints one frame and hands it to the screen.
  void _repaintGraphics() override;
};

}  // namespace defaultpkg
