#pragma once
// Marks an application whose sounds may be manipulated; it has no operations.

namespace defaultpkg {

class ISoundManipulation {
 public:
  virtual ~ISoundManipulation() = default;
};

}  // namespace defaultpkg
