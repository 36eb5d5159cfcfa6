// Bundle and Documents files, their streams, the free space, and the host's
// atomic replacement with its fault hook.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "ByteFixtures.h"
#include "com/kestrovane/platform/io/File.h"
#include "com/kestrovane/platform/io/FileSystem.h"
#include "com/kestrovane/platform/io/PlatformString.h"
#include "host/Folder.h"
#include "host/headless/HeadlessHost.h"
#include "java/io/DataInputStream.h"
#include "java/io/DataOutputStream.h"
#include "support/AsUser.h"
#include "support/FolderNames.h"

using com::kestrovane::platform::io::File;
using com::kestrovane::platform::io::FileInputStream;
using com::kestrovane::platform::io::FileOutputStream;
using com::kestrovane::platform::io::FileSystem;
using iotest::ArrayReference;
using iotest::bytes;
using iotest::unsignedBytes;
using java::lang::String;

namespace {

using test_support::namesIn;

void put(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

Reference<File> file(const char16_t* name, bool resource) {
  return Reference<File>(new File(Reference<String>(new String(name)), resource));
}

std::string utf8(const Reference<String>& s) { return com::kestrovane::platform::io::toPlatformString(s); }

bool isFifo(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Runs the operation on a thread of its own; false when it has not ended
// within a minute, a bound no busy machine reaches (it waits on one of the
// FIFOs, which are then opened at both ends so that it can end).
bool endsInTime(const std::function<void()>& operation, const std::vector<std::string>& fifos) {
  std::future<void> done = std::async(std::launch::async, operation);
  if (done.wait_for(std::chrono::seconds(60)) == std::future_status::ready) return true;
  std::vector<int> ends;
  for (const std::string& fifo : fifos) {
    ends.push_back(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
    ends.push_back(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
  }
  done.wait();
  for (int fd : ends) {
    if (fd >= 0) ::close(fd);
  }
  return false;
}

class Files : public ::testing::Test {
 protected:
  host::headless::HeadlessHost h;
  std::string bundle(const std::string& n) { return h.files.bundleDir() + "/" + n; }
  std::string docs(const std::string& n) { return h.files.documentsDir() + "/" + n; }
};

TEST_F(Files, PathRules) {
  put(bundle("db"), "x");
  put(bundle("Default.image"), "x");
  put(bundle("$check"), "x");
  ::mkdir(bundle("folder").c_str(), 0755);
  struct Case {
    const char16_t* given;
    bool resource;
    const char* name;  // the name kept
    const char* path;  // nullptr: no path; else relative to its folder
  };
  const Case cases[] = {
      {u"/db", true, "db", "db"},
      {u"db", true, "db", "db"},
      {u"//db", true, "/db", nullptr},  // only one "/" is dropped
      {u"/Default.image", true, "Default.image", "Default.image"},
      {u"/$check", true, "$check", "$check"},
      {u"/nothing", true, "nothing", nullptr},
      {u"/folder", true, "folder", nullptr},  // a directory is no resource
      {u"/plimgd.rs", false, "plimgd.rs", "plimgd.rs"},  // set whether it exists or not
      {u"plimgd.rs", false, "plimgd.rs", "plimgd.rs"},
      // Names that would leave their folder name no file.
      {u"/a/db", true, "a/db", nullptr},
      {u"/../db", true, "../db", nullptr},
      {u"..", true, "..", nullptr},
      {u"/..", false, "..", nullptr},
      {u"x/../../etc", false, "x/../../etc", nullptr},
      {u"/sub/x.rs", false, "sub/x.rs", nullptr},
      {u"/", false, "", nullptr},
      {u"/.", false, ".", nullptr},
  };
  for (const Case& c : cases) {
    Reference<File> f = file(c.given, c.resource);
    std::string label = utf8(Reference<String>(new String(c.given)));
    EXPECT_EQ(utf8(f->name), c.name) << label;
    EXPECT_EQ(f->resourceFile, c.resource) << label;
    if (!c.path) {
      EXPECT_FALSE(f->path) << label;
      EXPECT_FALSE(f->exists()) << label;
      EXPECT_FALSE(f->read()) << label;
      EXPECT_FALSE(f->write(false)) << label;
    } else {
      ASSERT_TRUE(f->path) << label;
      EXPECT_EQ(utf8(f->path), (c.resource ? bundle(c.path) : docs(c.path))) << label;
    }
  }
  // A name with a zero unit would be cut short by the platform: refused.
  unsigned short withNul[] = {'d', 'b', 0, 'x'};
  Reference<File> nul(new File(Reference<String>(new String(withNul, 4)), true));
  EXPECT_FALSE(nul->path);
  // Nothing was created by the refused names.
  EXPECT_FALSE(h.files.exists(docs("..") + "/x"));
}

TEST_F(Files, BundleFilesAreFoundOnceAndNeverWritten) {
  put(bundle("levels"), "abc");
  Reference<File> f = file(u"/levels", true);
  EXPECT_TRUE(f->exists());
  EXPECT_FALSE(f->write(false));
  EXPECT_FALSE(f->write(true));
  EXPECT_EQ(slurp(bundle("levels")), "abc");
  // The lookup happened at construction.
  Reference<File> late = file(u"/later", true);
  put(bundle("later"), "x");
  EXPECT_FALSE(late->exists());
  EXPECT_TRUE(file(u"/later", true)->exists());
}

TEST_F(Files, DocumentsFilesAreAskedAgainAndCreatedByWriting) {
  Reference<File> f = file(u"/save.rs", false);
  EXPECT_FALSE(f->exists());
  EXPECT_FALSE(f->read());
  Reference<FileOutputStream> out = f->write(false);
  ASSERT_TRUE(out);
  EXPECT_TRUE(f->exists());  // opening created it
  out->write(0x141);
  out->close();
  EXPECT_EQ(slurp(docs("save.rs")), "A");

  put(docs("save.rs"), "0123456789");
  out = f->write(false);  // without append: emptied
  out->write('x');
  out.release();          // the last release closes the file
  EXPECT_EQ(slurp(docs("save.rs")), "x");
  out = f->write(true);
  out->write('y');
  out->write(bytes({'a', 'b', 'c', 'd'}), 1, 2);
  out->write(bytes({'a', 'b', 'c', 'd'}), 1, 0);
  out->write(bytes({'!'}));
  out->flush();
  out->close();
  out->close();  // does nothing
  out->write('z');  // after close: dropped
  EXPECT_EQ(slurp(docs("save.rs")), "xybc!");
}

TEST_F(Files, InputStreamReadsToTheEnd) {
  put(docs("three"), std::string("\x01\xFF\x03", 3));
  Reference<FileInputStream> in = file(u"three", false)->read();
  ASSERT_TRUE(in);
  ArrayReference<char> b = bytes({7, 7});
  EXPECT_EQ(in->available(), 1);
  EXPECT_EQ(in->read(), 1);
  EXPECT_EQ(in->available(), 1);
  EXPECT_EQ(in->read(), 255);
  EXPECT_EQ(in->available(), 1);
  EXPECT_EQ(in->read(), 3);
  EXPECT_EQ(in->available(), 0);  // at once after the last byte
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->read(b, 0, 0), 0);
  EXPECT_EQ(in->read(b, 0, 2), -1);
  EXPECT_EQ(in->skip(1), -1);
  EXPECT_EQ(unsignedBytes(b), (std::vector<int>{7, 7}));
}

TEST_F(Files, RangeReadsGiveWhatIsLeftInOneCall) {
  put(docs("four"), "ABCDEF");
  Reference<FileInputStream> in = file(u"four", false)->read();
  EXPECT_EQ(in->skip(2), 2);
  ArrayReference<char> b = bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(in->read(b, 0, 10), 4);
  EXPECT_EQ(unsignedBytes(b), (std::vector<int>{'C', 'D', 'E', 'F', 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(in->read(b, 0, 10), -1);

  // A file larger than any read buffer still arrives whole in one read.
  std::string big(300000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
  put(docs("big"), big);
  for (int first : {0, 1, 65535, 65536, 100000}) {
    Reference<FileInputStream> s = file(u"big", false)->read();
    ArrayReference<char> head(new com::kestrovane::memory::Array<char>(first ? first : 1));
    if (first) {
      ASSERT_EQ(s->read(head), first);
    }
    ArrayReference<char> all(new com::kestrovane::memory::Array<char>(400000));
    ASSERT_EQ(s->read(all, 5, 400000 - 5), static_cast<int>(big.size()) - first) << first;
    EXPECT_EQ(std::string(all->data + 5, big.size() - first), big.substr(first)) << first;
  }
}

TEST_F(Files, SkipMovesWithoutReadingAndStopsAtTheEnd) {
  std::string big(200000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i % 253);
  put(docs("big"), big);
  struct Case {
    int readFirst;  // bytes read before skipping (1 fills the read buffer)
    std::vector<long long> skips;
    std::vector<long long> results;
    int nextPosition;  // of the byte read afterwards; -1: at the end
  };
  const Case cases[] = {
      {0, {100000}, {100000}, 100000},
      {1, {100000}, {100000}, 100001},
      {1, {10, 70000, 5}, {10, 70000, 5}, 70016},
      {1, {0, -5}, {0, 0}, 1},                 // 0 or less moves nothing
      {0, {0x100000002LL}, {2}, 2},            // only the low 32 bits count
      {1, {0x7FFFFFFF}, {199999}, -1},         // far beyond the end: what is left
      {0, {199999, 5}, {199999, 1}, -1},
      {0, {200000, 1}, {200000, -1}, -1},      // at the end: -1
  };
  for (const Case& c : cases) {
    Reference<FileInputStream> in = file(u"big", false)->read();
    for (int i = 0; i < c.readFirst; ++i) ASSERT_EQ(in->read(), i % 253);
    for (size_t i = 0; i < c.skips.size(); ++i) EXPECT_EQ(in->skip(c.skips[i]), c.results[i]) << c.skips[i];
    EXPECT_EQ(in->read(), c.nextPosition < 0 ? -1 : c.nextPosition % 253) << c.skips[0];
  }
}

TEST_F(Files, ClosedInputStreamReadsAsEnded) {
  put(docs("f"), "abc");
  Reference<FileInputStream> in = file(u"f", false)->read();
  in->close();
  EXPECT_EQ(in->nativeStream, nullptr);
  ArrayReference<char> b = bytes({0});
  EXPECT_EQ(in->available(), 0);
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->read(b, 0, 1), -1);
  EXPECT_EQ(in->skip(1), -1);
  in->close();
}

TEST_F(Files, StreamsOverAPathThatCannotBeOpened) {
  Reference<FileInputStream> in(new FileInputStream(Reference<String>(new String(u"/nonexistent/dir/x"))));
  EXPECT_EQ(in->available(), 0);
  EXPECT_EQ(in->read(), -1);
  Reference<FileOutputStream> out(
      new FileOutputStream(Reference<String>(new String(u"/nonexistent/dir/x")), false));
  out->write(1);  // dropped, not reported
  out->close();
}

// A file that is there gives a stream even when it cannot be opened: it
// reads as ended, and only its failure tells it from an empty file.
TEST_F(Files, AFileThatCannotBeOpenedGivesAStreamThatFailed) {
  struct Case {
    const char* what;
    bool resource;
    int error;  // of opening; 0 opens
  } cases[] = {
      {"a save that opens", false, 0},
      {"a save that cannot be opened", false, EACCES},
      {"a bundle file that cannot be opened", true, EIO},
  };
  for (const Case& c : cases) {
    const std::string path = c.resource ? bundle("f.bin") : docs("f.bin");
    put(path, "abc");
    h.files.failReading(path, -1, c.error);
    Reference<File> f = file(u"f.bin", c.resource);
    Reference<FileInputStream> in = f->read();
    ASSERT_TRUE(in) << c.what;
    EXPECT_EQ(in->failure(), c.error) << c.what;
    EXPECT_EQ(f->openError, c.error) << c.what;
    EXPECT_EQ(in->available(), c.error ? 0 : 1) << c.what;
    EXPECT_EQ(in->read(), c.error ? -1 : 'a') << c.what;
    in->close();
    EXPECT_EQ(in->failure(), c.error) << c.what << ": the failure is kept after close";
    h.files.failReading(path, -1, 0);
    ::unlink(path.c_str());
  }
  // Nothing there: no stream, and no failure.
  Reference<File> none = file(u"none.bin", false);
  EXPECT_FALSE(none->read());
  EXPECT_EQ(none->openError, 0);
}

TEST_F(Files, DataStreamsOverFilesCloseThemOnRelease) {
  Reference<File> f = file(u"/rec.rs", false);
  {
    Reference<java::io::DataOutputStream> d(
        new java::io::DataOutputStream(Reference<java::io::OutputStream>(f->write(false))));
    d->writeByte(1);
    d->writeShort(3);
    d->writeUTF(Reference<String>(new String(u"h\u00e9")));
  }
  EXPECT_EQ(slurp(docs("rec.rs")), std::string("\x01\x00\x03\x00\x03h\xC3\xA9", 8));
  Reference<FileInputStream> raw = f->read();
  FileInputStream* rawPtr = raw.object;
  {
    Reference<java::io::DataInputStream> d(
        new java::io::DataInputStream(Reference<java::io::InputStream>(raw)));
    EXPECT_EQ(d->readByte(), 1);
    EXPECT_EQ(d->readShort(), 3);
    EXPECT_EQ(utf8(d->readUTF()), "h\xC3\xA9");
  }
  EXPECT_EQ(rawPtr->nativeStream, nullptr);  // closed by the data stream's release
}

TEST_F(Files, FreeSpaceOfTheDocumentsVolume) {
  EXPECT_GT(FileSystem::getFreeSpace(), 0);
  h.files.setFreeSpaceOverride(0);
  EXPECT_EQ(FileSystem::getFreeSpace(), 0);
  h.files.setFreeSpaceOverride(12345);
  EXPECT_EQ(FileSystem::getFreeSpace(), 12345);
  h.files.setFreeSpaceOverride(-1);
  h.files.setDocumentsDir("/nonexistent/documents");
  EXPECT_EQ(FileSystem::getFreeSpace(), 0);  // no figure to be had
}

TEST_F(Files, AtomicReplaceKeepsTheOldFileWhenAnyStepFails) {
  std::string path = docs("store.rs");
  put(path, "old content");
  const std::string fresh = "new content, longer than the old";
  // Find how many steps a replacement takes, then fail each in turn.
  long long before = h.files.writeStepsTaken();
  ASSERT_TRUE(h.files.atomicReplace(docs("probe"), fresh.data(), fresh.size()));
  long long steps = h.files.writeStepsTaken() - before;
  EXPECT_GE(steps, 4);
  const std::set<std::string> names = {"probe", "store.rs"};
  for (int n = 1; n <= steps; ++n) {
    h.files.failWriteStep(n);
    EXPECT_FALSE(h.files.atomicReplace(path, fresh.data(), fresh.size())) << n;
    EXPECT_EQ(slurp(path), "old content") << n;
    EXPECT_EQ(namesIn(h.files.documentsDir()), names) << n << ": the file written beside is left";
  }
  h.files.failWriteStep(0);
  EXPECT_TRUE(h.files.atomicReplace(path, fresh.data(), fresh.size()));
  EXPECT_EQ(slurp(path), fresh);
  EXPECT_EQ(namesIn(h.files.documentsDir()), names);
  EXPECT_TRUE(h.files.atomicReplace(docs("empty"), "", 0));
  EXPECT_EQ(slurp(docs("empty")), "");
  EXPECT_FALSE(h.files.atomicReplace("/nonexistent/dir/x", "a", 1));
}

// Whatever lies beside the file under a name a replacement might use (an
// earlier version's fixed one) is neither waited on, written through nor
// replaced.
TEST_F(Files, AtomicReplaceWritesBesideUnderAFreshName) {
  const std::string fifoSave = docs("a.rs");
  const std::string linkSave = docs("b.rs");
  const std::string outside = h.files.documentsDir() + "-outside";
  put(outside, "not to be written");
  ASSERT_EQ(::mkfifo((fifoSave + ".tmp").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(outside.c_str(), (linkSave + ".tmp").c_str()), 0);
  bool replaced[2] = {false, false};
  EXPECT_TRUE(endsInTime(
      [&] {
        replaced[0] = h.files.atomicReplace(fifoSave, "fresh a", 7);
        replaced[1] = h.files.atomicReplace(linkSave, "fresh b", 7);
      },
      {fifoSave + ".tmp"}))
      << "waited on the FIFO";
  EXPECT_TRUE(replaced[0]);
  EXPECT_TRUE(replaced[1]);
  EXPECT_EQ(slurp(fifoSave), "fresh a");
  EXPECT_EQ(slurp(linkSave), "fresh b");
  EXPECT_TRUE(isFifo(fifoSave + ".tmp"));
  EXPECT_EQ(slurp(outside), "not to be written");
  EXPECT_EQ(namesIn(h.files.documentsDir()), (std::set<std::string>{"a.rs", "a.rs.tmp", "b.rs", "b.rs.tmp"}));
  std::remove(outside.c_str());
}

// A new file takes only a free name: a file, a FIFO or a link (dangling
// too) there keep it, untouched and unfollowed.
TEST_F(Files, ANewFileNeverTakesOverAName) {
  using NewFile = host::Files::NewFile;
  const std::string outside = h.files.documentsDir() + "-outside";
  put(outside, "outside");
  put(docs("file"), "there");
  ASSERT_EQ(::mkfifo(docs("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(outside.c_str(), docs("link").c_str()), 0);
  ASSERT_EQ(::symlink(docs("nowhere").c_str(), docs("dangling").c_str()), 0);
  std::map<std::string, NewFile> results;
  EXPECT_TRUE(endsInTime(
      [&] {
        for (const char* name : {"file", "fifo", "link", "dangling", "free"}) {
          results[name] = h.files.createNewFile(docs(name), "new", 3);
        }
      },
      {docs("fifo")}))
      << "waited on the FIFO";
  EXPECT_EQ(results["file"], NewFile::NameTaken);
  EXPECT_EQ(results["fifo"], NewFile::NameTaken);
  EXPECT_EQ(results["link"], NewFile::NameTaken);
  EXPECT_EQ(results["dangling"], NewFile::NameTaken);
  EXPECT_EQ(results["free"], NewFile::Created);
  EXPECT_EQ(slurp(docs("free")), "new");
  EXPECT_EQ(slurp(docs("file")), "there");
  EXPECT_TRUE(isFifo(docs("fifo")));
  EXPECT_EQ(slurp(outside), "outside");
  EXPECT_FALSE(h.files.exists(docs("nowhere")));
  std::remove(outside.c_str());

  // A failure at any step leaves nothing at the name.
  long long before = h.files.writeStepsTaken();
  ASSERT_EQ(h.files.createNewFile(docs("probe"), "new", 3), NewFile::Created);
  long long steps = h.files.writeStepsTaken() - before;
  EXPECT_GE(steps, 3);
  for (int n = 1; n <= steps; ++n) {
    h.files.failWriteStep(n);
    EXPECT_EQ(h.files.createNewFile(docs("failed"), "new", 3), NewFile::Failed) << n;
    EXPECT_FALSE(h.files.exists(docs("failed"))) << n;
  }
  h.files.failWriteStep(0);
  EXPECT_EQ(h.files.createNewFile("/nonexistent/dir/x", "a", 1), NewFile::Failed);
}

// Who owns a file, as "user:group mode" in numbers.
std::string ownership(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "nothing";
  char mode[8];
  std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(st.st_mode & 0777));
  return std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " + mode;
}

// A replacement and a new file take the owner and group of the file they
// come from, as an editor's save does: root's save over another user's file
// (sudo, or --data at their folder) leaves it theirs, also through a link.
// Where this user may not give a file that owner and group (one who is not
// root saving over root's file, or over a file of a group they are no
// member of), nothing is replaced or made, and the failure says why. A
// user's own file is replaced as ever, also in a folder whose new files
// take another group.
TEST_F(Files, AReplacementKeepsTheOwnerOrIsNotMade) {
  using test_support::kNobody;
  using test_support::kNogroup;
  using test_support::groupNamed;
  using test_support::userNamed;
  if (!test_support::asUser(kNobody, kNogroup, [] { return std::string(); })) {
    GTEST_SKIP() << "files of other users need root to make, and a process that can become another user";
  }
  char made[] = "/tmp/plim-owners-XXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string dir = made;
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  auto at = [&](const std::string& name) { return dir + "/" + name; };
  auto make = [&](const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    put(path, "old");
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  };
  const std::string nobody = std::to_string(kNobody) + ":" + std::to_string(kNogroup);

  // Root saves over another user's files.
  make(at("theirs"), kNobody, kNogroup, 0640);
  make(at("target"), kNobody, kNogroup, 0600);
  ASSERT_EQ(::symlink(at("target").c_str(), at("link").c_str()), 0);
  EXPECT_TRUE(h.files.atomicReplace(at("theirs"), "new", 3));
  EXPECT_TRUE(h.files.atomicReplace(at("link"), "new", 3));
  EXPECT_EQ(h.files.createNewFile(at("copy"), "new", 3, at("theirs"), 0640, h.files.ownerOf(at("link"))),
            host::Files::NewFile::Created);
  EXPECT_EQ(ownership(at("theirs")), nobody + " 640");
  EXPECT_EQ(ownership(at("target")), nobody + " 600");
  EXPECT_EQ(ownership(at("copy")), nobody + " 640");
  EXPECT_EQ(slurp(at("target")), "new");
  EXPECT_TRUE(h.files.isSymbolicLink(at("link")));

  // Another user saves in a folder of their own, one where new files take
  // root's group too.
  const std::string mine = at("mine");
  const std::string shared = at("shared");
  ASSERT_EQ(::mkdir(mine.c_str(), 0755), 0);
  ASSERT_EQ(::chown(mine.c_str(), kNobody, kNogroup), 0);
  ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
  ASSERT_EQ(::chown(shared.c_str(), kNobody, 0), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 02775), 0);
  const std::string refusal = ", an owner and group a file made by " + userNamed(kNobody) +
                              " cannot be given (Operation not permitted)";
  struct Case {
    const char* what;
    std::string path;
    uid_t uid;
    gid_t gid;
    mode_t mode;
    std::string problem;  // "" when replaced
  };
  const Case cases[] = {
      {"their own file", mine + "/own", kNobody, kNogroup, 0644, ""},
      {"their own file where new files take another group", shared + "/own", kNobody, kNogroup, 0644, ""},
      {"root's file they may write", mine + "/roots", 0, 0, 0666,
       "owned by " + userNamed(0) + ":" + groupNamed(0) + refusal},
      {"their file of a group they are not in", mine + "/grouped", kNobody, 0, 0664,
       "owned by " + userNamed(kNobody) + ":" + groupNamed(0) + refusal},
  };
  for (const Case& c : cases) {
    make(c.path, c.uid, c.gid, c.mode);
    const std::string before = ownership(c.path);
    const std::string folder = c.path.substr(0, c.path.rfind('/'));
    const std::set<std::string> names = namesIn(folder);
    const std::optional<std::string> result = test_support::asUser(kNobody, kNogroup, [&] {
      return h.files.atomicReplace(c.path, "new", 3)
                 ? std::string()
                 : std::to_string(h.files.lastError()) + " " + h.files.lastProblem();
    });
    ASSERT_TRUE(result) << c.what << ": cannot run as another user";
    if (c.problem.empty()) {
      EXPECT_EQ(*result, "") << c.what;
      EXPECT_EQ(slurp(c.path), "new") << c.what;
    } else {
      EXPECT_EQ(*result, std::to_string(EPERM) + " " + c.problem) << c.what;
      EXPECT_EQ(slurp(c.path), "old") << c.what;
    }
    EXPECT_EQ(ownership(c.path), before) << c.what;
    EXPECT_EQ(namesIn(folder), names) << c.what << ": left beside it";
  }
  // Nor does a copy of root's file appear under their name.
  const std::optional<std::string> copied = test_support::asUser(kNobody, kNogroup, [&] {
    return std::to_string(static_cast<int>(h.files.createNewFile(mine + "/copy", "new", 3, "", 0644,
                                                                 h.files.ownerOf(mine + "/roots")))) +
           " " + h.files.lastProblem();
  });
  ASSERT_TRUE(copied);
  EXPECT_EQ(*copied, std::to_string(static_cast<int>(host::Files::NewFile::Failed)) + " owned by " + userNamed(0) +
                         ":" + groupNamed(0) + refusal);
  EXPECT_EQ(namesIn(mine), (std::set<std::string>{"own", "roots", "grouped"}));
  std::filesystem::remove_all(dir);
}

// What root makes in another user's folder (sudo, or --data in their home)
// takes that folder's owner and group: the folders made for the data, a
// new save and a new file, so that the user can enter them and save over
// them later. What another user makes stays theirs; a folder root makes in
// its own folder stays root's.
TEST_F(Files, WhatRootMakesInAnotherUsersFolderIsTheirs) {
  using test_support::kNobody;
  using test_support::kNogroup;
  if (!test_support::asUser(kNobody, kNogroup, [] { return std::string(); })) {
    GTEST_SKIP() << "files of other users need root to make, and a process that can become another user";
  }
  char made[] = "/tmp/plim-made-owners-XXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string dir = made;
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  const std::string home = dir + "/home";
  ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
  ASSERT_EQ(::chown(home.c_str(), kNobody, kNogroup), 0);
  const std::string data = home + "/.local/share/plim";
  ASSERT_TRUE(host::makeDirectories(data, 0700));
  ASSERT_TRUE(host::makeDirectories(dir + "/roots/own", 0700));
  EXPECT_TRUE(h.files.atomicReplace(data + "/save", "new", 3));
  EXPECT_EQ(h.files.createNewFile(data + "/copy", "new", 3), host::Files::NewFile::Created);
  const std::string nobody = std::to_string(kNobody) + ":" + std::to_string(kNogroup);
  for (const std::string& path : {home + "/.local", home + "/.local/share", data}) {
    EXPECT_EQ(ownership(path), nobody + " 700") << path;
  }
  EXPECT_EQ(ownership(data + "/save"), nobody + " 644");
  EXPECT_EQ(ownership(data + "/copy"), nobody + " 644");
  EXPECT_EQ(ownership(dir + "/roots/own"), "0:0 700");
  const std::optional<std::string> later = test_support::asUser(kNobody, kNogroup, [&] {
    const bool saved = h.files.atomicReplace(data + "/save", "later", 5);
    const bool mine = h.files.atomicReplace(data + "/mine", "m", 1) && host::makeDirectories(data + "/sub", 0700);
    return std::string(saved ? "saved " : "refused ") + h.files.lastProblem() + (mine ? "" : " not made");
  });
  ASSERT_TRUE(later);
  EXPECT_EQ(*later, "saved ");
  EXPECT_EQ(slurp(data + "/save"), "later");
  EXPECT_EQ(ownership(data + "/mine"), nobody + " 644");
  EXPECT_EQ(ownership(data + "/sub"), nobody + " 700");
  std::filesystem::remove_all(dir);
}

// Root's run in another user's folder saves with that user's rights and no
// more: a link of theirs to root's file is not followed (nothing written
// there, nothing read from it), a save of root's there is not replaced
// (the user could not give it back to root), and what is made is theirs
// without being given away; the tidy spares what is not that user's. A
// link of theirs to their own file elsewhere is still followed.
TEST_F(Files, RootSavesInAnotherUsersFolderWithThatUsersRights) {
  using test_support::kNobody;
  using test_support::kNogroup;
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: it is about what root does in another user's folder";
  char made[] = "/tmp/plim-rights-XXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string dir = made;
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  const std::string secret = dir + "/secret";
  put(secret, "ROOT SECRET\n");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  const std::string data = dir + "/data";
  const std::string theirs = dir + "/theirs";
  for (const std::string& folder : {data, theirs}) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNogroup), 0);
  }
  ASSERT_EQ(::symlink(secret.c_str(), (data + "/plimgd.rs").c_str()), 0);
  ASSERT_EQ(::lchown((data + "/plimgd.rs").c_str(), kNobody, kNogroup), 0);
  // Into a folder of root's that they may not enter, not even followed.
  ASSERT_EQ(::mkdir((dir + "/closed").c_str(), 0700), 0);
  put(dir + "/closed/file", "ROOT\n");
  ASSERT_EQ(::symlink((dir + "/closed/file").c_str(), (data + "/closed.rs").c_str()), 0);
  ASSERT_EQ(::lchown((data + "/closed.rs").c_str(), kNobody, kNogroup), 0);
  EXPECT_EQ(h.files.replacementTarget(data + "/closed.rs").problem,
            "a link to " + dir + "/closed/file, which cannot be followed (Permission denied)");
  EXPECT_FALSE(h.files.atomicReplace(data + "/closed.rs", "save", 4));
  EXPECT_EQ(slurp(dir + "/closed/file"), "ROOT\n");
  EXPECT_FALSE(h.files.atomicReplace(data + "/plimgd.rs", "save", 4));
  EXPECT_EQ(h.files.lastError(), EACCES);
  {
    host::InputFile in(data + "/plimgd.rs");
    char c = 0;
    EXPECT_EQ(in.read(&c, 1), 0);
    EXPECT_EQ(in.error(), EACCES);
  }
  EXPECT_EQ(slurp(secret), "ROOT SECRET\n");
  // A save of root's in their folder: they could not give the new one to root.
  put(data + "/roots.rs", "old");
  EXPECT_FALSE(h.files.atomicReplace(data + "/roots.rs", "new", 3));
  EXPECT_EQ(h.files.lastProblem(), "owned by " + test_support::userNamed(0) + ":" + test_support::groupNamed(0) +
                                       ", an owner and group a file made by " + test_support::userNamed(kNobody) +
                                       " cannot be given (Operation not permitted)");
  EXPECT_EQ(slurp(data + "/roots.rs"), "old");
  // Their own link to their own file elsewhere.
  ASSERT_EQ(::symlink((theirs + "/kept.rs").c_str(), (data + "/own.rs").c_str()), 0);
  ASSERT_EQ(::lchown((data + "/own.rs").c_str(), kNobody, kNogroup), 0);
  put(theirs + "/kept.rs", "old");
  ASSERT_EQ(::chown((theirs + "/kept.rs").c_str(), kNobody, kNogroup), 0);
  EXPECT_TRUE(h.files.atomicReplace(data + "/own.rs", "new", 3)) << h.files.lastProblem();
  EXPECT_EQ(slurp(theirs + "/kept.rs"), "new");
  EXPECT_EQ(h.files.createNewFile(data + "/copy.rs", "c", 1, data + "/own.rs"), host::Files::NewFile::Created);
  const std::string nobody = std::to_string(kNobody) + ":" + std::to_string(kNogroup);
  EXPECT_EQ(ownership(theirs + "/kept.rs"), nobody + " 644");
  EXPECT_EQ(ownership(data + "/copy.rs"), nobody + " 644");
  // In root's own folder (a shared one, such as a sticky /tmp), a link
  // another user put there is not followed either.
  ASSERT_EQ(::symlink(secret.c_str(), (dir + "/planted.rs").c_str()), 0);
  ASSERT_EQ(::lchown((dir + "/planted.rs").c_str(), kNobody, kNogroup), 0);
  EXPECT_EQ(h.files.replacementTarget(dir + "/planted.rs").problem,
            "a link of " + test_support::userNamed(kNobody) + "'s in a folder of " + test_support::userNamed(0) +
                "'s, which a run of " + test_support::userNamed(0) + " does not follow");
  EXPECT_FALSE(h.files.atomicReplace(dir + "/planted.rs", "save", 4));
  EXPECT_EQ(slurp(secret), "ROOT SECRET\n");
  // A killed run's temporary of root's in their folder is not theirs to tidy.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string left = data + "/fresh.rs.tmp-" + std::to_string(child) + ".0123456789";
  put(left, "x");
  EXPECT_TRUE(h.files.atomicReplace(data + "/fresh.rs", "f", 1));
  EXPECT_EQ(slurp(left), "x");
  EXPECT_EQ(ownership(data + "/fresh.rs"), nobody + " 644");
  std::filesystem::remove_all(dir);
}

namespace {

// The file user and groups the kernel holds for the calling thread: the
// fourth "Uid:" field (the file user id), the fourth "Gid:" one, "Groups:".
std::string threadFileCredentials() {
  std::ifstream in("/proc/thread-self/status");
  std::string line, out;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key, real, effective, saved, fs;
    fields >> key;
    if (key == "Uid:" || key == "Gid:") {
      fields >> real >> effective >> saved >> fs;
      out += key + fs + " ";
    } else if (key == "Groups:") {
      out += line;
    }
  }
  return out;
}

}  // namespace

// A link of another user's on the way to a folder is followed with that
// user's rights for root, and the folder it leads to is acted in as that
// user: the player's data folder made a link to a folder of root's gets no
// save of root's, and root's file there is neither read nor replaced, while
// a link of theirs to their own folder still takes the save, made theirs.
TEST_F(Files, RootFollowsAnotherUsersLinkOnTheWayWithTheirRights) {
  using test_support::kNobody;
  using test_support::kNogroup;
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: it is about what root does through another user's link";
  char made[] = "/tmp/plim-onway-XXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string dir = made;
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  // Root's folders: one they may not enter, one they may (as /etc).
  for (const char* folder : {"/closed", "/open"}) {
    ASSERT_EQ(::mkdir((dir + folder).c_str(), std::string(folder) == "/closed" ? 0700 : 0755), 0);
    put(dir + folder + "/plimgd.rs", "ROOT\n");
  }
  const std::string home = dir + "/home";
  ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((home + "/own").c_str(), 0700), 0);
  for (const std::string& p : {home, home + "/own"}) ASSERT_EQ(::chown(p.c_str(), kNobody, kNogroup), 0);
  for (const char* name : {"closed", "open", "own"}) {
    const std::string link = home + "/" + name + "-link";
    ASSERT_EQ(::symlink((std::string(name) == "own" ? home + "/own" : dir + "/" + name).c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), kNobody, kNogroup), 0);
  }
  for (const char* name : {"closed", "open"}) {
    SCOPED_TRACE(name);
    const std::string save = home + "/" + name + "-link/plimgd.rs";
    EXPECT_FALSE(h.files.atomicReplace(save, "save", 4));
    EXPECT_EQ(h.files.lastError(), EACCES);
    EXPECT_EQ(h.files.createNewFile(home + "/" + name + "-link/copy.rs", "c", 1, save, -1, {}),
              host::Files::NewFile::Failed);
    EXPECT_EQ(slurp(dir + "/" + name + "/plimgd.rs"), "ROOT\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/" + name + "/copy.rs"));
    const host::Folder folder = host::Folder::open(home + "/" + name + "-link");
    if (folder.ok()) {
      EXPECT_EQ(folder.through(), static_cast<long>(kNobody));
      host::ActAs as(folder);
      EXPECT_EQ(host::ActAs::user(), kNobody);
    }
  }
  EXPECT_TRUE(h.files.atomicReplace(home + "/own-link/plimgd.rs", "save", 4));
  EXPECT_EQ(ownership(home + "/own/plimgd.rs"), std::to_string(kNobody) + ":" + std::to_string(kNogroup) + " 644");
  // Root's own links are followed as before.
  ASSERT_EQ(::symlink((dir + "/open").c_str(), (dir + "/roots-link").c_str()), 0);
  EXPECT_TRUE(h.files.atomicReplace(dir + "/roots-link/plimgd.rs", "root's", 6));
  EXPECT_EQ(slurp(dir + "/open/plimgd.rs"), "root's");
  std::filesystem::remove_all(dir);
}

// Whose rights a link is followed with comes from the folder it is found
// in, not from who owns the link: a link of root's own to a closed folder
// of root's, given a name in another user's folder (a hard link, which the
// system allows where its protection of hard links is off), leads root's
// run no further than that user could go. Root's own link in root's
// folder still leads there.
TEST_F(Files, ALinkIsFollowedWithTheRightsOfTheFolderItIsFoundIn) {
  using test_support::kNobody;
  using test_support::kNogroup;
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: it is about what root does through a link in another user's folder";
  char made[] = "/tmp/plim-hardlinked-XXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string dir = made;
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir + "/closed").c_str(), 0700), 0);
  put(dir + "/closed/plimgd.rs", "ROOT\n");
  ASSERT_EQ(::mkdir((dir + "/links").c_str(), 0755), 0);
  ASSERT_EQ(::symlink((dir + "/closed").c_str(), (dir + "/links/l").c_str()), 0);
  const std::string home = dir + "/home";
  ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
  ASSERT_EQ(::chown(home.c_str(), kNobody, kNogroup), 0);
  // Made by root here: the same entry another user makes where the system
  // lets them link files they do not own.
  ASSERT_EQ(::linkat(AT_FDCWD, (dir + "/links/l").c_str(), AT_FDCWD, (home + "/data").c_str(), 0), 0);
  struct stat st {};
  ASSERT_EQ(::lstat((home + "/data").c_str(), &st), 0);
  ASSERT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(st.st_uid, 0u);
  errno = 0;
  const host::Folder through = host::Folder::open(home + "/data");
  EXPECT_FALSE(through.ok());
  EXPECT_EQ(errno, EACCES);
  EXPECT_FALSE(h.files.atomicReplace(home + "/data/plimgd.rs", "save", 4));
  EXPECT_EQ(h.files.createNewFile(home + "/data/new.rs", "n", 1), host::Files::NewFile::Failed);
  EXPECT_FALSE(host::makeDirectories(home + "/data/sub", 0700));
  {
    host::InputFile in(home + "/data/plimgd.rs");
    char c = 0;
    EXPECT_EQ(in.read(&c, 1), 0);
    EXPECT_NE(in.error(), 0);
  }
  EXPECT_EQ(slurp(dir + "/closed/plimgd.rs"), "ROOT\n");
  EXPECT_EQ(namesIn(dir + "/closed"), std::set<std::string>{"plimgd.rs"});
  const host::Folder roots = host::Folder::open(dir + "/links/l");
  EXPECT_TRUE(roots.ok());
  EXPECT_EQ(roots.through(), -1);
  std::filesystem::remove_all(dir);
}

