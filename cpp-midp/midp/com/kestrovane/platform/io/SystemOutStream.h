#pragma once
// Puts bytes on the process's standard output or standard error, through the
// C library's streams and their buffering.
#include "java/io/OutputStream.h"

namespace com::kestrovane::platform::io {

class SystemOutStream : public java::io::OutputStream {
 public:
  bool toStandardError = false;

  explicit SystemOutStream(bool toStandardError);
  ~SystemOutStream() override;

  // Flushes nothing: the C library's buffering is left alone, and closing
  // keeps the standard streams open.
  void close() override;
  void flush() override;
  void write(com::kestrovane::memory::ArrayReference<char> b) override;
  void write(com::kestrovane::memory::ArrayReference<char> b, int off, int len) override;
  void write(int b) override;
};

}  // namespace com::kestrovane::platform::io
