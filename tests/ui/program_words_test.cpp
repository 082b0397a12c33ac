// What kelvry-update answers before any window: its help, its version and
// a mistake on its command line, each with its exit status; and, as a
// process without a display, that it needs none for them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>

#include "kelvry_version.h"
#include "ui/program_words.h"

namespace kelvry::test {
namespace {

struct TWordsCase {
  std::vector<std::string> words;
  std::optional<int> status;  // none: a window opens
  std::string out;            // the start of standard output
  std::string err;            // all of standard error
};

void PrintTo(const TWordsCase& c, std::ostream* out) { *out << testing::PrintToString(c.words); }

class ProgramWords : public testing::TestWithParam<TWordsCase> {};

TEST_P(ProgramWords, AreAnsweredBeforeAnyWindow) {
  const TWordsCase& c = GetParam();
  const std::optional<TProgramAnswer> answer = answerBeforeWindow(c.words);
  ASSERT_EQ(answer.has_value(), c.status.has_value());
  if (!answer) return;
  EXPECT_EQ(answer->status, *c.status);
  EXPECT_TRUE(answer->out.starts_with(c.out)) << answer->out;
  EXPECT_EQ(answer->out.empty(), c.out.empty());
  EXPECT_EQ(answer->err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProgramWords,
    testing::Values(
        TWordsCase{{}, std::nullopt, "", ""},
        TWordsCase{{"mf:+", "f:+", "cc:-"}, std::nullopt, "", ""},
        TWordsCase{{"--bench", "--simulate", "3", "--yes"}, std::nullopt, "", ""},
        // Qt takes its own options, with their values, in both windows.
        TWordsCase{{"-style", "fusion", "--platform", "offscreen", "-reverse", "mf:+"}, std::nullopt, "", ""},
        TWordsCase{{"--bench", "-stylesheet=bench.qss", "--expect", "4"}, std::nullopt, "", ""},
        TWordsCase{{"--help"}, 0, "Usage: kelvry-update [WORD...]\n", ""},
        TWordsCase{{"-h"}, 0, "Usage: kelvry-update [WORD...]\n", ""},
        TWordsCase{{"--bench", "--simulate", "3", "--help"}, 0, "Usage: kelvry-update", ""},
        TWordsCase{{"--version"}, 0, "kelvry-update " KELVRY_VERSION "\n", ""},
        TWordsCase{{"--foo"}, 2, "", "kelvry-update: unknown option '--foo' (see --help)\n"},
        TWordsCase{{"mf:+", "-x"}, 2, "", "kelvry-update: unknown option '-x' (see --help)\n"},
        // The bench's words belong to the bench window.
        TWordsCase{{"--simulate", "3"}, 2, "", "kelvry-update: unknown option '--simulate' (see --help)\n"},
        TWordsCase{{"--bench", "--port", "COM3"}, 2, "",
                   "kelvry-update: '--port' is not an option of the bench window (see --help)\n"},
        TWordsCase{{"--bench", "--simulate", "1", "--expect", "2"}, 2, "",
                   "kelvry-update: --expect 2 is more than the 1 virtual logger of --simulate (see --help)\n"},
        TWordsCase{{"--\x1b[2J"}, 2, "", "kelvry-update: unknown option '--\\x1b[2J' (see --help)\n"}));

TEST(ProgramHelp, NamesEveryWordOfBothWindows) {
  const std::string help = windowProgramHelp();
  for (const char* word : {"--bench", "--yes", "--simulate N", "--expect N", "--log-dir DIR", "--records LOCATION",
                           "--help", "--version", "mf:+", "cc:-", "cf:-", "ci:-", "f:+"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  // Read on an 80-column terminal.
  size_t start = 0;
  for (size_t end = help.find('\n'); end != std::string::npos; start = end + 1, end = help.find('\n', start))
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
}

#ifndef _WIN32
// Without any display: no X server, no Wayland, no platform chosen.
TEST(WindowProgram, AnswersHelpVersionAndMistakesWithoutADisplay) {
  struct TRun {
    QStringList arguments;
    int status;
    QString outStart;
    QString err;
  };
  const TRun runs[] = {
      {{"--help"}, 0, "Usage: kelvry-update [WORD...]\n", ""},
      {{"--version"}, 0, "kelvry-update " KELVRY_VERSION "\n", ""},
      {{"--no-such-option"}, 2, "", "kelvry-update: unknown option '--no-such-option' (see --help)\n"},
      {{"--bench", "--simulate", "0"}, 2, "",
       "kelvry-update: --simulate takes a number of virtual loggers from 1 to 64, not '0' (see --help)\n"},
  };
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
  for (const TRun& run : runs) {
    SCOPED_TRACE(run.arguments.join(' ').toStdString());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(KELVRY_UPDATE, run.arguments);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "it crashed or aborted";
    EXPECT_EQ(process.exitCode(), run.status);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(out.left(run.outStart.size()), run.outStart);
    EXPECT_EQ(out.isEmpty(), run.outStart.isEmpty());
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()), run.err);
  }
}
#endif

}  // namespace
}  // namespace kelvry::test
