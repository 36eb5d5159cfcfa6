// Any bytes as the file an option would write over: the verdict is the same
// however the bytes come in chunks, and the checksums' one agrees with a
// plain reading of the lines.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "InputRecorder.h"
#include "Outputs.h"

namespace {

bool judged(OutputKind kind, const std::string& bytes, std::size_t chunk) {
  OutputJudge judge(kind);
  for (std::size_t at = 0; at < bytes.size() && !judge.decided(); at += chunk) {
    if (!judge.feed(bytes.data() + at, std::min(chunk, bytes.size() - at))) break;
  }
  return judge.own();
}

bool checksumLines(const std::string& bytes) {
  if (bytes.empty()) return true;
  std::string text = bytes;
  if (text.back() != '\n') text += '\n';
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t space = line.find(' ');
    if (space == 0 || space == std::string::npos || line.size() != space + 9) return false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      const bool ok = i < space ? (c >= '0' && c <= '9')
                                : i == space || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
      if (!ok) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 16)) return 0;
  const std::size_t chunk = 1 + data[0] % 17;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (OutputKind kind : {OutputKind::Recording, OutputKind::Checksums, OutputKind::Picture}) {
    if (judged(kind, bytes, chunk) != judged(kind, bytes, bytes.size() + 1)) __builtin_trap();
  }
  if (judged(OutputKind::Checksums, bytes, chunk) != checksumLines(bytes)) __builtin_trap();
  const std::string header = std::string(InputRecorder::kHeader) + "\n";
  if (judged(OutputKind::Recording, bytes, chunk) != (bytes.empty() || bytes.compare(0, header.size(), header) == 0)) {
    __builtin_trap();
  }
  return 0;
}
