#include "driver/bench_case.h"

#include "driver/exit_status.h"
#include "driver/utf8_path.h"
#include "records/record_store_error.h"

namespace kelvry {

TBenchCase::TBenchCase(TBenchCaseSettings settings, TBenchMemory& memory, IRunOutput& shown,
                       std::unique_ptr<TRecordsSession> opened)
    : settings_(std::move(settings)),
      memory_(memory),
      shown_(shown),
      started_(std::chrono::system_clock::now()),
      records_(std::move(opened)) {
  if (!settings_.reportFolder.empty()) {
    try {
      reportFiles_ = std::make_unique<TReportFiles>(utf8Path(settings_.reportFolder), std::vector<std::string>{},
                                                    started_, reportErrors_);
      caseFile_.emplace(utf8Path(settings_.reportFolder), started_);
    } catch (const std::runtime_error& e) {
      throw TBenchSetupError("--log-dir", e.what());
    }
    // Under the outputs' lock, on a port's thread: kept for the bench's
    // thread to tell.
    reportFiles_->tellFailuresTo([this](const std::string& port, const std::string& text) {
      const std::lock_guard lock(mutex_);
      pending_.emplace_back(port, text);
    });
  }
  if (!records_ && !settings_.records.empty()) {
    try {
      records_ = std::make_unique<TRecordsSession>(
          TRecordsSessionSettings{settings_.records, settings_.operatorName, settings_.updateFile});
    } catch (const TRecordStoreError& e) {
      throw TBenchSetupError("--records", e.what());
    }
  }
  std::vector<IRunOutput*> outputs{&shown_};
  if (reportFiles_) outputs.push_back(reportFiles_.get());
  if (records_) outputs.push_back(records_->recorder());
  outputs_ = std::make_unique<TLockedOutputs>(std::move(outputs));
}

TBenchCaseEnd TBenchCase::run(IPortSource& ports, const std::shared_ptr<TCancelToken>& cancel) {
  std::vector<TUsbPortIdentity> present;
  for (TUsbPortIdentity& port : ports.present())
    if (portPassesFilters(port, settings_.bench.filters)) present.push_back(std::move(port));
  memory_.newCase(present);

  TBenchSettings bench = settings_.bench;
  bench.memory = &memory_;
  bench.everyLook = [this] { tellProblems(); };
  TBenchCaseEnd end;
  end.result = runBench(bench, ports, cancel, *outputs_);
  writeCaseReport(end, cancel->isCancelled());
  finishRecords();
  tellProblems();
  end.problems = problems_;
  const bool complete = (!reportFiles_ || reportFiles_->complete()) && end.caseReportWritten && recordsComplete_;
  end.exitStatus = complete ? end.result.exitStatus : kExitRecordsIncomplete;
  return end;
}

void TBenchCase::problem(const std::string& port, const std::string& text) {
  const std::lock_guard lock(mutex_);
  pending_.emplace_back(port, text);
}

// On the bench's thread, never under the outputs' lock: the front end is
// told through it.
void TBenchCase::tellProblems() {
  if (records_)
    for (const TRecordWriteFailure& failure : records_->newFailures()) problem(failure.port, failureText(failure));
  std::vector<std::pair<std::string, std::string>> fresh;
  {
    const std::lock_guard lock(mutex_);
    fresh.swap(pending_);
  }
  for (const auto& [port, text] : fresh) {
    problems_.push_back(text);
    outputs_->recordingFailed(port, text);
  }
}

void TBenchCase::writeCaseReport(TBenchCaseEnd& end, bool cancelled) {
  TCaseReport report;
  report.started = started_;
  report.ended = std::chrono::system_clock::now();
  report.tool = settings_.program;
  report.cancelled = cancelled;
  report.success = successStatus(settings_.bench.job.request.bReadInfoOnly);
  report.loggers = end.result.loggers;
  report.images = installedImages(end.result.loggers);
  end.caseReport = caseReportText(report);
  if (!caseFile_) return;
  end.caseReportPath = caseFile_->path();
  if (const std::string failure = caseFile_->write(end.caseReport); !failure.empty()) {
    end.caseReportWritten = false;
    problem({}, "case report \"" + utf8Text(caseFile_->path()) + "\" is incomplete: " + failure);
  }
}

void TBenchCase::finishRecords() {
  if (!records_) return;
  const TRecordsSession::TEnd finished = records_->finish(settings_.deliveryWait);
  recordsComplete_ = finished.failures.empty();
  // Those failed on the way were told already.
  for (const TRecordWriteFailure& failure : records_->newFailures()) problem(failure.port, failureText(failure));
  if (!finished.waiting.empty()) problem({}, finished.waiting);
}

}  // namespace kelvry
