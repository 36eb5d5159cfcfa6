/*
 * Converts between UTF-16 Strings and UTF-8 byte strings so that a host path comes back with the
 * same bytes. fromPlatformString turns each byte it cannot decode into a lone low surrogate,
 * 0xDC00 plus the byte, and toPlatformString turns such a unit back into that byte. The decoder
 * has to be strict for this: an overlong form let through would be written back as other bytes.
 */
#include "com/kestrovane/platform/io/PlatformString.h"

#include <vector>

namespace com::kestrovane::platform::io {

using java::lang::String;

namespace {
void putUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

std::string toPlatformString(const Reference<String>& s) {
  std::string out;
  if (!s) return out;
  int n = s->length();
  for (int i = 0; i < n; ++i) {
    unsigned u = s->charAt(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
      unsigned low = s->charAt(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        putUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    if (u >= 0xDC80 && u <= 0xDCFF) {
      out += static_cast<char>(u - 0xDC00);  // a raw byte carried through
    } else {
      putUtf8(out, u);
    }
  }
  return out;
}

Reference<String> fromPlatformString(const std::string& s) {
  std::vector<unsigned short> units;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    unsigned b = p[i];
    unsigned cp = 0;
    size_t len = 0;
    if (b < 0x80) {
      cp = b, len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F, len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F, len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07, len = 4;
    }
    // A stray continuation byte leaves len at 0, and a sequence cut off by the end of the string
    // fails here before its missing bytes are read.
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) ok = false;
      cp = cp << 6 | (p[i + k] & 0x3F);
    }
    static const unsigned kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 AF decode to 0x2F, below kMin[2] = 0x80, so they are kept as raw bytes.
    if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      units.push_back(static_cast<unsigned short>(0xDC00 + b));
      // Only the first byte is given up; the next is tried afresh, so a valid character right
      // behind a bad byte is not lost.
      i += 1;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units.push_back(static_cast<unsigned short>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<unsigned short>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<unsigned short>(cp));
    }
    i += len;
  }
  return Reference<String>(new String(units.data(), static_cast<int>(units.size())));
}

}  // namespace com::kestrovane::platform::io
