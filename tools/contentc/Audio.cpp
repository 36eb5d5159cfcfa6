/*
 * Turns text descriptions of sound effects and songs into 16-bit mono WAV files, a byte index of
 * the sound slots and a table of their resource group masks. Each source runs through its own
 * SoundParser, and they all append to one list of slots, so clashes between sources are seen.
 * compileSounds then checks how slots refer to one another and builds only if result.ok() still
 * holds. Effects are computed sample by sample from their layers, while songs are played through
 * FluidSynth. Both are scaled to a peak budget before encoding, and problems are collected as
 * diagnostics with a location.
 */
#include "contentc/Audio.h"
#include "contentc/Groups.h"
#include "contentc/Numbers.h"
#include "contentc/SourceFile.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/AudioFormat.h"

namespace contentc {

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Headroom: the mixer clamps its sum, so the loudest music and the loudest
// effect together must stay under full scale, or an effect over a loud bar
// clicks. Each sound is brought to its kind's peak (a source may ask for
// another with "peak"); a long loud effect is held to an effect loudness;
// music is brought to one loudness, its rare peaks rounded off above a knee
// so that none passes its peak.
constexpr double kMusicPeak = 0.54;
// With the music's 0.54 this adds up to 0.96 of full scale, so the two defaults can sound together
// with a little to spare. Raising either one eats into that margin.
constexpr double kEffectPeak = 0.42;
// Below its peak by these shares, a song's loudness and the knee of its
// limiter, and the loudness an effect is held to.
constexpr double kMusicRmsShare = 0.157;
// For a song at the default peak the limiter starts to bend at 0.54 * 0.79, about 0.427 of full
// scale.
constexpr double kMusicKneeShare = 0.79;
// An effect with the default peak is held to an RMS of 0.42 * 0.28, about 0.118.
constexpr double kEffectRmsShare = 0.28;
// A song's peaks are lifted at most this far past its peak by its gain.
constexpr double kMusicMaxOvershoot = 1.6;
// The step is a sixteenth note, so a bar is four quarter notes. parseDuration and stepSample rest
// on the same step, and changing this alone would break both.
constexpr int kStepsPerBar = 16;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One tone or noise burst of an effect. Times are in seconds from the start of the effect and
// frequencies in Hz. Layers may overlap, and synthesise adds them together.
struct Layer {
  Location where;
  Wave wave = Wave::Sine;
  double start = 0;
  double length = 0;
  double freqFrom = 440;
  double freqTo = 440;
  bool expSweep = false;
  double level = 1;
  double attack = 0.002;
  double decay = 0;  // 0: hold until the release
  double release = 0.01;
  double vibratoRate = 0;
  // A share of the current frequency: 0.05 swings the pitch 5 percent up and down.
  double vibratoDepth = 0;
  double lowpassFrom = 0;  // 0: none
  double lowpassTo = 0;
  // Cutoff in Hz; 0 means no highpass. Unlike the lowpass it stays fixed for the whole layer.
  double highpass = 0;
};

// A note within a pattern, counted in sixteenth steps from the pattern's start. The tempo is
// applied only when the song is rendered.
struct Note {
  int step = 0;
  int length = 0;  // steps
  int key = 0;
  int velocity = 0;
};

struct Part {
  std::string name;
  int channel = 0;
  int program = 0;
  int volume = 100;
  int pan = 64;
  // Copied into each note when the part's line is parsed, while volume, pan and reverb are set
  // once on the channel. A velocity of 0 makes the part silent, since renderSong sends such a note
  // as a note-off.
  int velocity = 96;
  int reverb = 40;
};

// A named block of music that "play" can repeat. Each note is stored with its MIDI channel, 9 for
// drums, so the renderer needs no lookup from note to part.
struct Pattern {
  Location where;
  std::string name;
  int bars = 1;
  // Per part (or drums, key -1) the notes, steps from the pattern's start.
  std::vector<std::pair<int, Note>> notes;  // part channel, note
};

// A parsed sound of either kind; the music flag decides whether the layers or the song fields
// below are used. A Slot is added to the list once its header line is accepted, and later lines
// fill it in.
struct Slot {
  Location where;
  int slot = -1;
  std::string name;
  bool music = false;
  int priority = 0;
  int groups = 0;
  // The slot whose file this effect plays, or -1 when it has a file of its own.
  int shares = -1;
  double peak = 0;  // share of full scale; 0: the kind's own
  std::vector<Layer> layers;  // effects
  // Songs
  int tempo = 120;
  std::vector<Part> parts;
  std::vector<Pattern> patterns;
  // Pattern names in playing order. A name may occur more than once.
  std::vector<std::string> order;
};


// Drum words and their General MIDI percussion keys. They are played on channel 9, where the key
// picks an instrument of the kit and not a pitch.
const std::map<std::string, int>& drumKeys() {
  static const std::map<std::string, int> keys = {
      {"kick", 36},   {"kick2", 35},   {"snare", 38},  {"rim", 37},     {"clap", 39},    {"hat", 42},
      {"pedal", 44},  {"open", 46},    {"crash", 49},  {"ride", 51},    {"tom1", 50},    {"tom2", 47},
      {"tom3", 43},   {"tamb", 54},    {"cowbell", 56}, {"shaker", 70}, {"clave", 75},   {"block", 76},
      {"bongo", 60},  {"bongo2", 61},  {"conga", 63},  {"conga2", 64},  {"triangle", 81}, {"snap", 40},
  };
  return keys;
}

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// Accepts a word only if strtod consumes all of it, so "3x" is refused, as are "inf", "nan" and
// values that overflow to infinity.
std::optional<double> number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Digits only: "1e1" or "2.0" is no count, slot or key.
std::optional<int> integer(const std::string& s) {
  auto v = readWhole(s);
  // The bound keeps the value within the range of int for the cast below.
  if (!v || std::llabs(*v) > 1000000000) return std::nullopt;
  return static_cast<int>(*v);
}

// "c5", "f#4", "bb3": a MIDI key, or -1.
int parsePitch(const std::string& p) {
  if (p.size() < 2) return -1;
  // Semitones above the C that starts the octave. A and B stand at 9 and 11 because octave numbers
  // change at C, not at A.
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(p[0])));
  if (letter < 'a' || letter > 'g') return -1;
  int key = base[letter - 'a'];
  size_t i = 1;
  if (p[i] == '#') {
    ++key;
    ++i;
  } else if (p[i] == 'b' && i + 1 < p.size()) {
    // A 'b' in second place is a flat only when something follows it. "bb3" gives 11 - 1 = 10 and
    // then (3 + 1) * 12 + 10 = 58, while "b3" has its octave there and gives 59.
    --key;
    ++i;
  }
  auto octave = integer(p.substr(i));
  if (!octave || *octave < 0 || *octave > 8) return -1;
  // The offset of one octave makes "c4" key 60, the usual middle C, and "c5" key 72.
  int midi = (*octave + 1) * 12 + key;
  return midi >= 0 && midi <= 127 ? midi : -1;
}

