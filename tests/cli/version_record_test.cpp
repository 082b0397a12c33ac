// What a port's record says of a logger the version rule kept from its
// update: unchanged, still running the version it ran, no image installed,
// no erase milestone; a logger left alone at the image's version counts as
// done. Run through the driver against the virtual logger in memory.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/exit_status.h"
#include "driver/port_run.h"
#include "engine/status_codes.h"
#include "frontend/version_defaults.h"
#include "tools/logger_sim/memory_logger.h"
#include "tools/logger_sim/virtual_clock.h"

namespace kelvry {
namespace {

// Notes the milestones the outputs are asked to hold.
class TMilestoneOutput : public IRunOutput {
public:
  void milestone(size_t, TJobMilestone milestone, const TPortRecord&) override { milestones.push_back(milestone); }
  std::vector<TJobMilestone> milestones;
};

struct TRecordCase {
  const char* name;
  uint16_t print;  // 19: the V1.88 image's logger; 56: the V2.92 image's
  uint8_t runsMinor;
  TVersionAllowances versions;
  int exitStatus;
  TLoggerState state;
  std::string firmware;
  std::string resultText;  // empty: not checked
};

void PrintTo(const TRecordCase& c, std::ostream* os) { *os << c.name; }

class VersionRecord : public ::testing::TestWithParam<TRecordCase> {};

TEST_P(VersionRecord, TellsWhatTheLoggerRunsNow) {
  const TRecordCase& c = GetParam();
  sim::TLoggerConfig config;
  config.identity.print = c.print;
  config.identity.appVerL = c.runsMinor;
  sim::TMemoryLogger logger(config);
  sim::TVirtualClock clock;
  TJobViewSettings settings;
  settings.portText = "/dev/ttyUSB0";
  settings.request.sPort = settings.portText;
  settings.request.versions = c.versions;
  TMilestoneOutput output;
  const TPortOutcome outcome = runPort(
      settings, {.makeTransport = [&](const TCancelToken& cancel) { return logger.connect(clock, cancel); }, .clock = &clock},
      0, std::make_shared<TCancelToken>(), output);

  const TPortRecord& record = outcome.record;
  EXPECT_EQ(record.exitStatus, c.exitStatus) << record.resultText;
  EXPECT_EQ(record.loggerState, c.state);
  EXPECT_EQ(record.firmware, c.firmware);
  EXPECT_EQ(loggerText(record.loggerBefore), "Kelvry Series V2." + std::to_string(c.runsMinor));
  if (!c.resultText.empty()) {
    EXPECT_EQ(record.resultText, c.resultText);
  }
  const bool updated = c.state == TLoggerState::Updated;
  EXPECT_EQ(record.image.empty(), !updated);
  EXPECT_EQ(!record.loggerAfter, !updated);
  EXPECT_EQ(record.chosen.name.empty(), !updated) << "the records keep an image only where the flash may hold it";
  EXPECT_EQ(output.milestones.empty(), !updated);
  EXPECT_EQ(logger.stats().erases, updated ? 1 : 0);
}

using enum TSameVersion;
using enum TOlderImage;

INSTANTIATE_TEST_SUITE_P(
    Driver, VersionRecord,
    ::testing::Values(
        TRecordCase{"OlderRefused", 19, 88, kChosenLoggerVersions, err::OlderImageRefused, TLoggerState::Unchanged,
                    "V2.88",
                    "The image V1.88 is older than the logger's firmware V2.88; it was not installed and the logger "
                    "was not erased. Give --allow-older to install the older firmware."},
        TRecordCase{"SameLeftAloneIsDone", 56, 92, kBenchVersions, kExitSuccess, TLoggerState::Unchanged, "V2.92",
                    "The logger already runs V2.92; it was not erased."},
        TRecordCase{"SameUpdatedAgain", 56, 92, kChosenLoggerVersions, kExitSuccess, TLoggerState::Updated, "V2.92",
                    "Update Kelvry V2.92 succesfully completed."},
        TRecordCase{"OlderAllowed", 19, 88, {Update, Allow}, kExitSuccess, TLoggerState::Updated, "V1.88", ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(VersionExitStatus, ALoggerLeftAloneCountsAsDoneAmongSeveral) {
  TPortOutcome leftAlone, updated;
  leftAlone.record.exitStatus = exitStatusForError(err::SameVersionLeftAlone);
  updated.record.exitStatus = kExitSuccess;
  EXPECT_EQ(runExitStatus({leftAlone, updated}, false), kExitSuccess);
  TPortOutcome refused;
  refused.record.exitStatus = exitStatusForError(err::OlderImageRefused);
  EXPECT_EQ(refused.record.exitStatus, err::OlderImageRefused);
  EXPECT_EQ(runExitStatus({leftAlone, refused}, false), kExitSomeFailed);
}

}  // namespace
}  // namespace kelvry
