#include "ui/dialog_hooks.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>

#include "ui/qt_dialog_settings_keeper.h"
#include "ui/text_box.h"
#include "ui/window_docking.h"

namespace kelvry {

namespace {

// The question texts carry DOS line breaks; a label wants plain ones.
QString forDisplay(const QString& sText) {
  QString text = sText;
  return text.replace("\r\n", "\n");
}

QPointer<TTextBox>& openQuestion() {
  static QPointer<TTextBox> box;
  return box;
}

bool askInBox(QWidget* parent, const QString& sQuestion, TDefaultAnswer defaultAnswer) {
  const std::unique_ptr<TTextBox> box = makeConfirmBox(parent, sQuestion, defaultAnswer);
  const QPointer<TTextBox> outer = openQuestion();
  openQuestion() = box.get();
  box->exec();
  openQuestion() = outer;
  return box->clickedButton() == box->button(QDialogButtonBox::Yes);
}

// Closing the box ends its event loop once whatever runs on top of it (a
// message shown meanwhile) has returned; the box is gone from the screen
// at once.
void withdrawOpenQuestion() {
  if (TTextBox* box = openQuestion()) box->reject();
}

void showErrorBox(QWidget* parent, const QString& sText) { makeErrorBox(parent, sText)->exec(); }

QString chooseWithDialog(QWidget* parent, const QString& sDirectory) {
  // Outlives the dialog, which writes its settings as it goes.
  const TQtDialogSettingsKeeper keeper;
  const std::unique_ptr<QFileDialog> dialog = makeOpenFileDialog(parent, sDirectory);
  if (dialog->exec() != QDialog::Accepted) return QString();
  return QDir::toNativeSeparators(dialog->selectedFiles().value(0));
}

// A file dialog's own size suits a large screen; on a small one, or at a
// large scale, it would reach past the edges with its buttons. Shown, it is
// centred over its parent and kept on the screen by its frame.
void fitFileDialog(QFileDialog& dialog, QWidget* parent) {
  const QWidget& model = parent ? *parent : dialog;
  if (const QRect area = availableAreaFor(model); !area.isEmpty()) {
    const QSize room = area.size().shrunkBy(frameMarginsOf(dialog, model));
    dialog.resize(dialog.sizeHint().boundedTo(room));
  }
  placeOverParentWhenShown(dialog);
}

}  // namespace

TDialogHooks defaultDialogHooks() {
  return TDialogHooks{
      .confirm = askInBox,
      .showError = showErrorBox,
      .chooseFile = chooseWithDialog,
      .execModal = [](QDialog& dialog) { return dialog.exec(); },
      .beep = [] { QApplication::beep(); },
      .withdrawQuestion = withdrawOpenQuestion,
  };
}

TDialogHooks& dialogHooks() {
  static TDialogHooks hooks = defaultDialogHooks();
  return hooks;
}

std::unique_ptr<TTextBox> makeConfirmBox(QWidget* parent, const QString& sQuestion, TDefaultAnswer defaultAnswer) {
  auto box = std::make_unique<TTextBox>(QMessageBox::Question, "Confirm", forDisplay(sQuestion),
                                        QDialogButtonBox::Yes | QDialogButtonBox::No, parent);
  box->setDefaultButton(defaultAnswer == TDefaultAnswer::Yes ? QDialogButtonBox::Yes : QDialogButtonBox::No);
  return box;
}

std::unique_ptr<QFileDialog> makeOpenFileDialog(QWidget* parent, const QString& sDirectory) {
  auto dialog = std::make_unique<QFileDialog>(parent, QString(), sDirectory);
  // Update files first; a file may still carry any name, so every file is
  // one choice away.
  dialog->setNameFilters({kUpdateFilesFilter, kAllFilesFilter});
  dialog->selectNameFilter(kUpdateFilesFilter);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  fitFileDialog(*dialog, parent);
  return dialog;
}

std::unique_ptr<QFileDialog> makeFolderDialog(QWidget* parent, const QString& sTitle, const QString& sDirectory) {
  auto dialog = std::make_unique<QFileDialog>(parent, sTitle, sDirectory);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  // The same dialog on every desktop, which the size above can bound.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  fitFileDialog(*dialog, parent);
  return dialog;
}

std::unique_ptr<TTextBox> makeErrorBox(QWidget* parent, const QString& sText) {
  auto box = std::make_unique<TTextBox>(QMessageBox::Critical, "Error", forDisplay(sText), QDialogButtonBox::Ok,
                                        parent);
  box->setDefaultButton(QDialogButtonBox::Ok);
  return box;
}

}  // namespace kelvry
