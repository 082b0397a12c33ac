#pragma once

#include "engine/version_rule.h"

// What a run allows when the chosen image is not newer than the firmware the
// logger runs, by who chose the loggers. The rule itself is the engine's
// (engine/version_rule.h); these are the front ends' starting points, which
// their options may change.
//
// One logger the technician chose (the window, the command line's --port):
// the same version is installed again, since repairing a broken firmware of
// the very version it claims is real work, and the report says that it
// already ran that version. An older image takes consent: the window asks
// (default No), the command line needs --allow-older.
//
// A bench takes a case of loggers as they are plugged in, nobody looks at
// each: a case often mixes loggers done before with loggers still due, and
// every erase costs eleven minutes and is a chance to leave a logger without
// firmware. A logger that already runs the image's version is left alone and
// counted as done, unless the case asks for them all (--same-version
// update); an older image never goes in unless the case allows it
// (--allow-older), since going back is a decision about a firmware, not
// about one logger.

namespace kelvry {

inline constexpr TVersionAllowances kChosenLoggerVersions{TSameVersion::Update, TOlderImage::Refuse};
inline constexpr TVersionAllowances kWindowVersions{TSameVersion::Update, TOlderImage::Ask};
inline constexpr TVersionAllowances kBenchVersions{TSameVersion::LeaveAlone, TOlderImage::Refuse};

}  // namespace kelvry
