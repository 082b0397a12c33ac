// A table printed while its rows come in: short, it is the table
// formatTable draws; long, its first rows set the widths and nothing more is
// held.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/outputs/streamed_table.h"

namespace kelvry::cli {
namespace {

std::string streamed(const TTableRow& columns, const std::vector<TTableRow>& rows, size_t measured) {
  std::ostringstream out;
  TStreamedTable table(columns, out, measured);
  for (const auto& row : rows) table.add(row);
  table.finish();
  return out.str();
}

TEST(StreamedTable, AShortTableIsDrawnAsAWholeOne) {
  const TTableRow columns = {"A", "Bee", "C"};
  const std::vector<TTableRow> rows = {{"long cell", "b", "c"}, {"x", "", "last"}, {"", "", ""}};
  EXPECT_EQ(streamed(columns, rows, 3), formatTable(columns, rows));
  EXPECT_EQ(streamed(columns, rows, 1000), formatTable(columns, rows));
  EXPECT_EQ(streamed(columns, {}, 1000), "A  Bee  C\n");
}

TEST(StreamedTable, RowsAfterTheFirstBatchKeepItsWidths) {
  const std::string text =
      streamed({"A", "B", "C"}, {{"aa", "b", "c"}, {"a", "b", "c"}, {"a much longer cell", "b", "c"}, {"", "b", ""}}, 2);
  EXPECT_EQ(text,
            "A   B  C\n"
            "aa  b  c\n"
            "a   b  c\n"
            "a much longer cell  b  c\n"
            "    b\n");
}

}  // namespace
}  // namespace kelvry::cli
