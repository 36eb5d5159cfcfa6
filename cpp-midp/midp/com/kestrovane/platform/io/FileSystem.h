#pragma once
// The free space of the volume that holds the Documents folder.
namespace com::kestrovane::platform::io {

class FileSystem {
 public:
  // Free bytes; 0 when they cannot be found out.
  static long long getFreeSpace();
};

}  // namespace com::kestrovane::platform::io
