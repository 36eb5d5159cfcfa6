#pragma once
// A fixed, font-free text measure, so that layout in tests is exact.
//
// Every line is kHeight pixels high. A string's width is the sum of its
// units' advances, kept in 1/64 pixel and truncated to whole pixels only at
// the end (so "abc" is 16 pixels wide while each of its letters is 5):
//
//   unit                                   advance (1/64 px)   pixels
//   below U+0020 (controls)                  0                  0
//   U+0020 space                           178                  2.78125
//   i j l I . , : ; ' ! |                  144                  2.25
//   m w M W @                              544                  8.5
//   0-9                                    356                  5.5625
//   A-Z (other than I, M, W)               428                  6.6875
//   other printable ASCII (a-z, symbols)   352                  5.5
//   U+007F and above                       384                  6.0
#include "host/TextMeasure.h"

namespace host {

class FixedTextMeasure : public TextMeasure {
 public:
  static constexpr int kHeight = 13;

  TextExtent measure(const unsigned short* units, int count) override;
  // The advance of one unit, in 1/64 pixel.
  static int advance64(unsigned short unit);
};

}  // namespace host
