#pragma once

#include <string>

// Two parts of one phrase (a logger's class and its version), with a space
// between them only when both are there, so that a missing part never leaves a
// stray space at either end.

namespace kelvry {

inline std::string joinedWords(const std::string& first, const std::string& second) {
  if (first.empty() || second.empty()) return first + second;
  return first + " " + second;
}

}  // namespace kelvry
