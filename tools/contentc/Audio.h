#pragma once
// The game's sounds: effects synthesised from short descriptions (".sound"
// files) and music composed as note sources (".song" files), rendered
// through a General MIDI SoundFont. Both become 16-bit PCM WAV files, the
// sound index "/audio" and the DB_SOUND_GROUPS table.
//
// An effect:
//   effect SLOT NAME priority P groups G...
//     tone WAVE START LENGTH [freq A>B] [exp] [level L] [attack A] [decay D]
//          [release R] [vibrato RATE DEPTH] [lowpass F[>F2]] [highpass F]
//     noise START LENGTH [level ...] (the same envelope and filter keys)
//   effect SLOT NAME shares SLOT2 priority P groups G...  (plays SLOT2's file)
// WAVE is sine, square, triangle or saw; times are seconds, frequencies Hz.
// Every effect is brought to one peak, 0.42 of full scale, every song to one
// loudness with its peaks held under 0.54, so that one music and one effect
// sum under full scale; "peak F" after the slot and name asks for another
// peak (0.05 to 1), and the compiler refuses a set whose loudest music and
// loudest effect together pass full scale.
//
// A song (one per file):
//   song SLOT NAME priority P groups G...
//   tempo BPM
//   instrument PART program N [volume V] [pan P] [velocity V] [reverb R]
//   pattern NAME bars N
//     PART notes...     pitch + optional /duration (c5/8, f#4/4., r/16,
//                       c4+e4+g4/2 a chord); a note without one keeps the
//                       previous duration
//     drum KIT steps    sixteenth steps: x hit, o soft hit, . rest
//   play NAME NAME ...  the loop, in order
#include <cstdint>
#include <string>
#include <vector>

#include "contentc/Model.h"

namespace contentc {

struct SoundSource {
  std::string file;
  std::string text;
};

struct SoundFile {
  std::string name;  // bundle file name, "au7.wav"
  std::vector<std::uint8_t> bytes;
};

struct CompiledSounds {
  std::vector<Diagnostic> diagnostics;
  std::vector<std::uint8_t> index;  // "/audio"
  std::vector<SoundFile> files;
  TableDef groups;  // DB_SOUND_GROUPS, one row per slot
  bool ok() const { return diagnostics.empty(); }
};

struct SoundOptions {
  // The product: every slot the game requests must be there.
  bool complete = false;
  std::string soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  int sampleRate = 22050;
  // Off: only the checks, the index and the group table; no sound files.
  bool render = true;
};

// Sources in any order; songs are rendered only when there are no faults.
CompiledSounds compileSounds(const std::vector<SoundSource>& sources, const SoundOptions& options);

// Every *.sound and *.song file of dir, in name order.
bool readSoundSources(const std::string& dir, std::vector<SoundSource>& out, std::vector<Diagnostic>& diagnostics);

// A mono or stereo 16-bit PCM WAV file.
std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples, int rate, int channels);

// The slots the game requests, by channel.
const std::vector<int>& requestedMusicSlots();
const std::vector<int>& requestedEffectSlots();

}  // namespace contentc
