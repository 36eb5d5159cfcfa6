#include "defaultpkg/Vector3D.h"

#include <climits>
#include <cstdint>

namespace defaultpkg {

namespace {

// The bitwise integer root, floor(sqrt(s)). The length is
// round(sqrt(x^2 + y^2 + z^2)) taken as (floor(sqrt(4 s)) + 1) / 2, the
// 32-bit root the filter was written with wherever 4 s fits in 31 bits.
// 4 s reaches 3 * 2^64 for components of INT_MIN, so it is held in 128 bits
// and the root is exact for every int vector.
using Wide = unsigned __int128;

std::uint64_t rootOf(Wide s) {
  Wide res = 0;
  Wide bit = Wide{1} << 126;
  while (bit > s) bit >>= 2;
  while (bit != 0) {
    const Wide t = res + bit;
    res >>= 1;
    if (t <= s) {
      s -= t;
      res += bit;
    }
    bit >>= 2;
  }
  return static_cast<std::uint64_t>(res);
}

// At most about 2^31 * sqrt(3), so it fits in 64 bits but not always in int.
std::int64_t lengthOf(int x, int y, int z) {
  const auto sq = [](int c) { return static_cast<Wide>(static_cast<std::int64_t>(c) * c); };
  return static_cast<std::int64_t>((rootOf(4 * (sq(x) + sq(y) + sq(z))) + 1) >> 1);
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

int Vector3D::length() {
  const std::int64_t len = lengthOf(x, y, z);
  return len > INT_MAX ? INT_MAX : static_cast<int>(len);
}

void Vector3D::unit() {
  const std::int64_t len = lengthOf(x, y, z);
  if (len == 0) return;
  // |c| << 12 stays below 2^43, and |c| <= len keeps each result within 4096.
  const std::int64_t ox = x, oy = y, oz = z;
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
