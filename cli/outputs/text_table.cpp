#include "cli/outputs/text_table.h"

#include <algorithm>

namespace kelvry::cli {

std::vector<size_t> columnWidths(const TTableRow& columns, const std::vector<TTableRow>& rows) {
  std::vector<size_t> widths(columns.size());
  for (size_t i = 0; i < columns.size(); ++i) widths[i] = columns[i].size();
  for (const TTableRow& row : rows)
    for (size_t i = 0; i < std::min(row.size(), widths.size()); ++i) widths[i] = std::max(widths[i], row[i].size());
  return widths;
}

std::string tableLine(const TTableRow& cells, const std::vector<size_t>& widths) {
  std::string line;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) line += "  ";
    const std::string& cell = i < cells.size() ? cells[i] : std::string();
    line += cell;
    if (i + 1 < widths.size() && cell.size() < widths[i]) line.append(widths[i] - cell.size(), ' ');
  }
  line.erase(line.find_last_not_of(' ') + 1);
  return line + '\n';
}

std::string formatTable(const TTableRow& columns, const std::vector<TTableRow>& rows) {
  const std::vector<size_t> widths = columnWidths(columns, rows);
  std::string text = tableLine(columns, widths);
  for (const TTableRow& row : rows) text += tableLine(row, widths);
  return text;
}

}  // namespace kelvry::cli
