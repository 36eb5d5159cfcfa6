/*
 * Reads a file through a host::InputFile that the stream owns from construction until close(). The
 * read and skip calls ask available() first, so an unopened, finished or closed file ends them
 * with -1 before the pointer is used; only an array read of length 0 is answered earlier. The
 * destructor closes too.
 */
#include "com/kestrovane/platform/io/FileInputStream.h"

#include "com/kestrovane/platform/io/PlatformString.h"
#include "host/Files.h"

namespace com::kestrovane::platform::io {

using com::kestrovane::memory::ArrayReference;

FileInputStream::FileInputStream(Reference<java::lang::String> path)
    : nativeStream(new host::InputFile(toPlatformString(path))) {}

FileInputStream::~FileInputStream() { close(); }

int FileInputStream::available() {
  return nativeStream && nativeStream->hasBytesAvailable() ? 1 : 0;
}

int FileInputStream::failure() const { return nativeStream ? nativeStream->error() : failureAtClose_; }

bool FileInputStream::status(struct stat& st) const { return nativeStream && nativeStream->status(st); }

void FileInputStream::close() {
  if (!nativeStream) return;
  // The error number has to be copied before the host file is deleted, as failure() answers from
  // this copy afterwards.
  failureAtClose_ = nativeStream->error();
  nativeStream->close();
  delete nativeStream;
  nativeStream = nullptr;
}

int FileInputStream::read() {
  if (available() == 0) return -1;
  char c = 0;
  if (nativeStream->read(&c, 1) != 1) return -1;
  return static_cast<unsigned char>(c);
}

int FileInputStream::read(ArrayReference<char> b) { return read(b, 0, b->length); }

int FileInputStream::read(ArrayReference<char> b, int off, int len) {
  if (len == 0) return 0;
  if (available() == 0) return -1;
  // Tested after the end of the file, so a negative length gives -1 there and 0 elsewhere.
  if (len < 0) return 0;
  return static_cast<int>(nativeStream->read(b->data + off, len));
}

long long FileInputStream::skip(long long n) {
  if (available() == 0) return -1;
  // Moves the file position instead of reading into a scratch array of n bytes.
  int wanted = static_cast<int>(n);
  if (wanted <= 0) return 0;
  return nativeStream->skip(wanted);
}

}  // namespace com::kestrovane::platform::io
