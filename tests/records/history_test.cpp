// History and "latest" in both engines from one set of attempts, and the
// history's cells, JSON lines and CSV.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sqlite3.h>

#include <functional>
#include <memory>

#include "records/history_cells.h"
#include "records/history_csv.h"
#include "records/record_fields.h"
#include "records/history_json.h"
#include "records/postgres_connection.h"
#include "records/postgres_records.h"
#include "records/result_words.h"
#include "records/sqlite_records.h"
#include "sample_records.h"
#include "test_server.h"
#include "tests/support/temp_folder.h"

namespace kelvry {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Three loggers over three days: A updated to V2.92 after a failure, B
// still on V2.88 after a cancel, C read for its identity only; one logger
// on a plain serial port, known by its port.
TAttemptRecord attempt(const std::string& serial, const char* started, int status, const std::string& after,
                       const std::string& port = "/dev/ttyUSB0") {
  auto record = test::fullRecord(serial, started);
  record.status = status;
  record.port = port;
  record.after.version = after;
  record.after.loggerClass = after.empty() ? "" : "Kelvry";
  record.state = after.empty() ? TLoggerState::Unchanged : TLoggerState::Updated;
  record.firmware = after.empty() ? record.before.version : after;
  return record;
}

std::vector<TAttemptRecord> attempts() {
  return {
      attempt("A", "2026-12-01T09:00:00.000Z", 44, ""),
      attempt("A", "2026-12-02T09:00:00.000Z", 0, "V2.92"),
      attempt("B", "2026-12-01T10:00:00.000Z", 20, "", "/dev/ttyUSB1"),
      attempt("C", "2026-12-03T08:00:00.000Z", 70, "", "/dev/ttyUSB1"),
      attempt("", "2026-12-03T09:00:00.000Z", 0, "V2.92", "/dev/ttyS0"),
  };
}

std::vector<std::string> serials(const std::vector<TAttemptRecord>& records) {
  std::vector<std::string> texts;
  for (const auto& record : records) texts.push_back(record.usb.serial + "@" + utcText(record.started).substr(8, 2));
  return texts;
}

class HistoryTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "sqlite") {
      store_ = std::make_unique<TSqliteRecords>(folder_ / "records.sqlite");
    } else {
      const auto server = test::testServer();
      database_ = server.freshDatabase();
      store_ = std::make_unique<TPostgresRecords>(server.uri(database_));
    }
    for (const auto& record : attempts()) store_->add(record);
  }
  void TearDown() override {
    store_.reset();
    std::filesystem::remove_all(folder_);
  }
  // The filter that `narrow` sets.
  std::vector<std::string> asked(const std::function<void(THistoryFilter&)>& narrow = {}) {
    THistoryFilter filter;
    if (narrow) narrow(filter);
    return serials(store_->history(filter));
  }

  // What the server's connection for this case's store is doing.
  std::string readerState() const {
    if (database_.empty()) return {};
    const auto rows = TPostgresConnection(test::testServer().adminAddress(database_))
                          .rows("SELECT state FROM pg_stat_activity WHERE datname = $1 AND pid <> pg_backend_pid() "
                                "AND backend_type = 'client backend'",
                                {database_});
    return rows.size() == 1 ? rows[0][0] : "connections: " + std::to_string(rows.size());
  }

  std::filesystem::path folder_ = test::makeTempFolder("kelvry-history-");
  std::string database_;
  std::unique_ptr<IRecordStore> store_;
};

