/*
 * Keeps one lazily made Display in a static reference, and in it the current displayable.
 */
#include "javax/microedition/lcdui/Display.h"

#include "javax/microedition/midlet/MIDlet.h"

namespace javax::microedition::lcdui {

Reference<Display> Display::_display;

Reference<Display> Display::getDisplay(Reference<javax::microedition::midlet::MIDlet>) {
  if (!_display) _display = new Display();
  return _display;
}

void Display::deleteDisplay(javax::microedition::midlet::MIDlet*) { _display.release(); }

Display::Display() = default;

Display::~Display() { current.release(); }

Reference<Displayable> Display::getCurrent() { return current; }

void Display::setCurrent(Reference<Displayable> d) {
  // An empty reference leaves the old displayable in place, so this call cannot clear it.
  if (!d) return;
  // Compares object identity, not contents.
  if (d.object == current.object) return;
  current = d;
}

}  // namespace javax::microedition::lcdui
