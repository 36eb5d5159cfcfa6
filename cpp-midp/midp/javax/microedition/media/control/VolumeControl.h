#pragma once
// A player's volume as a level from 0 to 100, with a mute switch.
#include "javax/microedition/media/Control.h"

namespace javax::microedition::media::control {

class VolumeControl : public Control {
 public:
  ~VolumeControl() override;
  // 0 while muted.
  virtual int getLevel() = 0;
  virtual bool isMuted() = 0;
  // Returns the level set, clamped to 0..100.
  virtual int setLevel(int level) = 0;
  virtual void setMute(bool mute) = 0;
};

}  // namespace javax::microedition::media::control
