#include "records/tls_refusal.h"

#include <string_view>

namespace kelvry {

namespace {

struct TTlsFault {
  std::string_view libpqWords;
  std::string_view reason;
};

// The first fault whose words libpq's message holds wins. libpq names every
// certificate problem with the word, from "server certificate for "localhost"
// does not match host name" to a missing root certificate file, and every
// other handshake failure that OpenSSL reports as "SSL error: ..."; an "SSL
// SYSCALL error" (a connection cut during the handshake) is left to the
// queue like any other cut connection.
constexpr TTlsFault kTlsFaults[] = {
    {"SSL support is not compiled in", "this program's libpq makes no TLS connections"},
    {"server does not support SSL", "it takes no TLS connection, which the address asks for"},
    {"certificate", "its certificate is not trusted"},
    {"SSL error:", "no TLS connection could be agreed with it"},
};

}  // namespace

std::optional<std::string> tlsRefusalReason(const std::string& libpqMessage) {
  for (const auto& fault : kTlsFaults)
    if (libpqMessage.find(fault.libpqWords) != std::string::npos) return std::string(fault.reason);
  return std::nullopt;
}

}  // namespace kelvry
