/*
 * Picks the larger of two ints; equal arguments return b.
 */
#pragma once

namespace java::lang {

class Math {
 public:
  static int max(int a, int b) { return a > b ? a : b; }
};

}  // namespace java::lang
