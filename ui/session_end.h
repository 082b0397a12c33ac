#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "ui/dialog_hooks.h"

// A window program told to end from outside ends as well as it can: by a
// signal on Linux (SIGTERM at logout or shutdown, SIGHUP when the terminal
// that started it closes, Ctrl-C or Ctrl-\ there), by the end of the
// user's session on Windows. Killed instead, it would stop an update
// half-way with the port still claimed, leave its attempt written as
// running and a bench's case report unwritten. Nobody is there to answer a
// question then, so none is asked: the running updates are cancelled at
// their next exchange (their loggers wait in their bootloader), the
// records and a bench's case report are written, the window closes and
// the program exits with a status of its own (session_end_watch.h).

namespace kelvry {

class TSessionEndWatch;

// The window a session end closes.
struct TSessionEndWindow {
  // Windows: the window that carries the reason why the session should wait.
  QWidget* window = nullptr;
  // Loggers are being updated now.
  std::function<bool()> updating;
  // Stops every update without asking, waits for it, writes what is to be
  // written and closes the window.
  std::function<void()> endNow;
};

class TSessionEnd {
public:
  // Watches for the end from here on; the window must outlive this. From
  // the end on, no dialog waits for an answer: a question is answered No,
  // an error goes to stderr, a modal window closes at once.
  explicit TSessionEnd(TSessionEndWindow window);
  ~TSessionEnd();
  TSessionEnd(const TSessionEnd&) = delete;
  TSessionEnd& operator=(const TSessionEnd&) = delete;

  // Ends the program with `exitStatus`, on the window's thread. Only the
  // first call counts: a second signal while the ending runs neither cuts it
  // short nor changes the status.
  void end(int exitStatus);

  // The status the program exits with: the session end's, when there was
  // one, else the event loop's own.
  int exitStatus(int eventLoopStatus) const { return status_.value_or(eventLoopStatus); }

  bool updating() const { return window_.updating(); }
  QWidget* window() const { return window_.window; }

private:
  void answerDialogsOnceEnding();

  TSessionEndWindow window_;
  std::optional<int> status_;
  TDialogHooks dialogsBefore_;
  std::unique_ptr<TSessionEndWatch> watch_;
};

}  // namespace kelvry
