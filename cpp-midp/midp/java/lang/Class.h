#pragma once
// Carries no information about any class: it opens bundle resources and
// Documents files as input streams.
#include "java/io/InputStream.h"
#include "java/lang/Object.h"
#include "java/lang/String.h"

namespace java::lang {

class Class : public Object {
 public:
  Class() = default;
  ~Class() override;

  // Always an empty holder.
  virtual Reference<String> getName();
  // A bundle resource ("/db" and "db" name the same one).
  virtual Reference<java::io::InputStream> getResourceAsStream(Reference<String> name);
  // resource true: a bundle resource; false: a file of the Documents folder.
  // An empty holder when there is no such file.
  virtual Reference<java::io::InputStream> getResourceAsStream(Reference<String> name, bool resource);
  // The name as zero-terminated units; a bundle resource.
  virtual Reference<java::io::InputStream> getResourceAsStream(unsigned short* name);
};

}  // namespace java::lang
