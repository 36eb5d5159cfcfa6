/*
 * Passes bytes straight to a host::OutputFile owned from construction until close(), which the
 * destructor also calls. The array write and the single-byte write both test the pointer, so
 * writing after close() does nothing.
 */
#include "com/kestrovane/platform/io/FileOutputStream.h"

#include "com/kestrovane/platform/io/PlatformString.h"
#include "host/Files.h"

namespace com::kestrovane::platform::io {

using com::kestrovane::memory::ArrayReference;

FileOutputStream::FileOutputStream(Reference<java::lang::String> path, bool append)
    : nativeStream(new host::OutputFile(toPlatformString(path), append)) {}

FileOutputStream::~FileOutputStream() { close(); }

void FileOutputStream::close() {
  if (!nativeStream) return;
  nativeStream->close();
  delete nativeStream;
  nativeStream = nullptr;
}

// This class holds no bytes back, so there is nothing to push out.
void FileOutputStream::flush() {}

void FileOutputStream::write(ArrayReference<char> b) { write(b, 0, b->length); }

void FileOutputStream::write(ArrayReference<char> b, int off, int len) {
  if (!nativeStream || len <= 0) return;
  nativeStream->write(b->data + off, len);
}

void FileOutputStream::write(int b) {
  if (!nativeStream) return;
  char c = static_cast<char>(b);
  nativeStream->write(&c, 1);
}

}  // namespace com::kestrovane::platform::io
