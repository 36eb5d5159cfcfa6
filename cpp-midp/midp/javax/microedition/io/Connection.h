#pragma once
// A connection opened through the Connector.

namespace javax::microedition::io {

class Connection {
 public:
  virtual ~Connection() = default;
  virtual void close() = 0;
};

}  // namespace javax::microedition::io
