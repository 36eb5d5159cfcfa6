#pragma once
// The window's X connection going away, and the calls that may find it so.
//
// When the server ends or the window's client is killed, Xlib finds out
// inside whichever call reads or writes the connection: it calls its IO
// error handler, or (a reply cut short) aborts on one of its own
// assertions. Neither Xlib nor SDL can go on from there: returning into
// them makes them work on what they never read (SDL then crashes now and
// then, or waits for an answer for ever). So every SDL call that may reach
// the server is made through onDisplay(): the loss found inside it comes
// straight back to onDisplay(), which says so, and no call reaches the
// connection again. The frames left that way are the C libraries' alone:
// nothing of ours with a destructor lies between.
#include <csetjmp>

namespace host::sdl {

// Whether the connection is gone. Once it is, onDisplay() calls nothing.
bool displayLost();
// Whether another client destroyed the window (its requests then fail with
// errors on the window, which Xlib would end the process over).
bool windowDestroyed();

// Takes over Xlib's IO error and error handlers and SIGABRT, from before
// SDL's first X call until stopWatchingDisplay(). Clears what an earlier
// watch found.
void watchDisplay();
void stopWatchingDisplay();
// Sets Xlib's handlers again, should a library have set its own meanwhile.
void holdXlibHandlers();
// The window whose errors mean it was destroyed (an X window id; 0: none yet).
void setWatchedWindow(unsigned long window);
// The window is shown: a loss found outside onDisplay() from now on ends a
// game that had started, not one that never did.
void setWindowShown();

// What Xlib's IO error handler does (public for the tests): notes the loss
// and goes back to the onDisplay() under way, or, with none, ends the
// process with the program's line. Never returns.
[[noreturn]] void connectionLost();
// Whether a socket of this process to an X server was closed by the server
// (or shut down by the library): true when the connection really is gone.
// Safe in a signal handler.
bool anXConnectionClosed();

struct DisplayCall {
  sigjmp_buf at;
  DisplayCall* outer;
};
// The onDisplay() under way on this thread, if any.
DisplayCall*& currentDisplayCall();

// Runs `call` unless the connection is lost already; false when it was lost
// before or while it ran. `call` must hold nothing with a destructor while
// it is in SDL (a loss leaves its frame without one).
template <class F>
bool onDisplay(F&& call) {
  if (displayLost()) return false;
  DisplayCall here;
  here.outer = currentDisplayCall();
  if (sigsetjmp(here.at, 0) != 0) {
    currentDisplayCall() = here.outer;
    return false;
  }
  currentDisplayCall() = &here;
  call();
  currentDisplayCall() = here.outer;
  return !displayLost();
}

}  // namespace host::sdl
