#include "ui/bench/last_update_lookup.h"

#include <filesystem>
#include <stdexcept>

#include <QDateTime>

#include "driver/utf8_path.h"
#include "records/open_record_store.h"
#include "records/result_words.h"
#include "records/store_location.h"

namespace kelvry {

TLastUpdateLookup::TLastUpdateLookup(std::string location) : location_(std::move(location)) {
  local_ = parseStoreLocation(location_).engine == TStoreEngine::SQLite;
}

TLastUpdateLookup::~TLastUpdateLookup() = default;

IRecordStore* TLastUpdateLookup::store() {
  if (store_ || !local_) return store_.get();
  std::error_code missing;
  if (!std::filesystem::exists(utf8Path(parseStoreLocation(location_).text), missing)) return nullptr;
  store_ = openRecordStore(location_);
  return store_.get();
}

std::string TLastUpdateLookup::textFor(const std::string& serial) {
  if (serial.empty() || !local_) return {};
  try {
    IRecordStore* records = store();
    if (!records) return "-";
    THistoryFilter filter;
    filter.serial = serial;
    filter.latest = true;
    const std::vector<TAttemptRecord> newest = records->history(filter);
    if (newest.empty()) return "-";
    std::optional<TAttemptRecord> lastUpdate;
    if (newest.front().status == 0) {
      lastUpdate = newest.front();
    } else {
      filter.latest = false;
      filter.result = "ok";
      std::vector<TAttemptRecord> updates = records->history(filter);
      if (!updates.empty()) lastUpdate = std::move(updates.front());
    }
    return lastUpdateText(newest.front(), lastUpdate);
  } catch (const std::exception&) {
    // The store is refused at Start, where it is told; the rows stay quiet.
    store_.reset();
    return {};
  }
}

namespace {

std::string localMinute(const TAttemptRecord& record) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(record.started.time_since_epoch());
  return QDateTime::fromMSecsSinceEpoch(ms.count()).toLocalTime().toString("yyyy-MM-dd HH:mm").toStdString();
}

}  // namespace

std::string lastUpdateText(const TAttemptRecord& newest, const std::optional<TAttemptRecord>& lastUpdate) {
  const std::string outcome(resultWord(newest.status));
  // A logger without firmware: that is what the bench must know first.
  if (newest.status != 0 && newest.state == TLoggerState::Erased)
    return localMinute(newest) + " (" + outcome + ", " + std::string(loggerStateWord(newest.state)) + ")";
  if (!lastUpdate) return "- (" + outcome + " " + localMinute(newest) + ")";
  std::string text = localMinute(*lastUpdate);
  if (!lastUpdate->firmware.empty()) text += ", " + lastUpdate->firmware;
  if (newest.status != 0) text += " (then " + outcome + ")";
  return text;
}

}  // namespace kelvry
