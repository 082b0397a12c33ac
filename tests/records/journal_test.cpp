// The journal in both engines: a newer revision of an attempt replaces an
// older one and never the other way; attempts left running by a program
// that is gone are closed as interrupted; the state and the firmware a
// logger was left with answer "which loggers run V2.88" and "which wait
// erased"; an old store's rows get both from what they hold.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "first_schema_rows.h"
#include "records/interrupted_attempts.h"
#include "records/postgres_connection.h"
#include "records/postgres_records.h"
#include "records/process_token.h"
#include "records/queued_records.h"
#include "records/schema_steps.h"
#include "records/sqlite_header.h"
#include "records/sqlite_records.h"
#include "sample_records.h"
#include "test_server.h"
#include "tests/support/temp_folder.h"

namespace kelvry {
namespace {

using ::testing::UnorderedElementsAre;

// A process token no process on this machine has: a number above Linux's
// highest (2^22) that is no multiple of 4, as every Windows process id is.
constexpr const char* kGoneProcess = "4194305:1";

// One attempt as the journal writes it.
TAttemptRecord entry(const std::string& serial, int status, TLoggerState state, const std::string& firmware,
                     int revision = 1) {
  auto record = test::fullRecord(serial);
  record.status = status;
  record.state = state;
  record.firmware = firmware;
  record.revision = revision;
  if (state != TLoggerState::Updated) record.after = {};
  return record;
}

class JournalTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { store_ = open(); }
  void TearDown() override {
    store_.reset();
    std::filesystem::remove_all(folder_);
  }

  std::unique_ptr<IRecordStore> open() {
    if (GetParam() == "sqlite") return std::make_unique<TSqliteRecords>(folder_ / "records.sqlite");
    if (database_.empty()) database_ = server_.freshDatabase();
    return std::make_unique<TPostgresRecords>(server_.uri(database_));
  }

  std::vector<TAttemptRecord> all(const std::function<void(THistoryFilter&)>& narrow = {}) {
    THistoryFilter filter;
    if (narrow) narrow(filter);
    return store_->history(filter);
  }

  std::vector<std::string> serials(const std::function<void(THistoryFilter&)>& narrow) {
    std::vector<std::string> texts;
    for (const auto& record : all(narrow)) texts.push_back(record.usb.serial);
    return texts;
  }

