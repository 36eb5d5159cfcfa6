// Record stores: the file format, the record operations and their edge
// cases, damaged files, and a save that fails at any step of the write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "device/DeviceTestUtil.h"
#include "host/headless/HeadlessHost.h"
#include "javax/microedition/rms/RecordStore.h"
#include "support/AsUser.h"
#include "support/FolderNames.h"

using javax::microedition::rms::RecordStore;
using namespace device_test;
using Bytes = std::vector<unsigned char>;

namespace {

using test_support::namesIn;

// A file's read failing: after that many bytes (-1: it cannot be opened)
// with that error.
struct ReadFault {
  const char* what;
  long after;
  int error;
};

class RecordStoreTest : public ::testing::Test {
 protected:
  host::headless::HeadlessHost host;
  std::string path(const std::string& file) { return host.files.documentsDir() + "/" + file; }
  std::string storeFile() { return path("gamegd.rs"); }
  Reference<RecordStore> open(bool create) { return RecordStore::openRecordStore(S(u"gamegd"), create); }
};

TEST_F(RecordStoreTest, OpeningAMissingStore) {
  EXPECT_FALSE(open(false));
  EXPECT_FALSE(fileExists(storeFile())) << "opening without the create flag creates nothing";

  Reference<RecordStore> rs = open(true);
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->getNumRecords(), 0);
  EXPECT_EQ(readFile(storeFile()), Bytes{0x00});
  EXPECT_EQ(U(rs->recordStoreName), u"gamegd");
  EXPECT_EQ(U(rs->fileName), u"gamegd.rs");

  // Once it exists, opening without the flag finds it.
  EXPECT_TRUE(open(false));
}

TEST_F(RecordStoreTest, NoFreeSpaceCreatesNothing) {
  host.files.setFreeSpaceOverride(0);
  EXPECT_FALSE(open(true));
  EXPECT_FALSE(fileExists(storeFile()));
}

TEST_F(RecordStoreTest, AddThenReplaceRecordOne) {
  Reference<RecordStore> rs = open(true);
  EXPECT_EQ(rs->addRecord(bytes({1, 2, 3, 4, 5}), 0, 5), 1);
  EXPECT_EQ(rs->getNumRecords(), 1);
  EXPECT_EQ(readFile(storeFile()), (Bytes{0x01, 0x00, 0x05, 1, 2, 3, 4, 5}));

  rs->setRecord(1, bytes({9, 8, 7}), 0, 3);
  EXPECT_EQ(rs->getNumRecords(), 1);
  EXPECT_EQ(readFile(storeFile()), (Bytes{0x01, 0x00, 0x03, 9, 8, 7}));

  // A second object on the same file sees the count.
  EXPECT_EQ(open(false)->getNumRecords(), 1);
}

