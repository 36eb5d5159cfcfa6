#pragma once
// Bodies of the thread slots 0, 1 and 2.

namespace defaultpkg {

class IThreadSupport {
 public:
  virtual ~IThreadSupport() = default;
  virtual void runThread_VmStopDetection() = 0;
  virtual void runThread_ResourceLoader() = 0;
  virtual void runThread_Initialization() = 0;
};

}  // namespace defaultpkg
