#pragma once

#include <memory>

// How the platform tells a window program that it is to end, and the exit
// status it ends with then:
// - POSIX: SIGTERM, SIGINT, SIGHUP and SIGQUIT, status 128 + the signal's
//   number (143, 130, 129, 131), as a shell reports a process that a
//   signal ended; one the program was started to ignore (nohup) stays
//   ignored. The signal handler only writes the signal's number into a
//   socket; the window's thread reads it there (session_end_watch_posix.cpp).
// - Windows: WM_ENDSESSION at logout or shutdown, status 143 as for SIGTERM;
//   should the session have to wait for the program while loggers are
//   being updated, Windows shows "Loggers are being updated."
//   (session_end_watch_windows.cpp).

namespace kelvry {

class TSessionEnd;

class TSessionEndWatch {
public:
  // Calls ending.end() once the platform says so.
  explicit TSessionEndWatch(TSessionEnd& ending);
  ~TSessionEndWatch();
  TSessionEndWatch(const TSessionEndWatch&) = delete;
  TSessionEndWatch& operator=(const TSessionEndWatch&) = delete;

private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace kelvry
