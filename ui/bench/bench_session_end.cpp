// The bench window's part of a session end (ui/session_end.h): what Stop
// and closing do, without their questions.

#include "ui/bench/bench_window.h"

namespace kelvry {

void TfrmBench::endSessionNow() {
  // Cancels, waits for every job to end and writes the case report, which
  // tells that the case was stopped.
  stopAndWait();
  close();
}

}  // namespace kelvry
