// An image older than the logger's firmware, offered through the window: the
// job stops before the erase and the window asks, naming both versions; No
// leaves the logger unerased with its firmware running, Yes installs the
// image.

#include "tests/ui/memory_logger_fixture.h"

namespace kelvry::test {
namespace {

class OlderImageQuestion : public TMemoryLoggerWindowTest, public testing::WithParamInterface<bool> {
protected:
  // The logger of the V1.88 image, running V2.88.
  static sim::TLoggerConfig loggerAheadOfItsImage() {
    sim::TLoggerConfig config;
    config.identity.print = 19;
    config.identity.appVerL = 88;
    return config;
  }
};

TEST_P(OlderImageQuestion, NamesBothVersionsAndTheAnswerDecides) {
  const bool install = GetParam();
  useLogger(loggerAheadOfItsImage());
  dialogs.answer = install;
  int erasesWhenAsked = -1;
  dialogs.whileAsking = [&] { erasesWhenAsked = logger->stats().erases; };
  frmMain->btnProg->click();
  ASSERT_TRUE(waitForIdle());

  ASSERT_EQ(dialogs.questions.size(), 1);
  const QString& question = dialogs.questions[0];
  EXPECT_TRUE(question.contains("V1.88")) << question.toStdString();
  EXPECT_TRUE(question.contains("V2.88")) << question.toStdString();
  EXPECT_TRUE(question.contains("older")) << question.toStdString();
  EXPECT_EQ(dialogs.defaultAnswers[0], TDefaultAnswer::No);
  EXPECT_EQ(erasesWhenAsked, 0) << "asked before the erase";
  EXPECT_EQ(logger->stats().erases, install ? 1 : 0);
  EXPECT_TRUE(logger->stats().inApplication);

  ASSERT_EQ(dialogs.messages.size(), 1);
  if (install) {
    EXPECT_TRUE(dialogs.messages[0].endsWith(" V1.88 succesfully completed.")) << dialogs.messages[0].toStdString();
    EXPECT_TRUE(report().contains(
        "The image V1.88 is older than the logger's firmware V2.88; it is installed as allowed."));
  } else {
    EXPECT_EQ(dialogs.messages[0],
              "The image V1.88 is older than the logger's firmware V2.88; it was not installed and the logger was "
              "not erased. Start the update again and answer Yes to install the older firmware.");
    EXPECT_EQ(logger->stats().recordsProgrammed, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, OlderImageQuestion, testing::Bool(),
                         [](const auto& p) { return p.param ? "Yes" : "No"; });

}  // namespace
}  // namespace kelvry::test