// "/8" sixteenth steps of a duration, or 0.
int parseDuration(const std::string& d) {
  bool dotted = !d.empty() && d.back() == '.';
  auto n = integer(dotted ? d.substr(0, d.size() - 1) : d);
  if (!n) return 0;
  int steps = 0;
  switch (*n) {
    case 1: steps = 16; break;
    case 2: steps = 8; break;
    case 4: steps = 4; break;
    case 8: steps = 2; break;
    case 16: steps = 1; break;
    default: return 0;
  }
  if (dotted) {
    // A dotted sixteenth would last one and a half steps, which the grid cannot hold. The longer
    // values stay whole: "8." is 3 steps, "4." is 6 and "1." is 24.
    if (steps == 1) return 0;
    steps = steps * 3 / 2;
  }
  return steps;
}

// Reads one source line by line, each line being a complete statement. The current sound and the
// open pattern carry over from line to line, but not from source to source, so each source has to
// start with its own "effect" or "song".
class SoundParser {
 public:
  SoundParser(const SoundSource& source, std::vector<Slot>& slots, std::vector<Diagnostic>& diagnostics)
      : source_(source), slots_(slots), diagnostics_(diagnostics) {}

  void run() {
    std::istringstream in(source_.text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      where_ = Location{source_.file, number};
      // A comment starts at a '#' that begins a word ("f#4" is a pitch).
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
          line.erase(i);
          break;
        }
      }
      // Splitting on white space also drops the carriage return of a file with Windows line ends.
      words_ = splitWords(line);
      if (words_.empty()) continue;
      statement();
    }
  }

 private:
  // Records the message at the current line and returns nothing, so a handler can leave with
  // "return fail(...)". Parsing goes on with the next line, and one run can report several
  // mistakes.
  void fail(const std::string& message) { diagnostics_.push_back(Diagnostic{where_, message}); }

  // The current sound is kept as an index because a push_back on the list may move its elements.
  // The pointer returned here is good only until the next header adds a slot.
  Slot* current() { return slotIndex_ >= 0 ? &slots_[static_cast<size_t>(slotIndex_)] : nullptr; }

  void statement() {
    const std::string& k = words_[0];
    if (k == "effect" || k == "song") return header(k == "song");
    Slot* s = current();
    if (!s) return fail("\"" + k + "\" before any effect or song");
    if (!s->music) {
      if (k == "tone" || k == "noise") return layer(*s, k == "noise");
      return fail("unexpected \"" + k + "\" in an effect");
    }
    if (k == "tempo") return tempo(*s);
    if (k == "instrument") return instrument(*s);
    if (k == "pattern") return pattern(*s);
    if (k == "play") return play(*s);
    if (k == "drum") return drum(*s);
    // Any other first word in a song must be a part that an earlier "instrument" line declared.
    // The reference passed on stays valid because notes adds to the patterns and leaves the parts
    // alone.
    for (const Part& p : s->parts) {
      if (p.name == k) return notes(*s, p);
    }
    fail("unknown part \"" + k + "\"");
  }

  // Builds the slot on the side and appends it only when the whole line is good. The search for a
  // duplicate slot runs over the shared list, so it also finds one from a source parsed earlier.
  void header(bool music) {
    if (words_.size() < 3) return fail("expected \"" + words_[0] + " SLOT NAME ...\"");
    auto slot = integer(words_[1]);
    if (!slot || *slot < 0 || *slot >= audioformat::SLOT_COUNT) {
      return fail("a sound slot is 0 to " + std::to_string(audioformat::SLOT_COUNT - 1));
    }
    for (const Slot& other : slots_) {
      if (other.slot == *slot) {
        return fail("slot " + words_[1] + " is already \"" + other.name + "\" at " + other.where.file + ":" +
                    std::to_string(other.where.line));
      }
    }
    Slot s;
    s.where = where_;
    s.slot = *slot;
    s.name = words_[2];
    s.music = music;
    size_t i = 3;
    while (i < words_.size()) {
      const std::string& key = words_[i++];
      // An option with its value missing at the end of the line fails these size tests and drops
      // to the "bad option" message. So does "shares" on a song.
      if (key == "priority" && i < words_.size()) {
        auto p = integer(words_[i++]);
        if (!p || *p < 0 || *p > 255) return fail("a priority is 0 to 255");
        s.priority = *p;
      } else if (key == "shares" && i < words_.size() && !music) {
        auto p = integer(words_[i++]);
        if (!p || *p < 0 || *p >= audioformat::SLOT_COUNT) {
          return fail("\"shares\" needs a slot number 0 to " + std::to_string(audioformat::SLOT_COUNT - 1));
        }
        s.shares = *p;
      } else if (key == "peak" && i < words_.size()) {
        auto p = number(words_[i++]);
        if (!p || *p < 0.05 || *p > 1) return fail("a peak is 0.05 to 1 of full scale");
        s.peak = *p;
      } else if (key == "groups") {
        // Takes words for as long as they are group names and leaves the first other word to the
        // outer loop as the next option. A misspelt group is therefore reported as a bad option.
        while (i < words_.size()) {
          auto g = resourceGroupNames().find(words_[i]);
          if (g == resourceGroupNames().end()) break;
          s.groups |= g->second;
          ++i;
        }
      } else {
        return fail("bad option \"" + key + "\"");
      }
    }
    if (s.groups == 0) return fail("a sound needs at least one resource group, or it never loads");
    slots_.push_back(s);
    slotIndex_ = static_cast<int>(slots_.size()) - 1;
  }

  // Reads the word at i as a number, moves i past it and checks it against the inclusive limits.
  // On failure it has already reported, and out keeps its old value, so callers just stop.
  bool value(size_t& i, double& out, double lo, double hi, const std::string& key) {
    if (i >= words_.size()) {
      fail("\"" + key + "\" needs a value");
      return false;
    }
    auto v = number(words_[i++]);
    if (!v || *v < lo || *v > hi) {
      fail("\"" + key + "\" is " + std::to_string(lo) + " to " + std::to_string(hi));
      return false;
    }
    out = *v;
    return true;
  }

  bool range(size_t& i, double& from, double& to, const std::string& key) {
    if (i >= words_.size()) {
      fail("\"" + key + "\" needs a value");
      return false;
    }
    std::string w = words_[i++];
    // "200>800" runs from 200 to 800. Without an arrow the position is npos, substr takes the
    // whole word, and the single number serves as both ends.
    size_t arrow = w.find('>');
    auto a = number(w.substr(0, arrow));
    auto b = arrow == std::string::npos ? a : number(w.substr(arrow + 1));
    // The lower limit matters beyond taste: synthesise divides by the first frequency and raises
    // the ratio of the two to a power, which a zero would break.
    if (!a || !b || *a < 10 || *b < 10 || *a > 10000 || *b > 10000) {
      fail("\"" + key + "\" is a frequency of 10 to 10000 Hz, or A>B");
      return false;
    }
    from = *a;
    to = *b;
    return true;
  }

  void layer(Slot& s, bool noise) {
    Layer l;
    l.where = where_;
    size_t i = 1;
    if (noise) {
      l.wave = Wave::Noise;
    } else {
      static const std::map<std::string, Wave> waves = {
          {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle}, {"saw", Wave::Saw}};
      if (words_.size() < 2 || !waves.count(words_[1])) return fail("a tone is sine, square, triangle or saw");
      l.wave = waves.at(words_[1]);
      i = 2;
    }
    // Start and length are positional and come before the named options. The lower limit on the
    // length also keeps synthesise from dividing by zero when it works out how far along the layer
    // it is.
    if (!value(i, l.start, 0, 10, "start") || !value(i, l.length, 0.005, 10, "length")) return;
    while (i < words_.size()) {
      const std::string& key = words_[i++];
      bool ok = true;
      if (key == "freq") ok = range(i, l.freqFrom, l.freqTo, key);
      else if (key == "exp") l.expSweep = true;
      else if (key == "level") ok = value(i, l.level, 0, 4, key);
      else if (key == "attack") ok = value(i, l.attack, 0, 10, key);
      else if (key == "decay") ok = value(i, l.decay, 0, 10, key);
      else if (key == "release") ok = value(i, l.release, 0, 10, key);
      else if (key == "vibrato") ok = value(i, l.vibratoRate, 0, 100, key) && value(i, l.vibratoDepth, 0, 1, key);
      else if (key == "lowpass") ok = range(i, l.lowpassFrom, l.lowpassTo, key);
      else if (key == "highpass") { double unused = 0; ok = range(i, l.highpass, unused, key); }
      else return fail("bad layer option \"" + key + "\"");
      if (!ok) return;
    }
    // The small tolerance allows for binary rounding: 0.1 + 0.2 comes out just above 0.3 and would
    // otherwise be refused for a layer of 0.3. The defaults add up to 0.012 s, so a shorter layer
    // must set its own attack or release.
    if (l.attack + l.release > l.length + 1e-9) return fail("attack and release are longer than the layer");
    s.layers.push_back(l);
  }

  // One tempo holds for the whole song, wherever the line stands. If there are several, the last
  // one counts.
  void tempo(Slot& s) {
    auto t = words_.size() == 2 ? integer(words_[1]) : std::nullopt;
    if (!t || *t < 40 || *t > 240) return fail("a tempo is 40 to 240 beats a minute");
    s.tempo = *t;
  }

  void instrument(Slot& s) {
    if (words_.size() < 4 || words_[2] != "program") return fail("expected \"instrument PART program N ...\"");
    Part p;
    p.name = words_[1];
    // A line starting with "drum" is taken as a drum line before part names are looked at, and a
    // name such as "c5" would read like a note.
    if (p.name == "drum" || parsePitch(p.name) >= 0) return fail("\"" + p.name + "\" cannot name a part");
    for (const Part& other : s.parts) {
      if (other.name == p.name) return fail("part \"" + p.name + "\" is already defined");
    }
    auto program = integer(words_[3]);
    if (!program || *program < 0 || *program > 127) return fail("a program is 0 to 127");
    p.program = *program;
    for (size_t i = 4; i < words_.size(); i += 2) {
      if (i + 1 >= words_.size()) return fail("\"" + words_[i] + "\" needs a value");
      auto v = integer(words_[i + 1]);
      if (!v || *v < 0 || *v > 127) return fail("\"" + words_[i] + "\" is 0 to 127");
      if (words_[i] == "volume") p.volume = *v;
      else if (words_[i] == "pan") p.pan = *v;
      else if (words_[i] == "velocity") p.velocity = *v;
      else if (words_[i] == "reverb") p.reverb = *v;
      else return fail("bad instrument option \"" + words_[i] + "\"");
    }
    // Channel 9 is the drum kit's.
    int channel = static_cast<int>(s.parts.size());
    // The first nine parts get channels 0 to 8, the tenth skips to 10 and the fifteenth gets 15. A
    // sixteenth would need channel 16, which MIDI does not have.
    if (channel >= 9) ++channel;
    if (channel > 15) return fail("a song has at most 15 instruments");
    p.channel = channel;
    s.parts.push_back(p);
  }

  Pattern* openPattern(Slot& s) {
    // The empty test also covers a new song that follows one already closed by "play": it has no
    // patterns yet, whatever patternClosed_ still says. A null result has already been reported.
    if (s.patterns.empty() || patternClosed_) {
      fail("notes outside a pattern");
      return nullptr;
    }
    return &s.patterns.back();
  }

  void pattern(Slot& s) {
    if (words_.size() != 4 || words_[2] != "bars") return fail("expected \"pattern NAME bars N\"");
    for (const Pattern& p : s.patterns) {
      if (p.name == words_[1]) return fail("pattern \"" + words_[1] + "\" is already defined");
    }
    auto bars = integer(words_[3]);
    if (!bars || *bars < 1 || *bars > 16) return fail("a pattern is 1 to 16 bars");
    Pattern p;
    p.where = where_;
    p.name = words_[1];
    p.bars = *bars;
    s.patterns.push_back(p);
    // Opens the new pattern for notes, also after an earlier "play". Part and drum lines go to the
    // newest pattern until "play" closes it.
    patternClosed_ = false;
  }

  void notes(Slot& s, const Part& part) {
    Pattern* p = openPattern(s);
    if (!p) return;
    int step = 0;
    // Each line starts with quarter notes, and a duration given with a note holds until the next
    // one. "c4/8 d4 e4/4" places notes at steps 0, 2 and 4 with lengths 2, 2 and 4, and ends at
    // step 8.
    int duration = 4;
    for (size_t i = 1; i < words_.size(); ++i) {
      std::string w = words_[i];
      // Bar lines are for the reader only; where they stand is not checked.
      if (w == "|") continue;
      size_t slash = w.find('/');
      if (slash != std::string::npos) {
        duration = parseDuration(w.substr(slash + 1));
        if (duration == 0) return fail("bad duration in \"" + w + "\"");
        w.erase(slash);
      }
      if (w != "r") {
        std::vector<int> keys;
        std::stringstream chord(w);
        std::string pitch;
        while (std::getline(chord, pitch, '+')) {
          int key = parsePitch(pitch);
          if (key < 0) return fail("bad pitch \"" + pitch + "\"");
          keys.push_back(key);
        }
        // The keys of a chord such as "c4+e4+g4" share one start and one length. They are added
        // only after all of them have parsed, and step then advances once for the chord.
        for (int key : keys) p->notes.push_back({part.channel, Note{step, duration, key, part.velocity}});
      }
      step += duration;
    }
    // A line has to fill its pattern exactly, 32 steps for two bars, so a dropped note or rest is
    // noticed and rests must be written out. Each line counts from step 0, so two lines for one
    // part sound together.
    if (step != p->bars * kStepsPerBar) {
      fail("part " + part.name + " fills " + std::to_string(step) + " sixteenths of pattern " + p->name +
           "'s " + std::to_string(p->bars * kStepsPerBar));
    }
  }

  void drum(Slot& s) {
    Pattern* p = openPattern(s);
    if (!p) return;
    if (words_.size() < 3) return fail("expected \"drum KIT steps\"");
    auto kit = drumKeys().find(words_[1]);
    if (kit == drumKeys().end()) return fail("unknown drum \"" + words_[1] + "\"");
    std::string steps;
    // Joins the words, so the grid can be written in groups: "x... x... x... x..." is one bar of
    // 16 steps.
    for (size_t i = 2; i < words_.size(); ++i) steps += words_[i];
    if (static_cast<int>(steps.size()) != p->bars * kStepsPerBar) {
      return fail("drum " + words_[1] + " has " + std::to_string(steps.size()) + " steps for " +
                  std::to_string(p->bars * kStepsPerBar));
    }
    for (size_t i = 0; i < steps.size(); ++i) {
      char c = steps[i];
      if (c == '.') continue;
      if (c != 'x' && c != 'o') return fail("a drum step is x, o or .");
      // An 'x' is a strong hit and an 'o' a soft one. Both last one step.
      p->notes.push_back({9, Note{static_cast<int>(i), 1, kit->second, c == 'x' ? 110 : 70}});
    }
  }

  // Appends to the order, so a long song can use several "play" lines. Only patterns defined by
  // now are accepted, and renderSong relies on that when it looks the names up.
  void play(Slot& s) {
    patternClosed_ = true;
    for (size_t i = 1; i < words_.size(); ++i) {
      bool known = false;
      for (const Pattern& p : s.patterns) known = known || p.name == words_[i];
      if (!known) return fail("unknown pattern \"" + words_[i] + "\"");
      s.order.push_back(words_[i]);
    }
  }

  const SoundSource& source_;
  std::vector<Slot>& slots_;
  std::vector<Diagnostic>& diagnostics_;
  Location where_;
  std::vector<std::string> words_;
  int slotIndex_ = -1;
  bool patternClosed_ = false;
};

