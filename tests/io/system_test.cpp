// The millisecond clock, array copies, Class and Thread.
#include <gtest/gtest.h>

#include <fstream>

#include "ByteFixtures.h"
#include "host/headless/HeadlessHost.h"
#include "java/lang/Class.h"
#include "java/lang/String.h"
#include "java/lang/System.h"
#include "java/lang/Thread.h"

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::Class;
using java::lang::String;
using java::lang::System;
using java::lang::Thread;

namespace {

TEST(System, CurrentTimeMillisCountsFrom2001AndTruncatesTowardZero) {
  host::headless::HeadlessHost h;
  // Inputs are microseconds on the host clock and results are whole milliseconds, so 1999 gives 1.
  // For -1500 the quotient is -1.5: truncation gives -1, where rounding down would give -2.
  struct Case {
    host::Micros now;
    long long millis;
  };
  const Case cases[] = {
      {1500000, 1500},  // 2001-01-01T00:00:01.5Z
      {0, 0},
      {999, 0},
      {1999, 1},
      {-1500, -1},  // before 2001: toward zero, not down
      {-1500000, -1500},
      {(1767225600LL - host::kUnixTo2001Seconds) * 1000000LL + 123456,
       (1767225600LL - host::kUnixTo2001Seconds) * 1000LL + 123},
      // Whole milliseconds whose seconds, as a double times 1000.0, fall
      // just below them: the count must still be exact.
      {270151424043000LL, 270151424043LL},
      {546412687986000LL, 546412687986LL},
      {1091735899324000LL, 1091735899324LL},
      {544087856961000LL, 544087856961LL},
  };
  for (const Case& c : cases) {
    h.clock.set(c.now);
    EXPECT_EQ(System::currentTimeMillis(), c.millis) << c.now;
    // A second read without a set() in between must agree, so reading the clock may not advance
    // it.
    EXPECT_EQ(System::currentTimeMillis(), c.millis) << "same instant, same value";
  }
  // No expectation follows: the test asks just that the call can be made and returns.
  System::gc();
}

// Builds a fresh array on each call, so a copy made in place in one case can't leak into the next.
ArrayReference<int> ints(std::vector<int> v) {
  ArrayReference<int> a(new Array<int>(static_cast<int>(v.size())));
  for (size_t i = 0; i < v.size(); ++i) a->data[i] = v[i];
  return a;
}

// Takes the whole array, not just the copied range, so a write outside that range fails the
// comparison too.
std::vector<int> contents(const ArrayReference<int>& a) { return std::vector<int>(a->data, a->data + a->length); }

TEST(System, ArraycopyWithinAndBetweenArrays) {
  struct Case {
    int srcPos, dstPos, count;
    std::vector<int> same;   // result of a copy within {1, 2, 3, 4, 5}
    std::vector<int> other;  // result in a separate array of five 0s
  };
  // The results within one array are those of java.lang.System.arraycopy,
  // which copies as if through a temporary array.
  const Case cases[] = {
      {1, 0, 3, {2, 3, 4, 4, 5}, {2, 3, 4, 0, 0}},
      {0, 1, 3, {1, 1, 2, 3, 5}, {0, 1, 2, 3, 0}},  // to a higher index: no smearing
      {0, 2, 3, {1, 2, 1, 2, 3}, {0, 0, 1, 2, 3}},
      {2, 2, 3, {1, 2, 3, 4, 5}, {0, 0, 3, 4, 5}},
      {0, 0, 0, {1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}},
      {0, 0, -1, {1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}},
      {4, 0, 1, {5, 2, 3, 4, 5}, {5, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ArrayReference<int> a = ints({1, 2, 3, 4, 5});
    // Source and destination are the same array, so overlap matters in both directions. For 0->1
    // x3 a plain ascending loop would give {1, 1, 1, 1, 5}; for 1->0 x3 a descending one would
    // give {4, 4, 4, 4, 5}. Counts of 0 and -1 must change nothing.
    System::arraycopy(a, c.srcPos, a, c.dstPos, c.count);
    EXPECT_EQ(contents(a), c.same) << c.srcPos << "->" << c.dstPos << " x" << c.count;
    ArrayReference<int> src = ints({1, 2, 3, 4, 5});
    ArrayReference<int> dst = ints({0, 0, 0, 0, 0});
    System::arraycopy(src, c.srcPos, dst, c.dstPos, c.count);
    EXPECT_EQ(contents(dst), c.other) << c.srcPos << "->" << c.dstPos << " x" << c.count;

    // The byte form behaves the same.
    ArrayReference<char> b = iotest::bytes({1, 2, 3, 4, 5});
    System::arraycopy(b, c.srcPos, b, c.dstPos, c.count);
    EXPECT_EQ(iotest::unsignedBytes(b), c.same);
  }
  // Values above 0x7F must survive the overlapping copy: the first two bytes move up one place and
  // overwrite the 0, while index 0 keeps 0xFF.
  ArrayReference<char> b = iotest::bytes({0xFF, 0x80, 0});
  System::arraycopy(b, 0, b, 1, 2);
  EXPECT_EQ(iotest::unsignedBytes(b), (std::vector<int>{0xFF, 0xFF, 0x80}));
}

TEST(Class, EveryGetClassIsANewClassWithNoName) {
  Reference<String> s(new String(u"x"));
  Reference<Class> a = s->getClass();
  Reference<Class> b = s->getClass();
  ASSERT_TRUE(a && b);
  // Both references are still held here, so different addresses do mean two objects and not one
  // reused allocation.
  EXPECT_NE(a.object, b.object);
  // A count of 1 shows that the String keeps no reference to the Class it handed out.
  EXPECT_EQ(a->refCount, 1);
  EXPECT_FALSE(a->getName());
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes it, so
// the bytes are on disk when put() returns. A failed open is not reported.
void put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Reads up to the -1 end mark and so uses the stream up. The int keeps -1 apart from a byte of 255
// until the cast.
std::string drain(Reference<java::io::InputStream> in) {
  std::string got;
  for (int c; (c = in->read()) != -1;) got += static_cast<char>(c);
  return got;
}

TEST(Class, ResourceStreamsComeFromTheBundleOrTheDocumentsFolder) {
  host::headless::HeadlessHost h;
  // The same name goes into both folders with different text, so the content read back tells which
  // folder served it. plimgd.rs exists in the documents folder alone, so its miss in form 1 shows
  // there is no fallback from the bundle.
  put(h.files.bundleDir() + "/db", "bundle db");
  put(h.files.documentsDir() + "/db", "documents db");
  put(h.files.documentsDir() + "/plimgd.rs", "\x01");
  Reference<Class> c = Reference<String>(new String(u"any"))->getClass();

  struct Case {
    const char16_t* name;
    int form;  // 1: one String, 2: String and flag true, 3: flag false, 4: units
    const char* content;  // nullptr: an empty holder
  };
  // One leading slash is optional, but "//db" must miss. "/DB" must miss even on a file system
  // that ignores case.
  const Case cases[] = {
      {u"/db", 1, "bundle db"},
      {u"db", 1, "bundle db"},
      {u"/db", 2, "bundle db"},
      {u"/db", 3, "documents db"},
      {u"/db", 4, "bundle db"},
      {u"plimgd.rs", 3, "\x01"},
      {u"plimgd.rs", 1, nullptr},
      {u"/missing", 1, nullptr},
      {u"/missing", 3, nullptr},
      {u"//db", 1, nullptr},
      {u"/DB", 1, nullptr},  // exact names only
  };
  for (const Case& k : cases) {
    Reference<String> name(new String(k.name));
    Reference<java::io::InputStream> in;
    switch (k.form) {
      case 1: in = c->getResourceAsStream(name); break;
      case 2: in = c->getResourceAsStream(name, true); break;
      case 3: in = c->getResourceAsStream(name, false); break;
      // Passes the bare unit pointer, with no count beside it.
      case 4: in = c->getResourceAsStream(name->data); break;
    }
    // Expected misses leave the loop body here, before the lines below dereference the holder.
    if (!k.content) {
      EXPECT_FALSE(in) << k.form;
      continue;
    }
    // ASSERT, not EXPECT, because the next line dereferences the stream; a failure ends the test
    // and skips the remaining cases.
    ASSERT_TRUE(in) << k.form;
    EXPECT_EQ(in->refCount, 1);  // nothing else (no file object) holds it
    EXPECT_EQ(drain(in), k.content) << k.form;
  }
}

TEST(Thread, DoesNothingAndNeverRunsItsRunnable) {
  host::headless::HeadlessHost h;
  struct Task : java::lang::Object, java::lang::Runnable {
    int runs = 0;
    void run() override { ++runs; }
  };
  Reference<Task> task(new Task());
  // The temporary Runnable reference is gone once this statement ends, so a higher count below
  // would mean that the Thread kept one.
  Reference<Thread> t(new Thread(Reference<java::lang::Runnable>(task)));
  EXPECT_EQ(task->refCount, 1);  // the runnable is not kept
  t->setPriority(10);
  t->start();
  // Taken just before the sleep, so the comparison shows that sleep(1000) leaves the host clock
  // where it was.
  host::Micros before = h.clock.now();
  Thread::sleep(1000);
  EXPECT_EQ(h.clock.now(), before);
  // Checked after both start() and sleep(), so neither call may have invoked run().
  EXPECT_EQ(task->runs, 0);
  EXPECT_FALSE(Thread::currentThread());
}

}  // namespace
