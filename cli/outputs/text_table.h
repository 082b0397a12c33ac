#pragma once

#include <string>
#include <vector>

// Rows of text aligned in columns for a terminal: the firmware overview,
// the ports present, the summary of a run. One drawing, so that every table
// the command line prints reads the same way.

namespace kelvry::cli {

using TTableRow = std::vector<std::string>;

// Left-aligned columns two blanks apart; no blanks at the ends of lines.
std::string formatTable(const TTableRow& columns, const std::vector<TTableRow>& rows);

// Each column as wide as its widest cell among the headers and `rows`.
std::vector<size_t> columnWidths(const TTableRow& columns, const std::vector<TTableRow>& rows);

// One line of such a table, ended by a line break; a cell wider than its
// column pushes the cells after it on this line only.
std::string tableLine(const TTableRow& cells, const std::vector<size_t>& widths);

}  // namespace kelvry::cli
