#pragma once

#include <memory>
#include <optional>
#include <string>

#include "records/record_store.h"

// "Last updated" of a bench row: when a logger, known by its USB serial,
// was last updated and with what, from the newest record the store holds
// for it. Asked on the window's thread when a row appears, so it only ever
// reads a file on this machine: a server store is not asked (its answer
// could take seconds), and a file that is not there yet is not created.

namespace kelvry {

class TLastUpdateLookup {
 public:
  explicit TLastUpdateLookup(std::string location);
  ~TLastUpdateLookup();

  // "2026-12-10 14:05, V2.92" (local time): when the logger was last
  // updated and the version it runs since; "-" for a logger the store has
  // never seen, "" where nothing can be told: no serial, a server store, a
  // file that cannot be read.
  std::string textFor(const std::string& serial);

 private:
  IRecordStore* store();

  std::string location_;
  bool local_ = false;
  std::unique_ptr<IRecordStore> store_;
};

// The cell's text from a logger's newest attempt and its newest successful
// one (none: never updated). A later attempt that failed or was cancelled
// without touching the firmware is named after the update it left in place
// ("2026-12-10 14:05, V2.92 (then failed)"); one that left the logger
// erased is the news ("2026-12-10 14:05 (failed, erased)").
std::string lastUpdateText(const TAttemptRecord& newest, const std::optional<TAttemptRecord>& lastUpdate);

}  // namespace kelvry
