#pragma once

#include <map>
#include <optional>
#include <string>

#include "records/history_row.h"
#include "records/sqlite_records.h"

// A server's history as this bench sees it: the records still waiting in
// its queue for that server belong to it, in their place among the
// server's, marked as waiting. Both sides come newest first, so they are
// merged row by row and neither is held whole. An attempt in both (one
// delivered while the history is read, or one whose newer revision still
// waits) is shown once, in its newer revision.

namespace kelvry {

class TPostgresRecords;

class TWaitingRecordsMerge {
 public:
  // `server` null: it did not answer, and the queue's records are all there
  // is. The queue is held (its delivery waits) while this exists.
  TWaitingRecordsMerge(TSqliteRecords& queue, TPostgresRecords* server, const THistoryFilter& filter,
                       const THistorySink& each);

  // One of the server's rows, after every waiting one that is newer.
  void serverRow(const THistoryRow& row);
  // The waiting rows after the server's last.
  void finish();

  size_t waitingShown() const { return waitingShown_; }

 private:
  void pull();
  bool newerThan(const TAttemptRecord& record) const;
  bool newerOnServer(const TAttemptRecord& waiting) const;
  bool newerInQueue(const TAttemptRecord& kept) const;
  void handWaiting();

  const THistorySink& each_;
  bool latest_;
  // For "latest": each queued logger's newest start in the queue and on
  // the server, so that the union's last attempt per logger is shown.
  std::map<std::string, TUtcTime> newestQueued_;
  std::map<std::string, TUtcTime> newestKept_;
  TSqliteRecords::TCursor cursor_;
  std::optional<THistoryRow> head_;
  size_t waitingShown_ = 0;
};

}  // namespace kelvry
