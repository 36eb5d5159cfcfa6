#pragma once
// The abstract byte source. Nothing is thrown and no range is checked: a
// single byte comes back as 0 to 255, the end of the input as -1.
#include "com/kestrovane/memory/ArrayReference.h"
#include "java/lang/Object.h"

namespace java::io {

class InputStream : public java::lang::Object {
 public:
  InputStream() = default;
  ~InputStream() override;

  virtual int available();
  virtual void close();
  virtual void mark(int readLimit);
  virtual bool markSupported();
  virtual int read() = 0;
  // read(b, 0, b.length) through the virtual three-argument form.
  virtual int read(com::kestrovane::memory::ArrayReference<char> b);
  // Calls read() len times and stores the low 8 bits of each result, an end
  // of input included (as 0xFF); returns len.
  virtual int read(com::kestrovane::memory::ArrayReference<char> b, int off, int len);
  virtual void reset();
  virtual long long skip(long long n) = 0;
};

}  // namespace java::io
