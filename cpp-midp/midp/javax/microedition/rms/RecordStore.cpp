#include "javax/microedition/rms/RecordStore.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "com/kestrovane/platform/io/File.h"
#include "com/kestrovane/platform/io/FileSystem.h"
#include "com/kestrovane/platform/io/PlatformString.h"
#include "host/Files.h"
#include "java/io/DataInputStream.h"
#include "java/io/DataOutputStream.h"
#include "java/io/OutputStream.h"
#include "java/lang/StringBuffer.h"

namespace javax::microedition::rms {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using com::kestrovane::platform::io::File;
using com::kestrovane::platform::io::FileInputStream;
using com::kestrovane::platform::io::toPlatformString;
using java::io::DataInputStream;
using java::io::DataOutputStream;
using java::io::InputStream;
using java::lang::String;

namespace {

// Collects the bytes of the new store file, which then replaces the old one
// in a single step.
class ByteSink : public java::io::OutputStream {
 public:
  std::vector<char> bytes;
  void write(int b) override { bytes.push_back(static_cast<char>(b)); }
  void write(ArrayReference<char> b, int off, int len) override {
    if (len > 0) bytes.insert(bytes.end(), b->data + off, b->data + off + len);
  }
};

// A count or length field that reads back negative (a truncated or damaged
// file) counts as 0, so it can never index below an array or skip backwards.
int nonNegative(int v) { return v < 0 ? 0 : v; }

// The largest file the format can describe: the count and MAX_RECORDS
// records of MAX_RECORD_SIZE bytes with their lengths.
constexpr std::size_t kLargestFile =
    1 + static_cast<std::size_t>(RecordStore::MAX_RECORDS) * (2 + RecordStore::MAX_RECORD_SIZE);

std::string failureText;

void fail(std::string what) { failureText = std::move(what); }

std::string withReason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

// A read that failed once the file was open, and how far it had come.
std::string readFailure(const std::string& path, int error, std::size_t bytesRead) {
  std::string where = bytesRead > 0 ? " after its first " + std::to_string(bytesRead) + " bytes" : "";
  return path + ": reading it failed" + where + ": " + std::strerror(error);
}

std::string platformPath(const Reference<String>& fileName) {
  Reference<File> file(new File(fileName, false));
  return file->path ? toPlatformString(file->path) : toPlatformString(fileName);
}

enum class Reading { Whole, NoRegularFile, Failed };

// Reads the file through the one stream given, opened once: the bytes, up
// to one more than the format allows (so that a longer file is seen as
// one), and the status of the file they came from. NoRegularFile when no
// regular file was opened; Failed, with the failure noted, when a read
// failed: what was read is then not all of it.
Reading readStream(const std::string& path, const Reference<FileInputStream>& stream, std::vector<char>& bytes,
                   struct stat& st) {
  bytes.clear();
  if (!stream || !stream->status(st)) {
    if (stream) stream->close();
    return Reading::NoRegularFile;
  }
  ArrayReference<char> chunk(new Array<char>(4096));
  while (bytes.size() <= kLargestFile) {
    int n = stream->read(chunk, 0, chunk->length);
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk->data, chunk->data + n);
  }
  stream->close();
  if (stream->failure() != 0) {
    fail(readFailure(path, stream->failure(), bytes.size()));
    return Reading::Failed;
  }
  return Reading::Whole;
}

// The file's bytes and status, read through one opening of it. As
// readStream; Failed also when the file is there but could not be opened.
Reading readWhole(const Reference<String>& fileName, std::vector<char>& bytes, struct stat& st) {
  bytes.clear();
  Reference<File> file(new File(fileName, false));
  if (!file->path) return Reading::NoRegularFile;
  std::string path = toPlatformString(file->path);
  Reference<FileInputStream> stream = file->read();
  // A file that is there but cannot be opened gives a stream that failed.
  if (file->openError != 0) {
    fail(withReason(path, file->openError));
    return Reading::Failed;
  }
  return readStream(path, stream, bytes, st);
}

Reading readWhole(const Reference<String>& fileName, std::vector<char>& bytes) {
  struct stat st {};
  return readWhole(fileName, bytes, st);
}

// Whether the bytes are a store file whole: a count of 0 to MAX_RECORDS,
// then exactly that many records, each with a length that is not negative
// and all its bytes, and nothing after the last.
bool readsWhole(const std::vector<char>& bytes) {
  if (bytes.empty() || bytes.size() > kLargestFile) return false;
  int count = static_cast<signed char>(bytes[0]);
  if (count < 0) return false;
  std::size_t at = 1;
  for (int i = 0; i < count; ++i) {
    if (bytes.size() - at < 2) return false;
    int length = static_cast<std::int16_t>((static_cast<unsigned char>(bytes[at]) << 8) |
                                           static_cast<unsigned char>(bytes[at + 1]));
    at += 2;
    if (length < 0 || bytes.size() - at < static_cast<std::size_t>(length)) return false;
    at += static_cast<std::size_t>(length);
  }
  return at == bytes.size();
}

bool replaceFile(const Reference<String>& fileName, const std::vector<char>& bytes) {
  Reference<File> file(new File(fileName, false));
  if (!file->path) {
    fail("\"" + toPlatformString(fileName) + "\": not a plain file name");
    return false;
  }
  std::string path = toPlatformString(file->path);
  const host::Files::Target target = host::files().replacementTarget(path);
  if (!target.problem.empty()) {
    fail(path + ": " + target.problem + ", so nothing is saved over it");
    return false;
  }
  if (host::files().atomicReplace(path, bytes.data(), bytes.size())) return true;
  const std::string& refused = host::files().lastProblem();
  fail(refused.empty() ? withReason(target.path, host::files().lastError())
                       : target.path + ": " + refused + ", so nothing is saved over it");
  return false;
}

}  // namespace