TEST_P(HistoryTest, ListsAttemptsNewestFirstNarrowedByEachFilter) {
  EXPECT_THAT(asked(), ElementsAre("@03", "C@03", "A@02", "B@01", "A@01"));
  EXPECT_THAT(asked([](THistoryFilter& f) { f.serial = "A"; }), ElementsAre("A@02", "A@01"));
  EXPECT_THAT(asked([](THistoryFilter& f) { f.port = "/dev/ttyUSB1"; }), ElementsAre("C@03", "B@01"));
  EXPECT_THAT(asked([](THistoryFilter& f) { f.since = test::utc("2026-12-02"); }), ElementsAre("@03", "C@03", "A@02"));
  EXPECT_THAT(asked([](THistoryFilter& f) { f.firmware = "V2.88"; }), ElementsAre("C@03", "B@01", "A@01"));
  EXPECT_THAT(asked([](THistoryFilter& f) { f.firmware = "2.92"; }), ElementsAre("@03", "A@02"));
  EXPECT_THAT(asked([](THistoryFilter& f) { f.result = "ok"; }), ElementsAre("@03", "A@02"));
  EXPECT_THAT(asked([](THistoryFilter& f) { f.result = "failed"; }), ElementsAre("A@01"));
  EXPECT_THAT(asked([](THistoryFilter& f) { f.result = "cancelled"; }), ElementsAre("B@01"));
  EXPECT_THAT(asked([](THistoryFilter& f) { f.result = "info"; }), ElementsAre("C@03"));
  EXPECT_THAT(asked([](THistoryFilter& f) { f.serial = "A"; f.result = "ok"; }), ElementsAre("A@02"));
  EXPECT_THAT(asked([](THistoryFilter& f) { f.serial = "nobody"; }), ElementsAre());
  EXPECT_THROW(asked([](THistoryFilter& f) { f.result = "maybe"; }), std::invalid_argument);
}

TEST_P(HistoryTest, LatestGivesEachLoggerItsLastAttemptThenFilters) {
  EXPECT_THAT(asked([](THistoryFilter& f) { f.latest = true; }), ElementsAre("@03", "C@03", "A@02", "B@01"));
  // Which loggers still run V2.88? A ran it once, but no longer.
  EXPECT_THAT(asked([](THistoryFilter& f) { f.firmware = "V2.88"; f.latest = true; }), ElementsAre("C@03", "B@01"));
  EXPECT_THAT(asked([](THistoryFilter& f) { f.serial = "A"; f.latest = true; }), ElementsAre("A@02"));
  EXPECT_THAT(asked([](THistoryFilter& f) { f.result = "failed"; f.latest = true; }), ElementsAre());
}

// Each filter alone and together, with the attempts that sit exactly on a
// boundary: --since and --until both take the attempt started at their
// time.
TEST_P(HistoryTest, FiltersKeepTheirBoundariesInATable) {
  const struct {
    const char* what;
    std::function<void(THistoryFilter&)> narrow;
    std::vector<std::string> kept;
  } cases[] = {
      {"since, an attempt exactly at it", [](THistoryFilter& f) { f.since = test::utc("2026-12-02T09:00"); },
       {"@03", "C@03", "A@02"}},
      {"since, a millisecond after it", [](THistoryFilter& f) { f.since = test::utc("2026-12-02T09:00:00.001"); },
       {"@03", "C@03"}},
      {"until, an attempt exactly at it", [](THistoryFilter& f) { f.until = test::utc("2026-12-02T09:00"); },
       {"A@02", "B@01", "A@01"}},
      {"until, a millisecond before it", [](THistoryFilter& f) { f.until = test::utc("2026-12-02T08:59:59.999"); },
       {"B@01", "A@01"}},
      {"since and until on one attempt",
       [](THistoryFilter& f) { f.since = f.until = test::utc("2026-12-01T10:00"); }, {"B@01"}},
      {"until before since", [](THistoryFilter& f) {
         f.since = test::utc("2026-12-03");
         f.until = test::utc("2026-12-02");
       }, {}},
      {"until a day, its first millisecond only", [](THistoryFilter& f) { f.until = test::utc("2026-12-01"); }, {}},
      {"until with a serial", [](THistoryFilter& f) {
         f.serial = "A";
         f.until = test::utc("2026-12-01T09:00");
       }, {"A@01"}},
      {"until with latest: loggers whose last attempt was by then", [](THistoryFilter& f) {
         f.latest = true;
         f.until = test::utc("2026-12-02T12:00");
       }, {"A@02", "B@01"}},
      {"port", [](THistoryFilter& f) { f.port = "/dev/ttyS0"; }, {"@03"}},
      {"port by another of its names", [](THistoryFilter& f) {
         f.port = "ttyS0";
         f.otherPortNames = {"ttyS0", "/dev/ttyS0"};
       }, {"@03"}},
      {"port and result", [](THistoryFilter& f) {
         f.port = "/dev/ttyUSB1";
         f.result = "info";
       }, {"C@03"}},
      {"firmware and until", [](THistoryFilter& f) {
         f.firmware = "V2.92";
         f.until = test::utc("2026-12-03T08:00");
       }, {"A@02"}},
  };
  for (const auto& c : cases) EXPECT_EQ(asked(c.narrow), c.kept) << c.what;
}

