#pragma once
// The window: the 320x480 frame scaled by a whole factor and centred on
// black, no SDL header needed.
#include <memory>
#include <string>

#include "host/Application.h"
#include "host/RunLoop.h"
#include "host/Screen.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace host::sdl {

class SdlScreen : public Screen {
 public:
  SdlScreen(RunLoop& loop, int scale);
  ~SdlScreen() override;
  bool ok() const { return renderer_ != nullptr; }

  void setNeedsDisplay() override;
  void present(const FrameRef& frame) override;
  void setIdleTimerDisabled(bool disabled) override;
  // http and https addresses only, handed to host::openWebAddress; true
  // once the opener is started, without waiting for it; else false with a
  // line saying why (a run of root's starts none).
  bool openURL(const std::string& url) override;

  void show();
  SDL_Window* window() const { return window_; }
  // The display connection is lost: the window, its renderer and texture
  // are let go without a call to the display (destroying the window waits
  // for the server's answer, which never comes), as the process is ending.
  void abandon();
  // Draws the last frame again (the window was uncovered).
  void redraw();
  // Puts the window above the others. Without a window manager the window
  // that takes the focus back is not raised, and one opened over it meanwhile
  // would go on hiding the game it gave the focus back to.
  void raise();
  int scale() const { return place_.scale; }
  // The window's picture as drawn so far, one pixel per point (the top left
  // pixel of each scaled block), before it is shown.
  FrameRef readBack();
  // The view point under a window pixel: the one mapping of window
  // coordinates to view points.
  TouchPoint viewPoint(double windowX, double windowY) const;

  // The whole factor that fits a 320x480 frame into w x h (at least 1).
  static int fittingScale(int w, int h);
  // Where the frame lies in a w x h window: its top left corner and the
  // fitting whole factor, centred (the left and top margins get the odd
  // pixel's smaller half); in a window smaller than the frame the margins
  // are negative and the frame overhangs both sides alike.
  struct Placement {
    int x;
    int y;
    int scale;
  };
  static Placement placement(int w, int h);
  // The view point under a window pixel for a frame placed so.
  static TouchPoint viewPoint(const Placement& at, double windowX, double windowY);
  // The window's size changed: the frame takes its place in the new size.
  void resized();
  const Placement& place() const { return place_; }
  // An address openURL hands on: http or https, with only printable ASCII
  // and no blanks, so it reaches the browser as the one address it is.
  static bool isWebAddress(const std::string& url);

 private:
  void draw_();
  RunLoop& loop_;
  int scale_;
  // In window coordinates (for the pointer) and in renderer pixels (for
  // drawing); the same unless the display scales the window.
  Placement place_{0, 0, 1};
  Placement pixelPlace_{0, 0, 1};
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool redrawPending_ = false;
  FrameRef last_;
};

}  // namespace host::sdl
