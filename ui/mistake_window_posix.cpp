#include "ui/mistake_window.h"

namespace kelvry {

void showMistakeWhereNoConsole(int& /*argc*/, char** /*argv*/, const std::string& /*mistake*/) {}

}  // namespace kelvry
