#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "records/record_store.h"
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
  std::vector<TAttemptRecord> history(const THistoryFilter& filter) override;
  std::vector<TAttemptRecord> running(const std::string& station) override;
  std::string name() const override;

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
