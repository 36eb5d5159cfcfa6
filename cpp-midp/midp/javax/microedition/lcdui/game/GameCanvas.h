#pragma once
// The canvas that owns the screen's back buffer: 320 by 480 words 0x??RRGGBB
// (the top byte is ignored), rows from the top down, zero-filled so it starts
// black. Nothing reaches the screen until flushGraphics.
#include <cstdint>

#include "host/Screen.h"
#include "javax/microedition/lcdui/Canvas.h"
#include "javax/microedition/lcdui/Graphics.h"

namespace javax::microedition::lcdui::game {

class GameCanvas : public javax::microedition::lcdui::Canvas {
 public:
  // The back buffer and the size it was allocated with. A later size change
  // never changes either, so no context can reach past the buffer.
  std::uint32_t* pixels = nullptr;
  int bufferWidth = 0;
  int bufferHeight = 0;

  // The argument is not used. Draws the bundle image "Default.image", when
  // there is one, over the black buffer.
  explicit GameCanvas(bool suppressKeyEvents);
  ~GameCanvas() override;

  void sizeChanged(int width, int height) override;
  void paint(Reference<javax::microedition::lcdui::Graphics> g) override;

  virtual void flushGraphics();
  // The region is not used: the whole buffer is always presented, as it is
  // at this moment.
  virtual void flushGraphics(int x, int y, int width, int height);
  // A new screen context on every call, over the whole buffer.
  virtual Reference<javax::microedition::lcdui::Graphics> getGraphics();

 private:
  // The flushed copies, reused once the screen has let them go.
  host::FramePool framePool_;
};

}  // namespace javax::microedition::lcdui::game
