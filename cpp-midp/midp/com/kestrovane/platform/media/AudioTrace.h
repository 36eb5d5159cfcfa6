#pragma once
// The fades' trace lines ("fadeOutPlayers", "fading out 72 (80,80),", ...).
// They go to standard error unless a sink is set, which tests use to read them.
#include <functional>
#include <string>

namespace com::kestrovane::platform::media {

// Receives each line with its line feed. An empty sink restores standard error.
using AudioTraceSink = std::function<void(const std::string& line)>;
void setAudioTraceSink(AudioTraceSink sink);

// printf-style; the caller writes the line feed.
void audioTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace com::kestrovane::platform::media
