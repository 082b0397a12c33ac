#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

// A message or a question in a box that fits the screen it shows on: a text
// taller than the room left there scrolls inside the box, so that a list of
// forty ports or of twenty-four records that could not be written never
// pushes the buttons off the screen. A message box grows with its text
// instead; otherwise this one looks and answers as a message box does: its
// icon, its text, its buttons, one of them the default that Return presses,
// Escape and the window's close button close it unanswered.

namespace kelvry {

class TTextBox : public QDialog {
  Q_OBJECT

public:
  TTextBox(QMessageBox::Icon icon, const QString& title, const QString& text,
           QDialogButtonBox::StandardButtons buttons, QWidget* parent);

  QMessageBox::Icon icon() const { return FIcon; }
  QString text() const { return FText->toPlainText(); }
  QPlainTextEdit* textArea() const { return FText; }
  QPushButton* button(QDialogButtonBox::StandardButton which) const { return FButtons->button(which); }
  QList<QAbstractButton*> buttons() const { return FButtons->buttons(); }

  // The focus rests on the default button when the box shows.
  void setDefaultButton(QDialogButtonBox::StandardButton which);
  QPushButton* defaultButton() const { return FDefault; }
  // The button that closed the box; none when it was closed unanswered.
  QAbstractButton* clickedButton() const { return FClicked; }

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  const QWidget& framedModel() const;
  void fitToScreen();

  const QMessageBox::Icon FIcon;
  QLabel* const FIconLabel;
  QPlainTextEdit* const FText;
  QDialogButtonBox* const FButtons;
  QPushButton* FDefault = nullptr;
  QAbstractButton* FClicked = nullptr;
};

}  // namespace kelvry
