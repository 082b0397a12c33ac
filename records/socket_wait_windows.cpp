#include <winsock2.h>

#include "records/socket_wait.h"

namespace kelvry {

bool waitForSocket(int socket, TSocketWait wait, std::chrono::milliseconds timeout) {
  WSAPOLLFD watched{};
  watched.fd = static_cast<SOCKET>(socket);
  watched.events = wait == TSocketWait::Read ? POLLRDNORM : POLLWRNORM;
  // An error (SOCKET_ERROR) is ready too: libpq tells it.
  return WSAPoll(&watched, 1, static_cast<INT>(timeout.count())) != 0;
}

}  // namespace kelvry
