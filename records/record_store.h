#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "records/attempt_record.h"
#include "records/history_filter.h"
#include "records/history_row.h"

// A place records are kept, whichever engine: a front end writes every
// attempt to it and asks it for history. Every failure is a
// TRecordStoreError whose text can be shown as it is.

namespace kelvry {

class IRecordStore {
 public:
  virtual ~IRecordStore() = default;

  // Keeps the record, or the newer revision of a record already kept; an
  // older or the same revision is left as it was.
  virtual void add(const TAttemptRecord& record) = 0;

  // The attempts written as running on `station`, in this store (for a
  // server: in its local queue; the queue's delivery looks at the server).
  virtual std::vector<TAttemptRecord> running(const std::string& station) = 0;

  // Hands every record the filter asks for to `each`, newest first, as it
  // is read: a history of a million records holds one at a time, never the
  // whole answer. `each` must not call this store: it is busy reading.
  // Throws THistoryIncomplete (history_incomplete.h) after handing what it
  // could when part of the store did not answer.
  virtual void streamHistory(const THistoryFilter& filter, const THistorySink& each) = 0;

  // The same records gathered, for the few a window or a check asks for.
  std::vector<TAttemptRecord> history(const THistoryFilter& filter);

  // Records handed over but not yet in their final place (a server's queue).
  virtual size_t pending() { return 0; }

  // Gives what waits up to `wait` to reach its place; the rest stays queued
  // for the next run.
  virtual void close(std::chrono::milliseconds /*wait*/) {}

  // Why the last delivery to the server failed (without the password);
  // empty while deliveries go through, and for a store that delivers
  // nothing.
  virtual std::string deliveryProblem() { return {}; }

  // The store for messages: the file, or the server without its password.
  virtual std::string name() const = 0;
};

}  // namespace kelvry
