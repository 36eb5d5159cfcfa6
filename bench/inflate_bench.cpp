// Our inflater against zlib's uncompress on the same streams.
#include <zlib.h>

#include <cstring>

#include "BenchRatio.h"
#include "com/kestrovane/zip/InflaterInputStream.h"
#include "java/io/ByteArrayInputStream.h"
#include "zip/ZipTestData.h"

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;

namespace {

struct Sample {
  ziptest::Bytes plain;
  ziptest::Bytes packed;
};

Sample makeSample(ziptest::Bytes plain, int level) {
  Sample s;
  s.plain = std::move(plain);
  uLongf n = compressBound(s.plain.size());
  s.packed.resize(n);
  compress2(s.packed.data(), &n, s.plain.data(), s.plain.size(), level);
  s.packed.resize(n);
  return s;
}

void ours(benchmark::State& state, const Sample* s) {
  ArrayReference<char> packed = ziptest::toArray(s->packed);
  ArrayReference<char> out(new Array<char>(static_cast<int>(s->plain.size())));
  for (auto _ : state) {
    Reference<java::io::InputStream> src(new java::io::ByteArrayInputStream(packed));
    Reference<com::kestrovane::zip::InflaterInputStream> in(new com::kestrovane::zip::InflaterInputStream(src));
    int got = in->read(out, 0, out->length);
    benchmark::DoNotOptimize(got);
  }
  if (std::memcmp(out->data, s->plain.data(), s->plain.size()) != 0) state.SkipWithError("wrong output");
  state.SetBytesProcessed(static_cast<long long>(state.iterations() * s->plain.size()));
}

void zlib(benchmark::State& state, const Sample* s) {
  ziptest::Bytes out(s->plain.size());
  for (auto _ : state) {
    uLongf n = out.size();
    int rc = uncompress(out.data(), &n, s->packed.data(), s->packed.size());
    benchmark::DoNotOptimize(rc);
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
  }
  return benchratio::runAndCompare(argc, argv, "zlib");
}
