// The sound compiler's checks, and the built bundle's sounds: the index read
// by the game's own reader, the groups table, and every WAV file measured
// with sox (each within its peak budget, none silent, one music loudness,
// seamless loops), and the songs measured against each other (no two alike).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <complex>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DbReader.h"
#include "content/ContentFiles.h"
#include "contentc/Audio.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/AudioFormat.h"

namespace {

namespace fs = std::filesystem;
using content_test::readText;

// The tests below read the bundle already built in this folder and do not rebuild it, so a change
// to the sounds shows here after the next bundle build.
const std::string kBundle = std::string(PLIM_BUILD_DIR) + "/bundle";

// Each char is converted modulo 256, so a byte held as the char -1 comes out as 255.
std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::string s = readText(path);
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Returns the diagnostics one to a line, or an empty string when there are none. Rendering is off,
// as these checks read messages and need no samples. With complete set, slots that the game plays
// and the source leaves undefined are reported too.
std::string faultsOf(const std::string& source, bool complete = false) {
  contentc::SoundOptions options;
  options.complete = complete;
  options.render = false;
  std::string all;
  for (const auto& d : contentc::compileSounds({{"t.sound", source}}, options).diagnostics) all += d.text() + "\n";
  return all;
}

TEST(ContentAudio, TheCompilerRefusesWhatTheGameCannotPlay) {
  // The leading newline ends the effect's header line and the trailing one lets another effect
  // follow, so the text can be put straight after any header.
  const std::string tone = "\n  tone sine 0 0.1 freq 440\n";
  struct Case {
    const char* what;
    std::string source;
    const char* fault;
  };
  // Each source breaks one rule. Attack 0.1 and release 0.1 need 0.2 s of a tone 0.1 s long. The
  // notes c5/4 d5 e5 keep the length 4, so they fill 4 + 4 + 4 = 12 sixteenths where a bar has 16.
  const Case cases[] = {
      {"a 34th slot", "effect 33 x priority 1 groups game" + tone, "a sound slot is 0 to 32"},
      {"a slot twice", "effect 3 x groups game" + tone + "effect 3 y groups game" + tone, "slot 3 is already"},
      {"sharing a later slot", "effect 3 x shares 4 groups game\neffect 4 y groups game" + tone,
       "must be an earlier slot"},
      {"sharing an absent slot", "effect 3 x shares 1 groups game", "must be an earlier slot"},
      {"sharing a sharing slot", "effect 1 x groups game" + tone + "effect 2 y shares 1 groups game\neffect 3 z shares 2 groups game",
       "own file"},
      {"no group", "effect 3 x priority 5" + tone, "at least one resource group"},
      {"an effect with nothing in it", "effect 3 x groups game\n", "has no tone or noise"},
      {"a priority past a byte", "effect 3 x priority 256 groups game" + tone, "a priority is 0 to 255"},
      {"attack and release longer than the tone", "effect 3 x groups game\n  tone sine 0 0.1 attack 0.1 release 0.1\n",
       "longer than the layer"},
      {"a part that does not fill its pattern",
       "song 0 s groups basic\ninstrument a program 1\npattern p bars 1\n  a c5/4 d5 e5\nplay p\n", "fills 12 sixteenths"},
      {"a bad pitch", "song 0 s groups basic\ninstrument a program 1\npattern p bars 1\n  a h5/1\nplay p\n",
       "bad pitch"},
      {"a drum line of the wrong length",
       "song 0 s groups basic\ninstrument a program 1\npattern p bars 1\n  drum kick x...x...\nplay p\n", "has 8 steps"},
      {"a song that plays nothing", "song 0 s groups basic\ninstrument a program 1\n", "plays no pattern"},
      {"an unknown pattern", "song 0 s groups basic\ninstrument a program 1\nplay q\n", "unknown pattern"},
  };
  for (const Case& c : cases) {
    std::string faults = faultsOf(c.source);
    // A search, not an equality: a source may raise further faults beside the expected one, and
    // rewording a compiler message means changing its fragment in the table.
    EXPECT_NE(faults.find(c.fault), std::string::npos) << c.what << ":\n" << faults;
    EXPECT_NE(faults.find("t.sound:"), std::string::npos) << c.what << ": faults name the file";
  }
  std::string missing = faultsOf("effect 11 x groups game" + tone, true);
  // The missing ones of a kind in one line; the defined slot 11 not among them.
  EXPECT_NE(missing.find("the game plays music from slots 0, 6 to 10, which no source defines"), std::string::npos)
      << missing;
  // The effects' list is matched at its two ends, so this test does not fix how the slots between
  // 12 and 32 are grouped into ranges.
  EXPECT_NE(missing.find("the game plays effects from slots 12 to "), std::string::npos) << missing;
  EXPECT_NE(missing.find(" to 32, which no source defines"), std::string::npos) << missing;
  // Slot 0 is defined here, but as an effect, and must still be listed as missing music.
  std::string wrongChannel = faultsOf("effect 0 x groups game" + tone, true);
  EXPECT_NE(wrongChannel.find("music from slot 0"), std::string::npos) << "an effect cannot stand for music";
}

// A small song and effects in two files, as the bundle's are.
std::string headroomFaults(const std::string& songHeader, const std::string& effects, bool render) {
  contentc::SoundOptions options;
  // Without rendering, the peaks a source declares are what is compared; with it, a song's peak
  // follows from its rendered loudness.
  options.render = render;
  const std::string song = songHeader +
                           "\ntempo 240\ninstrument lead program 12 velocity 127\npattern p bars 1\n"
                           "  lead c5+e5+g5/4 e5 g5 c6\n  drum kick x...x...x...x...\nplay p\n";
  std::string all;
  for (const auto& d : contentc::compileSounds({{"m.song", song}, {"e.sound", effects}}, options).diagnostics) {
    all += d.text() + "\n";
  }
  return all;
}

TEST(ContentAudio, TheLoudestMusicAndTheLoudestEffectTogetherStayUnderFullScale) {
  // A click in a long quiet tail: nothing holds its peak down but the budget.
  const std::string click = "\n  tone square 0 0.02 freq 880 attack 0.001 release 0.005\n  tone sine 0.6 0.02 freq 220 level 0.001\n";
  const std::string effects = "effect 11 a priority 5 groups game" + click + "effect 12 b priority 5 groups game" + click;
  struct Case {
    const char* what;
    std::string song;
    std::string effects;
    const char* where;  // the source blamed; null: no fault
  };
  const Case cases[] = {
      {"each at its kind's peak", "song 0 s groups basic", effects, nullptr},
      {"a song asking for more room", "song 0 s groups basic peak 0.7", effects, "m.song:1: music s peaks at 0.70"},
      {"an effect asking for more room", "song 0 s groups basic",
       "effect 11 a groups game" + click + "\neffect 12 b groups game peak 0.62" + click,
       "e.sound:5: effect b peaks at 0.62"},
      {"both quieter than their kinds", "song 0 s groups basic peak 0.5", "effect 11 a groups game peak 0.45" + click,
       nullptr},
  };
  // Each case must come out the same way from the declared peaks and from the rendered sound.
  for (bool render : {false, true}) {
    for (const Case& c : cases) {
      std::string faults = headroomFaults(c.song, c.effects, render);
      if (!c.where) {
        // Compared with the empty string, so an unrelated diagnostic fails these cases as well.
        EXPECT_EQ(faults, "") << c.what << (render ? " (rendered)" : "");
        continue;
      }
      // As rendered a song's peak is what its loudness gives, at most what it asks for.
      std::string where = c.where;
      // The search from position 0 tests for a prefix. The digits after the point depend on the
      // rendering, so they are cut from the expected text; an effect's blame stays exact in both
      // passes.
      if (render && where.rfind("m.song", 0) == 0) where = "m.song:1: music s peaks at 0.";
      EXPECT_NE(faults.find(where), std::string::npos) << c.what << (render ? " (rendered)" : "") << ":\n" << faults;
      EXPECT_NE(faults.find("pass full scale"), std::string::npos) << c.what << ":\n" << faults;
    }
  }
  // One value below the range, one above it and one that is no number: all three must give the
  // same message on the song's header line.
  for (const char* bad : {"0", "1.5", "loud"}) {
    std::string faults = headroomFaults(std::string("song 0 s groups basic peak ") + bad, effects, false);
    EXPECT_NE(faults.find("m.song:1: a peak is 0.05 to 1"), std::string::npos) << bad << ":\n" << faults;
  }
}

TEST(ContentAudio, TheBundlesIndexHasEverySlotTheGameRequests) {
  std::vector<std::uint8_t> bytes = readBytes(kBundle + "/audio");
  audioformat::Index index;
  // A null result means that the index was read; otherwise the rest of the test would look at an
  // unfilled index, so it stops here.
  ASSERT_EQ(audioformat::readIndex(bytes.data(), bytes.size(), index), nullptr);
  ASSERT_EQ(index.count, audioformat::SLOT_COUNT);
  audioformat::Resolved resolved;
  audioformat::resolveSlots(index, resolved);
  // Resolving must not have to leave out a slot or undo a sharing: the compiler's index is
  // expected to be consistent as written.
  EXPECT_EQ(resolved.dropped, 0u);
  EXPECT_EQ(resolved.unshared, 0u);
  for (int m : contentc::requestedMusicSlots()) {
    const auto& s = resolved.slots[m];
    ASSERT_TRUE(s.present) << "music " << m;
    EXPECT_EQ(s.channel, audioformat::CHANNEL_MUSIC) << m;
    EXPECT_TRUE(s.looped) << "music " << m << " must loop";
  }
  for (int e : contentc::requestedEffectSlots()) {
    const auto& s = resolved.slots[e];
    ASSERT_TRUE(s.present) << "effect " << e;
    EXPECT_EQ(s.channel, audioformat::CHANNEL_EFFECTS) << e;
    EXPECT_FALSE(s.looped) << "effect " << e;
  }
  std::vector<content_test::ReadTable> tables = content_test::readDatabase(readBytes(kBundle + "/db"));
  // Checked before the lookup below, since indexing a vector past its end is undefined.
  ASSERT_GT(tables.size(), static_cast<size_t>(defaultpkg::DB_SOUND_GROUPS));
  const content_test::ReadTable& groups = tables[defaultpkg::DB_SOUND_GROUPS];
  ASSERT_EQ(groups.rows(), audioformat::SLOT_COUNT);
  for (int i = 0; i < audioformat::SLOT_COUNT; ++i) {
    const auto& s = resolved.slots[i];
    // The two sides are compared as truth values, so this catches a sound without a group as well
    // as a group left on an empty slot.
    EXPECT_EQ(groups.at(i, 0) != 0, s.present) << "slot " << i << ": a sound has a group, an empty slot none";
    if (!s.present) continue;
    // The name comes from the object index and not from i, because a slot that shares another's
    // sound has no file of its own.
    std::string file = kBundle + "/au" + std::to_string(s.objectIndex) + audioformat::fileSuffix(s.fileType);
    EXPECT_TRUE(fs::exists(file)) << file;
  }
  // Menu music must survive the outro's run, which frees everything else.
  EXPECT_NE(groups.at(0, 0) & 8, 0);
}

// Levels are in decibels against full scale: 0 is the loudest possible peak and quieter sounds are
// negative.
struct Stats {
  double peakDb = 0;
  double rmsDb = 0;
  int bits = 0;
  int channels = 0;
  int rate = 0;
  std::string encoding;
};

// Runs the command through the shell and returns its standard output. A command that cannot be
// started gives an empty string, and the exit status is dropped, so callers judge by the text
// alone.
std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  // A line longer than the buffer arrives in several pieces, which the appending joins again.
  char buffer[512];
  while (fgets(buffer, sizeof buffer, p)) out += buffer;
  pclose(p);
  return out;
}

