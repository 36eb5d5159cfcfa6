// Sound: the sound index and the loader's sound phase, the command queue
// with its channels and voice limit, the game's requests and the sound
// options of the view flow.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/AppQELplim.h"
#include "defaultpkg/AudioPlayer.h"
#include "defaultpkg/Clock.h"
#include "defaultpkg/MmapiAudioFile.h"
#include "defaultpkg/MmapiAudioPlayer.h"
#include "defaultpkg/ViewFlowCodes.h"
#include "defaultpkg/formats/AudioFormat.h"
#include "defaultpkg/formats/DbFormat.h"
#include "java/io/InputStream.h"
#include "java/lang/Class.h"

namespace defaultpkg {

using com::kestrovane::memory::Array;
using com::kestrovane::memory::ArrayReference;
using java::lang::Object;
using java::lang::String;

// Turns sound requests into packed command words and carries them out on one player per sound
// slot. The loader's phase gives wanted slots a player, working from the descriptors the sound
// index left in _soundFiles. Requests, options and view hooks mostly only append to
// _soundCommands; _tickAudioCommands then drops outdated words, executes the rest and ticks the
// running players. _currentSound and _currentPolyphony tie these steps together by recording what
// music and ambience hold and how many voices are in use. The index has to be loaded before slots
// are prepared, and players exist only after the loading phase has reached their slots.
Reference<String> AppQELplim::_AUDIO_RESOURCE_NAME;
Reference<String> AppQELplim::_AUDIO_RESOURCE_PREFIX;
bool AppQELplim::_soundsInitialized = false;
ArrayReference<Reference<IAudioFile>> AppQELplim::_soundFiles;
ArrayReference<Reference<Object>> AppQELplim::_soundObjects;
ArrayReference<Reference<AudioPlayer>> AppQELplim::_soundPlayers;
ArrayReference<int> AppQELplim::_soundCommands;
int AppQELplim::_soundCommandCount = 0;
int AppQELplim::_currentPolyphony = 0;
ArrayReference<bool> AppQELplim::_soundsOn;
ArrayReference<int> AppQELplim::_volumeLevel;
ArrayReference<int> AppQELplim::_previousVolumeLevel;
ArrayReference<bool> AppQELplim::_volumeChanged;
ArrayReference<int> AppQELplim::_currentSound;
int AppQELplim::currentGameMusic = 0;

// The loops here run to SOUND_SLOT_COUNT while indexing the resolved index slots and the rows of
// DB_SOUND_GROUPS, so the three counts have to agree. A change to one fails to compile instead of
// reading past the others.
static_assert(AppQELplim::SOUND_SLOT_COUNT == audioformat::SLOT_COUNT);
static_assert(AppQELplim::SOUND_SLOT_COUNT == dbformat::SOUND_GROUP_ROWS);
static_assert(AppQELplim::SOUND_CHANNEL_COUNT == audioformat::CHANNEL_COUNT);

namespace {

// Level of each channel at start, and the fallback when a channel is switched on with no earlier
// level to restore.
constexpr int DEFAULT_LEVEL = 3;
constexpr int MAX_LEVEL = 4;
constexpr int MUSIC_FADE_MS = 1000;
constexpr int FULL_VOLUME = 100;

// The shift goes through unsigned because the kind fills the top four bits; a signed shift would
// bring kinds of 8 and above out negative.
int kindOf(int word) { return static_cast<int>(static_cast<unsigned>(word) >> 28); }
int soundOf(int word) { return word >> 22 & 63; }
int volumeOf(int word) { return word >> 15 & 127; }
int fadeOf(int word) { return word & 0x7FFF; }

// Packs kind into bits 28 to 31, sound into 22 to 27, volume into 15 to 21 and fade into 0 to 14.
// Kind 2, sound 5, volume 100 and fade 1000 give 0x217203E8. Nothing is masked here, so a volume
// above 127 or a fade above 32767 would spill into the field above it.
int commandWord(int kind, int sound, int volume, int fade) {
  return static_cast<int>(static_cast<unsigned>(kind) << 28 | static_cast<unsigned>(sound) << 22 |
                          static_cast<unsigned>(volume) << 15 | static_cast<unsigned>(fade));
}

bool isSlot(int s) { return s >= 0 && s < AppQELplim::SOUND_SLOT_COUNT; }

// Widens each char to one UTF-16 unit without decoding, which is right for ASCII text only.
Reference<String> ascii(const std::string& text) {
  std::u16string units(text.begin(), text.end());
  return Reference<String>(new String(units.c_str()));
}

// Whether an older command is made pointless by a newer one.
bool cancels(int newer, int older) {
  int kind = kindOf(newer);
  int s = soundOf(newer);
  int olderKind = kindOf(older);
  // A newer word that names SOUND_INDEX_ALL matches whatever sound the older one names.
  bool sameSound = s == AppQELplim::SOUND_INDEX_ALL || soundOf(older) == s;
  switch (kind) {
    // A play replaces only an older play of the same kind and sound, so different sounds queued in
    // one tick both survive.
    case AppQELplim::SOUND_PLAY_EFFECT:
    case AppQELplim::SOUND_PLAY_MUSIC:
    case AppQELplim::SOUND_PLAY_AMBIENCE:
      return olderKind == kind && sameSound;
    case AppQELplim::SOUND_STOP_EFFECT:
      return (olderKind == AppQELplim::SOUND_PLAY_EFFECT || olderKind == AppQELplim::SOUND_STOP_EFFECT) && sameSound;
    // Stopping music voids every older music play, whatever sound it names; an older stop goes
    // only if it names the same sound or the newer one names all. Ambience follows the same rule,
    // while an effect stop is selective for plays too.
    case AppQELplim::SOUND_STOP_MUSIC:
      return olderKind == AppQELplim::SOUND_PLAY_MUSIC || (olderKind == AppQELplim::SOUND_STOP_MUSIC && sameSound);
    case AppQELplim::SOUND_STOP_AMBIENCE:
      return olderKind == AppQELplim::SOUND_PLAY_AMBIENCE ||
             (olderKind == AppQELplim::SOUND_STOP_AMBIENCE && sameSound);
    case AppQELplim::SOUND_STOP_ALL_KIND:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Class statics

void AppQELplim::_initStatics_sound() {
  _AUDIO_RESOURCE_NAME = ascii(audioformat::INDEX_NAME);
  _AUDIO_RESOURCE_PREFIX = ascii(audioformat::FILE_PREFIX);
  _soundsInitialized = false;
  _soundFiles = new Array<Reference<IAudioFile>>(SOUND_SLOT_COUNT);
  _soundObjects = new Array<Reference<Object>>(SOUND_SLOT_COUNT);
  _soundPlayers = new Array<Reference<AudioPlayer>>(SOUND_SLOT_COUNT);
  _soundCommands = new Array<int>(SOUND_QUEUE_SIZE);
  _soundCommandCount = 0;
  _currentPolyphony = 0;
  _soundsOn = new Array<bool>(SOUND_CHANNEL_COUNT);
  _volumeLevel = new Array<int>(SOUND_CHANNEL_COUNT);
  _previousVolumeLevel = new Array<int>(SOUND_CHANNEL_COUNT);
  _volumeChanged = new Array<bool>(SOUND_CHANNEL_COUNT);
  _currentSound = new Array<int>(SOUND_CHANNEL_COUNT);
  for (int c = 0; c < SOUND_CHANNEL_COUNT; ++c) {
    _soundsOn[c] = true;
    _volumeLevel[c] = DEFAULT_LEVEL;
    _previousVolumeLevel[c] = DEFAULT_LEVEL;
    // -1 means that no sound holds the channel. The effects entry keeps this value, since only
    // music and ambience are tracked.
    _currentSound[c] = -1;
  }
  currentGameMusic = 0;
}

void AppQELplim::_releaseStatics_sound() {
  // Native players are closed before they go, so no queue outlives its game.
  if (_soundPlayers) {
    for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
      if (_soundPlayers[i]) _soundPlayers[i]->_close();
    }
  }
  _AUDIO_RESOURCE_NAME.release();
  _AUDIO_RESOURCE_PREFIX.release();
  _soundPlayers.release();
  _soundObjects.release();
  _soundFiles.release();
  _soundCommands.release();
  _soundsOn.release();
  _volumeLevel.release();
  _previousVolumeLevel.release();
  _volumeChanged.release();
  _currentSound.release();
  // This static belongs to MmapiAudioPlayer but is released here, together with the sound statics.
  MmapiAudioPlayer::_volumeControlName.release();
  _soundsInitialized = false;
}

// ---------------------------------------------------------------------------
// The sound index

void AppQELplim::_initSoundSupport() { _loadAudioData(); }

Reference<AudioPlayer> AppQELplim::_createPlayer() { return Reference<AudioPlayer>(new MmapiAudioPlayer()); }

// Builds the descriptor for one slot. The id is the slot number, which is what lets a running
// player be matched with the sound field of a command.
Reference<IAudioFile> AppQELplim::_createAudioFile(int id, int type, int fileType, int priority, bool looped,
                                                   bool manipulable, int objectIndex, int offset) {
  auto* f = new MmapiAudioFile();
  f->soundId = id;
  f->type = type;
  f->fileType = fileType;
  f->priority = priority;
  f->looped = looped;
  f->manipulable = manipulable;
  f->audioObjectIdx = objectIndex;
  f->offset = offset;
  return Reference<IAudioFile>(f);
}

// Fills the descriptors once; later calls return at the flag. An index that is missing or cannot
// be parsed ends the process, because the flag is set only after success.
void AppQELplim::_loadAudioData() {
  if (_soundsInitialized) return;
  // Stands as the error until the stream opens; after that the parser's result replaces it, and
  // null means success.
  const char* error = "the resource is missing";
  Reference<java::lang::Class> resources(new java::lang::Class());
  Reference<java::io::InputStream> in = resources->getResourceAsStream(_AUDIO_RESOURCE_NAME);
  if (in) {
    Reference<java::io::DataInputStream> data(new java::io::DataInputStream(in));
    // The index is small: the longest one the game reads fits this.
    constexpr int room = audioformat::HEADER_BYTES + 1 + audioformat::SLOT_COUNT * audioformat::ENTRY_BYTES;
    ArrayReference<char> bytes(new Array<char>(room));
    int length = 0;
    // A read may deliver fewer bytes than asked for, so reading goes on until the buffer is full
    // or the stream gives nothing more.
    while (length < room) {
      int n = data->read(bytes, length, room - length);
      if (n <= 0) break;
      length += n;
    }
    data->close();
    error = _parseAudioIndex(bytes->data, length);
  }
  if (error) {
    std::fprintf(stderr, "plim: cannot use the sound index \"/audio\": %s\n", error);
    std::exit(EXIT_FAILURE);
  }
  _soundsInitialized = true;
}

// Returns null on success or the text of the error. An error returns before the loop, so the
// existing descriptors stay as they were.
const char* AppQELplim::_parseAudioIndex(const char* data, int length) {
  audioformat::Index index;
  const char* error = audioformat::readIndex(reinterpret_cast<const std::uint8_t*>(data),
                                             length < 0 ? 0 : static_cast<std::size_t>(length), index);
  if (error) return error;
  audioformat::Resolved resolved;
  audioformat::resolveSlots(index, resolved);
  for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
    // Cleared first, so a slot that is absent from this index does not keep an earlier descriptor.
    _soundFiles[i].release();
    // dropped and unshared hold one bit per slot and only lead to messages; whether a descriptor
    // is made depends on e.present and on there being an Instance.
    if (resolved.dropped >> i & 1) {
      std::fprintf(stderr, "plim: sound slot %d of \"/audio\" has a channel or file type the game lacks; ignored\n",
                   i);
    }
    if (resolved.unshared >> i & 1) {
      std::fprintf(stderr, "plim: sound slot %d of \"/audio\" shares an absent slot; it plays its own file\n", i);
    }
    const audioformat::Slot& e = resolved.slots[i];
    if (!e.present || !Instance) continue;
    _soundFiles[i] = Instance->_createAudioFile(i, e.channel, e.fileType, e.priority, e.looped, e.manipulable,
                                                e.objectIndex, e.offset);
  }
  return nullptr;
}

// The name is built from the object index, not the slot, so slots that share an object also share
// the number in their file name.
Reference<String> AppQELplim::_getSoundFileName(Reference<IAudioFile> descriptor) {
  Reference<String> suffix = descriptor->_getAudioFileSuffix();
  std::string name = std::to_string(descriptor->_getAudioObjectIdx());
  return _AUDIO_RESOURCE_PREFIX + ascii(name) + suffix;
}

// The object produced is the file name, not sample data. The player gets its sound from the
// descriptor in initializeSoundData.
Reference<Object> AppQELplim::_loadSound(int slot) {
  return Reference<Object>(_getSoundFileName(_soundFiles[slot]).object);
}

// Storing the data also marks the slot as loaded for _loadNextSound. An earlier player is closed
// before its reference is replaced, and the new one loads from the slot's descriptor, which both
// callers have checked.
void AppQELplim::initializeSoundData(int slot, Reference<Object> data) {
  _soundObjects[slot] = data;
  if (_soundPlayers[slot]) _soundPlayers[slot]->_close();
  _soundPlayers[slot] = Instance->_createPlayer();
  _soundPlayers[slot]->_loadSound(_soundFiles[slot]);
}

// The range tests come first because the descriptor lookup indexes by slot. Requests use this to
// ignore a sound that belongs to another channel.
bool AppQELplim::_isValidType(int type, int slot) {
  if (type < 0 || type >= SOUND_CHANNEL_COUNT || !isSlot(slot) || !_soundFiles[slot]) return false;
  return _soundFiles[slot]->_getType() == type;
}

// True for a slot that is still empty and whose descriptor names objectIndex, so it can be filled
// from the object loaded for that index.
bool AppQELplim::_isNecessaryToLoadDueToReferencer(int objectIndex, int slot) {
  return !_soundObjects[slot] && _soundFiles[slot] && _soundFiles[slot]->_getAudioObjectIdx() == objectIndex;
}

namespace {

// Tables without a row per slot load no sound.
bool haveSoundGroups() {
  // The table's presence and index are tested before its row count is asked for.
  return AppQELplim::_dbRowSizes && AppQELplim::_dbRowSizes->length > DB_SOUND_GROUPS &&
         AppQELplim::_getRowCount(DB_SOUND_GROUPS) >= AppQELplim::SOUND_SLOT_COUNT;
}

// One common bit between the slot's group mask and the groups to load is enough: mask 6 is wanted
// for groups 4 but not for groups 1. Call it only after haveSoundGroups, since it reads a row per
// slot.
bool isWanted(int slot) {
  return AppQELplim::_soundFiles[slot] &&
         (AppQELplim::readDatabase(DB_SOUND_GROUPS, slot, 0) & AppQELplim::_resourceGroupsToLoad) != 0;
}

}  // namespace

// Frees the sounds the coming screens do not want and returns how many are wanted, including those
// already loaded. Without a usable group table everything is freed and the result is 0.
int AppQELplim::_prepareSoundResourceLoading() {
  int count = 0;
  bool haveGroups = haveSoundGroups();
  for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
    if (haveGroups && isWanted(i)) {
      ++count;
      continue;
    }
    _soundObjects[i].release();
    if (_soundPlayers[i]) {
      _soundPlayers[i]->_close();
      _soundPlayers[i].release();
    }
  }
  return count;
}

// Rewinds the loading cursor to slot 0, but leaves it alone when a stream is already open, so a
// phase in progress is not restarted.
void AppQELplim::_openSoundDataStreamIfNeeded() {
  if (_resourceStream) return;
  Reference<java::lang::Class> resources(new java::lang::Class());
  Reference<java::io::InputStream> in = resources->getResourceAsStream(_AUDIO_RESOURCE_NAME);
  // The phase reads nothing from the stream; without one it still runs.
  if (in) _resourceStream = new java::io::DataInputStream(in);
  _alreadySkippedBytes = 0;
  _nextResourceToLoad = 0;
}

void AppQELplim::_closeSoundDataStreamIfExists() {
  if (!_resourceStream) return;
  _resourceStream->close();
  _resourceStream.release();
}

// Handles one slot per call and returns true once the last is done, so the loader can spread the
// work. A cursor already at SOUND_SLOT_COUNT closes the stream and reports completion again; any
// other value out of range returns false.
bool AppQELplim::_loadNextSound() {
  int i = _nextResourceToLoad;
  if (i < 0 || i > SOUND_SLOT_COUNT - 1) {
    if (i != SOUND_SLOT_COUNT) return false;
    _closeSoundDataStreamIfExists();
    return true;
  }
  bool haveGroups = haveSoundGroups();
  bool wanted = haveGroups && isWanted(i);
  bool needLoad = wanted && !_soundObjects[i];
  bool referenced = false;
  // Later slots may name slot i as their object, so i can need loading for their sake even when
  // its own group is not wanted.
  for (int j = i + 1; j < SOUND_SLOT_COUNT && !referenced; ++j) {
    referenced = _isNecessaryToLoadDueToReferencer(i, j);
  }
  Reference<Object> data;
  if (needLoad) {
    data = _loadSound(i);
    initializeSoundData(i, data);
  } else if (referenced) {
    // An object the slot already holds is reused; otherwise it is loaded only to be handed on, and
    // slot i itself gets no player.
    data = _soundObjects[i] ? _soundObjects[i] : _loadSound(i);
  }
  if (referenced) {
    // If slot 5 has object index 2, it is filled while i is 2: it shares the object but gets a
    // player of its own.
    for (int j = i + 1; j < SOUND_SLOT_COUNT; ++j) {
      if (_isNecessaryToLoadDueToReferencer(i, j)) initializeSoundData(j, data);
    }
  }
  _nextResourceToLoad = i + 1;
  if (_nextResourceToLoad == SOUND_SLOT_COUNT) {
    _closeSoundDataStreamIfExists();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The command queue

int AppQELplim::_controlSound(int command) {
  // When the queue is full the command is dropped. The return value is the command either way, so
  // it does not tell whether it was queued.
  if (_soundCommandCount < SOUND_QUEUE_SIZE) _soundCommands[_soundCommandCount++] = command;
  return command;
}

// Runs one audio step: recount voices, drop outdated commands, execute, close the gaps, then tick
// the players. Commands execute before the ticks, so a sound started here is ticked in the same
// step.
void AppQELplim::_tickAudioCommands() {
  if (_soundCommandCount > 0) {
    // Counted afresh because a player can end by itself, which no command reports.
    _currentPolyphony = 0;
    for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
      if (_soundPlayers[i] && _soundPlayers[i]->_isRunning(true)) ++_currentPolyphony;
    }
    _removeConflictingCommands();
    _executeCommands();
    // Moves the surviving words to the front in their old order: A, 0, B becomes A, B with a count
    // of 2. Survivors are plays to be retried and words appended during execution.
    int kept = 0;
    for (int i = 0; i < _soundCommandCount; ++i) {
      if (_soundCommands[i] != 0) _soundCommands[kept++] = _soundCommands[i];
    }
    for (int i = kept; i < _soundCommandCount; ++i) _soundCommands[i] = 0;
    _soundCommandCount = kept;
  }
  for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
    if (_soundPlayers[i] && _soundPlayers[i]->_isRunning(true)) _soundPlayers[i]->_tickPlayer();
  }
  // Cleared after the player ticks, so a volume change made since the last step is still visible
  // while they run.
  for (int c = 0; c < SOUND_CHANNEL_COUNT; ++c) _volumeChanged[c] = false;
}

// Goes from newest to oldest and skips words already zeroed, so a cancelled command cancels
// nothing itself. For play A, stop all music, play B, the stop removes A and the queue keeps the
// stop followed by B.
void AppQELplim::_removeConflictingCommands() {
  for (int i = _soundCommandCount - 1; i > 0; --i) {
    int newer = _soundCommands[i];
    if (newer == 0) continue;
    for (int j = 0; j < i; ++j) {
      if (_soundCommands[j] != 0 && cancels(newer, _soundCommands[j])) _soundCommands[j] = 0;
    }
  }
}

void AppQELplim::_executeCommands() {
  // Fixed before the loop, because _stopLowPriorityPlayer may append a restart; that word waits
  // for the next tick instead of competing for the voice just freed.
  int last = _soundCommandCount;
  for (int i = 0; i < last; ++i) {
    int word = _soundCommands[i];
    switch (kindOf(word)) {
      // An effect gets one attempt and is removed whatever the result, since a late effect would
      // no longer fit its event.
      case SOUND_PLAY_EFFECT:
        _commandPlay(word);
        _soundCommands[i] = 0;
        break;
      case SOUND_PLAY_MUSIC:
      case SOUND_PLAY_AMBIENCE:
        // A music or ambience play that returns false stays queued and is tried again next tick.
        if (_commandPlay(word)) _soundCommands[i] = 0;
        break;
      case SOUND_STOP_EFFECT:
      case SOUND_STOP_MUSIC:
      case SOUND_STOP_AMBIENCE:
        _commandStop(word);
        _soundCommands[i] = 0;
        break;
      case SOUND_STOP_ALL_KIND:
        _commandStopAllSounds();
        _soundCommands[i] = 0;
        break;
      default:
        break;
    }
  }
}

// Returns true when the command is finished with, whether played or dropped, and false when it
// should be retried.
bool AppQELplim::_commandPlay(int command) {
  int s = soundOf(command);
  int v = volumeOf(command);
  int f = fadeOf(command);
  // Play kinds follow the channel numbers, one higher.
  int c = kindOf(command) - 1;
  if (!isSlot(s) || !_soundFiles[s]) return true;
  // A slot without a player (not loaded by the current screens) has nothing to play.
  Reference<AudioPlayer> player = _soundPlayers[s];
  if (!player) return true;
  bool channelSound = c != CHANNEL_EFFECTS;
  if (channelSound) {
    // A sound that already holds music or ambience is not restarted; its running player only fades
    // to the requested volume.
    if (s == _currentSound[CHANNEL_MUSIC] || s == _currentSound[CHANNEL_AMBIENCE]) {
      Reference<AudioPlayer> playing = _getPlayerPlaying(s);
      if (!playing) return false;
      playing->_fadeVolume(f, v);
      return true;
    }
    // The player runs although neither channel records it, so the sound is faded and taken over as
    // the channel's current one.
    if (player->_isRunning(true)) {
      player->_fadeVolume(f, v);
      _currentSound[c] = s;
      return true;
    }
  }
  // On a silent channel a looped sound asks to be retried, so music requested while muted can
  // start once sound is back. A one-shot sound is dropped.
  if (!_soundsOn[c] || _volumeLevel[c] == 0) return !_soundFiles[s]->_isLooped();
  if (channelSound && _currentSound[c] >= 0) {
    Reference<AudioPlayer> current = _getPlayerPlaying(_currentSound[c]);
    // The sound holding the channel wins only with a strictly higher priority; at equal priority
    // the new request goes on.
    if (current && current->_getPriority() > _soundFiles[s]->_getPriority()) return true;
  }
  // At the limit one weaker voice is stopped to make room. If none qualifies, the count is
  // unchanged and the request is dropped.
  if (_currentPolyphony > MAX_POLYPHONY - 1) {
    _stopLowPriorityPlayer(s);
    if (_currentPolyphony > MAX_POLYPHONY - 1) return true;
  }
  if (!player->_play(f, v)) return false;
  ++_currentPolyphony;
  if (channelSound) _currentSound[c] = s;
  return true;
}

// Stops the running players whose descriptor belongs to the channel, either one sound or, with
// SOUND_INDEX_ALL, the whole channel.
void AppQELplim::_commandStop(int command) {
  int c = kindOf(command) - SOUND_STOP_EFFECT;
  int s = soundOf(command);
  int f = fadeOf(command);
  for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
    Reference<AudioPlayer> p = _soundPlayers[i];
    if (!p || !p->_isRunning(true)) continue;
    Reference<IAudioFile> file = p->_getAudioFile();
    if (!file || file->_getType() != c) continue;
    if (s != SOUND_INDEX_ALL && file->_getSoundId() != s) continue;
    p->_stop(f);
    // The voice counts as free at once, even when f asks for a fade, so a later play in the same
    // tick can use it.
    --_currentPolyphony;
  }
  if (c != CHANNEL_EFFECTS) _currentSound[c] = -1;
}

