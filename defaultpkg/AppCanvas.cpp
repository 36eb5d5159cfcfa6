/*
 * Links the platform's canvas callbacks to the game object, and paints frames into a back buffer
 * that is then flushed. AppQELplim::Instance must be set before a size change, touch, key or frame
 * arrives, since these call through it; the constructor does not need it.
 */
#include "defaultpkg/AppCanvas.h"

#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/CItem.h"
#include "defaultpkg/TextBox.h"

namespace defaultpkg {

AppCanvas::AppCanvas() : GameCanvas(false) {
  setFullScreenMode(true);
  bufferGraphics = getGraphics();
  CItem::scaleLayout(getWidth(), getHeight());
}

AppCanvas::~AppCanvas() { bufferGraphics.release(); }

void AppCanvas::sizeChanged(int width, int height) {
  // The graphics and the scaled layout are renewed first, because the text boxes and the repaint
  // below depend on the new size.
  bufferGraphics = getGraphics();
  CItem::scaleLayout(width, height);
  AppQELplim::displaySizeChanged();
  // The text boxes are laid out anew for the new size; the current view's
  // box keeps its scrolling setting.
  Reference<TextBox> box = AppQELplim::Instance->getTextBoxComponent();
  if (box) {
    // Read before the boxes are set up again, then put on whichever box the current view ends up
    // with, if there is one.
    bool autoScroll = box->getAutoScroll();
    AppQELplim::_initTextBoxSupport();
    AppQELplim::_setUpTextBoxForCurrentState();
    if (AppQELplim::_textBox) AppQELplim::_textBox->setAutoScroll(autoScroll);
  } else {
    AppQELplim::_initTextBoxSupport();
  }
  AppQELplim::requestRepaint(true);
  _repaintGraphics();
}

// The last argument is the kind of event: 1 pressed, 2 dragged, 3 released.
void AppCanvas::pointerPressed(int x, int y) { AppQELplim::Instance->_setPointer(x, y, 1); }

void AppCanvas::pointerDragged(int x, int y) { AppQELplim::Instance->_setPointer(x, y, 2); }

void AppCanvas::pointerReleased(int x, int y) { AppQELplim::Instance->_setPointer(x, y, 3); }

void AppCanvas::hideNotify() { AppQELplim::_hideNotify(); }

void AppCanvas::showNotify() { AppQELplim::_showNotify(); }

void AppCanvas::keyPressed(int keyCode) { AppQELplim::Instance->_keyPressed(keyCode); }

void AppCanvas::keyReleased(int keyCode) { AppQELplim::Instance->_keyReleased(keyCode); }

void AppCanvas::_repaintGraphics() {
  if (!bufferGraphics) bufferGraphics = getGraphics();
  // Resolved before painting because painters test the pointer themselves, as the soft keys do
  // inside their item frames.
  AppQELplim::Instance->_updatePointerState();
  AppQELplim::_paintAppCanvas(bufferGraphics, getWidth(), getHeight());
  flushGraphics();
}

}  // namespace defaultpkg
