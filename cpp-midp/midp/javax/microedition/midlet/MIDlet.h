#pragma once
// The base of the application object: the lifecycle entry points, the end
// flag, the browser request and the application properties, read once from
// the bundle file PROJECT_NAME + ".cfg" when the object is made.
#include <string>

#include "com/kestrovane/memory/Array.h"
#include "java/lang/String.h"

namespace javax::microedition::midlet {

class MIDlet : public java::lang::Object {
 public:
  static constexpr int MAX_PROPERTIES = 32;
  // The bytes of the property file read at most.
  static constexpr long MAX_PROPERTY_BYTES = 65536;

  com::kestrovane::memory::ArrayReference<Reference<java::lang::String>> propertyKeys;
  com::kestrovane::memory::ArrayReference<Reference<java::lang::String>> propertyValues;
  int propertyCount = 0;
  // Null, or why the property file was not read whole ("missing", "empty",
  // "unreadable (Permission denied)", ...): the properties read before the
  // fault are kept, the others read as absent.
  const char* propertiesFault = nullptr;
  bool destroyed = false;

  MIDlet();
  // Releases the display singleton, then the property table.
  ~MIDlet() override;

  virtual void destroyApp(bool unconditional) = 0;
  virtual void pauseApp() = 0;
  virtual void startApp() = 0;

  // The value of the first property with exactly that key, or null.
  Reference<java::lang::String> getAppProperty(Reference<java::lang::String> key);
  Reference<java::lang::String> getAppProperty(unsigned short* key);
  // Records that the application has ended; runs no lifecycle operation.
  void notifyDestroyed();
  // destroyApp, unless the application has already ended itself.
  void invokeDestroyApp(bool unconditional);
  // Hands the address to the system's browser; true whatever happens.
  bool platformRequest(Reference<java::lang::String> url);

 protected:
  void loadProperties();

 private:
  void setFault(const std::string& text);
  // Why the bundle has no readable file of that name.
  static std::string whyNotFound(const std::string& name);
  std::string faultText_;
};

}  // namespace javax::microedition::midlet
