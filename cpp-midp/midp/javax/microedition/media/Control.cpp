/*
 * Holds the out-of-line destructor of the control base class.
 */
#include "javax/microedition/media/Control.h"

namespace javax::microedition::media {

Control::~Control() = default;

}  // namespace javax::microedition::media
