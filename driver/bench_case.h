#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "driver/bench_memory.h"
#include "driver/bench_run.h"
#include "driver/case_report.h"
#include "driver/locked_outputs.h"
#include "driver/records_session.h"
#include "driver/report_log_file.h"

// One case of loggers on a bench, from Start to its end, the same under the
// command line and the bench window: the report folder and the records
// store are made and checked before any logger is touched; every logger
// plugged in is updated once (bench_run.h), told to the front end's own
// output and, behind the same lock, to the report files and the records;
// what cannot be written is told to the front end as soon as it is known;
// at the end the case report is written and the records are finished. The
// front ends keep only what they show and ask.

namespace kelvry {

struct TBenchCaseSettings {
  TBenchSettings bench;       // its memory is the front end's (TBenchCase takes it)
  std::string reportFolder;   // a report file per logger and the case report; empty: none
  std::string records;        // the records store's location; empty: none kept
  std::string operatorName;   // for the records; empty: the operating system's user
  std::string updateFile;     // for the records; empty: the built-in images
  std::string program;        // "kelvry-update-cli 1.4.0", for the case report
  // How long the end waits for a server to take the queued records.
  std::chrono::milliseconds deliveryWait{std::chrono::seconds(10)};
};

// What kept a case from starting, before any logger was touched: the option
// ("--log-dir", "--records") and why.
class TBenchSetupError : public std::runtime_error {
public:
  TBenchSetupError(std::string option, const std::string& reason)
      : std::runtime_error(reason), option_(std::move(option)) {}
  const std::string& option() const { return option_; }

private:
  std::string option_;
};

struct TBenchCaseEnd {
  TBenchResult result;
  std::string caseReport;                // its text, also when its file could not be written
  std::filesystem::path caseReportPath;  // empty: no report folder
  bool caseReportWritten = true;
  // Every report file, case report or record that could not be written,
  // and the records that still wait for their server; each was told to the
  // front end's output as well.
  std::vector<std::string> problems;
  // The bench's status, or kExitRecordsIncomplete when a record is missing.
  int exitStatus = 0;
};

class TBenchCase {
public:
  // Makes the report folder's case report and opens the records store
  // (unless `opened` is it, opened earlier to be checked before a
  // question); throws TBenchSetupError when either cannot be used. `shown`
  // is the front end's output; it and `memory` must outlive the case.
  TBenchCase(TBenchCaseSettings settings, TBenchMemory& memory, IRunOutput& shown,
             std::unique_ptr<TRecordsSession> opened = nullptr);

  // Runs the case on the caller's thread until `cancel` is set or the
  // expected loggers have finished, then writes the case report and
  // finishes the records.
  TBenchCaseEnd run(IPortSource& ports, const std::shared_ptr<TCancelToken>& cancel);

  std::chrono::system_clock::time_point started() const { return started_; }
  const TBenchCaseSettings& settings() const { return settings_; }

private:
  void tellProblems();
  void problem(const std::string& port, const std::string& text);
  void writeCaseReport(TBenchCaseEnd& end, bool cancelled);
  void finishRecords();

  TBenchCaseSettings settings_;
  TBenchMemory& memory_;
  IRunOutput& shown_;
  const std::chrono::system_clock::time_point started_;
  std::ostringstream reportErrors_;  // told through problems, not at the end
  std::unique_ptr<TReportFiles> reportFiles_;
  std::optional<TCaseReportFile> caseFile_;
  std::unique_ptr<TRecordsSession> records_;
  std::unique_ptr<TLockedOutputs> outputs_;
  bool recordsComplete_ = true;

  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> pending_;  // port, text: not yet told
  std::vector<std::string> problems_;                           // all told
};

}  // namespace kelvry
