#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "records/sql_values.h"
#include "records/sqlite_rows.h"

struct sqlite3;

// One open SQLite file with the few calls the records need, every value
// bound as a parameter, every failure a TRecordStoreError that names the
// file and says whether it is damaged, full or cannot be written.

namespace kelvry {

class TSqliteConnection {
 public:
  // Opens an existing file for reading and writing; waits up to
  // `busyTimeout` for another process's write.
  TSqliteConnection(const std::filesystem::path& path, int busyTimeoutMs);
  ~TSqliteConnection();
  TSqliteConnection(const TSqliteConnection&) = delete;
  TSqliteConnection& operator=(const TSqliteConnection&) = delete;

  // Statements without parameters (schema steps, pragmas, BEGIN/COMMIT).
  void execute(std::string_view sql);
  // The same for a statement that needs every other connection out for a
  // moment (a change of the journal mode): when two want that at once,
  // SQLite answers one of them "busy" at once instead of letting it wait,
  // so it is tried again until the busy timeout has passed.
  void executeThroughDeadlocks(std::string_view sql);
  void run(const std::string& sql, const std::vector<TSqlValue>& parameters);
  // The rows one at a time, for answers too large to hold.
  TSqliteRows select(const std::string& sql, const std::vector<TSqlValue>& parameters = {}) const;
  // Every row's columns as text.
  std::vector<std::vector<std::string>> rows(const std::string& sql, const std::vector<TSqlValue>& parameters = {});
  int64_t number(const std::string& sql);

  bool inTransaction() const;
  // SQLite fell back to reading only: the system refused to open the file
  // for writing.
  bool readOnly() const;

  // A failure with the file's name, for what the caller found itself.
  [[noreturn]] void fail(const std::string& what) const;
  // The same, for a file that is not to be written at all.
  [[noreturn]] void refuse(const std::string& why) const;

 private:
  friend class TSqliteRows;
  [[noreturn]] void failWithCode(int code) const;

  std::string path_;
  std::chrono::milliseconds busyTimeout_;
  sqlite3* db_ = nullptr;
};

}  // namespace kelvry
