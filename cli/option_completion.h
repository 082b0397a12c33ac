#pragma once

#include <string>

// The bash completion of kelvry-update-cli, written by the build from the
// parser's own options and the table of their values, so that it offers
// every option --help shows and never one the program no longer takes.

namespace kelvry::cli {

std::string bashCompletionScript();

}  // namespace kelvry::cli
