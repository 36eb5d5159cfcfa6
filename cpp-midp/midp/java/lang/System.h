#pragma once
// The millisecond clock, array copies and the two standard print streams.
#include "com/kestrovane/memory/ArrayReference.h"
#include "java/io/PrintStream.h"
#include "java/lang/Object.h"

namespace java::lang {

class System {
 public:
  // Print streams over standard output and standard error; they exist from
  // before the first other static initialiser until the process ends.
  static Reference<java::io::PrintStream> out;
  static Reference<java::io::PrintStream> err;

  // Milliseconds since 2001-01-01 00:00:00 UTC (not monotonic).
  static long long currentTimeMillis();
  static void gc();

  // Copies count elements of src from srcPos to dst from dstPos; a count of 0
  // or less copies nothing. Positions are not checked. Overlapping ranges in
  // one array are copied as if through a temporary copy.
  static void arraycopy(com::kestrovane::memory::ArrayReference<int> src, int srcPos,
                        com::kestrovane::memory::ArrayReference<int> dst, int dstPos, int count);
  static void arraycopy(com::kestrovane::memory::ArrayReference<char> src, int srcPos,
                        com::kestrovane::memory::ArrayReference<char> dst, int dstPos, int count);
};

}  // namespace java::lang
