#pragma once
// What a folder holds, by name, for tests of what file operations leave
// behind.
#include <dirent.h>

#include <set>
#include <string>

namespace test_support {

// The names in a folder, links and FIFOs among them.
inline std::set<std::string> namesIn(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    ::closedir(d);
  }
  return names;
}

}  // namespace test_support
