#include "ui/text_box.h"

#include <algorithm>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include "ui/text_fit.h"
#include "ui/window_docking.h"

namespace kelvry {

namespace {

// The buttons' captions in English whatever the desktop's language: the
// program's questions are English.
struct TButtonCaption {
  QDialogButtonBox::StandardButton button;
  const char* caption;
};
constexpr TButtonCaption kButtonCaptions[] = {
    {QDialogButtonBox::Yes, "Yes"},
    {QDialogButtonBox::No, "No"},
    {QDialogButtonBox::Ok, "OK"},
};

// Lines shorter than this are not worth a box narrower than this; lines
// longer than the widest are wrapped, as a message box wraps them, so that
// they can still be read at one glance.
constexpr int kNarrowestInCharacters = 30;
constexpr int kWidestInCharacters = 80;

QStyle::StandardPixmap pixmapOf(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Information: return QStyle::SP_MessageBoxInformation;
    case QMessageBox::Warning: return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Critical: return QStyle::SP_MessageBoxCritical;
    default: return QStyle::SP_MessageBoxQuestion;
  }
}

int widestLine(const QString& text, const QFontMetrics& metrics) {
  int widest = 0;
  for (const QString& line : text.split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

}  // namespace

TTextBox::TTextBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                   QDialogButtonBox::StandardButtons buttons, QWidget* parent)
    : QDialog(parent),
      FIcon(icon),
      FIconLabel(new QLabel(this)),
      FText(new QPlainTextEdit(this)),
      FButtons(new QDialogButtonBox(buttons, this)) {
  setWindowTitle(title);
  setModal(true);
  if (icon != QMessageBox::NoIcon) {
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    FIconLabel->setPixmap(style()->standardIcon(pixmapOf(icon), nullptr, this).pixmap(QSize(size, size),
                                                                                        devicePixelRatio()));
  }
  FIconLabel->setVisible(icon != QMessageBox::NoIcon);

  // Drawn as a message box draws its text, on the box's own background;
  // a click gives it the focus (to select and copy, or scroll by keys),
  // Tab passes it by, from button to button.
  FText->setReadOnly(true);
  FText->setFrameShape(QFrame::NoFrame);
  FText->viewport()->setAutoFillBackground(false);
  FText->setFocusPolicy(Qt::ClickFocus);
  FText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  FText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  FText->setPlainText(text);

  for (const TButtonCaption& caption : kButtonCaptions)
    if (QPushButton* shown = FButtons->button(caption.button)) shown->setText(caption.caption);
  FButtons->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
  connect(FButtons, &QDialogButtonBox::clicked, this, [this](QAbstractButton* clicked) {
    FClicked = clicked;
    done(FButtons->standardButton(clicked));
  });

  auto* layout = new QGridLayout(this);
  layout->addWidget(FIconLabel, 0, 0, Qt::AlignTop);
  layout->addWidget(FText, 0, 1);
  layout->addWidget(FButtons, 1, 0, 1, 2);
  // As large as its parts, which fitToScreen sizes: the user does not resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The window whose frame this box's will look like, and whose screen it
// shows on: its parent's, else its own.
const QWidget& TTextBox::framedModel() const {
  if (const QWidget* parent = parentWidget()) return *parent->window();
  return *this;
}

void TTextBox::setDefaultButton(QDialogButtonBox::StandardButton which) {
  if (FDefault) FDefault->setDefault(false);
  FDefault = FButtons->button(which);
  if (FDefault) FDefault->setDefault(true);
}

// The text as wide as its widest line within bounds, and as tall as it
// needs up to what is left of the screen below the title bar, beside the
// icon and above the buttons.
void TTextBox::fitToScreen() {
  const QWidget& model = framedModel();
  const QRect area = availableAreaFor(model);
  if (area.isEmpty()) return;
  const QMargins frame = expectedFrameMargins(*this, model);
  auto* grid = static_cast<QGridLayout*>(layout());
  const QMargins margins = grid->contentsMargins();
  const int besideText = FIconLabel->isVisibleTo(this) ? FIconLabel->sizeHint().width() + grid->horizontalSpacing() : 0;
  const int belowText = grid->verticalSpacing() + FButtons->sizeHint().height();
  // A dialog's frame may come out a few pixels larger than its model's (a
  // main window's): a little room is kept for it.
  const QMargins slack(4, 4, 4, 4);
  const QSize room = area.size().shrunkBy(frame + slack).shrunkBy(margins) - QSize(besideText, belowText);

  const QFontMetrics metrics(FText->font());
  const int documentMargins = static_cast<int>(2 * FText->document()->documentMargin()) + 2;
  const int scrollBar = FText->verticalScrollBar()->sizeHint().width();
  const int widest = std::min(room.width(), kWidestInCharacters * metrics.averageCharWidth());
  int width = std::clamp(widestLine(FText->toPlainText(), metrics) + documentMargins,
                         std::min(widest, kNarrowestInCharacters * metrics.averageCharWidth()), widest);
  int height = plainTextHeight(*FText, width);
  const bool scrolls = height > room.height();
  if (scrolls) {
    // The bar takes its width beside the lines, which keep theirs.
    width = std::min(width + scrollBar, room.width());
    height = std::max(room.height(), 2 * metrics.lineSpacing());
  }
  // A bar that came and went while the text is laid out would wrap the
  // lines once more than measured.
  FText->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  FText->setFixedSize(width, height);
  grid->activate();
}

void TTextBox::showEvent(QShowEvent* event) {
  fitToScreen();
  // A text too long for the box is read from its start.
  FText->moveCursor(QTextCursor::Start);
  if (FDefault) FDefault->setFocus();
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
  // Over its parent, now at its final size.
  placeOverParent(*this);
  QDialog::showEvent(event);
}

// The keys that page through a long text do so wherever the focus is: it
// rests on a button, which has no use for them. Ctrl+C copies the whole
// text, as from a message box, when none of it is selected.
void TTextBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy) && !FText->textCursor().hasSelection()) {
    QGuiApplication::clipboard()->setText(FText->toPlainText());
    return;
  }
  if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
    FText->verticalScrollBar()->triggerAction(event->key() == Qt::Key_PageDown ? QAbstractSlider::SliderPageStepAdd
                                                                               : QAbstractSlider::SliderPageStepSub);
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace kelvry
