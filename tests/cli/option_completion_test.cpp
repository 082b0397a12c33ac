// The bash completion as a shell runs it: written from the program's
// options, it must offer every option --help shows and, after an option
// that takes a value, what that value can be.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/option_completion.h"
#include "cli/option_values.h"
#include "records/attempt_record.h"
#include "tests/support/temp_folder.h"

namespace kelvry::cli {
namespace {

namespace fs = std::filesystem;
using TWords = std::vector<std::string>;

// Every option of --help's option list ("--port"), each with its placeholder
// ("<port>", "[n]" or empty).
std::vector<std::pair<std::string, std::string>> helpOptions() {
  static const std::regex kLine(R"(^  (?:-h,)?(--[a-z-]+)(?: (<[^>]+>|\[n\]))?)");
  std::vector<std::pair<std::string, std::string>> options;
  std::istringstream help(helpText());
  std::string line;
  while (std::getline(help, line) && line != "Options:") {
  }
  while (std::getline(help, line) && !line.empty()) {
    std::smatch match;
    if (std::regex_search(line, match, kLine)) options.emplace_back(match[1], match[2]);
  }
  return options;
}

// The script beside a working folder that holds a file and a folder for the
// names to offer.
class BashCompletion : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::makeTempFolder("kelvry-completion-");
    std::ofstream(folder_ / "completion.bash") << bashCompletionScript();
    fs::create_directories(folder_ / "work" / "logs");
    std::ofstream(folder_ / "work" / "records.sqlite") << "";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // What the completion offers when the command line so far is `words`, the
  // last being the word under the cursor; sorted.
  TWords offered(const TWords& words) const {
    std::string line = "kelvry-update-cli";
    for (const std::string& word : words) line += " '" + word + "'";
    const std::string command = "cd '" + (folder_ / "work").string() +
                                "' && bash -c 'source ../completion.bash; COMP_WORDS=(\"$0\" \"$@\"); " +
                                "COMP_CWORD=$#; _kelvry_update_cli; printf \"%s\\n\" \"${COMPREPLY[@]}\"' " +
                                line + " 2>/dev/null";
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) ADD_FAILURE() << "bash did not start";
    TWords offers;
    if (output == nullptr) return offers;
    std::string text;
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, output)) > 0;) text.append(buffer, got);
    EXPECT_EQ(pclose(output), 0) << command;
    std::istringstream lines(text);
    for (std::string offer; std::getline(lines, offer);)
      if (!offer.empty()) offers.push_back(offer);
    std::ranges::sort(offers);
    return offers;
  }

  fs::path folder_;
};

TEST_F(BashCompletion, OffersEveryOptionTheHelpShows) {
  TWords expected;
  for (const auto& [option, placeholder] : helpOptions()) expected.push_back(option);
  std::ranges::sort(expected);
  ASSERT_GT(expected.size(), 30u) << helpText();
  EXPECT_EQ(offered({"--"}), expected);
  EXPECT_EQ(offered({"--his"}), TWords{"--history"});
}

TEST_F(BashCompletion, OffersWhatAValueCanBe) {
  TWords states(loggerStateWords().begin(), loggerStateWords().end());
  std::ranges::sort(states);
  const struct {
    TWords words;
    TWords offers;
  } cases[] = {
      {{"--state", ""}, states},
      {{"--history", "--result", "f"}, {"failed"}},
      {{"--records", ""}, {"default", "logs", "records.sqlite"}},
      {{"--records", "rec"}, {"records.sqlite"}},
      {{"--simulate", "--log-dir", ""}, {"logs"}},
      {{"--same-version", "l"}, {"leave"}},
      {{"--max-repeats", "u"}, {"unlimited"}},
      {{"--port", "au"}, {"auto"}},
      {{"--history", "--serial", ""}, {}},
      {{"--simulate", "--since", ""}, {}},
      {{"--simulate", "m"}, {"mf:+", "mf:-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.front() + " " + c.words.back());
    EXPECT_EQ(offered(c.words), c.offers);
  }
}

TEST(OptionValues, EveryOptionWithAValueHasItsRowAndItsPlaceholderInTheHelp) {
  std::set<std::string> withValue;
  for (const auto& [option, placeholder] : helpOptions()) {
    if (!placeholder.starts_with("<")) continue;
    withValue.insert(option);
    const TValueOption* row = findValueOption(option);
    ASSERT_NE(row, nullptr) << option << " takes " << placeholder << " but has no row";
    EXPECT_EQ(row->placeholder, placeholder) << option;
    EXPECT_FALSE(row->noun.empty()) << option;
  }
  for (const TValueOption& row : valueOptions())
    EXPECT_TRUE(withValue.contains(std::string(row.option))) << row.option << " has a row but no value in --help";
}

}  // namespace
}  // namespace kelvry::cli
