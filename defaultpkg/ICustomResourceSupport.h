#pragma once
// The custom-task phase of the resource loader.

namespace defaultpkg {

class ICustomResourceSupport {
 public:
  virtual ~ICustomResourceSupport() = default;
  // The number of tasks requested.
  virtual int prepareCustomResourceLoading(int customResources) = 0;
  // True when no task is left.
  virtual bool loadNextCustomResource() = 0;
};

}  // namespace defaultpkg
