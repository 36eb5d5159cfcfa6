// The pixel text box: layout into its height, paging forward and back to
// the page marks, the More command and touch dragging with inertia. Fonts
// of fixed metrics: every line 10 pixels high.
#include <gtest/gtest.h>

#include "TextFixtures.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/TextBox.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "support/GameHarness.h"

namespace {

using defaultpkg::AppQELplim;
using defaultpkg::TextBox;
using namespace texttest;

long long rect(int x, int y, int w, int h) {
  return static_cast<long long>(x) << 48 | static_cast<long long>(y) << 32 | static_cast<long long>(w) << 16 | h;
}

class TextBoxes : public ::testing::Test {
 protected:
  testsupport::GameHarness game;
  Reference<TextBox> box;
  void SetUp() override {
    FontFile f;
    f.fonts.resize(13);
    for (auto& e : f.fonts) e.record = fixed(10, 8, 10, 10);
    ASSERT_EQ(parse(f.bytes()), nullptr);
    box = new TextBox(TextBox::TYPE_PIXEL);
    box->_init(rect(0, 100, 100, 40), 2, 0, defaultpkg::CMD_MORE);
  }
  // Lines L0, L1, ... each its own paragraph.
  static Reference<java::lang::String> lines(int n, std::initializer_list<int> marked = {}) {
    std::u16string s;
    for (int k = 0; k < n; ++k) {
      s += u"L" + std::u16string(1, static_cast<char16_t>(u'a' + k));
      for (int m : marked) {
        if (m == k) s += u"{p}";
      }
      s += u"|";
    }
    return str(s.c_str());
  }
};

TEST_F(TextBoxes, ATextThatFitsOffersNoMore) {
  AppQELplim::_textBox = box;
  box->_setText(lines(3));
  EXPECT_FALSE(box->canScrollDown());
  EXPECT_EQ(box->_getMoreCommand(), -128);
  EXPECT_FALSE(game.app->hook_isMoreText());
  EXPECT_FALSE(game.app->hook_isNotMissionSpeechAndMoreText());
  // Trailing spaces and bars add no empty lines at the end.
  box->_setText(str(u"a|b|||   "));
  EXPECT_EQ(TextBox::_visibleLineCount, 2);
  EXPECT_FALSE(box->canScrollDown());
  // A missing text shows as an empty box.
  box->_setText(Reference<java::lang::String>());
  EXPECT_EQ(TextBox::_visibleLineCount, 0);
}

TEST_F(TextBoxes, ALineEndingOnTheBottomEdgeCountsAsCutOff) {
  // Lines end at 10, 20, 30 and 40: the fourth meets the edge.
  box->_setText(lines(4));
  EXPECT_EQ(TextBox::_visibleLineCount, 4);
  EXPECT_TRUE(box->canScrollDown());
  // More text, unless the speech is a mission offer.
  AppQELplim::_textBox = box;
  EXPECT_TRUE(game.app->hook_isNotMissionSpeechAndMoreText());
  AppQELplim::missionMessage = true;
  EXPECT_FALSE(game.app->hook_isNotMissionSpeechAndMoreText());
  AppQELplim::missionMessage = false;
  EXPECT_EQ(box->_getMoreCommand(), defaultpkg::CMD_MORE);
  box->setAutoScroll(true);
  EXPECT_EQ(box->_getMoreCommand(), -128);
}

TEST_F(TextBoxes, PagingForwardStartsWithTheCutOffLineAndBackStopsAtAPageMark) {
  // Pages of three lines (L0-L2, L3-L5, L6-L8), each ended by a mark.
  box->_setText(lines(12, {2, 5, 8}));
  box->nextPage();
  EXPECT_EQ(TextBox::_firstVisibleLine, 3);
  box->nextPage();
  EXPECT_EQ(TextBox::_firstVisibleLine, 6);
  EXPECT_EQ(TextBox::_firstVisibleLineStart, 6 * 3 + 2 * 3);
  box->previousPage();
  EXPECT_EQ(TextBox::_firstVisibleLine, 3) << "the previous page from its first line";
  box->previousPage();
  EXPECT_EQ(TextBox::_firstVisibleLine, 0);
  EXPECT_FALSE(box->canScrollUp());
  EXPECT_EQ(TextBox::_firstVisibleLineOffset, -1);
}

TEST_F(TextBoxes, ABoxLowerThanOneLineStillPagesOn) {
  box->_init(rect(0, 100, 100, 5), 2, 0, defaultpkg::CMD_MORE);
  box->_setText(lines(3));
  EXPECT_EQ(TextBox::_visibleLineCount, 1);
  box->nextPage();
  EXPECT_EQ(TextBox::_firstVisibleLine, 1);
  // Too low to page back: the line is taller than the box.
  box->previousPage();
  EXPECT_EQ(TextBox::_firstVisibleLine, 1);
}

TEST_F(TextBoxes, DraggingScrollsWithInertia) {
  box->_setText(lines(30));
  AppQELplim::graphics = javax::microedition::lcdui::Image::createImage(320, 480)->getGraphics();
  auto frame = [&](int state, int y) {
    AppQELplim::_resetItemStack();
    AppQELplim::_pState = state;
    AppQELplim::px = 50;
    AppQELplim::py = y;
    box->paint(AppQELplim::graphics);
  };
  // Down from the top: the text stays, the speed stays 0.
  frame(AppQELplim::POINTER_PRESSED, 110);
  for (int k = 1; k <= 3; ++k) frame(AppQELplim::POINTER_HELD, 110 + 10 * k);
  EXPECT_EQ(box->dragVelocity, 0);
  EXPECT_EQ(TextBox::_firstVisibleLineOffset, -1);
  EXPECT_EQ(TextBox::_firstVisibleLine, 0);
  // Upwards: about a pixel in the first frame, then faster.
  frame(AppQELplim::POINTER_RELEASED, 140);
  frame(AppQELplim::POINTER_PRESSED, 135);
  frame(AppQELplim::POINTER_HELD, 125);
  EXPECT_EQ(box->dragVelocity, -300);
  EXPECT_EQ(TextBox::_firstVisibleLineOffset, -2);
  int velocity = box->dragVelocity;
  for (int k = 2; k <= 10; ++k) frame(AppQELplim::POINTER_HELD, 135 - 10 * k);
  EXPECT_LT(box->dragVelocity, velocity);
  // Released, the speed decays by 30/256 a frame.
  frame(AppQELplim::POINTER_RELEASED, 35);
  velocity = box->dragVelocity;
  frame(AppQELplim::POINTER_IDLE, 35);
  EXPECT_EQ(box->dragVelocity, velocity + ((0 - velocity) * 30 >> 8));
}

TEST_F(TextBoxes, TheFiveBoxesOfTheGame) {
  AppQELplim::_initTextBoxSupport();
  const long long rects[5] = {defaultpkg::CItem::TEXT_BOX_CONTENT, defaultpkg::CItem::SMALL_TEXT_BOX_CONTENT,
                              defaultpkg::CItem::TEXT_BOX_CONTENT, defaultpkg::CItem::TEXT_BOX_CONTENT,
                              defaultpkg::CItem::SPEECH_TEXT};
  const int fonts[5][2] = {{2, 0}, {11, 2}, {11, 2}, {2, 0}, {1, 0}};
  for (int i = 0; i < 5; ++i) {
    Reference<TextBox> b = AppQELplim::_textBoxes[i];
    EXPECT_EQ(b->type, TextBox::TYPE_PIXEL);
    EXPECT_EQ(b->rect, rects[i]);
    EXPECT_EQ(b->width, AppQELplim::itemD3(rects[i]));
    EXPECT_EQ(b->normalFont, fonts[i][0]);
    EXPECT_EQ(b->headingFont, fonts[i][1]);
    EXPECT_EQ(b->moreCommand, defaultpkg::CMD_MORE);
  }
  EXPECT_EQ(defaultpkg::CItem::TEXT_BOX_CONTENT, rect(22, 73, 276, 353));
  EXPECT_EQ(defaultpkg::CItem::_getElementData(60), 0x0000017F001C0020LL);
  EXPECT_EQ(defaultpkg::CItem::_getElementData(62), -1);
  EXPECT_EQ(defaultpkg::CItem::_getElementData(-1), -1);
}

}  // namespace
