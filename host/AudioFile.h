#pragma once
// Sound files read packet by packet. Our own RIFF/WAV reader, used by both
// backends: 8-bit unsigned and 16-bit signed little-endian PCM. Anything else
// (MIDI, MP3, other WAV codings) does not open, so its player stays silent.
#include <cstdint>
#include <memory>
#include <string>

namespace host {

// Status of the audio calls: 0 is success. Callers of the audio services do
// not check results, so every failing call also zeroes its outputs.
enum AudioStatus : int {
  kAudioOk = 0,
  kAudioErrInvalidHandle = -50,
  kAudioErrBadArgument = -51,
  kAudioErrUnsupportedFormat = -52,
  kAudioErrNotFound = -53,
  kAudioErrEndOfFile = -54,
  kAudioErrRefused = -55,  // e.g. a buffer enqueued after a stop that plays out
  kAudioErrNoProperty = -56,
};

inline constexpr std::uint32_t kAudioFormatLinearPCM = 0x6C70636D;  // 'lpcm'

// Sample-format flags.
inline constexpr std::uint32_t kAudioFormatFlagIsFloat = 1u << 0;
inline constexpr std::uint32_t kAudioFormatFlagIsBigEndian = 1u << 1;
inline constexpr std::uint32_t kAudioFormatFlagIsSignedInteger = 1u << 2;
inline constexpr std::uint32_t kAudioFormatFlagIsPacked = 1u << 3;

// The data format of a stream (40 bytes). A field of 0 means "varies" (bytes
// or frames per packet of compressed formats) or "unknown".
struct AudioStreamFormat {
  double sampleRate = 0;
  std::uint32_t formatId = 0;
  std::uint32_t formatFlags = 0;
  std::uint32_t bytesPerPacket = 0;
  std::uint32_t framesPerPacket = 0;
  std::uint32_t bytesPerFrame = 0;
  std::uint32_t channelsPerFrame = 0;
  std::uint32_t bitsPerChannel = 0;
  std::uint32_t reserved = 0;
};
static_assert(sizeof(AudioStreamFormat) == 40);

// Where one packet of a variable-size format lies in a buffer (16 bytes).
struct AudioPacketDescription {
  std::int64_t startOffset = 0;
  std::uint32_t variableFramesInPacket = 0;
  std::uint32_t dataByteSize = 0;
};
static_assert(sizeof(AudioPacketDescription) == 16);

class AudioFile {
 public:
  // kAudioErrNotFound when the file cannot be read, kAudioErrUnsupportedFormat
  // when it is not a WAV file we decode; *out is empty then.
  static int open(const std::string& path, std::unique_ptr<AudioFile>* out);
  ~AudioFile();
  AudioFile(const AudioFile&) = delete;
  AudioFile& operator=(const AudioFile&) = delete;

  const AudioStreamFormat& dataFormat() const { return format_; }
  // The largest packet of the file, in bytes.
  std::uint32_t packetSizeUpperBound() const { return format_.bytesPerPacket; }
  std::int64_t packetCount() const { return packetCount_; }
  // PCM has no magic cookie: always kAudioErrNoProperty with a size of 0.
  int magicCookieSize(std::uint32_t* outSize) const;
  int magicCookie(std::uint32_t* ioSize, void* out) const;

  // Reads up to *ioNumPackets packets from `startPacket` into `out`, never
  // more than *ioNumBytes bytes (the room in `out`). On return both hold what
  // was read; 0 packets and kAudioErrEndOfFile past the last packet. `descs`,
  // when given, receives one description per packet read.
  int readPackets(std::int64_t startPacket, std::uint32_t* ioNumPackets, void* out,
                  std::uint32_t* ioNumBytes, AudioPacketDescription* descs);

 private:
  AudioFile() = default;
  int fd_ = -1;
  // A file kept in memory (host::Files::memoryFile): its bytes, no descriptor.
  bool inMemory_ = false;
  std::string memory_;
  AudioStreamFormat format_;
  std::uint64_t dataOffset_ = 0;
  std::int64_t packetCount_ = 0;
};

}  // namespace host
