// Any bytes as a zlib stream: decoding must end without a fault, whether
// read in one piece or in small pieces with skips.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "com/kestrovane/zip/InflaterInputStream.h"
#include "java/io/ByteArrayInputStream.h"

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;

namespace {
// Input past the end reads as 0xFF bytes, which can decode forever: every
// read asks for a bounded number of bytes.
constexpr int kMaxOutput = 1 << 13;

Reference<com::kestrovane::zip::InflaterInputStream> open(const std::uint8_t* data, size_t size) {
  ArrayReference<char> bytes(new Array<char>(static_cast<int>(size)));
  if (size) std::memcpy(bytes->data, data, size);
  Reference<java::io::InputStream> src(new java::io::ByteArrayInputStream(bytes));
  return Reference<com::kestrovane::zip::InflaterInputStream>(new com::kestrovane::zip::InflaterInputStream(src));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  // A large window (CINFO up to 15) is allowed; keep the run fast.
  {
    auto in = open(data, size);
    ArrayReference<char> out(new Array<char>(kMaxOutput));
    in->read(out, 0, kMaxOutput);
    in->available();
  }
  {
    auto in = open(data, size);
    ArrayReference<char> piece(new Array<char>(300));
    int total = 0;
    for (int step = 0; total < kMaxOutput / 4 && step < 4000; ++step) {
      int kind = (step * 7 + static_cast<int>(size)) % 3;
      int got;
      if (kind == 0) {
        got = in->read() >= 0 ? 1 : 0;
      } else if (kind == 1) {
        got = static_cast<int>(in->skip(1 + step % 257));
      } else {
        got = in->read(piece, step % 7, 1 + step % 290);
      }
      if (got <= 0) break;
      total += got;
    }
  }
  return 0;
}
