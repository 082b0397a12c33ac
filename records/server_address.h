#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// What libpq reads from a connection text, judged by libpq itself
// (PQconninfoParse): whether a --records location is a server at all, and
// where its password is. A guess of our own would differ from libpq at the
// edges, and at the edges a password would be shown or a server address
// taken for a file name.

namespace kelvry {

struct TConnectionReading {
  // keyword -> value for every keyword the text gives (values decoded);
  // empty when libpq cannot read the text.
  std::map<std::string, std::string> options;
  // Why the text is no address this program connects to; empty when it is.
  std::string fault;
  // The fault is libpq's own words, which may quote a piece of the text
  // (and so of a password).
  bool faultQuotesText = false;
};

// True for a postgresql:// or postgres:// URI, the scheme in any case.
bool isConnectionUri(std::string_view text);

// The text as libpq is to receive it: a URI's scheme in lower case (libpq
// knows it only so), everything else as written.
std::string libpqConnectionText(std::string_view text);

// What libpq reads from the text (libpqConnectionText of it). A URI whose
// host or database holds an '@' is a fault too: libpq ended the password at
// an unencoded '/' or '@' inside it, and would connect somewhere else.
TConnectionReading readConnection(std::string_view text);

// Whether the text is meant for libpq rather than as a file name: a URI
// scheme (also one libpq cannot read, such as "postgresql:/db"), "://"
// anywhere, or key=value words.
bool looksLikeConnection(std::string_view text);

}  // namespace kelvry
