#pragma once
// Writing and reading the application's part of a record store.
#include "com/kestrovane/memory/ArrayReference.h"
#include "java/lang/String.h"

namespace defaultpkg {

class IPersistenceSupport {
 public:
  virtual ~IPersistenceSupport() = default;
  // Both return the offset after the last byte written or read.
  virtual int storePersistentData(Reference<java::lang::String> store, com::kestrovane::memory::ArrayReference<char> data,
                                  int offset) = 0;
  virtual int restorePersistentData(Reference<java::lang::String> store, com::kestrovane::memory::ArrayReference<char> data,
                                    int offset) = 0;
  virtual void restoringPersistentDataFailed(Reference<java::lang::String> store) = 0;
  virtual void storingPersistentDataFailed(Reference<java::lang::String> store) = 0;
};

}  // namespace defaultpkg
