// Displayables, the canvas's fixed answers and the display singleton.
#include <gtest/gtest.h>

#include "javax/microedition/lcdui/Canvas.h"
#include "javax/microedition/lcdui/Display.h"

using javax::microedition::lcdui::Canvas;
using javax::microedition::lcdui::Display;
using javax::microedition::lcdui::Displayable;
using javax::microedition::lcdui::Graphics;
using javax::microedition::midlet::MIDlet;

namespace {

// Counts destroyed TestCanvas objects, derived ones included. SetUp zeroes it, so canvases that
// die during an earlier test's TearDown do not count in the next.
int gDestroyed = 0;

class TestCanvas : public Canvas {
 public:
  ~TestCanvas() override { ++gDestroyed; }
  void paint(Reference<Graphics>) override {}
};

class NotifiedCanvas : public TestCanvas {
 public:
  int shown = 0;
  void showNotify() override { ++shown; }
};

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { gDestroyed = 0; }
  // The display is static and would otherwise carry its current displayable into the next test.
  void TearDown() override { Display::deleteDisplay(nullptr); }
};

TEST_F(DisplayTest, SizesAndSizeChanges) {
  Reference<Displayable> plain(new Displayable());
  EXPECT_EQ(plain->getWidth(), 0);
  EXPECT_EQ(plain->getHeight(), 0);
  // The size change must come before the setters: with both sizes still 0, an ignored call can be
  // told from one that stored 100 and 200.
  plain->sizeChanged(100, 200);
  EXPECT_EQ(plain->getWidth(), 0) << "a plain displayable ignores size changes";
  plain->setWidth(7);
  plain->setHeight(9);
  EXPECT_EQ(plain->getWidth(), 7);
  EXPECT_EQ(plain->getHeight(), 9);

  Reference<TestCanvas> canvas(new TestCanvas());
  EXPECT_EQ(canvas->getWidth(), 320);
  EXPECT_EQ(canvas->getHeight(), 480);
  // Unlike the plain displayable, a canvas takes the new size in place of its initial 320 by 480.
  canvas->sizeChanged(100, 200);
  EXPECT_EQ(canvas->getWidth(), 100);
  EXPECT_EQ(canvas->getHeight(), 200);
}

TEST_F(DisplayTest, CanvasAnswersAreFixed) {
  Reference<TestCanvas> c(new TestCanvas());
  // Negative, zero and large codes are all tried, since the answer must not depend on the key.
  for (int key : {-7, -1, 0, 1, 35, 42, 48, 57, 1000}) {
    EXPECT_EQ(c->getGameAction(key), 0) << key;
    EXPECT_EQ(c->getKeyCode(key), 0) << key;
  }
  EXPECT_FALSE(c->hasPointerEvents());
  EXPECT_FALSE(c->hasPointerMotionEvents());
  EXPECT_FALSE(c->hasRepeatEvents());
  EXPECT_TRUE(c->isDoubleBuffered());
  c->setFullScreenMode(false);
  EXPECT_EQ(c->getWidth(), 320);
}

TEST_F(DisplayTest, InvokeShowNotifyReachesTheOverride) {
  Reference<NotifiedCanvas> c(new NotifiedCanvas());
  // Called on the canvas directly, with no display involved; each call must run the override once,
  // so two calls give 2.
  c->invokeShowNotify();
  c->invokeShowNotify();
  EXPECT_EQ(c->shown, 2);
}

TEST_F(DisplayTest, TheSingletonLivesUntilDeleted) {
  Reference<Display> a = Display::getDisplay(Reference<MIDlet>());
  Reference<Display> b = Display::getDisplay(Reference<MIDlet>());
  ASSERT_TRUE(a);
  // Compares addresses: a second request must hand back the same object, not an equal one.
  EXPECT_EQ(a.object, b.object);
  EXPECT_FALSE(a->getCurrent());

  Reference<TestCanvas> c(new TestCanvas());
  a->setCurrent(Reference<Displayable>(c));
  // Drops only the static holder. The local holders a and b still count the old display, so it is
  // not destroyed here.
  Display::deleteDisplay(nullptr);
  EXPECT_FALSE(Display::_display);
  Reference<Display> fresh = Display::getDisplay(Reference<MIDlet>());
  // This comparison is meaningful because a keeps the old display allocated; a freed one could
  // have its address reused by the new display.
  EXPECT_NE(fresh.object, a.object);
  EXPECT_FALSE(fresh->getCurrent());
  EXPECT_EQ(a->getCurrent().object, c.object) << "the old display lives on while held";
}

TEST_F(DisplayTest, SetCurrent) {
  Reference<Display> d = Display::getDisplay(Reference<MIDlet>());
  Reference<TestCanvas> first(new TestCanvas());
  d->setCurrent(Reference<Displayable>(first));
  EXPECT_EQ(d->getCurrent().object, first.object);
  // One count for the local holder and one for the display's own. The temporary holder passed as
  // the argument is gone by the end of its statement.
  EXPECT_EQ(first->refCount, 2);

  d->setCurrent(Reference<Displayable>());
  EXPECT_EQ(d->getCurrent().object, first.object) << "the current displayable cannot be cleared";
  EXPECT_EQ(first->refCount, 2);

  d->setCurrent(Reference<Displayable>(first));
  // A count of 3 here would mean the display had taken the object again without releasing its
  // earlier hold.
  EXPECT_EQ(first->refCount, 2) << "making the current one current again changes nothing";

  // A displayable held by nothing else dies when another becomes current.
  d->setCurrent(Reference<Displayable>(new TestCanvas()));
  Reference<TestCanvas> second(new TestCanvas());
  // Replacing first has not destroyed it, because the local holder remains, and the unnamed canvas
  // is still current.
  EXPECT_EQ(gDestroyed, 0);
  d->setCurrent(Reference<Displayable>(second));
  EXPECT_EQ(gDestroyed, 1);
  EXPECT_EQ(d->getCurrent().object, second.object);
  // Only the local holder is left, so the display gave up its count when first was replaced.
  EXPECT_EQ(first->refCount, 1);
}

TEST_F(DisplayTest, DestroyingTheDisplayReleasesItsCurrent) {
  // The display returned here is held only for this statement, and the canvas only by the display.
  // Deleting the display therefore drops the last holder of each, and the count goes from 0 to 1.
  Display::getDisplay(Reference<MIDlet>())->setCurrent(Reference<Displayable>(new TestCanvas()));
  EXPECT_EQ(gDestroyed, 0);
  Display::deleteDisplay(nullptr);
  EXPECT_EQ(gDestroyed, 1);
}

}  // namespace
