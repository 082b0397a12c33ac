#pragma once

#include <optional>
#include <string>

// The rules of the bench's options, written once for the command line's
// --bench and the bench window, so that the same words are taken and
// refused alike with the same sentence: how many virtual loggers, how many
// loggers a case holds, and how the two go together.

namespace kelvry {

// An option that takes a number of loggers.
struct TLoggerCountOption {
  const char* name;  // "--expect"
  const char* what;  // "loggers"
  int highest;
};

// --simulate N: virtual loggers plugged in one after another.
extern const TLoggerCountOption kSimulateOption;
// --expect N: the case ends once N loggers have finished.
extern const TLoggerCountOption kExpectOption;

// The number `text` holds for `option`; throws std::invalid_argument with
// "--expect takes a number of loggers from 1 to 1000, not 'x1'" (the text
// made visible: no terminal control reaches the message).
int readLoggerCount(const TLoggerCountOption& option, const std::string& text);

// The case size of a bench with these options; throws std::invalid_argument
// when --expect asks for more loggers than --simulate plugs in (virtual
// loggers are unplugged once done and never come back). A virtual bench
// without --expect ends once each of its loggers is done.
std::optional<int> benchCaseSize(std::optional<int> expect, int simulate);

}  // namespace kelvry
