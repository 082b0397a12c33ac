// The queue in front of a department's server: records reach the server
// exactly once whatever the server does, a later run delivers what an
// earlier one left, and closing waits no longer than it is told.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "records/open_record_store.h"
#include "records/history_incomplete.h"
#include "records/postgres_connection.h"
#include "records/postgres_records.h"
#include "records/queue_file.h"
#include "records/queued_records.h"
#include "records/record_store_error.h"
#include "records/sqlite_records.h"
#include "sample_records.h"
#include "test_server.h"
#include "tests/support/temp_folder.h"
#include "unwritable_path.h"
#include "writer_processes.h"

namespace kelvry {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::chrono::seconds kGenerous{60};

class QueuedRecordsTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::vector<TAttemptRecord> onServer(const std::string& address) const {
    return TPostgresRecords(address).history({});
  }

  test::TTestServer server_ = test::testServer();
  std::string database_ = server_.freshDatabase();
  std::filesystem::path folder_ = test::makeTempFolder("kelvry-queue-");
};

// "A@02" for logger A's attempt on the 2nd, with a "w" when it waits.
std::vector<std::string> shown(IRecordStore& store, const THistoryFilter& filter) {
  std::vector<std::string> rows;
  store.streamHistory(filter, [&](const THistoryRow& row) {
    rows.push_back(row.record.usb.serial + "@" + utcText(row.record.started).substr(8, 2) + (row.waiting ? "w" : ""));
  });
  return rows;
}

THistoryFilter asking(const std::string& serial, bool latest, std::optional<TUtcTime> until = {}) {
  THistoryFilter filter;
  filter.serial = serial;
  filter.latest = latest;
  filter.until = until;
  return filter;
}

TAttemptRecord attemptOn(const std::string& serial, const std::string& started) {
  return test::fullRecord(serial, started);
}

// Every id once, and as many as were written.
void expectEachOnce(const std::vector<TAttemptRecord>& records, size_t count) {
  std::set<std::string> ids;
  for (const auto& record : records) ids.insert(record.id);
  EXPECT_EQ(records.size(), count);
  EXPECT_EQ(ids.size(), count);
}

TEST_F(QueuedRecordsTest, QueueFileIsNamedAfterTheServerWithoutItsPassword) {
  const auto path = queueFilePath(folder_, server_.uri(database_));
  // std::regex: GoogleTest's own on Windows knows no classes or counts.
  const std::string name = path.filename().string();
  EXPECT_TRUE(std::regex_match(name, std::regex("queue-[0-9a-f]{16}\\.sqlite"))) << name;
  const std::string otherPassword =
      "postgresql://" + server_.user + ":another-password@127.0.0.1:" + server_.port + "/" + database_;
  EXPECT_EQ(path, queueFilePath(folder_, otherPassword));
  EXPECT_NE(path, queueFilePath(folder_, server_.uri(server_.freshDatabase())));
}

TEST_F(QueuedRecordsTest, DeliversEveryRecordAndEmptiesTheQueue) {
  TQueuedRecords store(server_.uri(database_), folder_, kGenerous);
  for (int i = 0; i < 30; ++i) store.add(test::fullRecord("Q" + std::to_string(i)));
  store.close(kGenerous);
  EXPECT_EQ(store.pending(), 0u);
  expectEachOnce(onServer(server_.uri(database_)), 30);
  EXPECT_EQ(store.name(), server_.uri(database_).replace(server_.uri(database_).find(server_.password),
                                                         server_.password.size(), "****"));
}

TEST_F(QueuedRecordsTest, ARecordDeliveredButStillQueuedAfterACrashIsKeptOnce) {
  // A run that stopped between the server's insert and the queue's delete.
  const TAttemptRecord delivered = test::fullRecord("CRASH1");
  const TAttemptRecord waiting = test::fullRecord("LEFT1");
  {
    TSqliteRecords queue(queueFilePath(folder_, server_.uri(database_)));
    queue.add(delivered);
    queue.add(waiting);
  }
  TPostgresRecords(server_.uri(database_)).add(delivered);

  TQueuedRecords store(server_.uri(database_), folder_, kGenerous);
  store.close(kGenerous);
  EXPECT_EQ(store.pending(), 0u);
  const auto all = onServer(server_.uri(database_));
  expectEachOnce(all, 2);
}

