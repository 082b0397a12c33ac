#include "cli/records/records_session.h"

#include <ostream>

#include "cli/records/password_advice.h"
#include "driver/exit_status.h"
#include "driver/program_name.h"
#include "records/record_store_error.h"

namespace kelvry::cli {

namespace {

// How long the end of a run waits for a server to take the queued records;
// the rest waits for the next run.
constexpr std::chrono::seconds kDeliveryWait{10};

}  // namespace

std::unique_ptr<TRecordsSession> openRecordsSession(const TCliOptions& options, const TStreams& io) {
  try {
    adviseAgainstPasswordInAddress(options.records, io.err);
    return std::make_unique<TRecordsSession>(
        TRecordsSessionSettings{options.records, options.operatorName, options.updateFile});
  } catch (const TRecordStoreError& error) {
    io.err << kCliPrefix << "--records: " << error.what() << '\n';
    return nullptr;
  }
}

int finishRecordsSession(TRecordsSession& records, int runStatus, const TStreams& io) {
  const TRecordsSession::TEnd end = records.finish(kDeliveryWait);
  for (const auto& failure : end.failures) io.err << kCliPrefix << failureText(failure) << '\n';
  if (!end.waiting.empty()) io.err << kCliPrefix << end.waiting << '\n';
  return end.failures.empty() ? runStatus : kExitRecordsIncomplete;
}

}  // namespace kelvry::cli
