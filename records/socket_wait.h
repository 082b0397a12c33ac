#pragma once

#include <chrono>

// Waiting for libpq's socket while a connection is made step by step
// (PQconnectPoll): libpq's own blocking connect tells a refused login only
// in words, the stepwise one can be told to add the SQLSTATE. Each
// platform waits its own way (socket_wait_posix.cpp, socket_wait_windows.cpp).

namespace kelvry {

enum class TSocketWait { Read, Write };

// True when the socket (PQsocket's number) is ready, false when `timeout`
// passed first (negative: no limit).
bool waitForSocket(int socket, TSocketWait wait, std::chrono::milliseconds timeout);

}  // namespace kelvry
