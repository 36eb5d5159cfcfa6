// Drawing primitives and clip helpers: every painter draws through these.
// Most forward to the Graphics; the saved clip, the translucent fill, the
// gradient and the white shade fade carry logic of their own.
#include <algorithm>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/Config.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using javax::microedition::lcdui::Graphics;

// Passes drawing calls on to a Graphics and adds a saved clip, translucent fills, a vertical
// gradient and a timed white fade. The fade is built on the translucent fill, which trims itself
// to the clip and draws from one shared pixel row. The saved clip and that row are static state
// shared by all callers.
int AppQELplim::_savedClipX = 0;
int AppQELplim::_savedClipY = 0;
int AppQELplim::_savedClipWidth = 0;
int AppQELplim::_savedClipHeight = 0;
// One row of equal pixels, made on first use and replaced when a wider fill needs more.
ArrayReference<int> AppQELplim::_argbFillBuffer;
int AppQELplim::_argbFillBufferLength = 0;

void AppQELplim::_initStatics_draw() {
  _savedClipX = _savedClipY = _savedClipWidth = _savedClipHeight = 0;
  _argbFillBufferLength = 0;
}

// The length is cleared along with the buffer, so that the next fill allocates again instead of
// writing through a released reference.
void AppQELplim::_releaseStatics_draw() {
  _argbFillBuffer.release();
  _argbFillBufferLength = 0;
}

void AppQELplim::setClip(Reference<Graphics> g, int x, int y, int width, int height) {
  g->setClip(x, y, width, height);
}

// Narrows the current clip to its overlap with the rectangle, whereas setClip replaces it.
void AppQELplim::clipRect(Reference<Graphics> g, int x, int y, int width, int height) {
  g->clipRect(x, y, width, height);
}

void AppQELplim::fillRect(Reference<Graphics> g, int x, int y, int width, int height) {
  g->fillRect(x, y, width, height);
}

void AppQELplim::drawLine(Reference<Graphics> g, int x1, int y1, int x2, int y2) { g->drawLine(x1, y1, x2, y2); }

void AppQELplim::drawHorizontalLine(Reference<Graphics> g, int x1, int y, int x2) { g->drawLine(x1, y, x2, y); }

void AppQELplim::drawVerticalLine(Reference<Graphics> g, int x, int y1, int y2) { g->drawLine(x, y1, x, y2); }

void AppQELplim::fillTriangle(Reference<Graphics> g, int x1, int y1, int x2, int y2, int x3, int y3) {
  g->fillTriangle(x1, y1, x2, y2, x3, y3);
}

void AppQELplim::drawArc(Reference<Graphics> g, int x, int y, int w, int h, int startAngle, int arcAngle) {
  g->drawArc(x, y, w, h, startAngle, arcAngle);
}

// A full 360 degree arc; x and y are the corner of the bounding box, not the centre.
void AppQELplim::fillEllipse(Reference<Graphics> g, int x, int y, int w, int h) { g->fillArc(x, y, w, h, 0, 360); }

void AppQELplim::fillRoundRect(Reference<Graphics> g, int x, int y, int w, int h, int arcWidth, int arcHeight) {
  g->fillRoundRect(x, y, w, h, arcWidth, arcHeight);
}

void AppQELplim::drawRoundRect(Reference<Graphics> g, int x, int y, int w, int h, int arcWidth, int arcHeight) {
  g->drawRoundRect(x, y, w, h, arcWidth, arcHeight);
}

void AppQELplim::drawRGB(Reference<Graphics> g, ArrayReference<int> rgb, int offset, int scanLength, int x, int y,
                         int w, int h, bool processAlpha) {
  g->drawRGB(rgb, offset, scanLength, x, y, w, h, processAlpha);
}

// There is a single saved clip and no stack: a second save before the restore overwrites the
// first, so pairs must not nest.
void AppQELplim::saveClip(Reference<Graphics> g) {
  _savedClipX = g->getClipX();
  _savedClipY = g->getClipY();
  _savedClipWidth = g->getClipWidth();
  _savedClipHeight = g->getClipHeight();
}