// ---------------------------------------------------------------------------
// Effects

// Smooths a wave's jump over one sample either side, so square and saw
// waves do not fold their overtones back down at this low rate.
double polyBlep(double t, double dt) {
  // Just after the jump: the correction starts at -1 and returns to 0 one sample later. Here t is
  // the phase from 0 to 1 and dt the phase covered by one sample.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  // Just before the jump: it rises from 0 to 1. For a square wave going from -1 to 1, both sides
  // then meet at 0, the middle of the step.
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// Mixes the layers into one buffer as long as the latest layer end. The level is not limited here;
// compileSounds measures the result and scales it.
std::vector<double> synthesise(const Slot& s, int rate) {
  double total = 0;
  for (const Layer& l : s.layers) total = std::max(total, l.start + l.length);
  std::vector<double> out(static_cast<size_t>(std::ceil(total * rate)) + 1, 0.0);
  // Seeding from the slot number gives the same noise on each build, yet a different start for
  // each slot. The generator runs on from layer to layer, so two noise layers do not repeat each
  // other.
  std::uint32_t seed = 0x9E3779B9u ^ static_cast<std::uint32_t>(s.slot * 7919);
  for (const Layer& l : s.layers) {
    size_t first = static_cast<size_t>(std::lround(l.start * rate));
    size_t count = static_cast<size_t>(std::lround(l.length * rate));
    double phase = 0;
    double low = 0;
    double highLow = 0;
    // Start and length are rounded to samples separately, so the end is checked against the buffer
    // as well.
    for (size_t n = 0; n < count && first + n < out.size(); ++n) {
      double t = static_cast<double>(n) / rate;
      double x = t / l.length;
      // An exponential sweep covers equal musical intervals in equal times. Halfway from 200 to
      // 800 Hz it is at 400, where the linear sweep is at 500.
      double f = l.expSweep ? l.freqFrom * std::pow(l.freqTo / l.freqFrom, x) : l.freqFrom + (l.freqTo - l.freqFrom) * x;
      if (l.vibratoRate > 0) f *= 1 + l.vibratoDepth * std::sin(2 * kPi * l.vibratoRate * t);
      // No more than half a cycle per sample can be represented. The cap also keeps the two zones
      // of polyBlep from overlapping.
      double dt = std::min(f / rate, 0.5);
      // The phase is summed step by step rather than computed from the time, so it stays
      // continuous, without clicks, while a sweep or vibrato changes the frequency.
      phase += dt;
      phase -= std::floor(phase);
      double v = 0;
      switch (l.wave) {
        case Wave::Sine: v = std::sin(2 * kPi * phase); break;
        case Wave::Square: {
          // The phase moved by half a cycle reaches 0 where the square wave falls, so the same
          // correction can be subtracted at that edge.
          double half = phase + 0.5 - std::floor(phase + 0.5);
          v = 0.8 * ((phase < 0.5 ? 1 : -1) + polyBlep(phase, dt) - polyBlep(half, dt));
          break;
        }
        // Runs from -1 at phase 0 up to 1 at 0.5 and back. It has no jump, so it needs no
        // correction.
        case Wave::Triangle: v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; break;
        // The saw drops from 1 to -1 when the phase wraps, the reverse of the square's rise, so
        // the correction is subtracted.
        case Wave::Saw: v = 2 * phase - 1 - polyBlep(phase, dt); break;
        case Wave::Noise:
          seed = seed * 1664525u + 1013904223u;
          // Uses the upper 24 bits of the seed: 0 to 16777215 becomes -1 up to just under 1. The
          // layer's frequency has no effect on noise.
          v = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
          break;
      }
      if (l.lowpassFrom > 0) {
        // The cutoff moves exponentially whether or not the layer has "exp": from 500 to 2000 Hz
        // it passes 1000 halfway. The filter is a one-pole smoother, and low carries its state
        // from sample to sample.
        double fc = l.lowpassFrom * std::pow(l.lowpassTo / l.lowpassFrom, x);
        double a = 1 - std::exp(-2 * kPi * fc / rate);
        low += a * (v - low);
        v = low;
      }
      if (l.highpass > 0) {
        // The same smoother follows the slow part of the signal, and subtracting that leaves the
        // highs. It works on what the lowpass let through.
        double a = 1 - std::exp(-2 * kPi * l.highpass / rate);
        highLow += a * (v - highLow);
        v -= highLow;
      }
      // A linear rise, then an optional exponential fall to about 0.37 of the level after each
      // further decay time. With an attack or release of 0 its test is not met, so neither
      // division can be by zero.
      double env = 1;
      if (t < l.attack) env = t / l.attack;
      else if (l.decay > 0) env = std::exp(-(t - l.attack) / l.decay);
      double left = l.length - t;
      // The release multiplies whatever level the decay has reached. Squaring bends the fade:
      // halfway through it the factor is 0.25.
      if (left < l.release) {
        double r = left / l.release;
        env *= r * r;
      }
      out[first + n] += l.level * env * v;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Songs

long long stepSample(long long step, int tempo, int rate) {
  // A sixteenth is 15 / tempo seconds.
  return step * 15LL * rate / tempo;
}

// One deleter serves both FluidSynth handles. In renderSong the synth is declared after its
// settings and so is destroyed first, which FluidSynth needs because the synth uses them while it
// lives.
struct FluidDeleter {
  void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
  void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};

void quietFluid(int, const char*, void*) {}

// The song's loop, mono; empty with a diagnostic when it cannot be rendered.
std::vector<double> renderSong(const Slot& s, const SoundOptions& options, std::vector<Diagnostic>& diagnostics) {
  // Silences warnings, information and debug output. The handler for errors is left as it was.
  fluid_set_log_function(FLUID_WARN, quietFluid, nullptr);
  fluid_set_log_function(FLUID_INFO, quietFluid, nullptr);
  fluid_set_log_function(FLUID_DBG, quietFluid, nullptr);
  std::unique_ptr<fluid_settings_t, FluidDeleter> settings(new_fluid_settings());
  fluid_settings_setnum(settings.get(), "synth.sample-rate", options.sampleRate);
  // This does not set the final loudness, which compileSounds applies after measuring the float
  // output.
  fluid_settings_setnum(settings.get(), "synth.gain", 0.4);
  fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
  fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
  fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
  fluid_settings_setnum(settings.get(), "synth.reverb.room-size", 0.5);
  fluid_settings_setnum(settings.get(), "synth.reverb.damp", 0.3);
  fluid_settings_setnum(settings.get(), "synth.reverb.width", 0.6);
  fluid_settings_setnum(settings.get(), "synth.reverb.level", 0.6);
  std::unique_ptr<fluid_synth_t, FluidDeleter> synth(new_fluid_synth(settings.get()));
  // The last argument asks FluidSynth to assign the channels' presets anew from this font. The
  // parts' program changes must come after the font is loaded.
  if (!synth || fluid_synth_sfload(synth.get(), options.soundFont.c_str(), 1) == FLUID_FAILED) {
    diagnostics.push_back(Diagnostic{s.where, "cannot load the SoundFont " + options.soundFont});
    return {};
  }
  for (const Part& p : s.parts) {
    // The controllers are the standard MIDI ones: 7 is volume, 10 is pan and 91 is the reverb
    // send.
    fluid_synth_program_change(synth.get(), p.channel, p.program);
    fluid_synth_cc(synth.get(), p.channel, 7, p.volume);
    fluid_synth_cc(synth.get(), p.channel, 10, p.pan);
    fluid_synth_cc(synth.get(), p.channel, 91, p.reverb);
  }
  // The drum channel belongs to no part, so its reverb is fixed here.
  fluid_synth_cc(synth.get(), 9, 91, 20);

  struct Event {
    long long at;
    int order;  // offs before ons at one instant
    int channel;
    int key;
    int velocity;
  };
  std::vector<Event> events;
  long long loopSteps = 0;
  // A pattern counts once for each time it is played, so this is the length of the whole order.
  for (const std::string& name : s.order) {
    for (const Pattern& p : s.patterns) {
      if (p.name == name) loopSteps += p.bars * kStepsPerBar;
    }
  }
  // Three passes: the middle one has the tails of the first at its start,
  // as the loop will when it comes round, so the join is seamless.
  for (int pass = 0; pass < 3; ++pass) {
    long long base = pass * loopSteps;
    for (const std::string& name : s.order) {
      const Pattern* pattern = nullptr;
      for (const Pattern& p : s.patterns) {
        // The result is not null: "play" accepted only names of defined patterns, and names are
        // unique within a song.
        if (p.name == name) pattern = &p;
      }
      for (const auto& [channel, note] : pattern->notes) {
        // Times are converted from the total step count, so rounding does not build up. At tempo
        // 120 and 22050 samples a second a step is 2756.25 samples: step 1 falls on 2756 and step
        // 4 on 11025, not on 4 * 2756.
        long long on = stepSample(base + note.step, s.tempo, options.sampleRate);
        long long end = stepSample(base + note.step + note.length, s.tempo, options.sampleRate);
        // Pitched notes stop after nine tenths of their length, which leaves a gap before the same
        // key is struck again. A note of 4000 samples is released at 3600, while drums keep their
        // full step.
        long long off = channel == 9 ? end : on + (end - on) * 9 / 10;
        events.push_back(Event{on, 1, channel, note.key, note.velocity});
        events.push_back(Event{off, 0, channel, note.key, 0});
      }
      base += pattern->bars * kStepsPerBar;
    }
  }
  // The stable sort keeps events with equal time and kind in the order they were added, so chords
  // go to the synth the same way on each build.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
  });
  long long loop = stepSample(loopSteps, s.tempo, options.sampleRate);
  long long total = 3 * loop;
  std::vector<float> left(static_cast<size_t>(total)), right(static_cast<size_t>(total));
  long long at = 0;
  size_t e = 0;
  while (at < total) {
    // Sends what is due, then renders up to the next event, so the synth's state changes only
    // between two writes.
    while (e < events.size() && events[e].at <= at) {
      const Event& ev = events[e++];
      if (ev.velocity > 0) fluid_synth_noteon(synth.get(), ev.channel, ev.key, ev.velocity);
      else fluid_synth_noteoff(synth.get(), ev.channel, ev.key);
    }
    long long next = e < events.size() ? std::min(events[e].at, total) : total;
    // At least one sample per turn guarantees that the loop advances, and the line below keeps the
    // write inside the buffers.
    long long n = std::max(1LL, next - at);
    n = std::min(n, total - at);
    fluid_synth_write_float(synth.get(), static_cast<int>(n), left.data(), static_cast<int>(at), 1, right.data(),
                            static_cast<int>(at), 1);
    at += n;
  }
  // Keeps only the middle pass, samples loop to 2 * loop, and averages left and right into one
  // channel.
  std::vector<double> mono(static_cast<size_t>(loop));
  for (long long i = 0; i < loop; ++i) {
    mono[static_cast<size_t>(i)] = 0.5 * (left[static_cast<size_t>(loop + i)] + right[static_cast<size_t>(loop + i)]);
  }
  return mono;
}

// A peak set in the source wins over the default of the kind; 0 means none was set.
double peakBudget(const Slot& s) { return s.peak > 0 ? s.peak : s.music ? kMusicPeak : kEffectPeak; }

// Above the knee a sample is bent smoothly toward the ceiling.
double softLimit(double x, double ceiling) {
  double a = std::fabs(x);
  // With a ceiling of 0.54 the knee is near 0.427 and the room above it 0.113, so an input of 0.54
  // comes out at about 0.513. The curve leaves the knee with slope 1, so there is no kink, and
  // tanh keeps the result from passing the ceiling.
  double knee = ceiling * kMusicKneeShare;
  if (a <= knee) return x;
  double room = ceiling - knee;
  double bent = knee + room * std::tanh((a - knee) / room);
  return x < 0 ? -bent : bent;
}

// A ceiling of 0 leaves the samples unbent.
std::vector<std::int16_t> toPcm(const std::vector<double>& v, double gain, double ceiling) {
  std::vector<std::int16_t> out(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    double x = v[i] * gain;
    if (ceiling > 0) x = softLimit(x, ceiling);
    // A value beyond full scale would not fit in 16 bits and the cast would garble it. Scaling by
    // 32767 keeps both signs symmetrical, so -32768 is not produced.
    x = std::clamp(x, -1.0, 1.0);
    out[i] = static_cast<std::int16_t>(std::lround(x * 32767));
  }
  return out;
}

double peakOf(const std::vector<double>& v) {
  double p = 0;
  for (double x : v) p = std::max(p, std::fabs(x));
  return p;
}

double rmsOf(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x * x;
  return v.empty() ? 0 : std::sqrt(sum / static_cast<double>(v.size()));
}

// Writes the low byte first, as WAV requires: 0x1234 becomes 34 12. Higher bits of the argument
// are dropped.
void put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
  v.push_back(static_cast<std::uint8_t>(x));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
}

void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

// Copies exactly four characters, without a terminator, so the tag must have at least four.
void putTag(std::vector<std::uint8_t>& v, const char* t) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(t[i]));
}

}  // namespace

