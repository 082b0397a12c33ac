// The version rule through the real kelvry-update-cli against the virtual
// logger on a pseudo-terminal: an image older than the logger's firmware
// goes in only with --allow-older, a logger at the image's version is
// updated again unless --same-version leave says otherwise, and a logger
// that is not updated is never erased and runs its firmware again.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <optional>
#include <ostream>

#include "engine/status_codes.h"
#include "tests/cli/cli_process.h"
#include "tests/cli/qt_printers.h"
#include "tools/logger_sim/pty_logger.h"

namespace kelvry {
namespace {

struct TVersionRunCase {
  const char* name;
  uint16_t print;      // 19: the logger of the V1.88 image; 56: of a V2.92 image
  uint8_t runsMinor;   // the logger runs V2.<runsMinor>
  QStringList options;
  int exitCode;
  QString lastLine;    // the closing message, or how it ends
  bool erased;
  QString reportLine;  // a report line about the versions; empty: none
};

void PrintTo(const TVersionRunCase& c, std::ostream* os) { *os << c.name; }

class CliVersionRuns : public ::testing::TestWithParam<TVersionRunCase> {
protected:
  test::TCliProcess cli;
};

TEST_P(CliVersionRuns, EraseOnlyWhatTheRunAllows) {
  const TVersionRunCase& c = GetParam();
  sim::TLoggerConfig config;
  config.identity.print = c.print;
  config.identity.appVerL = c.runsMinor;
  sim::TPtyLogger logger(config);
  const test::TCliRun run =
      cli.run(QStringList{"--port", QString::fromStdString(logger.portPath()), "--yes"} + c.options);

  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString();
  EXPECT_TRUE(run.lastOutLine().endsWith(c.lastLine)) << run.lastOutLine().toStdString();
  EXPECT_EQ(logger.stats().erases, c.erased ? 1 : 0);
  // Updated or not, the logger runs an application at the end.
  EXPECT_TRUE(logger.stats().inApplication);
  if (!c.reportLine.isEmpty()) {
    EXPECT_TRUE(run.out.contains("-> " + c.reportLine + "\n")) << run.out.toStdString();
  }
  // "Update Kelvry V2.92, A10i BLE UART, BL3.0" announces the erase.
  EXPECT_EQ(run.out.contains(QRegularExpression("-> Update [^\n]*, BL3\\.0\n")), c.erased) << run.out.toStdString();
}

const QString kRefused =
    "The image V1.88 is older than the logger's firmware V2.88; it was not installed and the logger was not erased. "
    "Give --allow-older to install the older firmware.";

INSTANTIATE_TEST_SUITE_P(
    Runs, CliVersionRuns,
    ::testing::Values(
        TVersionRunCase{"OlderRefused", 19, 88, {}, err::OlderImageRefused, kRefused, false, ""},
        TVersionRunCase{"OlderAllowed", 19, 88, {"--allow-older"}, 0, " V1.88 succesfully completed.", true,
                        "The image V1.88 is older than the logger's firmware V2.88; it is installed as allowed."},
        TVersionRunCase{"SameUpdatedAgain", 56, 92, {}, 0, "Update Kelvry V2.92 succesfully completed.", true,
                        "The logger already runs V2.92; the same version is installed again."},
        TVersionRunCase{"SameLeftAlone", 56, 92, {"--same-version", "leave"}, 0,
                        "The logger already runs V2.92; it was not erased.", false, ""}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kelvry