// Stops without a fade and resets the voice count and both tracked channels, so later plays start
// from an empty state.
void AppQELplim::_commandStopAllSounds() {
  if (!_soundPlayers) return;
  for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
    if (_soundPlayers[i] && _soundPlayers[i]->_isRunning(true)) _soundPlayers[i]->_stop(0);
  }
  _currentPolyphony = 0;
  _currentSound[CHANNEL_MUSIC] = -1;
  _currentSound[CHANNEL_AMBIENCE] = -1;
}

// Makes room for sound by stopping the running player with the lowest priority, and returns it, or
// null if none may be stopped. On a tie the lowest slot is chosen.
Reference<AudioPlayer> AppQELplim::_stopLowPriorityPlayer(int sound) {
  int P = _soundFiles[sound]->_getPriority();
  int T = _soundFiles[sound]->_getType();
  Reference<AudioPlayer> chosen;
  int chosenPriority = 0;
  for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
    Reference<AudioPlayer> p = _soundPlayers[i];
    if (!p || !p->_isRunning(true) || !p->_getAudioFile()) continue;
    int priority = p->_getPriority();
    int t = p->_getAudioFile()->_getType();
    // A voice must normally have lower priority than the new sound; between music and ambience
    // equal priority is enough. A new music at 5 can displace an ambience at 5 but not an effect
    // at 5.
    bool candidate = priority < P || (t != CHANNEL_EFFECTS && T != CHANNEL_EFFECTS && priority <= P);
    if (candidate && (!chosen || priority < chosenPriority)) {
      chosen = p;
      chosenPriority = priority;
    }
  }
  if (!chosen) return chosen;
  Reference<IAudioFile> file = chosen->_getAudioFile();
  int t = file->_getType();
  int id = file->_getSoundId();
  // Going through the stop command also lowers the voice count and clears the channel's current
  // sound.
  _commandStop(commandWord(t + SOUND_STOP_EFFECT, id, 0, 0));
  // A looped sound displaced by another channel is queued to start again when a voice is free.
  // Within the same channel the new sound replaces it for good.
  if (file->_isLooped() && t != T) {
    bool held = false;
    for (int i = 0; i < _soundCommandCount && !held; ++i) {
      int w = _soundCommands[i];
      int k = kindOf(w);
      // No restart is queued if a waiting command already stops that sound or plays it again; a
      // restart appended after a waiting stop would undo it.
      held = k == SOUND_STOP_ALL_KIND ||
             (k == t + SOUND_STOP_EFFECT && (soundOf(w) == id || soundOf(w) == SOUND_INDEX_ALL)) ||
             (k == t + SOUND_PLAY_EFFECT && soundOf(w) == id);
    }
    if (!held) _controlSound(commandWord(t + SOUND_PLAY_EFFECT, id, chosen->_getTargetVolume(), 0));
  }
  return chosen;
}

