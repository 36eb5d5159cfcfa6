#include "com/kestrovane/platform/io/File.h"

#include "com/kestrovane/platform/io/PlatformString.h"
#include "host/Files.h"

namespace com::kestrovane::platform::io {

using java::lang::String;

File::File(Reference<String> givenName, bool resource) { init(givenName, resource); }

File::~File() {
  name.release();
  path.release();
}

void File::init(Reference<String> givenName, bool resource) {
  name.release();
  path.release();
  resourceFile = resource;
  if (!givenName) return;
  if (givenName->length() > 0 && givenName->charAt(0) == u'/') {
    name = givenName->substring(1);
  } else {
    name = givenName;
  }
  std::string plain = toPlatformString(name);
  std::string found = resource ? host::files().bundlePath(plain) : host::files().documentsPath(plain);
  if (!found.empty()) path = fromPlatformString(found);
}

bool File::exists() {
  if (!path) return false;
  if (resourceFile) return true;
  return host::files().exists(toPlatformString(path));
}

Reference<FileInputStream> File::read() {
  openError = 0;
  if (!exists()) return Reference<FileInputStream>();
  // A file that is there but cannot be opened still gives a stream: it reads
  // as ended, and its failure() tells that from an empty file.
  Reference<FileInputStream> stream(new FileInputStream(path));
  openError = stream->failure();
  return stream;
}

Reference<FileOutputStream> File::write(bool append) {
  if (resourceFile || !path) return Reference<FileOutputStream>();
  return Reference<FileOutputStream>(new FileOutputStream(path, append));
}

}  // namespace com::kestrovane::platform::io
