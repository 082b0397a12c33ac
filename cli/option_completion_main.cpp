// Writes the bash completion of kelvry-update-cli to stdout; the build runs
// it so that the package's completion comes from the program's options.

#include <iostream>

#include "cli/option_completion.h"

int main() {
  std::cout << kelvry::cli::bashCompletionScript();
  return std::cout.flush() ? 0 : 1;
}
