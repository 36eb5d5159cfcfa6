#pragma once
// The sound index "/audio" and the names of the sound files, shared by the
// game's reader and the content compiler's writer. Depends on nothing but
// the language.
//
// Layout, big-endian:
//   3 bytes   header, never interpreted
//   1 byte    unsigned slot count N (at most SLOT_COUNT)
//   N entries, slot 0 first: one byte 0 for an empty slot, or 7 bytes
//             present, looped, channel, file type, priority, manipulable,
//             signed object index (-1 or the slot itself: its own file;
//             otherwise an earlier present slot whose file it plays)
// Sound file names: FILE_PREFIX + decimal object index + the suffix of the
// file type ("/au7.wav").
#include <cstddef>
#include <cstdint>

namespace audioformat {

inline constexpr char INDEX_NAME[] = "/audio";
inline constexpr char FILE_PREFIX[] = "/au";

inline constexpr int HEADER_BYTES = 3;
inline constexpr int SLOT_COUNT = 33;
inline constexpr int EMPTY_ENTRY_BYTES = 1;
inline constexpr int ENTRY_BYTES = 7;
inline constexpr int OWN_FILE = -1;

// Channels: a sound's type.
inline constexpr int CHANNEL_EFFECTS = 0;
inline constexpr int CHANNEL_MUSIC = 1;
inline constexpr int CHANNEL_AMBIENCE = 2;
inline constexpr int CHANNEL_COUNT = 3;

// File types.
inline constexpr int AUDIO_FILE_MIDI = 1;
inline constexpr int AUDIO_FILE_WAV = 2;
inline constexpr int AUDIO_FILE_MP3 = 3;

// Null for a file type without one.
inline const char* fileSuffix(int fileType) {
  switch (fileType) {
    case AUDIO_FILE_MIDI: return ".mid";
    case AUDIO_FILE_WAV: return ".wav";
    case AUDIO_FILE_MP3: return ".mp3";
    default: return nullptr;
  }
}

inline const char* contentType(int fileType) {
  switch (fileType) {
    case AUDIO_FILE_MIDI: return "audio/midi";
    case AUDIO_FILE_WAV: return "audio/x-wav";
    case AUDIO_FILE_MP3: return "audio/mpeg";
    default: return nullptr;
  }
}

// The sound files the game reads: 16-bit signed little-endian PCM WAV.
inline constexpr int WAV_BITS = 16;

struct Entry {
  bool present = false;
  bool looped = false;
  int channel = 0;
  int fileType = 0;
  int priority = 0;
  bool manipulable = false;
  int objectIndex = OWN_FILE;  // as stored
  // Byte position just after the entry in the index.
  int end = 0;
};

struct Index {
  Entry slots[SLOT_COUNT];
  int count = 0;  // slots the index describes, at most SLOT_COUNT
};

// Reads an index. Null when it could be read; otherwise what is wrong.
// Entries past SLOT_COUNT are not read (the count is held to SLOT_COUNT).
// Values the game cannot use are not refused here: the caller decides.
inline const char* readIndex(const std::uint8_t* data, std::size_t length, Index& out) {
  out = Index{};
  if (length < static_cast<std::size_t>(HEADER_BYTES + 1)) return "it is shorter than its 4-byte header";
  int n = data[HEADER_BYTES];
  if (n > SLOT_COUNT) n = SLOT_COUNT;
  std::size_t p = HEADER_BYTES + 1;
  for (int i = 0; i < n; ++i) {
    if (p >= length) return "it is cut off before the entry of a slot";
    Entry& e = out.slots[i];
    if (data[p] == 0) {
      p += EMPTY_ENTRY_BYTES;
      e.end = static_cast<int>(p);
      continue;
    }
    if (p + ENTRY_BYTES > length) return "it is cut off inside the entry of a slot";
    e.present = true;
    e.looped = data[p + 1] != 0;
    e.channel = data[p + 2];
    e.fileType = data[p + 3];
    e.priority = data[p + 4];
    e.manipulable = data[p + 5] != 0;
    e.objectIndex = static_cast<std::int8_t>(data[p + 6]);
    p += ENTRY_BYTES;
    e.end = static_cast<int>(p);
  }
  out.count = n;
  return nullptr;
}

// A slot as the game uses it.
struct Slot {
  bool present = false;
  bool looped = false;
  int channel = 0;
  int fileType = 0;
  int priority = 0;
  bool manipulable = false;
  int objectIndex = 0;  // the slot whose file it plays: itself or an earlier slot
  // Byte position after the entry of the slot whose file it plays.
  int offset = 0;
};

struct Resolved {
  Slot slots[SLOT_COUNT];
  // Bit i: slot i was left out, having a channel or file type the game lacks.
  std::uint64_t dropped = 0;
  // Bit i: slot i shared a slot that is absent or not earlier, and plays its
  // own file instead.
  std::uint64_t unshared = 0;
};

// Gives each present entry its file: -1 or its own index for its own file,
// else an earlier present slot's, whose offset it takes.
inline void resolveSlots(const Index& index, Resolved& out) {
  out = Resolved{};
  for (int i = 0; i < index.count; ++i) {
    const Entry& e = index.slots[i];
    if (!e.present) continue;
    if (e.channel >= CHANNEL_COUNT || !fileSuffix(e.fileType)) {
      out.dropped |= std::uint64_t{1} << i;
      continue;
    }
    Slot& s = out.slots[i];
    s.present = true;
    s.looped = e.looped;
    s.channel = e.channel;
    s.fileType = e.fileType;
    s.priority = e.priority;
    s.manipulable = e.manipulable;
    s.objectIndex = i;
    s.offset = e.end;
    if (e.objectIndex == OWN_FILE || e.objectIndex == i) continue;
    if (e.objectIndex >= 0 && e.objectIndex < i && out.slots[e.objectIndex].present) {
      s.objectIndex = e.objectIndex;
      s.offset = out.slots[e.objectIndex].offset;
    } else {
      out.unshared |= std::uint64_t{1} << i;
    }
  }
}

}  // namespace audioformat
