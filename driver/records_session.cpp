#include "driver/records_session.h"

#include "kelvry_version.h"
#include "records/interrupted_attempts.h"
#include "records/open_record_store.h"
#include "records/record_origin.h"

namespace kelvry {

namespace {

std::unique_ptr<IRecordStore> openAndTidy(const std::string& location) {
  auto store = openRecordStore(location);
  closeInterruptedAttempts(*store, stationName());
  return store;
}

TRecordContext contextOf(const TRecordsSessionSettings& settings) {
  const std::string user = settings.operatorName.empty() ? operatingUserName() : settings.operatorName;
  return TRecordContext{stationName(), user, KELVRY_VERSION, settings.updateFile};
}

}  // namespace

TRecordsSession::TRecordsSession(const TRecordsSessionSettings& settings)
    : writer_(openAndTidy(settings.location)), recorder_(contextOf(settings), writer_) {}

std::vector<TRecordWriteFailure> TRecordsSession::newFailures() {
  std::vector<TRecordWriteFailure> fresh;
  const std::lock_guard lock(mutex_);
  for (TRecordWriteFailure& failure : writer_.failures())
    if (told_.emplace(failure.id, failure.revision).second) fresh.push_back(std::move(failure));
  return fresh;
}

TRecordsSession::TEnd TRecordsSession::finish(std::chrono::milliseconds deliveryWait) {
  writer_.close(deliveryWait);
  return TEnd{writer_.failures(), writer_.waitingText()};
}

}  // namespace kelvry
