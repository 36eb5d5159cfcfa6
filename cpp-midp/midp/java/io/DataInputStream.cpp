/*
 * Builds multi-byte values from single reads of the source, most significant byte first, and
 * decodes the length-prefixed text form. The position lives in the source alone, so typed reads,
 * plain reads and skips can be mixed, each going on where the last one stopped. After close() the
 * holder is empty, and the reading methods have no source to call.
 */
#include "java/io/DataInputStream.h"

#include <vector>

namespace java::io {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::String;

namespace {
// Keeps the low 8 bits: 0x41 stays 0x41, and the -1 of an ended source becomes 0xFF.
inline unsigned byteOf(int v) { return static_cast<unsigned>(v) & 0xFFu; }
}  // namespace

DataInputStream::DataInputStream(Reference<InputStream> source) : in(source) {}

DataInputStream::~DataInputStream() { close(); }

int DataInputStream::available() { return in->available(); }

void DataInputStream::close() {
  // Lets the destructor run after an explicit close, when the holder is already empty.
  if (!in) return;
  in->close();
  in.release();
}

int DataInputStream::read() { return in->read(); }

int DataInputStream::read(ArrayReference<char> b) { return in->read(b, 0, b->length); }

int DataInputStream::read(ArrayReference<char> b, int off, int len) { return in->read(b, off, len); }

long long DataInputStream::skip(long long n) { return in->skip(n); }

// Each nonzero result counts as true, the -1 of an ended source included.
bool DataInputStream::readBoolean() { return in->read() != 0; }

char DataInputStream::readByte() { return static_cast<char>(in->read()); }

unsigned short DataInputStream::readChar() {
  // Two statements, because the operands of | have no fixed order of evaluation and the high byte
  // must be read first.
  unsigned hi = byteOf(in->read());
  unsigned lo = byteOf(in->read());
  return static_cast<unsigned short>(hi << 8 | lo);
}

void DataInputStream::readFully(ArrayReference<char> b) { readFully(b, 0, b->length); }

void DataInputStream::readFully(ArrayReference<char> b, int off, int len) { in->read(b, off, len); }

int DataInputStream::readInt() {
  unsigned v = 0;
  // The bytes 00 00 01 02 give 258.
  for (int i = 0; i < 4; ++i) v = v << 8 | byteOf(in->read());
  return static_cast<int>(v);
}

long long DataInputStream::readLong() {
  unsigned long long v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | byteOf(in->read());
  return static_cast<long long>(v);
}

short DataInputStream::readShort() {
  unsigned hi = byteOf(in->read());
  unsigned lo = byteOf(in->read());
  // The bytes FF FE give -2 here; readUnsignedShort makes 65534 of them.
  return static_cast<short>(hi << 8 | lo);
}

int DataInputStream::readUnsignedByte() { return static_cast<int>(byteOf(in->read())); }

int DataInputStream::readUnsignedShort() {
  unsigned hi = byteOf(in->read());
  unsigned lo = byteOf(in->read());
  return static_cast<int>(hi << 8 | lo);
}

Reference<String> DataInputStream::readUTF() {
  int n = readUnsignedShort();
  if (n == 0) return Reference<String>(new String());
  // Bytes the source does not deliver stay 0 (the array starts zero-filled).
  ArrayReference<char> bytes(new Array<char>(n));
  in->read(bytes);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes->data);
  std::vector<unsigned short> units;
  // A unit takes at least one byte, so there are at most n of them.
  units.reserve(static_cast<size_t>(n));
  int i = 0;
  while (i < n) {
    unsigned lead = p[i];
    if ((lead & 0x80) == 0) {
      units.push_back(static_cast<unsigned short>(lead));
      i += 1;
    } else if ((lead & 0xE0) == 0xC0) {
      // A sequence cut off by the byte count is dropped rather than read
      // beyond it.
      if (n - i < 2) break;
      // C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
      units.push_back(static_cast<unsigned short>((lead & 0x1F) << 6 | (p[i + 1] & 0x3F)));
      i += 2;
    } else {
      // Each lead byte not taken by the two branches above counts as the first of three. E2 82 AC
      // gives 0x2000 | 0x80 | 0x2C = 0x20AC.
      if (n - i < 3) break;
      units.push_back(static_cast<unsigned short>((lead & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 |
                                                  (p[i + 2] & 0x3F)));
      i += 3;
    }
  }
  return Reference<String>(new String(units.data(), static_cast<int>(units.size())));
}

int DataInputStream::skipBytes(int n) { return static_cast<int>(in->skip(static_cast<long long>(n))); }

}  // namespace java::io
