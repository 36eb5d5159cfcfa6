#pragma once
// Reads a file from its start. A file that could not be opened, a failed
// read and a closed stream read as ended; failure() tells a failure from the
// end of the file.
#include <sys/stat.h>

#include "java/io/InputStream.h"
#include "java/lang/String.h"

namespace host {
class InputFile;
}

namespace com::kestrovane::platform::io {

class FileInputStream : public java::io::InputStream {
 public:
  host::InputFile* nativeStream = nullptr;  // null after close()

  explicit FileInputStream(Reference<java::lang::String> path);
  ~FileInputStream() override;

  // 1 while unread bytes remain, else 0.
  int available() override;
  void close() override;
  int read() override;
  int read(com::kestrovane::memory::ArrayReference<char> b) override;
  // 0 for len 0, -1 at the end, else min(len, bytes left).
  int read(com::kestrovane::memory::ArrayReference<char> b, int off, int len) override;
  // -1 at the end; only the low 32 bits of n count, and 0 or less moves nothing.
  long long skip(long long n) override;
  // The system's error number when the file could not be opened or a read
  // failed (kept after close()); 0 otherwise.
  int failure() const;
  // The status of the regular file being read, from the descriptor its
  // bytes come from; false when none is open.
  bool status(struct stat& st) const;

 private:
  int failureAtClose_ = 0;
};

}  // namespace com::kestrovane::platform::io
