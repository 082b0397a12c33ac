// The real kelvry-update-cli keeping its records: a bench of virtual
// loggers into an SQLite file and into the tests' PostgreSQL server, then
// --history shows them; a refused store stops the run before any logger
// is touched; a server that is away keeps the records queued; a password
// is never printed.

#include <gtest/gtest.h>

#include <csignal>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "tests/cli/cli_process.h"
#include "tests/cli/qt_printers.h"
#include "records/sqlite_records.h"
#include "tests/records/sample_records.h"
#include "tests/records/test_server.h"
#include "tests/records/unwritable_path.h"

namespace kelvry {
namespace {

using namespace std::chrono_literals;

class CliRecords : public ::testing::TestWithParam<std::string> {
 protected:
  // The store of the case's engine, new and empty.
  QString store() {
    if (GetParam() == "sqlite") return folder_.filePath("line-2.sqlite");
    return QString::fromStdString(server_.uri(server_.freshDatabase()));
  }
  QString password() const { return QString::fromStdString(server_.password); }

  test::TCliProcess cli_;
  QTemporaryDir folder_;
  test::TTestServer server_ = test::testServer();
};

TEST_P(CliRecords, ABenchKeepsEveryLoggerAndHistoryLatestShowsThem) {
  const QString records = store();
  const test::TCliRun bench =
      cli_.run({"--bench", "--simulate", "3", "--yes", "--records", records, "--operator", "mara"}, 120s);
  ASSERT_TRUE(bench.finished);
  EXPECT_EQ(bench.exitCode, 0) << bench.err.toStdString();
  EXPECT_FALSE(bench.err.contains("wait for delivery")) << bench.err.toStdString();

  const test::TCliRun latest = cli_.run({"--history", "--latest", "--records", records});
  EXPECT_EQ(latest.exitCode, 0) << latest.err.toStdString();
  const QStringList rows = latest.outLines();
  ASSERT_EQ(rows.size(), 4) << latest.out.toStdString();
  EXPECT_TRUE(QRegularExpression(R"(^Started \(UTC\) +Port +Serial +Before +After +Image +Result +State +Operator +Station$)")
                  .match(rows[0])
                  .hasMatch())
      << rows[0].toStdString();
  for (int i = 1; i < 4; ++i) {
    // The virtual loggers run V2.88 and get the image's V2.92.
    EXPECT_TRUE(rows[i].contains("Kelvry Series V2.88  Kelvry Series V2.92  Kelvry V2.92")) << rows[i].toStdString();
    EXPECT_TRUE(QRegularExpression(R"(  ok +updated +mara +\S+$)").match(rows[i]).hasMatch()) << rows[i].toStdString();
  }

  // The port as an update takes it: "pts/3" is /dev/pts/3.
  const QRegularExpressionMatch port = QRegularExpression(R"(  /dev/(\S+)  )").match(rows[1]);
  ASSERT_TRUE(port.hasMatch()) << rows[1].toStdString();
  const test::TCliRun onePort = cli_.run({"--history", "--records", records, "--port", port.captured(1)});
  EXPECT_EQ(onePort.exitCode, 0) << onePort.err.toStdString();
  ASSERT_EQ(onePort.outLines().size(), 2) << onePort.out.toStdString();
  EXPECT_TRUE(onePort.outLines()[1].contains("/dev/" + port.captured(1) + " ")) << onePort.out.toStdString();

  const test::TCliRun json = cli_.run({"--history", "--records", records, "--json", "--result", "ok"});
  EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
  ASSERT_EQ(json.outLines().size(), 3);
  for (const QString& line : json.outLines()) {
    const auto record = nlohmann::json::parse(line.toStdString());
    EXPECT_EQ(record["status"], 0);
    EXPECT_EQ(record["imageSha256"].get<std::string>().size(), 64u);
    EXPECT_EQ(record["operator"], "mara");
    EXPECT_FALSE(record["report"].empty());
  }

  const test::TCliRun csv = cli_.run({"--history", "--records", records, "--csv", "--firmware", "V2.92"});
  EXPECT_EQ(csv.exitCode, 0) << csv.err.toStdString();
  EXPECT_EQ(csv.out.count("\r\n"), 4) << csv.out.toStdString();
  const test::TCliRun none = cli_.run({"--history", "--records", records, "--csv", "--firmware", "V2.88"});
  EXPECT_EQ(none.outLines().size(), 1) << "no logger runs V2.88: the header alone";

  for (const auto* run : {&bench, &latest, &json, &csv}) {
    EXPECT_FALSE(run->out.contains(password())) << run->out.toStdString();
    EXPECT_FALSE(run->err.contains(password())) << run->err.toStdString();
  }
}

// A run killed once the logger is erased (no handler runs for SIGKILL)
// leaves its attempt on record as erased with the image it was writing;
// the next look at the records on this station tells it as interrupted,
// and it is found among the erased loggers, not among those that run a
// version.
TEST_P(CliRecords, ARunKilledAfterTheEraseLeavesTheAttemptOnRecordAsErased) {
  const QString records = store();
  const test::TCliRun killed =
      cli_.runAndSignal({"--simulate", "--yes", "--records", records}, "Progress 2%", SIGKILL, 120s);
  EXPECT_LT(killed.signalToExit.count(), 10'000) << killed.out.toStdString();

  const test::TCliRun history = cli_.run({"--history", "--records", records, "--json"});
  EXPECT_EQ(history.exitCode, 0) << history.err.toStdString();
  ASSERT_EQ(history.outLines().size(), 1) << history.out.toStdString();
  const auto record = nlohmann::json::parse(history.outLines()[0].toStdString());
  EXPECT_EQ(record["result"], "interrupted");
  EXPECT_EQ(record["state"], "erased");
  EXPECT_TRUE(record["firmware"].is_null());
  EXPECT_EQ(record["imageVersion"], "V2.92");
  EXPECT_EQ(record["imageSha256"].get<std::string>().size(), 64u);
  EXPECT_EQ(record["loggerBefore"], "Kelvry Series V2.88");
  EXPECT_TRUE(record["loggerAfter"].is_null()) << "the new firmware never answered";

  const test::TCliRun erased = cli_.run({"--history", "--records", records, "--latest", "--state", "erased", "--json"});
  EXPECT_EQ(erased.outLines().size(), 1) << erased.out.toStdString();
  const test::TCliRun running = cli_.run({"--history", "--records", records, "--latest", "--firmware", "V2.92"});
  EXPECT_EQ(running.outLines().size(), 1) << "an erased logger runs no version: " << running.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothEngines, CliRecords, ::testing::Values("sqlite", "postgresql"));

TEST(CliRecordsStore, ARefusedStoreStopsTheRunBeforeAnyLoggerIsTouched) {
  test::TCliProcess cli;
  QTemporaryDir folder;
  const QString foreign = folder.filePath("notes.sqlite");
  {
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
  }
  const test::TCliRun run = cli.run({"--simulate", "--yes", "--records", foreign});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  ASSERT_EQ(run.errLines().size(), 1) << run.err.toStdString();
  EXPECT_EQ(run.errLines()[0], "kelvry-update-cli: --records: The records file " + foreign +
                                   " is refused: it is not an SQLite database.");
}

constexpr const char* kPasswordAdvice =
    "kelvry-update-cli: --records: the password in the address is seen by other users and kept in the shell's "
    "history; put it in the password file (~/.pgpass, on Windows %APPDATA%\\postgresql\\pgpass.conf), a service "
    "file or PGPASSWORD instead";

TEST(CliRecordsStore, ALoginOrDatabaseTheServerRefusesStopsTheRunBeforeAnyLoggerIsTouched) {
  test::TCliProcess cli;
  const test::TTestServer server = test::testServer();
  const std::string database = server.freshDatabase();
  const std::string at = "@127.0.0.1:" + server.port + "/";
  const struct {
    std::string address;
    std::string because;
  } cases[] = {
      {"postgresql://" + server.user + ":Wr0ng%2FXq7" + at + database,
       "is refused: it did not accept the login (connection to server at \"127.0.0.1\", port " + server.port +
           " failed: FATAL:  password authentication failed for user \"" + server.user + "\")."},
      {server.uri("no_such_records"), "is refused: its database does not exist ("},
  };
  for (const auto& c : cases) {
    const test::TCliRun run = cli.run({"--simulate", "--yes", "--records", QString::fromStdString(c.address)});
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    ASSERT_EQ(run.errLines().size(), 2) << run.err.toStdString();
    EXPECT_EQ(run.errLines()[0], kPasswordAdvice);
    EXPECT_TRUE(run.errLines()[1].startsWith("kelvry-update-cli: --records: The records server postgresql://" +
                                             QString::fromStdString(server.user) + ":****@127.0.0.1:"))
        << run.err.toStdString();
    EXPECT_TRUE(run.errLines()[1].contains(QString::fromStdString(c.because))) << run.err.toStdString();
    for (const char* secret : {"Wr0ng", "Xq7"}) EXPECT_FALSE(run.err.contains(secret)) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QString::fromStdString(server.password)));
  }
}

TEST(CliRecordsStore, EveryAddressFormReachesTheServerAndNoneBecomesAFile) {
  test::TCliProcess cli;
  const test::TTestServer server = test::testServer();
  const std::string database = server.freshDatabase();
  const std::string words = "host=127.0.0.1 port=" + server.port + " user=" + server.user + " password=" +
                            server.password + " dbname=" + database;
  const std::string upperScheme = "PostgreSQL://" + server.user + ":" + server.password + "@127.0.0.1:" +
                                  server.port + "/" + database;
  for (const auto& address : {words, upperScheme}) {
    const test::TCliRun run = cli.run({"--history", "--records", QString::fromStdString(address)});
    EXPECT_EQ(run.exitCode, 0) << address << ": " << run.err.toStdString();
    EXPECT_EQ(run.errLines(), QStringList{kPasswordAdvice}) << address;
    EXPECT_FALSE(run.err.contains(QString::fromStdString(server.password)));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(address))) << address << " became a file";
  }
  const test::TCliRun unreadable = cli.run({"--history", "--records", "postgresql:/db/records"});
  EXPECT_EQ(unreadable.exitCode, 2);
  ASSERT_EQ(unreadable.errLines().size(), 1) << unreadable.err.toStdString();
  EXPECT_TRUE(unreadable.errLines()[0].startsWith(
      "kelvry-update-cli: --records: The records location postgresql:/db/records is refused: it is neither a file "
      "name nor a server address libpq can read ("))
      << unreadable.err.toStdString();
  EXPECT_FALSE(QFile::exists("postgresql:")) << "a folder was made for it";
}

