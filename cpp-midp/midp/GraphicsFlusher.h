#pragma once
// The one-slot mailbox between the game's flushes and the view's draw: only
// the newest frame not yet drawn waits, and no frame is drawn twice.
#include "host/Screen.h"

class GraphicsFlusher {
 public:
  // The newest flushed frame not yet drawn; the flusher holds it.
  host::FrameRef pendingImage;
  // The view asked to redraw; not owned.
  host::Screen* view = nullptr;

  static GraphicsFlusher* _instance;

  static GraphicsFlusher* getInstance();
  // Destroys the flusher; a frame still waiting is dropped undrawn.
  static void deleteInstance();

  virtual ~GraphicsFlusher();

  void setView(host::Screen* view);
  // Takes over the frame, drops an older one still waiting, and asks the
  // view to redraw; without a view the frame simply waits.
  void requestFlush(host::FrameRef image);
  // Whether the frame flushed now will be shown or looked at; without a view
  // it waits for one, which may.
  bool wantsPixels() const { return !view || view->wantsPixels(); }
  // From the view's draw: presents the waiting frame, if any, at the top
  // left corner, 320 by 480, unscaled, then lets it go.
  void commitFlush(host::Screen& context);
};
