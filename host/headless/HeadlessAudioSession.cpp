/*
 * Logs session calls in the order they arrive, each before the base AudioSession runs, so an entry
 * stands even when the base call returns an error.
 */
#include "host/headless/HeadlessAudioSession.h"

namespace host::headless {
namespace {
std::string fourChars(std::uint32_t v) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) {
    // Highest byte first, so 0x616D6269 reads "ambi"; a byte outside printable ASCII becomes '?',
    // which keeps the result at four characters.
    char c = static_cast<char>((v >> shift) & 0xFF);
    s += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return s;
}
}  // namespace

int HeadlessAudioSession::initialize(InterruptionListener listener) {
  calls.push_back("initialize");
  return AudioSession::initialize(std::move(listener));
}

int HeadlessAudioSession::setProperty(std::uint32_t property, std::uint32_t value) {
  if (property == kAudioSessionPropertyAudioCategory) calls.push_back("category " + fourChars(value));
  return AudioSession::setProperty(property, value);
}

int HeadlessAudioSession::setActive(bool active) {
  calls.push_back(active ? "active 1" : "active 0");
  return AudioSession::setActive(active);
}

}  // namespace host::headless
