#pragma once
// The screen layout table: every named screen element's rectangle, computed
// from the screen size. Class statics only.
//
// For now it keeps only the background size; the named elements come with
// the presentation.

namespace defaultpkg {

class CItem {
 public:
  static int BACKGROUND_WIDTH;
  static int BACKGROUND_HEIGHT;

  static void __staticInitializer();
  // Takes the canvas size as the screen size and recomputes the table.
  static void scaleLayout(int width, int height);

  CItem() = delete;

 private:
  static void calculateLayoutValues();
};

}  // namespace defaultpkg
