// Binary forms of the data streams, checked against tables the JDK's data
// streams produced, plus the cases where this system differs from the JDK.
#include <gtest/gtest.h>

#include "ByteFixtures.h"
#include "com/kestrovane/platform/io/SystemOutStream.h"
#include "java/io/ByteArrayInputStream.h"
#include "java/io/DataInputStream.h"
#include "java/io/DataOutputStream.h"
#include "java/io/PrintStream.h"
#include "java/lang/System.h"

using iotest::ArrayReference;
using iotest::bytes;
using iotest::RecordingSink;
using iotest::text;
using iotest::unitsOf;
using iotest::unsignedBytes;
using java::io::ByteArrayInputStream;
using java::io::DataInputStream;
using java::io::DataOutputStream;
using java::io::InputStream;
using java::io::OutputStream;
using java::io::PrintStream;

namespace {

// Data streams are run over in-memory streams: what DataOutputStream writes lands in a
// RecordingSink, and DataInputStream reads from a byte array. The first tests walk tables of
// values and bytes from the included data file, with WriteOp picking the write method for a row.
// Later ones use bytes given in place for the end of input, cut texts and partial reads. The
// closing tests follow flush, close and the reference counts down the chain from print stream to
// data stream to target.
enum class WriteOp { Boolean, Byte, Short, Char, Int, Long, Write };

// arg holds the value's 64-bit pattern; the test turns it back to signed and narrows it for the
// shorter writes, so all ones stands for -1.
struct WriteRow {
  WriteOp op;
  unsigned long long arg;
  std::vector<int> bytes;
};

struct UtfRow {
  std::vector<unsigned short> units;
  std::vector<int> utf;    // writeUTF
  std::vector<int> chars;  // writeChars
};

struct UtfNulRow {
  std::vector<unsigned short> units;
  std::vector<int> utf;
};

struct ReadRow {
  std::vector<int> bytes;
  bool boolean;
  int byte, unsignedByte, shortValue, unsignedShort, charValue, intValue;
  unsigned long long longValue;
};

#include "data/io/jdk_data_streams.inc"

const WriteRow kWriteRows[] = {PLIM_JDK_WRITE_ROWS};
const UtfRow kUtfRows[] = {PLIM_JDK_UTF_ROWS};
const UtfNulRow kUtfNulRows[] = {PLIM_JDK_UTF_NUL_ROWS};
const ReadRow kReadRows[] = {PLIM_JDK_READ_ROWS};

// sink must be declared before out, whose initialiser uses it. On destruction out goes first and
// closes the sink while sink still holds it.
struct Writer {
  Reference<RecordingSink> sink{new RecordingSink()};
  Reference<DataOutputStream> out{new DataOutputStream(Reference<OutputStream>(sink))};
};

// Makes a new stream at byte 0 on each call, so one read cannot move the start of the next; a test
// that reads on keeps the reference.
Reference<DataInputStream> reader(const std::vector<int>& values) {
  return Reference<DataInputStream>(
      new DataInputStream(Reference<InputStream>(new ByteArrayInputStream(bytes(values)))));
}

TEST(DataOutputStream, EveryWriteMatchesTheJdk) {
  for (const WriteRow& row : kWriteRows) {
    Writer w;
    long long v = static_cast<long long>(row.arg);
    switch (row.op) {
      case WriteOp::Boolean: w.out->writeBoolean(v != 0); break;
      case WriteOp::Byte: w.out->writeByte(static_cast<int>(v)); break;
      case WriteOp::Short: w.out->writeShort(static_cast<int>(v)); break;
      case WriteOp::Char: w.out->writeChar(static_cast<int>(v)); break;
      case WriteOp::Int: w.out->writeInt(static_cast<int>(v)); break;
      case WriteOp::Long: w.out->writeLong(v); break;
      case WriteOp::Write: w.out->write(static_cast<int>(v)); break;
    }
    EXPECT_EQ(w.sink->written, row.bytes) << "op " << static_cast<int>(row.op) << " arg " << v;
  }
}

TEST(DataInputStream, TypedReadsMatchTheJdk) {
  for (const ReadRow& row : kReadRows) {
    std::string where = ::testing::PrintToString(row.bytes);
    EXPECT_EQ(reader(row.bytes)->readBoolean(), row.boolean) << where;
    EXPECT_EQ(reader(row.bytes)->readByte(), row.byte) << where;
    EXPECT_EQ(reader(row.bytes)->readUnsignedByte(), row.unsignedByte) << where;
    EXPECT_EQ(reader(row.bytes)->readShort(), row.shortValue) << where;
    EXPECT_EQ(reader(row.bytes)->readUnsignedShort(), row.unsignedShort) << where;
    EXPECT_EQ(reader(row.bytes)->readChar(), row.charValue) << where;
    EXPECT_EQ(reader(row.bytes)->readInt(), row.intValue) << where;
    EXPECT_EQ(reader(row.bytes)->readLong(), static_cast<long long>(row.longValue)) << where;
  }
}

TEST(DataStreams, TextsMatchTheJdkBothWays) {
  for (const UtfRow& row : kUtfRows) {
    std::string where = ::testing::PrintToString(row.units);
    Writer w;
    w.out->writeUTF(text(row.units));
    EXPECT_EQ(w.sink->written, row.utf) << where;
    Writer c;
    c.out->writeChars(text(row.units));
    EXPECT_EQ(c.sink->written, row.chars) << where;
    auto in = reader(row.utf);
    EXPECT_EQ(unitsOf(in->readUTF()), row.units) << where;
    EXPECT_EQ(in->read(), -1) << where;  // exactly 2 + N bytes consumed
  }
}

TEST(DataStreams, NulIsOneByteHereAndTheJdkFormStillReads) {
  for (const UtfNulRow& row : kUtfNulRows) {
    EXPECT_EQ(unitsOf(reader(row.utf)->readUTF()), row.units);
    // Ours: the JDK's bytes with each C0 80 pair as the single byte 00.
    std::vector<int> expected;
    // Starts behind the two-byte count, which is made anew because each replaced pair shortens the
    // text by one: 00 02 C0 80 becomes 00 01 00.
    for (size_t i = 2; i < row.utf.size(); ++i) {
      if (row.utf[i] == 0xC0 && row.utf[i + 1] == 0x80) {
        expected.push_back(0);
        ++i;
      } else {
        expected.push_back(row.utf[i]);
      }
    }
    // The size is taken before the two count bytes go in. The high byte is a fixed 0, so a table
    // text may have at most 255 bytes in this form.
    expected.insert(expected.begin(), {0, static_cast<int>(expected.size())});
    Writer w;
    w.out->writeUTF(text(row.units));
    EXPECT_EQ(w.sink->written, expected);
    EXPECT_EQ(unitsOf(reader(expected)->readUTF()), row.units);
  }
}

TEST(DataInputStream, TextDecodingCases) {
  struct Case {
    std::vector<int> in;
    std::vector<unsigned short> units;
    int nextByte;  // what read() gives after readUTF
  };
  // Worked through, 80 41 42 keeps 0 from the lead, 1 from 0x41 and 2 from 0x42, so 1 << 6 | 2 =
  // 0x42; DF FF gives 0x1F << 6 | 0x3F = 0x7FF. nextByte shows that the count decides where the
  // text ends: in 00 03 41 E2 82 99 the E2 82 is used up and 99 is left.
  const Case cases[] = {
      {{0x00, 0x02, 0xC0, 0x80}, {0x0000}, -1},                // overlong U+0000 accepted
      {{0x00, 0x03, 0x80, 0x41, 0x42}, {0x0042}, -1},          // 0x80 taken as a 3-byte lead
      {{0x00, 0x00, 0x33}, {}, 0x33},                          // empty text, next byte unread
      {{0x00, 0x03, 0xF0, 0x00, 0x00}, {0x0000}, -1},          // 0xF0 lead, no validation
      {{0x00, 0x02, 0xDF, 0xFF}, {0x07FF}, -1},                // continuation top bits ignored
      {{0x00, 0x04, 0x41, 0x42}, {0x41, 0x42, 0, 0}, -1},      // cut short: missing bytes are 0
      // A multi-byte lead in the last bytes of the count: decoding stops at
      // the count and drops the cut unit.
      {{0x00, 0x01, 0xC3}, {}, -1},
      {{0x00, 0x02, 0x41, 0xE2}, {0x41}, -1},
      {{0x00, 0x03, 0x41, 0xE2, 0x82, 0x99}, {0x41}, 0x99},
      {{0x00, 0x02, 0xE2, 0x82, 0xAC}, {}, 0xAC},
  };
  for (const Case& c : cases) {
    auto in = reader(c.in);
    EXPECT_EQ(unitsOf(in->readUTF()), c.units) << ::testing::PrintToString(c.in);
    EXPECT_EQ(in->read(), c.nextByte) << ::testing::PrintToString(c.in);
  }
}

TEST(DataInputStream, EndOfInputEntersValuesAsFF) {
  // A read at the end gives -1, whose low eight bits enter the value as FF; nothing tells the
  // caller that the input ran out.
  EXPECT_TRUE(reader({})->readBoolean());
  EXPECT_EQ(reader({})->readByte(), -1);
  EXPECT_EQ(reader({})->readUnsignedByte(), 255);
  EXPECT_EQ(reader({})->readShort(), -1);
  EXPECT_EQ(reader({})->readUnsignedShort(), 65535);
  EXPECT_EQ(reader({})->readChar(), 65535);
  EXPECT_EQ(reader({})->readInt(), -1);
  EXPECT_EQ(reader({})->readLong(), -1);
  // One real byte and one missing one: 0x01 << 8 | 0xFF = 511.
  EXPECT_EQ(reader({0x01})->readUnsignedShort(), 511);
  // The missing count reads as FF FF, so 65535 bytes of text are expected; those, unlike the
  // count, are taken as 0 when absent, and each gives a unit U+0000.
  auto s = reader({})->readUTF();
  ASSERT_EQ(s->length(), 65535);
  for (int i = 0; i < s->length(); ++i) ASSERT_EQ(s->charAt(i), 0) << i;
}

TEST(DataInputStream, ReadFullyMakesOneReadAndSkipBytesPassesOn) {
  auto in = reader({1, 2, 3});
  ArrayReference<char> b = bytes({9, 9, 9, 9, 9});
  in->readFully(b, 0, 5);
  EXPECT_EQ(unsignedBytes(b), (std::vector<int>{1, 2, 3, 9, 9}));

  // Over a source that gives one byte per range read, readFully is not repeated.
  struct Trickle : InputStream {
    int read() override { return 7; }
    using InputStream::read;
    // Hands over one byte whatever length is asked, and counts the calls, so a readFully that
    // looped until the array was full would show as three calls.
    int read(ArrayReference<char> b, int off, int) override {
      ++calls;
      b->data[off] = 7;
      return 1;
    }
    long long skip(long long) override { return 0; }
    int calls = 0;
  };
  Reference<Trickle> t(new Trickle());
  Reference<DataInputStream> d(new DataInputStream(Reference<InputStream>(t)));
  ArrayReference<char> c = bytes({0, 0, 0});
  d->readFully(c);
  EXPECT_EQ(t->calls, 1);
  EXPECT_EQ(unsignedBytes(c), (std::vector<int>{7, 0, 0}));

  auto s = reader({1, 2});
  EXPECT_EQ(s->skipBytes(4), 2);
  EXPECT_EQ(s->available(), 0);
  auto r = reader({1, 2, 3, 4});
  EXPECT_EQ(r->skipBytes(1), 1);
  EXPECT_EQ(r->available(), 3);
  ArrayReference<char> two = bytes({0, 0});
  EXPECT_EQ(r->read(two), 2);
  EXPECT_EQ(unsignedBytes(two), (std::vector<int>{2, 3}));
  EXPECT_EQ(r->read(two, 1, 1), 1);
  EXPECT_EQ(unsignedBytes(two), (std::vector<int>{2, 4}));
  EXPECT_EQ(r->read(), -1);
}

TEST(DataStreams, WorkedExamples) {
  EXPECT_EQ(reader({0x00, 0x00, 0x01, 0x02})->readInt(), 258);
  EXPECT_EQ(reader({0xFF, 0xFF, 0xFF, 0xFE})->readInt(), -2);
  EXPECT_EQ(reader({0x80, 0x00})->readShort(), -32768);
  EXPECT_EQ(reader({0x80, 0x00})->readUnsignedShort(), 32768);
  EXPECT_EQ(reader({0x80, 0x00})->readChar(), 0x8000);
  Writer w;
  w.out->writeLong(-2);
  w.out->writeChars(text({'A', 'B'}));
  // The count is in bytes and not units: A takes one, U+00E9 two and U+20AC three, 6 in all. The
  // empty text is its count of 0 alone.
  w.out->writeUTF(text({'A', 0xE9, 0x20AC}));
  w.out->writeUTF(text({}));
  EXPECT_EQ(w.sink->written, (std::vector<int>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE,  //
                                               0x00, 0x41, 0x00, 0x42,                            //
                                               0x00, 0x06, 0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC,    //
                                               0x00, 0x00}));
}

