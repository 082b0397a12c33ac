// The same case of virtual loggers through the command line's --bench and
// through the bench window: both drive one bench case, so both leave the
// same files and the same records, apart from times, port names and the
// program's name.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "records/attempt_record.h"
#include "records/open_record_store.h"

namespace kelvry::test {
namespace {

using namespace std::chrono_literals;

QString readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What must agree: times, durations, port names and the program's name set
// aside.
QString comparable(QString text) {
  text.replace(QRegularExpression("\\d{4}-\\d\\d-\\d\\dT[\\d:.]+Z"), "<time>");
  text.replace(QRegularExpression("duration [\\d:]+"), "duration <d>");
  text.replace(QRegularExpression("/dev/pts/\\d+"), "<port>");
  text.replace(QRegularExpression("Program: kelvry-update(-cli)? "), "Program: ");
  text.replace(QRegularExpression("Duration: [\\d:]+"), "Duration: <d>");
  text.replace(QRegularExpression("^\\d\\d-\\d\\d-\\d\\d ", QRegularExpression::MultilineOption), "");
  return text;
}

struct TCaseLeft {
  QString caseReport;
  QStringList reportFiles;  // comparable, sorted
  std::vector<std::string> records;
};

TCaseLeft whatIsLeft(const QString& folder) {
  TCaseLeft left;
  const QDir dir(folder);
  const QStringList cases = dir.entryList({"case_*.txt"}, QDir::Files);
  if (cases.size() == 1) left.caseReport = comparable(readAll(dir.filePath(cases.front())));
  for (const QString& name : dir.entryList({"*.log"}, QDir::Files))
    left.reportFiles << comparable(readAll(dir.filePath(name)));
  left.reportFiles.sort();
  auto store = openRecordStore(dir.filePath("records.sqlite").toStdString());
  for (const TAttemptRecord& r : store->history({})) {
    left.records.push_back(std::to_string(r.status) + " " + std::string(loggerStateWord(r.state)) + " " + r.firmware +
                           " " + r.image.name + " " + r.image.version + " " + r.image.sha256 + " " +
                           r.before.version + " -> " + r.after.version + " " + r.resultText);
  }
  std::ranges::sort(left.records);
  return left;
}

QStringList caseArguments(const QString& folder) {
  return {"--bench", "--simulate", "2", "--yes", "--log-dir", folder, "--records", folder + "/records.sqlite"};
}

TEST(FrontEnds, TheSameCaseLeavesTheSameFilesAndRecordsFromTheCommandLineAndTheWindow) {
  const QTemporaryDir home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
  environment.insert("XDG_DATA_HOME", home.filePath("data"));
  environment.insert("QT_QPA_PLATFORM", "offscreen");

  const QString cliFolder = home.filePath("cli");
  QProcess cli;
  cli.setProcessEnvironment(environment);
  cli.start(KELVRY_UPDATE_CLI, caseArguments(cliFolder));
  ASSERT_TRUE(cli.waitForFinished(120'000));
  ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

  // The window stays open when its case is complete: it is closed once the
  // case report holds the end.
  const QString windowFolder = home.filePath("window");
  QProcess window;
  window.setProcessEnvironment(environment);
  window.start(KELVRY_UPDATE_WINDOW, caseArguments(windowFolder));
  ASSERT_TRUE(window.waitForStarted());
  const bool ended = QTest::qWaitFor(
      [&] {
        const QStringList cases = QDir(windowFolder).entryList({"case_*.txt"}, QDir::Files);
        return cases.size() == 1 && readAll(QDir(windowFolder).filePath(cases.front())).contains("\nLogger 2: ");
      },
      120'000);
  window.terminate();  // ends as a logout would: what it holds is written first
  window.waitForFinished(60'000);
  ASSERT_TRUE(ended) << window.readAllStandardError().toStdString();

  const TCaseLeft fromCli = whatIsLeft(cliFolder);
  const TCaseLeft fromWindow = whatIsLeft(windowFolder);
  EXPECT_TRUE(fromCli.caseReport.contains("Loggers: 2, succeeded 2, failed 0\n")) << fromCli.caseReport.toStdString();
  EXPECT_EQ(fromWindow.caseReport.toStdString(), fromCli.caseReport.toStdString());
  ASSERT_EQ(fromCli.reportFiles.size(), 2);
  EXPECT_EQ(fromWindow.reportFiles.join("\n---\n").toStdString(), fromCli.reportFiles.join("\n---\n").toStdString());
  ASSERT_EQ(fromCli.records.size(), 2u);
  EXPECT_EQ(fromWindow.records, fromCli.records);
}

}  // namespace
}  // namespace kelvry::test
