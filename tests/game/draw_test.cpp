// The drawing helpers with logic of their own: the one saved clip, the
// translucent fill and its row buffer, the two-row gradient and the white
// shade fade of the in-game overlays, probed on the pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PaintFixture.h"

namespace {

using namespace painttest;

int red(std::uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }

class Draw : public PaintTest {};

TEST_F(Draw, RestoringTheClipGivesBackTheLastOneSaved) {
  Reference<Graphics> g = AppQELplim::graphics;
  g->setClip(10, 20, 30, 40);
  AppQELplim::saveClip(g);
  g->setClip(1, 2, 3, 4);
  AppQELplim::saveClip(g);
  g->setClip(0, 0, 320, 480);
  AppQELplim::restoreClip(g);
  EXPECT_EQ(g->getClipX(), 1);
  EXPECT_EQ(g->getClipY(), 2);
  EXPECT_EQ(g->getClipWidth(), 3);
  EXPECT_EQ(g->getClipHeight(), 4);
}

TEST_F(Draw, ATranslucentFillBlendsInsideTheClipOnly) {
  Reference<Graphics> g = AppQELplim::graphics;
  g->setClip(100, 100, 50, 50);
  // Entirely outside: nothing drawn, no buffer made.
  AppQELplim::fillTransparentRect(g, 0, 0, 100, 480, 0x80FFFFFF);
  EXPECT_EQ(AppQELplim::_argbFillBufferLength, 0);
  EXPECT_EQ(at(50, 50), 0u);
  AppQELplim::fillTransparentRect(g, 90, 90, 40, 40, 0x80FFFFFF);
  EXPECT_EQ(at(99, 110), 0u) << "left of the clip";
  EXPECT_NEAR(red(at(100, 100)), 0x80, 1);
  EXPECT_NEAR(red(at(129, 129)), 0x80, 1);
  EXPECT_EQ(at(130, 129), 0u) << "right of the rectangle";
  // The first buffer holds the screen's larger side.
  EXPECT_EQ(AppQELplim::_argbFillBufferLength, 480);
}

TEST_F(Draw, TheRowBufferGrowsToTheClippedWidthOnlyBeyondTheScreen) {
  Reference<Graphics> g = AppQELplim::graphics;
  AppQELplim::fillTransparentRect(g, 0, 0, 10, 10, 0x40FFFFFF);
  ASSERT_EQ(AppQELplim::_argbFillBufferLength, 480);
  // On an image wider than the screen a wider row gets through the clip.
  Reference<Image> wideImage = Image::createImage(1000, 10);
  Reference<Graphics> wide = wideImage->getGraphics();
  wide->setClip(100, 0, 700, 10);
  AppQELplim::fillTransparentRect(wide, 0, 0, 1000, 5, 0x40FFFFFF);
  EXPECT_EQ(AppQELplim::_argbFillBufferLength, 700);
  // Narrower rows reuse it.
  AppQELplim::fillTransparentRect(wide, 0, 0, 600, 5, 0x40FFFFFF);
  EXPECT_EQ(AppQELplim::_argbFillBufferLength, 700);
}

TEST_F(Draw, TheGradientPaintsTwoRowBandsOnePastTheBottom) {
  clear(0x123456);
  Reference<Graphics> g = AppQELplim::graphics;
  AppQELplim::fillGradientRect(g, 10, 100, 20, 48, 0x000000, 0xFF00FE);
  // 25 bands: rows 100 to 149, the last two in the bottom colour.
  EXPECT_EQ(at(15, 100), 0x000000u);
  EXPECT_EQ(at(15, 148), 0xFF00FEu);
  EXPECT_EQ(at(15, 149), 0xFF00FEu);
  EXPECT_EQ(at(15, 150), 0x123456u);
  // Band i at t = i * 256 / 48: rows 24 and 25 are halfway.
  EXPECT_EQ(at(15, 24 + 100), 0x7F007Fu);
  EXPECT_EQ(at(15, 25 + 100), 0x7F007Fu);
  // A falling channel with green: shifted products round toward minus
  // infinity.
  AppQELplim::fillGradientRect(g, 40, 100, 20, 48, 0x00FF00, 0x000000);
  EXPECT_EQ(at(45, 102), 0x00F500u);
}

TEST_F(Draw, TheOverlayFadeRisesToTwoThirdsOverHalfASecond) {
  struct Case {
    int elapsed;
    int alpha;
  } cases[] = {{0, 0}, {31, 0}, {32, 10}, {250, 85}, {499, 159}, {500, 170}, {501, 170}, {100000, 170}};
  for (const Case& c : cases) {
    clear(0x000000);
    AppQELplim::_resetItemStack();
    AppQELplim::paintFade_FullTransparent_To_SemiTransparent(c.elapsed);
    EXPECT_NEAR(red(at(160, 240)), c.alpha, 1) << c.elapsed;
    EXPECT_NEAR(red(at(319, 479)), c.alpha, 1) << c.elapsed;
  }
}

TEST_F(Draw, UseItemFillsTheCurrentItemFrame) {
  AppQELplim::__if(10, 20, 30, 40, 10, 20);
  AppQELplim::useItem(0x00FF00);
  AppQELplim::_endIf();
  EXPECT_EQ(at(10, 20), 0x00FF00u);
  EXPECT_EQ(at(39, 59), 0x00FF00u);
  EXPECT_EQ(at(40, 59), 0u);
  EXPECT_EQ(at(39, 60), 0u);
}

}  // namespace
