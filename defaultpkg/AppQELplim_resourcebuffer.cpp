// The one shared scratch buffer of all bulky reading, and the two loaders
// that fill it: a whole resource, or one piece of a file of length-prefixed
// pieces.
#include <cstring>
#include <string>

#include "com/kestrovane/memory/Array.h"
#include "com/kestrovane/platform/io/FileInputStream.h"
#include "defaultpkg/AppQELplim.h"
#include "java/io/DataInputStream.h"
#include "java/io/InputStream.h"
#include "java/lang/Class.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::io::DataInputStream;
using java::io::InputStream;
using java::lang::String;

ArrayReference<char> AppQELplim::resourceBuffer;

namespace {

Reference<InputStream> openResource(Reference<String> name) {
  Reference<java::lang::Class> resources(new java::lang::Class());
  return resources->getResourceAsStream(name);
}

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

void AppQELplim::_initStatics_resourcebuffer() { resourceBuffer = new Array<char>(RESOURCE_BUFFER_SIZE); }

void AppQELplim::_releaseStatics_resourcebuffer() { resourceBuffer.release(); }

std::string AppQELplim::_resourceFault;

int AppQELplim::loadResourceToResourceBuffer(Reference<String> name) {
  _resourceFault.clear();
  Reference<InputStream> source = openResource(name);
  if (!source) {
    _resourceFault = "the resource is missing";
    return -1;
  }
  Reference<DataInputStream> in(new DataInputStream(source));
  // One read, bounded by the buffer.
  int n = in->read(resourceBuffer);
  in->close();
  // A file that could not be opened, or whose read failed, is no short
  // resource: its parser would blame bytes it never saw.
  auto file = com::kestrovane::memory::reference_cast<com::kestrovane::platform::io::FileInputStream>(source);
  if (file && file->failure() != 0) {
    _resourceFault = std::string("the resource cannot be read (") + std::strerror(file->failure()) + ")";
    return -1;
  }
  return n < 0 ? 0 : n;
}

int AppQELplim::loadResourceToResourceBuffer(Reference<String> name, int index, bool skipHeader) {
  Reference<InputStream> source = openResource(name);
  if (!source) return 0;
  Reference<DataInputStream> in(new DataInputStream(source));
  if (skipHeader) in->skip(RESOURCE_HEADER_SIZE);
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

int AppQELplim::_readFully(Reference<DataInputStream> in, ArrayReference<char> b, int offset, int length) {
  in->readFully(b, offset, length);
  return length;
}

}  // namespace defaultpkg
