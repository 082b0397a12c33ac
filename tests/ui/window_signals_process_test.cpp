// The real kelvry-update --bench ended by a signal while it updates a
// virtual logger, as a logout, a closed terminal or Ctrl-C ends it: the
// update is cancelled at its next exchange, the logger's attempt is kept
// with the state it was left in, the case report is written and says the
// case was stopped, and the program exits with 128 + the signal's number,
// also when a second signal follows the first.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "records/history_filter.h"
#include "records/sqlite_records.h"

namespace kelvry {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The window program offscreen, with settings, data and runtime folders of
// the test's own.
class TWindowProcess {
public:
  // `inChild` runs in the new process before the program starts.
  TWindowProcess(const QString& folder, const QStringList& arguments, std::function<void()> inChild = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      const QString path = folder + "/" + QString(variable).toLower();
      QDir().mkpath(path);
      QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      environment.insert(variable, path);
    }
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    if (inChild) process_.setChildProcessModifier(inChild);
    process_.start(KELVRY_UPDATE_WINDOW, arguments);
    process_.waitForStarted();
    id_ = process_.processId();
  }

  ~TWindowProcess() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished();
  }

  // Whether `ready` held before `bound` passed, while the program ran.
  bool runsUntil(const std::function<bool()>& ready, std::chrono::seconds bound) {
    const auto end = Clock::now() + bound;
    while (Clock::now() < end && process_.state() == QProcess::Running) {
      if (ready()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

  void send(int signal) { ::kill(static_cast<pid_t>(id_), signal); }
  // Also once the process has ended.
  qint64 processId() const { return id_; }

  bool endsWithin(std::chrono::seconds bound) {
    return process_.waitForFinished(static_cast<int>(std::chrono::milliseconds(bound).count()));
  }
  // -1 when a signal ended the process instead of the program itself.
  int exitCode() const { return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1; }
  std::string output() { return process_.readAll().toStdString(); }

private:
  QProcess process_;
  qint64 id_ = 0;
};

QString textOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The per-logger report files the bench writes as the lines come.
bool aReportHolds(const QString& folder, const QString& line) {
  const QDir dir(folder);
  for (const QString& name : dir.entryList({"*.log"}, QDir::Files))
    if (textOf(dir.filePath(name)).contains(line)) return true;
  return false;
}

std::vector<TAttemptRecord> attemptsIn(const QString& store) {
  std::vector<TAttemptRecord> attempts;
  TSqliteRecords(store.toStdString(), TStoreAccess::Read)
      .streamHistory(THistoryFilter{}, [&](const THistoryRow& row) { attempts.push_back(row.record); });
  return attempts;
}

struct TSignalCase {
  const char* name;
  std::vector<int> sent;  // a moment apart; the first decides
};

void PrintTo(const TSignalCase& c, std::ostream* out) { *out << c.name; }

class WindowSignals : public ::testing::TestWithParam<TSignalCase> {};

TEST_P(WindowSignals, TheBenchCancelsItsUpdateWritesItsRecordsAndExits) {
  const QTemporaryDir folder;
  const QString logs = folder.filePath("logs");
  const QString store = folder.filePath("records.sqlite");
  // The second virtual logger is plugged in seconds later: the signal
  // comes before it, so the case has the one logger being updated.
  TWindowProcess window(folder.path(),
                        {"--bench", "--simulate", "2", "--yes", "--log-dir", logs, "--records", store});
  ASSERT_TRUE(window.runsUntil([&] { return aReportHolds(logs, "-> Progress "); }, 60s)) << window.output();

  const auto signalled = Clock::now();
  for (size_t i = 0; i < GetParam().sent.size(); ++i) {
    // A later signal comes while the first one's ending runs (it takes
    // some ten milliseconds here).
    if (i > 0) std::this_thread::sleep_for(2ms);
    window.send(GetParam().sent[i]);
  }
  ASSERT_TRUE(window.endsWithin(60s)) << "still running a minute after the signal";
  EXPECT_LT(Clock::now() - signalled, 20s);
  const std::string output = window.output();
  EXPECT_EQ(window.exitCode(), 128 + GetParam().sent.front()) << output;

  const QStringList cases = QDir(logs).entryList({"case_*.txt"}, QDir::Files);
  ASSERT_EQ(cases.size(), 1) << QDir(logs).entryList().join(' ').toStdString();
  const QString report = textOf(QDir(logs).filePath(cases.front()));
  EXPECT_TRUE(report.contains("Z (stopped)\n")) << report.toStdString();
  EXPECT_TRUE(report.contains("Program: kelvry-update ")) << report.toStdString();
  EXPECT_TRUE(report.contains("Loggers: 1, succeeded 0, failed 0, cancelled 1\n")) << report.toStdString();
  EXPECT_TRUE(report.contains("  Result: 20 Process cancelled!\n")) << report.toStdString();
  EXPECT_TRUE(aReportHolds(logs, "Result: 20 Process cancelled!\n")) << "the logger's own report is whole";

  const std::vector<TAttemptRecord> attempts = attemptsIn(store);
  ASSERT_EQ(attempts.size(), 1u);
  const TAttemptRecord& attempt = attempts.front();
  EXPECT_TRUE(attempt.process.starts_with(std::to_string(window.processId()) + ":")) << attempt.process;
  EXPECT_NE(attempt.status, kStatusRunning) << "the attempt is closed, not left running";
  EXPECT_EQ(attempt.status, 20) << attempt.resultText;
  EXPECT_EQ(attempt.resultText, "Process cancelled!");
  // Cancelled while programming: erased, waiting in its bootloader.
  EXPECT_EQ(attempt.state, TLoggerState::Erased);
  EXPECT_TRUE(attempt.firmware.empty()) << attempt.firmware;
  EXPECT_EQ(output.find("Error"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, WindowSignals,
    ::testing::Values(TSignalCase{"Term", {SIGTERM}}, TSignalCase{"Int", {SIGINT}}, TSignalCase{"Hup", {SIGHUP}},
                      TSignalCase{"Quit", {SIGQUIT}}, TSignalCase{"TermThenInt", {SIGTERM, SIGINT}},
                      TSignalCase{"HupTwice", {SIGHUP, SIGHUP}}),
    [](const ::testing::TestParamInfo<TSignalCase>& test) { return std::string(test.param.name); });

// Started under nohup, the bench goes on when its terminal closes; other
// signals still end it well.
TEST(WindowSignalsIgnored, AHangUpIgnoredFromTheStartStaysIgnored) {
  const QTemporaryDir folder;
  const QString logs = folder.filePath("logs");
  TWindowProcess window(folder.path(),
                        {"--bench", "--simulate", "2", "--yes", "--log-dir", logs, "--records",
                         folder.filePath("records.sqlite")},
                        [] { ::signal(SIGHUP, SIG_IGN); });
  ASSERT_TRUE(window.runsUntil([&] { return aReportHolds(logs, "-> Progress "); }, 60s)) << window.output();
  window.send(SIGHUP);
  EXPECT_FALSE(window.endsWithin(1s)) << window.output();
  window.send(SIGTERM);
  ASSERT_TRUE(window.endsWithin(60s));
  EXPECT_EQ(window.exitCode(), 128 + SIGTERM) << window.output();
}

}  // namespace
}  // namespace kelvry
