// The game canvas's back buffer and the frame presenter: snapshots, the
// newest-unpresented-frame rule, the start-up picture and size changes.
#include <gtest/gtest.h>

#include <cstring>

#include "GraphicsFlusher.h"
#include "device/DeviceTestUtil.h"
#include "host/PngWriter.h"
#include "host/headless/HeadlessHost.h"
#include "javax/microedition/lcdui/Graphics.h"
#include "javax/microedition/lcdui/game/GameCanvas.h"

#ifdef PLIM_HAVE_LIBPNG
#include <png.h>
#endif

using javax::microedition::lcdui::Graphics;
using javax::microedition::lcdui::game::GameCanvas;
using namespace device_test;

namespace {

constexpr int W = 320;
constexpr int H = 480;

class GameCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The content view's draw, as the shell wires it.
    host.screen.setDrawHandler([this] {
      GraphicsFlusher* f = GraphicsFlusher::getInstance();
      f->setView(&host.screen);
      f->commitFlush(host.screen);
    });
    GraphicsFlusher::getInstance()->setView(&host.screen);
  }
  void TearDown() override { GraphicsFlusher::deleteInstance(); }

  // Lets the run loop deliver the pending redraw.
  void drawPass() { host.runLoop.runPass(); }

  static void fill(GameCanvas* c, int color) {
    Reference<Graphics> g = c->getGraphics();
    g->setColor(color);
    g->fillRect(0, 0, W, H);
  }
  static std::uint32_t at(const host::FrameRef& f, int x, int y) { return f->pixels[static_cast<size_t>(y) * W + x]; }

  host::headless::HeadlessHost host;
};

TEST_F(GameCanvasTest, AFreshCanvasWithoutStartUpPictureIsBlack) {
  Reference<GameCanvas> c(new GameCanvas(false));
  EXPECT_EQ(c->getWidth(), W);
  EXPECT_EQ(c->getHeight(), H);
  for (int i = 0; i < W * H; ++i) ASSERT_EQ(c->pixels[i], 0u) << i;
  EXPECT_EQ(host.screen.presentedCount(), 0) << "nothing is shown before the first flush";
  c->flushGraphics();
  drawPass();
  ASSERT_EQ(host.screen.presentedCount(), 1);
  host::FrameRef f = host.screen.lastFrame();
  EXPECT_EQ(f->width, W);
  EXPECT_EQ(f->height, H);
  EXPECT_EQ(f->pixels, std::vector<std::uint32_t>(W * H, 0));
}

TEST_F(GameCanvasTest, TheBufferIsRowsFromTheTopIn0x00RRGGBB) {
  Reference<GameCanvas> c(new GameCanvas(false));
  Reference<Graphics> g = c->getGraphics();
  g->setColor(0x123456);
  g->fillRect(5, 0, 1, 1);
  g->setColor(0xABCDEF);
  g->fillRect(0, 2, 1, 1);
  EXPECT_EQ(c->pixels[5] & 0x00FFFFFF, 0x123456u);
  EXPECT_EQ(c->pixels[2 * W] & 0x00FFFFFF, 0xABCDEFu);
  // In memory the bytes are blue, green, red and one ignored byte.
  unsigned char bytes[4];
  std::memcpy(bytes, &c->pixels[5], 4);
  EXPECT_EQ(bytes[0], 0x56);
  EXPECT_EQ(bytes[1], 0x34);
  EXPECT_EQ(bytes[2], 0x12);

  c->flushGraphics();
  drawPass();
  host::FrameRef f = host.screen.lastFrame();
  EXPECT_EQ(at(f, 5, 0), 0x123456u) << "the first buffer row is the top of the screen";
  EXPECT_EQ(at(f, 0, 2), 0xABCDEFu);
}

TEST_F(GameCanvasTest, OnlyTheNewestUnpresentedFrameIsDrawn) {
  Reference<GameCanvas> c(new GameCanvas(false));
  fill(c.object, 0x111111);
  c->flushGraphics();
  std::weak_ptr<const host::Frame> first = GraphicsFlusher::getInstance()->pendingImage;
  fill(c.object, 0x222222);
  c->flushGraphics();
  EXPECT_TRUE(first.expired()) << "the older frame is released without being drawn";
  drawPass();
  ASSERT_EQ(host.screen.presentedCount(), 1);
  EXPECT_EQ(host.screen.drawCount(), 1) << "redraw requests before the draw give one draw";
  EXPECT_EQ(at(host.screen.lastFrame(), 10, 10), 0x222222u);
  EXPECT_FALSE(GraphicsFlusher::getInstance()->pendingImage);

  // A frame is never drawn twice: a draw with nothing pending draws nothing.
  host.screen.drawNow();
  EXPECT_EQ(host.screen.presentedCount(), 1);
}