TEST(DataStreams, TextsOfManyUnitsRoundTrip) {
  // 21845 three-byte units: the largest count that fits.
  std::vector<unsigned short> units(21845, 0x20AC);
  Writer w;
  w.out->writeUTF(text(units));
  // 21845 x 3 = 65535 bytes and two for the count, which is then FF FF, the same as a count read
  // past the end; here the bytes are real and the text must come back whole.
  ASSERT_EQ(w.sink->written.size(), 65537u);
  EXPECT_EQ(w.sink->written[0], 0xFF);
  EXPECT_EQ(w.sink->written[1], 0xFF);
  EXPECT_EQ(unitsOf(reader(w.sink->written)->readUTF()), units);
}

TEST(DataStreams, ClosingAndReleasingCloseTheUnderlyingStream) {
  // Output: close flushes, then closes, then lets go; a second close does nothing.
  Reference<RecordingSink> sink(new RecordingSink());
  Reference<DataOutputStream> out(new DataOutputStream(Reference<OutputStream>(sink)));
  EXPECT_EQ(sink->refCount, 2);
  out->flush();
  out->close();
  EXPECT_EQ(sink->calls, (std::vector<std::string>{"flush", "flush", "close"}));
  EXPECT_EQ(sink->refCount, 1);
  // The target was let go by the first close, so there is nothing left to call.
  out->close();
  EXPECT_EQ(sink->calls.size(), 3u);
  // The last release of a data output stream closes its target too.
  Reference<RecordingSink> sink2(new RecordingSink());
  // The temporary reference is the only one to the data stream, so release destroys it, and
  // destruction runs the same flush and close.
  Reference<DataOutputStream>(new DataOutputStream(Reference<OutputStream>(sink2))).release();
  EXPECT_EQ(sink2->calls, (std::vector<std::string>{"flush", "close"}));

  // Input: the last release closes the source, whatever else holds it.
  Reference<iotest::ScriptedSource> src(new iotest::ScriptedSource({1}));
  {
    // src still holds the source when in leaves the block, so the close comes from the end of the
    // data stream and not from the source's own count reaching 0.
    Reference<DataInputStream> in(new DataInputStream(Reference<InputStream>(src)));
    EXPECT_EQ(src->refCount, 2);
  }
  EXPECT_EQ(src->closes, 1);
  EXPECT_EQ(src->refCount, 1);
}

