// The string table of the one language: the offset index over the string
// file, the loader's forward-only string phase, the shared text builder and
// its formatting helpers, and the language interface.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Config.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/StringFormat.h"
#include "java/lang/Class.h"
#include "java/lang/Short.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::String;
using java::lang::StringBuffer;
namespace sf = stringformat;

ArrayReference<Reference<String>> AppQELplim::_loadedStrings;
// Where each string's entry length stands in the file. 0 marks an id without an entry, which no
// real offset can equal because the header comes first.
ArrayReference<int> AppQELplim::_stringOffsets;
// How far into the open stream the loader has read, counted from the start of the file.
int AppQELplim::_alreadySkippedBytes = 0;
// One buffer for all text building: initStringBuffer wipes it, so a result must be taken out with
// toString before the next text is begun.
Reference<StringBuffer> AppQELplim::sb;

namespace {

int u16(const unsigned char* p) { return p[0] << 8 | p[1]; }

// Modified UTF-8 as the data stream reads it: one, two or three bytes a
// character, no four-byte forms.
bool wellFormedUtf(const unsigned char* p, int n) {
  // A lead byte of a four-byte form, or a stray continuation byte, gives extra = -1 and fails. A
  // longer character must end within n: a two-byte lead at i = 2 of n = 3 is refused before p[3]
  // is read.
  for (int i = 0; i < n;) {
    unsigned char c = p[i];
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : -1;
    if (extra < 0 || i + extra >= n + (extra == 0 ? 1 : 0)) return false;
    for (int k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

// Does not look at whether the string is already loaded; _loadNextString steps over those itself.
// The row count is tested before readDatabase uses the id.
bool wanted(int id) {
  if (AppQELplim::_stringOffsets[id] == 0) return false;
  if (id >= AppQELplim::_getRowCount(DB_STRING_GROUPS)) return false;
  return (AppQELplim::readDatabase(DB_STRING_GROUPS, id, 0) & AppQELplim::_resourceGroupsToLoad) != 0;
}

int nextWanted(int from) {
  for (int id = from; id < defaultpkg::STRING_COUNT; ++id) {
    if (wanted(id)) return id;
  }
  return defaultpkg::STRING_COUNT;
}

// A stream may skip less than it is asked to, so this repeats until the distance is covered or no
// progress is made.
void skipFully(Reference<java::io::DataInputStream> in, long long n) {
  while (n > 0) {
    long long k = in->skip(n);
    if (k <= 0) return;
    n -= k;
  }
}

}  // namespace

void AppQELplim::_initStatics_strings() {
  // Loops here run up to STRING_COUNT over both arrays, so LOADED_STRING_COUNT must not be
  // smaller.
  _loadedStrings = new Array<Reference<String>>(LOADED_STRING_COUNT);
  _stringOffsets = new Array<int>(LOADED_STRING_COUNT);
  _alreadySkippedBytes = 0;
  sb = new StringBuffer(1000);
}

void AppQELplim::_releaseStatics_strings() {
  _loadedStrings.release();
  _stringOffsets.release();
  sb.release();
}

Reference<String> AppQELplim::_getStringResourceName() {
  return Reference<String>(new String(u"/")) + Config::DEFAULT_LANGUAGE;
}

void AppQELplim::_initStringSupport() {
  Reference<String> name = _getStringResourceName();
  // Both resources pass through the same resourceBuffer, so the index is parsed before the check
  // rules are loaded. Only offsets are kept; the texts are read later from a stream.
  int length = loadResourceToResourceBuffer(name);
  const char* error = length < 0 ? _resourceFault.c_str() : _parseStringIndex(resourceBuffer->data, length);
  if (error) {
    std::fprintf(stderr, "plim: cannot use the string resource \"/en\": %s\n", error);
    std::exit(EXIT_FAILURE);
  }
  // The check rules are optional; present, they must be sound.
  length = loadResourceToResourceBuffer(_STRING_CHECK_RESOURCE_NAME);
  // Absence is recognised by this exact wording, so it must match what the resource loader writes
  // to _resourceFault.
  if (length < 0 && _resourceFault != "the resource is missing") {
    std::fprintf(stderr, "plim: cannot use the string check resource \"/$check\": %s\n", _resourceFault.c_str());
    std::exit(EXIT_FAILURE);
  }
  if (length >= 0) {
    if (const char* e = _parseStringCheckRules(resourceBuffer->data, length)) {
      std::fprintf(stderr, "plim: cannot use the string check resource \"/$check\": %s\n", e);
      std::exit(EXIT_FAILURE);
    }
  }
}

// Returns null on success or the reason for refusal. Offsets gather in a local vector and are
// copied once every entry has passed, so a refused file leaves the whole index at 0.
const char* AppQELplim::_parseStringIndex(const char* data, int length) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  for (int id = 0; id < defaultpkg::STRING_COUNT; ++id) _stringOffsets[id] = 0;
  const char* error = nullptr;
  std::vector<int> offsets(defaultpkg::STRING_COUNT, 0);
  if (length < sf::FIRST_ENTRY) return "it is shorter than its header";
  int count = u16(p + sf::HEADER_BYTES);
  int pos = sf::FIRST_ENTRY;
  int previous = -1;
  for (int k = 0; k < count && !error; ++k) {
    if (pos > length - 4) {
      error = "it is cut off in an entry";
      break;
    }
    int id = u16(p + pos);
    int n = u16(p + pos + 2);
    if (id >= defaultpkg::STRING_COUNT) {
      // Strictly rising ids rule out duplicates and keep the offsets rising too, which the loader
      // needs because it cannot go back in its stream.
      error = "it holds a string id past 303";
    } else if (id <= previous) {
      error = "its string ids are not in increasing order";
    } else if (n < 2 || n > length - pos - 4) {
      error = "it is cut off in an entry";
    } else if (u16(p + pos + 4) != n - 2) {
      error = "an entry's text length does not match its entry length";
    } else if (!wellFormedUtf(p + pos + 6, n - 2)) {
      error = "an entry's text is not well-formed UTF-8";
    } else {
      // Points past the id, at the entry length. For an entry at 10 with 5 bytes of text, n = 7
      // stands at 12, the text length at 14 and the text at 16; the next entry begins at 10 + 7 +
      // 4 = 21.
      offsets[id] = pos + 2;
      previous = id;
      pos += n + 4;
    }
  }
  if (error) return error;
  for (int id = 0; id < defaultpkg::STRING_COUNT; ++id) _stringOffsets[id] = offsets[id];
  return nullptr;
}

// Drops the strings outside the wanted groups and returns how many are still to be read.
int AppQELplim::_prepareStringResourceLoading() {
  int count = 0;
  for (int id = 0; id < defaultpkg::STRING_COUNT; ++id) {
    bool inGroups = id < _getRowCount(DB_STRING_GROUPS) &&
                    (readDatabase(DB_STRING_GROUPS, id, 0) & _resourceGroupsToLoad) != 0;
    if (inGroups) {
      if (!_loadedStrings[id] && _stringOffsets[id] != 0) ++count;
    } else {
      _loadedStrings[id].release();
    }
  }
  return count;
}

void AppQELplim::_openStringDataStreamIfNeeded() {
  if (_resourceStream) return;
  java::lang::Class resources;
  Reference<java::io::InputStream> in = resources.getResourceAsStream(_getStringResourceName());
  _alreadySkippedBytes = 0;
  if (!in) {
    // Checked at start-up; gone since, so there is nothing to load.
    _nextResourceToLoad = defaultpkg::STRING_COUNT;
    return;
  }
  _resourceStream = new java::io::DataInputStream(in);
  _nextResourceToLoad = nextWanted(0);
}

bool AppQELplim::_loadNextString() {
  bool loaded = false;
  while (true) {
    int id = _nextResourceToLoad;
    // Tested before the loaded flag, so the call that reads the last wanted string also closes the
    // stream and returns true. With ids 4 and 9 to load, the first call returns false and the
    // second true.
    if (id >= defaultpkg::STRING_COUNT || !_resourceStream) {
      if (_resourceStream) _resourceStream->close();
      _resourceStream.release();
      _nextResourceToLoad = defaultpkg::STRING_COUNT;
      return true;
    }
    if (loaded) return false;
    skipFully(_resourceStream, _stringOffsets[id] - _alreadySkippedBytes);
    int n = _resourceStream->readUnsignedShort();
    if (_loadedStrings[id]) {
      // The bytes of a string already in memory must still be passed, or the next distance would
      // be wrong.
      skipFully(_resourceStream, n);
    } else {
      _loadedStrings[id] = _resourceStream->readUTF();
      loaded = true;
    }
    // Two bytes for the entry length and n for the rest: offset 12 with n = 7 leaves the stream at
    // 21.
    _alreadySkippedBytes = _stringOffsets[id] + 2 + n;
    _nextResourceToLoad = nextWanted(id + 1);
  }
}

void AppQELplim::initStringBuffer(Reference<String> text) {
  sb->setLength(0);
  if (text) sb->append(text);
}

// Replaces each {n} in place, reading at most three digits. An empty {} counts as tag 0, and a
// null value removes the tag.
void AppQELplim::expandTag(Reference<StringBuffer> buffer, int n, Reference<String> value) {
  if (!buffer) return;
  if (!value) value = new String();
  for (int i = 0; i < buffer->length();) {
    if (buffer->charAt(i) == '{') {
      int j = i + 1;
      int number = 0;
      while (j < buffer->length() && j - i <= 3 && buffer->charAt(j) >= '0' && buffer->charAt(j) <= '9') {
        number = number * 10 + (buffer->charAt(j) - '0');
        ++j;
      }
      if (j < buffer->length() && buffer->charAt(j) == '}' && number == n) {
        buffer->delete_kw(i, j + 1);
        buffer->insert(i, value);
        // Going past the inserted text keeps a tag inside the value from being expanded by this
        // same call.
        i += value->length();
        continue;
      }
    }
    ++i;
  }
}

Reference<String> AppQELplim::expandStringWithString(int id, Reference<String> value) {
  if (id < 0 || id >= defaultpkg::STRING_COUNT) return Reference<String>(new String());
  initStringBuffer(_loadedStrings[id]);
  expandTag(sb, 0, value);
  return sb->toString();
}

// Minutes do not roll over into hours. 125000 ms gives 2 and 5, and the seconds are padded to
// "05".
Reference<String> AppQELplim::getTimeString(int ms) {
  int minutes = ms / 60000;
  int seconds = ms % 60000 / 1000;
  Reference<String> secondsText = String::valueOf(seconds);
  if (seconds <= 9) secondsText = Reference<String>(new String(u"0")) + secondsText;
  initStringBuffer(_loadedStrings[sf::TIME_FORMAT]);
  expandTag(sb, 0, String::valueOf(minutes));
  expandTag(sb, 1, secondsText);
  return sb->toString();
}

Reference<String> AppQELplim::convertStringToUnicode(Reference<String> s) {
  if (!s) return Reference<String>(new String());
  std::vector<unsigned short> units;
  const int n = s->length();
  int from = 0;
  for (;;) {
    int at = -1;
    for (int i = from; i + 1 < n && at < 0; ++i) {
      if (s->charAt(i) == '\\' && s->charAt(i + 1) == 'u') at = i;
    }
    // An escape cut short by the end of the text stays as it is written.
    if (at < 0 || at + 6 > n) break;
    for (int i = from; i < at; ++i) units.push_back(s->charAt(i));
    // Whatever the four characters are: trimmed and read as hexadecimal,
    // a character that is not a digit counting as 0.
    units.push_back(static_cast<unsigned short>(java::lang::Short::parseShort(s->substring(at + 2, at + 6)->trim(), 16)));
    // The search resumes behind the escape, so a decoded backslash cannot start another one.
    from = at + 6;
  }
  for (int i = from; i < n; ++i) units.push_back(s->charAt(i));
  // The closing zero gives data() an element to point at even for empty text; the length passed on
  // leaves it out.
  units.push_back(0);
  return Reference<String>(new String(units.data(), static_cast<int>(units.size()) - 1));
}

// ---------------------------------------------------------------------------
// One language

ArrayReference<Reference<String>> AppQELplim::getSupportedLanguages() {
  ArrayReference<Reference<String>> languages(new Array<Reference<String>>(1));
  languages[0] = Config::LANGUAGE_NAMES;
  return languages;
}

int AppQELplim::getLanguageCount() { return 1; }

Reference<String> AppQELplim::getLanguageCode() { return Config::DEFAULT_LANGUAGE; }

int AppQELplim::getSelectedLanguageIndex() { return 0; }

void AppQELplim::changeLanguage(int) {}

bool AppQELplim::isInLanguageMenu() { return false; }

void AppQELplim::_setSelectedLanguage(int) {}

int AppQELplim::getListItemCount_Language() { return getLanguageCount(); }

// The list has one entry, so 0 is the only valid index.
Reference<String> AppQELplim::getListItemLabel_Language(int i) { return getSupportedLanguages()[i]; }

void AppQELplim::hook_prepareLanguageChange() {
  initLoadingSplashes();
  _forceTicker = true;
}

}  // namespace defaultpkg
