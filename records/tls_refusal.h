#pragma once

// A server that answers but cannot be trusted over TLS (its certificate does
// not name the host in the address, no root certificate vouches for it, it
// takes no TLS where the address asks for it) is a mistake in the address or
// on the server, to be put right before a bench starts; it is not a server
// that is away, whose records wait in the queue. libpq tells these failures
// only in words (they come before the login, so no SQLSTATE comes with
// them), so the words are read here.

#include <optional>
#include <string>

namespace kelvry {

// Why a connection that libpq could not make is refused for its TLS, as the
// words that follow "is refused: "; nothing when the failure is no TLS
// matter (a server that is away, a cut connection).
std::optional<std::string> tlsRefusalReason(const std::string& libpqMessage);

}  // namespace kelvry
