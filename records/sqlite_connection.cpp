#include "records/sqlite_connection.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "records/record_store_error.h"

namespace kelvry {

TSqliteConnection::TSqliteConnection(const std::filesystem::path& path, int busyTimeoutMs)
    : path_(path.string()), busyTimeout_(busyTimeoutMs) {
  const int code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    sqlite3_close(db_);
    db_ = nullptr;
    throw TRecordStoreError("The records file " + path_ + " cannot be opened: " + message + ".");
  }
  sqlite3_extended_result_codes(db_, 0);
  sqlite3_busy_timeout(db_, busyTimeoutMs);
}

TSqliteConnection::~TSqliteConnection() { sqlite3_close(db_); }

void TSqliteConnection::fail(const std::string& what) const {
  throw TRecordStoreError("The records file " + path_ + " " + what + ".");
}

void TSqliteConnection::refuse(const std::string& why) const {
  throw TRecordStoreRefusal("The records file " + path_ + " is refused: " + why + ".");
}

void TSqliteConnection::failWithCode(int code) const {
  const std::string message = sqlite3_errmsg(db_);
  switch (code) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      refuse("it is damaged (" + message + ")");
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      refuse("it cannot be written (" + message + ")");
    case SQLITE_FULL:
      fail("could not be written: the disk is full");
    case SQLITE_IOERR:
      fail("could not be written or read (" + message + ")");
    default:
      fail("failed: " + message);
  }
}

void TSqliteConnection::executeThroughDeadlocks(std::string_view sql) {
  const std::string text(sql);
  const auto deadline = std::chrono::steady_clock::now() + busyTimeout_;
  for (;;) {
    const int code = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return;
    if (code != SQLITE_BUSY || std::chrono::steady_clock::now() > deadline) failWithCode(code);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool TSqliteConnection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

bool TSqliteConnection::readOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

void TSqliteConnection::execute(std::string_view sql) {
  const std::string text(sql);
  const int code = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) failWithCode(code);
}

TSqliteRows TSqliteConnection::select(const std::string& sql, const std::vector<TSqlValue>& parameters) const {
  return TSqliteRows(*this, sql, parameters);
}

std::vector<std::vector<std::string>> TSqliteConnection::rows(const std::string& sql,
                                                              const std::vector<TSqlValue>& parameters) {
  TSqliteRows selected = select(sql, parameters);
  std::vector<std::vector<std::string>> result;
  for (std::vector<std::string> row; selected.next(row);) result.push_back(row);
  return result;
}

void TSqliteConnection::run(const std::string& sql, const std::vector<TSqlValue>& parameters) {
  rows(sql, parameters);
}

int64_t TSqliteConnection::number(const std::string& sql) {
  const auto result = rows(sql);
  if (result.empty() || result.front().empty()) fail("gave no answer to " + sql);
  return std::stoll(result.front().front());
}

}  // namespace kelvry
