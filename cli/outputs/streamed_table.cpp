#include "cli/outputs/streamed_table.h"

#include <utility>

namespace kelvry::cli {

TStreamedTable::TStreamedTable(TTableRow columns, std::ostream& out, size_t measuredRows)
    : columns_(std::move(columns)), out_(out), measuredRows_(measuredRows) {}

void TStreamedTable::add(TTableRow row) {
  if (measured_) {
    out_ << tableLine(row, widths_);
    return;
  }
  batch_.push_back(std::move(row));
  if (batch_.size() >= measuredRows_) printBatch();
}

void TStreamedTable::finish() {
  if (!measured_) printBatch();
}

void TStreamedTable::printBatch() {
  measured_ = true;
  widths_ = columnWidths(columns_, batch_);
  out_ << formatTable(columns_, batch_);
  batch_.clear();
  batch_.shrink_to_fit();
}

}  // namespace kelvry::cli
