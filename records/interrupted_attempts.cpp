#include "records/interrupted_attempts.h"

#include "records/process_token.h"

namespace kelvry {

TAttemptRecord interruptedAttempt(TAttemptRecord running) {
  running.status = kStatusInterrupted;
  running.resultText = std::string(kInterruptedText);
  ++running.revision;
  return running;
}

size_t closeInterruptedAttempts(IRecordStore& store, const std::string& station) {
  size_t closed = 0;
  for (const TAttemptRecord& record : store.running(station)) {
    if (!processIsGone(record.process)) continue;
    store.add(interruptedAttempt(record));
    ++closed;
  }
  return closed;
}

}  // namespace kelvry