TEST(CliRecordsStore, AStoreThatIsNoFileCannotBeWrittenOrIsNotThereIsRefusedBeforeAnyLoggerIsTouched) {
  test::TCliProcess cli;
  QTemporaryDir folder;
  const QString readOnly = folder.filePath("read-only.sqlite");
  ASSERT_EQ(cli.run({"--history", "--records", readOnly}).exitCode, 2);  // not there yet: not made
  ASSERT_FALSE(QFile::exists(readOnly));
  ASSERT_EQ(cli.run({"--simulate", "--yes", "--records", readOnly}, 120s).exitCode, 0);
  if (!test::makeUnwritable(readOnly.toStdString())) {
    test::makeWritable(readOnly.toStdString());
    GTEST_SKIP() << "nothing here stops this user from writing a file";
  }
  const struct {
    QStringList arguments;
    QString said;
  } cases[] = {
      {{"--simulate", "--yes", "--records", readOnly},
       "The records file " + readOnly + " is refused: it cannot be written (it is marked read-only)."},
      {{"--simulate", "--yes", "--records", folder.path()},
       "The records file " + folder.path() + " is refused: it is a folder, not a file."},
      {{"--history", "--records", "/dev/null"},
       "The records file /dev/null is refused: it is a device or a pipe, not a regular file."},
      {{"--simulate", "--yes", "--records", "/dev/zero"},
       "The records file /dev/zero is refused: it is a device or a pipe, not a regular file."},
      {{"--history", "--records", folder.filePath("typo.sqlite")},
       "The records file " + folder.filePath("typo.sqlite") + " does not exist."},
  };
  for (const auto& c : cases) {
    const test::TCliRun run = cli.run(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_EQ(run.errLines(), QStringList{"kelvry-update-cli: --records: " + c.said});
  }
  // A read-only file is still read.
  EXPECT_EQ(cli.run({"--history", "--records", readOnly}).outLines().size(), 2);
  test::makeWritable(readOnly.toStdString());
  EXPECT_FALSE(QFile::exists(folder.filePath("typo.sqlite")));
  EXPECT_FALSE(QFile::exists("/dev/null-journal"));
}

TEST(CliRecordsStore, AServerAwayKeepsTheRecordQueuedAndSaysSoWithoutThePassword) {
  test::TCliProcess cli;
  const QString away = "postgresql://bench:Top%21Secret@127.0.0.1:1/records";
  const test::TCliRun run = cli.run({"--simulate", "--yes", "--records", away}, 120s);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  // How many wait, where, why the last try failed, and what happens next.
  EXPECT_TRUE(run.err.contains(QRegularExpression(
      "kelvry-update-cli: 1 record waits for delivery to postgresql://bench:\\*\\*\\*\\*@127\\.0\\.0\\.1:1/records "
      "\\(last try: [^\\n]+\\); the next run delivers them\n")))
      << run.err.toStdString();
  EXPECT_FALSE(run.err.contains("Top")) << run.err.toStdString();
  EXPECT_FALSE(run.out.contains("Top"));
  // The history shows what the queue holds, marked, and says it is not
  // the whole answer.
  const test::TCliRun history = cli.run({"--history", "--records", away});
  EXPECT_EQ(history.exitCode, 1);
  ASSERT_EQ(history.outLines().size(), 2) << history.out.toStdString();
  EXPECT_TRUE(history.outLines()[1].contains("  ok (waiting)  ")) << history.out.toStdString();
  EXPECT_TRUE(history.err.contains("\nkelvry-update-cli: --history: only the records waiting in this bench's queue "
                                   "are shown: The records server postgresql://bench:****@127.0.0.1:1/records "
                                   "cannot be reached"))
      << history.err.toStdString();
  EXPECT_FALSE(history.err.contains("Top")) << history.err.toStdString();
  const test::TCliRun json = cli.run({"--history", "--records", away, "--json"});
  EXPECT_EQ(json.exitCode, 1);
  ASSERT_EQ(json.outLines().size(), 1) << json.out.toStdString();
  EXPECT_EQ(nlohmann::json::parse(json.outLines()[0].toStdString())["waiting"], true);
}

// A department's server that takes TLS alone: reached with its certificate
// checked; an address whose host the certificate does not name is refused
// before any logger is touched, the password masked.
TEST(CliRecordsStore, AServerOverTlsIsReachedWithItsCertificateCheckedOrRefusedAtStart) {
  test::TCliProcess cli;
  const test::TTestServer server = test::testServer();
  const QString operatorName = "tls-" + QString::number(QDateTime::currentMSecsSinceEpoch());
  const QString trusted = QString::fromStdString(server.tlsAddress("localhost"));
  const test::TCliRun run = cli.run({"--simulate", "--yes", "--records", trusted, "--operator", operatorName});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.outLines().last(), "Update Kelvry V2.92 succesfully completed.");
  EXPECT_FALSE(run.err.contains("wait")) << run.err.toStdString();
  const test::TCliRun history = cli.run({"--history", "--json", "--records", trusted});
  EXPECT_EQ(history.exitCode, 0) << history.err.toStdString();
  EXPECT_TRUE(history.out.contains("\"" + operatorName + "\"")) << history.out.toStdString();

  const test::TCliRun mismatch =
      cli.run({"--simulate", "--yes", "--records", QString::fromStdString(server.tlsAddress("127.0.0.1"))});
  EXPECT_EQ(mismatch.exitCode, 2);
  EXPECT_TRUE(mismatch.out.isEmpty()) << mismatch.out.toStdString();
  ASSERT_FALSE(mismatch.errLines().isEmpty());
  EXPECT_TRUE(mismatch.errLines().last().startsWith("kelvry-update-cli: --records: The records server "))
      << mismatch.err.toStdString();
  EXPECT_TRUE(mismatch.errLines().last().contains(
      "is refused: its certificate is not trusted (connection to server at \"127.0.0.1\", port " +
      QString::fromStdString(server.port) + " failed: server certificate for \"localhost\""))
      << mismatch.err.toStdString();
  EXPECT_FALSE(mismatch.err.contains(QString::fromStdString(server.password))) << mismatch.err.toStdString();
}

