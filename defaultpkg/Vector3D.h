#pragma once
// A small integer 3-vector for the tilt filter. In tilt use the components
// are 20.12 fixed point and a unit vector is 4096 long.
#include "java/lang/Object.h"
#include "java/lang/String.h"

namespace defaultpkg {

class Vector3D : public java::lang::Object {
 public:
  int x = 0;
  int y = 0;
  int z = 0;

  Vector3D() = default;
  Vector3D(int x, int y, int z);

  void set(int x, int y, int z);
  void set(Reference<Vector3D> v);
  void invert();
  // (a.x*b.x + a.y*b.y + a.z*b.z + 2048) >> 12, wrapping in 32 bits.
  static int innerProduct(Reference<Vector3D> a, Reference<Vector3D> b);
  int innerProduct(Reference<Vector3D> b);
  // This vector := a x b, each component rounded as (v + 2048) >> 12;
  // this vector must be neither a nor b.
  Reference<Vector3D> outerProduct(Reference<Vector3D> a, Reference<Vector3D> b);
  // The length rounded to the nearest integer, INT_MAX for the few longer
  // vectors (components near INT_MAX).
  int length();
  // Scales to length 4096; the zero vector stays as it is.
  void unit();
  // "x,y,z" in decimal.
  Reference<java::lang::String> toString() override;
};

}  // namespace defaultpkg
