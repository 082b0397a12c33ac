#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Which stored schema versions this program writes to: 0 (a new store) up
// to its own; a newer one is a later program's, and any other (a negative
// number) none of ours. Both engines refuse by the same rule and words.

namespace kelvry {

// Why a store at `version` is refused, or nothing when it can be opened.
std::optional<std::string> schemaVersionFault(int64_t version);

}  // namespace kelvry
