// The main window's part of a session end (ui/session_end.h): what closing
// during an update does once the user said yes.

#include "ui/main_window.h"

#include "ui/protocol_window.h"

namespace kelvry {

void TfrmMain::endSessionNow() {
  // The worker ends at its next exchange, releases the port and leaves an
  // erased logger in its bootloader.
  if (isJobRunning()) stopJobForClose();
  close();
  // Within a close already under way, whose question just went away, Qt
  // does not close the window a second time: it goes all the same.
  if (frmProtocol()) frmProtocol()->hide();
  hide();
}

}  // namespace kelvry
