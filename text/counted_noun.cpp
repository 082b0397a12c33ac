#include "text/counted_noun.h"

namespace kelvry {

std::string counted(long long count, std::string_view singular, std::string_view plural) {
  std::string text = std::to_string(count) + ' ';
  if (count == 1) return text.append(singular);
  if (plural.empty()) return text.append(singular) + 's';
  return text.append(plural);
}

}  // namespace kelvry
