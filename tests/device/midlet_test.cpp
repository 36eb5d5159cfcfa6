// The MIDlet base: the property file read at construction, lookups, the end
// flag and the browser request.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include "defaultpkg/Config.h"
#include "device/DeviceTestUtil.h"
#include "host/headless/HeadlessHost.h"
#include "javax/microedition/lcdui/Display.h"
#include "javax/microedition/midlet/MIDlet.h"

using javax::microedition::midlet::MIDlet;
using namespace device_test;

namespace {

// Constructing one runs MIDlet's reading of plim.cfg, so a test must put its file in place first.
// destroyApp only records its argument, which shows both how often it was called and with what.
class TestMIDlet : public MIDlet {
 public:
  std::vector<bool> destroyCalls;
  void destroyApp(bool unconditional) override { destroyCalls.push_back(unconditional); }
  void pauseApp() override {}
  void startApp() override {}
};

// The host member is built before SetUp and destroyed after TearDown, so Config is set up and torn
// down while a host exists. Each test gets a new fixture and with it a new host.
class MIDletTest : public ::testing::Test {
 protected:
  void SetUp() override { defaultpkg::Config::__staticInitializer(); }
  void TearDown() override { defaultpkg::Config::__staticFinalizer(); }

  // Writes the file before constructing the MIDlet, because the property table is filled by the
  // constructor.
  Reference<TestMIDlet> withFile(const std::string& text) {
    // Bytes is declared further down in the class; a member function's body may use it because it
    // sees the complete class.
    writeFile(host.files.bundleDir() + "/plim.cfg", Bytes(text.begin(), text.end()));
    return Reference<TestMIDlet>(new TestMIDlet());
  }
  // Keeps a missing key (nullopt) apart from a key whose value is empty (an empty string), a
  // difference that the "empty value" and "colon is the last byte" cases rest on.
  static std::optional<std::u16string> lookup(const Reference<TestMIDlet>& m, const char16_t* key) {
    Reference<java::lang::String> v = m->getAppProperty(S(key));
    if (!v) return std::nullopt;
    return U(v);
  }

