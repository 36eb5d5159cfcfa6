/*
 * Breaks one text into lines as they come into view, scrolls it and paints it. _update is the hub:
 * it measures lines downwards from the first visible one, fills the line cache and sets the
 * visible count and the scroll-down flag, which ticks, paging and paint then read. Scrolling and
 * paging therefore end in _update. __staticInitializer has to run first because it allocates the
 * cache, then _init before _setText, since layout needs the size and fonts.
 */
#include "defaultpkg/TextBox.h"

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using java::lang::String;
using javax::microedition::lcdui::Graphics;
using App = AppQELplim;

Reference<String> TextBox::_text;
int TextBox::_textLength = 0;
bool TextBox::_isSoftHyphened = false;
com::kestrovane::memory::ArrayReference<short> TextBox::_lineLengths;
int TextBox::_firstVisibleLine = 0;
int TextBox::_firstVisibleLineStart = 0;
// At rest this is -1: layout and paint add 1, so the first line then starts at y 0. Lower values
// mean its top is scrolled out of the box.
int TextBox::_firstVisibleLineOffset = -1;
int TextBox::_visibleLineCount = 0;
bool TextBox::_canScrollDown = false;
int TextBox::_latestScrollTime = 0;
int TextBox::_currentLine = 0;
int TextBox::_currentLineStart = 0;
int TextBox::_currentChar = 0;
int TextBox::_currentLineOffset = 0;
Reference<String> TextBox::TAG_INDENT_STR;

TextBox::TextBox(int type) : type(type) {}

TextBox::~TextBox() = default;

void TextBox::__staticInitializer() {
  _lineLengths = new Array<short>(LINE_CACHE_SIZE);
  for (int k = 0; k < LINE_CACHE_SIZE; ++k) _lineLengths[k] = -1;
  TAG_INDENT_STR = new String(u"{i}");
  _text = new String();
  _textLength = 0;
  _firstVisibleLine = 0;
  _firstVisibleLineStart = 0;
  _firstVisibleLineOffset = -1;
  _visibleLineCount = 0;
  _canScrollDown = false;
}

void TextBox::__staticFinalizer() {
  _text.release();
  _lineLengths.release();
  TAG_INDENT_STR.release();
}

int TextBox::_now() { return App::_clock ? App::getGlobalTime() : 0; }

// The font of the line that starts at text position start.
int TextBox::_lineFont(int start) { return App::_getFontForLine(-1, _text, start, headingFont, normalFont); }

void TextBox::_init(long long r, int normal, int heading, int more) {
  rect = r;
  normalFont = normal;
  headingFont = heading;
  moreCommand = more;
  width = App::itemD3(r);
  height = App::itemD4(r);
  _firstVisibleLine = 0;
  _firstVisibleLineStart = 0;
  _canScrollDown = true;
  _resetLineLengths();
}

void TextBox::_setText(Reference<String> s) {
  // A text that is not loaded shows as an empty box.
  _text = s ? s : Reference<String>(new String());
  dragging = false;
  dragVelocity = 0;
  // Trailing spaces and break characters stay in the string but not in the length. For "ab |" the
  // length is 2 of 4, so layout stops there and adds no blank lines.
  int n = _text->length();
  while (n > 0 && (_text->charAt(n - 1) == ' ' || _text->charAt(n - 1) == LINE_BREAK_CHAR)) --n;
  _textLength = n;
  _isSoftHyphened = App::_isSoftHyphenedString(_text);
  // Both resets come before _update, which would otherwise reuse line lengths measured for the
  // previous text.
  _resetLineLengths();
  _resetScrolling();
  _update();
}

void TextBox::_empty() {
  _text = new String();
  _textLength = 0;
}

void TextBox::_resetLineLengths() {
  for (int k = 0; k < LINE_CACHE_SIZE; ++k) _lineLengths[k] = -1;
}

void TextBox::_resetScrolling() {
  _firstVisibleLine = 0;
  _firstVisibleLineStart = 0;
  _canScrollDown = true;
  _firstVisibleLineOffset = -1;
  _currentLine = 0;
  _currentLineStart = 0;
  _currentChar = 0;
  _currentLineOffset = 0;
  _latestScrollTime = _now();
}

