#include "cli/option_completion.h"

#include "cli/cli_options.h"
#include "cli/option_values.h"

namespace kelvry::cli {

namespace {

// The desktop program's option words that the command line takes as well
// (see --help's "words").
constexpr std::string_view kWindowWords = "cc:- cf:- ci:- f:+ mf:+ mf:-";

std::string spaceSeparated(const auto& words) {
  std::string text;
  for (const auto& word : words) {
    if (!text.empty()) text += " ";
    text += word;
  }
  return text;
}

// The shell lines that fill COMPREPLY for one option's value.
std::string valueCompletion(const TValueOption& row) {
  const std::string words = row.words != nullptr ? spaceSeparated(row.words()) : std::string();
  std::string lines;
  switch (row.completion) {
    case TValueCompletion::Ports:
      lines = "      mapfile -t COMPREPLY < <(compgen -W \"" + words +
              " $(compgen -G '/dev/ttyUSB*'; compgen -G '/dev/ttyACM*')\" -- \"$cur\")\n";
      break;
    case TValueCompletion::Files:
    case TValueCompletion::Folders:
      lines = "      mapfile -t COMPREPLY < <(";
      if (!words.empty()) lines += "compgen -W \"" + words + "\" -- \"$cur\"; ";
      lines += std::string(row.completion == TValueCompletion::Files ? "compgen -f" : "compgen -d") +
               " -- \"$cur\")\n      compopt -o filenames 2>/dev/null\n";
      break;
    case TValueCompletion::Words:
    case TValueCompletion::Nothing:
      if (!words.empty()) lines = "      mapfile -t COMPREPLY < <(compgen -W \"" + words + "\" -- \"$cur\")\n";
      break;
  }
  return "    " + std::string(row.option) + ")\n" + lines + "      return\n      ;;\n";
}

}  // namespace

std::string bashCompletionScript() {
  std::string script =
      "# bash completion for kelvry-update-cli, written by its build from the program's options\n"
      "\n"
      "_kelvry_update_cli() {\n"
      "  local cur prev\n"
      "  cur=${COMP_WORDS[COMP_CWORD]}\n"
      "  prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      "\n"
      "  case $prev in\n";
  for (const TValueOption& row : valueOptions()) script += valueCompletion(row);
  script += "  esac\n\n  local options=\"" + spaceSeparated(optionNames()) + "\"\n" +
            "  local words=\"" + std::string(kWindowWords) + "\"\n" +
            "  if [[ $cur == -* ]]; then\n"
            "    mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
            "  else\n"
            "    mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$cur\")\n"
            "  fi\n"
            "}\n"
            "\n"
            "complete -F _kelvry_update_cli kelvry-update-cli\n";
  return script;
}

}  // namespace kelvry::cli