TEST_F(GameCanvasTest, AFlushSnapshotsTheWholeBufferAsItIsNow) {
  Reference<GameCanvas> c(new GameCanvas(false));
  fill(c.object, 0x00FF00);
  c->flushGraphics(10, 10, 5, 5);  // the region is not used
  fill(c.object, 0x0000FF);        // drawing for the next frame
  drawPass();
  host::FrameRef f = host.screen.lastFrame();
  EXPECT_EQ(at(f, 0, 0), 0x00FF00u);
  EXPECT_EQ(at(f, W - 1, H - 1), 0x00FF00u);
  EXPECT_EQ(at(f, 12, 12), 0x00FF00u);
}

TEST_F(GameCanvasTest, EveryGetGraphicsIsAFreshScreenContext) {
  Reference<GameCanvas> c(new GameCanvas(false));
  Reference<Graphics> a = c->getGraphics();
  a->translate(3, 4);
  a->setClip(0, 0, 1, 1);
  Reference<Graphics> b = c->getGraphics();
  EXPECT_NE(a.object, b.object);
  EXPECT_EQ(b->getTranslateX(), 0);
  EXPECT_EQ(b->getClipWidth(), W);
  EXPECT_EQ(b->getClipHeight(), H);
  EXPECT_TRUE(b->screenTarget);
  EXPECT_EQ(b->pixels, c->pixels);
}

// A size change alters what the canvas reports, never the buffer or what a
// context may reach.
TEST_F(GameCanvasTest, ASizeChangeNeverReachesPastTheBuffer) {
  Reference<GameCanvas> c(new GameCanvas(false));
  c->sizeChanged(640, 960);
  EXPECT_EQ(c->getWidth(), 640);
  EXPECT_EQ(c->getHeight(), 960);
  Reference<Graphics> g = c->getGraphics();
  EXPECT_EQ(g->width, W);
  EXPECT_EQ(g->height, H);
  g->setColor(0xFFFFFF);
  g->fillRect(0, 0, 640, 960);
  c->flushGraphics();
  drawPass();
  host::FrameRef f = host.screen.lastFrame();
  EXPECT_EQ(f->width, W);
  EXPECT_EQ(f->height, H);
  EXPECT_EQ(at(f, W - 1, H - 1), 0xFFFFFFu);
}

TEST_F(GameCanvasTest, AFlusherWithoutViewKeepsTheFrameUntilAsked) {
  GraphicsFlusher::deleteInstance();
  GraphicsFlusher* f = GraphicsFlusher::getInstance();
  EXPECT_EQ(f->view, nullptr);
  EXPECT_FALSE(f->pendingImage);

  Reference<GameCanvas> c(new GameCanvas(false));
  fill(c.object, 0x333333);
  c->flushGraphics();
  drawPass();
  EXPECT_EQ(host.screen.presentedCount(), 0) << "the request goes nowhere without a view";
  EXPECT_TRUE(f->pendingImage);

  host.screen.drawNow();  // the view draws: it sets itself as the view first
  ASSERT_EQ(host.screen.presentedCount(), 1);
  EXPECT_EQ(at(host.screen.lastFrame(), 0, 0), 0x333333u);
  EXPECT_EQ(f->view, &host.screen);
}

TEST_F(GameCanvasTest, DeletingTheFlusherDropsAWaitingFrame) {
  Reference<GameCanvas> c(new GameCanvas(false));
  c->flushGraphics();
  std::weak_ptr<const host::Frame> waiting = GraphicsFlusher::getInstance()->pendingImage;
  GraphicsFlusher::deleteInstance();
  EXPECT_TRUE(waiting.expired());
  EXPECT_EQ(GraphicsFlusher::_instance, nullptr);
  drawPass();  // the posted redraw finds a new, empty flusher
  EXPECT_EQ(host.screen.presentedCount(), 0);
}

TEST_F(GameCanvasTest, FramesAreChecksummedAndWrittenAsPng) {
  Reference<GameCanvas> c(new GameCanvas(false));
  fill(c.object, 0x102030);
  c->flushGraphics();
  drawPass();
  host::FrameRef f = host.screen.lastFrame();
  EXPECT_EQ(host.screen.checksums().back(), host::frameChecksum(*f));
  std::string png = host.files.documentsDir() + "/frame.png";
  ASSERT_TRUE(host.screen.writeLastFramePng(png));
  EXPECT_EQ(readFile(png), host::encodePng(f->pixels.data(), W, H));
}