void TextBox::_updateFirstVisibleLineStart() {
  int start = 0;
  for (int k = 0; k < _firstVisibleLine && k < LINE_CACHE_SIZE; ++k) {
    if (_lineLengths[k] > 0) start += _lineLengths[k];
  }
  _firstVisibleLineStart = start;
}

void TextBox::_setCanScrollDown(bool can) {
  if (can == _canScrollDown) return;
  _canScrollDown = can;
  // The More soft key depends on it.
  App::refreshCommands();
}

void TextBox::_update() {
  int y = _firstVisibleLineOffset + 1;
  int count = 0;
  _updateFirstVisibleLineStart();
  int font = -1;
  int pos = _firstVisibleLineStart;
  while (pos < _textLength) {
    if (y >= height) {
      _visibleLineCount = count;
      _setCanScrollDown(_firstVisibleLine + count <= LINE_CACHE_SIZE - 1);
      return;
    }
    if (_firstVisibleLine + count > LINE_CACHE_SIZE - 1) {
      _visibleLineCount = count;
      _setCanScrollDown(false);
      return;
    }
    font = App::_getFontForLine(font, _text, pos, headingFont, normalFont);
    int k = _firstVisibleLine + count;
    if (_lineLengths[k] == -1) _lineLengths[k] = static_cast<short>(App::nextLine(font, width, _text, pos));
    y += App::getFontHeight(font);
    bool fits = type == TYPE_PIXEL ? y < height : y <= height;
    if (fits) {
      pos += _lineLengths[k];
      ++count;
    } else if (type == TYPE_PIXEL) {
      // Shown cut off at the bottom.
      ++count;
    }
  }
  _visibleLineCount = count;
  _setCanScrollDown(false);
}

void TextBox::_tick() {
  switch (type) {
    case TYPE_PIXEL:
      _tickPixel();
      break;
    case TYPE_SPEAK:
      _tickSpeak();
      break;
    default:
      _tickLine();
      break;
  }
}

// Automatic scrolling moves one pixel for each tickInterval passed, and at least one. With an
// interval of 50, 120 ms give 2 pixels and the other 20 ms are dropped, as the scroll time becomes
// now.
void TextBox::_tickPixel() {
  if (!autoScroll) {
    _scroll(KEY_SCROLL_PIXELS * App::getDeltaY(App::getCurrentDirection()));
    return;
  }
  if (!_canScrollDown) return;
  int now = _now();
  int n = (now - _latestScrollTime) / App::tickInterval;
  if (n < 1) n = 1;
  _latestScrollTime = now;
  _firstVisibleLineOffset -= n;
  int h = App::getFontHeight(_lineFont(_firstVisibleLineStart));
  // The first line is dropped once it is wholly out. At height 12, offset -12 still shows its last
  // pixel row, while -13 becomes -1 and the next line starts at the top.
  if (_firstVisibleLineOffset + h < 0) {
    _firstVisibleLineOffset += h;
    ++_firstVisibleLine;
  }
  _update();
  App::requestRepaint(true);
}

void TextBox::_tickLine() {
  int t = App::shouldDoDelayedKeyDrivenAction(_latestScrollTime, LINE_REPEAT_MS);
  if (t < 0) return;
  int direction = App::getCurrentDirection();
  bool changed = false;
  if (direction == App::DIR_UP && _firstVisibleLine > 0) {
    --_firstVisibleLine;
    changed = true;
  } else if (direction == App::DIR_DOWN && _canScrollDown) {
    ++_firstVisibleLine;
    changed = true;
  }
  if (!changed) return;
  _update();
  App::requestRepaint(true);
  _latestScrollTime = t;
}

bool TextBox::isPageFull() {
  if (type != TYPE_SPEAK) return true;
  return _currentLine >= _firstVisibleLine + _visibleLineCount;
}

