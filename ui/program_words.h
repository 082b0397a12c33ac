#pragma once

#include <optional>
#include <string>
#include <vector>

// What kelvry-update answers before it opens a window, so that no display
// is needed for it: its help, its version, and a word on its command line
// that neither window takes. Packagers, scripts and a technician at a
// terminal ask for these where there may be no display at all, and a
// mistake must not open a window that then does something else.

namespace kelvry {

struct TProgramAnswer {
  int status = 0;   // the program's exit status
  std::string out;  // for standard output: the help or the version
  std::string err;  // for standard error: the mistake, in one line
};

// The answer to the command line `arguments` (without the program name);
// none when a window is to open.
std::optional<TProgramAnswer> answerBeforeWindow(const std::vector<std::string>& arguments);

// What --help prints.
std::string windowProgramHelp();

// Prints the answer to the command line of `argc`/`argv`, if it has one,
// and returns the exit status; a mistake is also shown in a message box
// where the program has no console to print to (Windows).
std::optional<int> answerWithoutWindow(int& argc, char** argv);

}  // namespace kelvry