// Acting as another user is the acting thread's alone and lasts only while
// the step does: another thread of the process (the game's, saving in root's
// own folder meanwhile) keeps root's file user and groups, and the acting
// thread has its own back once the step ends, also when it ends by an
// exception.
TEST(ActAsTest, ActingIsTheThreadsAloneAndEndsWithTheStep) {
  using test_support::kNobody;
  using test_support::kNogroup;
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: only root acts as another user";
  char made[] = "/tmp/plim-actas-XXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string dir = made;
  ASSERT_EQ(::chown(dir.c_str(), kNobody, kNogroup), 0);
  const host::Folder folder = host::Folder::open(dir);
  ASSERT_TRUE(folder.ok());
  const std::string mine = threadFileCredentials();
  ASSERT_NE(mine.find("Uid:0 "), std::string::npos) << mine;
  std::promise<std::string> acting;
  std::promise<void> looked;
  std::string during, after, afterThrow;
  std::thread other([&] {
    {
      host::ActAs as(folder);
      EXPECT_TRUE(as.acting());
      EXPECT_EQ(host::ActAs::user(), kNobody);
      acting.set_value(threadFileCredentials());
      looked.get_future().wait();
    }
    after = threadFileCredentials();
    try {
      host::ActAs as(folder);
      throw std::runtime_error("a step that failed");
    } catch (const std::runtime_error&) {
    }
    afterThrow = threadFileCredentials();
  });
  during = acting.get_future().get();
  // This thread, meanwhile, is root as it was.
  EXPECT_EQ(threadFileCredentials(), mine);
  EXPECT_EQ(host::ActAs::user(), 0u);
  looked.set_value();
  other.join();
  EXPECT_NE(during.find("Uid:" + std::to_string(kNobody) + " "), std::string::npos) << during;
  EXPECT_NE(during.find("Gid:" + std::to_string(kNogroup) + " "), std::string::npos) << during;
  EXPECT_EQ(during.find("Groups:\t0 "), std::string::npos) << during;
  EXPECT_EQ(after, mine);
  EXPECT_EQ(afterThrow, mine);
  EXPECT_EQ(threadFileCredentials(), mine);
  std::filesystem::remove_all(dir);
}

