#include "text/ascii_case.h"

#include <algorithm>
#include <cctype>

namespace kelvry {

std::string asciiLowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace kelvry
