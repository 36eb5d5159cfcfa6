#pragma once
// The device's accelerometer: samples in units of g, delivered one at a time
// on the main run loop to the one receiver the content view installs.
#include <functional>

namespace host {

struct Acceleration {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

class Accelerometer {
 public:
  using Receiver = std::function<void(const Acceleration&)>;
  using Observer = std::function<void(const Acceleration&)>;

  virtual ~Accelerometer() = default;
  // Replaces the receiver; an empty one stops the delivery.
  void setReceiver(Receiver r) { receiver_ = std::move(r); }
  bool hasReceiver() const { return static_cast<bool>(receiver_); }
  // Sees each sample the receiver got, after it got it; `before`, when
  // given, is told just before the receiver gets it.
  void setObserver(Observer o, std::function<void()> before = {}) {
    observer_ = std::move(o);
    beforeObserver_ = std::move(before);
  }

 protected:
  // Backends hand every sample here, on the main run loop.
  void deliver(const Acceleration& a) {
    if (!receiver_) return;
    if (beforeObserver_) beforeObserver_();
    receiver_(a);
    if (observer_) observer_(a);
  }

 private:
  Receiver receiver_;
  Observer observer_;
  std::function<void()> beforeObserver_;
};

// Every backend offers an accelerometer (keys or a script stand in for a
// real one), so the sensor lookup always finds one.
Accelerometer& accelerometer();
void installAccelerometer(Accelerometer* a);

}  // namespace host
