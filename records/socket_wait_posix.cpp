#include <poll.h>

#include <cerrno>

#include "records/socket_wait.h"

namespace kelvry {

bool waitForSocket(int socket, TSocketWait wait, std::chrono::milliseconds timeout) {
  pollfd watched{socket, static_cast<short>(wait == TSocketWait::Read ? POLLIN : POLLOUT), 0};
  for (;;) {
    const int ready = ::poll(&watched, 1, static_cast<int>(timeout.count()));
    if (ready >= 0 || errno != EINTR) return ready != 0;  // an error: let libpq tell it
  }
}

}  // namespace kelvry
