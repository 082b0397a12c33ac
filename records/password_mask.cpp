#include "records/password_mask.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "records/server_address.h"

namespace kelvry {

namespace {

// The span [begin, end) of a password as written in the text.
struct TSpan {
  size_t begin;
  size_t end;
};

std::string percentDecoded(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      plain += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

// libpq's reading of a URI's user part: it ends at the first '@' before any
// '/', and the password runs from its first ':' to that '@'.
std::vector<TSpan> uriUserPassword(std::string_view uri) {
  const size_t authority = uri.find("://") + 3;
  const size_t end = uri.find_first_of("@/", authority);
  if (end == std::string_view::npos || uri[end] != '@') return {};
  const size_t colon = uri.find(':', authority);
  if (colon == std::string_view::npos || colon > end) return {};
  return {{colon + 1, end}};
}

// A URI libpq cannot read: from the user part's ':' to the text's last '@'.
std::vector<TSpan> uriUserPasswordGenerously(std::string_view uri) {
  const size_t authority = uri.find("://") + 3;
  const size_t at = uri.rfind('@');
  const size_t colon = uri.find(':', authority);
  if (at == std::string_view::npos || at < authority || colon == std::string_view::npos || colon > at) return {};
  return {{colon + 1, at}};
}

// Every password=... among a URI's parameters (libpq decodes the keyword too).
// They start at the first '?' after the user part, whose password may hold
// a '?' of its own.
std::vector<TSpan> uriParameterPasswords(std::string_view uri, size_t userPartEnd) {
  std::vector<TSpan> spans;
  const size_t query = uri.find('?', userPartEnd);
  if (query == std::string_view::npos) return spans;
  for (size_t parameter = query + 1; parameter < uri.size();) {
    const size_t end = std::min(uri.find('&', parameter), uri.size());
    const size_t equals = uri.find('=', parameter);
    if (equals < end && percentDecoded(uri.substr(parameter, equals - parameter)) == "password")
      spans.push_back({equals + 1, end});
    parameter = end + 1;
  }
  return spans;
}

// Past a value as libpq reads one: quoted ('...', with \\ and \' inside)
// or up to the next space, a backslash taking the next character along.
size_t valueEnd(std::string_view text, size_t at) {
  const bool quoted = at < text.size() && text[at] == '\'';
  for (size_t i = quoted ? at + 1 : at; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (quoted ? text[i] == '\'' : std::isspace(static_cast<unsigned char>(text[i])) != 0) {
      return quoted ? i + 1 : i;
    }
  }
  return text.size();
}

size_t skipSpaces(std::string_view text, size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// Every password=... among key=value words, walked as libpq walks them;
// for words libpq cannot read, everything after the keyword.
std::vector<TSpan> keywordPasswords(std::string_view text, bool generously) {
  std::vector<TSpan> spans;
  for (size_t at = skipSpaces(text, 0); at < text.size(); at = skipSpaces(text, at)) {
    const size_t keyword = at;
    while (at < text.size() && text[at] != '=' && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    const std::string_view name = text.substr(keyword, at - keyword);
    at = skipSpaces(text, at);
    if (at >= text.size() || text[at] != '=') break;
    const size_t value = skipSpaces(text, at + 1);
    at = std::min(valueEnd(text, value), text.size());
    if (name == "password") spans.push_back({value, generously ? text.size() : at});
  }
  return spans;
}

std::vector<TSpan> passwordSpans(std::string_view connection, bool readable) {
  if (!isConnectionUri(connection)) return keywordPasswords(connection, !readable);
  auto spans = readable ? uriUserPassword(connection) : uriUserPasswordGenerously(connection);
  const size_t userPartEnd = spans.empty() ? connection.find("://") + 3 : spans.front().end;
  for (const auto& span : uriParameterPasswords(connection, userPartEnd)) spans.push_back(span);
  std::ranges::sort(spans, {}, &TSpan::begin);
  // Spans that overlap (a generous user part that reaches into the
  // parameters) become one.
  std::vector<TSpan> merged;
  for (const auto& span : spans) {
    if (!merged.empty() && span.begin <= merged.back().end)
      merged.back().end = std::max(merged.back().end, span.end);
    else
      merged.push_back(span);
  }
  return merged;
}

void replaceAll(std::string& text, const std::string& secret, std::string_view by = kMaskedPassword) {
  if (secret.empty()) return;
  for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + by.size()))
    text.replace(at, secret.size(), by);
}

std::string unquoted(std::string_view value) {
  if (value.size() < 2 || value.front() != '\'') return std::string(value);
  std::string plain;
  for (size_t i = 1; i + 1 < value.size(); ++i) {
    if (value[i] == '\\' && i + 2 < value.size()) ++i;
    plain += value[i];
  }
  return plain;
}

// The parts of a password between the characters that end a URI's parts;
// the shortest are left, being too common to mask anywhere.
std::vector<std::string> pieces(std::string_view secret) {
  std::vector<std::string> found;
  for (size_t begin = 0; begin < secret.size();) {
    const size_t end = std::min(secret.find_first_of("@/:?#&", begin), secret.size());
    if (end - begin >= 3) found.emplace_back(secret.substr(begin, end - begin));
    begin = end + 1;
  }
  return found;
}

}  // namespace

std::string maskedConnection(std::string_view connection) {
  std::string masked(connection);
  const auto spans = passwordSpans(connection, readConnection(connection).fault.empty());
  for (auto span = spans.rbegin(); span != spans.rend(); ++span)
    masked.replace(span->begin, span->end - span->begin, kMaskedPassword);
  return masked;
}

std::string maskedMessage(std::string_view message, std::string_view connection) {
  std::string masked(message);
  replaceAll(masked, std::string(connection), maskedConnection(connection));
  const TConnectionReading reading = readConnection(connection);
  if (const auto password = reading.options.find("password"); password != reading.options.end())
    replaceAll(masked, password->second);
  for (const auto& span : passwordSpans(connection, reading.fault.empty())) {
    const std::string_view secret = connection.substr(span.begin, span.end - span.begin);
    replaceAll(masked, std::string(secret));
    replaceAll(masked, isConnectionUri(connection) ? percentDecoded(secret) : unquoted(secret));
    // libpq cut a password it could not read at its '@', '/' or ':' and
    // may quote a piece of it as a host or a port.
    if (!reading.fault.empty())
      for (const auto& piece : pieces(secret)) replaceAll(masked, piece);
  }
  return masked;
}

bool hasPassword(std::string_view connection) {
  const TConnectionReading reading = readConnection(connection);
  return reading.options.contains("password") || !passwordSpans(connection, reading.fault.empty()).empty();
}

}  // namespace kelvry
