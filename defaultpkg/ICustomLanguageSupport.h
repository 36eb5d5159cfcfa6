#pragma once
// A language selection drawn by the application.
#include "javax/microedition/lcdui/Graphics.h"

namespace defaultpkg {

class ICustomLanguageSupport {
 public:
  virtual ~ICustomLanguageSupport() = default;
  virtual void paintCustomLanguageSelection(Reference<javax::microedition::lcdui::Graphics> g, int x, int y) = 0;
};

}  // namespace defaultpkg
