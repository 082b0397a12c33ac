#include "records/attempt_record.h"

#include <array>

namespace kelvry {

namespace {

constexpr std::array<std::string_view, 4> kStateWords = {"unchanged", "erased", "programmed", "updated"};

}  // namespace

std::string_view loggerStateWord(TLoggerState state) { return kStateWords.at(static_cast<size_t>(state)); }

std::optional<TLoggerState> loggerStateFromWord(std::string_view word) {
  for (size_t i = 0; i < kStateWords.size(); ++i)
    if (kStateWords[i] == word) return static_cast<TLoggerState>(i);
  return std::nullopt;
}

const std::vector<std::string_view>& loggerStateWords() {
  static const std::vector<std::string_view> words(kStateWords.begin(), kStateWords.end());
  return words;
}

std::string loggerKey(const TAttemptRecord& record) {
  return record.usb.serial.empty() ? "port:" + record.station + ":" + record.port : record.usb.serial;
}

}  // namespace kelvry
