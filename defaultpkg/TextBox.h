#pragma once
// A box of laid-out text for the views with a text component: help pages,
// dialogs, level information, credits. The text, its line cache and the
// scroll state are shared by every box, since one box is shown at a time;
// a box holds its geometry, fonts and touch state.
#include "com/kestrovane/memory/ArrayReference.h"
#include "java/lang/Object.h"
#include "java/lang/String.h"
#include "javax/microedition/lcdui/Graphics.h"

namespace defaultpkg {

class TextBox : public java::lang::Object {
 public:
  static constexpr int TYPE_LINE = 0;
  static constexpr int TYPE_PIXEL = 1;
  static constexpr int TYPE_SPEAK = 2;
  static constexpr int LINE_CACHE_SIZE = 128;
  static constexpr int LINE_REPEAT_MS = 800;
  static constexpr int SPEAK_CHAR_MS = 30;
  static constexpr int KEY_SCROLL_PIXELS = 2;
  static constexpr int NO_MORE_COMMAND = -128;

  int type = TYPE_PIXEL;
  int width = 0;
  int height = 0;
  int normalFont = 0;
  int headingFont = 0;
  int moreCommand = NO_MORE_COMMAND;
  long long rect = 0;
  bool autoScroll = false;
  bool dragging = false;
  int lastPointerY = 0;
  int dragVelocity = 0;  // pixels per frame, 8.8 fixed point

  static Reference<java::lang::String> _text;
  static int _textLength;
  static bool _isSoftHyphened;
  static com::kestrovane::memory::ArrayReference<short> _lineLengths;
  static int _firstVisibleLine;
  static int _firstVisibleLineStart;
  static int _firstVisibleLineOffset;
  static int _visibleLineCount;
  static bool _canScrollDown;
  static int _latestScrollTime;
  static int _currentLine;
  static int _currentLineStart;
  static int _currentChar;
  static int _currentLineOffset;
  static Reference<java::lang::String> TAG_INDENT_STR;
  static constexpr unsigned short LINE_BREAK_CHAR = 124;

  explicit TextBox(int type = TYPE_PIXEL);
  ~TextBox() override;

  virtual bool isPageFull();
  virtual int _getMoreCommand();
  virtual void _tick();
  virtual void _update();
  virtual void _updateFirstVisibleLineStart();
  virtual void _tickLine();
  virtual void _scrollToPrevPage();
  virtual void _tickPixel();
  virtual void _scroll(int d);
  virtual void _tickSpeak();
  virtual void _setCanScrollDown(bool can);
  virtual void _resetLineLengths();
  virtual void _resetScrolling();

  void _init(long long rect, int normalFont, int headingFont, int moreCommand);
  void _setText(Reference<java::lang::String> s);
  void _empty();
  Reference<java::lang::String> _getText() { return _text; }
  void paint(Reference<javax::microedition::lcdui::Graphics> g, int x, int y);
  void paint(Reference<javax::microedition::lcdui::Graphics> g) { paint(g, 0, 0); }
  void nextPage();
  void previousPage();
  bool canScrollUp();
  bool canScrollDown() { return _canScrollDown; }
  bool getAutoScroll() { return autoScroll; }
  void setAutoScroll(bool on);

  static void __staticInitializer();
  static void __staticFinalizer();

 private:
  int _lineFont(int line);
  static int _now();
};

}  // namespace defaultpkg
