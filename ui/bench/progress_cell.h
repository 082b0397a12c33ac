#pragma once

#include <QStyledItemDelegate>

// A port's progress drawn in its table cell: a bar, and over it the
// percentage and the time left in one colour from end to end. A progress
// bar widget draws its text in two colours, one over the filled part and
// one beside it, so its digits would change colour where the fill ends;
// drawn here, the text stays readable wherever the fill ends, and the row
// needs to be no taller than a line of text.

namespace kelvry {

// The cell's percentage, 0 to 100; a cell without it is drawn as any other.
inline constexpr int kProgressRole = Qt::UserRole + 1;

class TProgressCell : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace kelvry
