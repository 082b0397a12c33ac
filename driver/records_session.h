#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "driver/attempt_recorder.h"
#include "records/record_store.h"
#include "records/record_writer.h"

// The records store of one run, the same for the command line, the bench
// window and the bench on either: opened and checked before any logger is
// touched (with the attempts this station's killed runs left running closed
// as interrupted), the recorder the run's outputs tell, what could not be
// written as soon as it is known, and at the end what still waits for its
// server.

namespace kelvry {

struct TRecordsSessionSettings {
  std::string location;      // --records
  std::string operatorName;  // empty: the operating system's user
  std::string updateFile;    // empty: the built-in images
};

class TRecordsSession {
 public:
  // Opens and checks the store; throws TRecordStoreError with one sentence
  // when it cannot be used.
  explicit TRecordsSession(const TRecordsSessionSettings& settings);

  IRunOutput* recorder() { return &recorder_; }

  // The failures since the last call, each once, from any thread.
  std::vector<TRecordWriteFailure> newFailures();

  // Writes what is left and gives a server's queue up to `deliveryWait`.
  struct TEnd {
    std::vector<TRecordWriteFailure> failures;  // the records that could not be written
    std::string waiting;                        // what still waits for its server; empty: nothing
  };
  TEnd finish(std::chrono::milliseconds deliveryWait);

 private:
  TRecordWriter writer_;
  TAttemptRecorder recorder_;
  std::mutex mutex_;
  std::set<std::pair<std::string, int>> told_;  // attempt id and revision of each failure told
};

}  // namespace kelvry
