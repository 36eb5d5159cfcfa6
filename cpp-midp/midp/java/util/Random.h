#pragma once
// The base library's pseudo-random generator: the 48-bit linear congruential
// generator X' = (0x5DEECE66D * X + 0xB) mod 2^48, with Java's ways of
// seeding it and of drawing ints from it.
#include "java/lang/Object.h"

namespace java::util {

class Random : public java::lang::Object {
 public:
  // The generator state; only its low 48 bits are ever set.
  long long seed = 0;

  // Seeded from the millisecond clock, so every run draws another sequence.
  Random();

  virtual int nextInt();
  // 0 to n - 1 for n >= 1. n = 0 passes the power-of-two test and gives 0
  // after one step; a negative n is outside the contract.
  virtual int nextInt(int n);
  virtual void setSeed(long long s);
  // The top `bits` (1 to 32) of the next state, as an int.
  virtual int next(int bits);
};

}  // namespace java::util