// Reads the number after the label; strtod skips the blanks between them. A missing label gives
// NAN, which fails every greater or less comparison made on it. An empty label matches at position
// 0, so the text is read from its start, and empty text gives 0.
double field(const std::string& text, const std::string& name) {
  size_t at = text.find(name);
  if (at == std::string::npos) return NAN;
  return std::strtod(text.c_str() + at + name.size(), nullptr);
}

Stats measure(const std::string& file) {
  Stats s;
  // The stats effect reports on standard error, hence the redirection; -n discards the audio
  // itself.
  std::string stats = run("sox '" + file + "' -n stats 2>&1");
  s.peakDb = field(stats, "Pk lev dB");
  s.rmsDb = field(stats, "RMS lev dB");
  // soxi prints the bare value, so the label is empty. If soxi prints nothing the result is 0,
  // which fails the checks on bits, channels and rate.
  s.bits = static_cast<int>(field(run("soxi -b '" + file + "'"), ""));
  s.channels = static_cast<int>(field(run("soxi -c '" + file + "'"), ""));
  s.rate = static_cast<int>(field(run("soxi -r '" + file + "'"), ""));
  s.encoding = run("soxi -e '" + file + "'");
  return s;
}

// Expects the plain WAV layout with a 44-byte header and 16-bit mono samples after it; an extra
// chunk before the data would be read as sound.
std::vector<std::int16_t> samplesOf(const std::string& file) {
  std::vector<std::uint8_t> b = readBytes(file);
  std::vector<std::int16_t> out;
  // The low byte comes first and the shift binds tighter than the or. Bytes 0xFF 0xFF give 65535,
  // which becomes -1 as a signed sample. An odd last byte is left out.
  for (size_t i = 44; i + 1 < b.size(); i += 2) out.push_back(static_cast<std::int16_t>(b[i] | b[i + 1] << 8));
  return out;
}

