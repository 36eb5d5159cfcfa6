// Item frames: local drawing coordinates, clips, the layout origin, the
// pointer in frame coordinates, the packed rectangles, and what happens past
// the stack's room.
#include <gtest/gtest.h>

#include <cstdint>

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Config.h"
#include "defaultpkg/StaticInitializationService.h"
#include "host/headless/HeadlessHost.h"
#include "javax/microedition/lcdui/Image.h"
#include "support/ViewFlowHarness.h"

using defaultpkg::AppQELplim;
using javax::microedition::lcdui::Image;

namespace {

constexpr std::uint32_t kInk = 0x336699;

long long itemRect(long long x, long long y, long long w, long long h) { return x << 48 | y << 32 | w << 16 | h; }

class ItemFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    defaultpkg::StaticInitializationService::__initStaticData();
    screen_ = Image::createImage(defaultpkg::Config::SCREEN_WIDTH, defaultpkg::Config::SCREEN_HEIGHT);
    // A paint starts with the stack at the whole screen.
    AppQELplim::prePaint(screen_->getGraphics());
    AppQELplim::graphics->setColor(static_cast<int>(kInk));
  }
  void TearDown() override {
    screen_.release();
    defaultpkg::StaticInitializationService::__finalizeStaticData();
    testsupport::resetViewFlowStatics();
  }
  bool inked(int x, int y) const { return (screen_->pixels[y * screen_->width + x] & 0xFFFFFF) == kInk; }
  // Fills far more than any frame: what lands shows the clip.
  static void flood() { AppQELplim::fillRect(AppQELplim::graphics, -1000, -1000, 3000, 3000); }

  host::headless::HeadlessHost host_;
  Reference<Image> screen_;
};

TEST_F(ItemFrames, AFrameMovesTheDrawingOriginAndClipsToItsSize) {
  AppQELplim::__if(10, 20, 100, 50, 10, 20);
  AppQELplim::fillRect(AppQELplim::graphics, 0, 0, 1, 1);
  EXPECT_TRUE(inked(10, 20));
  EXPECT_FALSE(inked(9, 20));
  flood();
  EXPECT_TRUE(inked(109, 69));
  EXPECT_FALSE(inked(110, 69));
  EXPECT_FALSE(inked(109, 70));
  EXPECT_FALSE(inked(10, 19));
  EXPECT_EQ(AppQELplim::cw, 100);
  EXPECT_EQ(AppQELplim::ch, 50);
  // The hit test is one pixel larger than the frame each way.
  struct Case {
    int x, y;
    bool inside;
  };
  const Case cases[] = {{0, 0, true}, {100, 50, true}, {101, 50, false}, {100, 51, false}, {-1, 0, false},
                        {0, -1, false}};
  for (const Case& c : cases) EXPECT_EQ(AppQELplim::isInsideElement(c.x, c.y), c.inside) << c.x << "," << c.y;
  AppQELplim::_endIf();
  EXPECT_EQ(AppQELplim::cw, 320);
  EXPECT_EQ(AppQELplim::ch, 480);
  EXPECT_EQ(AppQELplim::graphics->translateX, 0);
  EXPECT_EQ(AppQELplim::graphics->translateY, 0);
}

TEST_F(ItemFrames, ThePointerReadsInTheInnermostFramesCoordinates) {
  AppQELplim::px = 15;
  AppQELplim::py = 30;
  AppQELplim::__if(10, 20, 100, 50, 10, 20);
  EXPECT_EQ(AppQELplim::px, 5);
  EXPECT_EQ(AppQELplim::py, 10);
  AppQELplim::__if(3, 4, 10, 10, 0, 0);
  EXPECT_EQ(AppQELplim::px, 2);
  EXPECT_EQ(AppQELplim::py, 6);
  AppQELplim::_endIf();
  AppQELplim::_endIf();
  EXPECT_EQ(AppQELplim::px, 15);
  EXPECT_EQ(AppQELplim::py, 30);
}

TEST_F(ItemFrames, NestedElementFramesLandInsideTheirShiftedParents) {
  // The parent's drawing is moved down by 200; the child's rectangle is
  // absolute, like every layout element's.
  AppQELplim::_if(itemRect(30, 80, 200, 300), 0, 200);
  EXPECT_EQ(AppQELplim::_translatedX, 30);
  EXPECT_EQ(AppQELplim::_translatedY, 80);
  AppQELplim::_if(itemRect(40, 100, 50, 20), 0, 0);
  EXPECT_EQ(AppQELplim::_translatedX, 40);
  EXPECT_EQ(AppQELplim::_translatedY, 100);
  AppQELplim::fillRect(AppQELplim::graphics, 0, 0, 1, 1);
  EXPECT_TRUE(inked(40, 300));
  EXPECT_EQ(AppQELplim::getCurrentItem(), itemRect(10, 20, 50, 20)) << "relative to the enclosing frame";
  AppQELplim::_endIf();
  AppQELplim::_endIf();
  EXPECT_EQ(AppQELplim::_translatedX, 0);
  EXPECT_EQ(AppQELplim::_translatedY, 0);
}

