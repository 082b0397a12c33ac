// The update job weighs the chosen image's version against the firmware the
// logger runs before it erases anything: a logger it must not update hears
// no erase and is restarted with the firmware it ran; one it may update goes
// on, and the report is told when the image was not newer.

#include <mutex>
#include <optional>
#include <ostream>

#include "tests/engine/job_fixture.h"

namespace kelvry::test {
namespace {

constexpr TFirmwareVersion kImage{2, 92};  // the built-in image for the default logger

sim::TLoggerConfig loggerRunning(std::optional<TFirmwareVersion> running) {
  sim::TLoggerConfig config;
  config.identity.startInBootloader = !running;
  if (running) {
    config.identity.appVerH = static_cast<uint8_t>(running->majorPart);
    config.identity.appVerL = static_cast<uint8_t>(running->minorPart);
  }
  return config;
}

struct TGuardCase {
  const char* name;
  std::optional<TFirmwareVersion> running;  // none: found in its bootloader
  TVersionAllowances versions;
  int32_t refusal;                          // 0: the update goes through
  std::optional<TNotification> versionLine;  // the report's word on the versions
};

std::ostream& operator<<(std::ostream& out, const TGuardCase& c) { return out << c.name; }

class VersionGuard : public JobTest, public ::testing::WithParamInterface<TGuardCase> {};

TEST_P(VersionGuard, ErasesOnlyWhatTheRunAllows) {
  const TGuardCase& c = GetParam();
  sim::TMemoryLogger logger(loggerRunning(c.running));
  versions = c.versions;
  int milestones = 0;
  hook = [&](TJobMilestone) { ++milestones; };
  const auto notes = runJob(logger);

  std::vector<TNotification> versionLines;
  for (const TNotification& n : notes)
    if (n.code == ntf::SameVersion || n.code == ntf::OlderImage) versionLines.push_back(n);
  EXPECT_EQ(versionLines, c.versionLine ? std::vector{*c.versionLine} : std::vector<TNotification>{});
  EXPECT_EQ(result.versions.running, c.running);
  const auto stats = logger.stats();
  if (c.refusal == 0) {
    EXPECT_EQ(notes.back(), (TNotification{ntf::JobDone, 0}));
    EXPECT_EQ(stats.erases, 1);
    EXPECT_TRUE(result.versions.passed);
    return;
  }
  EXPECT_EQ(notes.back(), (TNotification{ntf::JobFailed, c.refusal}));
  EXPECT_EQ(result.errorCode, c.refusal);
  // No erase on the wire, nothing programmed, nothing recorded as erasing,
  // and no "Update ..." line for an update that does not come.
  EXPECT_EQ(stats.erases, 0);
  EXPECT_EQ(stats.recordsProgrammed, 0);
  EXPECT_EQ(milestones, 0);
  EXPECT_TRUE(sink.valuesOf(ntf::SourceSelected).empty());
  EXPECT_FALSE(result.versions.passed);
  // Restarted out of the bootloader with the firmware it ran, which says so.
  EXPECT_TRUE(stats.inApplication);
  EXPECT_EQ(stats.applicationStarts, 1);
  EXPECT_EQ(sink.valuesOf(ntf::ClassWord).back(), kApplicationClass);
  EXPECT_EQ(sink.valuesOf(ntf::VersionWord).back(), wordOfVersion(*c.running));
}

using enum TSameVersion;
using enum TOlderImage;

INSTANTIATE_TEST_SUITE_P(
    Job, VersionGuard,
    ::testing::Values(
        TGuardCase{"OlderRefused", TFirmwareVersion{2, 93}, {Update, Refuse}, err::OlderImageRefused, std::nullopt},
        TGuardCase{"OlderWithoutSomeoneToAsk", TFirmwareVersion{3, 0}, {Update, Ask}, err::OlderImageRefused,
                   std::nullopt},
        TGuardCase{"OlderAllowed", TFirmwareVersion{2, 93}, {Update, Allow}, 0,
                   TNotification{ntf::OlderImage, 0x025D}},
        TGuardCase{"SameLeftAlone", TFirmwareVersion{2, 92}, {LeaveAlone, Allow}, err::SameVersionLeftAlone,
                   std::nullopt},
        TGuardCase{"SameUpdated", TFirmwareVersion{2, 92}, {Update, Refuse}, 0,
                   TNotification{ntf::SameVersion, 0x025C}},
        TGuardCase{"Newer", TFirmwareVersion{2, 88}, {LeaveAlone, Refuse}, 0, std::nullopt},
        TGuardCase{"BootloaderWithoutVersion", std::nullopt, {LeaveAlone, Refuse}, 0, std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// An older image with a person to ask: the job waits for the answer, which
// decides, and is told both versions.
class OlderImageQuestion : public JobTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OlderImageQuestion, TheAnswerDecides) {
  const bool install = GetParam();
  sim::TMemoryLogger logger(loggerRunning(TFirmwareVersion{2, 93}));
  versions = {Update, Ask};
  std::mutex mutex;
  std::vector<std::pair<TFirmwareVersion, TFirmwareVersion>> asked;
  int erasesWhenAsked = -1;
  askOlderImage = [&](TFirmwareVersion running, TFirmwareVersion image, const TCancelToken&) {
    const std::lock_guard lock(mutex);
    asked.emplace_back(running, image);
    erasesWhenAsked = logger.stats().erases;
    return install;
  };
  const auto notes = runJob(logger);

  const std::lock_guard lock(mutex);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, (TFirmwareVersion{2, 93}));
  EXPECT_EQ(asked[0].second, kImage);
  EXPECT_EQ(erasesWhenAsked, 0);
  EXPECT_EQ(logger.stats().erases, install ? 1 : 0);
  const TNotification ending =
      install ? TNotification{ntf::JobDone, 0} : TNotification{ntf::JobFailed, err::OlderImageRefused};
  EXPECT_EQ(notes.back(), ending);
}

INSTANTIATE_TEST_SUITE_P(Job, OlderImageQuestion, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Yes" : "No"; });

TEST_F(JobTest, ACancelWhileTheUserIsAskedStopsTheJobUnerased) {
  sim::TMemoryLogger logger(loggerRunning(TFirmwareVersion{2, 93}));
  versions = {Update, Ask};
  askOlderImage = [this](TFirmwareVersion, TFirmwareVersion, const TCancelToken&) {
    bCancel->cancel();
    return true;  // a Yes that comes as the window closes does not count
  };
  EXPECT_EQ(runJob(logger).back(), (TNotification{ntf::JobFailed, err::Cancelled}));
  EXPECT_EQ(logger.stats().erases, 0);
}

// A repeat finds the logger in the bootloader the first job jumped into: the
// first job's finding decides for it.
struct TRepeatCase {
  const char* name;
  TVersionFinding earlier;
  int32_t refusal;  // 0: the update goes through
};

class RepeatAfterTheJump : public JobTest, public ::testing::WithParamInterface<TRepeatCase> {};

TEST_P(RepeatAfterTheJump, KeepsTheFirstJobsFinding) {
  sim::TMemoryLogger logger(bootloaderLogger());
  earlier = GetParam().earlier;
  versions = {LeaveAlone, Ask};
  int asked = 0;
  askOlderImage = [&](TFirmwareVersion, TFirmwareVersion, const TCancelToken&) { return ++asked, false; };
  const auto notes = runJob(logger);

  EXPECT_EQ(result.versions.running, GetParam().earlier.running);
  if (GetParam().refusal == 0) {
    EXPECT_EQ(notes.back(), (TNotification{ntf::JobDone, 0}));
    EXPECT_EQ(asked, 0);  // decided before; the first job may have erased it
    EXPECT_TRUE(result.versions.passed);
  } else {
    EXPECT_EQ(notes.back(), (TNotification{ntf::JobFailed, GetParam().refusal}));
    EXPECT_EQ(logger.stats().erases, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Job, RepeatAfterTheJump,
    ::testing::Values(TRepeatCase{"SameVersionFoundBefore", {TFirmwareVersion{2, 92}, false}, err::SameVersionLeftAlone},
                      TRepeatCase{"OlderImageFoundBefore", {TFirmwareVersion{2, 93}, false}, err::OlderImageRefused},
                      TRepeatCase{"PassedBefore", {TFirmwareVersion{2, 93}, true}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kelvry::test
