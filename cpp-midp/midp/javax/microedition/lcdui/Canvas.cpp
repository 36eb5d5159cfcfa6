/*
 * Gives a canvas its starting size and default answers; the constructor and sizeChanged write the
 * fields that Displayable's size getters return, and the input and visibility hooks do nothing
 * unless a subclass overrides them.
 */
#include "javax/microedition/lcdui/Canvas.h"

namespace javax::microedition::lcdui {

Canvas::Canvas() {
  width = SCREEN_WIDTH;
  height = SCREEN_HEIGHT;
}

Canvas::~Canvas() = default;

// Displayable's version drops the new size, so an override should call this one.
void Canvas::sizeChanged(int w, int h) {
  width = w;
  height = h;
}

void Canvas::keyDownEvent(int) {}
void Canvas::keyUpEvent(int) {}
void Canvas::pointerPressed(int, int) {}
void Canvas::pointerReleased(int, int) {}
void Canvas::pointerDragged(int, int) {}
int Canvas::getGameAction(int) { return 0; }
int Canvas::getKeyCode(int) { return 0; }
bool Canvas::hasPointerEvents() { return false; }
bool Canvas::hasPointerMotionEvents() { return false; }
bool Canvas::hasRepeatEvents() { return false; }
bool Canvas::isDoubleBuffered() { return true; }
void Canvas::setFullScreenMode(bool) {}
void Canvas::hideNotify() {}
void Canvas::showNotify() {}
void Canvas::keyPressed(int) {}
void Canvas::keyReleased(int) {}
void Canvas::keyRepeated(int) {}

}  // namespace javax::microedition::lcdui
