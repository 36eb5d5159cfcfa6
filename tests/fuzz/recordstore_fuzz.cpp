// Any bytes as a record store's file: opening it and reading every record
// stays inside the file and the caller's arrays; a record written to a
// damaged store reads back as written; a copy of the file is its bytes and
// replaces nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzHost.h"
#include "java/lang/String.h"
#include "javax/microedition/rms/RecordStore.h"

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using javax::microedition::rms::RecordStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > (1 << 17)) return 0;
  auto& files = fuzzsupport::inMemoryHost().files;
  const std::string path = files.documentsDir() + "/fuzz.rs";
  files.putFile(path, std::string(reinterpret_cast<const char*>(data), size));
  Reference<java::lang::String> name(new java::lang::String(u"fuzz"));
  Reference<RecordStore> rs = RecordStore::openRecordStore(name, false);
  if (!rs) return 0;
  const int n = rs->getNumRecords();
  if (n < 0 || n > RecordStore::MAX_RECORDS) __builtin_trap();
  ArrayReference<char> buffer(new Array<char>(64));
  // The first records, the last and the one past it: each read walks the
  // file from its start, so reading all 127 would cost quadratic time.
  for (int id = 0; id <= n + 1; id = (id < 8 || id >= n) ? id + 1 : n) {
    const int got = rs->getRecord(id, buffer, 0);
    if (got > RecordStore::MAX_RECORD_SIZE) __builtin_trap();
    if (id > n && got != -1) __builtin_trap();
  }
  // A copy aside holds the file's bytes exactly, under a name of its own
  // while the first is taken by other bytes.
  const std::string asideFile = files.documentsDir() + "/fuzz-aside.rs";
  const std::string secondFile = files.documentsDir() + "/fuzz-aside-2.rs";
  const std::string other = std::string(reinterpret_cast<const char*>(data), size) + "+";
  files.putFile(asideFile, other);
  files.removeFile(secondFile);
  Reference<java::lang::String> aside(new java::lang::String(u"fuzz-aside"));
  Reference<java::lang::String> kept = rs->keepCopy(aside);
  if (!kept || !kept->equals(Reference<java::lang::String>(new java::lang::String(u"fuzz-aside-2")))) __builtin_trap();
  const std::string* copied = files.memoryFile(secondFile);
  if (!copied || copied->size() != size || (size && std::memcmp(copied->data(), data, size) != 0)) __builtin_trap();
  if (*files.memoryFile(asideFile) != other) __builtin_trap();
  {
    ArrayReference<char> record(new Array<char>(3));
    record[0] = 'a';
    record[1] = 'b';
    record[2] = 'c';
    const int id = rs->addRecord(record, 0, 3);
    if (rs->getNumRecords() == id) {  // not refused (a full store is)
      ArrayReference<char> back(new Array<char>(3));
      if (rs->getRecord(id, back, 0) != 3 || std::memcmp(back->data, "abc", 3) != 0) __builtin_trap();
    }
  }
  rs->closeRecordStore();
  return 0;
}
