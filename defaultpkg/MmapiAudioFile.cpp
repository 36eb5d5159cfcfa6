/*
 * Wraps the C strings which the audio format helpers give for a file type in string objects; null
 * becomes an empty reference.
 */
#include "defaultpkg/MmapiAudioFile.h"

#include "defaultpkg/formats/AudioFormat.h"

namespace defaultpkg {

namespace {

Reference<java::lang::String> ascii(const char* text) {
  if (!text) return Reference<java::lang::String>();
  // Zero-filled, and at most 15 characters are copied, so a terminator remains.
  char16_t units[16] = {};
  int n = 0;
  while (text[n] && n < 15) {
    units[n] = static_cast<char16_t>(text[n]);
    ++n;
  }
  return Reference<java::lang::String>(new java::lang::String(units));
}

}  // namespace

Reference<java::lang::String> MmapiAudioFile::_getAudioFileSuffix() { return ascii(audioformat::fileSuffix(fileType)); }

Reference<java::lang::String> MmapiAudioFile::_getAudioType() { return ascii(audioformat::contentType(fileType)); }

}  // namespace defaultpkg
