#pragma once
// The fades' trace lines ("fadeOutPlayers", "fading out 72 (80,80),", ...).
// A sink set by a test receives them; otherwise they go to standard error only
// when the environment variable PLIM_AUDIO_TRACE is set (and not "0").
#include <functional>
#include <string>

namespace com::kestrovane::platform::media {

// Receives each line with its line feed. An empty sink restores the default.
using AudioTraceSink = std::function<void(const std::string& line)>;
void setAudioTraceSink(AudioTraceSink sink);

// printf-style; the caller writes the line feed.
void audioTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace com::kestrovane::platform::media