// Reveals one character per 30 ms. The time moves on only when a character was due, so short ticks
// add up: at 20 ms a tick the first gives 0 and the second, with 40 ms, gives 1.
void TextBox::_tickSpeak() {
  if (isPageFull()) return;
  int length = _lineLengths[_currentLine] < 0 ? 0 : _lineLengths[_currentLine];
  if (_currentChar < length) {
    int now = _now();
    int n = (now - _latestScrollTime) / SPEAK_CHAR_MS;
    _currentChar = _currentChar + n < length ? _currentChar + n : length;
    if (n > 0) _latestScrollTime = now;
  }
  if (_currentChar >= length) {
    _currentChar = 0;
    // The height has to be taken before the length is added, as _currentLineStart then points at
    // the next line.
    _currentLineOffset += App::getFontHeight(_lineFont(_currentLineStart));
    _currentLineStart += length;
    ++_currentLine;
    if (isPageFull()) {
      App::refreshCommands();
      App::requestRepaint(true);
      return;
    }
  }
  App::requestRepaint(false);
}

// Positive d moves on through the text, negative d moves back. One call crosses at most one line,
// so callers must keep d below the line height.
void TextBox::_scroll(int d) {
  int h = App::getFontHeight(_lineFont(_firstVisibleLineStart));
  int before = _firstVisibleLineOffset;
  int firstBefore = _firstVisibleLine;
  if (d > 0 && _canScrollDown) {
    _firstVisibleLineOffset -= d;
  } else if (d < 0 && (_firstVisibleLine > 0 || _firstVisibleLineOffset < -1)) {
    _firstVisibleLineOffset -= d;
  }
  if (_firstVisibleLineOffset < before && _canScrollDown) {
    if (_firstVisibleLineOffset + h < 0) {
      _firstVisibleLineOffset += h;
      ++_firstVisibleLine;
    }
  } else if (_firstVisibleLineOffset > before && _firstVisibleLineOffset >= 0) {
    if (_firstVisibleLine == 0) {
      _firstVisibleLineOffset = -1;
    } else {
      --_firstVisibleLine;
      _updateFirstVisibleLineStart();
      _firstVisibleLineOffset -= App::getFontHeight(_lineFont(_firstVisibleLineStart));
    }
  }
  if (_firstVisibleLineOffset == before && _firstVisibleLine == firstBefore) return;
  _update();
  App::requestRepaint(true);
}

void TextBox::paint(Reference<Graphics> g, int x, int y) {
  App::_if(rect, x, y);
  if (type == TYPE_PIXEL) {
    bool inside = App::isInsideElement(App::px, App::py);
    if (!dragging && dragVelocity == 0) {
      if (App::isPointerPressed() && inside) {
        lastPointerY = App::py;
        dragging = true;
      } else if (App::isPointerReleased()) {
        dragging = false;
      }
    } else {
      int h = App::getFontHeight(_lineFont(_firstVisibleLineStart));
      if (App::isPointerPressed() && inside) {
        lastPointerY = App::py;
        dragging = true;
      } else if (App::isPointerReleased()) {
        dragging = false;
      }
      int target = 0;
      if (dragging) {
        target = (App::py - lastPointerY) * 256;
        lastPointerY = App::py;
      }
      // The speed covers 30/256 of the gap to the pointer's speed per frame, so the text glides on
      // after release, when the target is 0. From rest, a 10 pixel move gives target 2560 and
      // speed 300, which scrolls 1 pixel.
      dragVelocity += ((target - dragVelocity) * 30) >> 8;
      int p = (dragVelocity < 0 ? -dragVelocity : dragVelocity) >> 8;
      bool atTop = _firstVisibleLine == 0 && _firstVisibleLineOffset >= -1;
      if (p == 0 || (dragVelocity < 0 && !_canScrollDown) || (dragVelocity > 0 && atTop)) {
        dragVelocity = 0;
        p = 0;
      }
      // The scroll step moves the first line by at most one.
      int step = h / 2 > 0 ? h / 2 : 1;
      bool down = dragVelocity > 0;
      while (p > 0) {
        int s = p < step ? p : step;
        _scroll(down ? -s : s);
        p -= s;
      }
    }
  }
  if (type == TYPE_SPEAK && !isPageFull()) {
    // Finished lines are drawn only on a full repaint; other frames draw just the growing line, up
    // to _currentChar characters.
    if (App::isFullRepaint()) {
      App::_drawMultiLineString(g, 0, 0, _text, _firstVisibleLineStart, _lineLengths, -1, _firstVisibleLine,
                                _currentLine - _firstVisibleLine, headingFont, normalFont,
                                Graphics::TOP | Graphics::LEFT, _isSoftHyphened);
    }
    App::_drawMultiLineString(g, 0, _currentLineOffset, _text, _currentLineStart, _lineLengths, _currentChar,
                              _currentLine, 1, headingFont, normalFont, Graphics::TOP | Graphics::LEFT,
                              _isSoftHyphened);
  } else {
    App::_drawMultiLineString(g, 0, _firstVisibleLineOffset + 1, _text, _firstVisibleLineStart, _lineLengths, -1,
                              _firstVisibleLine, _visibleLineCount, headingFont, normalFont,
                              Graphics::TOP | Graphics::LEFT, _isSoftHyphened);
  }
  App::_endIf();
}

