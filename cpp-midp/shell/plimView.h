#pragma once
// The content view: presents the newest frame of the game canvas when it
// draws, feeds accelerometer samples to the sensor dispatcher, and turns
// touches into pointer events on the current displayable.
#include <functional>
#include <vector>

#include "host/Application.h"
#include "host/Screen.h"

class plimView : public host::TouchReceiver {
 public:
  // Becomes the screen's draw handler and the accelerometer's receiver.
  explicit plimView(host::Screen& screen);
  ~plimView() override;

  void drawRect();
  void touchesBegan(const std::vector<host::TouchPoint>& touches) override;
  void touchesMoved(const std::vector<host::TouchPoint>& touches) override;
  void touchesEnded(const std::vector<host::TouchPoint>& touches) override;
  // The device gave no pointer event for a cancelled touch.
  void touchesCancelled(const std::vector<host::TouchPoint>&) override {}

  // When set and true, touches are dropped: the application has ended.
  std::function<bool()> inputClosed;

  // Points are truncated toward zero: 10.9 is 10, -0.5 is 0.
  static int toViewPoint(double v);

 private:
  enum Kind { kPressed, kDragged, kReleased };
  void deliver(const std::vector<host::TouchPoint>& touches, Kind kind);
  host::Screen& screen_;
};
