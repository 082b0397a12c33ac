#include <winsock2.h>

#include "records/socket_wait.h"

namespace kelvry {

bool waitForSocket(int socket, TSocketWait wait, std::chrono::milliseconds timeout) {
  const auto handle = static_cast<SOCKET>(socket);
  fd_set ready;
  fd_set failed;
  FD_ZERO(&ready);
  FD_ZERO(&failed);
  FD_SET(handle, &ready);
  FD_SET(handle, &failed);
  timeval limit{static_cast<long>(timeout.count() / 1000), static_cast<long>(timeout.count() % 1000 * 1000)};
  // select() as libpq's own wait on Windows: a connect that failed shows in
  // the exception set there, which WSAPoll of older Windows never reports.
  // An error (SOCKET_ERROR) counts as ready too: libpq tells it.
  return select(0, wait == TSocketWait::Read ? &ready : nullptr, wait == TSocketWait::Write ? &ready : nullptr,
                &failed, timeout.count() < 0 ? nullptr : &limit) != 0;
}

}  // namespace kelvry
