// The main window's part of a session end (ui/session_end.h): what closing
// during an update does once the user said yes.

#include "ui/main_window.h"

namespace kelvry {

void TfrmMain::endSessionNow() {
  // The worker ends at its next exchange, releases the port and leaves an
  // erased logger in its bootloader.
  if (isJobRunning()) stopJobForClose();
  close();
}

}  // namespace kelvry
