#pragma once

#include <span>
#include <string_view>
#include <vector>

// What each option that takes a value expects, written once: the
// placeholder --help shows, the noun a mistake names it by ("--serial needs
// a serial number"), and what the shell offers for it. The parser, the
// usage mistakes and the bash completion are all made from this table, so
// that a new option is described in one row.

namespace kelvry::cli {

// What the bash completion offers for a value, besides the row's words.
enum class TValueCompletion {
  Nothing,  // no guess is better than a wrong one (a count, a serial number, a time)
  Ports,    // the USB serial devices present
  Files,
  Folders,
  Words,    // the row's words alone
};

struct TValueOption {
  std::string_view option;       // "--port"
  std::string_view placeholder;  // "<port>", as --help shows it
  std::string_view noun;         // "a port name"
  TValueCompletion completion = TValueCompletion::Nothing;
  // Fixed words the value may be, offered by the completion ("auto" for
  // --port, every --state word); null: none.
  std::vector<std::string_view> (*words)() = nullptr;
};

std::span<const TValueOption> valueOptions();

// The row of an option ("--port"); throws std::out_of_range for an option
// the table lacks, which is a mistake in the program, not in its use.
const TValueOption& valueOption(std::string_view option);

// The row of an option, or null where it takes no value or is unknown.
const TValueOption* findValueOption(std::string_view option);

}  // namespace kelvry::cli
