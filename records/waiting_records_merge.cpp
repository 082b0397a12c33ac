#include "records/waiting_records_merge.h"

#include "records/postgres_records.h"

namespace kelvry {

namespace {

// The history's order: newest first, then by id (historyQuery).
bool comesBefore(const TAttemptRecord& a, const TAttemptRecord& b) {
  return a.started > b.started || (a.started == b.started && a.id < b.id);
}

std::map<std::string, TUtcTime> newestKeptOf(const std::map<std::string, TUtcTime>& queued,
                                             TPostgresRecords* server) {
  std::map<std::string, TUtcTime> kept;
  if (!server) return kept;
  for (const auto& [logger, started] : queued)
    if (const auto newest = server->newestStart(logger)) kept[logger] = *newest;
  return kept;
}

bool newerIn(const std::map<std::string, TUtcTime>& newest, const TAttemptRecord& record) {
  const auto found = newest.find(loggerKey(record));
  return found != newest.end() && found->second > record.started;
}

}  // namespace

// The queue's newest starts are read before its cursor holds it.
TWaitingRecordsMerge::TWaitingRecordsMerge(TSqliteRecords& queue, TPostgresRecords* server,
                                           const THistoryFilter& filter, const THistorySink& each)
    : each_(each),
      latest_(filter.latest),
      newestQueued_(filter.latest ? queue.newestStartPerLogger() : std::map<std::string, TUtcTime>{}),
      newestKept_(newestKeptOf(newestQueued_, server)),
      cursor_(queue.historyCursor(filter)) {
  pull();
}

void TWaitingRecordsMerge::pull() {
  head_.emplace();
  head_->waiting = true;
  if (!cursor_.next(head_->record)) head_.reset();
}

bool TWaitingRecordsMerge::newerOnServer(const TAttemptRecord& waiting) const {
  return latest_ && newerIn(newestKept_, waiting);
}

bool TWaitingRecordsMerge::newerInQueue(const TAttemptRecord& kept) const {
  return latest_ && newerIn(newestQueued_, kept);
}

void TWaitingRecordsMerge::handWaiting() {
  if (!newerOnServer(head_->record)) {
    each_(*head_);
    ++waitingShown_;
  }
  pull();
}

void TWaitingRecordsMerge::serverRow(const THistoryRow& row) {
  while (head_ && comesBefore(head_->record, row.record)) handWaiting();
  // An attempt in both: delivered while this history was read, or a newer
  // revision of it (the journal's end) still waits. The newer is shown.
  if (head_ && head_->record.id == row.record.id) {
    if (head_->record.revision > row.record.revision) {
      handWaiting();
      return;
    }
    pull();
  }
  if (!newerInQueue(row.record)) each_(row);
}

void TWaitingRecordsMerge::finish() {
  while (head_) handWaiting();
}

}  // namespace kelvry