// Rows are handed out as they are read, not gathered first: the first one
// reaches the caller while the server is still sending the rest.
TEST_P(HistoryTest, HandsEachRowOverBeforeTheLastIsRead) {
  if (GetParam() != "postgresql") GTEST_SKIP() << "SQLite's reading is shown by the command line's memory limit";
  // More than the sockets between server and client hold: the server
  // waits to send the rest until the client takes it.
  for (int i = 0; i < 600; ++i) {
    auto record = attempt("BIG" + std::to_string(i), "2026-11-01T00:00:00.000Z", 0, "V2.92");
    record.started += std::chrono::seconds(i);
    record.report.assign(50, std::string(1000, 'r'));
    store_->add(record);
  }
  std::string state;
  size_t handed = 0;
  store_->streamHistory({}, [&](const THistoryRow&) {
    if (handed++ == 0) state = readerState();
  });
  EXPECT_EQ(state, "active") << "the query had ended before the first row was handed";
  EXPECT_EQ(handed, 605u);
}

// A caller that stops at a row stops the reading; the store stays usable.
TEST_P(HistoryTest, ACallerThatStopsLeavesTheStoreUsable) {
  struct TEnough {};
  size_t handed = 0;
  EXPECT_THROW(store_->streamHistory({}, [&](const THistoryRow&) {
    ++handed;
    throw TEnough{};
  }),
               TEnough);
  EXPECT_EQ(handed, 1u);
  EXPECT_EQ(asked().size(), 5u);
  store_->add(attempt("D", "2026-12-04T08:00:00.000Z", 0, "V2.92"));
  EXPECT_EQ(asked().front(), "D@04");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, HistoryTest, ::testing::Values("sqlite", "postgresql"));

// Each filter is served by an index: asking for one logger among a million
// records reads that logger's rows, not the table.
TEST(HistoryIndexes, EveryFilterHasAnIndex) {
  const auto folder = test::makeTempFolder("kelvry-history-plan-");
  const auto path = folder / "records.sqlite";
  TSqliteRecords{path};
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
  const struct {
    const char* what;
    std::function<void(THistoryFilter&)> narrow;
    const char* index;
  } cases[] = {
      {"serial", [](THistoryFilter& f) { f.serial = "FT1"; }, "attempts_by_serial"},
      {"port", [](THistoryFilter& f) { f.port = "/dev/ttyUSB0"; }, "attempts_by_port"},
      {"firmware", [](THistoryFilter& f) { f.firmware = "V2.88"; }, "attempts_by_firmware"},
      {"result", [](THistoryFilter& f) { f.result = "cancelled"; }, "attempts_by_status"},
      {"since", [](THistoryFilter& f) { f.since = test::utc("2026-12-01"); }, "attempts_by_time"},
      {"until", [](THistoryFilter& f) { f.until = test::utc("2026-12-01"); }, "attempts_by_time"},
      {"latest", [](THistoryFilter& f) { f.latest = true; }, "attempts_latest_per_logger"},
  };
  for (const auto& c : cases) {
    THistoryFilter filter;
    c.narrow(filter);
    const TSqlQuery query = historyQuery(filter, TPlaceholders::Question);
    sqlite3_stmt* plan = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + query.sql).c_str(), -1, &plan, nullptr), SQLITE_OK);
    for (size_t i = 0; i < query.parameters.size(); ++i) {
      const int index = static_cast<int>(i + 1);
      if (const auto* number = std::get_if<int64_t>(&query.parameters[i])) {
        sqlite3_bind_int64(plan, index, *number);
      } else {
        sqlite3_bind_text(plan, index, std::get<std::string>(query.parameters[i]).c_str(), -1, SQLITE_TRANSIENT);
      }
    }
    std::string steps;
    while (sqlite3_step(plan) == SQLITE_ROW)
      steps += std::string(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))) + "\n";
    sqlite3_finalize(plan);
    EXPECT_THAT(steps, HasSubstr(c.index)) << c.what;
    if (!filter.latest) {
      EXPECT_THAT(steps, Not(HasSubstr("SCAN a\n"))) << c.what << ": every row read\n" << steps;
    }
  }
  sqlite3_close(db);
  std::filesystem::remove_all(folder);
}

