/*
 * Opens PCM WAV files and serves them as fixed-size packets of one frame each. open() takes the
 * bytes from a memory copy or a descriptor, lets parseWav check the chunks through a common
 * Source, and keeps the format, data offset and packet count. readPackets() turns a packet number
 * into a byte offset from these and uses no shared file position, so reads may come in any order.
 */
#include "host/AudioFile.h"

#include "host/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

constexpr std::uint16_t kWaveFormatPcm = 1;
constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;
// Rates outside this range are not sound files we can play.
constexpr std::uint32_t kMinRate = 1000;
constexpr std::uint32_t kMaxRate = 384000;
constexpr std::uint16_t kMaxChannels = 8;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// An open file: a descriptor, or the bytes of a file kept in memory.
struct Source {
  // Used only while memory is null, as readAt looks at memory first. Source owns neither of them.
  int fd = -1;
  const std::string* memory = nullptr;
};

// Reads exactly n bytes at `offset`; false on a short read or an error.
bool readAt(const Source& src, std::uint64_t offset, void* out, std::size_t n) {
  if (src.memory) {
    // The first test keeps the subtraction from going below zero; adding offset and n instead
    // could wrap.
    if (offset > src.memory->size() || n > src.memory->size() - offset) return false;
    std::memcpy(out, src.memory->data() + offset, n);
    return true;
  }
  const int fd = src.fd;
  auto* p = static_cast<std::uint8_t*>(out);
  while (n > 0) {
    ssize_t got = ::pread(fd, p, n, static_cast<off_t>(offset));
    // A signal that interrupts the read is no failure, while a result of 0 means the file ended
    // before n bytes.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

struct Parsed {
  AudioStreamFormat format;
  std::uint64_t dataOffset = 0;
  std::int64_t packets = 0;
};

// Walks the RIFF chunks for "fmt " and "data". Sizes that run past the end of
// the file are cut to the file, so a truncated download still plays what it has.
int parseWav(const Source& fd, std::uint64_t fileSize, Parsed* out) {
  std::uint8_t head[12];
  if (fileSize < 12 || !readAt(fd, 0, head, 12)) return kAudioErrUnsupportedFormat;
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
    return kAudioErrUnsupportedFormat;
  }
  bool haveFormat = false, haveData = false;
  std::uint64_t dataSize = 0;
  std::uint16_t channels = 0, blockAlign = 0, bits = 0;
  std::uint32_t rate = 0;
  std::uint64_t pos = 12;
  // Ends once both chunks are found, in either order. The 8 bytes are a chunk's id and its size.
  while (pos + 8 <= fileSize && !(haveFormat && haveData)) {
    std::uint8_t ch[8];
    if (!readAt(fd, pos, ch, 8)) break;
    std::uint64_t size = le32(ch + 4);
    std::uint64_t body = pos + 8;
    // Cannot go below zero, since the loop condition keeps body within fileSize.
    std::uint64_t avail = fileSize - body;
    if (std::memcmp(ch, "fmt ", 4) == 0 && !haveFormat) {
      std::uint8_t f[40] = {};
      // A longer chunk is read only up to the 40 bytes of f; a shorter one leaves the rest of f
      // zero.
      std::size_t n = static_cast<std::size_t>(size < 40 ? size : 40);
      if (size < 16 || size > avail || !readAt(fd, body, f, n)) return kAudioErrUnsupportedFormat;
      std::uint16_t tag = le16(f);
      if (tag == kWaveFormatExtensible) {
        // The sub-format's first two bytes carry the plain format tag.
        if (n < 26) return kAudioErrUnsupportedFormat;
        tag = le16(f + 24);
      }
      if (tag != kWaveFormatPcm) return kAudioErrUnsupportedFormat;
      channels = le16(f + 2);
      rate = le32(f + 4);
      blockAlign = le16(f + 12);
      bits = le16(f + 14);
      haveFormat = true;
    } else if (std::memcmp(ch, "data", 4) == 0 && !haveData) {
      haveData = true;
      out->dataOffset = body;
      dataSize = size < avail ? size : avail;
    }
    // An odd size of 5 moves pos on by 8 + 5 + 1 = 14. The sum is 64-bit, so a 32-bit size near
    // its maximum cannot wrap it back into the file.
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat || !haveData) return kAudioErrUnsupportedFormat;
  if (channels < 1 || channels > kMaxChannels || (bits != 8 && bits != 16)) {
    return kAudioErrUnsupportedFormat;
  }
  // For 16-bit stereo blockAlign must be 2 x 2 = 4. With channels and bits checked above, this
  // also rules out a zero divisor here and in readPackets.
  if (blockAlign != channels * (bits / 8) || rate < kMinRate || rate > kMaxRate) {
    return kAudioErrUnsupportedFormat;
  }
  AudioStreamFormat& fmt = out->format;
  fmt.sampleRate = rate;
  fmt.formatId = kAudioFormatLinearPCM;
  // 8-bit WAV samples are unsigned, so only 16-bit ones get the signed flag.
  fmt.formatFlags = kAudioFormatFlagIsPacked | (bits == 16 ? kAudioFormatFlagIsSignedInteger : 0);
  fmt.bytesPerPacket = blockAlign;
  fmt.framesPerPacket = 1;
  fmt.bytesPerFrame = blockAlign;
  fmt.channelsPerFrame = channels;
  fmt.bitsPerChannel = bits;
  // A partial frame at the end is dropped: 10 bytes of 4-byte frames are 2 packets.
  out->packets = static_cast<std::int64_t>(dataSize / blockAlign);
  return kAudioOk;
}

}  // namespace