// Slots that must hold music when options.complete is set. compileSounds uses the numbers as array
// indexes, so they must stay below SLOT_COUNT.
const std::vector<int>& requestedMusicSlots() {
  static const std::vector<int> slots = {0, 6, 7, 8, 9, 10};
  return slots;
}

// The same for effects. A slot should not stand in both lists, since it can hold only one kind.
const std::vector<int>& requestedEffectSlots() {
  static const std::vector<int> slots = {11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23,
                                         24, 25, 26, 27, 28, 29, 30, 31, 32};
  return slots;
}

// Writes the 44-byte PCM header and then the samples, which must already be interleaved if there
// is more than one channel.
std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples, int rate, int channels) {
  std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> v;
  putTag(v, "RIFF");
  // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36. For 1000 samples the
  // data is 2000 bytes, this field 2036 and the file 2044.
  put32(v, 36 + dataBytes);
  putTag(v, "WAVE");
  putTag(v, "fmt ");
  put32(v, 16);
  put16(v, 1);
  put16(v, static_cast<std::uint32_t>(channels));
  put32(v, static_cast<std::uint32_t>(rate));
  put32(v, static_cast<std::uint32_t>(rate * channels * 2));
  put16(v, static_cast<std::uint32_t>(channels * 2));
  put16(v, audioformat::WAV_BITS);
  putTag(v, "data");
  put32(v, dataBytes);
  for (std::int16_t s : samples) put16(v, static_cast<std::uint16_t>(s));
  return v;
}