// Finds the running player by its descriptor's sound id; null means the sound is not being heard.
Reference<AudioPlayer> AppQELplim::_getPlayerPlaying(int sound) {
  for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
    Reference<AudioPlayer> p = _soundPlayers[i];
    if (p && p->_getAudioFile() && p->_getAudioFile()->_getSoundId() == sound && p->_isRunning(true)) return p;
  }
  return Reference<AudioPlayer>();
}

// Restarts the channel's current sound by queuing a stop and then a play. The order matters: a
// newer stop would cancel the play, while a newer play leaves the stop in place. A one-shot sound
// is only stopped.
void AppQELplim::_refreshSound(int channel) {
  if (channel != CHANNEL_MUSIC && channel != CHANNEL_AMBIENCE) return;
  int s = _currentSound[channel];
  if (!isSlot(s) || !_soundFiles[s]) return;
  Reference<AudioPlayer> p = _getPlayerPlaying(s);
  if (!p) return;
  _controlSound(commandWord(channel + SOUND_STOP_EFFECT, SOUND_INDEX_ALL, 0, 0));
  if (_soundFiles[s]->_isLooped()) _controlSound(commandWord(channel + SOUND_PLAY_EFFECT, s, p->_getTargetVolume(), 0));
}

bool AppQELplim::_isAnySoundPlaying() {
  for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
    if (_soundPlayers[i] && _soundPlayers[i]->_isRunning(true)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Channels and levels

bool AppQELplim::isSoundEffectsOn() { return _soundsOn[CHANNEL_EFFECTS]; }
bool AppQELplim::isMusicOn() { return _soundsOn[CHANNEL_MUSIC]; }
bool AppQELplim::isAmbienceOn() { return _soundsOn[CHANNEL_AMBIENCE]; }

int AppQELplim::_getVolumeLevel(int channel) {
  return channel >= 0 && channel < SOUND_CHANNEL_COUNT ? _volumeLevel[channel] : 0;
}

bool AppQELplim::_isVolumeChanged(int channel) {
  return channel >= 0 && channel < SOUND_CHANNEL_COUNT && _volumeChanged[channel];
}

// Switches one channel, which must be a valid index, and keeps its level at 0 while it is off.
// Effects are stopped through the queue; music and ambience players are paused at once so that
// they can resume.
void AppQELplim::_setSoundsOn(bool on, int c) {
  if (_soundsOn[c] == on) return;
  _soundsOn[c] = on;
  if (!on) {
    // Saved before the level is zeroed, since switching on restores it from here.
    _previousVolumeLevel[c] = _volumeLevel[c];
    _volumeLevel[c] = 0;
    if (c == CHANNEL_EFFECTS) {
      _controlSound(SOUND_STOP_ALL_EFFECTS);
    } else {
      for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
        Reference<AudioPlayer> p = _soundPlayers[i];
        if (p && p->_getAudioFile() && p->_getAudioFile()->_getType() == c) p->_pause(false);
      }
      _volumeChanged[c] = false;
    }
    return;
  }
  _volumeLevel[c] = _previousVolumeLevel[c] != 0 ? _previousVolumeLevel[c] : DEFAULT_LEVEL;
  if (c != CHANNEL_EFFECTS) {
    for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
      Reference<AudioPlayer> p = _soundPlayers[i];
      if (p && p->_getAudioFile() && p->_getAudioFile()->_getType() == c) p->_resume();
    }
    _volumeChanged[c] = true;
  }
}

