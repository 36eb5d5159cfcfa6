#pragma once
// A scrolling box of laid-out text, used by the views with a text
// component.
//
// For now the box holds its text and its settings only: it lays out and
// paints nothing and never has more text to show.
#include "java/lang/Object.h"
#include "java/lang/String.h"

namespace defaultpkg {

class TextBox : public java::lang::Object {
 public:
  Reference<java::lang::String> text;
  bool autoScroll = false;

  TextBox() = default;
  ~TextBox() override;

  // The command that pages the box on while more text is to come, else
  // NO_COMMAND.
  virtual int _getMoreCommand();
  virtual void _tick();

  void nextPage();
  void _empty();
  void _setText(Reference<java::lang::String> s);
  bool getAutoScroll() { return autoScroll; }
  void setAutoScroll(bool on) { autoScroll = on; }

  static void __staticInitializer();
  static void __staticFinalizer();
};

}  // namespace defaultpkg
