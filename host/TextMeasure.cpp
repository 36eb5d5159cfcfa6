/*
 * Keeps one pointer without owning it; asking for the measure while it is null prints a line and
 * aborts.
 */
#include "host/TextMeasure.h"

#include <cstdio>
#include <cstdlib>

namespace host {
namespace {
TextMeasure* gTextMeasure = nullptr;
}  // namespace

TextMeasure& textMeasure() {
  if (!gTextMeasure) {
    std::fprintf(stderr, "host: no text measure installed\n");
    std::abort();
  }
  return *gTextMeasure;
}

void installTextMeasure(TextMeasure* m) { gTextMeasure = m; }

}  // namespace host