// Level 0 and the off state go together, so moving to or from 0 passes through _setSoundsOn. Going
// from 3 to 0 remembers 3 for the next switch-on.
void AppQELplim::_setVolumeLevel(int level, int c) {
  if (_volumeLevel[c] == level) return;
  if (level == 0) {
    _setSoundsOn(false, c);
    _volumeLevel[c] = 0;
  } else if (_volumeLevel[c] == 0) {
    // Set first because _setSoundsOn copies the previous level into the current one; otherwise the
    // old level would come back instead of the one asked for.
    _previousVolumeLevel[c] = level;
    _setSoundsOn(true, c);
  } else {
    _volumeChanged[c] = true;
    _volumeLevel[c] = level;
  }
}

// Acts only while the volume item is selected. The music level is the reference, and all three
// channels are set to the result.
void AppQELplim::adjustVolume(int delta) {
  int index = _selectedMenuItemIndices[_currentView];
  if (index < 0 || index >= _menuItemCount || _menuItems[index] != CMD_VOLUME) return;
  int v = _volumeLevel[CHANNEL_MUSIC] + delta;
  // The level wraps at both ends: one step up from 4 gives 0, and one step down from 0 gives 4.
  if (v > MAX_LEVEL) v = 0;
  if (v < 0) v = MAX_LEVEL;
  _setVolumeLevel(v, CHANNEL_MUSIC);
  _setVolumeLevel(v, CHANNEL_AMBIENCE);
  _setVolumeLevel(v, CHANNEL_EFFECTS);
  _lastTrigger = TRIGGER_VOLUME_CHANGED;
  _actions = 0;
  _repaintRequested = true;
}