Reference<RecordStore> RecordStore::openRecordStore(Reference<String> name, bool create) {
  Reference<java::lang::StringBuffer> buffer(new java::lang::StringBuffer(16));
  buffer->append(name);
  buffer->append(Reference<String>(new String(u".rs")));
  Reference<String> fileName = buffer->toString();
  failureText.clear();

  Reference<File> file(new File(fileName, false));
  Reference<FileInputStream> stream = file->read();
  // There, but not to be read: no missing store, so never created over.
  auto unreadableStore = [&](int error, bool opened) {
    const std::string path = toPlatformString(file->path);
    fail(opened ? readFailure(path, error, 0) : withReason(path, error));
    Reference<RecordStore> store(new RecordStore(name, fileName, create, 0));
    store->damaged = store->unreadable = true;
    return store;
  };
  // Told as the opening that failed, not as a failed read.
  if (file->openError != 0) return unreadableStore(file->openError, false);
  if (!stream && create) {
    if (com::kestrovane::platform::io::FileSystem::getFreeSpace() <= 0) {
      const std::string folder = host::files().documentsDir();
      int error = host::files().documentsError();
      fail(error != 0 ? withReason(folder, error) : folder + ": no free space");
      return Reference<RecordStore>();
    }
    // A fresh store is the single byte 0, put in place whole.
    if (!replaceFile(fileName, std::vector<char>{0})) return Reference<RecordStore>();
    stream = file->read();
    if (file->openError != 0) {
      fail(withReason(platformPath(fileName), file->openError) + " once created");
      return Reference<RecordStore>();
    }
    if (!stream) fail(platformPath(fileName) + ": not to be read back once created");
  }
  if (!stream) return Reference<RecordStore>();

  // The count, the judgement and any copy kept aside all come from this
  // one opening: the file read is the file judged and copied, whatever
  // comes under its name meanwhile.
  std::vector<char> bytes;
  struct stat st {};
  const Reading reading = readStream(toPlatformString(file->path), stream, bytes, st);
  // A count byte that failed to read is no count of 0.
  if (reading == Reading::Failed && bytes.empty()) {
    failureText.clear();
    return unreadableStore(stream->failure(), true);
  }
  const int count = bytes.empty() ? 0 : nonNegative(static_cast<signed char>(bytes[0]));
  Reference<RecordStore> store(new RecordStore(name, fileName, create, count));
  store->unreadable = reading == Reading::Failed;
  store->damaged = reading != Reading::Whole || !readsWhole(bytes);
  if (reading == Reading::Whole) {
    store->opened_ = true;
    store->openedBytes_ = std::move(bytes);
    store->openedMode_ = static_cast<int>(st.st_mode & 0777);
    store->openedOwner_ = {static_cast<long>(st.st_uid), static_cast<long>(st.st_gid)};
  }
  return store;
}