// Records written straight into an SQLite file, for the history's cases.
class CliHistory : public ::testing::Test {
 protected:
  QString file() const { return folder_.filePath("records.sqlite"); }
  void keep(const std::vector<TAttemptRecord>& records) {
    TSqliteRecords store(file().toStdString());
    for (const auto& record : records) store.add(record);
  }

  test::TCliProcess cli_;
  QTemporaryDir folder_;
};

// A history far larger than the memory the program may take: it is printed
// as it is read, in every form.
TEST_F(CliHistory, ALargeHistoryIsPrintedWithinAMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit allows; the plain build runs this";
#endif
  constexpr int kRecords = 300;
  {
    TSqliteRecords store(file().toStdString());
    for (int i = 0; i < kRecords; ++i) {
      auto record = test::fullRecord("BIG" + std::to_string(i));
      record.report.assign(400, std::string(1000, 'r'));  // 400 kB each, 120 MB in all
      store.add(record);
    }
  }
  cli_.limitMemory(64L * 1024 * 1024);
  const test::TCliRun table = cli_.run({"--history", "--records", file()}, 120s);
  EXPECT_EQ(table.exitCode, 0) << table.err.toStdString();
  EXPECT_EQ(table.outLines().size(), kRecords + 1);
  const QString csvFile = folder_.filePath("history.csv");
  cli_.sendStdoutTo(csvFile);
  const test::TCliRun csv = cli_.run({"--history", "--records", file(), "--csv"}, 120s);
  EXPECT_EQ(csv.exitCode, 0) << csv.err.toStdString();
  EXPECT_GT(QFileInfo(csvFile).size(), 120LL * 1000 * 1000);
}

