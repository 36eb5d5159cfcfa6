// The WAV reader: formats it opens, files it refuses, and packet reads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/AudioFile.h"
#include "host/headless/HeadlessHost.h"
#include "media/WavFixture.h"

using host::AudioFile;
using media_test::WavSpec;

namespace {

// Gives each test a bundle directory to work in. path only forms a name, so it also serves for
// files that do not exist, while wav writes the file first.
struct Dir {
  host::headless::HeadlessHost h;
  std::string path(const std::string& name) const { return h.files.bundleDir() + "/" + name; }
  std::string wav(const std::string& name, const WavSpec& s) {
    return media_test::writeWav(h.files.bundleDir(), name, s);
  }
};

TEST(AudioFileTest, OpensPcmFormats) {
  struct Case {
    const char* name;
    WavSpec spec;
    // Channels times bytes per sample, since a PCM packet is a single frame: 2 * 16 / 8 = 4 for
    // stereo16.
    std::uint32_t packetSize;
    std::uint32_t flags;
  };
  WavSpec stereo16{44100, 16, 2, 1000};
  // 999 data bytes are an odd count, so a pad byte follows them. The packet count must still be
  // 999, not 1000.
  WavSpec mono8{22050, 8, 1, 999};
  WavSpec ext{48000, 16, 1, 10};
  ext.formatTag = 0xFFFE;
  WavSpec junk{11025, 16, 1, 5};
  junk.junkBeforeFormat = true;  // an odd-sized chunk, padded, before "fmt "
  // The reader meets the samples before it knows their format, and has to step over the pad byte
  // after these 3 bytes to find "fmt ".
  WavSpec dataFirst{8000, 8, 1, 3};
  dataFirst.dataBeforeFormat = true;
  const std::uint32_t sint = host::kAudioFormatFlagIsSignedInteger | host::kAudioFormatFlagIsPacked;
  const Case cases[] = {
      {"stereo16", stereo16, 4, sint},
      {"mono8", mono8, 1, host::kAudioFormatFlagIsPacked},
      {"extensible", ext, 2, sint},
      {"junk chunk", junk, 2, sint},
      {"data first", dataFirst, 1, host::kAudioFormatFlagIsPacked},
  };
  Dir d;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<AudioFile> f;
    // Every case overwrites the same a.wav; f belongs to the loop body, so the previous reader is
    // gone by then.
    ASSERT_EQ(AudioFile::open(d.wav("a.wav", c.spec), &f), host::kAudioOk);
    ASSERT_TRUE(f);
    const host::AudioStreamFormat& fmt = f->dataFormat();
    EXPECT_EQ(fmt.sampleRate, c.spec.rate);
    EXPECT_EQ(fmt.formatId, host::kAudioFormatLinearPCM);
    EXPECT_EQ(fmt.formatFlags, c.flags);
    EXPECT_EQ(fmt.bytesPerPacket, c.packetSize);
    EXPECT_EQ(fmt.framesPerPacket, 1u);
    EXPECT_EQ(fmt.bytesPerFrame, c.packetSize);
    EXPECT_EQ(fmt.channelsPerFrame, c.spec.channels);
    EXPECT_EQ(fmt.bitsPerChannel, c.spec.bits);
    EXPECT_EQ(f->packetSizeUpperBound(), c.packetSize);
    EXPECT_EQ(f->packetCount(), c.spec.frames);
    // Starts at 99 so that the 0 checked below must have been written by the call. PCM has no
    // magic cookie, so the call fails and still sets the size.
    std::uint32_t size = 99;
    EXPECT_NE(f->magicCookieSize(&size), host::kAudioOk);
    EXPECT_EQ(size, 0u);
  }
}

TEST(AudioFileTest, RefusesWhatItCannotPlay) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int status;
  };
  // Starts from a playable 4-frame mono sound and applies one edit, so that a refusal can be put
  // down to that edit alone.
  auto wav = [](auto edit) {
    WavSpec s{22050, 16, 1, 4};
    edit(s);
    return media_test::makeWav(s);
  };
  std::vector<std::uint8_t> noData = wav([](WavSpec&) {});
  // Offset 36 is where the second chunk begins: 12 bytes of RIFF header, 8 of "fmt " chunk header
  // and 16 of format fields.
  noData[36] = 'x';  // renames the "data" chunk
  std::vector<std::uint8_t> shortFormat = wav([](WavSpec&) {});
  // Offset 16 is the low byte of the "fmt " size, after the 12-byte header and the 4-byte tag. The
  // 16 format bytes themselves stay in place.
  shortFormat[16] = 8;  // "fmt " claims 8 bytes
  const std::uint8_t midi[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96};
  const Case cases[] = {
      {"empty", {}, host::kAudioErrUnsupportedFormat},
      {"midi", std::vector<std::uint8_t>(midi, midi + sizeof midi), host::kAudioErrUnsupportedFormat},
      {"float", wav([](WavSpec& s) { s.formatTag = 3; s.bits = 32; }), host::kAudioErrUnsupportedFormat},
      {"extensible float", wav([](WavSpec& s) { s.formatTag = 0xFFFE; s.subFormatTag = 3; }),
       host::kAudioErrUnsupportedFormat},
      {"24 bit", wav([](WavSpec& s) { s.bits = 24; }), host::kAudioErrUnsupportedFormat},
      {"no channels", wav([](WavSpec& s) { s.channels = 0; }), host::kAudioErrUnsupportedFormat},
      {"nine channels", wav([](WavSpec& s) { s.channels = 9; }), host::kAudioErrUnsupportedFormat},
      {"block align", wav([](WavSpec& s) { s.blockAlign = 3; }), host::kAudioErrUnsupportedFormat},
      {"rate 0", wav([](WavSpec& s) { s.rate = 0; }), host::kAudioErrUnsupportedFormat},
      {"no data chunk", noData, host::kAudioErrUnsupportedFormat},
      {"short fmt", shortFormat, host::kAudioErrUnsupportedFormat},
  };
  Dir d;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    media_test::writeFile(d.path("bad.wav"), c.bytes);
    std::unique_ptr<AudioFile> f(nullptr);
    EXPECT_EQ(AudioFile::open(d.path("bad.wav"), &f), c.status);
    // A refused file must leave no reader behind.
    EXPECT_FALSE(f);
  }
  std::unique_ptr<AudioFile> f;
  // A path that names no regular file reports not found. That differs from the zero-length file
  // above, which exists and is refused for its format.
  EXPECT_EQ(AudioFile::open(d.path("missing.wav"), &f), host::kAudioErrNotFound);
  EXPECT_EQ(AudioFile::open("", &f), host::kAudioErrNotFound);
  EXPECT_EQ(AudioFile::open(d.h.files.bundleDir(), &f), host::kAudioErrNotFound);  // a directory
  EXPECT_FALSE(f);
}

