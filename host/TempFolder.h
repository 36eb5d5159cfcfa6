#pragma once
// A run's own temporary folder (PREFIX-XXXXXX in the system's temporary
// directory) that a later run can clear when this one was killed: a lock
// file inside is held for the folder's whole life, so a folder whose lock
// is free has lost its maker and nothing else will remove it.
#include <string>

namespace host {

class TempFolder {
 public:
  TempFolder() = default;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  // Makes the folder (after clearing what killed runs of PREFIX left);
  // false with the reason in ERROR.
  bool make(const std::string& prefix, std::string& error);
  // Removes it and everything in it.
  void remove();
  const std::string& path() const { return path_; }

  // Removes, in BASE, the folders PREFIX-XXXXXX of this user whose maker is
  // gone (their lock free). A folder without the lock file (not made this
  // way) or anyone else's is left alone.
  static void clearAbandoned(const std::string& base, const std::string& prefix);

 private:
  std::string path_;
  int lockFd_ = -1;
};

}  // namespace host