  test::TTestServer server_ = GetParam() == "sqlite" ? test::TTestServer{} : test::testServer();
  std::string database_;
  std::filesystem::path folder_ = test::makeTempFolder("kelvry-journal-");
  std::unique_ptr<IRecordStore> store_;
};

TEST_P(JournalTest, ANewerRevisionReplacesTheAttemptAndAnOlderOneNever) {
  const auto started = entry("J1", kStatusRunning, TLoggerState::Unchanged, "V2.88", 1);
  auto erasing = started;
  erasing.state = TLoggerState::Erased;
  erasing.firmware.clear();
  erasing.revision = 2;
  auto ended = entry("J1", 0, TLoggerState::Updated, "V2.92", 3);
  ended.id = started.id;

  store_->add(erasing);
  store_->add(started);  // the writer's thread may bring the start late
  EXPECT_EQ(all(), std::vector{erasing});
  store_->add(ended);
  store_->add(erasing);  // a delivery that comes again
  EXPECT_EQ(all(), std::vector{ended});
}

TEST_P(JournalTest, ClosesTheAttemptsOfAGoneProcessOnThisStationOnly) {
  auto killed = entry("KILLED", kStatusRunning, TLoggerState::Erased, "");
  killed.process = kGoneProcess;
  auto alive = entry("ALIVE", kStatusRunning, TLoggerState::Erased, "");
  alive.process = thisProcessToken();
  auto elsewhere = entry("ELSEWHERE", kStatusRunning, TLoggerState::Unchanged, "V2.88");
  elsewhere.process = kGoneProcess;
  elsewhere.station = "bench-4";
  auto done = entry("DONE", 0, TLoggerState::Updated, "V2.92");
  done.process = kGoneProcess;
  for (const auto& record : {killed, alive, elsewhere, done}) store_->add(record);

  EXPECT_EQ(closeInterruptedAttempts(*store_, "bench-3"), 1u);
  EXPECT_EQ(closeInterruptedAttempts(*store_, "bench-3"), 0u);

  std::map<std::string, TAttemptRecord> bySerial;
  for (const auto& record : all()) bySerial[record.usb.serial] = record;
  EXPECT_EQ(bySerial["KILLED"], interruptedAttempt(killed));
  EXPECT_EQ(bySerial["KILLED"].status, kStatusInterrupted);
  EXPECT_EQ(bySerial["KILLED"].state, TLoggerState::Erased);  // as its last entry left it
  EXPECT_EQ(bySerial["ALIVE"], alive);
  EXPECT_EQ(bySerial["ELSEWHERE"], elsewhere);
  EXPECT_EQ(bySerial["DONE"], done);
  EXPECT_EQ(serials([](THistoryFilter& f) { f.result = "interrupted"; }), std::vector<std::string>{"KILLED"});
  EXPECT_THAT(serials([](THistoryFilter& f) { f.result = "running"; }), UnorderedElementsAre("ALIVE", "ELSEWHERE"));
  EXPECT_TRUE(serials([](THistoryFilter& f) { f.result = "failed"; }).empty());
}

// Each logger's last attempt, one per way an attempt can leave a logger.
TEST_P(JournalTest, FirmwareAndStateTellWhatEachLoggerRunsNow) {
  auto interrupted = entry("INTERRUPTED", kStatusInterrupted, TLoggerState::Erased, "");
  for (const auto& record : {
           entry("READBACK", 44, TLoggerState::Erased, ""),          // read-back failed after the erase
           entry("UNPLUGGED", 11, TLoggerState::Erased, ""),         // pulled mid-update
           entry("WRONGCLASS", 45, TLoggerState::Programmed, "V2.92"),
           entry("CANCELLEDLATE", 21, TLoggerState::Programmed, "V2.92"),
           entry("UPDATED", 0, TLoggerState::Updated, "V2.92"),
           entry("NOIMAGE", 47, TLoggerState::Unchanged, "V2.88"),
           entry("CANCELLED", 20, TLoggerState::Unchanged, "V2.88"),
           interrupted,
       })
    store_->add(record);
  const auto latest = [](const std::string& firmware, std::optional<TLoggerState> state) {
    return [=](THistoryFilter& f) {
      f.latest = true;
      f.firmware = firmware;
      f.state = state;
    };
  };
  EXPECT_THAT(serials(latest("V2.88", {})), UnorderedElementsAre("NOIMAGE", "CANCELLED"));
  EXPECT_THAT(serials(latest("2.92", {})), UnorderedElementsAre("WRONGCLASS", "CANCELLEDLATE", "UPDATED"));
  EXPECT_THAT(serials(latest("", TLoggerState::Erased)), UnorderedElementsAre("READBACK", "UNPLUGGED", "INTERRUPTED"));
  EXPECT_THAT(serials(latest("V2.92", TLoggerState::Programmed)), UnorderedElementsAre("WRONGCLASS", "CANCELLEDLATE"));
}

TEST_P(JournalTest, LoggersWithoutASerialAreKnownByStationAndPort) {
  auto here = entry("", 0, TLoggerState::Updated, "V2.92");
  auto there = entry("", 47, TLoggerState::Unchanged, "V2.88");
  there.station = "bench-4";
  there.started += std::chrono::hours(1);
  store_->add(here);
  store_->add(there);
  EXPECT_EQ(all([](THistoryFilter& f) { f.latest = true; }).size(), 2u);
  EXPECT_EQ(loggerKey(here), "port:bench-3:/dev/ttyUSB0");
}

// The first release's rows: the state from the status and the report.
TEST_P(JournalTest, AnOldStoreGetsStateAndFirmwareFromWhatItsRowsHold) {
  store_.reset();
  auto updated = test::fullRecord("OLDUPDATED");
  auto erased = entry("OLDERASED", 44, TLoggerState::Erased, "");
  erased.report = {"Start update at port /dev/ttyUSB0", "Update Kelvry V2.92, PR56, BL3.0",
                   "Aborted because programming error at line 17 !"};
  auto programmed = entry("OLDPROGRAMMED", 45, TLoggerState::Programmed, "");
  auto refused = entry("OLDREFUSED", 47, TLoggerState::Unchanged, "V2.88");
  refused.report = {"Start update at port /dev/ttyUSB0", "Check Kelvry V2.92, PR56, BL3.0"};
  auto plain = entry("", 47, TLoggerState::Unchanged, "V2.88");
  const std::vector<TAttemptRecord> old = {updated, erased, programmed, refused, plain};

  if (GetParam() == "sqlite") {
    const auto path = folder_ / "records.sqlite";
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    const std::string setUp = std::string(schemaSteps()[0]) + std::string(schemaSteps()[1]) +
                              "PRAGMA application_id = " + std::to_string(kRecordsApplicationId) +
                              "; PRAGMA user_version = 2;";
    ASSERT_EQ(sqlite3_exec(db, setUp.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(test::writeFirstSchemaRows(path, old));
  } else {
    database_ = server_.freshDatabase();
    TPostgresConnection db(server_.uri(database_));
    db.execute("CREATE TABLE kelvry_meta (schema_version INTEGER NOT NULL); INSERT INTO kelvry_meta VALUES (2);" +
               std::string(schemaSteps()[0]) + std::string(schemaSteps()[1]));
    for (const auto& record : old)
      db.rows(test::firstSchemaInsertSql(TPlaceholders::Dollar), test::firstSchemaValues(record));
  }
  store_ = open();

  std::map<std::string, TAttemptRecord> bySerial;
  for (const auto& record : all()) bySerial[record.usb.serial] = record;
  EXPECT_EQ(bySerial["OLDUPDATED"], test::asUpgraded(updated, TLoggerState::Updated, "V2.92"));
  EXPECT_EQ(bySerial["OLDERASED"], test::asUpgraded(erased, TLoggerState::Erased, ""));
  EXPECT_EQ(bySerial["OLDPROGRAMMED"], test::asUpgraded(programmed, TLoggerState::Programmed, ""));
  EXPECT_EQ(bySerial["OLDREFUSED"], test::asUpgraded(refused, TLoggerState::Unchanged, "V2.88"));
  // Two benches' loggers on plain ports are two loggers from now on.
  auto elsewhere = plain;
  elsewhere.id = newRecordId();
  elsewhere.station = "bench-4";
  elsewhere.started += std::chrono::hours(1);
  store_->add(elsewhere);
  EXPECT_THAT(serials([](THistoryFilter& f) {
              f.latest = true;
              f.serial = "";
              f.port = "/dev/ttyUSB0";
              f.firmware = "V2.88";
            }),
            UnorderedElementsAre("", "", "OLDREFUSED"));
}

INSTANTIATE_TEST_SUITE_P(Engines, JournalTest, ::testing::Values("sqlite", "postgresql"));

// A queue hands a server what it held when the delivery began; a newer
// revision written meanwhile stays queued for the next delivery.
TEST(JournalQueue, ANewerRevisionWrittenDuringADeliveryStaysQueued) {
  const auto folder = test::makeTempFolder("kelvry-journal-queue-");
  {
    TSqliteRecords queue(folder / "queue.sqlite");
    auto record = entry("Q1", kStatusRunning, TLoggerState::Erased, "", 2);
    queue.add(record);
    const auto delivering = queue.oldest(10);
    auto ended = entry("Q1", 0, TLoggerState::Updated, "V2.92", 3);
    ended.id = record.id;
    queue.add(ended);
    queue.remove(delivering.at(0).id, delivering.at(0).revision);
    EXPECT_EQ(queue.oldest(10), std::vector{ended});
    queue.remove(ended.id, ended.revision);
    EXPECT_EQ(queue.count(), 0u);
  }
  std::filesystem::remove_all(folder);
}

// A server holds an attempt of this station as running, and the program
// that wrote it is gone: the next queue for that server closes it.
TEST(JournalQueue, ClosesTheServersAttemptsOfAGoneProcessOfThisStation) {
  const auto server = test::testServer();
  const auto address = server.uri(server.freshDatabase());
  auto killed = entry("SERVERKILLED", kStatusRunning, TLoggerState::Erased, "", 2);
  killed.station = stationName();
  killed.process = kGoneProcess;
  TPostgresRecords(address).add(killed);

  const auto folder = test::makeTempFolder("kelvry-journal-queue-");
  {
    TQueuedRecords queued(address, folder, std::chrono::seconds(60));
    queued.close(std::chrono::seconds(60));
  }
  EXPECT_EQ(TPostgresRecords(address).history({}), std::vector{interruptedAttempt(killed)});
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kelvry
