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

// The journal. An attempt is written at its start, before the erase and at
// its end, each time with a higher revision, so that a killed program
// leaves a row that says how far it got; the state says what the attempt
// left on the logger, and the firmware what it runs now, which is what
// "which loggers still run V2.88" asks. Rows written before the journal get
// both from what they hold: the start of the programming is the report's
// line "Update ..." (the choice of the image, sent right before the
// erase), a start command was sent for statuses 21 and 45.
constexpr std::string_view kJournal = R"(
ALTER TABLE attempts ADD COLUMN logger_state TEXT NOT NULL DEFAULT 'unchanged';
ALTER TABLE attempts ADD COLUMN firmware TEXT NOT NULL DEFAULT '';
ALTER TABLE attempts ADD COLUMN image_version TEXT NOT NULL DEFAULT '';
ALTER TABLE attempts ADD COLUMN revision INTEGER NOT NULL DEFAULT 1;
ALTER TABLE attempts ADD COLUMN process TEXT NOT NULL DEFAULT '';
UPDATE attempts SET logger_state = CASE
  WHEN status = 0 AND after_version <> '' THEN 'updated'
  WHEN status IN (21, 45) THEN 'programmed'
  WHEN report LIKE '%
Update %' THEN 'erased'
  ELSE 'unchanged' END;
UPDATE attempts SET firmware = CASE logger_state
  WHEN 'updated' THEN after_version
  WHEN 'unchanged' THEN before_version
  ELSE '' END;
UPDATE attempts SET logger_key = 'port:' || station || ':' || port WHERE usb_serial = '';
CREATE INDEX attempts_by_station_status ON attempts (station, status);
)";

// Every filter of a history reads only the rows it asks for: a logger's
// serial, a port, the firmware a logger runs after the attempt, the state
// it was left in, a result's statuses, each with the start time after it
// so that the newest come first without a sort.
constexpr std::string_view kFilterIndexes = R"(
CREATE INDEX attempts_by_serial ON attempts (usb_serial, started_at);
CREATE INDEX attempts_by_port ON attempts (port, started_at);
CREATE INDEX attempts_by_firmware ON attempts (firmware, started_at);
CREATE INDEX attempts_by_state ON attempts (logger_state, started_at);
CREATE INDEX attempts_by_status ON attempts (status, started_at);
)";

}  // namespace

const std::vector<std::string_view>& schemaSteps() {
  static const std::vector<std::string_view> steps = {kAttemptsTable, kLatestPerLoggerIndex, kJournal,
                                                      kFilterIndexes};
  return steps;
}

int currentSchemaVersion() { return static_cast<int>(schemaSteps().size()); }

}  // namespace kelvry
