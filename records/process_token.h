#pragma once

#include <string>

// Which process writes an attempt, so that a later run on the same station
// can tell an attempt that is still running from one whose program was
// killed, lost its power or its user's session: the process number and the
// time the process started, since numbers are used again.

namespace kelvry {

// "4711:8812345" for this process.
std::string thisProcessToken();

// Whether the process a token of this machine names is gone (ended, or its
// number now belongs to another process). A token that is no token counts
// as gone.
bool processIsGone(const std::string& token);

}  // namespace kelvry
