#pragma once
// Writes a file; every write goes straight to the file. A file that could
// not be opened, and a closed stream, drop their writes.
#include "java/io/OutputStream.h"
#include "java/lang/String.h"

namespace host {
class OutputFile;
}

namespace com::kestrovane::platform::io {

class FileOutputStream : public java::io::OutputStream {
 public:
  host::OutputFile* nativeStream = nullptr;  // null after close()

  // Creates a missing file; without append an existing file is emptied.
  FileOutputStream(Reference<java::lang::String> path, bool append);
  ~FileOutputStream() override;

  void close() override;
  void flush() override;
  void write(com::kestrovane::memory::ArrayReference<char> b) override;
  void write(com::kestrovane::memory::ArrayReference<char> b, int off, int len) override;
  // The low 8 bits of b.
  void write(int b) override;
};

}  // namespace com::kestrovane::platform::io
