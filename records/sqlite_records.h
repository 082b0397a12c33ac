#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "records/record_store.h"
#include "records/sqlite_rows.h"
#include "records/store_access.h"

// The records in one SQLite file: a bench's own store, and the queue in
// front of a server. Opening checks the file is ours and not damaged or
// newer than this program before anything is written, creates it (owner
// only) when new, and upgrades an older schema. The check and the creation
// are one transaction, so that processes opening a new file at once all
// find it theirs.

namespace kelvry {

class TSqliteConnection;

class TSqliteRecords final : public IRecordStore {
 public:
  // Throws TRecordStoreRefusal for a file that is not to be used (not a
  // file, not ours, newer, damaged, not writable when written to, missing
  // when read), TRecordStoreError when it cannot be made or read.
  explicit TSqliteRecords(const std::filesystem::path& path, TStoreAccess access = TStoreAccess::Write);
  ~TSqliteRecords() override;

  void add(const TAttemptRecord& record) override;
  void streamHistory(const THistoryFilter& filter, const THistorySink& each) override;
  std::vector<TAttemptRecord> running(const std::string& station) override;
  std::string name() const override;

  // A history read a record at a time on the caller's demand; the store
  // is held (other calls wait) until it is gone.
  class TCursor {
   public:
    TCursor(std::unique_lock<std::mutex> lock, TSqliteRows rows);
    // The next record into `record`; false after the last.
    bool next(TAttemptRecord& record);

   private:
    std::unique_lock<std::mutex> lock_;
    TSqliteRows rows_;
    std::vector<std::string> texts_;
  };
  TCursor historyCursor(const THistoryFilter& filter);

  // Each logger's newest start here (loggerKey), for a queue's records
  // merged into a server's "latest".
  std::map<std::string, TUtcTime> newestStartPerLogger();

  // For a queue: the records longest there, at most `count`.
  std::vector<TAttemptRecord> oldest(size_t count);
  // Takes the record out unless a newer revision of it came in meanwhile.
  void remove(const std::string& id, int revision);
  size_t count();

 private:
  struct THeader {
    int64_t application = 0;
    int64_t version = 0;
    int64_t tables = 0;
  };
  THeader header();
  void refuseIfNotOurs(const THeader& header);
  void refuseIfStillDamaged();
  void checkAndUpgrade(TStoreAccess access);

  std::filesystem::path path_;
  std::mutex mutex_;
  std::unique_ptr<TSqliteConnection> db_;
};

}  // namespace kelvry
