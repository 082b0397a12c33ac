#pragma once

#include <array>
#include <string>
#include <string_view>

#include "driver/port_record.h"

// The columns of the bench window's two tables, each written once: its
// place and its title, and for a finished logger the text of its cell. The
// headers, the rows and the tests' look-ups are all made from these, so
// that a column is added in one place and never read by a bare number.

namespace kelvry {

// The ports table: one row per port present.
enum TPortColumn { colPort, colIdentity, colLogger, colProgress, colState, colStatus, colResult, colLastUpdated };
inline constexpr std::array<std::string_view, colLastUpdated + 1> kPortColumnTitles = {
    "Port", "USB identity", "Logger", "Progress", "State", "Status", "Result", "Last updated"};

// A finished logger as its row of the finished table tells it.
struct TFinishedLogger {
  std::string ended;   // "14:05:09", the local time the job ended
  std::string port;
  std::string serial;  // the USB serial of the logger's adapter
  std::string result;  // "done", "failed (status 30): <reason>", "cancelled (status 20): <reason>"
  const TPortRecord& record;
};

// The finished table: one row per finished job, in the order they ended.
enum TFinishedColumn {
  finEnded, finPort, finSerial, finBefore, finAfter, finImage, finResult, finRepeats, finDuration
};
struct TFinishedColumnText {
  std::string_view title;
  std::string (*text)(const TFinishedLogger& logger);
};
const std::array<TFinishedColumnText, finDuration + 1>& finishedColumns();

}  // namespace kelvry
