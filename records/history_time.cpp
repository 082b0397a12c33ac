#include "records/history_time.h"

#include <algorithm>
#include <charconv>

#include "records/utc_text.h"

namespace kelvry {

THistoryTime readHistoryTime(std::string_view text) {
  // The year first: out of range, the time point would overflow.
  int year = 0;
  const char* yearEnd = text.data() + std::min<size_t>(4, text.size());
  const auto [end, error] = std::from_chars(text.data(), yearEnd, year);
  if (error == std::errc{} && end == text.data() + 4 && (year < kFirstHistoryYear || year > kLastHistoryYear))
    return {.fault = THistoryTimeFault::OutOfRange};
  const auto time = parseUtcText(text);
  if (!time) return {.fault = THistoryTimeFault::NotATime};
  return {.time = *time};
}

std::string historyTimeRange() {
  return std::to_string(kFirstHistoryYear) + "-01-01 to " + std::to_string(kLastHistoryYear) + "-12-31";
}

}  // namespace kelvry
