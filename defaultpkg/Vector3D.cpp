#include "defaultpkg/Vector3D.h"

namespace defaultpkg {

namespace {

// The bitwise integer root, floor(sqrt(s)). The squares are summed in 64
// bits: for every vector whose 4(x^2 + y^2 + z^2) fits in 31 bits this is
// the 32-bit root the filter was written with; larger ones (samples of more
// than about 10 g) still get their true length, up to components of about
// 2^30 (far beyond any sensor), where the sums wrap.
long long rootOf(long long s) {
  long long res = 0;
  long long bit = 1LL << 62;
  while (bit > s) bit >>= 2;
  while (bit != 0) {
    const long long t = res + bit;
    res >>= 1;
    if (t <= s) {
      s -= t;
      res += bit;
    }
    bit >>= 2;
  }
  return res;
}

long long lengthOf(int x, int y, int z) {
  const long long s = 4 * (static_cast<long long>(x) * x + static_cast<long long>(y) * y +
                           static_cast<long long>(z) * z);
  return (rootOf(s) + 1) >> 1;
}

}  // namespace

Vector3D::Vector3D(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}

void Vector3D::set(int x_, int y_, int z_) {
  x = x_;
  y = y_;
  z = z_;
}

void Vector3D::set(Reference<Vector3D> v) { set(v->x, v->y, v->z); }

void Vector3D::invert() {
  x = -x;
  y = -y;
  z = -z;
}

int Vector3D::innerProduct(Reference<Vector3D> a, Reference<Vector3D> b) {
  return (a->x * b->x + a->y * b->y + a->z * b->z + 2048) >> 12;
}

int Vector3D::innerProduct(Reference<Vector3D> b) { return (x * b->x + y * b->y + z * b->z + 2048) >> 12; }

Reference<Vector3D> Vector3D::outerProduct(Reference<Vector3D> a, Reference<Vector3D> b) {
  x = (a->y * b->z - b->y * a->z + 2048) >> 12;
  y = (b->x * a->z - a->x * b->z + 2048) >> 12;
  z = (a->x * b->y - b->x * a->y + 2048) >> 12;
  return Reference<Vector3D>(this);
}

int Vector3D::length() { return static_cast<int>(lengthOf(x, y, z)); }

void Vector3D::unit() {
  const long long len = lengthOf(x, y, z);
  if (len == 0) return;
  const long long ox = x, oy = y, oz = z;
  x = static_cast<int>((ox << 12) / len);
  y = static_cast<int>((oy << 12) / len);
  z = static_cast<int>((oz << 12) / len);
}

Reference<java::lang::String> Vector3D::toString() {
  using java::lang::String;
  Reference<String> comma(new String(u","));
  return String::valueOf(x) + comma + String::valueOf(y) + comma + String::valueOf(z);
}

}  // namespace defaultpkg
