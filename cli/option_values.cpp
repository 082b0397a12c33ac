#include "cli/option_values.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "records/attempt_record.h"
#include "records/result_words.h"

namespace kelvry::cli {

namespace {

std::vector<std::string_view> autoPort() { return {"auto"}; }
std::vector<std::string_view> defaultStore() { return {"default"}; }
std::vector<std::string_view> unlimited() { return {"unlimited"}; }
std::vector<std::string_view> sameVersionWords() { return {"update", "leave"}; }
std::vector<std::string_view> stateWords() { return loggerStateWords(); }
std::vector<std::string_view> resultWordList() { return resultWords(); }

const TValueOption kValueOptions[] = {
    {"--port", "<port>", "a port name", TValueCompletion::Ports, autoPort},
    {"--expect", "<n>", "a number"},
    {"--port-filter", "<vid:pid[:serial]>", "a USB vendor and product id as vvvv:pppp"},
    {"--log-dir", "<dir>", "a folder", TValueCompletion::Folders},
    {"--file-info", "<path>", "a file name", TValueCompletion::Files},
    {"--file", "<path>", "a file name", TValueCompletion::Files},
    {"--max-repeats", "<n>", "a number", TValueCompletion::Nothing, unlimited},
    {"--same-version", "<update|leave>", "update or leave", TValueCompletion::Words, sameVersionWords},
    {"--records", "<store>", "a file, \"default\" or a server address", TValueCompletion::Files, defaultStore},
    {"--operator", "<name>", "a name"},
    {"--serial", "<serial>", "a serial number"},
    {"--since", "<time>", "a time"},
    {"--until", "<time>", "a time"},
    {"--firmware", "<version>", "a version"},
    {"--state", "<word>", "a state word", TValueCompletion::Words, stateWords},
    {"--result", "<word>", "a result word", TValueCompletion::Words, resultWordList},
};

}  // namespace

std::span<const TValueOption> valueOptions() { return kValueOptions; }

const TValueOption* findValueOption(std::string_view option) {
  const auto row = std::ranges::find(kValueOptions, option, &TValueOption::option);
  return row != std::end(kValueOptions) ? &*row : nullptr;
}

const TValueOption& valueOption(std::string_view option) {
  const TValueOption* row = findValueOption(option);
  if (row == nullptr) throw std::out_of_range("no value row for option " + std::string(option));
  return *row;
}

}  // namespace kelvry::cli
