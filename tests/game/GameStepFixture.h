#pragma once
// A level in play, headless: the world fixture with a game object as
// Instance, driven through the real operations (13 prepares the level, the
// loader's level task loads it, 44 starts the game logic, 48 runs the game
// step), the application clock moved by hand, the pointer and the tilt
// injected as the frame would leave them, and the presentation recording.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/kestrovane/memory/Array.h"
#include "defaultpkg/Unit.h"
#include "defaultpkg/formats/StringFormat.h"
#include "game/WorldFixture.h"

namespace world_test {

using defaultpkg::Unit;

class GameStep : public World {
 public:
  explicit GameStep(const std::vector<std::vector<std::uint8_t>>& blocks) : World(blocks) {
    app = new AppQELplim();
    A::Instance = app;
    A::pauseSliderStartTime = -1;
    A::accelerometerEnabled = false;
    A::_pState = A::POINTER_IDLE;
    // The pointer's position outlives a game; after a won level a stale one
    // still steers the plim.
    A::px = A::_px = A::py = A::_py = 0;
    // Strings that name themselves, so a message shows which text it is.
    for (int id : {161, 162, 164, 166, 264, 265}) {
      A::_loadedStrings[id] = text("S" + std::to_string(id) + (id == 166 ? " {0}" : id >= 264 ? " {0} {1}" : ""));
    }
    A::_loadedStrings[defaultpkg::stringformat::TIME_FORMAT] = text("{0}:{1}");
  }
  ~GameStep() {
    A::Instance.release();
    app.release();
  }

  static Reference<java::lang::String> text(const std::string& s) {
    std::u16string u(s.begin(), s.end());
    return Reference<java::lang::String>(new java::lang::String(u.c_str()));
  }
  static std::string str(Reference<java::lang::String> s) {
    if (!s) return "<null>";
    std::string out;
    for (int i = 0; i < s->length(); ++i) out += static_cast<char>(s->charAt(i));
    return out;
  }

  // Operation 13 and the level task, then operation 44; `seed` is the
  // world's, which places the civilians and the letters.
  void start(int mode = 0, int district = 0, int level = 0, long long seed = 2024) {
    A::currentGameMode = mode;
    A::currentDistrict = district;
    A::currentLevel = level;
    A::performOperation(13);
    // The loading screen's splatters draw random numbers; the level starts
    // from the world's seed whatever the screens before it drew.
    defaultpkg::Clock::_Random->setSeed(seed);
    seam.calls.clear();
    seam.invalidated.clear();
    A::loadLevel();
    A::performOperation(44);
  }

  // The application clock at t ms.
  static void clockAt(int t) { A::_clock->time = t; }
  // One main-loop tick of the game view, `ms` after the previous one.
  void tick(int ms = 60) {
    now += ms;
    clockAt(now);
    A::tickNumber += 1;
    advancePointer();
    A::performOperation(48);
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }

  // The pointer as the frame resolves it: pressed in the next tick's
  // frame, held after it, released and then idle.
  void press(int x, int y) {
    A::px = A::_px = x;
    A::py = A::_py = y;
    pending = A::POINTER_PRESSED;
  }
  void moveTo(int x, int y) {
    A::px = A::_px = x;
    A::py = A::_py = y;
  }
  void release() { pending = A::POINTER_RELEASED; }

  // Gives sound slot s a descriptor of that channel, as the sound table
  // would, and empties the command queue.
  static void soundOfChannel(int slot, int channel) {
    A::_soundFiles[slot] = A::Instance->_createAudioFile(slot, channel, 2, 1, false, false, slot, 0);
    A::_soundCommandCount = 0;
  }
  static std::vector<int> queuedSounds() {
    return std::vector<int>(A::_soundCommands->data, A::_soundCommands->data + A::_soundCommandCount);
  }
  // The queue's command word playing an effect.
  static int effectWord(int sound, int volume) {
    return static_cast<int>(static_cast<unsigned>(A::SOUND_PLAY_EFFECT) << 28 | static_cast<unsigned>(sound) << 22 |
                            static_cast<unsigned>(volume) << 15);
  }

  // The plim's screen position.
  static int screenX() { return A::x(A::avatar->location) / A::PIXEL_SIZE_FP - A::currentAnchorX; }
  static int screenY() { return A::y(A::avatar->location) / A::PIXEL_SIZE_FP - A::currentAnchorY; }

  Reference<AppQELplim> app;
  int now = 0;

 private:
  void advancePointer() {
    if (pending >= 0) {
      A::_pState = pending;
      pending = -1;
    } else if (A::_pState == A::POINTER_PRESSED) {
      A::_pState = A::POINTER_HELD;
    } else if (A::_pState == A::POINTER_RELEASED) {
      A::_pState = A::POINTER_IDLE;
    }
  }
  int pending = -1;
};

// A level of w x h: ground inside a ring of void, the start at (sc, sr),
// the exit in the far corner; marks and tiles put on top.
inline std::vector<std::uint8_t> walledGround(int w, int h, int sc, int sr, const std::string& extraHead = "",
                                              const std::vector<std::pair<std::pair<int, int>, char>>& marks = {},
                                              const std::vector<std::pair<std::pair<int, int>, char>>& tiles = {}) {
  std::vector<std::string> t(static_cast<size_t>(h), std::string(static_cast<size_t>(w), ','));
  std::vector<std::string> m(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
  for (int c = 0; c < w; ++c) t[0][c] = t[h - 1][c] = 'x';
  for (int r = 0; r < h; ++r) t[r][0] = t[r][w - 1] = 'x';
  for (const auto& [at, ch] : tiles) t[at.second][at.first] = ch;
  m[sr][sc] = 'S';
  m[h - 2][w - 2] = 'E';
  for (const auto& [at, ch] : marks) m[at.second][at.first] = ch;
  return compileOk(levelSource(0, "settings respawn=5 exit_gate=0\n" + extraHead, t, m));
}

}  // namespace world_test