TEST(ContentAudio, EverySoundIsCleanAndTheMusicIsOneLoudness) {
  if (run("command -v sox").empty()) GTEST_SKIP() << "sox is not installed";
  std::map<int, Stats> music;
  int files = 0;
  double loudestMusic = 0, loudestEffect = 0;
  for (const auto& entry : fs::directory_iterator(kBundle)) {
    std::string name = entry.path().filename().string();
    // The index file is named audio and so starts with au as well; the extension is what keeps it
    // out.
    if (name.rfind("au", 0) != 0 || entry.path().extension() != ".wav") continue;
    ++files;
    Stats s = measure(entry.path().string());
    EXPECT_EQ(s.bits, 16) << name;
    EXPECT_NE(s.encoding.find("Signed Integer PCM"), std::string::npos) << name << ": " << s.encoding;
    EXPECT_EQ(s.channels, 1) << name;
    EXPECT_EQ(s.rate, 22050) << name;
    // Back from decibels to a fraction of full scale: -6 dB is about 0.50.
    const double peak = std::pow(10.0, s.peakDb / 20);
    EXPECT_GT(s.rmsDb, -28) << name << " is too quiet";
    EXPECT_LT(s.rmsDb, -10) << name << " is too loud";
    // Parsing starts after the two letters and stops at the point, so au11.wav gives 11.
    int slot = std::atoi(name.c_str() + 2);
    // Begin and end come from separate calls, so requestedMusicSlots must return the same
    // container each time. A file whose slot is not in it is held to the effects' budget.
    const bool isMusic = std::find(contentc::requestedMusicSlots().begin(), contentc::requestedMusicSlots().end(),
                                   slot) != contentc::requestedMusicSlots().end();
    // The budgets that keep one music and one effect under the mixer's clamp.
    EXPECT_LE(peak, (isMusic ? 0.54 : 0.42) + 0.5 / 32767) << name << " is past its peak";
    (isMusic ? loudestMusic : loudestEffect) = std::max(isMusic ? loudestMusic : loudestEffect, peak);
    if (isMusic) music[slot] = s;
  }
  EXPECT_LT(loudestMusic + loudestEffect, 1.0) << "the loudest music and effect together clip";
  // Without a lower bound on the count, a folder with no sound files would pass the checks inside
  // the loop.
  EXPECT_GE(files, 20);
  ASSERT_EQ(music.size(), contentc::requestedMusicSlots().size());
  // The starting values lie outside the range of real tracks, so the first one replaces both.
  double lo = 0, hi = -100;
  for (const auto& [slot, s] : music) {
    lo = std::min(lo, s.rmsDb);
    hi = std::max(hi, s.rmsDb);
  }
  // 1.5 dB is a factor of about 1.19 in level between the loudest and the quietest track.
  EXPECT_LT(hi - lo, 1.5) << "the music tracks differ in loudness";
}

