// The resource buffer's piece loader: one numbered piece of a file of
// length-prefixed pieces.
#include "defaultpkg/AppQELplim.h"
#include "java/io/DataInputStream.h"
#include "java/io/InputStream.h"
#include "java/lang/Class.h"

namespace defaultpkg {

using java::io::DataInputStream;
using java::lang::String;

namespace {

// The next big-endian length; the end of the stream counts as the end mark,
// so a file that lost its end mark stops there instead of walking on.
int readLength(Reference<DataInputStream> in) {
  int hi = in->read();
  if (hi < 0) return 0;
  int lo = in->read();
  if (lo < 0) return 0;
  return hi << 8 | lo;
}

}  // namespace

int AppQELplim::loadResourceToResourceBuffer(Reference<String> name, int index, bool skipHeader) {
  Reference<java::lang::Class> resources(new java::lang::Class());
  Reference<java::io::InputStream> source = resources->getResourceAsStream(name);
  if (!source) return 0;
  Reference<DataInputStream> in(new DataInputStream(source));
  if (skipHeader) in->skip(3);
  int result = 0;
  int length = readLength(in);
  for (int i = 0; i < index && length != 0; ++i) {
    in->skip(length);
    length = readLength(in);
  }
  if (length != 0) {
    // A piece cut off by the end of the file counts what arrived, so its
    // reader sees it end early rather than read older bytes.
    while (result < length) {
      int n = in->read(resourceBuffer, result, length - result);
      if (n <= 0) break;
      result += n;
    }
  }
  in->close();
  return result;
}

}  // namespace defaultpkg
