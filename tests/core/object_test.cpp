// The object model: counts, the holder assignment order, release with the
// holder already empty, arrays and their release order, interface holders
// through the cross-cast, equals and instanceof.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "com/kestrovane/memory/ArrayReference.h"
#include "host/Folder.h"
#include "java/lang/Integer.h"
#include "java/lang/String.h"

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using com::kestrovane::memory::reference_cast;
using java::lang::Object;
using java::lang::String;

// Under AddressSanitizer an allocation the system cannot give comes back
// empty, as the system's own does, rather than ending the test.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

std::vector<std::string> gLog;

// Logs its destruction and what a watched holder held at that moment.
class Tracked : public Object {
 public:
  explicit Tracked(std::string name, Reference<Tracked>* watched = nullptr) : name(std::move(name)), watched(watched) {}
  ~Tracked() override {
    std::string note = name;
    if (watched) note += watched->object ? " (holder full)" : " (holder empty)";
    gLog.push_back(note);
  }
  std::string name;
  Reference<Tracked>* watched;
  Reference<Tracked> next;
};

class Interface {
 public:
  virtual ~Interface() = default;
  virtual int value() = 0;
};

class Other {
 public:
  virtual ~Other() = default;
  virtual int other() = 0;
};

// Object first, then the interfaces, as every implementing class does.
class Impl : public Object, public Interface, public Other {
 public:
  ~Impl() override { gLog.push_back("impl"); }
  int value() override { return 7; }
  int other() override { return 8; }
};

class Fields : public Object {
 public:
  Fields() {}
  int number;
  bool flag;
  short units[5];
  Reference<Object> holder;
  Reference<String> text;
};

// Static holders are constant-initialised: empty before any code runs.
constinit Reference<Object> gStaticHolder;
constinit Reference<String> gStaticString;
constinit ArrayReference<int> gStaticArray;

class ObjectModel : public ::testing::Test {
 protected:
  void SetUp() override { gLog.clear(); }
};

}  // namespace

TEST_F(ObjectModel, AllocationIsZeroFilled) {
  Reference<Fields> f(new Fields());
  EXPECT_EQ(f->refCount, 1);
  EXPECT_EQ(f->number, 0);
  unsigned char flagByte;  // read as a byte: a bad fill must fail here, not trap
  std::memcpy(&flagByte, &f->flag, 1);
  EXPECT_EQ(flagByte, 0);
  for (short u : f->units) EXPECT_EQ(u, 0);
  EXPECT_EQ(f->holder.object, nullptr);
  EXPECT_EQ(f->text.object, nullptr);
  int* block = new int[64];
  for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
  delete[] block;
  delete static_cast<int*>(nullptr);  // ignored
}

