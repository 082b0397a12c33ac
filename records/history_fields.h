#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "records/history_row.h"

// Every field of a history row as the formats for scripts and spreadsheets
// give it (CSV and JSON lines), in one table: a field a record gains is one
// more row here, and both formats have it.

namespace kelvry {

// A field's value: text, a number of our own (status, repeats), a
// duration (seconds), lines (the report) or a yes/no.
using THistoryValue = std::variant<std::string, int64_t, std::chrono::milliseconds, std::vector<std::string>, bool>;

struct THistoryField {
  std::string_view csvName;  // the CSV column; empty: not in the CSV
  std::string_view jsonKey;  // "usb/serial" sits under "usb"; empty: not in JSON
  bool nullWhenEmpty;        // JSON gives an empty text as null, as a run's result does
  THistoryValue (*value)(const THistoryRow& row);
};

// In the CSV's column order.
const std::vector<THistoryField>& historyFields();

}  // namespace kelvry
