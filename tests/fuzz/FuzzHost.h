// The headless host of a fuzz target, made once, with its files in memory:
// no disk writes or flushes per input.
#pragma once

#include "host/headless/HeadlessHost.h"

namespace fuzzsupport {

inline host::headless::HeadlessHost& inMemoryHost() {
  static host::headless::HeadlessHost* h = [] {
    auto* made = new host::headless::HeadlessHost();
    made->files.keepFilesInMemory();
    return made;
  }();
  return *h;
}

}  // namespace fuzzsupport
