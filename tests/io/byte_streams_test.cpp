// In-memory byte source, the stream defaults and the standard output sink.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "ByteFixtures.h"
#include "com/kestrovane/platform/io/SystemOutStream.h"
#include "java/io/ByteArrayInputStream.h"

using com::kestrovane::platform::io::SystemOutStream;
using iotest::ArrayReference;
using iotest::bytes;
using iotest::unsignedBytes;
using java::io::ByteArrayInputStream;
using java::io::InputStream;

namespace {

Reference<ByteArrayInputStream> over(std::vector<int> values) {
  return Reference<ByteArrayInputStream>(new ByteArrayInputStream(bytes(values)));
}

TEST(ByteArrayInputStream, EmptyArrayIsAtTheEndForEveryRead) {
  auto s = over({});
  ArrayReference<char> b = bytes({7, 7, 7, 7});
  EXPECT_EQ(s->available(), 0);
  EXPECT_EQ(s->read(), -1);
  EXPECT_EQ(s->read(b, 0, 4), -1);
  EXPECT_EQ(s->read(b, 0, 0), -1);  // the end is reported even for len 0
  EXPECT_EQ(s->skip(10), 0);
  EXPECT_EQ(unsignedBytes(b), (std::vector<int>{7, 7, 7, 7}));
}

TEST(ByteArrayInputStream, RangeConstructorReadsOnlyItsRange) {
  ArrayReference<char> a = bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  Reference<ByteArrayInputStream> s(new ByteArrayInputStream(a, 2, 3));
  EXPECT_EQ(s->available(), 3);
  EXPECT_EQ(s->read(), 2);
  EXPECT_EQ(s->read(), 3);
  EXPECT_EQ(s->read(), 4);
  EXPECT_EQ(s->read(), -1);
  EXPECT_EQ(s->available(), 0);
}

TEST(ByteArrayInputStream, BytesComeBackUnsignedAndCopyUnchanged) {
  auto s = over({0xFF, 0x80, 0x7F, 0x00, 0xFF});
  EXPECT_EQ(s->read(), 255);
  ArrayReference<char> b = bytes({1, 1, 1, 1, 1, 1});
  EXPECT_EQ(s->read(b, 1, 10), 4);  // min(len, available)
  EXPECT_EQ(unsignedBytes(b), (std::vector<int>{1, 0x80, 0x7F, 0x00, 0xFF, 1}));
  EXPECT_EQ(s->read(b, 0, 0), -1);
}

TEST(ByteArrayInputStream, ZeroLengthReadWithBytesLeftMovesNothing) {
  auto s = over({5, 6});
  ArrayReference<char> b = bytes({9});
  EXPECT_EQ(s->read(b, 0, 0), 0);
  EXPECT_EQ(s->available(), 2);
  EXPECT_EQ(s->read(b), 1);  // the one-argument form reads b.length bytes
  EXPECT_EQ(unsignedBytes(b), (std::vector<int>{5}));
}

TEST(ByteArrayInputStream, SkipCountsTable) {
  struct Case {
    long long n;
    long long skipped;
    int availableAfter;
  };
  // Three bytes left in every case. Only the low 32 bits of n count, and a
  // count that is 0 or less there moves nothing.
  const Case cases[] = {
      {5, 3, 0},
      {2, 2, 1},
      {0, 0, 3},
      {-1, 0, 3},
      {-1000000, 0, 3},
      {0x80000000LL, 0, 3},          // low 32 bits negative
      {0x100000001LL, 1, 2},         // low 32 bits are 1
      {0x7FFFFFFFLL, 3, 0},
  };
  for (const Case& c : cases) {
    auto s = over({1, 2, 3});
    EXPECT_EQ(s->skip(c.n), c.skipped) << c.n;
    EXPECT_EQ(s->available(), c.availableAfter) << c.n;
    EXPECT_EQ(s->read(), c.availableAfter ? 4 - c.availableAfter : -1) << c.n;
  }
  auto s = over({1});
  EXPECT_EQ(s->skip(1), 1);
  EXPECT_EQ(s->skip(1), 0);  // at the end: 0, never -1
}

TEST(ByteArrayInputStream, ClosedStreamReadsAsEnded) {
  ArrayReference<char> a = bytes({1, 2, 3});
  Reference<ByteArrayInputStream> s(new ByteArrayInputStream(a));
  EXPECT_EQ(a->refCount, 2);
  s->close();
  EXPECT_EQ(a->refCount, 1);  // the array is let go
  EXPECT_FALSE(s->buf);
  EXPECT_EQ(s->available(), 3);  // still count - pos
  ArrayReference<char> b = bytes({9, 9});
  EXPECT_EQ(s->read(), -1);
  EXPECT_EQ(s->read(b, 0, 2), -1);
  EXPECT_EQ(s->skip(2), 0);
  EXPECT_EQ(unsignedBytes(b), (std::vector<int>{9, 9}));
}

TEST(ByteArrayInputStream, KeepsItsArrayAliveAndReleasesItOnDestruction) {
  ArrayReference<char> a = bytes({42});
  auto* raw = a.object;
  Reference<InputStream> s(new ByteArrayInputStream(a));
  a.release();
  EXPECT_EQ(raw->refCount, 1);
  EXPECT_EQ(s->read(), 42);
  s.release();  // ASan reports it if the array leaks or is freed twice
}

TEST(InputStreamDefaults, RangeReadCallsReadLenTimesAndStoresTheEndAsFF) {
  Reference<iotest::ScriptedSource> src(new iotest::ScriptedSource({0x41}));
  ArrayReference<char> b = bytes({0, 0, 0, 0, 0});
  EXPECT_EQ(src->read(b, 1, 3), 3);
  EXPECT_EQ(unsignedBytes(b), (std::vector<int>{0, 0x41, 0xFF, 0xFF, 0}));
  EXPECT_EQ(src->read(b, 0, 0), 0);
  ArrayReference<char> two = bytes({5, 5});
  EXPECT_EQ(src->read(two), 2);  // through the virtual range form
  EXPECT_EQ(unsignedBytes(two), (std::vector<int>{0xFF, 0xFF}));
}

TEST(InputStreamDefaults, MarksAreUnsupportedAndAvailableIsZero) {
  Reference<iotest::ScriptedSource> src(new iotest::ScriptedSource({1, 2}));
  InputStream* s = src.object;
  EXPECT_EQ(s->available(), 0);
  EXPECT_FALSE(s->markSupported());
  s->mark(10);
  EXPECT_EQ(s->read(), 1);
  s->reset();
  EXPECT_EQ(s->read(), 2);  // reset moved nothing back
}

TEST(OutputStreamDefaults, ArrayFormsWriteSignedBytesInOrder) {
  // A sink that keeps the raw argument of write(int), to see the signed value.
  struct RawSink : java::io::OutputStream {
    std::vector<int> args;
    void write(int b) override { args.push_back(b); }
    using java::io::OutputStream::write;
  };
  Reference<RawSink> sink(new RawSink());
  ArrayReference<char> b = bytes({0x10, 0xFF, 0x80, 0x7F});
  sink->write(b, 1, 0);
  sink->write(b, 1, -2);
  EXPECT_TRUE(sink->args.empty());
  sink->write(b, 1, 2);
  sink->write(b);
  EXPECT_EQ(sink->args, (std::vector<int>{-1, -128, 0x10, -1, -128, 0x7F}));
  sink->flush();  // the defaults do nothing
  sink->close();
}

// Runs body with the given standard stream sent to a file, returns its bytes.
std::string capture(FILE* stream, const std::function<void()>& body) {
  char path[] = "/tmp/plim-capture-XXXXXX";
  int fd = ::mkstemp(path);
  std::fflush(stream);
  int target = ::fileno(stream);
  int saved = ::dup(target);
  ::dup2(fd, target);
  body();
  std::fflush(stream);
  ::dup2(saved, target);
  ::close(saved);
  ::close(fd);
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  ::unlink(path);
  return all.str();
}

TEST(SystemOutStream, WritesLowBytesToTheChosenStream) {
  ArrayReference<char> b = bytes({'a', 'b', 'c', 'd', 'e', 'f'});
  for (bool toErr : {false, true}) {
    Reference<SystemOutStream> s(new SystemOutStream(toErr));
    std::string got = capture(toErr ? stderr : stdout, [&] {
      s->write(b, 2, 3);
      s->write(0x141);
      s->write(b, 0, 0);
      s->write(b, 0, -1);
      s->close();  // leaves the C stream open and usable
      s->write(-1);
      s->write(b);
    });
    EXPECT_EQ(got, std::string("cdeA\xFF") + "abcdef") << toErr;
    EXPECT_TRUE(s->toStandardError == toErr);
  }
}

}  // namespace