TEST(HistoryOutput, CellsMatchTheirHeaders) {
  const auto record = attempt("A", "2026-12-02T09:00:00.456Z", 0, "V2.92");
  EXPECT_EQ(historyCells(record).size(), historyHeaders().size());
  EXPECT_THAT(historyCells(record), ElementsAre("2026-12-02 09:00:00", "/dev/ttyUSB0", "A", "Kelvry V2.88",
                                                "Kelvry V2.92", "Kelvry V2.92 PR56", "ok", "updated", "mara",
                                                "bench-3"));
  EXPECT_EQ(historyCells(attempt("B", "2026-12-01T10:00:00.000Z", 20, ""))[4], "");
}

TEST(HistoryOutput, JsonUsesTheKeysOfARunsResult) {
  const auto record = attempt("A", "2026-12-02T09:00:00.456Z", 44, "");
  const auto line = nlohmann::json::parse(historyJsonLine(record));
  EXPECT_EQ(line["id"], record.id);
  EXPECT_EQ(line["status"], 44);
  EXPECT_EQ(line["result"], "failed");
  EXPECT_EQ(line["imageSha256"], record.image.sha256);
  EXPECT_EQ(line["image"], "Kelvry V2.92 PR56");
  EXPECT_EQ(line["loggerBefore"], "Kelvry V2.88");
  EXPECT_TRUE(line["loggerAfter"].is_null());
  EXPECT_EQ(line["started"], "2026-12-02T09:00:00.456Z");
  EXPECT_EQ(line["usb"]["serial"], "A");
  EXPECT_DOUBLE_EQ(line["seconds"].get<double>(), 61.25);
  EXPECT_EQ(line["report"].size(), 3u);
  EXPECT_EQ(historyJsonLine(record).find('\n'), std::string::npos);
}

TEST(HistoryOutput, CsvQuotesAsRfc4180Says) {
  const struct {
    const char* field;
    const char* written;
  } cases[] = {{"plain", "plain"},
               {"", ""},
               {"a,b", "\"a,b\""},
               {"say \"hi\"", "\"say \"\"hi\"\"\""},
               {"two\nlines", "\"two\nlines\""},
               {"cr\rhere", "\"cr\rhere\""}};
  for (const auto& c : cases) EXPECT_EQ(csvField(c.field), c.written) << c.field;

  const std::string csv = historyCsv({attempt("A", "2026-12-02T09:00:00.000Z", 0, "V2.92")});
  EXPECT_TRUE(csv.starts_with("id,station,operator,program,started,ended,port,"));
  EXPECT_THAT(csv, HasSubstr(",ok,0,\"Update finished: \"\"V2.92\"\", all lines read back, commas, too\",1,61.250,"));
  EXPECT_THAT(csv, HasSubstr("\"Logger class: Kelvry\nVersion: V2.88\nProgramming line 1 of 512\",updated,V2.92,V2.92,1\r\n"));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\r'), 2);
}

