#pragma once

#include <compare>
#include <cstdint>
#include <optional>

// Whether the chosen image may go into a logger, by its version against the
// version of the firmware the logger runs. A newer image always goes in; the
// very version the logger runs, or an older one, only as the run allows,
// decided before anything is erased. A logger found in its bootloader tells
// the bootloader's version, not its firmware's: with nothing to compare,
// nothing is refused. Written once here: the job applies it, each front end
// chooses the allowances (frontend/version_defaults.h).

namespace kelvry {

// A firmware version as the identity answer and an image's header give it:
// V2.92 is {2, 92}.
struct TFirmwareVersion {
  int majorPart = 0;
  int minorPart = 0;
  friend auto operator<=>(const TFirmwareVersion&, const TFirmwareVersion&) = default;
};

// The identity answer's version word carries the major part in its high byte.
TFirmwareVersion versionOfWord(uint16_t word);
uint16_t wordOfVersion(TFirmwareVersion version);

// The image's version against the firmware the logger runs.
enum class TVersionStep { Newer, Same, Older, Unknown };

// What becomes of a logger that already runs the image's version.
enum class TSameVersion { Update, LeaveAlone };
// What becomes of an image older than the logger's firmware.
enum class TOlderImage { Refuse, Allow, Ask };

struct TVersionAllowances {
  TSameVersion sameVersion = TSameVersion::Update;
  TOlderImage olderImage = TOlderImage::Refuse;
  friend bool operator==(const TVersionAllowances&, const TVersionAllowances&) = default;
};

enum class TVersionVerdict {
  Install,     // go on to the erase
  LeaveAlone,  // the logger already runs this version: nothing is erased
  Refuse,      // the image is older: nothing is erased
  Ask,         // the image is older: a person decides
};

// `running` is empty for a logger found in its bootloader.
TVersionStep versionStep(std::optional<TFirmwareVersion> running, TFirmwareVersion image);
TVersionVerdict versionVerdict(std::optional<TFirmwareVersion> running, TFirmwareVersion image,
                               TVersionAllowances allowed);

// What one job learnt of the logger's firmware, handed on to the automatic
// repeats of the same start: a repeat finds the logger in the bootloader the
// first job jumped into, where no firmware version can be read, and must not
// install what the first would have refused, nor ask again about a logger
// the first may already have erased.
struct TVersionFinding {
  std::optional<TFirmwareVersion> running;  // the firmware's version; empty: found in its bootloader
  bool passed = false;                      // the rule let a job of this start go on to the erase
  friend bool operator==(const TVersionFinding&, const TVersionFinding&) = default;
};

}  // namespace kelvry
