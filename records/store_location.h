#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Where records go, as a user names it: a file path (SQLite on the bench),
// "default" (the bench's own file in the user's data folder), or anything
// libpq takes as a connection (a postgresql:// or postgres:// URI in any
// case, key=value words, service=name): the department's server. libpq
// judges a server address, so that nothing it would connect with becomes a
// file whose name holds a password; a text meant for libpq that it cannot
// read is refused rather than taken for a file name. A server address goes
// to libpq as given (only a URI's scheme in lower case), so that its
// password file, service file and TLS settings apply as they always do.

namespace kelvry {

enum class TStoreEngine { SQLite, PostgreSQL };

struct TStoreLocation {
  TStoreEngine engine = TStoreEngine::SQLite;
  std::string text;  // the file's path, or the server's address for libpq
  // Why the location can be neither, in one sentence (password masked);
  // empty for a usable location.
  std::string refusal;
};

inline constexpr std::string_view kDefaultStoreName = "default";
inline constexpr std::string_view kDefaultStoreFile = "records.sqlite";

TStoreLocation parseStoreLocation(std::string_view given);

// The user's data folder for this program: $XDG_DATA_HOME/kelvry or
// ~/.local/share/kelvry, %LOCALAPPDATA%\Kelvry on Windows. Not created here.
std::filesystem::path userDataFolder();

}  // namespace kelvry