// ---------------------------------------------------------------------------
// Requests of the game

void AppQELplim::playEffect(int sound, bool randomVolume) {
  // The remainder is added to a floor of 66, so a draw of -40 gives 66 + 7 = 73.
  int volume = randomVolume ? 66 + abs(Clock::nextRandomInt()) % 33 : 80;
  playSoundEffect(sound, volume);
}

// A sound that is not a loaded effect descriptor is ignored without an error, as playMusic does
// for music.
void AppQELplim::playSoundEffect(int sound, int volume) {
  if (_isValidType(CHANNEL_EFFECTS, sound)) _controlSound(commandWord(SOUND_PLAY_EFFECT, sound, volume, 0));
}

void AppQELplim::playMusic(int sound, int volume, int fade) {
  if (_isValidType(CHANNEL_MUSIC, sound)) _controlSound(commandWord(SOUND_PLAY_MUSIC, sound, volume, fade));
}

void AppQELplim::playGameMusic() { playMusic(currentGameMusic, FULL_VOLUME, MUSIC_FADE_MS); }

void AppQELplim::changeMusic(int music) {
  if (music == currentGameMusic) return;
  // Queued before the play, so the stop ends the old music and the play that follows survives
  // conflict removal.
  _controlSound(SOUND_STOP_ALL_MUSIC);
  // 1 asks for the district's own music.
  if (music == 1) music = currentDistrict % 4 + DISTRICT_MUSIC;
  currentGameMusic = music;
  playMusic(music, FULL_VOLUME, MUSIC_FADE_MS);
}