// A text a spreadsheet would run as a formula is made plain text; our own
// numbers stay numbers.
TEST(HistoryOutput, CsvMakesFormulasHarmless) {
  const struct {
    const char* field;
    const char* written;
  } cases[] = {{"=HYPERLINK(\"http://x.example\",\"click\")", "\"'=HYPERLINK(\"\"http://x.example\"\",\"\"click\"\")\""},
               {"+SUM(1+1)", "\"'+SUM(1+1)\""},
               {"@SUM(1)", "\"'@SUM(1)\""},
               {"=1+1", "\"'=1+1\""},
               {"-2+3", "\"'-2+3\""},
               {"\tTAB", "\"'\tTAB\""},
               {"\rCR", "\"'\rCR\""},
               {"a=1+1", "a=1+1"},
               {"FT 1-2", "FT 1-2"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(csvTextField(c.field), c.written) << c.field;

  auto record = attempt("=HYPERLINK(\"http://x.example\")", "2026-12-02T09:00:00.000Z", 0, "V2.92");
  record.usb.product = "+SUM(1+1)";
  record.usb.maker = "@SUM(1)";
  record.operatorName = "=1+1";
  record.repeats = 2;
  const std::string row = historyCsvRow({record, false});
  EXPECT_THAT(row, HasSubstr(",\"'=1+1\","));
  EXPECT_THAT(row, HasSubstr(",\"'@SUM(1)\",\"'+SUM(1+1)\",\"'=HYPERLINK(\"\"http://x.example\"\")\","));
  EXPECT_THAT(row, HasSubstr(",no,ok,0,"));
  EXPECT_THAT(row, HasSubstr(",2,61.250,"));
  EXPECT_THAT(row, Not(HasSubstr(",=")));
  EXPECT_THAT(row, Not(HasSubstr(",+")));
  EXPECT_THAT(row, Not(HasSubstr(",@")));
}

// A record waiting in the queue for its server says so in every form.
TEST(HistoryOutput, AWaitingRecordIsMarkedInEveryForm) {
  const auto record = attempt("A", "2026-12-02T09:00:00.000Z", 0, "V2.92");
  EXPECT_EQ(historyCells(THistoryRow{record, true})[6], "ok (waiting)");
  EXPECT_EQ(historyCells(THistoryRow{record, false})[6], "ok");
  EXPECT_EQ(nlohmann::json::parse(historyJsonLine(THistoryRow{record, true}))["waiting"], true);
  EXPECT_EQ(nlohmann::json::parse(historyJsonLine(record))["waiting"], false);
  EXPECT_THAT(historyCsvHeader(), HasSubstr(",after_version,waiting,result,status,"));
  EXPECT_THAT(historyCsvRow({record, true}), HasSubstr(",V2.92,yes,ok,0,"));
}

// CSV and JSON come from one table of fields: every CSV column and every
// JSON key is one of its rows, in its order.
TEST(HistoryOutput, CsvAndJsonShowTheSameFields) {
  const auto record = attempt("A", "2026-12-02T09:00:00.000Z", 0, "V2.92");
  const auto line = nlohmann::json::parse(historyJsonLine(record));
  size_t columns = 0;
  for (const auto& field : recordFields()) {
    if (!field.csvName.empty()) ++columns;
    if (field.jsonKey.empty()) continue;
    const std::string key(field.jsonKey);
    const auto slash = key.find('/');
    const auto& value = slash == std::string::npos ? line[key] : line[key.substr(0, slash)][key.substr(slash + 1)];
    EXPECT_FALSE(value.is_null() && !field.nullWhenEmpty) << key;
  }
  const std::string header = historyCsvHeader();
  EXPECT_EQ(static_cast<size_t>(std::count(header.begin(), header.end(), ',')) + 1, columns);
  EXPECT_EQ(line.size(), 26u);  // top-level keys: usb, before and after hold their fields
}

TEST(ResultWords, NameEveryStatusOnce) {
  EXPECT_EQ(resultWord(0), "ok");
  EXPECT_EQ(resultWord(70), "info");
  EXPECT_EQ(resultWord(20), "cancelled");
  EXPECT_EQ(resultWord(21), "cancelled");
  EXPECT_EQ(resultWord(kStatusRunning), "running");
  EXPECT_EQ(resultWord(kStatusInterrupted), "interrupted");
  for (const int status : {1, 10, 30, 44, 47, 48, 80}) EXPECT_EQ(resultWord(status), "failed") << status;
  EXPECT_THAT(resultWords(), ElementsAre("ok", "info", "cancelled", "running", "interrupted", "failed"));
}

}  // namespace
}  // namespace kelvry
