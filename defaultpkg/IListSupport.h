/*
 * Each list is a pair of calls, an entry count and a label by index, so a caller can walk a list
 * without holding its entries.
 */
#pragma once
// Lists whose entries come from code.
#include "java/lang/String.h"

namespace defaultpkg {

class IListSupport {
 public:
  virtual ~IListSupport() = default;
  virtual int getMenuStatus(int i) = 0;
  virtual int getListItemCount_HelpChapter() = 0;
  virtual Reference<java::lang::String> getListItemLabel_HelpChapter(int i) = 0;
  virtual int getListItemCount_Language() = 0;
  virtual Reference<java::lang::String> getListItemLabel_Language(int i) = 0;
  virtual int getListItemCount_TrophiesList() = 0;
  virtual Reference<java::lang::String> getListItemLabel_TrophiesList(int i) = 0;
};

}  // namespace defaultpkg