TEST(ContentAudio, MusicLoopsJoinWithoutAClickOrAGap) {
  for (int slot : contentc::requestedMusicSlots()) {
    std::vector<std::int16_t> s = samplesOf(kBundle + "/au" + std::to_string(slot) + ".wav");
    // 20 s are 441000 samples. Stopping here also protects the code below, which takes the first
    // and last sample and 1100 at each end.
    ASSERT_GT(s.size(), 22050u * 20) << "a loop of at least 20 s";
    EXPECT_LT(s.size(), 22050u * 40) << "a loop of at most 40 s";
    std::vector<int> steps;
    // The samples are promoted to int before the subtraction, so even a jump across the whole
    // range, 65535, does not overflow.
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The step that 99.9 percent of the others do not exceed: of 441000 sorted steps it is number
    // 440559, which leaves 440 larger ones. The track's own movement thus sets what counts as a
    // click.
    int typicalLargeStep = steps[steps.size() * 999 / 1000];
    int join = std::abs(s.front() - s.back());
    EXPECT_LE(join, typicalLargeStep) << "music " << slot << " clicks where it loops";
    // Neither end falls silent: the sound runs on across the join.
    auto rms = [&](size_t from, size_t n) {
      double sum = 0;
      for (size_t i = from; i < from + n; ++i) sum += static_cast<double>(s[i]) * s[i];
      return std::sqrt(sum / static_cast<double>(n)) / 32768.0;
    };
    // 1100 samples are about 50 ms, and 0.003 of full scale is about -50 dB.
    EXPECT_GT(rms(0, 1100), 0.003) << "music " << slot << " starts with a gap";
    EXPECT_GT(rms(s.size() - 1100, 1100), 0.003) << "music " << slot << " ends with a gap";
  }
}

