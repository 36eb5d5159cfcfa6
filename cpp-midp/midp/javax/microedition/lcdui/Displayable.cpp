/*
 * Holds the size at 0 by 0 until a subclass or setter writes the fields, and gives each event an
 * empty handler, so subclasses override just what they need.
 */
#include "javax/microedition/lcdui/Displayable.h"

namespace javax::microedition::lcdui {

Displayable::Displayable() : width(0), height(0) {}
Displayable::~Displayable() = default;

int Displayable::getHeight() { return height; }
int Displayable::getWidth() { return width; }
void Displayable::sizeChanged(int, int) {}
void Displayable::keyDownEvent(int) {}
void Displayable::keyUpEvent(int) {}
void Displayable::pointerPressed(int, int) {}
void Displayable::pointerReleased(int, int) {}
void Displayable::pointerDragged(int, int) {}

}  // namespace javax::microedition::lcdui
