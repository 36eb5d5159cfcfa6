/*
 * Opens named files as streams. Each overload ends in the two-argument one, which asks a File for
 * the stream and lets the File go once it has it.
 */
#include "java/lang/Class.h"

#include "com/kestrovane/platform/io/File.h"

namespace java::lang {

using com::kestrovane::platform::io::File;
using java::io::InputStream;

// Makes a new object on each call, so the identity of the result says nothing about the type.
Reference<Class> Object::getClass() { return Reference<Class>(new Class()); }

Class::~Class() = default;

Reference<String> Class::getName() { return Reference<String>(); }

Reference<InputStream> Class::getResourceAsStream(Reference<String> name) {
  return getResourceAsStream(name, true);
}

Reference<InputStream> Class::getResourceAsStream(Reference<String> name, bool resource) {
  Reference<File> file(new File(name, resource));
  Reference<InputStream> stream = file->read();
  file.release();
  return stream;
}

Reference<InputStream> Class::getResourceAsStream(unsigned short* name) {
  return getResourceAsStream(Reference<String>(new String(name)));
}

}  // namespace java::lang
