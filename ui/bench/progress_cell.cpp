#include "ui/bench/progress_cell.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>

namespace kelvry {

namespace {

// A fill dark enough to be told from the rows' light state colours, light
// enough that black text over it stays readable; grey for a row whose port
// the bench does not take.
const QColor kFill(0x64, 0xb5, 0xf6);
const QColor kGreyFill(0xd0, 0xd0, 0xd0);
constexpr int kInset = 2;

}  // namespace

void TProgressCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QVariant percent = index.data(kProgressRole);
  if (!percent.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The cell's own background (its row's state colour) without its text,
  // which goes over the bar.
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const QString text = cell.text;
  cell.text.clear();
  QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);

  const QVariant foreground = index.data(Qt::ForegroundRole);
  const bool grey = foreground.isValid() && foreground.value<QBrush>().style() != Qt::NoBrush;
  const QRect bar = option.rect.adjusted(kInset, kInset, -kInset - 1, -kInset - 1);
  painter->save();
  painter->setPen(option.palette.color(QPalette::Mid));
  painter->setBrush(option.palette.color(QPalette::Base));
  painter->drawRect(bar);
  const int filled = (bar.width() - 1) * std::clamp(percent.toInt(), 0, 100) / 100;
  painter->fillRect(QRect(bar.left() + 1, bar.top() + 1, filled, bar.height() - 1), grey ? kGreyFill : kFill);
  painter->setPen(grey ? foreground.value<QBrush>().color() : option.palette.color(QPalette::Text));
  painter->drawText(bar, Qt::AlignCenter, text);
  painter->restore();
}

}  // namespace kelvry