  using Bytes = std::vector<unsigned char>;
  host::headless::HeadlessHost host;
};

TEST_F(MIDletTest, PropertyFileForms) {
  using P = std::pair<const char16_t*, std::optional<std::u16string>>;
  struct Case {
    const char* what;
    std::string file;
    // Entries in the table, not distinct keys: "k:first\nk:second\n" counts 2, though a lookup of
    // k answers with the first.
    int count;
    std::vector<P> lookups;
    bool named = false;  // told as faulty (cut short, empty)
  } cases[] = {
      {"LF", "MIDlet-Name: Game\n", 1, {{u"MIDlet-Name", u"Game"}}},
      {"CR LF", "MIDlet-Name: Game\r\nMIDlet-Version:1.0\r\n", 2,
       {{u"MIDlet-Name", u"Game"}, {u"MIDlet-Version", u"1.0"}}},
      {"CR", "a:1\rb:2\r", 2, {{u"a", u"1"}, {u"b", u"2"}}},
      {"inner colons", "GameLinkName-en:a:b\n", 1, {{u"GameLinkName-en", u"a:b"}}},
      {"empty value", "emulator:\n", 1, {{u"emulator", u""}}},
      {"no final line end", "MIDlet-Name:Game\nEnable-Cheats:TRUE", 2,
       {{u"MIDlet-Name", u"Game"}, {u"Enable-Cheats", u"TRU"}}, true},
      {"empty file", "", 0, {{u"MIDlet-Name", std::nullopt}}, true},
      {"colon is the last byte", "MIDlet-Name:", 0, {{u"MIDlet-Name", std::nullopt}}, true},
      {"one byte", "a", 0, {{u"a", std::nullopt}}, true},
      {"a key cut short", "a:1\nMIDlet-Na", 1, {{u"a", u"1"}}, true},
      {"CR LF and a blank line at the end", "a:1\r\n\r\n", 1, {{u"a", u"1"}}},
      {"duplicates", "k:first\nk:second\n", 2, {{u"k", u"first"}}},
      {"blank lines and indentation", "\n\n  key : value \t\n", 1, {{u"key", u"value"}}},
      {"line without colon", "garbage\nkey:v\n", 1, {{u"key", std::nullopt}, {u"garbage", std::nullopt}}},
      {"case-sensitive keys", "Key:v\n", 1, {{u"key", std::nullopt}, {u"Key", u"v"}}},
      {"Latin-1 bytes", "name:caf\xE9\n", 1, {{u"name", u"caf\u00E9"}}},
  };
  for (const Case& c : cases) {
    Reference<TestMIDlet> m = withFile(c.file);
    EXPECT_EQ(m->propertyCount, c.count) << c.what;
    // A null propertiesFault means that no fault was found. Only its presence is compared here;
    // AFileThatCannotBeReadIsToldWhy compares the texts.
    EXPECT_EQ(m->propertiesFault != nullptr, c.named) << c.what << ": " << (m->propertiesFault ? m->propertiesFault : "");
    for (const P& p : c.lookups) EXPECT_EQ(lookup(m, p.first), p.second) << c.what << ": " << U(S(p.first)).size();
  }
}

// A key runs up to the next colon, not to the end of its line, so the line break stays inside it.
// The raw table is read here because a lookup of "garbage" or "key" would only show that neither
// is found.
TEST_F(MIDletTest, ALineWithoutColonJoinsTheNextKey) {
  Reference<TestMIDlet> m = withFile("garbage\nkey:v\n");
  ASSERT_EQ(m->propertyCount, 1);
  EXPECT_EQ(U(m->propertyKeys[0]), u"garbage\nkey");
  EXPECT_EQ(U(m->propertyValues[0]), u"v");
}

// The key array exists with its full 32 slots even when nothing was read, and a lookup in it finds
// nothing.
TEST_F(MIDletTest, AMissingFileGivesAnEmptyTable) {
  Reference<TestMIDlet> m(new TestMIDlet());
  EXPECT_EQ(m->propertyCount, 0);
  ASSERT_TRUE(m->propertyKeys);
  EXPECT_EQ(m->propertyKeys->length, 32);
  EXPECT_FALSE(m->getAppProperty(S(u"MIDlet-Name")));
}

// Of the 40 properties k0 to k31 fill the 32 slots and k32 to k39 are dropped; the lookups test
// both sides of that edge.
TEST_F(MIDletTest, PropertiesPastThe32ndAreIgnored) {
  std::string file;
  for (int i = 0; i < 40; ++i) file += "k" + std::to_string(i) + ":v" + std::to_string(i) + "\n";
  Reference<TestMIDlet> m = withFile(file);
  EXPECT_EQ(m->propertyCount, 32);
  EXPECT_EQ(lookup(m, u"k0"), u"v0");
  EXPECT_EQ(lookup(m, u"k31"), u"v31");
  EXPECT_EQ(lookup(m, u"k32"), std::nullopt);
  EXPECT_EQ(lookup(m, u"k39"), std::nullopt);
}

// The reader takes no more than the first 64 KiB: a huge file (sparse here,
// 1.1 GiB) costs neither memory nor time; the properties wholly inside the
// bound are kept, one it cuts or one past it is dropped, and the fault is
// named. Each file has "b" where it would be read without the bound.
TEST_F(MIDletTest, AHugeFileIsReadNoFurtherThanTheBound) {
  const std::string path = host.files.bundleDir() + "/plim.cfg";
  // The fault text compared below spells out 65536, so a change to this constant needs a change
  // there too.
  const long bound = MIDlet::MAX_PROPERTY_BYTES;
  // "a:1", blanks (read into the next key, which is trimmed), then "b:2"
  // ending `end` bytes into the file.
  auto padded = [](long end) { return "a:1\n" + std::string(end - 8, ' ') + "b:2\n"; };
  struct Case {
    const char* what;
    std::string head;
    long long size;   // the file grown with zero bytes to this size
    std::string tail;  // then written at tailAt
    long long tailAt;
    // True only if b's line, with its line end, lies inside the bound. padded(65536) is 4 bytes
    // for a, 65528 blanks and 4 bytes for b, which just fits; with one blank more, b's line end
    // falls outside.
    bool bKept;
    // True when the file is longer than the bound. A file of exactly that length is read whole and
    // has no fault.
    bool cut;
  } cases[] = {
      {"1.1 GiB", "a:1\n", 1100LL << 20, "\nb:2\n", 1LL << 30, false, true},
      {"a value across the bound", "a:1\nb:", 70000, "2\n", 69000, false, true},
      {"one byte past the bound", padded(bound + 1), bound + 1, "", 0, false, true},
      {"exactly the bound", padded(bound), bound, "", 0, true, false},
  };
  for (const Case& c : cases) {
    writeFile(path, Bytes(c.head.begin(), c.head.end()));
    // Growing a file this way adds zero bytes, which need no disk space where sparse files are
    // supported. For the padded cases the size equals the head's length, so nothing changes.
    ASSERT_EQ(::truncate(path.c_str(), c.size), 0) << c.what;
    if (!c.tail.empty()) {
      // Mode "r+b" keeps the grown file as it is; "wb" would empty it first.
      std::FILE* f = std::fopen(path.c_str(), "r+b");
      ASSERT_TRUE(f);
      ASSERT_EQ(::fseeko(f, c.tailAt, SEEK_SET), 0);
      std::fputs(c.tail.c_str(), f);
      std::fclose(f);
    }
    Reference<TestMIDlet> m(new TestMIDlet());
    EXPECT_EQ(lookup(m, u"a"), u"1") << c.what;
    EXPECT_EQ(lookup(m, u"b"), c.bKept ? std::optional<std::u16string>(u"2") : std::nullopt) << c.what;
    EXPECT_EQ(m->propertyCount, c.bKept ? 2 : 1) << c.what;
    // The null test must come before the std::string is built, since building one from a null
    // pointer is undefined. Comparing find with 0 asks for the text at the very start.
    EXPECT_EQ(m->propertiesFault != nullptr && std::string(m->propertiesFault).find("longer than 65536 bytes") == 0,
              c.cut)
        << c.what << ": " << (m->propertiesFault ? m->propertiesFault : "");
    EXPECT_FALSE(m->propertyKeys[m->propertyCount]) << c.what << ": the cut property left its key";
  }
}

// A property file that is there but cannot be read is told so, with why,
// never taken for a missing one; what was read before a failed read stays.
// An empty one is told as empty.
TEST_F(MIDletTest, AFileThatCannotBeReadIsToldWhy) {
  const std::string path = host.files.bundleDir() + "/plim.cfg";
  const std::string text = "a:1\nb:2\n";
  struct Case {
    const char* what;
    // Puts the case's object at path, which is empty when this runs. The FIFO has no writer, so an
    // ordinary blocking open for reading would hang the test instead of failing it.
    std::function<void()> make;
    const char* fault;
    int count;
  } cases[] = {
      {"missing", [] {}, "missing", 0},
      {"a folder", [&] { ::mkdir(path.c_str(), 0755); }, "unreadable (a folder)", 0},
      {"a FIFO", [&] { ::mkfifo(path.c_str(), 0644); }, "unreadable (a FIFO)", 0},
      {"a link to a device", [&] { ::symlink("/dev/null", path.c_str()); }, "unreadable (a link to a device)", 0},
      {"a link to nothing", [&] { ::symlink((path + ".none").c_str(), path.c_str()); },
       "unreadable (a link to nothing: No such file or directory)", 0},
      {"not to be opened",
       [&] {
         writeFile(path, Bytes(text.begin(), text.end()));
         // Offset -1 makes the opening itself fail; an offset from 0 up, as in the cases below,
         // lets the file open and fails the read at that byte.
         host.files.failReading(path, -1, EACCES);
       },
       "unreadable (Permission denied)", 0},
      {"empty", [&] { writeFile(path, Bytes()); }, "empty", 0},
      {"a read failing at its first byte",
       [&] {
         writeFile(path, Bytes(text.begin(), text.end()));
         host.files.failReading(path, 0, EIO);
       },
       "unreadable (Input/output error)", 0},
      {"a read failing part way",
       [&] {
         writeFile(path, Bytes(text.begin(), text.end()));
         // "a:1\n" fills bytes 0 to 3 and "b" is byte 4, so a failure at byte 5 leaves a whole and
         // cuts b: one property is kept.
         host.files.failReading(path, 5, EIO);
       },
       "unreadable part way (Input/output error)", 1},
  };
  for (const Case& c : cases) {
    // The case before may have left a folder, a FIFO or a link here, which the next make could not
    // simply write over. remove_all deletes a link itself, not its target, and accepts a path that
    // does not exist.
    std::filesystem::remove_all(path);
    c.make();
    Reference<TestMIDlet> m(new TestMIDlet());
    EXPECT_STREQ(m->propertiesFault, c.fault) << c.what;
    EXPECT_EQ(m->propertyCount, c.count) << c.what;
    if (c.count == 1) {
      EXPECT_EQ(lookup(m, u"a"), u"1") << c.what;
    }
    // Takes the failure off again, or the next case would meet it at the same path.
    host.files.failReading(path, -1, 0);
  }
  std::filesystem::remove_all(path);
}

TEST_F(MIDletTest, LookupForms) {
  Reference<TestMIDlet> m = withFile("emulator:yes\n");
  // This overload is given no length, so the closing 0 marks the end of the key.
  unsigned short key[] = {'e', 'm', 'u', 'l', 'a', 't', 'o', 'r', 0};
  Reference<java::lang::String> v = m->getAppProperty(key);
  ASSERT_TRUE(v);
  EXPECT_EQ(U(v), u"yes");
  EXPECT_EQ(v.object, m->getAppProperty(S(u"emulator")).object) << "values are shared, not copied";
  EXPECT_FALSE(m->getAppProperty(Reference<java::lang::String>()));
}

TEST_F(MIDletTest, DestroyRunsOnceWhicheverPathEndsTheApplication) {
  Reference<TestMIDlet> before = withFile("");
  before->invokeDestroyApp(false);
  // The braces make a list of one element, false, not a size: one call, with the argument passed
  // on.
  EXPECT_EQ(before->destroyCalls, std::vector<bool>{false});

  Reference<TestMIDlet> after = withFile("");
  // Sets the destroyed flag, after which invokeDestroyApp no longer calls destroyApp.
  after->notifyDestroyed();
  EXPECT_TRUE(after->destroyed);
  after->invokeDestroyApp(false);
  EXPECT_TRUE(after->destroyCalls.empty());
}

// The answer is true even for text that is no URL, and the screen receives both strings unchanged
// and in order.
TEST_F(MIDletTest, PlatformRequestHandsTheAddressOnAndAnswersTrue) {
  Reference<TestMIDlet> m = withFile("");
  EXPECT_TRUE(m->platformRequest(S(u"https://example.org/games")));
  EXPECT_TRUE(m->platformRequest(S(u"not a url")));
  EXPECT_EQ(host.screen.openedUrls(), (std::vector<std::string>{"https://example.org/games", "not a url"}));
}

TEST_F(MIDletTest, DestroyingTheMIDletReleasesTheDisplay) {
  using javax::microedition::lcdui::Display;
  Reference<TestMIDlet> m = withFile("");
  Reference<Display> d = Display::getDisplay(Reference<MIDlet>(m));
  ASSERT_TRUE(Display::_display);
  m.release();
  EXPECT_FALSE(Display::_display);
  EXPECT_NE(Display::getDisplay(Reference<MIDlet>()).object, nullptr);
  // The Display made just above belongs to no MIDlet whose end would release it, and _display is
  // static, so it is removed here before the next test.
  Display::deleteDisplay(nullptr);
}

}  // namespace