// Should root fail to become the folder's owner (the kernel refusing the
// groups or the file user), no step is made there: not with root's rights
// in their stead. The save, the new file, the read and a folder made on the
// way are all refused with a line that says so, and nothing is touched.
TEST_F(Files, RootThatCannotActAsTheOwnerMakesNoStep) {
  using test_support::kNobody;
  using test_support::kNogroup;
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: only root acts as another user";
  char made[] = "/tmp/plim-refused-XXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string dir = made;
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  const std::string data = dir + "/data";
  ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
  put(data + "/plimgd.rs", "theirs");
  for (const std::string& p : {data, data + "/plimgd.rs"}) ASSERT_EQ(::chown(p.c_str(), kNobody, kNogroup), 0);
  const std::string mine = threadFileCredentials();
  struct Reset {
    ~Reset() { host::ActAs::failSwitchForTest(false); }
  } reset;
  host::ActAs::failSwitchForTest(true);
  {
    const host::Folder folder = host::Folder::open(data);
    ASSERT_TRUE(folder.ok());
    host::ActAs as(folder);
    EXPECT_TRUE(as.refused());
    EXPECT_FALSE(as.acting());
    EXPECT_EQ(errno, EPERM);
    EXPECT_EQ(threadFileCredentials(), mine);
    host::ActAs inner(folder);
    EXPECT_TRUE(inner.refused());
  }
  const std::string refusal = "root could not act as " + test_support::userNamed(kNobody);
  EXPECT_FALSE(h.files.atomicReplace(data + "/plimgd.rs", "root's", 6));
  EXPECT_EQ(h.files.lastError(), EPERM);
  EXPECT_NE(h.files.lastProblem().find(refusal), std::string::npos) << h.files.lastProblem();
  EXPECT_EQ(h.files.createNewFile(data + "/copy.rs", "c", 1, data + "/plimgd.rs"), host::Files::NewFile::Failed);
  EXPECT_EQ(h.files.lastError(), EPERM);
  EXPECT_NE(h.files.replacementTarget(data + "/plimgd.rs").problem.find(refusal), std::string::npos);
  {
    host::InputFile in(data + "/plimgd.rs");
    char c = 0;
    EXPECT_EQ(in.read(&c, 1), 0);
  }
  EXPECT_FALSE(host::OutputFile(data + "/out.txt", false).isOpen());
  EXPECT_EQ(slurp(data + "/plimgd.rs"), "theirs");
  EXPECT_FALSE(std::filesystem::exists(data + "/copy.rs"));
  EXPECT_FALSE(std::filesystem::exists(data + "/out.txt"));
  EXPECT_EQ(threadFileCredentials(), mine);
  // The same steps, once the switch takes, are made as the owner.
  host::ActAs::failSwitchForTest(false);
  EXPECT_TRUE(h.files.atomicReplace(data + "/plimgd.rs", "new", 3)) << h.files.lastProblem();
  EXPECT_EQ(ownership(data + "/plimgd.rs"), std::to_string(kNobody) + ":" + std::to_string(kNogroup) + " 644");
  std::filesystem::remove_all(dir);
}

