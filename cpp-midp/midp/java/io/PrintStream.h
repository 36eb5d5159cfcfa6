#pragma once
// Holds a data stream over an output stream; it has no output operations of
// its own. Its last release flushes and closes that stream.
#include "java/io/DataOutputStream.h"
#include "java/io/OutputStream.h"

namespace java::io {

class PrintStream : public java::lang::Object {
 public:
  Reference<DataOutputStream> dataOut;

  explicit PrintStream(Reference<OutputStream> target);
  ~PrintStream() override;
};

}  // namespace java::io
