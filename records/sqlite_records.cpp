#include "records/sqlite_records.h"

#include "records/private_file.h"
#include "records/record_columns.h"
#include "records/record_store_error.h"
#include "records/schema_steps.h"
#include "records/sqlite_connection.h"
#include "records/sqlite_header.h"
#include "records/schema_version_fault.h"
#include "records/store_file_fault.h"
#include "records/utc_text.h"

namespace kelvry {

namespace {

// Another bench writing to the same file holds it for milliseconds; a
// minute covers a slow disk without hanging a run for ever.
constexpr int kBusyTimeoutMs = 60'000;

}  // namespace

TSqliteRecords::TSqliteRecords(const std::filesystem::path& path, TStoreAccess access) : path_(path) {
  if (const auto fault = storeFileFault(path_))
    throw TRecordStoreRefusal("The records file " + path_.string() + " is refused: " + *fault + ".");
  std::error_code missing;
  if (access == TStoreAccess::Read && !std::filesystem::exists(path_, missing))
    throw TRecordStoreRefusal("The records file " + path_.string() + " does not exist.");
  // A file marked read-only is meant to stay as it is, also for a user
  // whom the system would let write it anyway (root; an administrator, or
  // Wine, that ignores Windows' read-only attribute).
  using std::filesystem::perms;
  if (access == TStoreAccess::Write && std::filesystem::exists(path_, missing) &&
      (std::filesystem::status(path_, missing).permissions() & perms::owner_write) == perms::none)
    throw TRecordStoreRefusal("The records file " + path_.string() + " is refused: it cannot be written (it is "
                              "marked read-only).");
  if (access == TStoreAccess::Write && !createPrivateFile(path_))
    throw TRecordStoreError("The records file " + path_.string() + " cannot be created: " +
                            std::generic_category().message(errno) + ".");
  // A file that does not look whole is refused before SQLite may write
  // beside it (a journal), unless a look under SQLite's lock finds it whole.
  const auto fault = sqliteHeaderFault(path_);
  db_ = std::make_unique<TSqliteConnection>(path_, kBusyTimeoutMs);
  if (fault) refuseIfStillDamaged();
  checkAndUpgrade(access);
}

TSqliteRecords::~TSqliteRecords() = default;

void TSqliteRecords::refuseIfStillDamaged() {
  // Another process may be writing the file's first pages just now; once
  // SQLite lets this one read, no writer is halfway (in WAL mode the
  // pages go to the file only after it has grown to hold them).
  std::optional<std::string> fault;
  try {
    db_->execute("BEGIN");
    db_->number("SELECT count(*) FROM sqlite_master");
    fault = sqliteHeaderFault(path_);
  } catch (const TRecordStoreError&) {
    fault = sqliteHeaderFault(path_);
  }
  if (db_->inTransaction()) db_->execute("ROLLBACK");
  if (fault) db_->refuse(*fault);
}

TSqliteRecords::THeader TSqliteRecords::header() {
  // One statement, one snapshot: another process creating the file cannot
  // slip its tables in between the mark and the count.
  const auto values = db_->rows(
      "SELECT (SELECT application_id FROM pragma_application_id), (SELECT user_version FROM pragma_user_version), "
      "(SELECT count(*) FROM sqlite_master)");
  if (values.empty() || values.front().size() != 3) db_->fail("gave no answer about its header");
  const auto& row = values.front();
  return {std::stoll(row[0]), std::stoll(row[1]), std::stoll(row[2])};
}

void TSqliteRecords::refuseIfNotOurs(const THeader& header) {
  if (header.application != kRecordsApplicationId && (header.application != 0 || header.tables != 0))
    db_->refuse("it is not a records file of this program");
  if (const auto fault = schemaVersionFault(header.version)) db_->refuse(*fault);
}

void TSqliteRecords::checkAndUpgrade(TStoreAccess access) {
  // Reading the header makes SQLite read the first page: a file that is no
  // database fails here, before anything is written.
  const THeader first = header();
  refuseIfNotOurs(first);
  if (access == TStoreAccess::Write || first.version < currentSchemaVersion()) {
    // The write lock first, then the header again: another process may
    // have created or upgraded the file meanwhile.
    if (db_->readOnly()) db_->refuse("it cannot be written (the system opened it for reading only)");
    db_->execute("BEGIN IMMEDIATE");
    try {
      const THeader now = header();
      refuseIfNotOurs(now);
      for (int64_t step = now.version; step < currentSchemaVersion(); ++step)
        db_->execute(schemaSteps()[static_cast<size_t>(step)]);
      // Written also when nothing was to upgrade: a file or folder that
      // takes no writes (a read-only file, or one root may not change) is
      // found now, before any logger is touched, not at the first record.
      db_->execute("PRAGMA application_id = " + std::to_string(kRecordsApplicationId));
      db_->execute("PRAGMA user_version = " + std::to_string(currentSchemaVersion()));
      db_->execute(now.version < currentSchemaVersion() ? "COMMIT" : "ROLLBACK");
    } catch (...) {
      if (db_->inTransaction()) db_->execute("ROLLBACK");
      throw;
    }
  }
  // Readers never wait for a writer, and a write costs one sync at most.
  db_->executeThroughDeadlocks("PRAGMA journal_mode = WAL");
  db_->execute("PRAGMA synchronous = NORMAL");
}

void TSqliteRecords::add(const TAttemptRecord& record) {
  const std::lock_guard lock(mutex_);
  db_->run(insertRecordSql(TPlaceholders::Question), recordValues(record));
}

void TSqliteRecords::streamHistory(const THistoryFilter& filter, const THistorySink& each) {
  TCursor cursor = historyCursor(filter);
  for (THistoryRow row; cursor.next(row.record);) each(row);
}

TSqliteRecords::TCursor::TCursor(std::unique_lock<std::mutex> lock, TSqliteRows rows)
    : lock_(std::move(lock)), rows_(std::move(rows)) {}

bool TSqliteRecords::TCursor::next(TAttemptRecord& record) {
  if (!rows_.next(texts_)) return false;
  record = recordFromTexts(texts_);
  return true;
}

TSqliteRecords::TCursor TSqliteRecords::historyCursor(const THistoryFilter& filter) {
  std::unique_lock lock(mutex_);
  // A history may pass every page of the file once: mapped, each page it
  // passed would stay in the process's memory (the whole file for a CSV of
  // everything); read into SQLite's small page cache, memory stays flat.
  db_->execute("PRAGMA mmap_size = 0");
  const TSqlQuery query = historyQuery(filter, TPlaceholders::Question);
  return TCursor(std::move(lock), db_->select(query.sql, query.parameters));
}

std::map<std::string, TUtcTime> TSqliteRecords::newestStartPerLogger() {
  const std::lock_guard lock(mutex_);
  std::map<std::string, TUtcTime> newest;
  TSqliteRows rows = db_->select("SELECT logger_key, MAX(started_at) FROM attempts GROUP BY logger_key");
  for (std::vector<std::string> texts; rows.next(texts);)
    if (const auto started = parseUtcText(texts[1])) newest[texts[0]] = *started;
  return newest;
}

std::vector<TAttemptRecord> TSqliteRecords::running(const std::string& station) {
  const std::lock_guard lock(mutex_);
  std::vector<TAttemptRecord> records;
  for (const auto& row : db_->rows(runningAttemptsSql(TPlaceholders::Question), {station}))
    records.push_back(recordFromTexts(row));
  return records;
}

std::string TSqliteRecords::name() const { return path_.string(); }

std::vector<TAttemptRecord> TSqliteRecords::oldest(size_t count) {
  const std::lock_guard lock(mutex_);
  std::vector<TAttemptRecord> records;
  const std::string sql = "SELECT " + recordColumnList() + " FROM attempts ORDER BY rowid LIMIT ?";
  for (const auto& row : db_->rows(sql, {static_cast<int64_t>(count)})) records.push_back(recordFromTexts(row));
  return records;
}

void TSqliteRecords::remove(const std::string& id, int revision) {
  const std::lock_guard lock(mutex_);
  db_->run("DELETE FROM attempts WHERE id = ? AND revision = ?", {id, int64_t{revision}});
}

size_t TSqliteRecords::count() {
  const std::lock_guard lock(mutex_);
  return static_cast<size_t>(db_->number("SELECT count(*) FROM attempts"));
}

}  // namespace kelvry