bool readSoundSources(const std::string& dir, std::vector<SoundSource>& out, std::vector<Diagnostic>& diagnostics) {
  std::vector<fs::path> paths;
  std::error_code error;
  // If the folder cannot be opened, this constructor sets error and yields an empty range, so the
  // loop is skipped and the test below reports it.
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    if (isSourceNamed(entry.path(), ".sound") || isSourceNamed(entry.path(), ".song")) paths.push_back(entry.path());
  }
  if (error) {
    diagnostics.push_back(Diagnostic{Location{dir, 0}, "cannot read the sound directory"});
    return false;
  }
  // Directory order is unspecified. Sorting makes the parse order repeatable, and with it which of
  // two clashing slots is reported.
  std::sort(paths.begin(), paths.end());
  for (const fs::path& p : paths) {
    SoundSource s{p.string(), {}};
    // readSource gives a reason on failure and an empty string on success. The first failure ends
    // the reading, though the sources read before it remain in out.
    if (const std::string why = readSource(s.file, s.text); !why.empty()) {
      diagnostics.push_back(Diagnostic{Location{s.file, 0}, why});
      return false;
    }
    out.push_back(std::move(s));
  }
  return true;
}

namespace {

// The folder the sources were read from (their own name when they come
// from no folder).
std::string soundFolder(const std::vector<SoundSource>& sources) {
  // For "sounds/a.sound" this is "sounds"; for a bare "a.sound" it is the file name itself.
  if (sources.empty()) return "the sound sources";
  std::string folder = fs::path(sources[0].file).parent_path().string();
  return folder.empty() ? sources[0].file : folder;
}

}  // namespace

