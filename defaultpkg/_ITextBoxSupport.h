#pragma once
// Texts of text boxes that come from code.
#include "java/lang/String.h"

namespace defaultpkg {

class _ITextBoxSupport {
 public:
  virtual ~_ITextBoxSupport() = default;
  virtual Reference<java::lang::String> _getCustomTextBoxText() = 0;
};

}  // namespace defaultpkg
