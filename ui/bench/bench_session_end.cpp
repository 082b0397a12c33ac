// The bench window's part of a session end (ui/session_end.h): what Stop
// and closing do, without their questions.

#include "ui/bench/bench_window.h"

namespace kelvry {

void TfrmBench::endSessionNow() {
  // Cancels, waits for every job to end and writes the case report, which
  // tells that the case was stopped.
  stopAndWait();
  close();
  // Within a close already under way, whose question just went away, Qt
  // does not close the window a second time: it goes all the same.
  hide();
}

}  // namespace kelvry