// Works in stages: parse all sources, check the slots against one another, write the index and
// group rows, then build the audio and compare the loudest sounds. Faults in the last stage are
// added after the index is filled, so callers must look at the diagnostics, not at whether there
// is output.
CompiledSounds compileSounds(const std::vector<SoundSource>& sources, const SoundOptions& options) {
  CompiledSounds result;
  std::vector<Slot> slots;
  for (const SoundSource& source : sources) SoundParser(source, slots, result.diagnostics).run();

  const Slot* bySlot[audioformat::SLOT_COUNT] = {};
  // These pointers lead into slots, so nothing may be added to it from here on. The parser has
  // refused duplicates, so no entry is overwritten.
  for (const Slot& s : slots) bySlot[s.slot] = &s;
  for (const Slot& s : slots) {
    auto fail = [&](const std::string& m) { result.diagnostics.push_back(Diagnostic{s.where, m}); };
    if (s.shares >= 0) {
      // "Earlier" means a lower slot number, wherever it is written, which also rules out a slot
      // sharing itself. The check waits until all sources are parsed, since the other slot may
      // come from a later one.
      if (s.shares >= s.slot || !bySlot[s.shares]) {
        fail("slot " + std::to_string(s.slot) + " shares slot " + std::to_string(s.shares) +
             ", which must be an earlier slot with a sound");
      } else if (bySlot[s.shares]->music || bySlot[s.shares]->shares >= 0) {
        // A share has to lead straight to a slot with a file, so chains of shares are refused.
        fail("a shared slot must be an effect with its own file");
      } else if (!s.layers.empty()) {
        fail("a slot that shares a file has no layers of its own");
      }
    } else if (!s.music && s.layers.empty()) {
      fail("effect " + s.name + " has no tone or noise");
    }
    if (s.music) {
      if (s.order.empty()) fail("song " + s.name + " plays no pattern");
      if (s.parts.empty()) fail("song " + s.name + " has no instrument");
    }
  }
  if (options.complete) {
    // A slot of the wrong kind is named where it is written; the missing
    // ones of a kind in one line, in the file that holds the others of that
    // kind (a file cut short lacks its tail), else in the sound folder.
    auto wrongKind = [&](int slot, bool music) {
      result.diagnostics.push_back(Diagnostic{bySlot[slot]->where, std::string("the game plays ") +
                                                                       (music ? "music" : "an effect") + " from slot " +
                                                                       std::to_string(slot) + ", not " +
                                                                       (music ? "an effect" : "music")});
    };
    auto undefined = [&](const std::vector<int>& ids, bool music) {
      if (ids.empty()) return;
      std::string home;
      // If all sounds of this kind come from one file, that file is named. A second file, or no
      // such sound at all, makes the folder the location.
      for (const Slot& s : slots) {
        if (s.music != music) continue;
        if (home.empty()) {
          home = s.where.file;
        } else if (home != s.where.file) {
          home = soundFolder(sources);
          break;
        }
      }
      if (home.empty()) home = soundFolder(sources);
      const bool one = ids.size() == 1;
      result.diagnostics.push_back(Diagnostic{
          Location{home, 0}, std::string("the game plays ") + (music ? "music" : one ? "an effect" : "effects") +
                                 (one ? " from slot " : " from slots ") + idRuns(ids) +
                                 ", which no source defines"});
    };
    std::vector<int> noMusic, noEffect;
    for (int m : requestedMusicSlots()) {
      if (!bySlot[m]) noMusic.push_back(m);
      else if (!bySlot[m]->music) wrongKind(m, true);
    }
    for (int e : requestedEffectSlots()) {
      if (!bySlot[e]) noEffect.push_back(e);
      else if (bySlot[e]->music) wrongKind(e, false);
    }
    undefined(noMusic, true);
    undefined(noEffect, false);
  }
  // The code below relies on the checks above, such as songs having an order and shares having a
  // target.
  if (!result.ok()) return result;

  // The index: every slot, looped music, effects played once.
  result.index = {'P', 'A', 'U', static_cast<std::uint8_t>(audioformat::SLOT_COUNT)};
  result.groups.where = Location{soundFolder(sources), 0};
  result.groups.id = defaultpkg::DB_SOUND_GROUPS;
  result.groups.columns = 1;
  for (int i = 0; i < audioformat::SLOT_COUNT; ++i) {
    const Slot* s = bySlot[i];
    // Empty slots get a row too, so that the row number stays equal to the slot number.
    result.groups.rows.push_back({s ? s->groups : 0});
    if (!s) {
      result.index.push_back(0);
      continue;
    }
    result.index.push_back(1);
    result.index.push_back(s->music ? 1 : 0);
    result.index.push_back(static_cast<std::uint8_t>(s->music ? audioformat::CHANNEL_MUSIC : audioformat::CHANNEL_EFFECTS));
    result.index.push_back(audioformat::AUDIO_FILE_WAV);
    result.index.push_back(static_cast<std::uint8_t>(s->priority));
    result.index.push_back(0);
    // The value passes through a signed byte, so a negative marker is stored as its two's
    // complement.
    result.index.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(s->shares >= 0 ? s->shares : audioformat::OWN_FILE)));
  }

  // The loudest music and the loudest effect, as built (or, with nothing
  // rendered, as asked for): their sum must not reach the mixer's clamp.
  struct Loudest {
    const Slot* slot = nullptr;
    int peak = 0;  // of 32767
  };
  Loudest music, effect;
  // Only a strictly greater peak replaces the holder, so of equally loud sounds the first one
  // parsed is named.
  auto weigh = [&](const Slot& s, int peak) {
    Loudest& l = s.music ? music : effect;
    if (peak > l.peak) l = Loudest{&s, peak};
  };
  for (const Slot& s : slots) {
    if (s.shares >= 0) continue;
    if (!options.render) {
      // Without rendering the budget stands in for the measured peak: 0.54 becomes 17694 of 32767.
      // The clash check at the end thus works in both modes.
      weigh(s, static_cast<int>(std::lround(peakBudget(s) * 32767)));
      continue;
    }
    std::vector<double> signal;
    double gain = 1;
    const double budget = peakBudget(s);
    if (s.music) {
      signal = renderSong(s, options, result.diagnostics);
      if (signal.empty()) continue;
      double rms = rmsOf(signal);
      double peak = peakOf(signal);
      // Brings the song to its loudness target, 0.54 * 0.157 or about 0.085 by default, whatever
      // its peaks then do.
      gain = rms > 0 ? budget * kMusicRmsShare / rms : 1;
      // Limits how hard the limiter has to work. A song with RMS 0.02 and peak 0.3 would get a
      // gain of about 4.24 and peak at 1.27; the cap of 0.864 lowers the gain to 2.88.
      if (peak * gain > budget * kMusicMaxOvershoot) gain = budget * kMusicMaxOvershoot / peak;
    } else {
      signal = synthesise(s, options.sampleRate);
      double peak = peakOf(signal);
      double rms = rmsOf(signal);
      gain = peak > 0 ? budget / peak : 1;
      // A short click keeps its full peak and a sustained sound is turned down. With peak 0.5 and
      // RMS 0.2 the gain starts at 0.84, but the RMS would be 0.168, so it falls to 0.588 and the
      // peak ends at 0.294.
      if (rms * gain > budget * kEffectRmsShare) gain = budget * kEffectRmsShare / rms;
    }
    // The gain lines above avoid dividing by zero on a silent signal, so it gets this far and is
    // reported without a file being made.
    if (rmsOf(signal) == 0) {
      result.diagnostics.push_back(Diagnostic{s.where, "sound " + s.name + " is silent"});
      continue;
    }
    // Effects need no limiter, because their gain already keeps the peak within the budget.
    std::vector<std::int16_t> pcm = toPcm(signal, gain, s.music ? budget : 0);
    int peak = 0;
    for (std::int16_t x : pcm) peak = std::max(peak, std::abs(static_cast<int>(x)));
    weigh(s, peak);
    // The name leaves out the first character of FILE_PREFIX and adds the slot number. Slots that
    // share a file were skipped at the top of the loop.
    result.files.push_back(SoundFile{std::string(audioformat::FILE_PREFIX + 1) + std::to_string(s.slot) + ".wav",
                                     encodeWav(pcm, options.sampleRate, 1)});
  }
  // Needs one sound of each kind. The defaults give 17694 + 13762 = 31456 and pass; an effect
  // asking for 0.6 gives 17694 + 19660 = 37354 and is reported.
  if (music.slot && effect.slot && music.peak + effect.peak > 32767) {
    // The fault goes to the one further past its kind's share.
    bool blameMusic = music.peak / kMusicPeak >= effect.peak / kEffectPeak;
    const Loudest& loud = blameMusic ? music : effect;
    const Loudest& other = blameMusic ? effect : music;
    auto share = [](int peak) {
      char text[16];
      std::snprintf(text, sizeof text, "%.2f", peak / 32767.0);
      return std::string(text);
    };
    result.diagnostics.push_back(Diagnostic{
        loud.slot->where, std::string(blameMusic ? "music " : "effect ") + loud.slot->name + " peaks at " +
                              share(loud.peak) + " of full scale and " + (blameMusic ? "effect " : "music ") +
                              other.slot->name + " (" + other.slot->where.file + ":" +
                              std::to_string(other.slot->where.line) + ") at " + share(other.peak) +
                              ": together they pass full scale and the mix clips (without \"peak\", a song peaks under " +
                              share(static_cast<int>(std::lround(kMusicPeak * 32767))) + " and an effect at " +
                              share(static_cast<int>(std::lround(kEffectPeak * 32767))) + ")"});
  }
  return result;
}

}  // namespace contentc
