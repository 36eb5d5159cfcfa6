/*
 * Formats a trace line once, then gives it to the sink if one is set, else to standard error when
 * the environment asks for it.
 */
#include "com/kestrovane/platform/media/AudioTrace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace com::kestrovane::platform::media {
namespace {
AudioTraceSink& sink() {
  static AudioTraceSink s;
  return s;
}
}  // namespace

void setAudioTraceSink(AudioTraceSink s) { sink() = std::move(s); }

void audioTrace(const char* format, ...) {
  // A longer line is cut to 255 characters and so loses its line feed.
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (sink()) {
    sink()(line);
  } else if (const char* on = std::getenv("PLIM_AUDIO_TRACE"); on && on[0] && std::string(on) != "0") {
    std::fputs(line, stderr);
  }
}

}  // namespace com::kestrovane::platform::media
