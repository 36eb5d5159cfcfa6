// Any bytes as the sound index: reading must end without a fault, and every
// slot it keeps must name a channel, a file type with a suffix and a file
// of itself or an earlier kept slot.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "defaultpkg/formats/AudioFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  audioformat::Index index;
  if (audioformat::readIndex(data, size, index)) return 0;
  if (index.count < 0 || index.count > audioformat::SLOT_COUNT) std::abort();
  audioformat::Resolved resolved;
  audioformat::resolveSlots(index, resolved);
  for (int i = 0; i < audioformat::SLOT_COUNT; ++i) {
    const audioformat::Slot& s = resolved.slots[i];
    if (!s.present) continue;
    if (s.channel < 0 || s.channel >= audioformat::CHANNEL_COUNT) std::abort();
    if (!audioformat::fileSuffix(s.fileType) || !audioformat::contentType(s.fileType)) std::abort();
    if (s.objectIndex < 0 || s.objectIndex > i || !resolved.slots[s.objectIndex].present) std::abort();
    if (s.offset <= audioformat::HEADER_BYTES || static_cast<size_t>(s.offset) > size) std::abort();
  }
  return 0;
}
