#include "javax/microedition/midlet/MIDlet.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "com/kestrovane/platform/io/File.h"
#include "com/kestrovane/platform/io/PlatformString.h"
#include "defaultpkg/Config.h"
#include "host/FileKind.h"
#include "host/Files.h"
#include "host/Screen.h"
#include "java/io/InputStream.h"
#include "java/lang/StringBuffer.h"
#include "javax/microedition/lcdui/Display.h"

namespace javax::microedition::midlet {

using com::kestrovane::memory::Array;
using java::lang::String;
using java::lang::StringBuffer;

MIDlet::MIDlet() : propertyCount(0) { loadProperties(); }

MIDlet::~MIDlet() {
  javax::microedition::lcdui::Display::deleteDisplay(this);
  propertyValues.release();
  propertyKeys.release();
}

// The file: per property a key, a colon, a value and a line end (CR or LF),
// one byte per unit, key and value trimmed. The last byte of the file is
// never kept, so the file must end with a line end.
void MIDlet::loadProperties() {
  Reference<StringBuffer> buffer(new StringBuffer(16));
  buffer->append(defaultpkg::Config::PROJECT_NAME);
  buffer->append(Reference<String>(new String(u".cfg")));
  Reference<String> name = buffer->toString();

  Reference<com::kestrovane::platform::io::File> file(new com::kestrovane::platform::io::File(name, true));
  Reference<com::kestrovane::platform::io::FileInputStream> in = file->read();

  propertyKeys = new Array<Reference<String>>(MAX_PROPERTIES);
  propertyValues = new Array<Reference<String>>(MAX_PROPERTIES);
  // A file that is not there, or not to be read, leaves the table empty.
  if (!in) {
    setFault(whyNotFound(com::kestrovane::platform::io::toPlatformString(name)));
    return;
  }
  if (in->failure() != 0) {
    setFault(std::string("unreadable (") + std::strerror(in->failure()) + ")");
    return;
  }

  // A real file is a few hundred bytes: what lies past the bound is not
  // read, so that a huge file neither fills memory nor stalls the start.
  long taken = 0;
  auto more = [&] { return taken < MAX_PROPERTY_BYTES && in->available() > 0; };
  auto next = [&] {
    ++taken;
    return in->read();
  };
  auto overBound = [&] { return taken >= MAX_PROPERTY_BYTES && in->available() > 0; };
  while (more()) {
    // The table has room for 32; further properties are ignored.
    if (propertyCount >= MAX_PROPERTIES) {
      propertiesFault = "holding more than 32 properties";
      break;
    }

    buffer->setLength(0);
    int c = next();
    // Line ends and blanks after the last property (the LF of a final CR LF,
    // empty lines) end the file as it should end; anything else is a key
    // cut short.
    bool keyText = c > ' ' && c != ':';
    while (c != ':') {
      if (!more()) break;
      buffer->append(static_cast<unsigned short>(c));
      c = next();
      if (c > ' ' && c != ':') keyText = true;
    }
    if (!more()) {  // a key without a value ends the file
      if (keyText || c == ':') propertiesFault = "cut short inside a property";
      break;
    }
    propertyKeys[propertyCount] = buffer->toString()->trim();

    buffer->setLength(0);
    c = next();
    bool cut = false;
    while (c != '\r' && c != '\n') {
      if (!more()) {
        propertiesFault = "cut short inside a property";
        cut = true;
        break;
      }
      buffer->append(static_cast<unsigned short>(c));
      c = next();
    }
    // A property the bound cut is dropped whole, key and all.
    if (cut && overBound()) {
      propertyKeys[propertyCount] = Reference<String>();
      break;
    }
    propertyValues[propertyCount] = buffer->toString()->trim();
    ++propertyCount;
  }
  if (overBound()) propertiesFault = "longer than 65536 bytes (the properties past them are not read)";
  // A read that failed is no file cut short: the properties before it stay.
  // One that failed before its first byte read nothing at all.
  if (in->failure() != 0) {
    setFault(std::string(taken > 0 ? "unreadable part way (" : "unreadable (") + std::strerror(in->failure()) + ")");
  } else if (taken == 0) {
    propertiesFault = "empty";
  }
}

void MIDlet::setFault(const std::string& text) {
  faultText_ = text;
  propertiesFault = faultText_.c_str();
}

std::string MIDlet::whyNotFound(const std::string& name) {
  // The bundle names only regular files: say what else is there.
  const std::string path = host::files().bundleDir() + "/" + name;
  struct stat st {};
  if (!host::isPlainFileName(name) || ::lstat(path.c_str(), &st) != 0) return "missing";
  if (!S_ISLNK(st.st_mode)) return std::string("unreadable (") + host::fileKindName(st.st_mode) + ")";
  if (::stat(path.c_str(), &st) != 0) return std::string("unreadable (a link to nothing: ") + std::strerror(errno) + ")";
  return std::string("unreadable (a link to ") + host::fileKindName(st.st_mode) + ")";
}

Reference<String> MIDlet::getAppProperty(Reference<String> key) {
  for (int i = 0; i < propertyCount; ++i) {
    if (propertyKeys[i]->equals(key)) return propertyValues[i];
  }
  return Reference<String>();
}

Reference<String> MIDlet::getAppProperty(unsigned short* key) {
  return getAppProperty(Reference<String>(new String(key)));
}

void MIDlet::notifyDestroyed() { destroyed = true; }

void MIDlet::invokeDestroyApp(bool unconditional) {
  if (!destroyed) destroyApp(unconditional);
}

bool MIDlet::platformRequest(Reference<String> url) {
  host::screen().openURL(com::kestrovane::platform::io::toPlatformString(url));
  return true;
}

}  // namespace javax::microedition::midlet
