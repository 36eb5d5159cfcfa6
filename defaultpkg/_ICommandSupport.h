#pragma once
// Commands and soft keys.

namespace defaultpkg {

class _ICommandSupport {
 public:
  virtual ~_ICommandSupport() = default;
  virtual void _initializeCommandSupport() = 0;
  // True when the key was handled.
  virtual bool _handleSoftKey(int key) = 0;
  virtual void _commandsChanged() = 0;
  virtual void _performBufferedCommands() = 0;
};

}  // namespace defaultpkg
