#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "records/history_row.h"
#include "records/sql_values.h"

// Every field of an attempt record, written once: the column the attempts
// table keeps it in and how it is read back, and the names the history's
// CSV and JSON lines give it. The store's column list, the values it binds,
// the record it reads and both formats for scripts and spreadsheets are made
// from this table, so that a field a record gains is one more row here.

namespace kelvry {

// A field's value as the history gives it: text, a number of our own
// (status, repeats), a duration (seconds), lines (the report) or a yes/no.
using THistoryValue = std::variant<std::string, int64_t, std::chrono::milliseconds, std::vector<std::string>, bool>;

struct TRecordField {
  std::string_view column;   // the attempts table's column; empty: not kept (it follows from other fields)
  std::string_view csvName;  // the CSV column; empty: not in the CSV
  std::string_view jsonKey;  // "usb/serial" sits under "usb"; empty: not in JSON
  bool nullWhenEmpty;        // JSON gives an empty text as null, as a run's result does
  THistoryValue (*value)(const THistoryRow& row);  // as the history gives it; null: not in the history
  TSqlValue (*stored)(const TAttemptRecord& record);  // what the column keeps; null: not kept
  // Puts the column's text back into the record; null: the column is not
  // read (the logger's key follows from the others).
  void (*load)(TAttemptRecord& record, const std::string& text);
};

// The CSV's column order, which is also the table's column order.
const std::vector<TRecordField>& recordFields();

}  // namespace kelvry
