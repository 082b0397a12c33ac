#pragma once

#include <string>
#include <vector>

#include "records/attempt_record.h"
#include "records/history_row.h"

// The history for a spreadsheet: every field of every attempt, one row
// each, quoted as RFC 4180 says (fields with a comma, a quote or a line
// break in double quotes, quotes doubled, rows ended by CR LF). A text that
// a spreadsheet would take for a formula (its first character =, +, -, @,
// tab or carriage return) could run in the department's spreadsheet when
// the file is opened, and a logger's USB strings or an operator's name are
// anybody's to choose: such a cell gets a ' before it and is quoted, as
// OWASP advises against CSV injection. Our own numbers (status, repeats,
// seconds) stay plain.

namespace kelvry {

std::string historyCsvHeader();
std::string historyCsvRow(const THistoryRow& row);

// The header row and one row per record, for a few records at once.
std::string historyCsv(const std::vector<TAttemptRecord>& records);

// One field as it stands in a CSV row.
std::string csvField(const std::string& text);

// A text field as it stands in a CSV row, a formula made harmless.
std::string csvTextField(const std::string& text);

}  // namespace kelvry
