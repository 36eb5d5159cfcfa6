#pragma once
// Measures text in the platform's 10-point system font. The device profile's
// fonts place text by these figures but never draw it.

namespace host {

struct TextExtent {
  int width = 0;   // whole pixels, truncated towards zero
  int height = 0;  // line height in whole pixels, truncated towards zero
};

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // The extent of `count` UTF-16 units set on one line. The units are taken
  // as they are (no validation); count 0 measures the empty string.
  virtual TextExtent measure(const unsigned short* units, int count) = 0;
};

// The text measure the process uses; installed by a backend.
TextMeasure& textMeasure();
void installTextMeasure(TextMeasure* m);

}  // namespace host