TEST_F(QueuedRecordsTest, ClosingWithTheServerAwayWaitsAsToldAndKeepsTheRecordsForTheNextRun) {
  // Port 1: nothing listens there, so every attempt fails at once.
  const std::string away = "postgresql://" + server_.user + ":" + server_.password + "@127.0.0.1:1/" + database_;
  {
    TQueuedRecords store(away, folder_, std::chrono::milliseconds(500));
    for (int i = 0; i < 3; ++i) store.add(test::fullRecord("AWAY" + std::to_string(i)));
    store.close(std::chrono::milliseconds(300));
    EXPECT_EQ(store.pending(), 3u);
    EXPECT_THAT(store.deliveryProblem(), HasSubstr("cannot be reached"));
    EXPECT_THAT(store.deliveryProblem(), Not(HasSubstr(server_.password)));
  }
  TSqliteRecords left(queueFilePath(folder_, away));
  EXPECT_EQ(left.count(), 3u);
}

TEST_F(QueuedRecordsTest, ANewStoreOnTheSameServerDeliversWhatEarlierRunsLeft) {
  {
    TSqliteRecords queue(queueFilePath(folder_, server_.uri(database_)));
    for (int i = 0; i < 5; ++i) queue.add(test::fullRecord("EARLIER" + std::to_string(i)));
  }
  TQueuedRecords store(server_.uri(database_), folder_, kGenerous);
  store.add(test::fullRecord("NOW"));
  store.close(kGenerous);
  expectEachOnce(onServer(server_.uri(database_)), 6);
}

TEST_F(QueuedRecordsTest, AServerThatRefusesIsToldAtOpening) {
  TPostgresRecords{server_.uri(database_)};
  TPostgresConnection(server_.uri(database_)).execute("UPDATE kelvry_meta SET schema_version = 999");
  EXPECT_THROW(TQueuedRecords(server_.uri(database_), folder_, kGenerous), TRecordStoreRefusal);
}

TEST_F(QueuedRecordsTest, ARefusedLoginOrAMissingDatabaseIsToldAtOpening) {
  TStoreOptions options;
  options.queueFolder = folder_;
  const std::string wrongPassword =
      "postgresql://" + server_.user + ":Wr0ngXq7@127.0.0.1:" + server_.port + "/" + database_;
  for (const auto& address : {wrongPassword, server_.uri("no_such_records")}) {
    try {
      openRecordStore(address, options);
      ADD_FAILURE() << address << " was opened";
    } catch (const TRecordStoreRefusal& refusal) {
      EXPECT_THAT(refusal.what(), HasSubstr("The records server postgresql://" + server_.user + ":****@127.0.0.1:"));
      EXPECT_THAT(refusal.what(), Not(HasSubstr("Wr0ngXq7")));
    }
  }
}

TEST_F(QueuedRecordsTest, AQueueThatCannotBeWrittenIsRefusedAtOpening) {
  TStoreOptions options;
  options.queueFolder = folder_;
  const auto queue = queueFilePath(folder_, server_.uri(database_));
  TSqliteRecords{queue};  // an earlier run's
  // The folder first: a read-only file opened leaves SQLite's files beside
  // it, through which the queue takes writes again.
  int tried = 0;
  for (const auto& locked : {folder_, queue}) {
    if (!test::makeUnwritable(locked)) {
      test::makeWritable(locked);
      continue;
    }
    ++tried;
    try {
      openRecordStore(server_.uri(database_), options);
      ADD_FAILURE() << "a queue in " << locked << " was opened";
    } catch (const TRecordStoreRefusal& refusal) {
      EXPECT_THAT(refusal.what(),
                  HasSubstr("The records file " + queue.string() + " is refused: it cannot be written"));
    }
    test::makeWritable(locked);
  }
  if (tried == 0) GTEST_SKIP() << "nothing here stops this user from writing";
}

