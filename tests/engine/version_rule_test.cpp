// The version rule as a table: the image's version against the firmware the
// logger runs (none for a logger found in its bootloader), under every
// allowance a run can give.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>

#include "engine/version_rule.h"

namespace kelvry {
namespace {

using enum TVersionVerdict;

const TFirmwareVersion kImage{2, 92};

struct TStepCase {
  std::optional<TFirmwareVersion> running;
  TVersionStep step;
};

std::ostream& operator<<(std::ostream& out, const TStepCase& c) {
  if (!c.running) return out << "bootloader";
  return out << c.running->majorPart << "." << c.running->minorPart;
}

class VersionStep : public ::testing::TestWithParam<TStepCase> {};

TEST_P(VersionStep, ComparesMajorFirstThenMinorAsNumbers) {
  EXPECT_EQ(versionStep(GetParam().running, kImage), GetParam().step);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, VersionStep,
    ::testing::Values(TStepCase{std::nullopt, TVersionStep::Unknown}, TStepCase{TFirmwareVersion{2, 92}, TVersionStep::Same},
                      TStepCase{TFirmwareVersion{2, 88}, TVersionStep::Newer},
                      TStepCase{TFirmwareVersion{2, 9}, TVersionStep::Newer},  // V2.09: 9 < 92, not "2.9" > "2.92"
                      TStepCase{TFirmwareVersion{1, 99}, TVersionStep::Newer},
                      TStepCase{TFirmwareVersion{2, 93}, TVersionStep::Older},
                      TStepCase{TFirmwareVersion{3, 0}, TVersionStep::Older}));

// One row per step: the verdict under each allowance, indexed
// [same version: update, leave alone][older image: refuse, allow, ask].
struct TVerdictRow {
  const char* name;
  std::optional<TFirmwareVersion> running;
  std::array<std::array<TVersionVerdict, 3>, 2> verdicts;
};

class VersionVerdict : public ::testing::TestWithParam<TVerdictRow> {};

TEST_P(VersionVerdict, FollowsTheAllowances) {
  constexpr std::array kSame = {TSameVersion::Update, TSameVersion::LeaveAlone};
  constexpr std::array kOlder = {TOlderImage::Refuse, TOlderImage::Allow, TOlderImage::Ask};
  for (size_t same = 0; same < kSame.size(); ++same)
    for (size_t older = 0; older < kOlder.size(); ++older)
      EXPECT_EQ(versionVerdict(GetParam().running, kImage, {kSame[same], kOlder[older]}),
                GetParam().verdicts[same][older])
          << "same " << same << ", older " << older;
}

INSTANTIATE_TEST_SUITE_P(
    Rule, VersionVerdict,
    ::testing::Values(
        TVerdictRow{"Newer", TFirmwareVersion{2, 88}, {{{Install, Install, Install}, {Install, Install, Install}}}},
        TVerdictRow{"Same", TFirmwareVersion{2, 92}, {{{Install, Install, Install}, {LeaveAlone, LeaveAlone, LeaveAlone}}}},
        TVerdictRow{"Older", TFirmwareVersion{2, 93}, {{{Refuse, Install, Ask}, {Refuse, Install, Ask}}}},
        TVerdictRow{"BootloaderWithoutVersion", std::nullopt,
                    {{{Install, Install, Install}, {Install, Install, Install}}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(VersionWord, CarriesTheMajorPartInItsHighByte) {
  EXPECT_EQ(versionOfWord(0x025C), (TFirmwareVersion{2, 92}));
  EXPECT_EQ(wordOfVersion({1, 88}), 0x0158);
  EXPECT_EQ(versionOfWord(wordOfVersion({255, 255})), (TFirmwareVersion{255, 255}));
}

}  // namespace
}  // namespace kelvry