// What an operator or a logger typed reaches neither the terminal as a
// command nor a spreadsheet as a formula.
TEST_F(CliHistory, AnOperatorsControlCharactersAreShownAndFormulasAreDisarmed) {
  auto record = test::fullRecord("=HYPERLINK(\"http://x.example\",\"look\")");
  record.operatorName = "ma\x1b[2Jra\nnext";
  auto sum = test::fullRecord("+SUM(1+1)", "2026-12-09T10:00:00.000Z");
  sum.operatorName = "=1+1";
  sum.usb.maker = "@SUM(1)";
  keep({record, sum});

  const test::TCliRun table = cli_.run({"--history", "--records", file()});
  EXPECT_EQ(table.exitCode, 0) << table.err.toStdString();
  ASSERT_EQ(table.outLines().size(), 3) << table.out.toStdString();
  EXPECT_TRUE(table.outLines()[1].contains("ma\\x1b[2Jra\\x0anext")) << table.out.toStdString();
  EXPECT_FALSE(table.out.contains('\x1b'));

  const test::TCliRun csv = cli_.run({"--history", "--records", file(), "--csv"});
  EXPECT_EQ(csv.exitCode, 0) << csv.err.toStdString();
  EXPECT_TRUE(csv.out.contains(",\"'=HYPERLINK(\"\"http://x.example\"\",\"\"look\"\")\",")) << csv.out.toStdString();
  EXPECT_TRUE(csv.out.contains(",\"'=1+1\",")) << csv.out.toStdString();
  EXPECT_TRUE(csv.out.contains(",\"'@SUM(1)\",")) << csv.out.toStdString();
  EXPECT_TRUE(csv.out.contains(",\"'+SUM(1+1)\"\r\n") || csv.out.contains(",\"'+SUM(1+1)\",")) << csv.out.toStdString();
  EXPECT_FALSE(QRegularExpression(",[=+@]").match(csv.out).hasMatch()) << csv.out.toStdString();
}

