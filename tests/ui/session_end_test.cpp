// The windows when the session ends (a signal, a logout) while a question
// of theirs is open: nobody is there to answer it, so it goes, the update
// ends as the question's Yes would end it, and nothing else is asked or
// shown. The real programs ended by real signals are in
// window_signals_process_test.cpp.

#include <functional>
#include <ostream>
#include <string>

#include <QDialog>
#include <QMessageBox>

#include "tests/support/test_bench.h"
#include "tests/ui/bench_window_fixture.h"
#include "tests/ui/memory_logger_fixture.h"
#include "ui/session_end.h"

namespace kelvry::test {
namespace {

constexpr int kStatus = 143;

class MainWindowSessionEnd : public TMemoryLoggerWindowTest {};

TEST_F(MainWindowSessionEnd, WhileTheCloseQuestionIsOpenItGoesAndTheJobEndsWithTheWindow) {
  useLogger({});
  frmMain->show();
  frmMain->btnProg->click();
  ASSERT_TRUE(frmMain->isJobRunning());
  TSessionEnd ending({
      .window = frmMain.get(),
      .updating = [this] { return frmMain->isJobRunning(); },
      .endNow = [this] { frmMain->endSessionNow(); },
  });
  dialogs.answer = false;  // the user would keep the window; nobody answers
  dialogs.whileAsking = [&] { ending.end(kStatus); };

  frmMain->close();
  // No closing message after the question: nobody would close it.
  EXPECT_EQ(dialogs.events, (QStringList{"question: The update is not finished!\r\nDo you really close the program ?",
                                         "withdrawn"}));
  EXPECT_FALSE(frmMain->isJobRunning());
  EXPECT_FALSE(frmMain->isVisible());
  EXPECT_EQ(ending.exitStatus(0), kStatus);
}

class BenchSessionEnd : public TBenchWindowTest {
protected:
  TTestBench bench{makeTempFolder("kelvry-bench-ports-")};
};

// The two questions the bench asks while it updates.
struct TOpenQuestion {
  const char* name;
  std::function<void(TfrmBench&)> ask;
};

void PrintTo(const TOpenQuestion& question, std::ostream* out) { *out << question.name; }

class BenchSessionEndWhileAsking : public BenchSessionEnd, public testing::WithParamInterface<TOpenQuestion> {};

TEST_P(BenchSessionEndWhileAsking, TheQuestionGoesAndTheCaseEndsAsStopped) {
  const std::string port = bench.plug("ttyUSB0");
  setup.arguments.yes = true;
  setup.arguments.logDir = records.string();
  open(bench);
  ASSERT_TRUE(waitUntil([&] { return bench.stats(port).exchanges > 0; })) << "the update did not begin";
  TSessionEnd ending({
      .window = window.get(),
      .updating = [this] { return window->isRunning(); },
      .endNow = [this] { window->endSessionNow(); },
  });
  dialogs.answer = false;  // the user would go on; nobody answers
  dialogs.whileAsking = [&] { ending.end(kStatus); };

  GetParam().ask(*window);
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_TRUE(dialogs.withdrawn);
  EXPECT_FALSE(window->isRunning());
  EXPECT_FALSE(window->isVisible());
  EXPECT_NE(window->caseReportText().find("(stopped)"), std::string::npos) << window->caseReportText();
  EXPECT_NE(window->caseReportText().find("Result: 20 Process cancelled!"), std::string::npos)
      << window->caseReportText();
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
  EXPECT_EQ(ending.exitStatus(0), kStatus);
}

INSTANTIATE_TEST_SUITE_P(Questions, BenchSessionEndWhileAsking,
                         testing::Values(TOpenQuestion{"Stop", [](TfrmBench& bench) { bench.btnStop->click(); }},
                                         TOpenQuestion{"Closing", [](TfrmBench& bench) { bench.close(); }}),
                         [](const testing::TestParamInfo<TOpenQuestion>& test) { return std::string(test.param.name); });

// What the window would still show or ask once the session has ended
// never waits for an answer; before the end everything reaches the user.
TEST_F(BenchSessionEnd, FromTheEndOnNoDialogWaitsForAnAnswer) {
  open(bench);
  TSessionEnd ending({.window = window.get(), .updating = [] { return false; }, .endNow = [] {}});
  dialogs.answer = true;
  EXPECT_TRUE(dialogHooks().confirm(window.get(), "Before?", TDefaultAnswer::No));

  ending.end(kStatus);
  EXPECT_FALSE(dialogHooks().confirm(window.get(), "After?", TDefaultAnswer::Yes));
  dialogHooks().showError(window.get(), "The case report is incomplete.");
  QMessageBox box;
  EXPECT_EQ(dialogHooks().execModal(box), QDialog::Rejected);
  EXPECT_EQ(dialogs.questions, QStringList{"Before?"});
  EXPECT_TRUE(dialogs.errors.isEmpty());
  EXPECT_TRUE(dialogs.plainMessages.isEmpty());
  // A second end changes nothing.
  ending.end(130);
  EXPECT_EQ(ending.exitStatus(0), kStatus);
}

}  // namespace
}  // namespace kelvry::test
