// The bench window's case with virtual loggers that stay plugged in: a
// logger updated in the case is held when it comes back, a logger left
// plugged in is left over at the next Start, and Update again takes either.
// Built on virtual loggers, so these run on Windows (under Wine) as well.

#include <memory>
#include <string>

#include <QPushButton>
#include <QTest>

#include "tests/ui/bench_window_fixture.h"
#include "tests/ui/virtual_bench_ports.h"

namespace kelvry::test {
namespace {

using namespace std::chrono_literals;

class BenchCaseWindow : public TBenchWindowTest {
protected:
  // The window is closed in TearDown, before its ports go.
  void openOn(int loggers) {
    ports = std::make_unique<TVirtualBenchPorts>(loggers, shortImageFile());
    setup.environmentFor = [this](const std::string& port) { return ports->environmentFor(port); };
    open(*ports);
  }

  QPushButton* updateAgainOn(const std::string& port) const {
    const int row = rowOf(port);
    return row < 0 ? nullptr : qobject_cast<QPushButton*>(window->tblPorts->cellWidget(row, TfrmBench::colResult));
  }

  int finishedRows() const { return window->tblFinished->rowCount(); }

  std::unique_ptr<TVirtualBenchPorts> ports;
};

TEST_F(BenchCaseWindow, ALoggerBackInTheSameCaseIsHeldUntilUpdateAgain) {
  setup.arguments.yes = true;
  openOn(1);
  const std::string port = ports->present().front().port;
  ASSERT_TRUE(waitUntil([&] { return statusOf(port) == "done, unplug it"; }));

  ports->pull(port);
  ASSERT_TRUE(waitUntil([&] { return rowOf(port) < 0; }));
  ports->plug(port);
  ASSERT_TRUE(waitUntil([&] { return stateOf(port) == "updated already"; }));
  QTest::qWait(1000);  // well past the settle time
  EXPECT_EQ(finishedRows(), 1) << "a held logger gets no job";
  EXPECT_TRUE(window->lblCounts->text().contains("waiting for unplug 1")) << window->lblCounts->text().toStdString();

  QPushButton* again = updateAgainOn(port);
  ASSERT_NE(again, nullptr);
  dialogs.answer = true;
  again->click();
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_EQ(dialogs.defaultAnswers[0], TDefaultAnswer::No);
  ASSERT_TRUE(waitUntil([&] { return finishedRows() == 2; }));
  EXPECT_EQ(statusOf(port), "done, unplug it");
  // One logger, tried twice: counted once.
  EXPECT_TRUE(waitUntil([&] { return window->lblCounts->text().startsWith("Updated 1, failed 0"); }))
      << window->lblCounts->text().toStdString();
}

TEST_F(BenchCaseWindow, ALoggerLeftPluggedInIsLeftOverAtTheNextStartUntilChosen) {
  setup.arguments.yes = true;
  setup.arguments.expect = 1;
  openOn(1);
  const std::string port = ports->present().front().port;
  ASSERT_TRUE(waitUntil([&] { return !window->isRunning() && finishedRows() == 1; }));
  EXPECT_TRUE(waitUntil([&] { return window->lblCounts->text().contains("waiting for unplug 1"); }))
      << window->lblCounts->text().toStdString();

  dialogs.answer = true;  // --yes answered the first Start only
  window->btnStartClick();
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_TRUE(dialogs.questions[0].contains("Left over from the last case, not taken")) << dialogs.questions[0].toStdString();
  EXPECT_TRUE(dialogs.questions[0].contains(QString::fromStdString(port)));
  ASSERT_TRUE(waitUntil([&] { return stateOf(port) == "left over"; }));
  QTest::qWait(1000);
  EXPECT_EQ(finishedRows(), 0) << "the new case leaves it alone";

  QPushButton* again = updateAgainOn(port);
  ASSERT_NE(again, nullptr);
  again->click();
  ASSERT_TRUE(waitUntil([&] { return finishedRows() == 1; }));
  EXPECT_EQ(statusOf(port), "done, unplug it");
}

}  // namespace
}  // namespace kelvry::test
