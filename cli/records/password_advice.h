#pragma once

#include <ostream>
#include <string>

// A password written in --records is seen by every user of the machine
// (the process list) and stays in the shell's history: the command line
// says so, once, and where the password belongs instead.

namespace kelvry::cli {

// Warns on `err` when `location` is a server address holding a password.
void adviseAgainstPasswordInAddress(const std::string& location, std::ostream& err);

}  // namespace kelvry::cli
