// The job's milestones, where a front end's records must hold the attempt
// before the job goes on: the erase waits for the first, and a hook that
// cannot record it leaves the logger untouched.

#include <mutex>

#include "tests/engine/job_fixture.h"

namespace kelvry::test {
namespace {

// What the logger had been sent when each milestone was reached.
struct TMilestoneSeen {
  TJobMilestone milestone;
  int erases;
  int recordsProgrammed;
};

class MilestonesTest : public JobTest {
 protected:
  // Runs a job whose hook notes each milestone and throws at `failAt`.
  std::vector<TMilestoneSeen> runWithHook(sim::TMemoryLogger& logger,
                                          std::optional<TJobMilestone> failAt = std::nullopt) {
    std::vector<TMilestoneSeen> seen;
    std::mutex mutex;
    hook = [&](TJobMilestone milestone) {
      const auto stats = logger.stats();
      {
        const std::lock_guard lock(mutex);
        seen.push_back({milestone, stats.erases, stats.recordsProgrammed});
      }
      if (failAt == milestone) throw std::runtime_error("disk full");
    };
    runJob(logger);
    hook = {};
    const std::lock_guard lock(mutex);
    return seen;
  }
};

TEST_F(MilestonesTest, TheEraseWaitsForTheFirstAndTheStartForTheSecond) {
  sim::TMemoryLogger logger;
  useFileSource(smallImage());
  const auto seen = runWithHook(logger);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].milestone, TJobMilestone::Erasing);
  EXPECT_EQ(seen[0].erases, 0);
  EXPECT_EQ(seen[1].milestone, TJobMilestone::Programmed);
  EXPECT_EQ(seen[1].erases, 1);
  EXPECT_EQ(seen[1].recordsProgrammed, 5);  // every data line, the vector table last
  EXPECT_EQ(logger.stats().starts, 1);
}

TEST_F(MilestonesTest, AnEraseThatCannotBeRecordedIsNeverSent) {
  sim::TMemoryLogger logger;
  useFileSource(smallImage());
  const auto seen = runWithHook(logger, TJobMilestone::Erasing);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(sink.all().back(), (TNotification{ntf::JobFailed, err::NotRecorded}));
  EXPECT_EQ(result.errorCode, err::NotRecorded);
  EXPECT_EQ(logger.stats().erases, 0);
  EXPECT_EQ(logger.stats().recordsProgrammed, 0);
}

TEST_F(MilestonesTest, AProgrammedFlashThatCannotBeRecordedStillStarts) {
  sim::TMemoryLogger logger;
  useFileSource(smallImage());
  runWithHook(logger, TJobMilestone::Programmed);
  EXPECT_EQ(logger.stats().starts, 1);
  EXPECT_NE(result.errorCode, err::NotRecorded);
}

TEST_F(MilestonesTest, AVectorTableThatDidNotReadBackIsNoProgrammedFlash) {
  sim::TLoggerConfig config = bootloaderLogger();
  config.faults.corruptEchoOfLine = 4;  // the vector table arrives fifth
  sim::TMemoryLogger logger(config);
  useFileSource(smallImage());
  const auto seen = runWithHook(logger);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].milestone, TJobMilestone::Erasing);
  EXPECT_EQ(sink.all().back(), (TNotification{ntf::JobFailed, err::ProgrammingError}));
}

TEST_F(MilestonesTest, ReadingInfoOnlyReachesNone) {
  sim::TMemoryLogger logger;
  bReadInfoOnly = true;
  EXPECT_TRUE(runWithHook(logger).empty());
  EXPECT_EQ(logger.stats().erases, 0);
}

}  // namespace
}  // namespace kelvry::test
