#include "ui/session_end.h"

#include <iostream>

#include <QCoreApplication>
#include <QDialog>
#include <QString>

#include "ui/session_end_watch.h"

namespace kelvry {

TSessionEnd::TSessionEnd(TSessionEndWindow window)
    : window_(std::move(window)), watch_(std::make_unique<TSessionEndWatch>(*this)) {
  answerDialogsOnceEnding();
}

TSessionEnd::~TSessionEnd() { dialogHooks() = dialogsBefore_; }

// The hooks are wrapped now rather than replaced at the end: the end may
// come while one of them runs (a question is open), which must not be
// swapped away under it.
void TSessionEnd::answerDialogsOnceEnding() {
  TDialogHooks& hooks = dialogHooks();
  dialogsBefore_ = hooks;
  hooks.confirm = [this, ask = hooks.confirm](QWidget* parent, const QString& question, TDefaultAnswer answer) {
    return !status_ && ask(parent, question, answer);
  };
  // A problem with the records still reaches a service log.
  hooks.showError = [this, show = hooks.showError](QWidget* parent, const QString& text) {
    if (!status_) return show(parent, text);
    std::cerr << "kelvry-update: " << QString(text).replace("\r\n", "\n").toStdString() << std::endl;
  };
  hooks.chooseFile = [this, choose = hooks.chooseFile](QWidget* parent, const QString& folder) {
    return status_ ? QString() : choose(parent, folder);
  };
  hooks.execModal = [this, run = hooks.execModal](QDialog& dialog) {
    return status_ ? static_cast<int>(QDialog::Rejected) : run(dialog);
  };
}

void TSessionEnd::end(int exitStatus) {
  if (status_) return;
  status_ = exitStatus;
  // Nobody is there to answer the question that is open: it goes (answered No).
  if (dialogHooks().withdrawQuestion) dialogHooks().withdrawQuestion();
  window_.endNow();
  // Every event loop ends, a dialog's that was open too.
  QCoreApplication::exit(exitStatus);
}

}  // namespace kelvry
