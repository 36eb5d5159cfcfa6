#pragma once
// The application's own reaction to pause and resume.

namespace defaultpkg {

class ICustomLifetimeSupport {
 public:
  virtual ~ICustomLifetimeSupport() = default;
  virtual void applicationPaused() = 0;
  virtual void applicationResumed() = 0;
};

}  // namespace defaultpkg
