#include "ui/mistake_window.h"

#include "ui/dialog_hooks.h"
#include "ui/error_handler.h"

namespace kelvry {

void showMistakeWhereNoConsole(int& argc, char** argv, const std::string& mistake) {
  TApplication app(argc, argv);
  dialogHooks().showError(nullptr, QString::fromStdString(mistake).trimmed());
}

}  // namespace kelvry
