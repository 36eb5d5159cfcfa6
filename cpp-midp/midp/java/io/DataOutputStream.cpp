/*
 * Splits values into bytes, most significant first, and hands each to the target at once, holding
 * nothing back itself. close() flushes the target before closing it and then empties the holder,
 * so all writing has to come before it.
 */
#include "java/io/DataOutputStream.h"

namespace java::io {

using com::kestrovane::memory::ArrayReference;
using java::lang::String;

DataOutputStream::DataOutputStream(Reference<OutputStream> target) : out(target) {}

DataOutputStream::~DataOutputStream() { close(); }

void DataOutputStream::close() {
  // The destructor calls close() again after an explicit one; the empty holder ends it here.
  if (!out) return;
  out->flush();
  out->close();
  out.release();
}

void DataOutputStream::flush() { out->flush(); }

void DataOutputStream::write(ArrayReference<char> b) { out->write(b, 0, b->length); }

void DataOutputStream::write(ArrayReference<char> b, int off, int len) { out->write(b, off, len); }

void DataOutputStream::write(int b) { out->write(b); }

void DataOutputStream::writeBoolean(bool v) { out->write(v ? 1 : 0); }

// The whole int is passed on unmasked, unlike in the wider forms; the target decides what it takes
// of it.
void DataOutputStream::writeByte(int v) { out->write(v); }

void DataOutputStream::writeChar(int v) {
  out->write((v >> 8) & 0xFF);
  out->write(v & 0xFF);
}

void DataOutputStream::writeChars(Reference<String> s) {
  for (int i = 0; i < s->length(); ++i) writeChar(s->charAt(i));
}

void DataOutputStream::writeInt(int v) {
  // 258 goes out as 00 00 01 02.
  for (int shift = 24; shift >= 0; shift -= 8) out->write((v >> shift) & 0xFF);
}

void DataOutputStream::writeLong(long long v) {
  for (int shift = 56; shift >= 0; shift -= 8) out->write(static_cast<int>((v >> shift) & 0xFF));
}

void DataOutputStream::writeShort(int v) {
  out->write((v >> 8) & 0xFF);
  out->write(v & 0xFF);
}

void DataOutputStream::writeUTF(Reference<String> s) {
  int length = s->length();
  // The byte count precedes the text, so a first pass only measures. Its limits, 0x7F and 0x7FF,
  // must match those of the writing pass.
  int n = 0;
  for (int i = 0; i < length; ++i) {
    unsigned u = s->charAt(i);
    n += u <= 0x7F ? 1 : u <= 0x7FF ? 2 : 3;
  }
  writeShort(n);
  for (int i = 0; i < length; ++i) {
    unsigned u = s->charAt(i);
    if (u <= 0x7F) {
      out->write(static_cast<int>(u));
    } else if (u <= 0x7FF) {
      // 0xE9 becomes 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
      out->write(static_cast<int>(0xC0 | u >> 6));
      out->write(static_cast<int>(0x80 | (u & 0x3F)));
    } else {
      // Surrogates are encoded as single units, so a pair takes six bytes.
      out->write(static_cast<int>(0xE0 | u >> 12));
      out->write(static_cast<int>(0x80 | ((u >> 6) & 0x3F)));
      out->write(static_cast<int>(0x80 | (u & 0x3F)));
    }
  }
}

}  // namespace java::io