TEST(AudioFileTest, DataPastTheEndOfFileIsCut) {
  Dir d;
  WavSpec s{22050, 16, 2, 10};
  // Claims 1 MiB where only 40 bytes follow. The count must come from the bytes present: 40 / 4 =
  // 10 frames.
  s.declaredDataSize = 1 << 20;
  std::unique_ptr<AudioFile> f;
  ASSERT_EQ(AudioFile::open(d.wav("cut.wav", s), &f), host::kAudioOk);
  EXPECT_EQ(f->packetCount(), 10);

  // A trailing partial frame is no packet.
  std::vector<std::uint8_t> bytes = media_test::makeWav(WavSpec{22050, 16, 2, 10});
  // 37 of the 40 data bytes remain, which is 9 whole frames of 4 bytes and one byte over. The
  // header still declares 40.
  bytes.resize(bytes.size() - 3);
  media_test::writeFile(d.path("partial.wav"), bytes);
  // f still holds the reader for cut.wav here, so a successful open must replace it.
  ASSERT_EQ(AudioFile::open(d.path("partial.wav"), &f), host::kAudioOk);
  EXPECT_EQ(f->packetCount(), 9);
}

TEST(AudioFileTest, ReadsPackets) {
  Dir d;
  std::unique_ptr<AudioFile> f;
  ASSERT_EQ(AudioFile::open(d.wav("r.wav", WavSpec{44100, 16, 2, 100}), &f), host::kAudioOk);
  struct Case {
    std::int64_t start;
    std::uint32_t want;
    // Buffer space offered, in bytes. Only whole packets are returned, so a room of 17 yields 17 /
    // 4 = 4 packets.
    std::uint32_t room;
    std::uint32_t gotPackets;
    // Packet 100 is one past the last, so starting there is end of file, as is a negative start.
    // Asking for 0 packets inside the data succeeds.
    int status;
  };
  const Case cases[] = {
      {0, 10, 400, 10, host::kAudioOk},
      {95, 10, 400, 5, host::kAudioOk},     // clipped at the end of the data
      {0, 10, 17, 4, host::kAudioOk},       // clipped to the room given
      {100, 10, 400, 0, host::kAudioErrEndOfFile},
      {-1, 10, 400, 0, host::kAudioErrEndOfFile},
      {50, 0, 400, 0, host::kAudioOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // The filler shows up any write beyond the packets returned. At most 40 bytes are read, so the
    // check at n * 4 stays inside the buffer.
    std::vector<std::uint8_t> buf(400, 0xEE);
    std::vector<host::AudioPacketDescription> descs(10);
    // Both are in-out arguments: they carry the request and the room in, and the packets and bytes
    // actually read out.
    std::uint32_t n = c.want, bytes = c.room;
    EXPECT_EQ(f->readPackets(c.start, &n, buf.data(), &bytes, descs.data()), c.status);
    EXPECT_EQ(n, c.gotPackets);
    EXPECT_EQ(bytes, c.gotPackets * 4);
    for (std::uint32_t i = 0; i < n * 4; ++i) {
      // Byte i of the result belongs to frame start + i / 4. With start 95, byte 5 must be byte 1
      // of frame 96.
      ASSERT_EQ(buf[i], media_test::sampleByte(static_cast<std::uint32_t>(c.start) + i / 4, i % 4));
    }
    EXPECT_EQ(buf[n * 4], 0xEE);  // nothing written past what was read
    for (std::uint32_t i = 0; i < n; ++i) {
      // Offsets count from the start of the buffer, not of the file, so the first is 0 even when
      // reading starts at packet 95.
      EXPECT_EQ(descs[i].startOffset, i * 4);
      EXPECT_EQ(descs[i].dataByteSize, 4u);
    }
  }
}

}  // namespace
