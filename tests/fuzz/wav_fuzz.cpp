// Any bytes as a sound file: the WAV reader either refuses them or opens a
// PCM stream whose every packet reads back within the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FuzzHost.h"
#include "host/AudioFile.h"

// Opens the input as an in-memory sound file and reads it from first packet to last. A refusal
// must leave no file object; an accepted file must claim no more packet bytes than the input has.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  auto& files = fuzzsupport::inMemoryHost().files;
  const std::string path = files.bundleDir() + "/fuzz.wav";
  files.putFile(path, std::string(reinterpret_cast<const char*>(data), size));
  std::unique_ptr<host::AudioFile> file;
  const int status = host::AudioFile::open(path, &file);
  if (status != host::kAudioOk) {
    if (file) __builtin_trap();
    return 0;
  }
  if (!file) __builtin_trap();
  const std::uint32_t packet = file->packetSizeUpperBound();
  if (packet == 0 || file->packetCount() < 0) __builtin_trap();
  if (static_cast<unsigned long long>(file->packetCount()) * packet > size) __builtin_trap();
  // The added packet gives room for at least one whole packet of whatever size, so descs is never
  // empty. With 4-byte packets: 4100 bytes, 1025 packets a read.
  std::vector<std::uint8_t> buffer(4096 + packet);
  std::vector<host::AudioPacketDescription> descs(buffer.size() / packet);
  std::int64_t at = 0;
  for (;;) {
    std::uint32_t packets = static_cast<std::uint32_t>(descs.size());
    std::uint32_t bytes = static_cast<std::uint32_t>(buffer.size());
    file->readPackets(at, &packets, buffer.data(), &bytes, descs.data());
    if (packets == 0) break;
    if (bytes != packets * packet || bytes > buffer.size()) __builtin_trap();
    at += packets;
  }
  // Zero packets ends the loop at whatever point, so this total tells a full read from one that
  // stopped early.
  if (at != file->packetCount()) __builtin_trap();
  return 0;
}
