#pragma once
// The start-up and splash pictures, drawn with Cairo: the grey city, its
// first paint and the plim; our studio's mark.
#include <cstdint>
#include <vector>

namespace contentc {

struct Picture {
  int width = 0;
  int height = 0;
  bool alpha = false;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, row by row
};

Picture drawStartUpPicture();   // "Default.image", the whole 320 x 480 screen
Picture drawMakerSplash();      // "splash1.image"
Picture drawGameSplash();       // "splash2.image"

}  // namespace contentc