TEST_F(ItemFrames, PackedRectanglesOfTheInnermostFrameAndTheirFields) {
  EXPECT_EQ(AppQELplim::getCurrentItem(), 320LL << 16 | 480);
  AppQELplim::__if(10, 20, 100, 50, 10, 20);
  EXPECT_EQ(AppQELplim::getCurrentItem(), itemRect(10, 20, 100, 50));
  AppQELplim::_endIf();
  struct Case {
    long long item;
    int width, height;
  };
  const Case cases[] = {{itemRect(1, 2, 3, 4), 3, 4},
                        {itemRect(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF), 0xFFFF, 0xFFFF},
                        {itemRect(0, 0, 0x8000, 0x8001), 0x8000, 0x8001}};
  for (const Case& c : cases) {
    EXPECT_EQ(AppQELplim::itemD3(c.item), c.width);
    EXPECT_EQ(AppQELplim::itemD4(c.item), c.height);
  }
}

TEST_F(ItemFrames, ClosingAFrameRestoresTheWholeEnclosingFrameAsTheClip) {
  AppQELplim::__if(10, 10, 100, 100, 0, 0);
  AppQELplim::__if(5, 5, 10, 10, 0, 0);
  AppQELplim::setClip(AppQELplim::graphics, 2, 2, 1, 1);
  AppQELplim::_endIf();
  flood();
  EXPECT_TRUE(inked(10, 10));
  EXPECT_TRUE(inked(109, 109));
  EXPECT_FALSE(inked(110, 110));
  AppQELplim::_endIf();

  // The enclosing frame's clip is not narrowed by the frames further out.
  screen_ = Image::createImage(320, 480);
  AppQELplim::graphics = screen_->getGraphics();
  AppQELplim::graphics->setColor(static_cast<int>(kInk));
  AppQELplim::__if(0, 0, 50, 50, 0, 0);
  AppQELplim::__if(40, 40, 50, 50, 0, 0);
  AppQELplim::__if(1, 1, 2, 2, 0, 0);
  AppQELplim::_endIf();
  flood();
  EXPECT_TRUE(inked(89, 89));
  EXPECT_FALSE(inked(39, 39));
}

TEST_F(ItemFrames, ElevenFramesFitAndATwelfthIsRefused) {
  for (int i = 0; i < AppQELplim::MAX_ITEM_FRAMES; ++i) AppQELplim::__if(1, 1, 100, 100, 1, 1);
  EXPECT_EQ(AppQELplim::itemStackStop, 2 + 6 * 11);
  EXPECT_EQ(AppQELplim::graphics->translateX, 11);
  // A debug build stops at the twelfth; a release build leaves it out and
  // skips its close, so the frames around it stay as they were.
  EXPECT_DEBUG_DEATH(AppQELplim::__if(5, 5, 10, 10, 5, 5), "item frames");
#ifdef NDEBUG
  EXPECT_EQ(AppQELplim::itemStackStop, 68);
  EXPECT_EQ(AppQELplim::graphics->translateX, 11);
  EXPECT_EQ(AppQELplim::_translatedX, 11);
  AppQELplim::_endIf();
  EXPECT_EQ(AppQELplim::itemStackStop, 68);
  EXPECT_EQ(AppQELplim::graphics->translateX, 11);
#endif
  for (int i = 0; i < AppQELplim::MAX_ITEM_FRAMES; ++i) AppQELplim::_endIf();
  EXPECT_EQ(AppQELplim::itemStackStop, 2);
  EXPECT_EQ(AppQELplim::graphics->translateX, 0);
  EXPECT_EQ(AppQELplim::_translatedX, 0);
  // Closing a frame that was never opened.
  EXPECT_DEBUG_DEATH(AppQELplim::_endIf(), "never opened");
#ifdef NDEBUG
  EXPECT_EQ(AppQELplim::itemStackStop, 2);
  EXPECT_EQ(AppQELplim::cw, 320);
  // A paint left with a refused frame still open does not spoil the next.
  for (int i = 0; i <= AppQELplim::MAX_ITEM_FRAMES; ++i) AppQELplim::__if(1, 1, 100, 100, 1, 1);
  AppQELplim::prePaint(screen_->getGraphics());
  AppQELplim::__if(10, 20, 30, 40, 0, 0);
  AppQELplim::_endIf();
  EXPECT_EQ(AppQELplim::itemStackStop, 2);
  EXPECT_EQ(AppQELplim::graphics->translateX, 0);
#endif
}

}  // namespace
