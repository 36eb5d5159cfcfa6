#pragma once
// Helpers for the base-library tests: Strings from u"" texts, texts back from
// Strings and buffers, and the JDK tables under tests/data/lang.
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "java/lang/String.h"
#include "java/lang/StringBuffer.h"

namespace langtest {

using java::lang::String;
using java::lang::StringBuffer;

inline std::vector<unsigned short> units(std::u16string_view t) { return {t.begin(), t.end()}; }

// Exactly the given units, zero units included.
inline Reference<String> S(std::u16string_view t) {
  std::vector<unsigned short> u = units(t);
  return Reference<String>(new String(u.data(), static_cast<int>(u.size())));
}

inline std::u16string text(unsigned short* data, int n) {
  std::u16string t;
  for (int i = 0; i < n; ++i) t.push_back(static_cast<char16_t>(data[i]));
  return t;
}
inline std::u16string text(const Reference<String>& s) { return text(s->data, s->count); }
inline std::u16string text(const Reference<StringBuffer>& b) { return text(b->data, b->count); }

// Texts of the tables: \uXXXX escapes, and \e for the empty text.
inline std::u16string unescape(const std::string& s) {
  std::u16string t;
  if (s == "\\e") return t;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 5 < s.size() && s[i + 1] == 'u') {
      t.push_back(static_cast<char16_t>(std::stoi(s.substr(i + 2, 4), nullptr, 16)));
      i += 5;
    } else {
      t.push_back(static_cast<char16_t>(static_cast<unsigned char>(s[i])));
    }
  }
  return t;
}

inline std::vector<std::vector<std::string>> readTable(const std::string& name) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(std::string(PLIM_TEST_DATA_DIR) + "/lang/" + name);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> row;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, '\t')) row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace langtest
