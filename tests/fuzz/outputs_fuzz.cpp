// Any bytes as the file an option would write over: the verdict is the same
// however the bytes come in chunks, and each kind's agrees with a plain
// reading of the whole file (the checksums' and the recording's lines, a
// PNG's chunks through its end).
#include <cstddef>
#include <cstdint>
#include <regex>
#include <sstream>
#include <string>

#include "InputRecorder.h"
#include "Outputs.h"
#include "host/Checksum.h"

namespace {

// Judges one content in two ways and traps on a difference. The input's first byte picks the chunk
// size and the rest is the content, fed to OutputJudge in chunks and again whole for each kind.
// The own verdict is then held against separate parsers: regular expressions line by line for the
// two text kinds, a walk over the chunks for a PNG. All three parsers accept empty content.
struct Verdict {
  bool own, begins;
  bool operator!=(const Verdict& o) const { return own != o.own || begins != o.begins; }
};

// chunk must be above zero or the loop would not advance. Empty bytes are never fed, so their
// verdict is that of a fresh judge.
Verdict judged(OutputKind kind, const std::string& bytes, std::size_t chunk) {
  OutputJudge judge(kind);
  for (std::size_t at = 0; at < bytes.size() && !judge.decided(); at += chunk) {
    if (!judge.feed(bytes.data() + at, std::min(chunk, bytes.size() - at))) break;
  }
  return {judge.own(), judge.begins()};
}

// Every line matches; the last one's newline may be missing.
bool everyLine(const std::string& bytes, const std::regex& first, const std::regex& rest) {
  if (bytes.empty()) return true;
  std::string text = bytes;
  if (text.back() != '\n') text += '\n';
  std::istringstream lines(text);
  int n = 0;
  for (std::string line; std::getline(lines, line); ++n) {
    // The length is tested first, so a line over 512 bytes is refused without running the regex.
    if (line.size() > 512 || !std::regex_match(line, n == 0 ? first : rest)) return false;
  }
  return true;
}

bool checksumLines(const std::string& bytes) {
  static const std::regex line("[0-9]+ [0-9a-f]{8}");
  return everyLine(bytes, line, line);
}

bool recordingLines(const std::string& bytes) {
  static const std::string header = InputRecorder::kHeader;
  static const std::string note = InputRecorder::kNote;
  // Escapes the regex metacharacters, so the header and the note match only as literal text.
  auto quoted = [](const std::string& s) { return std::regex_replace(s, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)"); };
  static const std::regex first(quoted(header));
  // An exponent must carry its sign: 1e+5 matches x, 1e5 does not.
  static const std::string d = "[0-9]{1,18}", x = "-?" + d + "(\\." + d + ")?(e[-+]" + d + ")?", sum = "(-|[0-9a-f]{8})";
  static const std::regex rest(quoted(note) + "|#= ticks " + d + "|#= frame " + d + " " + sum + "|#= save " + sum +
                               "|t" + d + " ((press|move|release|cancel) " + x + " " + x + "|tilt " + x + " " + x +
                               " " + x + "|activate|resign|terminate|origin " + x + "|clock( " + x + ")+)");
  return everyLine(bytes, first, rest);
}

// Big-endian. Each byte passes through uint8_t because a negative char would sign-extend over the
// higher bytes.
std::uint32_t word(const std::string& b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}

bool wholePng(const std::string& b) {
  if (b.empty()) return true;
  if (b.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return false;
  std::size_t at = 8;
  for (int n = 0;; ++n) {
    // 12 bytes is a chunk without data: length, type and CRC. at never passes the end, so the
    // subtraction cannot wrap.
    if (b.size() - at < 12) return false;
    const std::uint32_t length = word(b, at);
    const std::string type = b.substr(at + 4, 4);
    if (!std::regex_match(type, std::regex("[A-Za-z]{4}")) || length > 0x7fffffffu) return false;
    if ((type == "IHDR") != (n == 0) || (type == "IHDR" && length != 13) || (type == "IEND" && length != 0)) {
      return false;
    }
    if (b.size() - at - 12 < length) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + at + 4;
    // The CRC covers type and data, not the length field. For IHDR at 8 with 13 data bytes: 17
    // bytes from 12, stored CRC at 29, next chunk at 33.
    if (host::crc32Update(0, p, 4 + length) != word(b, at + 8 + length)) return false;
    at += 12 + length;
    if (type == "IEND") return at == b.size();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 16)) return 0;
  const std::size_t chunk = 1 + data[0] % 17;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (OutputKind kind : {OutputKind::Recording, OutputKind::Checksums, OutputKind::Picture}) {
    const Verdict v = judged(kind, bytes, chunk);
    if (v != judged(kind, bytes, bytes.size() + 1)) __builtin_trap();
    if (v.own && !v.begins) __builtin_trap();
  }
  if (judged(OutputKind::Checksums, bytes, chunk).own != checksumLines(bytes)) __builtin_trap();
  if (judged(OutputKind::Recording, bytes, chunk).own != recordingLines(bytes)) __builtin_trap();
  if (judged(OutputKind::Picture, bytes, chunk).own != wholePng(bytes)) __builtin_trap();
  return 0;
}
