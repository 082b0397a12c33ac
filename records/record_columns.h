#pragma once

#include <string>
#include <vector>

#include "records/attempt_record.h"
#include "records/sql_values.h"

// A record as a row of the attempts table and back, the same for both
// engines: the column list, the values to bind, and the record from the
// texts a query returns.

namespace kelvry {

// The table's columns in the order recordValues gives them, joined by ", "
// with `prefix` before each ("a." for a query with an alias).
std::string recordColumnList(const std::string& prefix = "");

std::vector<TSqlValue> recordValues(const TAttemptRecord& record);

// The record from one row's texts in column order (as `SELECT <list>` gives
// them, numbers as decimal text).
TAttemptRecord recordFromTexts(const std::vector<std::string>& texts);

// The insert of a record, or of a newer revision of a record already kept;
// a revision no newer than the one kept changes nothing.
std::string insertRecordSql(TPlaceholders style);

// The attempts of one station (the first parameter) still written as
// running.
std::string runningAttemptsSql(TPlaceholders style);

}  // namespace kelvry
