#pragma once

#include <string>
#include <vector>

#include "records/attempt_record.h"
#include "records/history_row.h"

// The history as a person reads it: a few columns per attempt, their
// headers and cell texts. Drawing them as an aligned table is the front
// end's.

namespace kelvry {

const std::vector<std::string>& historyHeaders();

// One cell per header.
std::vector<std::string> historyCells(const TAttemptRecord& record);
// The same; a record still waiting in the queue for its server says so
// after its result: "ok (waiting)".
std::vector<std::string> historyCells(const THistoryRow& row);

// "2026-12-10 14:05:09", UTC to the second, as a person reads it.
std::string readableUtc(TUtcTime when);

}  // namespace kelvry