int TextBox::_getMoreCommand() {
  if (autoScroll) return NO_MORE_COMMAND;
  if (_canScrollDown || (type == TYPE_SPEAK && !isPageFull())) return moreCommand;
  return NO_MORE_COMMAND;
}

void TextBox::nextPage() {
  if (type == TYPE_SPEAK && !isPageFull()) {
    int last = _firstVisibleLine + _visibleLineCount - 1;
    while (_currentLine < last) {
      _currentLineOffset += App::getFontHeight(_lineFont(_currentLineStart));
      _currentLineStart += _lineLengths[_currentLine] > 0 ? _lineLengths[_currentLine] : 0;
      ++_currentLine;
    }
    // Showing the last line in full leaves the final step to _tickSpeak, which then moves past it
    // and so fills the page.
    _currentChar = _lineLengths[_currentLine] > 0 ? _lineLengths[_currentLine] : 0;
  } else if (_canScrollDown) {
    int first = _firstVisibleLine + _visibleLineCount;
    // The cut-off last line of a pixel box comes back as the new first.
    if (type == TYPE_PIXEL) --first;
    // A line taller than the box still pages on.
    if (first <= _firstVisibleLine) first = _firstVisibleLine + 1;
    if (first > LINE_CACHE_SIZE - 1) first = LINE_CACHE_SIZE - 1;
    _firstVisibleLine = first;
    _updateFirstVisibleLineStart();
    if (type == TYPE_SPEAK) {
      _currentLine = _firstVisibleLine;
      _currentLineStart = _firstVisibleLineStart;
      _currentChar = 0;
      _currentLineOffset = 0;
    }
    if (type == TYPE_PIXEL) _firstVisibleLineOffset = -1;
    _update();
  }
  _latestScrollTime = _now();
  App::requestRepaint(true);
}

void TextBox::previousPage() {
  _scrollToPrevPage();
  if (type == TYPE_PIXEL) _firstVisibleLineOffset = -1;
  _updateFirstVisibleLineStart();
  if (type == TYPE_SPEAK) {
    _currentLine = _firstVisibleLine;
    _currentLineStart = _firstVisibleLineStart;
    _currentChar = 0;
    _currentLineOffset = 0;
  }
  _update();
  _latestScrollTime = _now();
  App::requestRepaint(true);
}

// Steps back until the heights, counting the old first line, exceed the box. With height 50 and
// lines of 20 the total goes 20, 40, 60, which is two lines back, so the old first line comes
// right after the two new ones.
void TextBox::_scrollToPrevPage() {
  int total = App::getFontHeight(_lineFont(_firstVisibleLineStart));
  if (total > height || _firstVisibleLine == 0) return;
  bool pageMarkSeen = false;
  while (true) {
    int above = _firstVisibleLine - 1;
    int length = _lineLengths[above] > 0 ? _lineLengths[above] : 0;
    int start = _firstVisibleLineStart - length;
    if (App::_findTag(_text, 'p', start, start + length) >= 0) {
      // The first line with a p tag is passed; a second one ends the walk and stays above the
      // page.
      if (pageMarkSeen) break;
      pageMarkSeen = true;
    }
    _firstVisibleLine = above;
    _firstVisibleLineStart = start;
    total += App::getFontHeight(_lineFont(start));
    if (total > height || _firstVisibleLine == 0) break;
  }
}

bool TextBox::canScrollUp() { return _firstVisibleLine > 0 || _firstVisibleLineOffset < -1; }

void TextBox::setAutoScroll(bool on) {
  autoScroll = on;
  // Restarting the time keeps the first automatic step from counting the time since the last
  // scroll.
  _latestScrollTime = _now();
}

}  // namespace defaultpkg
