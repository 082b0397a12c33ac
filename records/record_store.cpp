#include "records/record_store.h"

namespace kelvry {

std::vector<TAttemptRecord> IRecordStore::history(const THistoryFilter& filter) {
  std::vector<TAttemptRecord> records;
  streamHistory(filter, [&](const THistoryRow& row) { records.push_back(row.record); });
  return records;
}

}  // namespace kelvry
