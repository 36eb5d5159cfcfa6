#pragma once
// Directions and fire keys of keys the framework does not know.

namespace defaultpkg {

class ICustomKeySupport {
 public:
  virtual ~ICustomKeySupport() = default;
  virtual int getCustomCurrentDirection() = 0;
  virtual int getAllCustomCurrentDirections() = 0;
  virtual bool isCustomFireKey(int key) = 0;
};

}  // namespace defaultpkg