// An update keeps its port as typed ("ttyUSB3"), a bench as the device
// ("/dev/ttyUSB3"): --port finds both under either name.
TEST_F(CliHistory, PortFindsTheAttemptsUnderEitherOfItsNames) {
  auto typed = test::fullRecord("A", "2026-12-01T09:00:00.000Z");
  typed.port = "ttyUSB3";
  auto device = test::fullRecord("B", "2026-12-02T09:00:00.000Z");
  device.port = "/dev/ttyUSB3";
  auto other = test::fullRecord("C", "2026-12-03T09:00:00.000Z");
  other.port = "/dev/ttyUSB30";
  keep({typed, device, other});
  for (const QString port : {"ttyUSB3", "/dev/ttyUSB3", " ttyUSB3 "}) {
    const test::TCliRun run = cli_.run({"--history", "--records", file(), "--port", port, "--csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.count("\r\n"), 3) << port.toStdString() << ":\n" << run.out.toStdString();
  }
}

// --until takes the attempt started at its time, as --since does.
TEST_F(CliHistory, UntilAndSinceTakeTheAttemptAtTheirTime) {
  keep({test::fullRecord("A", "2026-12-01T09:00:00.000Z"), test::fullRecord("B", "2026-12-02T09:00:00.000Z"),
        test::fullRecord("C", "2026-12-03T09:00:00.000Z")});
  const test::TCliRun until = cli_.run({"--history", "--records", file(), "--until", "2026-12-02T09:00", "--csv"});
  EXPECT_EQ(until.exitCode, 0) << until.err.toStdString();
  EXPECT_EQ(until.out.count("\r\n"), 3) << until.out.toStdString();
  const test::TCliRun both = cli_.run({"--history", "--records", file(), "--since", "2026-12-02T09:00", "--until",
                                       "2026-12-02T09:00", "--json"});
  ASSERT_EQ(both.outLines().size(), 1) << both.out.toStdString();
  EXPECT_EQ(nlohmann::json::parse(both.outLines()[0].toStdString())["usb"]["serial"], "B");
}

// A time the clock cannot hold is refused in one sentence, before the
// store is opened.
TEST_F(CliHistory, TimesOutsideTheYears2000To2199AreRefusedBeforeTheStoreIsRead) {
  const QString never = folder_.filePath("never/records.sqlite");
  for (const auto& [option, time] : std::vector<std::pair<QString, QString>>{
           {"--since", "2262-04-12"}, {"--since", "9999-12-31"}, {"--until", "9999-12-31"}, {"--until", "1999-12-31"}}) {
    const test::TCliRun run = cli_.run({"--history", "--records", never, option, time});
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    ASSERT_EQ(run.errLines().size(), 1) << run.err.toStdString();
    EXPECT_EQ(run.errLines()[0],
              "kelvry-update-cli: " + option + " needs a time from 2000-01-01 to 2199-12-31, not '" + time +
                  "' (see --help)");
    EXPECT_FALSE(QFileInfo::exists(never));
  }
}

TEST(CliRecordsStore, ARecordThatCannotBeWrittenIsToldAndExits81) {
  test::TCliProcess cli;
  QTemporaryDir folder;
  const QString file = folder.filePath("records.sqlite");
  // The file made whole first (its tables and indexes), then room for the
  // 32 kB shared-memory file SQLite keeps beside it, not for the attempt's
  // rows: the erase is never sent, and the attempt's failure is told once.
  TSqliteRecords{file.toStdString()};
  cli.limitFileSize(32 * 1024);
  const test::TCliRun run = cli.run({"--simulate", "--yes", "--records", file}, 120s);
  EXPECT_EQ(run.exitCode, 81) << run.err.toStdString();
  EXPECT_EQ(run.err.count("kelvry-update-cli: record for "), 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(" not written: The records file " + file)) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("The update could not be recorded: The records file " + file)) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("Aborted because the update could not be recorded! The logger was not erased."))
      << run.out.toStdString();
  EXPECT_FALSE(run.out.contains("Progress")) << run.out.toStdString();
}

}  // namespace
}  // namespace kelvry
