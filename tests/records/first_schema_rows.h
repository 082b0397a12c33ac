#pragma once

#include <sqlite3.h>

#include <filesystem>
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

// Writes the rows into an SQLite file that already has the first schema's
// table; false when SQLite refused one.
inline bool writeFirstSchemaRows(const std::filesystem::path& path, const std::vector<TAttemptRecord>& records) {
  sqlite3* db = nullptr;
  bool written = sqlite3_open(path.string().c_str(), &db) == SQLITE_OK;
  for (const auto& record : records) {
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, firstSchemaInsertSql(TPlaceholders::Question).c_str(), -1, &insert, nullptr) !=
        SQLITE_OK)
      written = false;
    const auto values = firstSchemaValues(record);
    for (size_t i = 0; i < values.size(); ++i) {
      if (const auto* n = std::get_if<int64_t>(&values[i]))
        sqlite3_bind_int64(insert, static_cast<int>(i + 1), *n);
      else
        sqlite3_bind_text(insert, static_cast<int>(i + 1), std::get<std::string>(values[i]).c_str(), -1,
                          SQLITE_TRANSIENT);
    }
    written = sqlite3_step(insert) == SQLITE_DONE && written;
    sqlite3_finalize(insert);
  }
  sqlite3_close(db);
  return written;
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
