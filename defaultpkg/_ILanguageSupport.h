/*
 * Abstract interface for counting languages and choosing one by int index; getLanguageCode takes
 * no index, so a caller cannot say which language it means.
 */
#pragma once
// The languages the application offers.
#include "java/lang/String.h"

namespace defaultpkg {

class _ILanguageSupport {
 public:
  virtual ~_ILanguageSupport() = default;
  virtual int getLanguageCount() = 0;
  virtual Reference<java::lang::String> getLanguageCode() = 0;
  virtual int getSelectedLanguageIndex() = 0;
  virtual void changeLanguage(int index) = 0;
  virtual bool isInLanguageMenu() = 0;
  virtual void _setSelectedLanguage(int index) = 0;
};

}  // namespace defaultpkg
