/*
 * Sends bytes to stdout or stderr, as the flag given at construction says. Both array writes end
 * in the single-byte write, with one fputc for each byte.
 */
#include "com/kestrovane/platform/io/SystemOutStream.h"

#include <cstdio>

namespace com::kestrovane::platform::io {

using com::kestrovane::memory::ArrayReference;

SystemOutStream::SystemOutStream(bool toStandardError) : toStandardError(toStandardError) {}

SystemOutStream::~SystemOutStream() = default;

void SystemOutStream::close() { flush(); }

void SystemOutStream::flush() {}

void SystemOutStream::write(ArrayReference<char> b) { write(b, 0, b->length); }

void SystemOutStream::write(ArrayReference<char> b, int off, int len) {
  for (int i = 0; i < len; ++i) write(static_cast<int>(b->data[off + i]));
}

void SystemOutStream::write(int b) {
  // The mask undoes the sign extension of a negative char: -1 goes out as 0xFF.
  std::fputc(b & 0xFF, toStandardError ? stderr : stdout);
}

}  // namespace com::kestrovane::platform::io
