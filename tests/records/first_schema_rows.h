#pragma once

#include <string>
#include <vector>

#include "records/attempt_record.h"
#include "records/record_columns.h"
#include "records/sql_values.h"

// Rows as the first release wrote them, before the journal's columns, for
// the tests that upgrade an old store.

namespace kelvry::test {

// The columns of the first schema step: the first 28 of today's.
inline constexpr size_t kFirstSchemaColumns = 28;

inline std::string firstSchemaInsertSql(TPlaceholders style) {
  const std::string all = recordColumnList();
  size_t end = 0;
  for (size_t i = 0; i < kFirstSchemaColumns && end != std::string::npos; ++i) end = all.find(", ", end + 1);
  std::string values;
  for (size_t i = 1; i <= kFirstSchemaColumns; ++i) values += (i > 1 ? ", " : "") + placeholder(style, i);
  return "INSERT INTO attempts (" + all.substr(0, end) + ") VALUES (" + values + ")";
}

inline std::vector<TSqlValue> firstSchemaValues(const TAttemptRecord& record) {
  auto values = recordValues(record);
  values.resize(kFirstSchemaColumns);
  return values;
}

// What the upgrade makes of such a row: no image version, no process, the
// first revision; state and firmware as the caller expects them.
inline TAttemptRecord asUpgraded(TAttemptRecord record, TLoggerState state, const std::string& firmware) {
  record.image.version.clear();
  record.process.clear();
  record.revision = 1;
  record.state = state;
  record.firmware = firmware;
  return record;
}

}  // namespace kelvry::test
