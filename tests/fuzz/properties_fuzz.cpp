// Any bytes as the bundle's property file: making the application object
// reads it into a table of at most 32 trimmed keys and values, each of which
// can then be looked up.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzHost.h"
#include "com/kestrovane/platform/io/PlatformString.h"
#include "defaultpkg/Config.h"
#include "host/headless/HeadlessHost.h"
#include "javax/microedition/midlet/MIDlet.h"

using javax::microedition::midlet::MIDlet;

namespace {

class Reader : public MIDlet {
 public:
  void destroyApp(bool) override {}
  void pauseApp() override {}
  void startApp() override {}
};

// The property file lives in memory; the configuration is set up once.
host::headless::HeadlessHost& fuzzHost() {
  host::headless::HeadlessHost& h = fuzzsupport::inMemoryHost();
  static const bool configured = (defaultpkg::Config::__staticInitializer(), true);
  (void)configured;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  const std::string name =
      com::kestrovane::platform::io::toPlatformString(defaultpkg::Config::PROJECT_NAME) + ".cfg";
  const std::string path = fuzzHost().files.bundleDir() + "/" + name;
  fuzzHost().files.putFile(path, std::string(reinterpret_cast<const char*>(data), size));
  Reference<Reader> app(new Reader());
  if (app->propertyCount < 0 || app->propertyCount > MIDlet::MAX_PROPERTIES) __builtin_trap();
  for (int i = 0; i < app->propertyCount; ++i) {
    if (!app->propertyKeys[i] || !app->propertyValues[i]) __builtin_trap();
    // The first property of a key is the one found.
    Reference<java::lang::String> found = app->getAppProperty(app->propertyKeys[i]);
    if (!found) __builtin_trap();
  }
  return 0;
}
