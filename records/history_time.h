#pragma once

#include <string>
#include <string_view>

#include "records/attempt_record.h"

// The times a history is narrowed by (--since, --until): UTC text as
// utc_text.h reads it, within the years 2000 to 2199. No bench made a
// record before 2000 nor will in 2200, and a year past 2262 does not even
// fit the clock's time point: it wrapped round and let every record
// through. A time outside is refused before the store is read.

namespace kelvry {

inline constexpr int kFirstHistoryYear = 2000;
inline constexpr int kLastHistoryYear = 2199;

enum class THistoryTimeFault { None, NotATime, OutOfRange };

struct THistoryTime {
  TUtcTime time{};
  THistoryTimeFault fault = THistoryTimeFault::None;
};

THistoryTime readHistoryTime(std::string_view text);

// "2000-01-01 to 2199-12-31", for the message that refuses a time.
std::string historyTimeRange();

}  // namespace kelvry
