#include "ui/bench/bench_arguments.h"

#include <algorithm>
#include <stdexcept>

#include "driver/bench_option_rules.h"
#include "serial/visible_text.h"
#include "text/counted_noun.h"

namespace kelvry {

bool isBenchCommandLine(const std::vector<std::string>& arguments) {
  return std::ranges::find(arguments, "--bench") != arguments.end();
}

TBenchArguments parseBenchArguments(const std::vector<std::string>& arguments) {
  TBenchArguments parsed;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--"))
        throw std::invalid_argument(word + " needs a value");
      return arguments[++i];
    };
    if (word == "--bench") continue;
    if (word == "--yes") parsed.yes = true;
    else if (word == "--simulate") parsed.simulate = readLoggerCount(kSimulateOption, value());
    else if (word == "--expect") parsed.expect = readLoggerCount(kExpectOption, value());
    else if (word == "--log-dir") parsed.logDir = value();
    else if (word == "--records") parsed.records = value();
    else throw std::invalid_argument("'" + visibleText(word) + "' is not an option of the bench window");
  }
  parsed.expect = benchCaseSize(parsed.expect, parsed.simulate);
  return parsed;
}

}  // namespace kelvry