// How a song sounds over its whole loop: the share of its tonal energy in
// each pitch class (its harmony) and the level of each third of an octave
// (its instruments and registers).
struct Likeness {
  // Entry 0 is C and entry 9 is A. The shares are summed over the frames and not divided by their
  // number, as the correlation ignores scale.
  std::array<double, 12> chroma{};
  // In decibels above or below the song's own straight slope, not absolute levels.
  std::vector<double> bandsDb;
};

// An in-place radix-2 transform. The length must be a power of two, which is not checked, and the
// result is not scaled by it.
void fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  // Puts the elements in bit-reversed order, which the passes below need. j counts in reverse,
  // with the carry running from the top bit down: for n = 8, i = 1 pairs with j = 4 and i = 3 with
  // j = 6. Testing i < j swaps each pair once; without it a second swap would undo the first.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Joins transforms of half the length into ones of length len, doubling until the whole array is
  // covered.
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> t(1);
      for (size_t k = 0; k < len / 2; ++k, t *= w) {
        // Both inputs are read before either place is overwritten.
        std::complex<double> u = a[i + k], v = a[i + k + len / 2] * t;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

Likeness likenessOf(const std::vector<std::int16_t>& s, double rate) {
  // 8192 samples tell semitones apart down to about 100 Hz at 22.05 kHz.
  constexpr size_t kFrame = 8192;
  constexpr double kLowBand = 50, kBandsPerOctave = 3;
  constexpr int kBands = 22;  // 50 Hz to about 10 kHz
  Likeness l;
  std::vector<double> bandPower(kBands, 0);
  std::vector<std::complex<double>> a(kFrame);
  // Frames overlap by half, so what the window fades out in one frame is near the middle of the
  // next. A tail shorter than a frame is left out, and a sound under 8192 samples gives no frames
  // at all.
  for (size_t at = 0; at + kFrame <= s.size(); at += kFrame / 2) {
    for (size_t i = 0; i < kFrame; ++i) {
      // The window fades the frame's edges to zero; a hard cut would smear each tone over its
      // neighbouring semitones.
      const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / kFrame);
      a[i] = hann * s[at + i] / 32768.0;
    }
    fft(a);
    std::array<double, 12> frameChroma{};
    // Bin 0 is left out because its frequency is 0 and has no logarithm. The upper half mirrors
    // the lower one for real input and adds nothing.
    for (size_t k = 1; k < kFrame / 2; ++k) {
      const double f = static_cast<double>(k) * rate / kFrame;
      const double magnitude = std::abs(a[k]);
      // 100 Hz lies one octave above the lowest band and gives band 3. The floor matters below 50
      // Hz: 45 Hz gives about -0.46, which a bare cast would turn into band 0.
      const int band = static_cast<int>(std::floor(std::log2(f / kLowBand) * kBandsPerOctave));
      if (band >= 0 && band < kBands) bandPower[band] += magnitude * magnitude;
      // Leaves out the pitch classes alone; the band's power has already been added. The lower
      // limit also keeps the pitch number positive, so its remainder is a valid index.
      if (f < 100 || f > 4000) continue;
      // 440 Hz gives 69, and 69 % 12 = 9.
      const long pitch = std::lround(12 * std::log2(f / 440) + 69);
      frameChroma[static_cast<size_t>(pitch % 12)] += magnitude;
    }
    // Each moment weighs the same, loud or soft.
    double sum = 0;
    for (double c : frameChroma) sum += c;
    // A silent frame is passed over, since dividing by its sum would bring in NaN or amplified
    // noise.
    if (sum > 1e-9)
      for (size_t i = 0; i < 12; ++i) l.chroma[i] += frameChroma[i] / sum;
  }
  // The small addend keeps an empty band finite, at -120 dB.
  for (double p : bandPower) l.bandsDb.push_back(10 * std::log10(p + 1e-12));
  // Every mix falls off towards the treble; its shape is what lies about
  // that slope.
  const double n = kBands, meanX = (n - 1) / 2;
  // A least-squares line through the bands, with the band number as x; sxy / sxx is its slope in
  // decibels per band.
  double meanY = 0, sxy = 0, sxx = 0;
  for (double y : l.bandsDb) meanY += y / n;
  for (int i = 0; i < kBands; ++i) {
    sxy += (i - meanX) * (l.bandsDb[i] - meanY);
    sxx += (i - meanX) * (i - meanX);
  }
  for (int i = 0; i < kBands; ++i) l.bandsDb[i] -= meanY + sxy / sxx * (i - meanX);
  return l;
}

