#include "million_records.h"

#include <sqlite3.h>

#include "records/record_columns.h"
#include "records/record_origin.h"
#include "records/sqlite_records.h"
#include "records/utc_text.h"

namespace kelvry::bench {

std::string benchSerial(int logger) { return "FT" + std::to_string(100000 + logger); }

TAttemptRecord benchRecord(int logger, int attempt) {
  TAttemptRecord r;
  r.id = newRecordId();
  r.station = "bench-" + std::to_string(logger % 12);
  r.operatorName = "mara";
  r.programVersion = "1.0.0";
  r.started = *parseUtcText("2020-01-01") + std::chrono::minutes(attempt * kLoggers + logger);
  r.ended = r.started + std::chrono::seconds(61);
  r.port = "/dev/ttyUSB" + std::to_string(logger % 64);
  r.usb = {"0403", "6001", "FTDI", "FT232R USB UART", benchSerial(logger)};
  r.before = {"Kelvry", "V2.88", "15", "PR56", "update 3"};
  r.image = {"Kelvry V2.92 PR56", std::string(64, 'a'), "", "V2.92"};
  r.after = {"Kelvry", attempt % 7 ? "V2.92" : ""};
  r.status = attempt % 7 ? 0 : 44;
  // Every seventh attempt failed its read-back after the erase.
  r.state = attempt % 7 ? TLoggerState::Updated : TLoggerState::Erased;
  r.firmware = attempt % 7 ? "V2.92" : "";
  r.resultText = "Update finished";
  r.duration = std::chrono::seconds(61);
  r.report = {"Logger class: Kelvry", "Version: V2.88"};
  return r;
}

// The store's own insert, in one transaction, as no bench would write but
// as a year of a department's benches leaves the file.
void makeMillionRecords(const std::filesystem::path& path) {
  if (std::filesystem::exists(path)) return;
  TSqliteRecords{path};
  sqlite3* db = nullptr;
  sqlite3_open(path.string().c_str(), &db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, insertRecordSql(TPlaceholders::Question).c_str(), -1, &insert, nullptr);
  for (int attempt = 0; attempt < kAttemptsPerLogger; ++attempt)
    for (int logger = 0; logger < kLoggers; ++logger) {
      const auto values = recordValues(benchRecord(logger, attempt));
      for (size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        if (const auto* number = std::get_if<int64_t>(&values[i]))
          sqlite3_bind_int64(insert, index, *number);
        else
          sqlite3_bind_text(insert, index, std::get<std::string>(values[i]).c_str(), -1, SQLITE_TRANSIENT);
      }
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace kelvry::bench