// ---------------------------------------------------------------------------
// View-flow hooks

void AppQELplim::hook_playMenu() { playMusic(MENU_MUSIC, FULL_VOLUME, MUSIC_FADE_MS); }

// Requesting the menu music while it is already playing does not restart it; _commandPlay only
// fades it to full volume.
void AppQELplim::hook_playVictory() { playMusic(MENU_MUSIC, FULL_VOLUME, MUSIC_FADE_MS); }

void AppQELplim::hook_exitGetMoreGames() { playMusic(MENU_MUSIC, FULL_VOLUME, MUSIC_FADE_MS); }

void AppQELplim::hook_setSoundsOn() {
  _setSoundsOn(true, CHANNEL_MUSIC);
  _setSoundsOn(true, CHANNEL_AMBIENCE);
  _setSoundsOn(true, CHANNEL_EFFECTS);
}

void AppQELplim::hook_setSoundsOff() {
  _setSoundsOn(false, CHANNEL_MUSIC);
  _setSoundsOn(false, CHANNEL_AMBIENCE);
  _setSoundsOn(false, CHANNEL_EFFECTS);
}

void AppQELplim::hook_adjustSelectedOption() {
  int direction = getCurrentDirection();
  if (direction == DIR_RIGHT) {
    adjustVolume(1);
  } else if (direction == DIR_LEFT) {
    adjustVolume(-1);
  }
}

// currentGameMusic is left unchanged, which is how hook_resumeMusic knows what to start again.
void AppQELplim::hook_stopMusic() { _controlSound(SOUND_STOP_ALL_MUSIC_FADE); }

void AppQELplim::hook_resumeMusic() { playGameMusic(); }

void AppQELplim::hook_toggleSounds() {
  // One channel being on is enough to switch all three off; they are switched on only when all are
  // off.
  bool on = !(isMusicOn() || isAmbienceOn() || isSoundEffectsOn());
  _setSoundsOn(on, CHANNEL_MUSIC);
  _setSoundsOn(on, CHANNEL_AMBIENCE);
  _setSoundsOn(on, CHANNEL_EFFECTS);
  requestRepaint(false);
}

}  // namespace defaultpkg
