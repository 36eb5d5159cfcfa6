/*
 * Defines the destructor, the only Player member that has a body.
 */
#include "javax/microedition/media/Player.h"

namespace javax::microedition::media {

Player::~Player() = default;

}  // namespace javax::microedition::media
