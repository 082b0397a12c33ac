#include "driver/exit_status.h"

#include <algorithm>
#include <array>

#include "engine/status_codes.h"

namespace kelvry {

int successStatus(bool readInfoOnly) { return readInfoOnly ? err::ReadInfoOnly : kExitSuccess; }

int exitStatusForError(int32_t errorCode) {
  // A logger left alone because it already runs the image's version is
  // where the run wanted it: a script that updates loggers to that version
  // must not stop at one that needed nothing, nor count it among a bench's
  // failures. Its closing message says that it was not erased.
  if (errorCode == err::SameVersionLeftAlone) return kExitSuccess;
  static constexpr std::array kJobErrors = {
      err::PortNotReady,     err::SerialIo,        err::Cancelled,         err::CancelledAfterStart,
      err::NoReply,
      err::NotInBootloader,  err::LoggerException, err::LastLineWrong,     err::ConversionError,
      err::ProgrammingError, err::WrongClassAfterStart, err::InvalidAnswer, err::NoMatchingSource,
      err::NotRecorded,
      // The logger keeps a newer firmware than the image: it is not where
      // the run wanted it, and a person must decide (--allow-older).
      err::OlderImageRefused,
      err::ReadInfoOnly};
  return std::ranges::find(kJobErrors, errorCode) != kJobErrors.end() ? errorCode : kExitUnexpected;
}

}  // namespace kelvry