// Every step of a save is made on the folders it looked at, held by
// descriptor: the folder a link's target is in, named anew between the
// writing and the rename, still takes the save, and the folder now under
// its name gets nothing.
TEST_F(Files, EveryStepOfASaveIsMadeOnTheFolderItLookedAt) {
  const std::string elsewhere = docs("elsewhere");
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
  put(elsewhere + "/kept.rs", "old");
  ASSERT_EQ(::symlink((elsewhere + "/kept.rs").c_str(), docs("save.rs").c_str()), 0);
  int seen = 0;
  host::Files::betweenSteps = [&](const char* step, const std::string&) {
    if (std::string(step) != "rename") return;
    ++seen;
    ASSERT_EQ(::rename(elsewhere.c_str(), docs("moved").c_str()), 0);
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    put(elsewhere + "/kept.rs", "another's");
  };
  const bool saved = h.files.atomicReplace(docs("save.rs"), "new", 3);
  host::Files::betweenSteps = nullptr;
  EXPECT_TRUE(saved) << h.files.lastError();
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(slurp(docs("moved/kept.rs")), "new");
  EXPECT_EQ(slurp(elsewhere + "/kept.rs"), "another's");
  EXPECT_EQ(namesIn(docs("moved")), std::set<std::string>{"kept.rs"});
  EXPECT_EQ(namesIn(elsewhere), std::set<std::string>{"kept.rs"});
}

