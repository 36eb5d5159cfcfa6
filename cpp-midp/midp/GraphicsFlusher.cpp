/*
 * A flush only stores its frame and signals the view; presenting waits until commitFlush is called
 * with a screen.
 */
#include "GraphicsFlusher.h"

GraphicsFlusher* GraphicsFlusher::_instance = nullptr;

GraphicsFlusher* GraphicsFlusher::getInstance() {
  if (!_instance) _instance = new GraphicsFlusher();
  return _instance;
}

void GraphicsFlusher::deleteInstance() {
  if (!_instance) return;
  delete _instance;
  // The next getInstance then builds a new flusher, which has no view until setView.
  _instance = nullptr;
}

GraphicsFlusher::~GraphicsFlusher() { pendingImage.reset(); }

void GraphicsFlusher::setView(host::Screen* v) { view = v; }

void GraphicsFlusher::requestFlush(host::FrameRef image) {
  pendingImage = std::move(image);
  if (view) view->setNeedsDisplay();
}

void GraphicsFlusher::commitFlush(host::Screen& context) {
  if (!pendingImage) return;
  // Emptied before present, so a frame requested during that call stays waiting.
  host::FrameRef frame = std::move(pendingImage);
  pendingImage.reset();
  context.present(frame);
}
