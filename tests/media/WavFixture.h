/*
 * Builds small WAV files from a WavSpec, byte by byte in memory, and writes them to disk so that
 * tests can open sounds of a chosen format or with a chosen defect. makeWav lays down the chunks
 * through the put helpers and fills the audio data from sampleByte, which read tests call again to
 * work out what they should get back. writeWav joins makeWav and writeFile and hands back the path
 * to open. pcm is separate from the files: it describes a format for tests that create an audio
 * queue directly.
 */
#pragma once
// Small WAV files written on the fly for the audio tests.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "host/AudioFile.h"

namespace media_test {

// Tests brace-initialise this by position as {rate, bits, channels, frames}, so these four fields
// must stay first and in this order.
struct WavSpec {
  std::uint32_t rate = 44100;
  std::uint16_t bits = 16;
  std::uint16_t channels = 2;
  std::uint32_t frames = 0;
  std::uint16_t formatTag = 1;       // 1 PCM, 3 float, 0xFFFE extensible
  std::uint16_t subFormatTag = 1;    // the extensible form's sub-format
  std::int64_t blockAlign = -1;      // -1: channels * bits / 8
  std::int64_t declaredDataSize = -1;  // -1: the real size
  bool junkBeforeFormat = false;     // an odd-sized chunk before "fmt "
  bool dataBeforeFormat = false;
};

// WAV fields are little-endian, so the low byte goes first. Bits above the lowest 16 of x are
// dropped.
inline void put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
  v.push_back(static_cast<std::uint8_t>(x));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
}
inline void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}
// Byte by byte: g++ 12 warns falsely about a range insert of four bytes into
// a vector that may be empty.
inline void putTag(std::vector<std::uint8_t>& v, const char* t) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(t[i]));
}

// Frame i, channel c holds the byte pattern (i * 7 + c) so reads can be checked.
inline std::uint8_t sampleByte(std::uint32_t i, std::uint32_t byteInFrame) {
  // The sum wraps at 256: byte 1 of frame 40 is 281 - 256 = 25. Neighbouring frames differ by 7,
  // so a read that starts one frame off is noticed.
  return static_cast<std::uint8_t>(i * 7 + byteInFrame);
}

inline std::vector<std::uint8_t> makeWav(const WavSpec& s) {
  // An override also changes the byte rate and how much data is written: blockAlign 3 with 4
  // frames gives 12 bytes.
  std::uint32_t align = s.blockAlign >= 0 ? static_cast<std::uint32_t>(s.blockAlign)
                                          : s.channels * (s.bits / 8u);
  std::vector<std::uint8_t> fmt;
  put16(fmt, s.formatTag);
  put16(fmt, s.channels);
  put32(fmt, s.rate);
  put32(fmt, s.rate * align);
  put16(fmt, align);
  put16(fmt, s.bits);
  if (s.formatTag == 0xFFFE) {
    // Counts the extension bytes that follow: 2 + 4 + 2 + 14 = 22.
    put16(fmt, 22);
    put16(fmt, s.bits);
    put32(fmt, 3);
    put16(fmt, s.subFormatTag);
    const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                       0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), guidTail, guidTail + 14);
  }
  std::vector<std::uint8_t> data;
  for (std::uint32_t i = 0; i < s.frames; ++i) {
    for (std::uint32_t b = 0; b < align; ++b) data.push_back(sampleByte(i, b));
  }
  std::vector<std::uint8_t> body;
  putTag(body, "WAVE");
  auto chunk = [&](const char* tag, const std::vector<std::uint8_t>& bytes, std::int64_t declared) {
    putTag(body, tag);
    // A declared size changes only this field; the real bytes are still written in full.
    put32(body, declared >= 0 ? static_cast<std::uint32_t>(declared)
                              : static_cast<std::uint32_t>(bytes.size()));
    body.insert(body.end(), bytes.begin(), bytes.end());
    // RIFF chunks start on even offsets. The pad byte is not counted in the chunk's size.
    if (bytes.size() & 1) body.push_back(0);
  };
  if (s.junkBeforeFormat) chunk("LIST", {1, 2, 3}, -1);
  if (s.dataBeforeFormat) chunk("data", data, s.declaredDataSize);
  chunk("fmt ", fmt, -1);
  if (!s.dataBeforeFormat) chunk("data", data, s.declaredDataSize);
  std::vector<std::uint8_t> file;
  putTag(file, "RIFF");
  // Taken from the real body, "WAVE" included, so a false data size does not alter it.
  put32(file, static_cast<std::uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string writeWav(const std::string& dir, const std::string& name, const WavSpec& s) {
  std::string path = dir + "/" + name;
  writeFile(path, makeWav(s));
  return path;
}

// A packed linear PCM format description.
inline host::AudioStreamFormat pcm(double rate, std::uint32_t channels, std::uint32_t bits) {
  host::AudioStreamFormat f;
  f.sampleRate = rate;
  f.formatId = host::kAudioFormatLinearPCM;
  // 16-bit samples are signed; 8-bit ones are unsigned in WAV.
  f.formatFlags = host::kAudioFormatFlagIsPacked | (bits == 16 ? host::kAudioFormatFlagIsSignedInteger : 0);
  f.framesPerPacket = 1;
  f.channelsPerFrame = channels;
  f.bitsPerChannel = bits;
  f.bytesPerFrame = f.bytesPerPacket = channels * bits / 8;
  return f;
}

}  // namespace media_test