// The correlation coefficient, from -1 for opposite shapes to 1 for equal ones, whatever their
// scale or offset. Both arguments must have the same length; the loops go by x.
template <typename V>
double correlation(const V& x, const V& y) {
  const double n = static_cast<double>(x.size());
  double mx = 0, my = 0;
  for (size_t i = 0; i < x.size(); ++i) mx += x[i] / n, my += y[i] / n;
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  // Flat data has no shape to compare and counts as fully alike, so songs without any sound fail
  // the likeness test instead of passing it.
  return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 1;
}

// Chords of a few harmonics each, a second apiece: enough to show that the
// measure hears keys in pitch classes and registers in the spectrum.
std::vector<std::int16_t> chordsOf(const std::vector<std::vector<int>>& chords) {
  std::vector<std::int16_t> out;
  for (const auto& chord : chords) {
    for (int i = 0; i < 22050; ++i) {
      double v = 0;
      for (int key : chord) {
        // Key 69 is 440 Hz and twelve keys double it: key 60 is about 261.6 Hz.
        const double f = 440 * std::pow(2.0, (key - 69) / 12.0);
        for (int h = 1; h <= 4; ++h) v += std::sin(2 * M_PI * f * h * i / 22050) / h;
      }
      // Three keys with harmonics of 1 + 1/2 + 1/3 + 1/4 reach at most 6.25, so the sample stays
      // within 15625 and fits 16 bits. A chord of seven keys could overflow.
      out.push_back(static_cast<std::int16_t>(v * 2500));
    }
  }
  return out;
}

