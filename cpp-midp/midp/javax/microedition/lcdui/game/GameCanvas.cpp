#include "javax/microedition/lcdui/game/GameCanvas.h"

#include <cstring>

#include "GraphicsFlusher.h"
#include "host/Screen.h"
#include "java/lang/String.h"
#include "javax/microedition/lcdui/Image.h"

namespace javax::microedition::lcdui::game {

using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;

GameCanvas::GameCanvas(bool) {
  bufferWidth = getWidth();
  bufferHeight = getHeight();
  const size_t words = static_cast<size_t>(bufferWidth) * static_cast<size_t>(bufferHeight);
  pixels = newPixelBlock(words);
  std::memset(pixels, 0, words * sizeof *pixels);

  // The start-up picture shows with the first flush unless the game has drawn
  // over it by then. A missing picture leaves the buffer black.
  Reference<Graphics> g = getGraphics();
  Reference<java::lang::String> name(new java::lang::String(u"Default.image"));
  Reference<Image> image = Image::createImage(name);
  if (image) g->drawImage(image, 0, 0, 0, false);
}

GameCanvas::~GameCanvas() {
  deletePixelBlock(pixels);
  pixels = nullptr;
}

void GameCanvas::sizeChanged(int w, int h) {
  width = w;
  height = h;
}

void GameCanvas::paint(Reference<Graphics>) {}

void GameCanvas::flushGraphics() { flushGraphics(0, 0, getWidth(), getHeight()); }

void GameCanvas::flushGraphics(int, int, int, int) {
  // A frame nobody shows nor looks at is presented without copying it.
  GraphicsFlusher* flusher = GraphicsFlusher::getInstance();
  flusher->requestFlush(flusher->wantsPixels() ? framePool_.copy(pixels, bufferWidth, bufferHeight)
                                               : host::FramePool::untaken(bufferWidth, bufferHeight));
}

Reference<Graphics> GameCanvas::getGraphics() {
  return Reference<Graphics>(new Graphics(pixels, bufferWidth, bufferHeight, 24, true));
}

}  // namespace javax::microedition::lcdui::game
