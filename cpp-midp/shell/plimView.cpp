/*
 * Connects the host's screen, touches and accelerometer to the emulated platform. A draw request
 * goes through the shared GraphicsFlusher to the screen, while the three touch callbacks share one
 * loop that differs only in the pointer method it calls.
 */
#include "plimView.h"

#include <cmath>
#include <limits>

#include "GraphicsFlusher.h"
#include "com/kestrovane/platform/sensor/AcceleratorEventDispatcher.h"
#include "host/Accelerometer.h"
#include "javax/microedition/lcdui/Display.h"

using javax::microedition::lcdui::Display;
using javax::microedition::lcdui::Displayable;

plimView::plimView(host::Screen& screen) : screen_(screen) {
  host::accelerometer().setReceiver([](const host::Acceleration& a) {
    com::kestrovane::platform::sensor::AcceleratorEventDispatcher::dispatchEvent(a);
  });
  screen_.setDrawHandler([this] { drawRect(); });
}

// The draw handler captures this object, so the screen must drop it before the object is gone; the
// accelerometer's receiver captures nothing.
plimView::~plimView() { screen_.setDrawHandler(nullptr); }

void plimView::drawRect() {
  // The screen shows frames upright, so the platform's flip of the drawing
  // context has no counterpart here.
  GraphicsFlusher* flusher = GraphicsFlusher::getInstance();
  flusher->setView(&screen_);
  flusher->commitFlush(screen_);
}

int plimView::toViewPoint(double v) {
  // A finger far off a huge window must not overflow the conversion.
  if (std::isnan(v)) return 0;
  // Both limits are exact as doubles, so 3e9 gives 2147483647 and only values between them reach
  // the cast. NaN would slip past both comparisons, hence the earlier test.
  if (v >= 2147483647.0) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

void plimView::deliver(const std::vector<host::TouchPoint>& touches, Kind kind) {
  for (const host::TouchPoint& t : touches) {
    // Asked before each touch, so the rest of a list is dropped once it turns true; unset counts
    // as open.
    if (inputClosed && inputClosed()) return;
    int x = toViewPoint(t.x);
    int y = toViewPoint(t.y);
    // Looked up per touch: if one touch changes the displayable, the next goes to the new one.
    Reference<Displayable> current = Display::getDisplay(nullptr)->getCurrent();
    if (!current) continue;
    switch (kind) {
      case kPressed: current->pointerPressed(x, y); break;
      case kDragged: current->pointerDragged(x, y); break;
      case kReleased: current->pointerReleased(x, y); break;
    }
  }
}

void plimView::touchesBegan(const std::vector<host::TouchPoint>& touches) { deliver(touches, kPressed); }
void plimView::touchesMoved(const std::vector<host::TouchPoint>& touches) { deliver(touches, kDragged); }
void plimView::touchesEnded(const std::vector<host::TouchPoint>& touches) { deliver(touches, kReleased); }
