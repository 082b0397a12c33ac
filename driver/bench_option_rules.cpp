#include "driver/bench_option_rules.h"

#include <charconv>
#include <stdexcept>

#include "driver/simulated_bench.h"
#include "serial/visible_text.h"
#include "text/counted_noun.h"

namespace kelvry {

const TLoggerCountOption kSimulateOption{"--simulate", "virtual loggers", kMaxSimulated};
const TLoggerCountOption kExpectOption{"--expect", "loggers", 1000};

int readLoggerCount(const TLoggerCountOption& option, const std::string& text) {
  int n = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (failure != std::errc() || end != text.data() + text.size() || n < 1 || n > option.highest)
    throw std::invalid_argument(std::string(option.name) + " takes a number of " + option.what + " from 1 to " +
                                std::to_string(option.highest) + ", not '" + visibleText(text) + "'");
  return n;
}

std::optional<int> benchCaseSize(std::optional<int> expect, int simulate) {
  if (simulate && expect && *expect > simulate)
    throw std::invalid_argument(std::string(kExpectOption.name) + ' ' + std::to_string(*expect) +
                                " is more than the " + counted(simulate, "virtual logger") + " of " +
                                kSimulateOption.name);
  if (simulate && !expect) return simulate;
  return expect;
}

}  // namespace kelvry