TEST_F(RecordStoreTest, ReplacingRecordOneKeepsRecordTwo) {
  Reference<RecordStore> rs = open(true);
  rs->addRecord(bytes({0xAA, 0xBB}), 0, 2);
  rs->addRecord(bytes({0x80, 0xFF, 0x00, 0x7F}), 0, 4);
  rs->setRecord(1, bytes({0x11}), 0, 1);
  EXPECT_EQ(readFile(storeFile()), (Bytes{0x02, 0x00, 0x01, 0x11, 0x00, 0x04, 0x80, 0xFF, 0x00, 0x7F}));

  auto buffer = bytes(Bytes(8, 0xEE));
  EXPECT_EQ(rs->getRecord(2, buffer, 0), 4);
  EXPECT_EQ(contents(buffer), (Bytes{0x80, 0xFF, 0x00, 0x7F, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST_F(RecordStoreTest, StoresTheGivenRangeOnly) {
  Reference<RecordStore> rs = open(true);
  rs->addRecord(bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 2, 4);
  EXPECT_EQ(readFile(storeFile()), (Bytes{0x01, 0x00, 0x04, 2, 3, 4, 5}));
}

TEST_F(RecordStoreTest, AnIdBeyondTheCountAppendsTheNextRecord) {
  Reference<RecordStore> rs = open(true);
  rs->addRecord(bytes({1}), 0, 1);
  rs->setRecord(5, bytes({2, 2}), 0, 2);
  EXPECT_EQ(rs->getNumRecords(), 2);
  EXPECT_EQ(readFile(storeFile()), (Bytes{0x02, 0x00, 0x01, 1, 0x00, 0x02, 2, 2}));
}

TEST_F(RecordStoreTest, AnIdOfZeroOrLessRewritesTheFileUnchanged) {
  Reference<RecordStore> rs = open(true);
  rs->addRecord(bytes({1, 2}), 0, 2);
  for (int id : {0, -1}) {
    rs->setRecord(id, bytes({7}), 0, 1);
    EXPECT_EQ(rs->getNumRecords(), 1);
    EXPECT_EQ(readFile(storeFile()), (Bytes{0x01, 0x00, 0x02, 1, 2}));
  }
}

TEST_F(RecordStoreTest, GetRecordCopiesWhatFitsAndReturnsTheStoredLength) {
  Reference<RecordStore> rs = open(true);
  rs->addRecord(bytes({1, 2, 3, 4, 5, 6}), 0, 6);
  struct Case {
    int size, offset;
    Bytes expected;
  } cases[] = {
      {6, 0, {1, 2, 3, 4, 5, 6}},
      {8, 1, {0xEE, 1, 2, 3, 4, 5, 6, 0xEE}},
      {4, 0, {1, 2, 3, 4}},
      {4, 2, {0xEE, 0xEE, 1, 2}},
      {4, 4, {0xEE, 0xEE, 0xEE, 0xEE}},
      {0, 0, {}},
  };
  for (const Case& c : cases) {
    auto buffer = bytes(Bytes(static_cast<size_t>(c.size), 0xEE));
    EXPECT_EQ(rs->getRecord(1, buffer, c.offset), 6) << c.size << "/" << c.offset;
    EXPECT_EQ(contents(buffer), c.expected) << c.size << "/" << c.offset;
  }
}

TEST_F(RecordStoreTest, IdsOutsideTheStoreReadNothing) {
  Reference<RecordStore> rs = open(true);
  rs->addRecord(bytes({1, 2}), 0, 2);
  struct Case {
    int id, result;
  } cases[] = {{0, 0}, {-3, 0}, {2, -1}, {1000, -1}};
  for (const Case& c : cases) {
    auto buffer = bytes(Bytes(4, 0xEE));
    EXPECT_EQ(rs->getRecord(c.id, buffer, 0), c.result) << c.id;
    EXPECT_EQ(contents(buffer), Bytes(4, 0xEE)) << c.id;
  }
}

TEST_F(RecordStoreTest, StaysUsableAfterClosing) {
  Reference<RecordStore> rs = open(true);
  rs->addRecord(bytes({4, 2}), 0, 2);
  rs->closeRecordStore();
  auto buffer = bytes(Bytes(2, 0));
  EXPECT_EQ(rs->getRecord(1, buffer, 0), 2);
  EXPECT_EQ(contents(buffer), (Bytes{4, 2}));
  rs->setRecord(1, bytes({5}), 0, 1);
  EXPECT_EQ(readFile(storeFile()), (Bytes{0x01, 0x00, 0x01, 5}));
}

// Files cut short or damaged by an earlier crash: a negative count or length
// reads as 0, and the next save writes a sound file.
TEST_F(RecordStoreTest, DamagedFilesReadAsEmptyAndSaveCleanly) {
  struct Case {
    const char* what;
    Bytes file;
    int count;
    int record1Length;
  } cases[] = {
      {"zero-length file", {}, 0, -1},
      {"negative count", {0xFF, 0x00, 0x01, 7}, 0, -1},
      {"negative length", {0x01, 0xFF, 0xFF, 1, 2}, 1, 0},
      {"length past the end", {0x01, 0x00, 0x09, 1, 2}, 1, 9},
      {"count past the records", {0x03, 0x00, 0x01, 1}, 3, 1},
  };
  for (const Case& c : cases) {
    writeFile(storeFile(), c.file);
    Reference<RecordStore> rs = open(false);
    ASSERT_TRUE(rs) << c.what;
    EXPECT_EQ(rs->getNumRecords(), c.count) << c.what;
    auto buffer = bytes(Bytes(2, 0xEE));
    EXPECT_EQ(rs->getRecord(1, buffer, 0), c.record1Length) << c.what;

    // The game's save: record 1 replaced when there is one, else added.
    if (rs->getNumRecords() > 0) {
      rs->setRecord(1, bytes({0x5A}), 0, 1);
    } else {
      EXPECT_EQ(rs->addRecord(bytes({0x5A}), 0, 1), 1) << c.what;
    }
    Bytes saved = readFile(storeFile());
    ASSERT_GE(saved.size(), 4u) << c.what;
    EXPECT_EQ(saved[0], static_cast<unsigned char>(rs->getNumRecords())) << c.what;
    EXPECT_EQ((Bytes(saved.begin() + 1, saved.begin() + 4)), (Bytes{0x00, 0x01, 0x5A})) << c.what;
    EXPECT_EQ(open(false)->getNumRecords(), rs->getNumRecords()) << c.what;
  }
}

// A file that another store object changed keeps all its records.
TEST_F(RecordStoreTest, AStaleStoreObjectLosesNoRecords) {
  Reference<RecordStore> stale = open(true);
  Reference<RecordStore> other = open(false);
  other->addRecord(bytes({1}), 0, 1);
  other->addRecord(bytes({2}), 0, 1);
  EXPECT_EQ(stale->getNumRecords(), 0);
  stale->setRecord(1, bytes({9}), 0, 1);
  EXPECT_EQ(stale->getNumRecords(), 2);
  EXPECT_EQ(readFile(storeFile()), (Bytes{0x02, 0x00, 0x01, 9, 0x00, 0x01, 2}));
}

// The save is written beside the old file and renamed over it, so a failure
// at any step of the write leaves the previous save byte for byte.
TEST_F(RecordStoreTest, AFailureAtAnyWriteStepKeepsThePreviousSave) {
  struct Save {
    const char* what;
    int id;
  } saves[] = {{"replace", 1}, {"append", 3}};
  for (const Save& save : saves) {
    std::remove(storeFile().c_str());
    Reference<RecordStore> rs = open(true);
    rs->addRecord(bytes({1, 2, 3}), 0, 3);
    rs->addRecord(bytes({4, 5}), 0, 2);
    const Bytes previous = readFile(storeFile());

    bool succeeded = false;
    int failures = 0;
    for (int step = 1; !succeeded && step < 50; ++step) {
      long long before = host.files.writeStepsTaken();
      host.files.failWriteStep(step);
      rs->setRecord(save.id, bytes({0xC0, 0xFF, 0xEE}), 0, 3);
      long long taken = host.files.writeStepsTaken() - before;
      host.files.failWriteStep(0);
      if (step <= taken) {
        ++failures;
        EXPECT_EQ(readFile(storeFile()), previous) << save.what << ", failing step " << step;
        EXPECT_EQ(rs->getNumRecords(), 2) << save.what << ", failing step " << step;
        EXPECT_EQ(open(false)->getNumRecords(), 2) << save.what << ", failing step " << step;
      } else {
        succeeded = true;
      }
    }
    EXPECT_TRUE(succeeded) << save.what;
    EXPECT_GE(failures, 3) << save.what << ": the write has several steps that can fail";
    Bytes after = readFile(storeFile());
    auto buffer = bytes(Bytes(3, 0));
    EXPECT_EQ(rs->getRecord(save.id, buffer, 0), 3) << save.what;
    EXPECT_EQ(contents(buffer), (Bytes{0xC0, 0xFF, 0xEE})) << save.what;
    EXPECT_EQ(rs->getNumRecords(), save.id == 1 ? 2 : 3) << save.what;
  }
}

TEST_F(RecordStoreTest, AFailedCreationLeavesNoStore) {
  for (int step = 1; step <= 5; ++step) {
    host.files.failWriteStep(step);
    EXPECT_FALSE(open(true)) << "failing step " << step;
    host.files.failWriteStep(0);
    EXPECT_FALSE(fileExists(storeFile())) << "failing step " << step;
  }
  EXPECT_TRUE(open(true));
}

// What a process that died in the middle of a save left beside the store
// (an earlier version's fixed name among it) is never read, followed or
// written through; the next save leaves nothing of its own beside.
TEST_F(RecordStoreTest, AnInterruptedSaveLeftBesideTheStoreIsIgnored) {
  Reference<RecordStore> rs = open(true);
  rs->addRecord(bytes({1, 2, 3}), 0, 3);
  writeFile(storeFile() + ".tmp", {0x7F, 0x00});

  Reference<RecordStore> reopened = open(false);
  EXPECT_EQ(reopened->getNumRecords(), 1);
  reopened->setRecord(1, bytes({6}), 0, 1);
  EXPECT_EQ(readFile(storeFile()), (Bytes{0x01, 0x00, 0x01, 6}));
  EXPECT_EQ(readFile(storeFile() + ".tmp"), (Bytes{0x7F, 0x00}));
  EXPECT_EQ(namesIn(host.files.documentsDir()), (std::set<std::string>{"gamegd.rs", "gamegd.rs.tmp"}));
}

// A copy kept aside never replaces what is there: a taken name, be it a
// file, a link or a FIFO, passes the copy on to the next number; a copy of
// the same bytes already kept is the copy.
TEST_F(RecordStoreTest, ACopyKeptAsideTakesTheFirstFreeNumberedName) {
  const Bytes file = {0x01, 0x00, 0x02, 7, 8, 0x55};
  writeFile(storeFile(), file);
  Reference<RecordStore> rs = open(false);
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->isDamaged());

  Reference<java::lang::String> first = rs->keepCopy(S(u"gamegd-aside"));
  ASSERT_TRUE(first);
  EXPECT_EQ(U(first), u"gamegd-aside");
  EXPECT_EQ(readFile(path("gamegd-aside.rs")), file);
  // The same bytes again: no second copy.
  EXPECT_EQ(U(rs->keepCopy(S(u"gamegd-aside"))), u"gamegd-aside");

  // Other bytes: the first copy stays, the next name is taken. In the way of
  // the names after it: a FIFO, a link to a file of the same bytes outside
  // the folder, and a dangling link.
  const Bytes other = {0x01, 0x00, 0x01, 9, 0xAA};
  writeFile(storeFile(), other);
  const std::string outside = host.files.documentsDir() + "-outside.rs";
  writeFile(outside, other);
  ASSERT_EQ(::mkfifo(path("gamegd-aside-2.rs").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(outside.c_str(), path("gamegd-aside-3.rs").c_str()), 0);
  ASSERT_EQ(::symlink(path("nowhere.rs").c_str(), path("gamegd-aside-4.rs").c_str()), 0);
  Reference<java::lang::String> next = open(false)->keepCopy(S(u"gamegd-aside"));
  ASSERT_TRUE(next);
  EXPECT_EQ(U(next), u"gamegd-aside-5");
  EXPECT_EQ(readFile(path("gamegd-aside-5.rs")), other);
  EXPECT_EQ(readFile(path("gamegd-aside.rs")), file);
  struct stat st {};
  ASSERT_EQ(::lstat(path("gamegd-aside-2.rs").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(readFile(outside), other);
  EXPECT_FALSE(fileExists(path("nowhere.rs")));
  std::remove(outside.c_str());

  // A store with nothing to copy, and a name that is no plain file name.
  EXPECT_FALSE(RecordStore::openRecordStore(S(u"missing"), true)->keepCopy(Reference<java::lang::String>()));
  EXPECT_FALSE(rs->keepCopy(S(u"../outside")));
}

// A file longer than any store is read only as far as a store can reach, so
// no copy is made of it: a copy of its start would stand for all of it.
TEST_F(RecordStoreTest, AFileLongerThanAnyStoreIsNotCopiedInPart) {
  Bytes file = {0x01, 0x00, 0x02, 7, 8};
  const std::size_t largest = 1 + static_cast<std::size_t>(RecordStore::MAX_RECORDS) * (2 + RecordStore::MAX_RECORD_SIZE);
  file.resize(largest + 4096, 0x5A);
  writeFile(storeFile(), file);
  Reference<RecordStore> rs = open(false);
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->isDamaged());
  EXPECT_FALSE(rs->keepCopy(S(u"gamegd-aside")));
  EXPECT_EQ(namesIn(host.files.documentsDir()), std::set<std::string>{"gamegd.rs"});
  EXPECT_EQ(readFile(storeFile()), file);
}

// A copy that fails at any step leaves no file at its name, and says so.
TEST_F(RecordStoreTest, AFailedCopyLeavesNothing) {
  writeFile(storeFile(), {0x01, 0x00, 0x01, 9, 0xAA});
  Reference<RecordStore> rs = open(false);
  int failures = 0;
  for (int step = 1; step < 20; ++step) {
    long long before = host.files.writeStepsTaken();
    host.files.failWriteStep(step);
    Reference<java::lang::String> kept = rs->keepCopy(S(u"gamegd-aside"));
    long long taken = host.files.writeStepsTaken() - before;
    host.files.failWriteStep(0);
    if (step > taken) {
      EXPECT_TRUE(kept);
      break;
    }
    ++failures;
    EXPECT_FALSE(kept) << "failing step " << step;
    EXPECT_EQ(namesIn(host.files.documentsDir()), std::set<std::string>{"gamegd.rs"}) << "failing step " << step;
  }
  EXPECT_GE(failures, 4);
}

// A file that is there but cannot be opened, or whose read fails part way,
// is no store to start afresh from: it is never created over, rewritten or
// copied in part, and the failure names the file and the system's reason.
TEST_F(RecordStoreTest, AFileThatCannotBeReadIsNeverWrittenOverNorCopiedInPart) {
  const Bytes file = {0x02, 0x00, 0x02, 7, 8, 0x00, 0x01, 9};
  const ReadFault cases[] = {
      {"cannot be opened", -1, EACCES},
      {"fails at its first byte", 0, EIO},
      {"fails after 4 bytes", 4, EIO},
      {"fails at its last byte", 7, EIO},
  };
  for (const ReadFault& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(storeFile(), file);
    host.files.failReading(storeFile(), c.after, c.error);
    Reference<RecordStore> rs = open(false);
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->isUnreadable());
    // Told plainly: a file that could not be opened, or the read that failed
    // and how far it came.
    const std::string why = std::strerror(c.error);
    const std::string told = c.after < 0    ? storeFile() + ": " + why
                             : c.after == 0 ? storeFile() + ": reading it failed: " + why
                                            : storeFile() + ": reading it failed after its first " +
                                                  std::to_string(c.after) + " bytes: " + why;
    EXPECT_EQ(RecordStore::lastFailure(), told);
    EXPECT_FALSE(rs->keepCopy(S(u"gamegd-aside")));
    rs->setRecord(1, bytes({5}), 0, 1);
    const std::string reason = c.after < 0 ? storeFile() + ": " + why : storeFile() + ": reading it failed";
    EXPECT_EQ(RecordStore::lastFailure().rfind(reason, 0), 0u) << RecordStore::lastFailure();
    EXPECT_NE(RecordStore::lastFailure().find(why), std::string::npos) << RecordStore::lastFailure();
    rs->addRecord(bytes({6}), 0, 1);
    // Opened to save into: not taken for a missing store.
    Reference<RecordStore> toSave = open(true);
    ASSERT_TRUE(toSave);
    EXPECT_TRUE(toSave->isUnreadable());
    toSave->addRecord(bytes({6}), 0, 1);
    host.files.failReading(storeFile(), 0, 0);
    EXPECT_EQ(readFile(storeFile()), file);
    EXPECT_EQ(namesIn(host.files.documentsDir()), std::set<std::string>{"gamegd.rs"});
  }
  // Read whole when opened: the copy is of what the opening read, and a
  // read that would fail later takes nothing from it. Once the store wrote
  // its file, a copy reads it anew, and a failing read gives none, and why.
  const Bytes damaged = {0x01, 0x00, 0x09, 1, 2, 3};
  writeFile(storeFile(), damaged);
  Reference<RecordStore> rs = open(false);
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->isDamaged());
  EXPECT_FALSE(rs->isUnreadable());
  host.files.failReading(storeFile(), 5, EIO);
  EXPECT_TRUE(rs->keepCopy(S(u"gamegd-aside")));
  EXPECT_EQ(readFile(path("gamegd-aside.rs")), damaged);
  host.files.failReading(storeFile(), 0, 0);
  std::remove(path("gamegd-aside.rs").c_str());
  rs->setRecord(1, bytes({5}), 0, 1);
  host.files.failReading(storeFile(), 3, EIO);
  EXPECT_FALSE(rs->keepCopy(S(u"gamegd-aside")));
  EXPECT_EQ(RecordStore::lastFailure(),
            storeFile() + ": reading it failed after its first 3 bytes: " + std::strerror(EIO));
  host.files.failReading(storeFile(), 0, 0);
  EXPECT_EQ(namesIn(host.files.documentsDir()), std::set<std::string>{"gamegd.rs"});
  EXPECT_TRUE(rs->keepCopy(S(u"gamegd-aside")));
  EXPECT_EQ(readFile(path("gamegd-aside.rs")), (Bytes{0x01, 0x00, 0x01, 5}));
}

// Fails the first read of one file only, as a passing fault of the device.
class FailingOnce : public host::headless::HeadlessFiles {
 public:
  std::string target;
  mutable int left = 1;
  bool readFault(const std::string& path, long* after, int* error) const override {
    if (path != target || left == 0) return false;
    --left;
    *after = 0;
    *error = EIO;
    return true;
  }
};

// A store read whole when opened whose record then fails to read: the
// record is no shorter one, and the store says it cannot be read, and why.
TEST_F(RecordStoreTest, ARecordThatFailsToReadMakesTheStoreUnreadable) {
  const Bytes file = {0x02, 0x00, 0x03, 7, 8, 9, 0x00, 0x01, 4};
  const ReadFault cases[] = {
      {"cannot be opened", -1, EACCES},
      {"fails at the count", 0, EIO},
      {"fails inside record 1", 4, EIO},
      {"fails inside record 2", 8, EIO},
  };
  for (const ReadFault& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(storeFile(), file);
    Reference<RecordStore> rs = open(false);
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->isUnreadable());
    host.files.failReading(storeFile(), c.after, c.error);
    auto buffer = bytes(Bytes(8, 0xEE));
    EXPECT_EQ(rs->getRecord(c.after == 8 ? 2 : 1, buffer, 0), 0);
    host.files.failReading(storeFile(), 0, 0);
    EXPECT_TRUE(rs->isUnreadable());
    const std::string reason = c.after < 0 ? storeFile() + ": " : storeFile() + ": reading it failed: ";
    EXPECT_EQ(RecordStore::lastFailure(), reason + std::strerror(c.error));
  }
  // Read whole, the same store reads as before.
  Reference<RecordStore> rs = open(false);
  auto buffer = bytes(Bytes(8, 0xEE));
  EXPECT_EQ(rs->getRecord(1, buffer, 0), 3);
  EXPECT_FALSE(rs->isUnreadable());
  EXPECT_TRUE(RecordStore::lastFailure().empty());
}

// A count byte that could not be read is no store of no records, even when
// the file reads whole afterwards: a store of none would be saved over it.
TEST_F(RecordStoreTest, ACountByteThatFailedToReadIsNoEmptyStore) {
  const Bytes file = {0x01, 0x00, 0x02, 7, 8};
  writeFile(storeFile(), file);
  FailingOnce failing;
  failing.setBundleDir(host.files.bundleDir());
  failing.setDocumentsDir(host.files.documentsDir());
  failing.target = storeFile();
  host::installFiles(&failing);
  Reference<RecordStore> rs = open(false);
  host::installFiles(&host.files);
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->isUnreadable());
  EXPECT_EQ(RecordStore::lastFailure(), storeFile() + ": reading it failed: " + std::strerror(EIO));
}

// What the folder holds at every step of a copy: a run killed at any of
// them leaves either no file at the copy's name or the whole copy.
class WatchingFiles : public host::headless::HeadlessFiles {
 public:
  std::string copy;
  std::vector<long> sizesSeen;  // -1: nothing at the copy's name
  std::set<std::string> namesSeen;
  bool takeWriteStep() override {
    struct stat st {};
    sizesSeen.push_back(::lstat(copy.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1);
    for (const std::string& name : namesIn(documentsDir())) namesSeen.insert(name);
    return HeadlessFiles::takeWriteStep();
  }
};

// A store saved by root over another user's file (sudo), and a copy of it
// kept aside, stay that user's, with the file's mode: they can still read
// both. A user who may not give the new file that owner is told so, and
// nothing is saved over the store or copied.
TEST_F(RecordStoreTest, TheStoreAndItsCopyKeepTheirOwner) {
  using test_support::kNobody;
  using test_support::kNogroup;
  if (!test_support::asUser(kNobody, kNogroup, [] { return std::string(); })) {
    GTEST_SKIP() << "files of other users need root to make, and a process that can become another user";
  }
  const Bytes file = {0x01, 0x00, 0x01, 7};
  writeFile(storeFile(), file);
  ASSERT_EQ(::chown(storeFile().c_str(), kNobody, kNogroup), 0);
  ASSERT_EQ(::chmod(storeFile().c_str(), 0600), 0);
  auto owner = [](const std::string& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return std::string("nothing");
    char mode[8];
    std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(st.st_mode & 0777));
    return std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " + mode;
  };
  const std::string theirs = std::to_string(kNobody) + ":" + std::to_string(kNogroup) + " 600";
  ASSERT_TRUE(open(false)->keepCopy(S(u"gamegd-aside")));
  open(false)->setRecord(1, bytes({8}), 0, 1);
  EXPECT_EQ(readFile(storeFile()), (Bytes{0x01, 0x00, 0x01, 8}));
  EXPECT_EQ(owner(storeFile()), theirs);
  EXPECT_EQ(owner(path("gamegd-aside.rs")), theirs);

  // Root's store in the other user's own folder.
  ASSERT_EQ(::chmod(host.files.documentsDir().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(std::filesystem::path(host.files.documentsDir()).parent_path().c_str(), 0755), 0);
  ASSERT_EQ(::chown(storeFile().c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(storeFile().c_str(), 0666), 0);
  std::remove(path("gamegd-aside.rs").c_str());
  const std::optional<std::string> told = test_support::asUser(kNobody, kNogroup, [&] {
    std::string out = open(false)->keepCopy(S(u"gamegd-aside")) ? "copied" : RecordStore::lastFailure();
    open(false)->setRecord(1, bytes({9}), 0, 1);
    return out + "\n" + RecordStore::lastFailure();
  });
  ASSERT_TRUE(told);
  const std::string why = "owned by " + test_support::userNamed(0) + ":" + test_support::groupNamed(0) +
                          ", an owner and group a file made by " + test_support::userNamed(kNobody) +
                          " cannot be given (Operation not permitted)";
  EXPECT_EQ(*told, path("gamegd-aside.rs") + ": as a copy of " + storeFile() + ", " + why + "\n" + storeFile() +
                       ": " + why + ", so nothing is saved over it");
  EXPECT_EQ(readFile(storeFile()), (Bytes{0x01, 0x00, 0x01, 8}));
  EXPECT_EQ(namesIn(host.files.documentsDir()), std::set<std::string>{"gamegd.rs"});
}

// Root's first save in a player's own empty folder (sudo, or --data there)
// is the player's, and so are its temporary name and a copy kept aside: the
// player's next runs save over it.
TEST_F(RecordStoreTest, RootsFirstStoreInAnotherUsersFolderIsTheirs) {
  using test_support::kNobody;
  using test_support::kNogroup;
  if (!test_support::asUser(kNobody, kNogroup, [] { return std::string(); })) {
    GTEST_SKIP() << "files of other users need root to make, and a process that can become another user";
  }
  const std::string folder = host.files.documentsDir();
  ASSERT_EQ(::chmod(std::filesystem::path(folder).parent_path().c_str(), 0755), 0);
  ASSERT_EQ(::chown(folder.c_str(), kNobody, kNogroup), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
  open(true)->addRecord(bytes({5}), 0, 1);
  ASSERT_TRUE(open(false)->keepCopy(S(u"gamegd-aside")));
  struct stat st {};
  for (const char* name : {"gamegd.rs", "gamegd-aside.rs"}) {
    ASSERT_EQ(::stat(path(name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_uid, kNobody) << name;
    EXPECT_EQ(st.st_gid, kNogroup) << name;
  }
  const std::optional<std::string> saved = test_support::asUser(kNobody, kNogroup, [&] {
    open(false)->setRecord(1, bytes({6}), 0, 1);
    return RecordStore::lastFailure();
  });
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, "");
  EXPECT_EQ(readFile(storeFile()), (Bytes{0x01, 0x00, 0x01, 6}));
}

TEST_F(RecordStoreTest, AKeptCopyAppearsWholeOrNotAtAll) {
  const Bytes file = {0x01, 0x00, 0x09, 1, 2, 3};
  writeFile(storeFile(), file);
  WatchingFiles watching;
  watching.setBundleDir(host.files.bundleDir());
  watching.setDocumentsDir(host.files.documentsDir());
  watching.copy = path("gamegd-aside.rs");
  host::installFiles(&watching);
  Reference<java::lang::String> kept = open(false)->keepCopy(S(u"gamegd-aside"));
  host::installFiles(&host.files);
  ASSERT_TRUE(kept);
  EXPECT_EQ(readFile(watching.copy), file);
  ASSERT_FALSE(watching.sizesSeen.empty());
  for (long size : watching.sizesSeen) EXPECT_EQ(size, -1) << "the copy's name was taken before the copy was whole";
  // Written under the store's own temporary prefix, which the next store
  // clears, and gone once the copy is in place.
  EXPECT_TRUE(std::any_of(watching.namesSeen.begin(), watching.namesSeen.end(),
                          [](const std::string& n) { return n.rfind("gamegd.rs.tmp-", 0) == 0; }));
  EXPECT_EQ(namesIn(host.files.documentsDir()), (std::set<std::string>{"gamegd.rs", "gamegd-aside.rs"}));
}

// The id of a process that has ended.
pid_t endedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// What saves and copies killed before their rename left (the store's
// temporaries, NAME.tmp-PID.XXXXXXXXXX, of a process that has ended, of one
// link, locked by nobody) goes once a save is in place; nothing else is
// removed, followed or waited on (a player's own file of a like name, a live
// run's, a locked one, one of two names, a link, a FIFO, a folder), and a
// failed save removes nothing.
TEST_F(RecordStoreTest, WhatKilledSavesLeftGoesWithTheNextSave) {
  Reference<RecordStore> rs = open(true);
  rs->addRecord(bytes({1, 2, 3}), 0, 3);
  const std::string ended = std::to_string(endedProcess());
  const std::string killed = "gamegd.rs.tmp-" + ended + ".0123456789";
  const std::string killedEmpty = "gamegd.rs.tmp-" + ended + ".emptyxxxxx";
  writeFile(path(killed), {0x01, 0x00});
  writeFile(path(killedEmpty), {});
  const std::string outside = host.files.documentsDir() + "-outside";
  writeFile(outside, {7});
  const std::set<std::string> others = {
      "gamegd.rs",
      "gamegd.rs.tmp",
      "gamegd.rs.tmp-0123456789",                                  // no process: a player's own name
      "gamegd.rs.tmp-notes",                                       // likewise
      "gamegd.rs.tmp-" + ended + ".short",                         // not the pattern
      "gamegd.rs.tmp-" + std::to_string(::getppid()) + ".livexxxxxx",  // a live process's
      "gamegd.rs.tmp-" + ended + ".lockedxxxx",                    // held by a live run
      "gamegd.rs.tmp-" + ended + ".twonamesxx",                    // with a second name
      "twonames",
      "othergd.rs.tmp-" + ended + ".0123456789",
      "gamegd.rs.tmp-" + ended + ".linkxxxxxx",
      "gamegd.rs.tmp-" + ended + ".fifoxxxxxx",
      "gamegd.rs.tmp-" + ended + ".dirxxxxxxx",
      // Not as this build writes the name: no run's, whatever its number says.
      "gamegd.rs.tmp-0" + ended + ".0123456789",
      "gamegd.rs.tmp-" + std::to_string(test_support::largestProcessId() + 1) + ".0123456789",
      "gamegd.rs.tmp-" + ended + ".ABCDEFGHIJ"};
  for (const std::string& name : others) {
    if (name == "gamegd.rs" || name == "twonames" || name.find("link") != std::string::npos ||
        name.find("fifo") != std::string::npos || name.find("dirx") != std::string::npos) {
      continue;
    }
    writeFile(path(name), {7});
  }
  ASSERT_EQ(::link(path("gamegd.rs.tmp-" + ended + ".twonamesxx").c_str(), path("twonames").c_str()), 0);
  ASSERT_EQ(::symlink(outside.c_str(), path("gamegd.rs.tmp-" + ended + ".linkxxxxxx").c_str()), 0);
  ASSERT_EQ(::mkfifo(path("gamegd.rs.tmp-" + ended + ".fifoxxxxxx").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(path("gamegd.rs.tmp-" + ended + ".dirxxxxxxx").c_str(), 0700), 0);
  const int locked = ::open(path("gamegd.rs.tmp-" + ended + ".lockedxxxx").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(locked, 0);
  ASSERT_EQ(::flock(locked, LOCK_EX), 0);
  std::set<std::string> all = others;
  all.insert({killed, killedEmpty});

  host.files.failWriteStep(5);  // the rename
  rs->setRecord(1, bytes({4}), 0, 1);
  host.files.failWriteStep(0);
  EXPECT_EQ(namesIn(host.files.documentsDir()), all);
  rs->setRecord(1, bytes({5}), 0, 1);
  ::close(locked);
  EXPECT_EQ(readFile(storeFile()), (Bytes{0x01, 0x00, 0x01, 5}));
  EXPECT_EQ(namesIn(host.files.documentsDir()), others);
  EXPECT_EQ(readFile(outside), Bytes{7});
  std::remove(outside.c_str());
}

// The tidy looks only in the store's own folder: through a link, nothing
// beside the link's target is removed (that folder is another's, whose
// files of the like name the game knows nothing of), while a copy's
// left-over beside the link, in the store's folder, goes.
TEST_F(RecordStoreTest, TheTidyLooksOnlyInTheStoresOwnFolder) {
  const std::string synced = host.files.documentsDir() + "-synced";
  ASSERT_EQ(::mkdir(synced.c_str(), 0700), 0);
  const std::string target = synced + "/kept.rs";
  writeFile(target, {0x01, 0x00, 0x01, 7});
  ASSERT_EQ(::symlink(target.c_str(), storeFile().c_str()), 0);
  const std::string ended = std::to_string(endedProcess());
  writeFile(target + ".tmp-" + ended + ".killedxxxx", {0x01});
  writeFile(target + ".tmp-important", {0x01});
  writeFile(storeFile() + ".tmp-" + ended + ".killedcopy", {0x01});

  open(false)->setRecord(1, bytes({8}), 0, 1);
  EXPECT_EQ(readFile(target), (Bytes{0x01, 0x00, 0x01, 8}));
  EXPECT_EQ(namesIn(synced), (std::set<std::string>{"kept.rs", "kept.rs.tmp-" + ended + ".killedxxxx",
                                                    "kept.rs.tmp-important"}));
  EXPECT_EQ(namesIn(host.files.documentsDir()), std::set<std::string>{"gamegd.rs"});
  std::filesystem::remove_all(synced);
}

}  // namespace

namespace {

// Writes the format cannot read back are refused: the save stays readable.
TEST_F(RecordStoreTest, WritesBeyondTheFormatAreRefused) {
  Reference<RecordStore> rs = open(true);
  rs->addRecord(bytes({1}), 0, 1);
  const Bytes one = readFile(storeFile());

  auto big = bytes(Bytes(32768, 0x11));
  rs->setRecord(1, big, 0, 32768);
  EXPECT_EQ(readFile(storeFile()), one);
  rs->addRecord(big, 0, 32768);
  EXPECT_EQ(rs->getNumRecords(), 1);
  EXPECT_EQ(readFile(storeFile()), one);
  rs->setRecord(1, big, 0, 32767);
  EXPECT_EQ(readFile(storeFile()).size(), 1u + 2u + 32767u);

  for (int i = 2; i <= 127; ++i) rs->addRecord(bytes({static_cast<unsigned char>(i)}), 0, 1);
  EXPECT_EQ(rs->getNumRecords(), 127);
  const Bytes full = readFile(storeFile());
  rs->addRecord(bytes({0xAB}), 0, 1);
  EXPECT_EQ(rs->getNumRecords(), 127);
  EXPECT_EQ(readFile(storeFile()), full);
  EXPECT_EQ(open(false)->getNumRecords(), 127);
}

}  // namespace

namespace {

// A 4-byte array that sits inside a larger block of guard bytes, so a read
// or write outside it shows in the guards instead of in the heap.
struct GuardedArray {
  unsigned char block[16];
  com::kestrovane::memory::ArrayReference<char> array;
  char* own = nullptr;

  explicit GuardedArray(const Bytes& inner) : array(new com::kestrovane::memory::Array<char>(4)) {
    for (unsigned char& b : block) b = 0x99;
    for (size_t i = 0; i < 4; ++i) block[6 + i] = inner[i];
    own = array->data;
    array->data = reinterpret_cast<char*>(block + 6);
  }
  ~GuardedArray() { array->data = own; }
  Bytes guards() const {
    Bytes g(12);
    std::copy(block + 10, block + 16, std::copy(block, block + 6, g.begin()));
    return g;
  }
};

TEST_F(RecordStoreTest, RangesOutsideTheCallersArrayAreNeverTouched) {
  Reference<RecordStore> rs = open(true);
  rs->addRecord(bytes({1, 2, 3, 4, 5, 6}), 0, 6);
  const Bytes stored = readFile(storeFile());

  // Reading with an offset before the array writes nothing below it.
  for (int offset : {-1, -4, -6}) {
    GuardedArray g({0xEE, 0xEE, 0xEE, 0xEE});
    EXPECT_EQ(rs->getRecord(1, g.array, offset), 6) << offset;
    EXPECT_EQ(g.guards(), Bytes(12, 0x99)) << offset;
    EXPECT_EQ(contents(g.array), Bytes(4, 0xEE)) << offset;
  }

  // Writing a range that reaches outside the array stores nothing.
  struct Case {
    int offset, count;
  } cases[] = {{-1, 2}, {0, 5}, {2, 3}, {4, 1}, {8, 1}};
  for (const Case& c : cases) {
    GuardedArray g({7, 7, 7, 7});
    rs->setRecord(1, g.array, c.offset, c.count);
    EXPECT_EQ(readFile(storeFile()), stored) << c.offset << "+" << c.count;
    rs->addRecord(g.array, c.offset, c.count);
    EXPECT_EQ(rs->getNumRecords(), 1) << c.offset << "+" << c.count;
    EXPECT_EQ(readFile(storeFile()), stored) << c.offset << "+" << c.count;
  }

  // The edges of the array are fine, and an empty record needs no bytes.
  GuardedArray g({7, 8, 9, 10});
  rs->setRecord(1, g.array, 2, 2);
  EXPECT_EQ(readFile(storeFile()), (Bytes{0x01, 0x00, 0x02, 9, 10}));
  rs->setRecord(1, g.array, 4, 0);
  EXPECT_EQ(readFile(storeFile()), (Bytes{0x01, 0x00, 0x00}));
}

}  // namespace

namespace {

int modeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Fresh files are made as under the usual umask, whatever the test runner's.
class UsualUmask {
 public:
  UsualUmask() : old_(::umask(022)) {}
  ~UsualUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

// A save and a kept copy are no more readable than the file they come from:
// both take its permission bits; a store made anew gets those of new files.
TEST_F(RecordStoreTest, TheSaveAndItsCopyTakeTheFilesMode) {
  UsualUmask umask022;
  for (int mode : {0600, 0640, 0604, 0664}) {
    SCOPED_TRACE(mode);
    writeFile(storeFile(), {0x01, 0x00, 0x01, 7});
    ASSERT_EQ(::chmod(storeFile().c_str(), static_cast<mode_t>(mode)), 0);
    open(false)->setRecord(1, bytes({8}), 0, 1);
    EXPECT_EQ(readFile(storeFile()), (Bytes{0x01, 0x00, 0x01, 8}));
    EXPECT_EQ(modeOf(storeFile()), mode);
    // Damaged: a byte after the record.
    writeFile(storeFile(), {0x01, 0x00, 0x01, 7, 0x55});
    ASSERT_EQ(::chmod(storeFile().c_str(), static_cast<mode_t>(mode)), 0);
    ASSERT_TRUE(open(false)->keepCopy(S(u"gamegd-aside")));
    EXPECT_EQ(modeOf(path("gamegd-aside.rs")), mode);
    std::remove(path("gamegd-aside.rs").c_str());
  }
  std::remove(storeFile().c_str());
  open(true)->addRecord(bytes({1}), 0, 1);
  EXPECT_EQ(modeOf(storeFile()), 0644);
}

// What is kept aside is the file the store's opening read and judged: its
// bytes with its permission bits, from that one descriptor. A file put
// under the name after the opening, of other bytes and readable by all,
// gives the copy neither.
TEST_F(RecordStoreTest, TheCopyIsOfTheFileTheOpeningJudged) {
  UsualUmask umask022;
  const Bytes judged = {0x01, 0x00, 0x01, 7, 0x55};
  writeFile(storeFile(), judged);
  ASSERT_EQ(::chmod(storeFile().c_str(), 0600), 0);
  Reference<RecordStore> rs = open(false);
  ASSERT_TRUE(rs);
  ASSERT_TRUE(rs->isDamaged());
  writeFile(path("other"), {0x02, 'x'});
  ASSERT_EQ(::chmod(path("other").c_str(), 0644), 0);
  ASSERT_EQ(::rename(path("other").c_str(), storeFile().c_str()), 0);
  ASSERT_TRUE(rs->keepCopy(S(u"gamegd-aside"))) << RecordStore::lastFailure();
  EXPECT_EQ(readFile(path("gamegd-aside.rs")), judged);
  EXPECT_EQ(modeOf(path("gamegd-aside.rs")), 0600);
  // Once the store has written its file, a copy is of the file as it is.
  writeFile(storeFile(), {0x01, 0x00, 0x01, 7});
  rs->setRecord(1, bytes({9}), 0, 1);
  ASSERT_TRUE(rs->keepCopy(S(u"gamegd-later")));
  EXPECT_EQ(readFile(path("gamegd-later.rs")), (Bytes{0x01, 0x00, 0x01, 9}));
}

// Root's store in a folder of root's that another user may write in (as a
// shared sticky folder): that user's link to a file of root's, put at the
// store's name between the look and the open, is never followed by the
// open. Root's file is neither read as the store nor kept aside where that
// user could read it; the store is told unreadable and nothing is saved
// over it.
TEST_F(RecordStoreTest, ALinkPutAtTheNameBeforeTheOpenIsNotFollowed) {
  using test_support::kNobody;
  using test_support::kNogroup;
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: it is about what root reads in a folder others write in";
  const std::string folder = host.files.documentsDir();
  ASSERT_EQ(::chmod(std::filesystem::path(folder).parent_path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
  const std::string secret = folder + "-secret";
  writeFile(secret, {'R', 'O', 'O', 'T', '\n'});
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  writeFile(storeFile(), {'j', 'u', 'n', 'k'});
  ASSERT_EQ(::chown(storeFile().c_str(), kNobody, kNogroup), 0);
  int swapped = 0;
  host::Files::betweenSteps = [&](const char* step, const std::string& name) {
    if (std::string(step) != "open" || name != "gamegd.rs" || swapped++ > 0) return;
    ASSERT_EQ(::symlink(secret.c_str(), path("link").c_str()), 0);
    ASSERT_EQ(::lchown(path("link").c_str(), kNobody, kNogroup), 0);
    ASSERT_EQ(::rename(path("link").c_str(), storeFile().c_str()), 0);
  };
  Reference<RecordStore> rs = open(false);
  host::Files::betweenSteps = nullptr;
  EXPECT_EQ(swapped, 1);
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->isUnreadable());
  EXPECT_EQ(RecordStore::lastFailure(), storeFile() + ": " + std::strerror(EACCES));
  EXPECT_FALSE(rs->keepCopy(S(u"gamegd-aside")));
  rs->setRecord(1, bytes({1}), 0, 1);
  for (const std::string& name : namesIn(folder)) {
    SCOPED_TRACE(name);
    EXPECT_EQ(name, "gamegd.rs");
    struct stat st {};
    ASSERT_EQ(::lstat(path(name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
  EXPECT_EQ(readFile(secret), (Bytes{'R', 'O', 'O', 'T', '\n'}));
  std::remove(secret.c_str());
}

// A save kept elsewhere through a link at the store's name: read through
// it, saved where it leads (the link stays, the file there keeps its mode),
// and a copy kept aside is made in the store's folder with that mode.
TEST_F(RecordStoreTest, ALinkAtTheStoresNameIsFollowedAndKept) {
  UsualUmask umask022;
  const std::string synced = host.files.documentsDir() + "-synced";
  ASSERT_EQ(::mkdir(synced.c_str(), 0700), 0);
  const std::string target = synced + "/kept.rs";
  for (const std::string& link : {target, "../" + std::filesystem::path(synced).filename().string() + "/kept.rs"}) {
    SCOPED_TRACE(link);
    writeFile(target, {0x01, 0x00, 0x02, 7, 8});
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(link.c_str(), storeFile().c_str()), 0);
    Reference<RecordStore> rs = open(false);
    ASSERT_TRUE(rs);
    EXPECT_FALSE(rs->isDamaged());
    EXPECT_EQ(RecordStore::fileProblem(S(u"gamegd")), "");
    auto got = bytes({0, 0});
    EXPECT_EQ(rs->getRecord(1, got, 0), 2);
    EXPECT_EQ(contents(got), (Bytes{7, 8}));
    rs->setRecord(1, bytes({9}), 0, 1);
    EXPECT_EQ(RecordStore::lastFailure(), "");
    EXPECT_TRUE(host.files.isSymbolicLink(storeFile()));
    char text[4096] = {};
    ASSERT_GT(::readlink(storeFile().c_str(), text, sizeof text - 1), 0);
    EXPECT_EQ(std::string(text), link);
    EXPECT_EQ(readFile(target), (Bytes{0x01, 0x00, 0x01, 9}));
    EXPECT_EQ(modeOf(target), 0600);
    EXPECT_EQ(namesIn(synced), std::set<std::string>{"kept.rs"});
    EXPECT_EQ(namesIn(host.files.documentsDir()), std::set<std::string>{"gamegd.rs"});

    writeFile(target, {0x01, 0x00, 0x01, 9, 0x55});
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    rs = open(false);
    EXPECT_TRUE(rs->isDamaged());
    ASSERT_TRUE(rs->keepCopy(S(u"gamegd-aside")));
    EXPECT_FALSE(host.files.isSymbolicLink(path("gamegd-aside.rs")));
    EXPECT_EQ(readFile(path("gamegd-aside.rs")), (Bytes{0x01, 0x00, 0x01, 9, 0x55}));
    EXPECT_EQ(modeOf(path("gamegd-aside.rs")), 0600);
    std::remove(path("gamegd-aside.rs").c_str());
    std::remove(storeFile().c_str());
  }
  std::remove(target.c_str());
  ::rmdir(synced.c_str());
}

// What a link cannot safely lead to, and whatever else is no regular file at
// the store's name, is never saved over; the failure says why.
TEST_F(RecordStoreTest, NothingIsSavedOverWhatIsNoRegularFile) {
  const std::string elsewhere = host.files.documentsDir() + "-elsewhere";
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string problem;
  };
  const Case cases[] = {
      {"a folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }, "not a regular file but a folder"},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file but a FIFO"},
      {"a link to nothing",
       [&](const std::string& p) { ASSERT_EQ(::symlink((elsewhere + "/gone.rs").c_str(), p.c_str()), 0); },
       "a link to " + elsewhere + "/gone.rs, which leads to nothing (" + std::strerror(ENOENT) + ")"},
      {"a link to a folder", [&](const std::string& p) { ASSERT_EQ(::symlink(elsewhere.c_str(), p.c_str()), 0); },
       "a link to " + elsewhere + ", which is not a regular file but a folder"},
      {"a link to a FIFO",
       [&](const std::string& p) {
         ASSERT_EQ(::mkfifo((elsewhere + "/fifo").c_str(), 0600), 0);
         ASSERT_EQ(::symlink((elsewhere + "/fifo").c_str(), p.c_str()), 0);
       },
       "a link to " + elsewhere + "/fifo, which is not a regular file but a FIFO"},
      {"a loop of links",
       [&](const std::string& p) {
         ASSERT_EQ(::symlink(p.c_str(), (elsewhere + "/back").c_str()), 0);
         ASSERT_EQ(::symlink((elsewhere + "/back").c_str(), p.c_str()), 0);
       },
       std::string("a link that cannot be followed (") + std::strerror(ELOOP) + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(storeFile());
    struct stat before {};
    ASSERT_EQ(::lstat(storeFile().c_str(), &before), 0);
    const std::set<std::string> beside = namesIn(elsewhere);
    EXPECT_EQ(RecordStore::fileProblem(S(u"gamegd")), c.problem);
    Reference<RecordStore> rs = open(true);
    if (rs) rs->addRecord(bytes({1}), 0, 1);
    EXPECT_EQ(RecordStore::lastFailure(), storeFile() + ": " + c.problem + ", so nothing is saved over it");
    struct stat after {};
    ASSERT_EQ(::lstat(storeFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(namesIn(elsewhere), beside);
    EXPECT_EQ(namesIn(host.files.documentsDir()), std::set<std::string>{"gamegd.rs"});
    std::filesystem::remove_all(storeFile());
    std::filesystem::remove_all(elsewhere);
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
  }
  ::rmdir(elsewhere.c_str());
}

}  // namespace
