/*
 * Declares the abstract interface through which callers drive a sound without knowing the class
 * that plays it. Apart from the destructor, its operations are pure virtual, so the concrete
 * player supplies the behaviour and keeps the state, while the state numbers are shared from here.
 */
#pragma once
// A media player: made from a sound, prepared in steps (realize, prefetch),
// started and stopped, closed for good.
#include "java/lang/Object.h"
#include "java/lang/String.h"
#include "javax/microedition/media/Control.h"
#include "javax/microedition/media/PlayerListener.h"

namespace javax::microedition::media {

class Player : public java::lang::Object {
 public:
  // The numbers rise with each step of preparation, so order comparisons work: a state >= REALIZED
  // means at least realized, and CLOSED, at 0, falls below them all.
  static constexpr int CLOSED = 0;
  static constexpr int UNREALIZED = 100;
  static constexpr int REALIZED = 200;
  static constexpr int PREFETCHED = 300;
  static constexpr int STARTED = 400;

  ~Player() override;

  virtual void addPlayerListener(Reference<PlayerListener> listener) = 0;
  virtual void addPlayerListener(PlayerListener* listener) = 0;
  virtual void close() = 0;
  virtual void deallocate() = 0;
  virtual long long getDuration() = 0;
  virtual long long getMediaTime() = 0;
  virtual int getState() = 0;
  virtual void prefetch() = 0;
  virtual void realize() = 0;
  virtual void removePlayerListener(Reference<PlayerListener> listener) = 0;
  virtual void removePlayerListener(PlayerListener* listener) = 0;
  virtual void setLoopCount(int count) = 0;
  virtual long long setMediaTime(long long now) = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual Reference<Control> getControl(Reference<java::lang::String> controlType) = 0;
};

}  // namespace javax::microedition::media
