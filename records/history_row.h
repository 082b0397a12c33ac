#pragma once

#include <functional>

#include "records/attempt_record.h"

// One record of a history as a store hands it out, and where it stands: a
// server's history also shows what this bench's queue still holds for it,
// which a department must tell from what the server already keeps.

namespace kelvry {

struct THistoryRow {
  TAttemptRecord record;
  bool waiting = false;  // still in this bench's queue, not yet on the server
};

// Called once per record, newest first, as the store reads them.
using THistorySink = std::function<void(const THistoryRow&)>;

}  // namespace kelvry
