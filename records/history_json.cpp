#include "records/history_json.h"

#include <nlohmann/json.hpp>

#include "records/record_fields.h"

namespace kelvry {

namespace {

using json = nlohmann::ordered_json;

struct TJsonValue {
  bool nullWhenEmpty;
  // Absent values are null rather than empty strings, as in a run's result.
  json operator()(const std::string& text) const { return nullWhenEmpty && text.empty() ? json(nullptr) : json(text); }
  json operator()(int64_t number) const { return number; }
  json operator()(std::chrono::milliseconds duration) const {
    return std::chrono::duration<double>(duration).count();
  }
  json operator()(const std::vector<std::string>& lines) const { return lines; }
  json operator()(bool yes) const { return yes; }
};

// "usb/serial": the object "usb", made at its first field, and its key.
json& slot(json& line, std::string_view key) {
  const auto slash = key.find('/');
  if (slash == std::string_view::npos) return line[std::string(key)];
  return line[std::string(key.substr(0, slash))][std::string(key.substr(slash + 1))];
}

}  // namespace

std::string historyJsonLine(const THistoryRow& row) {
  json line = json::object();
  for (const auto& field : recordFields())
    if (!field.jsonKey.empty())
      slot(line, field.jsonKey) = std::visit(TJsonValue{field.nullWhenEmpty}, field.value(row));
  return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string historyJsonLine(const TAttemptRecord& record) { return historyJsonLine(THistoryRow{record, false}); }

}  // namespace kelvry