// The data folder held from the run's start takes every save, copy and
// read, whatever its path leads to later (the name swapped for a link to
// another game's folder); a held folder removed is told as gone.
TEST_F(Files, TheHeldDataFolderTakesEverySaveWhateverItsPathLeadsTo) {
  const std::string data = docs("data"), other = docs("other"), moved = docs("moved");
  ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(other.c_str(), 0700), 0);
  put(data + "/plimgd.rs", "mine");
  put(other + "/plimgd.rs", "another's");
  host::holdDataFolder(data, host::Folder::open(data));
  ASSERT_EQ(::rename(data.c_str(), moved.c_str()), 0);
  ASSERT_EQ(::symlink(other.c_str(), data.c_str()), 0);
  {
    host::InputFile in(data + "/plimgd.rs");
    char text[16] = {};
    EXPECT_EQ(in.read(text, sizeof text), 4);
    EXPECT_EQ(std::string(text), "mine");
  }
  EXPECT_TRUE(h.files.atomicReplace(data + "/plimgd.rs", "saved", 5));
  EXPECT_EQ(h.files.createNewFile(data + "/plimgd-damaged.rs", "copy", 4, data + "/plimgd.rs"),
            host::Files::NewFile::Created);
  EXPECT_EQ(slurp(moved + "/plimgd.rs"), "saved");
  EXPECT_EQ(slurp(moved + "/plimgd-damaged.rs"), "copy");
  EXPECT_EQ(slurp(other + "/plimgd.rs"), "another's");
  EXPECT_EQ(namesIn(other), std::set<std::string>{"plimgd.rs"});
  h.files.setDocumentsDir(data);
  EXPECT_EQ(h.files.documentsError(), 0);
  std::filesystem::remove_all(moved);
  EXPECT_EQ(h.files.documentsError(), ENOENT);
  host::releaseDataFolder();
}

