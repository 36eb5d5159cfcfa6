#pragma once
// Small numbered byte records kept in one Documents file per store, read and
// rewritten whole on every operation.
//
// The file: one count byte, then per record a big-endian signed 16-bit length
// and that many bytes. A store therefore holds at most 127 records of at most
// 32767 bytes each.
#include <string>
#include <vector>

#include "host/Files.h"

#include "com/kestrovane/memory/Array.h"
#include "java/lang/String.h"

namespace javax::microedition::rms {

class RecordStore : public java::lang::Object {
 public:
  // What the file format can hold; a write beyond either is refused.
  static constexpr int MAX_RECORDS = 127;
  static constexpr int MAX_RECORD_SIZE = 32767;

  Reference<java::lang::String> recordStoreName;
  Reference<java::lang::String> fileName;  // recordStoreName + ".rs"
  bool createIfNecessary = false;
  int numRecords = 0;
  bool damaged = false;
  bool unreadable = false;

  // Null when the store does not exist and create is false, or when it
  // cannot be created (no free space, the file cannot be written or reread).
  // A file that is there but cannot be read is never created over: its
  // store is unreadable (and damaged), with no records.
  static Reference<RecordStore> openRecordStore(Reference<java::lang::String> recordStoreName,
                                                bool createIfNecessary);

  RecordStore(Reference<java::lang::String> recordStoreName, Reference<java::lang::String> fileName,
              bool createIfNecessary, int numRecords);
  ~RecordStore() override;

  int getNumRecords();
  // Whether the file, when the store was opened, was not a store file whole:
  // empty, a negative count, a record with a negative length or cut short,
  // bytes after the last record, or no regular file that can be read. Its
  // count then reads as 0 or as far as the count byte says.
  bool isDamaged();
  // Whether the file, when the store was opened or a record was read, was
  // there but could not be opened or read to its end; lastFailure() said why
  // then. Such a store is never written over: setRecord refuses a file it
  // cannot read whole.
  bool isUnreadable();
  // What made the last openRecordStore, getRecord, setRecord or keepCopy of any store
  // fail, for the terminal: the path it concerns and the reason, as in
  // "/path: Permission denied" or "/path: reading it failed: Input/output
  // error"; empty when it did not fail (an unreadable
  // store's opening does fail in this sense).
  static const std::string& lastFailure();
  // Why no store can be kept any more, whatever step failed: the run's data
  // folder was removed while it ran ("the data folder DIR was removed during
  // the run"); empty while it is there. Once it is said, the run's saves
  // count as failed (host::dataFolderWentAway).
  static std::string storesGone();
  // The platform path of the store's file.
  std::string filePath();
  // Why nothing may be read as the store's file nor saved over it, as in
  // "not a regular file but a FIFO" or "a link to T, which leads to nothing
  // (...)"; empty when there is no file or a regular one (a link to one is
  // followed, and a save replaces the file it ends at).
  static std::string fileProblem(Reference<java::lang::String> recordStoreName);
  // The platform path of a store's file.
  static std::string storePath(Reference<java::lang::String> recordStoreName);
  // Keeps the file's bytes, whole as they are, as the file of a store that
  // was not there: otherName, else otherName followed by "-2", "-3" and so
  // on up to MAX_KEPT_COPIES. A store of one of those names that already
  // holds exactly these bytes (a plain file, not a link) is taken as the
  // copy, so one file is never kept twice. Nothing at any of those names is
  // replaced, followed or waited on; a copy appears whole or not at all, with
  // the permission bits of the file copied (through a link, its target's). The
  // name of the copy's store, or null when no copy could be made (lastFailure
  // says why): the file is no regular file, could not be read to its end or
  // is longer than any store (which is not read whole), every name is taken,
  // or writing failed.
  static constexpr int MAX_KEPT_COPIES = 999;
  Reference<java::lang::String> keepCopy(Reference<java::lang::String> otherName);
  long long getSizeAvailable();
  // Copies at most what fits after offset (nothing for a negative offset) and
  // returns the stored length; 0 for an id of 0 or less; -1 for an id above
  // the file's record count (the array is then untouched). A file that
  // cannot be opened or read that far gives 0 and makes the store unreadable.
  int getRecord(int recordId, com::kestrovane::memory::ArrayReference<char> buffer, int offset);
  // Replaces record recordId, or appends a record when recordId is above the
  // count. The file is replaced as a whole: a failure at any step leaves the
  // previous file and the count as they were, and so does a file that is
  // there but cannot be read to the last record. A link at the file's name
  // is followed and kept (see fileProblem); the new file takes the old one's
  // permission bits. A record longer than
  // MAX_RECORD_SIZE, one more than MAX_RECORDS, or a range reaching outside
  // the array is not written.
  void setRecord(int recordId, com::kestrovane::memory::ArrayReference<char> data, int offset, int numBytes);
  int addRecord(com::kestrovane::memory::ArrayReference<char> data, int offset, int numBytes);
  // Nothing is held open between operations; the store stays usable.
  void closeRecordStore();

 private:
  // What the opening read of the file, while nothing was written since:
  // its bytes, permission bits and owner, all from one descriptor.
  bool opened_ = false;
  std::vector<char> openedBytes_;
  int openedMode_ = -1;
  host::FileOwner openedOwner_;
};

}  // namespace javax::microedition::rms
