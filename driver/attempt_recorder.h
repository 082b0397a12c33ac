#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "driver/run_output.h"
#include "records/attempt_record.h"
#include "records/record_writer.h"

// The run output that keeps every attempt in the records store as a
// journal: the attempt is written when its first job starts, again before
// the erase (and the erase waits until the store holds it), once the flash
// is programmed, and when the port's job ends (done, failed or cancelled
// alike). A program killed on the way leaves a row that says how far it
// got; the next run on the station closes it as interrupted. The record is
// built from the port's events (the logger's identity as first read, the
// report lines) and the port's TPortRecord.

namespace kelvry {

// What every record of a run shares.
struct TRecordContext {
  std::string station;
  std::string operatorName;
  std::string programVersion;
  std::string updateFile;  // the update file the images come from; empty: the built-in images
};

class TAttemptRecorder final : public IRunOutput {
 public:
  TAttemptRecorder(TRecordContext context, TRecordWriter& writer);

  void portAdded(size_t port, const std::string& name) override;
  void jobRunning(size_t port, bool running) override;
  void event(size_t port, const TPortEvent& event) override;
  // Throws when the store cannot hold the attempt before the erase.
  void milestone(size_t port, TJobMilestone milestone, const TPortRecord& sofar) override;
  void finished(size_t port, const TPortRecord& record) override;

 private:
  struct TPortAttempt {
    std::string id;
    int revision = 0;
    std::string name;
    std::optional<TUtcTime> started;
    TLoggerBefore before;
    std::vector<std::string> report;
  };

  // The attempt's next revision from what is known so far.
  TAttemptRecord journalEntry(TPortAttempt& attempt, const TPortRecord& sofar, int status);

  TRecordContext context_;
  std::string process_;
  TRecordWriter& writer_;
  std::mutex mutex_;
  std::map<size_t, TPortAttempt> ports_;
};

}  // namespace kelvry
