#pragma once
// The abstract byte sink. Nothing is thrown and no range is checked.
#include "com/kestrovane/memory/ArrayReference.h"
#include "java/lang/Object.h"

namespace java::io {

class OutputStream : public java::lang::Object {
 public:
  OutputStream() = default;
  ~OutputStream() override;

  virtual void close();
  virtual void flush();
  // write(b, 0, b.length) through the virtual three-argument form.
  virtual void write(com::kestrovane::memory::ArrayReference<char> b);
  // Calls write(int) with each signed byte of the range; len <= 0 writes nothing.
  virtual void write(com::kestrovane::memory::ArrayReference<char> b, int off, int len);
  virtual void write(int b) = 0;
};

}  // namespace java::io