bool RecordStore::isDamaged() { return damaged; }

bool RecordStore::isUnreadable() { return unreadable; }

const std::string& RecordStore::lastFailure() { return failureText; }

std::string RecordStore::storesGone() { return host::dataFolderGone(); }

std::string RecordStore::filePath() { return platformPath(fileName); }

std::string RecordStore::storePath(Reference<String> recordStoreName) {
  if (!recordStoreName) return "";
  Reference<File> file(new File(recordStoreName + Reference<String>(new String(u".rs")), false));
  return file->path ? toPlatformString(file->path) : "";
}

std::string RecordStore::fileProblem(Reference<String> recordStoreName) {
  const std::string path = storePath(recordStoreName);
  return path.empty() ? "" : host::files().replacementTarget(path).problem;
}

Reference<String> RecordStore::keepCopy(Reference<String> otherName) {
  failureText.clear();
  std::vector<char> bytes;
  const std::string from = platformPath(fileName);
  if (!otherName) {
    fail(from + ": no name for a copy");
    return Reference<String>();
  }
  // The file as the store's opening read it, where nothing was written
  // since: its bytes, permission bits and owner from that one descriptor,
  // never a file that came under the name later.
  int mode = openedMode_;
  host::Files::Owner owner = openedOwner_;
  if (opened_) {
    bytes = openedBytes_;
  } else {
    struct stat st {};
    switch (readWhole(fileName, bytes, st)) {
      case Reading::Whole:
        break;
      case Reading::NoRegularFile:
        fail(from + ": not a regular file");
        return Reference<String>();
      case Reading::Failed:
        return Reference<String>();
    }
    mode = static_cast<int>(st.st_mode & 0777);
    owner = {static_cast<long>(st.st_uid), static_cast<long>(st.st_gid)};
  }
  // Only the first bytes of a longer file were read: a copy of them would
  // stand for the whole file, whose rest the next store destroys.
  if (bytes.size() > kLargestFile) {
    fail(from + ": longer than any record store");
    return Reference<String>();
  }
  std::string firstPath;
  for (int n = 1; n <= MAX_KEPT_COPIES; ++n) {
    Reference<String> name = n == 1 ? otherName : otherName + Reference<String>(new String(u"-")) + n;
    Reference<String> copyFile = name + Reference<String>(new String(u".rs"));
    Reference<File> file(new File(copyFile, false));
    if (!file->path) {
      fail("\"" + toPlatformString(copyFile) + "\": not a plain file name");
      return Reference<String>();
    }
    std::string path = toPlatformString(file->path);
    if (n == 1) firstPath = path;
    std::vector<char> there;
    if (!host::files().isSymbolicLink(path) && readWhole(copyFile, there) == Reading::Whole && there == bytes) {
      failureText.clear();
      return name;
    }
    // Written beside the store's own file, so that what a killed run leaves
    // carries the store's temporary prefix and goes with the next store.
    // With the mode, owner and group of the file copied (a link's target),
    // so that a copy is never readable by more than the save, nor kept
    // from the save's owner.
    switch (host::files().createNewFile(path, bytes.data(), bytes.size(), from, mode, owner)) {
      case host::Files::NewFile::Created:
        failureText.clear();
        return name;
      case host::Files::NewFile::NameTaken:
        break;
      case host::Files::NewFile::Failed:
        fail(host::files().lastProblem().empty() ? withReason(path, host::files().lastError())
                                                 : path + ": as a copy of " + from + ", " + host::files().lastProblem());
        return Reference<String>();
    }
  }
  fail(firstPath + ": taken, and so are all its numbered names up to -" + std::to_string(MAX_KEPT_COPIES));
  return Reference<String>();
}

RecordStore::RecordStore(Reference<String> name, Reference<String> file, bool create, int count)
    : recordStoreName(name), fileName(file), createIfNecessary(create), numRecords(count) {}

RecordStore::~RecordStore() {
  fileName.release();
  recordStoreName.release();
}

int RecordStore::getNumRecords() { return numRecords; }

long long RecordStore::getSizeAvailable() { return com::kestrovane::platform::io::FileSystem::getFreeSpace(); }