// Benches that start at once on one server share its new queue: each is let in.
TEST_F(QueuedRecordsTest, ProcessesOpeningANewQueueAtOnceAreAllLetIn) {
  constexpr int kRounds = 12;
  constexpr int kProcesses = 5;
  std::string refusals;
  for (int round = 0; round < kRounds; ++round) {
    const auto queueFolder = folder_ / ("round" + std::to_string(round));
    std::vector<test::TWriterProcess> writers;
    const auto errors = [&](int i) { return folder_ / ("errors-" + std::to_string(round) + "-" + std::to_string(i)); };
    for (int i = 0; i < kProcesses; ++i) {
      const std::string tag = "r" + std::to_string(round) + "p" + std::to_string(i);
      writers.push_back(
          test::startWriter({server_.uri(database_), "1", tag, queueFolder.string()}, errors(i).string()));
    }
    for (int i = 0; i < kProcesses; ++i) {
      // 4: the queue still held a record when the writer left, another
      // writer's, added after its own went; that one delivers it.
      const int status = test::waitForWriter(writers[static_cast<size_t>(i)]);
      if (status == 0 || status == 4) continue;
      std::ifstream in(errors(i));
      refusals += "exit " + std::to_string(status) + ": " + std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
    }
  }
  EXPECT_EQ(refusals, "");
  expectEachOnce(onServer(server_.uri(database_)), kRounds * kProcesses);
}

// Records the server does not have yet are part of its history on this
// bench, in their place and marked. A server that takes no inserts keeps
// them waiting here while it answers queries.
TEST_F(QueuedRecordsTest, HistoryShowsTheWaitingRecordsAmongTheServersMarked) {
  {
    TPostgresRecords server(server_.uri(database_));
    server.add(attemptOn("A", "2026-12-01T09:00:00.000Z"));
    server.add(attemptOn("B", "2026-12-03T09:00:00.000Z"));
  }
  TPostgresConnection(server_.adminAddress(database_)).execute("REVOKE INSERT ON attempts FROM " + server_.user);
  TQueuedRecords store(server_.uri(database_), folder_, kGenerous);
  store.add(attemptOn("A", "2026-12-02T09:00:00.000Z"));
  store.add(attemptOn("B", "2026-12-02T10:00:00.000Z"));
  store.add(attemptOn("C", "2026-12-04T09:00:00.000Z"));
  EXPECT_EQ(store.pending(), 3u);

  EXPECT_EQ(shown(store, {}), (std::vector<std::string>{"C@04w", "B@03", "B@02w", "A@02w", "A@01"}));
  // Each logger's last attempt, wherever it is: A's waits, B's is kept.
  EXPECT_EQ(shown(store, asking("", true)), (std::vector<std::string>{"C@04w", "B@03", "A@02w"}));
  EXPECT_EQ(shown(store, asking("A", false)), (std::vector<std::string>{"A@02w", "A@01"}));
  EXPECT_EQ(shown(store, asking("B", true)), (std::vector<std::string>{"B@03"}));
  EXPECT_EQ(shown(store, asking("", false, test::utc("2026-12-02T09:00"))), (std::vector<std::string>{"A@02w", "A@01"}));
  store.close(std::chrono::milliseconds(0));
}