TEST(PrintStream, ItsLastReleaseFlushesAndClosesTheStreamItWasMadeOver) {
  Reference<RecordingSink> sink(new RecordingSink());
  Reference<PrintStream> p(new PrintStream(Reference<OutputStream>(sink)));
  ASSERT_TRUE(p->dataOut);
  // The print stream puts a data output stream between itself and the sink; that inner stream must
  // hold the sink itself, not another wrapper.
  EXPECT_EQ(p->dataOut->out.object, sink.object);
  p.release();
  // flush from the print stream, then the data stream's close: flush, close.
  EXPECT_EQ(sink->calls, (std::vector<std::string>{"flush", "flush", "close"}));
  EXPECT_EQ(sink->refCount, 1);
}

TEST(System, StandardPrintStreamsExistOverTheStandardStreams) {
  using com::kestrovane::platform::io::SystemOutStream;
  ASSERT_TRUE(java::lang::System::out);
  ASSERT_TRUE(java::lang::System::err);
  // Follows print stream, data stream and target. The cast gives null for a target of another
  // type, so the pointers are checked before their flags are read.
  auto* out = dynamic_cast<SystemOutStream*>(java::lang::System::out->dataOut->out.object);
  auto* err = dynamic_cast<SystemOutStream*>(java::lang::System::err->dataOut->out.object);
  ASSERT_NE(out, nullptr);
  ASSERT_NE(err, nullptr);
  EXPECT_FALSE(out->toStandardError);
  EXPECT_TRUE(err->toStandardError);
}

}  // namespace
