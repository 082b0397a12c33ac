#pragma once

#include <memory>
#include <string>
#include <vector>

#include "records/sql_values.h"

struct sqlite3_stmt;

// The rows of one SQLite query, stepped one at a time: a history is printed
// as it is read, and a queue's waiting records are merged into a server's
// history row by row, so nothing holds the whole answer.

namespace kelvry {

class TSqliteConnection;

class TSqliteRows {
 public:
  // Prepares `sql` and binds `parameters` (TSqliteConnection::select).
  TSqliteRows(const TSqliteConnection& connection, const std::string& sql, const std::vector<TSqlValue>& parameters);
  ~TSqliteRows();
  TSqliteRows(TSqliteRows&&) noexcept;
  TSqliteRows& operator=(TSqliteRows&&) = delete;

  // The next row's columns as text into `texts`; false after the last.
  bool next(std::vector<std::string>& texts);

 private:
  const TSqliteConnection* connection_;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace kelvry
