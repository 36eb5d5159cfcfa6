// Resources, text, sound and persistence.
//
// Only what the frame needs to run: the resource buffer and image loading,
// platform stages that do nothing and loading steps that complete at once.
#include <vector>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Config.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "java/io/InputStream.h"
#include "java/lang/Class.h"

namespace defaultpkg {

using com::kestrovane::memory::ArrayReference;

using com::kestrovane::memory::Array;
using java::lang::String;
using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::Image;

ArrayReference<char> AppQELplim::resourceBuffer;
ArrayReference<Reference<String>> AppQELplim::_loadedStrings;
Reference<String> AppQELplim::GAME_DATA_STORE;
Reference<java::io::DataInputStream> AppQELplim::_resourceStream;
int AppQELplim::_nextResourceToLoad = 0;
int AppQELplim::_alreadySkippedBytes = 0;
int AppQELplim::_resourceGroupsToLoad = 0;

void AppQELplim::_initStatics_resources() {
  resourceBuffer = new Array<char>(RESOURCE_BUFFER_SIZE);
  _loadedStrings = new Array<Reference<String>>(LOADED_STRING_COUNT);
  // Needs Config's initialiser to have run.
  GAME_DATA_STORE = Config::PROJECT_NAME + Reference<String>(new String(u"gd"));
}

void AppQELplim::_releaseStatics_resources() {
  resourceBuffer.release();
  _loadedStrings.release();
  GAME_DATA_STORE.release();
  _resourceStream.release();
}

void AppQELplim::_initFontSupport() {}

void AppQELplim::_initOutfitSupport() {}

void AppQELplim::_initTextBoxSupport() {
  for (int i = 0; i < TEXT_BOX_COUNT; ++i) _textBoxes[i] = new TextBox();
}

void AppQELplim::_initStringSupport() {}

ArrayReference<Reference<String>> AppQELplim::getSupportedLanguages() {
  ArrayReference<Reference<String>> languages(new Array<Reference<String>>(1));
  languages[0] = Config::LANGUAGE_NAMES;
  return languages;
}

Reference<String> AppQELplim::convertStringToUnicode(Reference<String> s) {
  auto hexDigit = [](unsigned short u) -> int {
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
  };
  std::vector<unsigned short> units;
  int n = s->length();
  for (int i = 0; i < n; ++i) {
    unsigned short u = s->charAt(i);
    // An escape needs all four digits inside the text; anything shorter
    // stays as it is written.
    if (u == '\\' && i + 5 < n && s->charAt(i + 1) == 'u') {
      int value = 0;
      bool ok = true;
      for (int k = 0; k < 4 && ok; ++k) {
        int d = hexDigit(s->charAt(i + 2 + k));
        ok = d >= 0;
        value = value << 4 | d;
      }
      if (ok) {
        units.push_back(static_cast<unsigned short>(value));
        i += 5;
        continue;
      }
    }
    units.push_back(u);
  }
  units.push_back(0);
  return Reference<String>(new String(units.data(), static_cast<int>(units.size()) - 1));
}

Reference<Image> AppQELplim::loadImage(Reference<String> name) { return Image::createImage(name); }

int AppQELplim::loadResourceToResourceBuffer(Reference<String> name) {
  Reference<java::lang::Class> resources(new java::lang::Class());
  Reference<java::io::InputStream> in = resources->getResourceAsStream(name);
  if (!in) return -1;
  // One read, bounded by the buffer.
  int n = in->read(resourceBuffer);
  in->close();
  return n < 0 ? 0 : n;
}


void AppQELplim::_setUpTextBoxForCurrentState() {
  _textBox = Instance->getTextBoxComponent();
  if (!_textBox) return;
  int textStringId = viewTextStringId(readDatabase(DB_VIEWS, _currentView, VIEW_COMPONENT_COLUMN));
  if (textStringId == 0) {
    _textBox->_setText(Instance->_getCustomTextBoxText());
  } else if (textStringId + VIEW_TEXT_STRING_OFFSET < LOADED_STRING_COUNT) {
    _textBox->_setText(_loadedStrings[textStringId + VIEW_TEXT_STRING_OFFSET]);
  } else {
    // Beyond the string table: no text rather than a read past it.
    _textBox->_setText(Reference<String>(new String()));
  }
}

void AppQELplim::_checkStrings() {}

void AppQELplim::_checkBitmapFonts() {}

void AppQELplim::_paintFontCheckResults(Reference<Graphics>, int, int) {}

void AppQELplim::_paintStringCheckResults(Reference<Graphics>, int, int) {}

int AppQELplim::prepareCustomResourceLoading(int) { return 0; }

bool AppQELplim::loadNextCustomResource() { return true; }

void AppQELplim::loadCustomResource(int) {}

bool AppQELplim::shouldLoadCustomResource(int) { return false; }

void AppQELplim::loadAttackButtons() {}

int AppQELplim::drawString_CustomFont(int, Reference<Graphics>, Reference<String>, int, int, int, int, int) {
  return 0;
}

int AppQELplim::charWidth_CustomFont(int, unsigned short) { return 0; }

int AppQELplim::stringWidth_CustomFont(int, Reference<String>, int, int) { return 0; }

int AppQELplim::drawString_coloredFont(Reference<Graphics>, Reference<String>, int, int, int, int, int) { return 0; }

int AppQELplim::drawColoredString(Reference<Graphics>, Reference<String>, int, int, int, int, int) { return 0; }

int AppQELplim::getLanguageCount() { return 1; }

Reference<String> AppQELplim::getLanguageCode() { return Config::DEFAULT_LANGUAGE; }

int AppQELplim::getSelectedLanguageIndex() { return 0; }

void AppQELplim::changeLanguage(int) {}

bool AppQELplim::isInLanguageMenu() { return false; }

void AppQELplim::_setSelectedLanguage(int) {}

int AppQELplim::getListItemCount_Language() { return getLanguageCount(); }

Reference<String> AppQELplim::getListItemLabel_Language(int i) { return getSupportedLanguages()[i]; }

void AppQELplim::hook_prepareLanguageChange() {}

void AppQELplim::runThread_ResourceLoader() {}

// Every loading step finishes the loading at once.
void AppQELplim::hook_tickLoadOutro() { _lastTrigger = CEvents::COMPLETE; }

void AppQELplim::hook_tickLoadMenuAndSave() { _lastTrigger = CEvents::COMPLETE; }

void AppQELplim::hook_tickLoadGame() { _lastTrigger = CEvents::COMPLETE; }

void AppQELplim::hook_prepareResourceLoading() {}

void AppQELplim::hook_tickResetGame() { _lastTrigger = CEvents::COMPLETE; }

void AppQELplim::hook_tickExitOptions() { _lastTrigger = CEvents::COMPLETE; }

void AppQELplim::hook_tickLoadBasicResources() { _lastTrigger = CEvents::COMPLETE; }

void AppQELplim::hook_tickLoadMenuResources() { _lastTrigger = CEvents::COMPLETE; }

void AppQELplim::hook_tickLoadLocalHighScore() { _lastTrigger = CEvents::COMPLETE; }

bool AppQELplim::hook_isMoreText() { return false; }

bool AppQELplim::hook_isNotMissionSpeechAndMoreText() { return false; }

}  // namespace defaultpkg
