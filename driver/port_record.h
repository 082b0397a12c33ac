#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "firmware/bl3_file_header.h"
#include "records/attempt_record.h"
#include "serial/usb_port_identity.h"

// What one port's run came to, for the summary, the JSON result and the
// report file: the logger as found and as left, the firmware installed, and
// how the port's job ended.

namespace kelvry {

// A logger's answer to the identity question: the class and version words
// it sent, kept as numbers until a text shows them.
struct TLoggerAnswer {
  uint16_t classWord = 0;
  uint16_t versionWord = 0;

  bool operator==(const TLoggerAnswer&) const = default;
};

// "Kelvry Series", the name of the answer's class.
std::string loggerClassName(const TLoggerAnswer& answer);
// "V2.92"
std::string loggerVersion(const TLoggerAnswer& answer);
// "Kelvry Series V2.92"; empty where the logger never answered.
std::string loggerText(const std::optional<TLoggerAnswer>& answer);

struct TPortRecord {
  std::string port;
  // The USB device on the port when the job started (empty fields: not a
  // USB port, or nothing said), so that four results of one port in a bench
  // tell their loggers apart.
  TUsbPortIdentity usb{};
  std::optional<TLoggerAnswer> loggerBefore;  // the logger's first answer; none: it never answered
  std::optional<TLoggerAnswer> loggerAfter;   // the new firmware's answer; none: not restarted
  std::string image;         // the firmware the job chose; empty: none
  std::string imageSha256;   // the SHA-256 of its records (image_digest.h); empty: none
  // The image the job chose, also when it never ran (the records keep it
  // whenever the logger's flash may hold it): name, version, SHA-256.
  TImageUsed chosen;
  TLoggerState loggerState = TLoggerState::Unchanged;  // what the port's jobs left on the logger
  std::string firmware;  // the version the logger runs now as far as known (TAttemptRecord::firmware)
  std::string resultText;    // the closing message
  int exitStatus = 0;        // what a run on this port alone would exit with
  int repeats = 0;           // automatic repeats
  std::chrono::steady_clock::duration duration{};
};

// "Kelvry V2.92 PR56": the firmware a header describes, in the summary's
// few words.
std::string imageText(const TBl3FileHeader& header);

}  // namespace kelvry
