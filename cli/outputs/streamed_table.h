#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "cli/outputs/text_table.h"

// A table printed while its rows still come in: a history of a million
// attempts cannot be held to measure its columns first. The columns are
// measured over the first rows (a batch): a table that short prints exactly
// as formatTable draws it, and the rows after the batch keep its widths, a
// wider cell pushing only its own line's later cells.

namespace kelvry::cli {

class TStreamedTable {
 public:
  static constexpr size_t kMeasuredRows = 1000;

  TStreamedTable(TTableRow columns, std::ostream& out, size_t measuredRows = kMeasuredRows);

  void add(TTableRow row);
  // Prints what is still held; the table is whole after it.
  void finish();

 private:
  void printBatch();

  TTableRow columns_;
  std::ostream& out_;
  size_t measuredRows_;
  std::vector<TTableRow> batch_;
  bool measured_ = false;  // the batch is printed, its widths hold
  std::vector<size_t> widths_;
};

}  // namespace kelvry::cli
