#pragma once
// Where the content sources are, and reading one whole.
#include <fstream>
#include <sstream>
#include <string>

namespace content_test {

inline const std::string kContentDir = std::string(PLIM_TEST_DATA_DIR) + "/../../content";

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace content_test
