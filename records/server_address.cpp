#include "records/server_address.h"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <regex>

namespace kelvry {

namespace {

constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char lower, char given) { return std::tolower(static_cast<unsigned char>(given)) == lower; });
}

struct TOptionsDeleter {
  void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

std::string oneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  std::ranges::replace(text, '\n', ' ');
  return text;
}

}  // namespace

bool isConnectionUri(std::string_view text) {
  return std::ranges::any_of(kSchemes, [&](std::string_view scheme) { return startsWithIgnoringCase(text, scheme); });
}

std::string libpqConnectionText(std::string_view text) {
  std::string given(text);
  if (!isConnectionUri(given)) return given;
  const size_t schemeEnd = given.find(':');
  std::transform(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(schemeEnd), given.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return given;
}

TConnectionReading readConnection(std::string_view text) {
  const std::string given = libpqConnectionText(text);
  char* error = nullptr;
  const std::unique_ptr<PQconninfoOption, TOptionsDeleter> parsed(PQconninfoParse(given.c_str(), &error));
  TConnectionReading reading;
  if (!parsed) {
    reading.fault = error ? oneLine(error) : "libpq cannot read it";
    reading.faultQuotesText = true;
    PQfreemem(error);
    return reading;
  }
  for (const PQconninfoOption* option = parsed.get(); option->keyword; ++option)
    if (option->val) reading.options[option->keyword] = option->val;
  if (isConnectionUri(given) &&
      std::ranges::any_of(std::array{"host", "dbname"}, [&](const char* part) {
        return reading.options.contains(part) && reading.options[part].find('@') != std::string::npos;
      })) {
    reading.options.clear();
    reading.fault = "an '@' comes after its host (in a password, '@' is written %40, '/' %2F and '%' %25)";
  }
  return reading;
}

bool looksLikeConnection(std::string_view text) {
  static const std::regex keywordWords(R"(^\s*[A-Za-z_]+\s*=)");
  const std::string given(text);
  return startsWithIgnoringCase(text, "postgresql:") || startsWithIgnoringCase(text, "postgres:") ||
         given.find("://") != std::string::npos || std::regex_search(given, keywordWords);
}

}  // namespace kelvry
