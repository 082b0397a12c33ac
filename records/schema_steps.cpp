#include "records/schema_steps.h"

namespace kelvry {

namespace {

// Times are UTC text (utc_text.h) and every text column is NOT NULL with ''
// for "not known", so that both engines compare alike.
constexpr std::string_view kAttemptsTable = R"(
CREATE TABLE attempts (
  id TEXT PRIMARY KEY,
  station TEXT NOT NULL,
  operator_name TEXT NOT NULL,
  program_version TEXT NOT NULL,
  started_at TEXT NOT NULL,
  ended_at TEXT NOT NULL,
  port TEXT NOT NULL,
  usb_vendor_id TEXT NOT NULL,
  usb_product_id TEXT NOT NULL,
  usb_maker TEXT NOT NULL,
  usb_product TEXT NOT NULL,
  usb_serial TEXT NOT NULL,
  logger_key TEXT NOT NULL,
  before_class TEXT NOT NULL,
  before_version TEXT NOT NULL,
  before_platform TEXT NOT NULL,
  before_print TEXT NOT NULL,
  before_update_data TEXT NOT NULL,
  image_name TEXT NOT NULL,
  image_sha256 TEXT NOT NULL,
  update_file TEXT NOT NULL,
  after_class TEXT NOT NULL,
  after_version TEXT NOT NULL,
  status INTEGER NOT NULL,
  result_text TEXT NOT NULL,
  repeats INTEGER NOT NULL,
  duration_ms BIGINT NOT NULL,
  report TEXT NOT NULL
);
CREATE INDEX attempts_by_time ON attempts (started_at);
)";

// "Which loggers still run V2.88" asks for every logger's last attempt:
// this index answers it without reading every row.
constexpr std::string_view kLatestPerLoggerIndex = R"(
CREATE INDEX attempts_latest_per_logger ON attempts (logger_key, started_at);
)";

// Every filter of a history reads only the rows it asks for: a logger's
// serial, a port, the firmware a logger runs after the attempt (the
// expression the query compares, word for word), a result's statuses, each
// with the start time after it so that the newest come first without a
// sort. "IF NOT EXISTS" lets this step run wherever it stands among the
// others.
constexpr std::string_view kFilterIndexes = R"(
CREATE INDEX IF NOT EXISTS attempts_by_serial ON attempts (usb_serial, started_at);
CREATE INDEX IF NOT EXISTS attempts_by_port ON attempts (port, started_at);
CREATE INDEX IF NOT EXISTS attempts_by_firmware ON attempts
  ((CASE WHEN after_version <> '' THEN after_version ELSE before_version END), started_at);
CREATE INDEX IF NOT EXISTS attempts_by_status ON attempts (status, started_at);
)";

}  // namespace

const std::vector<std::string_view>& schemaSteps() {
  static const std::vector<std::string_view> steps = {kAttemptsTable, kLatestPerLoggerIndex, kFilterIndexes};
  return steps;
}

int currentSchemaVersion() { return static_cast<int>(schemaSteps().size()); }

}  // namespace kelvry
