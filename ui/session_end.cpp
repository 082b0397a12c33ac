#include "ui/session_end.h"

#include <iostream>

#include <QCoreApplication>
#include <QDialog>
#include <QString>

#include "ui/dialog_hooks.h"
#include "ui/session_end_watch.h"

namespace kelvry {

namespace {

// Nobody is there to answer while the session ends: the question that is
// open goes away (answered No), and no dialog opens while the window ends.
// A problem with the records goes to stderr, where a service log keeps it.
void answerNoDialogs() {
  TDialogHooks& hooks = dialogHooks();
  if (hooks.withdrawQuestion) hooks.withdrawQuestion();
  hooks.confirm = [](QWidget*, const QString&, TDefaultAnswer) { return false; };
  hooks.showError = [](QWidget*, const QString& text) {
    std::cerr << "kelvry-update: " << QString(text).replace("\r\n", "\n").toStdString() << std::endl;
  };
  hooks.chooseFile = [](QWidget*, const QString&) { return QString(); };
  hooks.execModal = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
}

}  // namespace

TSessionEnd::TSessionEnd(TSessionEndWindow window)
    : window_(std::move(window)), watch_(std::make_unique<TSessionEndWatch>(*this)) {}

TSessionEnd::~TSessionEnd() = default;

void TSessionEnd::end(int exitStatus) {
  if (status_) return;
  status_ = exitStatus;
  answerNoDialogs();
  window_.endNow();
  // Every event loop ends, a dialog's that was open too.
  QCoreApplication::exit(exitStatus);
}

}  // namespace kelvry
