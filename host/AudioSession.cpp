/*
 * Keeps the session's state in plain fields that later calls overwrite; only a delivered
 * interruption acts on it, through the stored listener.
 */
#include "host/AudioSession.h"


#include "host/AudioFile.h"

namespace host {
int AudioSession::initialize(InterruptionListener listener) {
  listener_ = std::move(listener);
  initialized_ = true;
  return kAudioOk;
}

int AudioSession::setProperty(std::uint32_t property, std::uint32_t value) {
  if (property != kAudioSessionPropertyAudioCategory) return kAudioErrNoProperty;
  category_ = value;
  return kAudioOk;
}

int AudioSession::setActive(bool active) {
  active_ = active;
  return kAudioOk;
}

void AudioSession::deliverInterruption(std::uint32_t state) {
  // An interruption that comes before initialize, or with an empty listener, is dropped and not
  // kept for later.
  if (!initialized_ || !listener_) return;
  auto listener = listener_;  // the listener may re-initialise the session
  listener(state);
}

}  // namespace host
