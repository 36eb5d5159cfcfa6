#pragma once
// The display singleton: holds the one current displayable.
#include "javax/microedition/lcdui/Displayable.h"
#include "javax/microedition/midlet/MIDlet.h"

namespace javax::microedition::lcdui {

class Display : public java::lang::Object {
 public:
  Reference<Displayable> current;

  static Reference<Display> _display;

  // The same object on every call until deleteDisplay; the MIDlet is not used.
  static Reference<Display> getDisplay(Reference<javax::microedition::midlet::MIDlet> midlet);
  // The MIDlet is not used; a plain pointer, as its destructor calls this.
  static void deleteDisplay(javax::microedition::midlet::MIDlet* midlet);

  Display();
  ~Display() override;

  virtual Reference<Displayable> getCurrent();
  // Ignores an empty displayable; calls no notification and asks for no repaint.
  virtual void setCurrent(Reference<Displayable> d);
};

}  // namespace javax::microedition::lcdui