TEST_F(Files, FaultHookAlsoFailsPlainOutputFiles) {
  Reference<File> f = file(u"plain", false);
  h.files.failWriteStep(1);  // the open
  Reference<FileOutputStream> out = f->write(false);
  out->write('a');
  out.release();
  EXPECT_FALSE(h.files.exists(docs("plain")));
  h.files.failWriteStep(3);  // step 1 is the open, so this is the second write
  out = f->write(false);
  out->write('a');
  out->write('b');
  out->write('c');
  out.release();
  EXPECT_EQ(slurp(docs("plain")), "ac");
}

// Kept in memory (the fuzzers' files): the streams, the bundle lookup and
// the atomic replacement work on the same bytes as on disk, with the same
// fault steps, and nothing reaches the disk.
TEST_F(Files, FilesKeptInMemoryBehaveAsOnDiskAndNeverReachIt) {
  h.files.keepFilesInMemory();
  h.files.putFile(bundle("res"), std::string("\x01\xFF\x03", 3));
  EXPECT_TRUE(file(u"res", true)->exists());
  EXPECT_FALSE(file(u"other", true)->exists());
  Reference<FileInputStream> in = file(u"res", true)->read();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->read(), 1);
  EXPECT_EQ(in->skip(1), 1);
  EXPECT_EQ(in->read(), 3);
  EXPECT_EQ(in->read(), -1);

  Reference<FileOutputStream> out = file(u"doc", false)->write(false);
  out->write('a');
  out->write('b');
  out.release();
  EXPECT_EQ(*h.files.memoryFile(docs("doc")), "ab");
  EXPECT_TRUE(file(u"doc", false)->exists());
  out = file(u"doc", false)->write(true);
  out->write('c');
  out.release();
  EXPECT_EQ(*h.files.memoryFile(docs("doc")), "abc");

  const std::string fresh = "new";
  for (int n = 1; n <= 5; ++n) {
    h.files.failWriteStep(n);
    EXPECT_FALSE(h.files.atomicReplace(docs("doc"), fresh.data(), fresh.size())) << n;
    EXPECT_EQ(*h.files.memoryFile(docs("doc")), "abc") << n;
  }
  h.files.failWriteStep(0);
  EXPECT_TRUE(h.files.atomicReplace(docs("doc"), fresh.data(), fresh.size()));
  EXPECT_EQ(*h.files.memoryFile(docs("doc")), "new");
  struct stat st {};
  EXPECT_NE(::stat(docs("doc").c_str(), &st), 0) << "written to disk";
  EXPECT_NE(::stat(bundle("res").c_str(), &st), 0) << "written to disk";
}

TEST(PlatformString, NamesAndPathsRoundTrip) {
  using com::kestrovane::platform::io::fromPlatformString;
  const std::string paths[] = {"", "plain", "caf\xC3\xA9", "\xE2\x82\xAC/\xF0\x9F\x98\x80",
                               std::string("raw\xFF\xC0\x80\xED\xA0\x80 bytes"), "\xE2\x82"};
  for (const std::string& p : paths) {
    EXPECT_EQ(utf8(fromPlatformString(p)), p);
  }
  EXPECT_EQ(iotest::unitsOf(fromPlatformString("\xF0\x9F\x98\x80")),
            (std::vector<unsigned short>{0xD83D, 0xDE00}));
  EXPECT_EQ(utf8(Reference<String>()), "");
}

}  // namespace
