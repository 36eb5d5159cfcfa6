/*
 * Checks the raw bytes of a property file and appends a diagnostic for each problem found, without
 * changing the bytes. One pass splits the lines, checks their characters and gathers the first
 * value of each key together with its line. For a release file a second step then looks at the
 * gathered values, so it depends on the pass having finished. An empty file is reported alone and
 * ends the check.
 */
#include "contentc/Properties.h"

#include <climits>
#include <cstdio>
#include <map>
#include <optional>

#include "contentc/Numbers.h"

namespace contentc {
namespace {

// The message in checkProperties spells out 32 and has to change along with this.
constexpr int kMaxProperties = 32;

// Strips every byte up to 0x20 at both ends. The unsigned casts keep bytes from 0x80 up from
// comparing as negative and being stripped too.
std::string trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

}  // namespace

void checkProperties(const std::string& file, const std::string& bytes,
                     const PropertyRules& rules,
                     std::vector<Diagnostic>& diagnostics) {
  auto fail = [&](int line, const std::string& message) {
    diagnostics.push_back(Diagnostic{Location{file, line}, message});
  };
  if (bytes.empty()) {
    fail(1, "the property file is empty");
    return;
  }
  if (bytes.back() != '\n' && bytes.back() != '\r') {
    // The loader drops the last byte of a file that does not end a line.
    int lines = 1;
    // One more than the newlines, which is the number of the unfinished last line: "a\nb" gives 2.
    for (char c : bytes) lines += c == '\n';
    fail(lines, "the property file must end with a line end");
  }

  std::map<std::string, std::string> values;
  std::map<std::string, int> firstLine;
  int count = 0;
  int line = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    std::string text = bytes.substr(at, end - at);
    ++line;
    at = end;
    // A CR LF pair is one line end; without this step the LF would count as an empty line and
    // shift the later line numbers.
    if (at < bytes.size() && bytes[at] == '\r' && at + 1 < bytes.size() &&
        bytes[at + 1] == '\n') {
      ++at;
    }
    if (at < bytes.size()) ++at;

    for (unsigned char c : text) {
      if (c >= 0x80 || (c < 0x20 && c != '\t')) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", c);
        fail(line, std::string("byte ") + hex +
                       " is not a plain character: each byte is read as one "
                       "character (write others as \\uXXXX in the catalogue label)");
        // One report per line is enough; the line is still parsed below.
        break;
      }
    }
    if (trim(text).empty()) continue;
    std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
      fail(line, "a property is KEY: VALUE; this line has no colon and would join the next key");
      continue;
    }
    std::string key = trim(text.substr(0, colon));
    if (key.empty()) {
      fail(line, "a property needs a key before its colon");
      continue;
    }
    if (firstLine.count(key)) {
      fail(line, "key " + key + " is already set at line " +
                     std::to_string(firstLine[key]) + " (only the first counts)");
      continue;
    }
    // Recorded only for accepted lines, so duplicates and malformed lines do not count towards the
    // limit.
    firstLine[key] = line;
    values[key] = trim(text.substr(colon + 1));
    // Equality rather than greater-than reports the excess once, at the 33rd key.
    if (++count == kMaxProperties + 1) {
      fail(line, "more than 32 properties: the runtime keeps 32");
    }
  }

  if (!rules.release) return;
  for (const char* key : {"MIDlet-Name", "MIDlet-Version", "MIDlet-Data-Size"}) {
    // A missing key has no line of its own, so the last line read is named. A key with an empty
    // value counts as present.
    if (!values.count(key)) fail(line, std::string("the game reads ") + key + ", which is missing");
  }
  if (values.count("MIDlet-Data-Size")) {
    // Digits only, and within the int the runtime reads it into.
    const std::string& size = values["MIDlet-Data-Size"];
    // This bytes is the parsed number and hides the file contents of the same name.
    std::optional<long long> bytes = size.empty() || size[0] == '-' ? std::nullopt : readWhole(size);
    if (!bytes || *bytes > INT_MAX) {
      fail(firstLine["MIDlet-Data-Size"], "MIDlet-Data-Size must be a decimal byte count from 0 to 2147483647");
    }
  }
  if (values.count("Enable-Cheats") && values["Enable-Cheats"] == "TRUE") {
    fail(firstLine["Enable-Cheats"], "cheats must be off in the shipped property file");
  }
  if (values.count("GameLinkEnabled") && values["GameLinkEnabled"] == "TRUE") {
    fail(firstLine["GameLinkEnabled"], "the games-catalogue link must be off in the shipped property file");
  }
}

}  // namespace contentc
