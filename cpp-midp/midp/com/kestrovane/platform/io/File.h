#pragma once
// A file of the application bundle (read-only content, found by exact name at
// its top level) or of the Documents folder (saved data). One leading "/" of
// the name is dropped. A name that would leave its folder (an inner "/" or a
// "..") names no file.
#include "com/kestrovane/platform/io/FileInputStream.h"
#include "com/kestrovane/platform/io/FileOutputStream.h"
#include "java/lang/Object.h"
#include "java/lang/String.h"

namespace com::kestrovane::platform::io {

class File : public java::lang::Object {
 public:
  Reference<java::lang::String> name;  // as given, less one leading "/"
  Reference<java::lang::String> path;  // null for a bundle file not in the bundle
  bool resourceFile = false;           // true: bundle; false: Documents
  // The system's error number of the last read() whose file is there but
  // could not be opened (its stream's failure()); 0 when it opened or there
  // was no file.
  int openError = 0;

  File(Reference<java::lang::String> name, bool resource);
  ~File() override;

  // A bundle file: whether it was found at construction. A Documents file:
  // whether it exists now.
  bool exists();
  // A new stream over the file when exists() is true, else a null holder. A
  // file that cannot be opened gives a stream that reads as ended, with its
  // failure() (and openError) saying why.
  Reference<FileInputStream> read();
  // A new stream into a Documents file (created when missing); a null holder
  // for a bundle file.
  Reference<FileOutputStream> write(bool append);

 private:
  void init(Reference<java::lang::String> givenName, bool resource);
};

}  // namespace com::kestrovane::platform::io
