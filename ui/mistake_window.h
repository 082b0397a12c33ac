#pragma once

#include <string>

// A mistake on the window program's command line is printed on standard
// error. On Windows the window program has no console, so nobody would read
// it there: it is shown in a message box too. Elsewhere standard error
// reaches the terminal or the desktop's log, and no display is needed.

namespace kelvry {

void showMistakeWhereNoConsole(int& argc, char** argv, const std::string& mistake);

}  // namespace kelvry