int AudioFile::open(const std::string& path, std::unique_ptr<AudioFile>* out) {
  if (!out) return kAudioErrBadArgument;
  out->reset();
  if (path.empty()) return kAudioErrNotFound;
  if (const std::string* kept = files().memoryFile(path)) {
    std::unique_ptr<AudioFile> file(new AudioFile());
    // A copy, so later reads do not depend on what files() still holds.
    file->memory_ = *kept;
    file->inMemory_ = true;
    Parsed parsed;
    Source src;
    src.memory = &file->memory_;
    int status = parseWav(src, file->memory_.size(), &parsed);
    if (status != kAudioOk) return status;
    file->format_ = parsed.format;
    file->dataOffset_ = parsed.dataOffset;
    file->packetCount_ = parsed.packets;
    *out = std::move(file);
    return kAudioOk;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kAudioErrNotFound;
  struct stat st {};
  // The parser takes st_size as its limit, which needs a regular file; directories and devices are
  // turned away.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kAudioErrNotFound;
  }
  Parsed parsed;
  Source src;
  src.fd = fd;
  int status = parseWav(src, static_cast<std::uint64_t>(st.st_size), &parsed);
  if (status != kAudioOk) {
    ::close(fd);
    return status;
  }
  std::unique_ptr<AudioFile> file(new AudioFile());
  // From here the object owns the descriptor and its destructor closes it; the failure paths above
  // close it themselves.
  file->fd_ = fd;
  file->format_ = parsed.format;
  file->dataOffset_ = parsed.dataOffset;
  file->packetCount_ = parsed.packets;
  *out = std::move(file);
  return kAudioOk;
}

AudioFile::~AudioFile() {
  if (fd_ >= 0) ::close(fd_);
}

int AudioFile::magicCookieSize(std::uint32_t* outSize) const {
  if (outSize) *outSize = 0;
  return kAudioErrNoProperty;
}

int AudioFile::magicCookie(std::uint32_t* ioSize, void*) const {
  if (ioSize) *ioSize = 0;
  return kAudioErrNoProperty;
}

int AudioFile::readPackets(std::int64_t startPacket, std::uint32_t* ioNumPackets, void* out,
                           std::uint32_t* ioNumBytes, AudioPacketDescription* descs) {
  if (!ioNumPackets || !ioNumBytes) {
    if (ioNumPackets) *ioNumPackets = 0;
    if (ioNumBytes) *ioNumBytes = 0;
    return kAudioErrBadArgument;
  }
  const std::uint32_t packetSize = format_.bytesPerPacket;
  std::uint64_t want = *ioNumPackets;
  // Counts whole packets and must come before *ioNumBytes is zeroed. A null out has room for none,
  // so a start inside the file then gives kAudioOk with 0 packets.
  std::uint64_t room = out ? *ioNumBytes / packetSize : 0;
  *ioNumPackets = 0;
  *ioNumBytes = 0;
  if (startPacket < 0 || startPacket >= packetCount_) return kAudioErrEndOfFile;
  std::uint64_t left = static_cast<std::uint64_t>(packetCount_ - startPacket);
  std::uint64_t n = want < left ? want : left;
  if (n > room) n = room;
  if (n == 0) return kAudioOk;
  std::uint64_t offset = dataOffset_ + static_cast<std::uint64_t>(startPacket) * packetSize;
  std::size_t bytes = static_cast<std::size_t>(n * packetSize);
  // Read what is there; a file cut short under us gives fewer packets.
  auto* p = static_cast<std::uint8_t*>(out);
  std::size_t got = 0;
  if (inMemory_) {
    std::size_t held = offset < memory_.size() ? memory_.size() - static_cast<std::size_t>(offset) : 0;
    got = bytes < held ? bytes : held;
    if (got > 0) std::memcpy(p, memory_.data() + offset, got);
  }
  while (!inMemory_ && got < bytes) {
    ssize_t r = ::pread(fd_, p + got, bytes - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  // Only whole packets count: 7 bytes read of 4-byte packets give 1, and the 3 left over in out
  // are not reported.
  n = got / packetSize;
  if (descs) {
    for (std::uint64_t i = 0; i < n; ++i) {
      // Offsets are relative to out, not to the file.
      descs[i].startOffset = static_cast<std::int64_t>(i * packetSize);
      descs[i].variableFramesInPacket = 0;
      descs[i].dataByteSize = packetSize;
    }
  }
  *ioNumPackets = static_cast<std::uint32_t>(n);
  *ioNumBytes = static_cast<std::uint32_t>(n * packetSize);
  // Zero here means the file no longer holds a whole packet at this offset or the read failed;
  // both are reported as the end.
  return n > 0 ? kAudioOk : kAudioErrEndOfFile;
}

}  // namespace host
