#pragma once

#include <optional>
#include <string>

#include "engine/version_rule.h"
#include "frontend/port_open_advice.h"

// The words of the version rule (engine/version_rule.h): the report lines of
// an image installed although it is not newer, the closing messages of a
// logger left alone or an image refused, and the window's question. One
// wording for every front end; only the advice after a refusal names the
// front end's own way to allow it.

namespace kelvry {

// "V2.92"
std::string versionText(TFirmwareVersion version);

// Report lines of an image that goes in though it is not newer.
std::string sameVersionLine(TFirmwareVersion running);
std::string olderImageLine(TFirmwareVersion running, TFirmwareVersion image);

// The closing message of err::SameVersionLeftAlone; `running` is the version
// the logger runs (the image's own).
std::string leftAloneText(TFirmwareVersion running);

// The closing message of err::OlderImageRefused, with what to do where the
// user runs the update; `running` empty: not known.
std::string olderImageRefusedText(std::optional<TFirmwareVersion> running, TFirmwareVersion image,
                                  TPortChooser where);

// The window's question before an older image goes in.
std::string olderImageQuestion(TFirmwareVersion running, TFirmwareVersion image);

}  // namespace kelvry
