// Our inflater against zlib's on the same streams. Ours verifies nothing of
// the container, so zlib runs with its checksum check off (inflateValidate)
// and is given the whole stream and output at once, as ours is; both make
// their state anew per stream, and a window when they need one. Both read
// the same input block and write the same output block: where stored bytes
// are copied, the placement of source and destination decides the copy's
// speed, so it must be the same on both sides.
#include <zlib.h>

#include <cstring>

#include "BenchRatio.h"
#include "CopyRoute.h"
#include "com/kestrovane/zip/InflaterInputStream.h"
#include "java/io/ByteArrayInputStream.h"
#include "zip/ZipTestData.h"

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;

namespace {

struct Sample {
  ziptest::Bytes plain;
  ziptest::Bytes packed;
  // The blocks both sides read from and write to.
  ArrayReference<char> input;
  ArrayReference<char> output;
};

Sample makeSample(ziptest::Bytes plain, int level) {
  Sample s;
  s.plain = std::move(plain);
  uLongf n = compressBound(s.plain.size());
  s.packed.resize(n);
  compress2(s.packed.data(), &n, s.plain.data(), s.plain.size(), level);
  s.packed.resize(n);
  s.input = ziptest::toArray(s.packed);
  s.output = new Array<char>(static_cast<int>(s.plain.size()));
  return s;
}

int oursOnce(const ArrayReference<char>& packed, const ArrayReference<char>& out) {
  Reference<java::io::InputStream> src(new java::io::ByteArrayInputStream(packed));
  Reference<com::kestrovane::zip::InflaterInputStream> in(new com::kestrovane::zip::InflaterInputStream(src));
  return in->read(out, 0, out->length);
}

// zlib with the same checks as ours: none of the Adler-32 trailer.
int zlibOnce(const Sample& s, unsigned char* out, size_t size) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return -1;
  inflateValidate(&z, 0);
  z.next_in = reinterpret_cast<unsigned char*>(s.input->data);
  z.avail_in = static_cast<uInt>(s.input->length);
  z.next_out = out;
  z.avail_out = static_cast<uInt>(size);
  inflate(&z, Z_FINISH);
  const int got = static_cast<int>(size - z.avail_out);
  inflateEnd(&z);
  return got;
}

void ours(benchmark::State& state, const Sample* s) {
  const ArrayReference<char>& packed = s->input;
  const ArrayReference<char>& out = s->output;
  std::memset(out->data, 0, static_cast<size_t>(out->length));
  if (oursOnce(packed, out) != out->length || std::memcmp(out->data, s->plain.data(), s->plain.size()) != 0) {
    state.SkipWithError("wrong output");
  }
  for (auto _ : state) {
    int got = oursOnce(packed, out);
    benchmark::DoNotOptimize(got);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations() * s->plain.size()));
}

void zlib(benchmark::State& state, const Sample* s) {
  unsigned char* out = reinterpret_cast<unsigned char*>(s->output->data);
  const size_t size = s->plain.size();
  std::memset(out, 0, size);
  if (zlibOnce(*s, out, size) != static_cast<int>(size) || std::memcmp(out, s->plain.data(), size) != 0) {
    state.SkipWithError("zlib's output differs from ours");
  }
  for (auto _ : state) {
    int got = zlibOnce(*s, out, size);
    benchmark::DoNotOptimize(got);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations() * s->plain.size()));
}

}  // namespace

int main(int argc, char** argv) {
  static const Sample text = makeSample(ziptest::textData(1 << 20), 6);
  static const Sample binary = makeSample(ziptest::randomData(256 * 1024), 6);
  static const Sample image = makeSample(ziptest::imageRows(320, 480), 6);
  static const Sample runs = makeSample(ziptest::runsData(1 << 20), 9);
  static const Sample stored = makeSample(ziptest::textData(1 << 20), 0);
  const struct {
    const char* name;
    const Sample* s;
  } cases[] = {{"inflate/text", &text},   {"inflate/binary", &binary}, {"inflate/image", &image},
               {"inflate/runs", &runs},   {"inflate/stored", &stored}};
  for (const auto& c : cases) {
    benchmark::RegisterBenchmark((std::string(c.name) + "/ours").c_str(), ours, c.s);
    benchmark::RegisterBenchmark((std::string(c.name) + "/zlib").c_str(), zlib, c.s);
    benchratio::registerCopy(c.name, static_cast<long long>(c.s->plain.size()));
  }
  // Random data (which zlib stores), stored blocks and image rows must keep
  // up with zlib.
  const std::map<std::string, std::string> goals = {{"inflate/binary", ">= 1.0"}, {"inflate/stored", ">= 1.0"}, {"inflate/image", ">= 1.0"}};
  benchroute::chooseCopyRoute();
  return benchratio::runAndCompare(argc, argv, "zlib", &goals);
}