// A server that does not answer: the waiting records are what there is,
// and the caller hears that the answer is not whole.
TEST_F(QueuedRecordsTest, HistoryWithTheServerAwayHandsTheWaitingRecordsThenSaysSo) {
  const std::string away = "postgresql://" + server_.user + ":" + server_.password + "@127.0.0.1:1/" + database_;
  TQueuedRecords store(away, folder_, std::chrono::milliseconds(300));
  store.add(attemptOn("A", "2026-12-01T09:00:00.000Z"));
  store.add(attemptOn("A", "2026-12-02T09:00:00.000Z"));
  store.add(attemptOn("B", "2026-12-01T10:00:00.000Z"));
  for (const auto& [filter, expected] : std::vector<std::pair<THistoryFilter, std::vector<std::string>>>{
           {asking("", false), {"A@02w", "B@01w", "A@01w"}},
           {asking("", true), {"A@02w", "B@01w"}},
           {asking("B", false), {"B@01w"}}}) {
    std::vector<std::string> handed;
    bool told = false;
    try {
      store.streamHistory(filter, [&](const THistoryRow& row) {
        handed.push_back(row.record.usb.serial + "@" + utcText(row.record.started).substr(8, 2) + "w");
        EXPECT_TRUE(row.waiting);
      });
    } catch (const THistoryIncomplete& incomplete) {
      told = true;
      EXPECT_THAT(incomplete.what(), HasSubstr("cannot be reached"));
      EXPECT_THAT(incomplete.what(), Not(HasSubstr(server_.password)));
    }
    EXPECT_TRUE(told) << "an incomplete history looked whole";
    EXPECT_EQ(handed, expected);
  }
  store.close(std::chrono::milliseconds(0));
}

// A server of its own, stopped in the middle of a run and started again.
class QueuedRecordsRestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "the server's script is a Linux program: the restart is tried on Linux";
#endif
    ASSERT_EQ(script("start"), 0);
    server_ = test::readTestServer(serverFolder_.string());
    database_ = server_.freshDatabase();
  }
  void TearDown() override {
    script("stop");
    std::filesystem::remove_all(folder_);
  }
  int script(const std::string& command) const {
    return std::system((std::string(KELVRY_POSTGRES_SCRIPT) + " " + command + " " + serverFolder_.string()).c_str());
  }

  std::filesystem::path folder_ = test::makeTempFolder("kelvry-restart-");
  std::filesystem::path serverFolder_ = folder_ / "server";
  test::TTestServer server_;
  std::string database_;
};

TEST_F(QueuedRecordsRestartTest, EveryRecordArrivesExactlyOnceWhenTheServerStopsAndStartsAgain) {
  TQueuedRecords store(server_.uri(database_), folder_ / "queue", kGenerous);
  int written = 0;
  const auto writeSome = [&] {
    for (int i = 0; i < 20; ++i) store.add(test::fullRecord("R" + std::to_string(written++)));
  };
  writeSome();
  ASSERT_EQ(script("halt"), 0);
  writeSome();  // the caller goes on while the server is away
  EXPECT_GT(store.pending(), 0u);
  ASSERT_EQ(script("resume"), 0);
  writeSome();
  store.close(kGenerous);
  EXPECT_EQ(store.pending(), 0u);
  expectEachOnce(TPostgresRecords(server_.uri(database_)).history({}), 60);
}

TEST_F(QueuedRecordsRestartTest, HistoryWhileTheServerIsAwayShowsTheQueueThenAllOnceItIsBack) {
  TQueuedRecords store(server_.uri(database_), folder_ / "queue", kGenerous);
  store.add(attemptOn("KEPT", "2026-12-01T09:00:00.000Z"));
  store.close(kGenerous);
  ASSERT_EQ(script("halt"), 0);
  TQueuedRecords later(server_.uri(database_), folder_ / "queue", std::chrono::milliseconds(300));
  later.add(attemptOn("LATE", "2026-12-02T09:00:00.000Z"));
  std::vector<std::string> rows;
  EXPECT_THROW(later.streamHistory({}, [&](const THistoryRow& row) { rows.push_back(row.record.usb.serial); }),
               THistoryIncomplete);
  EXPECT_EQ(rows, std::vector<std::string>{"LATE"});
  ASSERT_EQ(script("resume"), 0);
  later.close(kGenerous);
  EXPECT_EQ(later.pending(), 0u);
  TQueuedRecords back(server_.uri(database_), folder_ / "queue", kGenerous);
  EXPECT_EQ(shown(back, {}), (std::vector<std::string>{"LATE@02", "KEPT@01"}));
  back.close(kGenerous);
}

}  // namespace
}  // namespace kelvry
