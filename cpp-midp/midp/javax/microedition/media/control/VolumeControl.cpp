/*
 * Holds the out-of-line destructor of the abstract volume control.
 */
#include "javax/microedition/media/control/VolumeControl.h"

namespace javax::microedition::media::control {

VolumeControl::~VolumeControl() = default;

}  // namespace javax::microedition::media::control