// Uses setClip, because clipRect could only shrink the clip further.
void AppQELplim::restoreClip(Reference<Graphics> g) {
  g->setClip(_savedClipX, _savedClipY, _savedClipWidth, _savedClipHeight);
}

void AppQELplim::useItem(int color) {
  graphics->setColor(color);
  graphics->fillRect(0, 0, cw, ch);
}

void AppQELplim::fillTransparentRect(Reference<Graphics> g, int x, int y, int w, int h, int argb) {
  int cx = g->getClipX();
  int cy = g->getClipY();
  int cwidth = g->getClipWidth();
  int cheight = g->getClipHeight();
  // Nothing to draw when rectangle and clip do not overlap; edges that merely touch count as
  // apart.
  if (y + h <= cy || x + w <= cx || cy + cheight <= y || cx + cwidth <= x) return;
  // Trims to the overlap: x 10 and w 50 against a clip from 30 to 100 give x0 30 and w0 30.
  int x0 = std::max(x, cx);
  int y0 = std::max(y, cy);
  int w0 = std::min(x + w, cx + cwidth) - x0;
  int h0 = std::min(y + h, cy + cheight) - y0;
  // A new row is at least as long as the longer screen side, so later fills up to that width
  // allocate nothing.
  if (w0 > _argbFillBufferLength) {
    int length = std::max(w0, std::max(Config::SCREEN_WIDTH, Config::SCREEN_HEIGHT));
    _argbFillBuffer = new Array<int>(length);
    _argbFillBufferLength = length;
  }
  std::fill(_argbFillBuffer->data, _argbFillBuffer->data + w0, argb);
  // Scan length 0: every row reuses the one buffer row.
  g->drawRGB(_argbFillBuffer, 0, 0, x0, y0, w0, h0, true);
}

// Red and blue are blended in one int and green in another, so that neither spills into its
// neighbour. The height must be above 0, since t divides by it.
void AppQELplim::fillGradientRect(Reference<Graphics> g, int x, int y, int w, int h, int topColor, int bottomColor) {
  int topRB = topColor & 0xFF00FF;
  int topG = topColor & 0xFF00;
  int dRB = (bottomColor & 0xFF00FF) - topRB;
  int dG = (bottomColor & 0xFF00) - topG;
  // Two-row bands; the last starts at or just below y + h.
  for (int i = 0; i < h + 2; i += 2) {
    // The blend weight in 256ths: halfway down a height of 100, i is 50 and t is 128.
    int t = i * 256 / h;
    // The product needs 64 bits, as 256 times 0xFF00FF exceeds an int. The mask then drops the
    // fraction bits left between the channels.
    int rb = static_cast<int>(topRB + ((static_cast<long long>(t) * dRB) >> 8)) & 0xFF00FF;
    int gg = static_cast<int>(topG + ((static_cast<long long>(t) * dG) >> 8)) & 0xFF00;
    g->setColor(rb | gg);
    g->fillRect(x, y + i, w, 2);
  }
}

void AppQELplim::paintShadeFade(int duration, int elapsed, int fromLevel, int toLevel) {
  int f = fromLevel * 4;
  int t = toLevel * 4;
  // Past the duration the end level is held. From 0 to 4 over 500, an elapsed 250 gives 250 * 16 /
  // 500 = 8.
  int level = elapsed > duration ? t : f + elapsed * (t - f) / duration;
  // Also covers both levels being 0, which would make the division below divide by zero.
  if (level == 0) return;
  // The higher of the two levels maps to alpha 170, so only their ratio matters: level 8 of 16
  // gives 85.
  int alpha = level * 170 / std::max(t, f);
  fillTransparentRect(graphics, 0, 0, cw, ch, alpha << 24 | 0xFFFFFF);
}

void AppQELplim::paintFade_FullTransparent_To_SemiTransparent(int elapsed) { paintShadeFade(500, elapsed, 0, 4); }

}  // namespace defaultpkg
