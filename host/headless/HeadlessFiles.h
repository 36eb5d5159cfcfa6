#pragma once
// The files service of headless runs, with the fault hooks of the tests.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "host/Files.h"

namespace host::headless {

class HeadlessFiles : public Files {
 public:
  // The n-th step that changes a file from now on fails, once (1 = the next
  // one; 0 = none). The steps are those Files::takeWriteStep counts.
  void failWriteStep(int n) { failAt_ = n > 0 ? stepsTaken_ + n : 0; }
  // Steps taken so far, failed ones included.
  long long writeStepsTaken() const { return stepsTaken_; }
  // A fixed free-space figure instead of the volume's; negative = the volume's.
  void setFreeSpaceOverride(long long bytes) { freeSpaceOverride_ = bytes; }

  // Reading the file at path fails from now on with the error: at opening it
  // (afterBytes negative) or once that many bytes were read. An error of 0
  // ends the fault.
  void failReading(const std::string& path, long afterBytes, int error) {
    if (error == 0) {
      readFaults_.erase(path);
    } else {
      readFaults_[path] = {afterBytes, error};
    }
  }
  bool readFault(const std::string& path, long* after, int* error) const override {
    auto it = readFaults_.find(path);
    if (it == readFaults_.end()) return false;
    *after = it->second.first;
    *error = it->second.second;
    return true;
  }

  bool takeWriteStep() override { return ++stepsTaken_ != failAt_; }
  std::uint64_t freeSpace() const override {
    if (freeSpaceOverride_ < 0 && inMemory_) return std::uint64_t{1} << 30;
    return freeSpaceOverride_ >= 0 ? static_cast<std::uint64_t>(freeSpaceOverride_) : Files::freeSpace();
  }

  // From now on every file lives in memory, none on disk (the fuzzers: no
  // disk writes and flushes per input). Starts with no files.
  void keepFilesInMemory() {
    inMemory_ = true;
    memory_.clear();
  }
  // In memory: puts a file in place whole, or removes it.
  void putFile(const std::string& path, std::string bytes) { memory_[path] = std::move(bytes); }
  void removeFile(const std::string& path) { memory_.erase(path); }

  bool exists(const std::string& path) const override {
    return inMemory_ ? memory_.count(path) != 0 : Files::exists(path);
  }
  bool isRegularFile(const std::string& path) const override {
    return inMemory_ ? memory_.count(path) != 0 : Files::isRegularFile(path);
  }
  bool isSymbolicLink(const std::string& path) const override { return !inMemory_ && Files::isSymbolicLink(path); }
  Target replacementTarget(const std::string& path) const override {
    return inMemory_ ? Target{path, "", 0} : Files::replacementTarget(path);
  }
  int permissionBits(const std::string& path) const override { return inMemory_ ? -1 : Files::permissionBits(path); }
  Owner ownerOf(const std::string& path) const override { return inMemory_ ? Owner{} : Files::ownerOf(path); }
  bool atomicReplace(const std::string& path, const char* bytes, std::size_t size) override {
    if (!inMemory_) return Files::atomicReplace(path, bytes, size);
    // The steps a replacement on disk takes, so that a chosen one can fail.
    for (int step = 0; step < 5; ++step) {
      if (!takeWriteStep()) {
        setLastError(EIO);
        return false;
      }
    }
    memory_[path].assign(bytes, size);
    return true;
  }
  NewFile createNewFile(const std::string& path, const char* bytes, std::size_t size,
                        const std::string& tempBeside = "", int mode = -1, Owner owner = {}) override {
    if (!inMemory_) return Files::createNewFile(path, bytes, size, tempBeside, mode, owner);
    if (memory_.count(path) != 0) return NewFile::NameTaken;
    // The steps a new file on disk takes.
    for (int step = 0; step < 5; ++step) {
      if (!takeWriteStep()) {
        setLastError(EIO);
        return NewFile::Failed;
      }
    }
    memory_[path].assign(bytes, size);
    return NewFile::Created;
  }
  const std::string* memoryFile(const std::string& path) const override {
    if (!inMemory_) return nullptr;
    auto it = memory_.find(path);
    return it == memory_.end() ? nullptr : &it->second;
  }
  std::string* memoryFileForWriting(const std::string& path, bool append) override {
    if (!inMemory_) return nullptr;
    std::string& file = memory_[path];
    if (!append) file.clear();
    return &file;
  }

 private:
  bool inMemory_ = false;
  std::map<std::string, std::string> memory_;
  long long stepsTaken_ = 0;
  long long failAt_ = 0;
  long long freeSpaceOverride_ = -1;
  std::map<std::string, std::pair<long, int>> readFaults_;
};

}  // namespace host::headless