int RecordStore::getRecord(int recordId, ArrayReference<char> buffer, int offset) {
  failureText.clear();
  Reference<File> file(new File(fileName, false));
  Reference<FileInputStream> stream = file->read();
  // A read that failed is no record cut short: the file may hold it whole.
  auto readFailed = [&](int error, bool opened) {
    unreadable = true;
    const std::string path = toPlatformString(file->path);
    fail(opened ? readFailure(path, error, 0) : withReason(path, error));
    return 0;
  };
  if (file->openError != 0) return readFailed(file->openError, false);
  if (!stream) return 0;  // gone: nothing to read
  Reference<DataInputStream> in(new DataInputStream(Reference<InputStream>(stream)));
  int count = nonNegative(in->readByte());
  if (stream->failure() != 0) return readFailed(stream->failure(), true);
  if (recordId <= 0) return 0;
  if (recordId > count) return -1;
  for (int i = 1; i < recordId; ++i) {
    int skip = nonNegative(in->readShort());
    if (skip > 0) in->skipBytes(skip);
  }
  int length = nonNegative(in->readShort());
  // An offset before the array leaves no room: nothing is written below it.
  int room = offset < 0 ? 0 : buffer->length - offset;
  int n = length < room ? length : room;
  if (n > 0) in->read(buffer, offset, n);
  if (stream->failure() != 0) return readFailed(stream->failure(), true);
  return length;
}

void RecordStore::setRecord(int recordId, ArrayReference<char> data, int offset, int numBytes) {
  failureText.clear();
  // A longer record would be stored with a negative length and garble every
  // record after it when read back.
  if (numBytes < 0 || numBytes > MAX_RECORD_SIZE) return;
  // Bytes from outside the caller's array are never stored.
  if (numBytes > 0 && (!data || offset < 0 || offset > data->length - numBytes)) return;
  // The records now in the file. Its count is taken as the truth, so a file
  // changed under this store never loses records or overruns the slots.
  std::vector<ArrayReference<char>> slots;
  Reference<File> file(new File(fileName, false));
  Reference<FileInputStream> stream = file->read();
  // Records that cannot be read would be lost by the rewrite.
  if (file->openError != 0) {
    fail(withReason(toPlatformString(file->path), file->openError));
    return;
  }
  if (stream) {
    Reference<DataInputStream> in(new DataInputStream(Reference<InputStream>(stream)));
    int count = nonNegative(in->readByte());
    for (int i = 1; i <= count; ++i) {
      int length = nonNegative(in->readShort());
      ArrayReference<char> bytes(new Array<char>(length));
      // The old bytes are read even for the record being replaced, so the
      // stream stays in step.
      if (length > 0) in->read(bytes, 0, length);
      slots.push_back(i == recordId ? data : bytes);
    }
    in->close();
    if (stream->failure() != 0) {
      fail(readFailure(toPlatformString(file->path), stream->failure(), 0));
      return;
    }
  }
  int previousCount = numRecords;
  numRecords = static_cast<int>(slots.size());
  // The new record always becomes the next one, whatever id was asked for.
  if (numRecords < recordId) {
    // A 128th record would make the count byte read back negative, and the
    // whole store empty.
    if (numRecords >= MAX_RECORDS) {
      numRecords = previousCount;
      return;
    }
    slots.push_back(data);
    ++numRecords;
  }

  Reference<ByteSink> sink(new ByteSink());
  {
    Reference<DataOutputStream> out(new DataOutputStream(Reference<java::io::OutputStream>(sink)));
    out->writeByte(numRecords);
    for (const ArrayReference<char>& slot : slots) {
      if (slot.object == data.object) {
        out->writeShort(numBytes);
        out->write(data, offset, numBytes);
      } else {
        out->writeShort(slot->length);
        out->write(slot, 0, slot->length);
      }
    }
  }
  if (!replaceFile(fileName, sink->bytes)) {
    numRecords = previousCount;
    return;
  }
  // The file is no longer the one the opening read.
  opened_ = false;
  openedBytes_.clear();
}

int RecordStore::addRecord(ArrayReference<char> data, int offset, int numBytes) {
  int id = numRecords + 1;
  setRecord(id, data, offset, numBytes);
  return id;
}

void RecordStore::closeRecordStore() {}

}  // namespace javax::microedition::rms
