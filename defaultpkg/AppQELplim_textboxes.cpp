// The five text boxes of the view flow and the predicates on their paging.
#include <cstdio>
#include <cstdlib>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/FontFormat.h"
#include "defaultpkg/formats/StringFormat.h"

namespace defaultpkg {

using com::kestrovane::memory::ArrayReference;
using java::lang::String;
namespace ff = fontformat;

// The boxes themselves are the frame's (_textBoxes, _textBox); the text and
// scroll state they share are TextBox's.
void AppQELplim::_initStatics_textboxes() {}

void AppQELplim::_releaseStatics_textboxes() {}

void AppQELplim::_initTextBoxSupport() {
  // The outfits are read by now, so the fonts can be checked against them.
  if (const char* error = _checkFontOutfits()) {
    std::fprintf(stderr, "plim: cannot use the font resource \"/fnt\": %s\n", error);
    std::exit(EXIT_FAILURE);
  }
  struct Box {
    long long rect;
    int normal;
    int heading;
  };
  const Box boxes[TEXT_BOX_COUNT] = {
      {CItem::TEXT_BOX_CONTENT, ff::FONT_DEFAULT, ff::FONT_BIG},
      {CItem::SMALL_TEXT_BOX_CONTENT, ff::FONT_SPEECH_PLAIN, ff::FONT_DEFAULT},
      {CItem::TEXT_BOX_CONTENT, ff::FONT_SPEECH_PLAIN, ff::FONT_DEFAULT},
      {CItem::TEXT_BOX_CONTENT, ff::FONT_DEFAULT, ff::FONT_BIG},
      {CItem::SPEECH_TEXT, ff::FONT_SPEECH, ff::FONT_BIG},
  };
  for (int i = 0; i < TEXT_BOX_COUNT; ++i) {
    Reference<TextBox> box(new TextBox(TextBox::TYPE_PIXEL));
    box->_init(boxes[i].rect, boxes[i].normal, boxes[i].heading, CMD_MORE);
    _textBoxes[i] = box;
  }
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

bool AppQELplim::hook_isMoreText() { return _textBox && _textBox->canScrollDown(); }

// A mission offer keeps its accept command in place of the scroll.
bool AppQELplim::hook_isNotMissionSpeechAndMoreText() {
  return !missionMessage && _textBox && _textBox->canScrollDown();
}

}  // namespace defaultpkg
