#include "records/history_csv.h"

#include <cstdio>
#include <string_view>

#include "records/record_fields.h"

namespace kelvry {

namespace {

// What a spreadsheet reads as the start of a formula.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";

std::string seconds(std::chrono::milliseconds duration) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", std::chrono::duration<double>(duration).count());
  return text;
}

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

std::string quoted(const std::string& text) {
  std::string cell = "\"";
  for (const char c : text) cell += c == '"' ? std::string("\"\"") : std::string(1, c);
  return cell + "\"";
}

struct TCsvCell {
  std::string operator()(const std::string& text) const { return csvTextField(text); }
  std::string operator()(int64_t number) const { return std::to_string(number); }
  std::string operator()(std::chrono::milliseconds duration) const { return seconds(duration); }
  std::string operator()(const std::vector<std::string>& lines) const { return csvTextField(joinedLines(lines)); }
  std::string operator()(bool yes) const { return yes ? "yes" : "no"; }
};

}  // namespace

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  return quoted(text);
}

std::string csvTextField(const std::string& text) {
  if (text.empty() || kFormulaStarts.find(text.front()) == std::string_view::npos) return csvField(text);
  return quoted("'" + text);
}

std::string historyCsvHeader() {
  std::string line;
  for (const auto& field : recordFields())
    if (!field.csvName.empty()) line += (line.empty() ? "" : ",") + std::string(field.csvName);
  return line + "\r\n";
}

std::string historyCsvRow(const THistoryRow& row) {
  std::string line;
  bool first = true;
  for (const auto& field : recordFields()) {
    if (field.csvName.empty()) continue;
    if (!first) line += ',';
    first = false;
    line += std::visit(TCsvCell{}, field.value(row));
  }
  return line + "\r\n";
}

std::string historyCsv(const std::vector<TAttemptRecord>& records) {
  std::string text = historyCsvHeader();
  for (const auto& record : records) text += historyCsvRow({record, false});
  return text;
}

}  // namespace kelvry