// Frames are taken from the back buffer only when something keeps or looks
// at them: a screen that keeps none and an observer that wants none get
// each frame presented, counted, without its pixels; once the observer wants
// one, that frame is copied whole as the buffer was at its flush.
TEST_F(GameCanvasTest, OnlyFramesSomethingUsesAreCopied) {
  Reference<GameCanvas> c(new GameCanvas(false));
  host.screen.setKeptFrames(0);
  bool wanted = false;
  std::vector<host::FrameRef> seen;
  host.screen.setFrameObserver([&](const host::FrameRef& f) { seen.push_back(f); }, [&] { return wanted; });
  fill(c.object, 0x102030);
  c->flushGraphics();
  drawPass();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0]->taken());
  EXPECT_TRUE(seen[0]->pixels.empty());
  EXPECT_EQ(seen[0]->width, W);
  EXPECT_EQ(seen[0]->height, H);
  wanted = true;
  c->flushGraphics();
  fill(c.object, 0x405060);  // after the flush: not in its frame
  drawPass();
  ASSERT_EQ(seen.size(), 2u);
  ASSERT_TRUE(seen[1]->taken());
  EXPECT_EQ(at(seen[1], 5, 7), 0x102030u);
  EXPECT_EQ(host.screen.presentedCount(), 2);
  EXPECT_EQ(host.screen.lastFrame(), nullptr);
  // An observer without a wish sees every frame; so does a keeping screen.
  host.screen.setFrameObserver([&](const host::FrameRef& f) { seen.push_back(f); });
  c->flushGraphics();
  drawPass();
  EXPECT_TRUE(seen.back()->taken());
  host.screen.setFrameObserver(nullptr);
  host.screen.setKeptFrames(1);
  c->flushGraphics();
  drawPass();
  ASSERT_TRUE(host.screen.lastFrame());
  EXPECT_TRUE(host.screen.lastFrame()->taken());
  EXPECT_EQ(at(host.screen.lastFrame(), 0, 0), 0x405060u);
}

// A damaged start-up picture in the bundle never stops the canvas: what
// cannot be decoded is not drawn, and the first frame is still whole.
TEST_F(GameCanvasTest, ADamagedStartUpPictureNeverStopsTheCanvas) {
  using Bytes = std::vector<unsigned char>;
  const Bytes signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes hugeHeader = signature;
  // An IHDR of 0x7FFFFFFF by 0x7FFFFFFF pixels and nothing after it.
  const Bytes ihdr = {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 8, 6, 0, 0,
                      0, 0, 0, 0, 0};
  hugeHeader.insert(hugeHeader.end(), ihdr.begin(), ihdr.end());
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty file", {}},
      {"not a PNG", Bytes(64, 0x5A)},
      {"signature only", signature},
      {"huge header, no data", hugeHeader},
  };
  for (const Case& k : cases) {
    writeFile(host.files.bundleDir() + "/Default.image", k.file);
    Reference<GameCanvas> c(new GameCanvas(false));
    c->flushGraphics();
    drawPass();
    host::FrameRef f = host.screen.lastFrame();
    ASSERT_TRUE(f) << k.what;
    EXPECT_EQ(f->width, W) << k.what;
    EXPECT_EQ(f->height, H) << k.what;
    EXPECT_EQ(at(f, W - 1, H - 1), 0u) << k.what;
  }
}

#ifdef PLIM_HAVE_LIBPNG
// An RGBA PNG written by libpng, for the start-up picture.
std::vector<unsigned char> rgbaPng(int w, int h, const std::vector<std::uint32_t>& argb) {
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* v = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = argb[static_cast<size_t>(y) * w + x];
      row[x * 4] = static_cast<unsigned char>(p >> 16);
      row[x * 4 + 1] = static_cast<unsigned char>(p >> 8);
      row[x * 4 + 2] = static_cast<unsigned char>(p);
      row[x * 4 + 3] = static_cast<unsigned char>(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST_F(GameCanvasTest, TheStartUpPictureShowsOverBlackWithTheFirstFlush) {
  // Row 0: transparent, opaque, half-transparent; row 1: opaque colours.
  const std::vector<std::uint32_t> picture = {0x00FFFFFF, 0xFF102030, 0x80FF8040,
                                              0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  writeFile(host.files.bundleDir() + "/Default.image", rgbaPng(3, 2, picture));
  Reference<GameCanvas> c(new GameCanvas(false));
  c->flushGraphics();
  drawPass();
  ASSERT_EQ(host.screen.presentedCount(), 1);
  host::FrameRef f = host.screen.lastFrame();
  EXPECT_EQ(at(f, 0, 0), 0x000000u) << "transparent pixels are skipped";
  EXPECT_EQ(at(f, 1, 0), 0x102030u);
  EXPECT_EQ(at(f, 2, 0), 0x7F4020u) << "d + floor(a * (s - d) / 256) over black";
  EXPECT_EQ(at(f, 0, 1), 0xFF0000u);
  EXPECT_EQ(at(f, 1, 1), 0x00FF00u);
  EXPECT_EQ(at(f, 2, 1), 0x0000FFu);
  EXPECT_EQ(at(f, 3, 0), 0u);
  EXPECT_EQ(at(f, 0, 2), 0u);
}
#endif

}  // namespace
