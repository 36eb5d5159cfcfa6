#include "java/lang/System.h"

#include <cstring>

#include "com/kestrovane/platform/io/SystemOutStream.h"
#include "host/Clock.h"

namespace java::lang {

using com::kestrovane::memory::ArrayReference;
using com::kestrovane::platform::io::SystemOutStream;
using java::io::PrintStream;

// Constant-initialised holders: they are empty before any dynamic
// initialisation runs and are released last, at process exit.
constinit Reference<PrintStream> System::out;
constinit Reference<PrintStream> System::err;

namespace {
struct StandardStreams {
  StandardStreams() {
    System::out = new PrintStream(Reference<java::io::OutputStream>(new SystemOutStream(false)));
    System::err = new PrintStream(Reference<java::io::OutputStream>(new SystemOutStream(true)));
  }
};
// Runs before the static initialisers of every other part of the program.
__attribute__((init_priority(101))) StandardStreams standardStreams;
}  // namespace

long long System::currentTimeMillis() {
  // From the host's integer microseconds: seconds in a double times 1000.0
  // lands just below some whole milliseconds and would truncate to the one
  // before. Integer division truncates toward zero, as that conversion does.
  return host::clock().now() / 1000;
}

void System::gc() {}

void System::arraycopy(ArrayReference<int> src, int srcPos, ArrayReference<int> dst, int dstPos,
                       int count) {
  if (count <= 0) return;
  std::memmove(dst->data + dstPos, src->data + srcPos, static_cast<size_t>(count) * sizeof(int));
}

void System::arraycopy(ArrayReference<char> src, int srcPos, ArrayReference<char> dst, int dstPos,
                       int count) {
  if (count <= 0) return;
  std::memmove(dst->data + dstPos, src->data + srcPos, static_cast<size_t>(count));
}

}  // namespace java::lang
