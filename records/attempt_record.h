#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One update attempt on one logger as a service department keeps it: who
// ran it where and when, which logger it met and left, which image it chose
// and how it ended. A row of the records store; every attempt is one,
// cancelled and failed ones included.

namespace kelvry {

using TUtcTime = std::chrono::system_clock::time_point;

// The USB side of the port, when the port is a USB adapter; empty texts
// for a plain serial port.
struct TUsbIdentity {
  std::string vendorId;   // "0403"
  std::string productId;  // "6001"
  std::string maker;
  std::string product;
  std::string serial;

  bool operator==(const TUsbIdentity&) const = default;
};

// The logger as the job first found it, in the words of the report.
struct TLoggerBefore {
  std::string loggerClass;
  std::string version;
  std::string platform;
  std::string print;
  std::string updateData;

  bool operator==(const TLoggerBefore&) const = default;
};

// The firmware the job chose.
struct TImageUsed {
  std::string name;
  std::string sha256;
  std::string updateFile;  // the update file it came from; empty: a built-in image
  std::string version;     // "V2.92"

  bool operator==(const TImageUsed&) const = default;
};

// What the new firmware answered with after the start; empty: not restarted.
struct TLoggerAfter {
  std::string loggerClass;
  std::string version;

  bool operator==(const TLoggerAfter&) const = default;
};

// What the attempt left on the logger, as far as the program can know: the
// question a department asks after a failure is whether the logger still
// works or has to be fetched back.
enum class TLoggerState {
  Unchanged,   // nothing was erased: it runs the firmware it had
  Erased,      // the erase was sent: no application, it waits in its bootloader
  Programmed,  // every line is programmed, the new firmware did not confirm its class
  Updated,     // the new firmware answered
};

// "unchanged", "erased", "programmed", "updated": the words of every output
// and of the stored column.
std::string_view loggerStateWord(TLoggerState state);
std::optional<TLoggerState> loggerStateFromWord(std::string_view word);
const std::vector<std::string_view>& loggerStateWords();

// An attempt is written when it starts and again as it goes (a journal):
// until its end its status is kStatusRunning; an attempt whose program
// ended without finishing it (killed, a power cut, a logout) is closed
// later as kStatusInterrupted. Neither is an exit status of a run.
inline constexpr int kStatusRunning = -1;
inline constexpr int kStatusInterrupted = -2;

struct TAttemptRecord {
  std::string id;  // random UUID, the row's key: a record delivered twice is kept once
  std::string station;
  std::string operatorName;
  std::string programVersion;
  TUtcTime started{};
  TUtcTime ended{};  // while the attempt runs: when it was last written
  std::string port;
  TUsbIdentity usb;
  TLoggerBefore before;
  TImageUsed image;
  TLoggerAfter after;
  TLoggerState state = TLoggerState::Unchanged;
  // The version the logger runs after the attempt as far as known: the new
  // one when it answered, the image's once programmed, the old one when
  // nothing was erased; empty when it runs none (erased, or found in its
  // bootloader) or the attempt never learned it.
  std::string firmware;
  int status = 0;  // the exit status a run's JSON result gives: 0 ok, 70 info only, others failed;
                   // kStatusRunning, kStatusInterrupted
  std::string resultText;
  int repeats = 0;
  std::chrono::milliseconds duration{};
  std::vector<std::string> report;  // the logger's report lines
  // The journal: how often this attempt was written (a store keeps the
  // highest), and the process that writes it (process_token.h).
  int revision = 1;
  std::string process;

  bool operator==(const TAttemptRecord&) const = default;
};

// Who a logger is across attempts: its USB serial, or, where the adapter
// tells none, the bench and port it sat on (two benches' /dev/ttyUSB0 are
// two loggers).
std::string loggerKey(const TAttemptRecord& record);

}  // namespace kelvry
