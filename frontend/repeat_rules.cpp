#include "frontend/repeat_rules.h"

#include "frontend/text_format.h"
#include "text/counted_noun.h"

namespace kelvry {

bool mayRepeat(int repeats, std::optional<int> bound) { return !bound || repeats < *bound; }

std::string repeatCountText(int repeats, int bound) { return format("Repeat %d of %d", repeats, bound); }

std::string stoppedRepeatingText(int repeats) {
  return "Stopped after " + counted(repeats, "repeat") + " in a row: the logger or its cable needs attention.";
}

std::string gaveUpText(int repeats, const std::string& reason) {
  return "Gave up after " + counted(repeats, "repeat") + ": " + reason + "!";
}

}  // namespace kelvry
