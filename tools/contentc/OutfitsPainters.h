#pragma once
// The Cairo painters the art sources name: each draws one cell of a sheet
// into a cell-sized area at the origin.
#include <cairo.h>

#include <map>
#include <string>

namespace contentc {

struct PaintContext {
  int width = 0;
  int height = 0;
  int cell = 0;    // cell of the sheet
  int index = 0;   // outfit within its range
  const std::map<std::string, std::string>* params = nullptr;

  std::string param(const std::string& key, const std::string& otherwise = "") const;
  // The whole number given for key, within lo..hi; otherwise when it is not
  // given. A value that is no such number is kept in error (the first one
  // only) and reads as otherwise.
  int number(const std::string& key, int otherwise, int lo, int hi) const;
  mutable std::string error;
};

// False when there is no painter of that name.
bool paintCell(const std::string& painter, cairo_t* cr, const PaintContext& pc);
bool isPainter(const std::string& painter);

// The game's colour-index hues (0 blue, 1 magenta, 2 red, 3 orange,
// 4 yellow, 5 green, 6 brown, 7 grey, 8 dark).
unsigned gameColor(int index);

}  // namespace contentc
