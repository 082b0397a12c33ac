// Writes the bash completion of kelvry-update-cli into the file named by
// its argument; the build runs it so that the package's completion comes
// from the program's options. The file appears whole or not at all: a
// failed run leaves nothing the build could take for done.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "cli/option_completion.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kelvry-cli-completion <file>\n";
    return 2;
  }
  const std::filesystem::path target = argv[1];
  std::filesystem::path partial = target;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << kelvry::cli::bashCompletionScript();
    if (!out.flush()) {
      std::cerr << "kelvry-cli-completion: " << partial.string() << " could not be written\n";
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      return 1;
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, target, error);
  if (error) {
    std::cerr << "kelvry-cli-completion: " << target.string() << ": " << error.message() << '\n';
    return 1;
  }
  return 0;
}
