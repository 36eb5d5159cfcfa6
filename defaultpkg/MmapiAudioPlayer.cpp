/*
 * Plays one sound slot through a media player. A load call takes the slot's data from the
 * application's sound table, makes a player from it, sets its looping, prefetches it and only then
 * stores it in the player field. One load path needs a file name and the other a byte array; data
 * of the wrong kind leaves the field as it was. The playback calls work on that field and do
 * nothing, or return -1 or false, while it is empty.
 */
#include "defaultpkg/MmapiAudioPlayer.h"

#include "com/kestrovane/memory/Array.h"
#include "com/kestrovane/platform/io/PlatformString.h"
#include "com/kestrovane/platform/media/AudioPlayer.h"
#include "defaultpkg/AppQELplim.h"
#include "java/io/ByteArrayInputStream.h"
#include "javax/microedition/media/Manager.h"
#include "javax/microedition/media/control/VolumeControl.h"

namespace defaultpkg {

using javax::microedition::media::Manager;
using javax::microedition::media::Player;
using javax::microedition::media::PlayerListener;

Reference<java::lang::String> MmapiAudioPlayer::_volumeControlName;

namespace {

// The slot's sound data, or empty when the descriptor names no loaded slot.
Reference<java::lang::Object> soundDataOf(IAudioFile* descriptor) {
  if (!descriptor || !AppQELplim::_soundObjects) return Reference<java::lang::Object>();
  int slot = descriptor->_getSoundId();
  if (slot < 0 || slot >= AppQELplim::_soundObjects->length) return Reference<java::lang::Object>();
  return AppQELplim::_soundObjects[slot];
}

}  // namespace

void MmapiAudioPlayer::_stopOldPlayer() {
  if (player) player->stop();
}

long long MmapiAudioPlayer::_getMediaTime() { return player ? player->getMediaTime() : -1; }

long long MmapiAudioPlayer::_getDuration() { return player ? player->getDuration() : -1; }

void MmapiAudioPlayer::_setPlayerVolume(int level) {
  // The media API does not allow asking an unrealized player for its controls.
  if (!player || player->getState() == Player::UNREALIZED) return;
  if (!_volumeControlName) _volumeControlName = new java::lang::String(u"VolumeControl");
  Reference<javax::microedition::media::Control> control = player->getControl(_volumeControlName);
  auto* volumeControl = dynamic_cast<javax::microedition::media::control::VolumeControl*>(control.object);
  // The cast gives null when the player offers no volume control; the level is then dropped.
  if (volumeControl) volumeControl->setLevel(level);
}

bool MmapiAudioPlayer::_isPlayerInStartedState() { return player && player->getState() == Player::STARTED; }

void MmapiAudioPlayer::_stopPlayer() {
  if (player) player->stop();
}

bool MmapiAudioPlayer::_startPlayer(int v) {
  if (!player) return false;
  // Rewound first, because a stopped player would otherwise go on from where it stopped. The
  // volume is set before the start so that the sound does not begin at the old level.
  player->setMediaTime(0);
  _setVolume(v);
  player->start();
  return true;
}

void MmapiAudioPlayer::_close() {
  // The reference is dropped even when the player was closed already, so later calls find no
  // player.
  if (player && player->getState() != Player::CLOSED) player->close();
  player.release();
}

void MmapiAudioPlayer::_loadSoundFromFile() {
  Reference<java::lang::Object> data = soundDataOf(audioFile.object);
  // The data of a slot is its file name; anything else has no file to play.
  if (!data || !data->instanceof(2)) return;
  Reference<java::lang::String> locator(static_cast<java::lang::String*>(data.object));
  Reference<Player> p = Manager::createPlayer(locator);
  _initializePlayer(p, audioFile->_isLooped());
  auto* opened = dynamic_cast<com::kestrovane::platform::media::AudioPlayer*>(p.object);
  // A missing file is only reported: the player is still stored below, and later calls use it as
  // usual.
  if (opened && !opened->hasSoundFile()) {
    AppQELplim::reportFallback("sound", com::kestrovane::platform::io::toPlatformString(locator), "it stays silent");
  }
  player = p;
}

void MmapiAudioPlayer::_loadSoundFromByteArray() {
  Reference<java::lang::Object> data = soundDataOf(audioFile.object);
  // An empty slot and data of another kind both end up as null here.
  auto* bytes = dynamic_cast<com::kestrovane::memory::Array<char>*>(data.object);
  if (!bytes) return;
  com::kestrovane::memory::ArrayReference<char> array;
  array = bytes;
  Reference<java::io::ByteArrayInputStream> stream(new java::io::ByteArrayInputStream(array));
  Reference<Player> p = Manager::createPlayer(stream, audioFile->_getAudioType());
  _initializePlayer(p, audioFile->_isLooped());
  // Closed only after realize and prefetch, the stages in which a player may still read its
  // stream.
  stream->close();
  player = p;
}

void MmapiAudioPlayer::_initializePlayer(Reference<Player> p, bool looped) {
  // The loop count has to be set before the start, since the media API refuses to change it on a
  // running player.
  p->setLoopCount(looped ? -1 : 1);
  p->realize();
  p->prefetch();
}

void MmapiAudioPlayer::playerUpdate(Reference<Player>, Reference<java::lang::String> event,
                                    Reference<java::lang::Object>) {
  // The event names may be empty holders: an empty event means nothing.
  if (!event || !PlayerListener::DEVICE_AVAILABLE) return;
  if (event->equals(PlayerListener::DEVICE_AVAILABLE) && audioFile) AppQELplim::_refreshSound(audioFile->_getType());
}

}  // namespace defaultpkg
