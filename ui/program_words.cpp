#include "ui/program_words.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "driver/exit_status.h"
#include "driver/simulated_bench.h"
#include "kelvry_version.h"
#include "serial/visible_text.h"
#include "ui/bench/bench_arguments.h"
#include "ui/mistake_window.h"

namespace kelvry {

namespace {

constexpr std::string_view kProgram = "kelvry-update";

// Qt's own options, which Qt takes from the command line itself ("-style
// fusion", "--platform offscreen", "-reverse"): no mistake of the user's.
struct TQtOption {
  std::string_view name;
  bool takesValue;
};
constexpr TQtOption kQtOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"session", true},
    {"display", true}, {"geometry", true}, {"style", true}, {"stylesheet", true},
    {"qmljsdebugger", true}, {"reverse", false}, {"widgetcount", false},
};

// The Qt option `word` names, if any: "-style", "--style" or "-style=fusion".
const TQtOption* qtOption(std::string_view word) {
  if (!word.starts_with('-')) return nullptr;
  word.remove_prefix(word.starts_with("--") ? 2 : 1);
  const std::string_view name = word.substr(0, word.find('='));
  const auto found = std::ranges::find(kQtOptions, name, &TQtOption::name);
  return found == std::end(kQtOptions) ? nullptr : &*found;
}

// The words without Qt's options and their values.
std::vector<std::string> withoutQtOptions(const std::vector<std::string>& arguments) {
  std::vector<std::string> kept;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (const TQtOption* option = qtOption(arguments[i])) {
      if (option->takesValue && arguments[i].find('=') == std::string::npos) ++i;
      continue;
    }
    kept.push_back(arguments[i]);
  }
  return kept;
}

TProgramAnswer mistake(const std::string& what) {
  return {kExitUsage, {}, std::string(kProgram) + ": " + what + " (see --help)\n"};
}

}  // namespace

std::string windowProgramHelp() {
  return "Usage: kelvry-update [WORD...]\n"
         "       kelvry-update --bench [--yes] [--simulate N] [--expect N]\n"
         "                     [--log-dir DIR] [--records LOCATION]\n"
         "Replace the firmware of a Kelvry data logger in a window, one logger at a\n"
         "time; with --bench, the bench window updates every logger plugged in, once.\n"
         "\n"
         "Words of the main window:\n"
         "  mf:+, mf:-          ask whether the update may clear all measurements\n"
         "  cc:- cf:- ci:- f:+  internal mode only: no class check, a jump into the\n"
         "                      bootloader whatever runs, no update-info check, update\n"
         "                      files\n"
         "\n"
         "The bench window (--bench):\n"
         "  --yes               start at once, without the question\n"
         "  --simulate N        N virtual loggers (1 to " +
         std::to_string(kMaxSimulated) +
         "), plugged in a few seconds\n"
         "                      apart, instead of the USB serial ports\n"
         "  --expect N          stop taking loggers once N have finished\n"
         "  --log-dir DIR       the records folder of this run: a report file per\n"
         "                      logger and the case report\n"
         "  --records LOCATION  where every attempt is kept: a file, \"default\" (the\n"
         "                      user's own) or a postgresql:// address\n"
         "\n"
         "  --help              show this help and exit\n"
         "  --version           show the program's version and exit\n"
         "\n"
         "Qt's own options (-style, -platform, -reverse, ...) are passed to Qt. An\n"
         "option neither window takes is told on standard error, and the program\n"
         "exits with status 2.\n";
}

std::optional<TProgramAnswer> answerBeforeWindow(const std::vector<std::string>& arguments) {
  const std::vector<std::string> words = withoutQtOptions(arguments);
  if (std::ranges::find(words, "--help") != words.end() || std::ranges::find(words, "-h") != words.end())
    return TProgramAnswer{kExitSuccess, windowProgramHelp(), {}};
  if (std::ranges::find(words, "--version") != words.end())
    return TProgramAnswer{kExitSuccess, std::string(kProgram) + " " + KELVRY_VERSION + "\n", {}};
  if (isBenchCommandLine(words)) {
    try {
      parseBenchArguments(words);
    } catch (const std::invalid_argument& e) {
      return mistake(e.what());
    }
    return std::nullopt;
  }
  // The main window's words (mf:+ ...) are read as they always were; a
  // word that looks like an option is one no window takes.
  for (const std::string& word : words)
    if (word.starts_with('-')) return mistake("unknown option '" + visibleText(word) + "'");
  return std::nullopt;
}

std::optional<int> answerWithoutWindow(int& argc, char** argv) {
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  const std::optional<TProgramAnswer> answer = answerBeforeWindow(arguments);
  if (!answer) return std::nullopt;
  std::cout << answer->out << std::flush;
  std::cerr << answer->err << std::flush;
  if (!answer->err.empty()) showMistakeWhereNoConsole(argc, argv, answer->err);
  return answer->status;
}

}  // namespace kelvry
