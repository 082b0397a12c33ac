#pragma once

#include <string>
#include <string_view>

// A server's password never reaches a screen, a log or a record: every
// text that tells of a connection goes through here first. Where the
// password is comes from libpq's own reading of the text (server_address.h),
// so whatever characters it holds, it is found where libpq finds it: in a
// URI's user part (postgresql://user:secret@host/db), as password=... among
// its parameters, and in key=value words (quoted or not). A text libpq
// cannot read is masked generously: from the user part's ':' to the last
// '@', and everything after a password= word.

namespace kelvry {

inline constexpr std::string_view kMaskedPassword = "****";

// The connection text with every password replaced by kMaskedPassword.
std::string maskedConnection(std::string_view connection);

// A message (a server's or libpq's error text) with the connection's
// passwords replaced wherever they appear, as written and as libpq reads
// them (percent-decoded, unquoted).
std::string maskedMessage(std::string_view message, std::string_view connection);

// Whether the connection text holds a password.
bool hasPassword(std::string_view connection);

}  // namespace kelvry