TEST(ContentAudio, TheLikenessOfSongsHearsTheirKeysAndRegisters) {
  const std::vector<int> c = {60, 64, 67}, am = {57, 60, 64}, f = {53, 57, 60}, g = {55, 59, 62};
  // These chords share F and B with the seven pitch classes of the first set.
  const std::vector<int> ebm = {63, 66, 70}, b = {59, 63, 66}, gb = {54, 58, 61}, db = {61, 65, 68};
  // The chord is taken by value, so the original stays as it is. 24 keys leave the pitch class
  // unchanged and move the spectrum up by six bands.
  auto up = [](std::vector<int> chord) {
    for (int& k : chord) k += 24;
    return chord;
  };
  const Likeness menu = likenessOf(chordsOf({c, am, f, g}), 22050);
  const Likeness reordered = likenessOf(chordsOf({am, f, c, g}), 22050);
  const Likeness farKey = likenessOf(chordsOf({ebm, b, gb, db}), 22050);
  const Likeness higher = likenessOf(chordsOf({up(c), up(am), up(f), up(g)}), 22050);
  EXPECT_GT(correlation(menu.chroma, reordered.chroma), 0.95) << "the same chords in another order";
  EXPECT_GT(correlation(menu.bandsDb, reordered.bandsDb), 0.8);
  EXPECT_LT(correlation(menu.chroma, farKey.chroma), 0) << "a key with two notes in common";
  EXPECT_GT(correlation(menu.chroma, higher.chroma), 0.9) << "two octaves up";
  EXPECT_LT(correlation(menu.bandsDb, higher.bandsDb), 0.5) << "two octaves up";
}

// Measured on the bundle: the songs of different keys and instruments lie
// at or under 0.75 in harmony and 0.65 in spectral shape; a district song
// on the menu theme's chords (the same four in another order) met it at
// 0.97.
TEST(ContentAudio, NoTwoSongsSoundAlike) {
  // The limits lie between the measured values: 0.85 is above the 0.75 of different songs and
  // below the 0.97 of the pair that sounded alike.
  constexpr double kMostAlikeHarmony = 0.85, kMostAlikeShape = 0.8;
  std::map<int, Likeness> songs;
  // Each song is analysed once here, as the pairs below use its result several times.
  for (int slot : contentc::requestedMusicSlots())
    songs[slot] = likenessOf(samplesOf(kBundle + "/au" + std::to_string(slot) + ".wav"), 22050);
  for (auto a = songs.begin(); a != songs.end(); ++a) {
    // Starting after a compares each pair once and no song with itself; six songs make 15 pairs.
    for (auto b = std::next(a); b != songs.end(); ++b) {
      // Pitch classes are compared as they stand, so the same progression moved to another key
      // counts as a different harmony.
      const double harmony = correlation(a->second.chroma, b->second.chroma);
      const double shape = correlation(a->second.bandsDb, b->second.bandsDb);
      const std::string pair = "music " + std::to_string(a->first) + " and " + std::to_string(b->first);
      EXPECT_LT(harmony, kMostAlikeHarmony) << pair << " share their harmony";
      EXPECT_LT(shape, kMostAlikeShape) << pair << " share their spectrum's shape";
    }
  }
}

}  // namespace
