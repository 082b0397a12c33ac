#pragma once

#include <string>
#include <string_view>

// A server's password never reaches a screen, a log or a record: every
// text that tells of a connection goes through here first. Both forms libpq
// takes are covered: the URI (postgresql://user:secret@host/db, and a
// password=... among its parameters) and key=value words (password=secret,
// quoted or not).

namespace kelvry {

inline constexpr std::string_view kMaskedPassword = "****";

// The connection text with every password replaced by kMaskedPassword.
std::string maskedConnection(std::string_view connection);

// A message (a server's or libpq's error text) with the connection's
// passwords replaced wherever they appear, as written and percent-decoded.
std::string maskedMessage(std::string_view message, std::string_view connection);

}  // namespace kelvry
