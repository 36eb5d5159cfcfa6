/*
 * Wraps the target in a data stream of its own, flushed and closed on destruction.
 */
#include "java/io/PrintStream.h"

namespace java::io {

PrintStream::PrintStream(Reference<OutputStream> target) : dataOut(new DataOutputStream(target)) {}

PrintStream::~PrintStream() {
  if (!dataOut) return;
  dataOut->flush();
  dataOut->close();
  dataOut.release();
}

}  // namespace java::io