// Memory that runs out ends the program at once with its line and status 1,
// what the run registered for such an end cleaned up first: never an abort
// without a word, nor an exception through code not made for one.
TEST(ObjectModelDeathTest, MemoryThatRunsOutEndsWithTheLineAfterTheCleanUp) {
  const std::string mark = testing::TempDir() + "plim-memory-mark-" + std::to_string(::getpid());
  std::FILE* f = std::fopen(mark.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EXIT(
      {
        host::onEndingAtOnce([&] { std::remove(mark.c_str()); });
        volatile std::size_t huge = std::size_t(1) << 62;
        // Kept where the compiler cannot see it unused, so the allocation is made.
        static char* volatile kept;
        kept = new char[huge];
        std::_Exit(kept ? 9 : 8);
      },
      testing::ExitedWithCode(1), "plim: memory ran out");
  std::FILE* left = std::fopen(mark.c_str(), "r");
  EXPECT_EQ(left, nullptr) << "the clean-up did not run";
  if (left) std::fclose(left);
  std::remove(mark.c_str());
}

TEST_F(ObjectModel, StaticHoldersStartEmptyAndRelease) {
  EXPECT_EQ(gStaticHolder.object, nullptr);
  EXPECT_EQ(gStaticString.object, nullptr);
  EXPECT_EQ(gStaticArray.object, nullptr);
  gStaticHolder = new Object();
  gStaticString = new String(u"static");
  gStaticArray = new Array<int>(2);
  // Whatever they still hold is released at exit (the leak check sees it).
}

TEST_F(ObjectModel, CountsFollowHolders) {
  Tracked* t = new Tracked("t");
  EXPECT_EQ(t->refCount, 0);
  {
    Reference<Tracked> a(t);
    EXPECT_EQ(t->refCount, 1);
    Reference<Tracked> b(a);
    EXPECT_EQ(t->refCount, 2);
    Reference<Object> base = a;  // to a base class
    EXPECT_EQ(t->refCount, 3);
    EXPECT_TRUE(base == a);
    Reference<Tracked> moved(std::move(b));
    EXPECT_EQ(b.object, nullptr);
    EXPECT_EQ(t->refCount, 3);
    a = a;  // the same object: no change
    a = t;
    a = moved;
    EXPECT_EQ(t->refCount, 3);
    Reference<Tracked> c;
    c = nullptr;  // empty to empty
    EXPECT_EQ(c.object, nullptr);
    EXPECT_TRUE(gLog.empty());
  }
  EXPECT_EQ(gLog, std::vector<std::string>{"t"});
}

TEST_F(ObjectModel, TheHolderIsEmptyWhileItsObjectDies) {
  Reference<Tracked> h;
  h = new Tracked("by null", &h);
  h = nullptr;
  Reference<Tracked> h2;
  h2 = new Tracked("by another", &h2);
  h2 = new Tracked("new");
  Reference<Tracked> h3(new Tracked("by release", &h3));
  h3.release();
  Reference<Tracked> h4(new Tracked("by move", &h4));
  h4 = Reference<Tracked>(new Tracked("moved in"));
  EXPECT_EQ(gLog, (std::vector<std::string>{"by null (holder empty)", "by another (holder empty)",
                                             "by release (holder empty)", "by move (holder empty)"}));
  EXPECT_EQ(h2->name, "new");
  EXPECT_EQ(h4->name, "moved in");
  EXPECT_EQ(h4->refCount, 1);
}

TEST_F(ObjectModel, AssignmentKeepsAnObjectReachableOnlyThroughTheOld) {
  // a -> first -> second; second is held only by first.
  Reference<Tracked> a(new Tracked("first"));
  a->next = new Tracked("second");
  a = a->next;  // the source lives inside the object that goes
  ASSERT_NE(a.object, nullptr);
  EXPECT_EQ(a->name, "second");
  EXPECT_EQ(a->refCount, 1);
  EXPECT_EQ(gLog, std::vector<std::string>{"first"});

  // The same through a move out of the dying object.
  a->next = new Tracked("third");
  a = std::move(a->next);
  ASSERT_NE(a.object, nullptr);
  EXPECT_EQ(a->name, "third");
  EXPECT_EQ(a->refCount, 1);
  // Moving a holder onto one that holds the same object keeps one count.
  Reference<Tracked> same = a;
  a = std::move(same);
  EXPECT_EQ(a->refCount, 1);
  EXPECT_EQ(same.object, nullptr);
  EXPECT_EQ(gLog, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ObjectModel, ChainsDieFrontToBack) {
  Reference<Tracked> head(new Tracked("1"));
  head->next = new Tracked("2");
  head->next->next = new Tracked("3");
  head = nullptr;
  EXPECT_EQ(gLog, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(ObjectModel, ArraysOfValues) {
  struct Case { int n; bool block; };
  for (Case c : {Case{0, false}, Case{-3, false}, Case{1, true}, Case{5, true}}) {
    ArrayReference<int> a(new Array<int>(c.n));
    EXPECT_EQ(a->length, c.n);
    EXPECT_EQ(a->data != nullptr, c.block) << c.n;
    for (int i = 0; i < c.n; ++i) EXPECT_EQ(a[i], 0);
  }
  ArrayReference<char> bytes(new Array<char>(3));
  bytes[0] = static_cast<char>(0xFF);
  EXPECT_EQ(bytes[0], -1);  // bytes are signed
  ArrayReference<unsigned short> units(new Array<unsigned short>(2));
  units->data[1] = 0xFFFF;
  EXPECT_EQ(units[1], 0xFFFF);
  // An array is an object.
  Reference<Object> asObject = bytes;
  EXPECT_EQ(bytes->refCount, 2);
  EXPECT_TRUE(asObject->instanceof(1));
  EXPECT_FALSE(asObject->instanceof(2));
}

TEST_F(ObjectModel, ArraysOfHoldersReleaseInAscendingOrder) {
  Reference<Array<Reference<Tracked>>> arr(new Array<Reference<Tracked>>(4));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(arr->data[i].object, nullptr);
  arr->data[2] = new Tracked("2", &arr->data[2]);
  arr->data[0] = new Tracked("0", &arr->data[0]);
  arr->data[3] = new Tracked("3", &arr->data[3]);
  arr = nullptr;
  EXPECT_EQ(gLog, (std::vector<std::string>{"0 (holder empty)", "2 (holder empty)", "3 (holder empty)"}));

  // String elements follow the same order; elements held elsewhere survive.
  Reference<String> kept(new String(u"kept"));
  {
    ArrayReference<Reference<String>> strings(new Array<Reference<String>>(3));
    strings[0] = new String(u"zero");
    strings[2] = kept;
    EXPECT_EQ(strings[1].object, nullptr);
    EXPECT_EQ(kept->refCount, 2);
  }
  EXPECT_EQ(kept->refCount, 1);
}

TEST_F(ObjectModel, ArraysOfArrays) {
  ArrayReference<ArrayReference<int>> rows(new Array<ArrayReference<int>>(3));
  rows[0] = new Array<int>(2);
  rows[2] = new Array<int>(0);
  rows[0][1] = 9;
  EXPECT_EQ(rows[0]->length, 2);
  EXPECT_EQ(rows[1].object, nullptr);
  EXPECT_EQ(rows[2]->data, nullptr);
  ArrayReference<int> row = rows[0];
  EXPECT_EQ(row->refCount, 2);
  rows = nullptr;
  EXPECT_EQ(row->refCount, 1);
  EXPECT_EQ(row[1], 9);

  // Nested releases: an array whose element's object holds another array.
  Reference<Array<Reference<Tracked>>> outer(new Array<Reference<Tracked>>(2));
  outer->data[0] = new Tracked("a");
  outer->data[0]->next = new Tracked("b");
  outer->data[1] = new Tracked("c");
  outer = nullptr;
  EXPECT_EQ(gLog, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ObjectModel, InterfaceHoldersShareTheObjectsCount) {
  Impl* impl = new Impl();
  {
    Reference<Impl> asClass(impl);
    Reference<Interface> asInterface(impl);
    EXPECT_EQ(impl->refCount, 2);
    Reference<Other> second = asClass;  // a second interface view
    EXPECT_EQ(impl->refCount, 3);
    EXPECT_NE(static_cast<void*>(second.object), static_cast<void*>(asInterface.object));
    EXPECT_TRUE(second == asInterface);  // identity of the object, not of the view
    EXPECT_TRUE(asClass == second);
    EXPECT_EQ(asInterface->value(), 7);
    Reference<Interface> copy = asInterface;
    copy = asInterface;
    EXPECT_EQ(impl->refCount, 4);
    Reference<Impl> back = reference_cast<Impl>(asInterface);
    EXPECT_EQ(back.object, impl);
    EXPECT_EQ(impl->refCount, 5);
    Reference<Object> o = reference_cast<Object>(second);
    EXPECT_EQ(o.object, static_cast<Object*>(impl));
    EXPECT_EQ(impl->refCount, 6);
    Reference<Interface> empty;
    EXPECT_TRUE(empty == nullptr);
    EXPECT_FALSE(empty == asInterface);
    Reference<Impl> none = reference_cast<Impl>(empty);
    EXPECT_EQ(none.object, nullptr);
    asClass = nullptr;
    back = nullptr;
    o = nullptr;
    second = nullptr;
    copy = nullptr;
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(impl->refCount, 1);
  }
  // The last holder was an interface holder: it found the object to destroy.
  EXPECT_EQ(gLog, std::vector<std::string>{"impl"});

  // A failed down-cast gives an empty holder.
  Reference<Object> plain(new Object());
  EXPECT_EQ(reference_cast<Interface>(plain).object, nullptr);
  EXPECT_EQ(plain->refCount, 1);
}

TEST_F(ObjectModel, EqualsInstanceofAndToString) {
  Reference<Object> a(new Object());
  Reference<Object> b(new Object());
  Reference<Tracked> t1(new Tracked("same"));
  Reference<Tracked> t2(new Tracked("same"));
  EXPECT_TRUE(a->equals(a));
  EXPECT_FALSE(a->equals(b));
  EXPECT_FALSE(a->equals(Reference<Object>()));
  EXPECT_FALSE(t1->equals(t2));  // equal contents, distinct objects
  EXPECT_TRUE(t1->equals(t1));
  EXPECT_FALSE(a->equals(Reference<Object>(new String(u"x"))));

  struct Case { int id; bool object, string; };
  Reference<Object> s(new String(u"s"));
  Reference<Object> arr = ArrayReference<int>(new Array<int>(1));
  for (Case c : {Case{1, true, true}, Case{2, false, true}, Case{0, false, false}, Case{3, false, false},
                 Case{-1, false, false}}) {
    EXPECT_EQ(a->instanceof(c.id), c.object) << c.id;
    EXPECT_EQ(t1->instanceof(c.id), c.object) << c.id;
    EXPECT_EQ(arr->instanceof(c.id), c.object) << c.id;
    EXPECT_EQ(s->instanceof(c.id), c.string) << c.id;
  }

  // Back from an Object holder to the String it holds, after the test.
  ASSERT_TRUE(s->instanceof(2));
  Reference<String> back = reference_cast<String>(s);
  EXPECT_EQ(static_cast<Object*>(back.object), s.object);
  EXPECT_EQ(back->refCount, 2);

  // The identity number: the address as a signed 32-bit integer.
  Reference<String> id = a->toString();
  int expected = static_cast<int>(reinterpret_cast<std::uintptr_t>(a.object));
  EXPECT_TRUE(id->equals(java::lang::Integer::toString(expected)));
  EXPECT_EQ(java::lang::Integer::parseInt(id), expected);
}
