#include "records/record_columns.h"

#include <stdexcept>
#include <string_view>

#include "records/record_fields.h"

namespace kelvry {

namespace {

// The fields the attempts table keeps, in its column order.
const std::vector<const TRecordField*>& keptFields() {
  static const std::vector<const TRecordField*> kept = [] {
    std::vector<const TRecordField*> fields;
    for (const TRecordField& field : recordFields())
      if (!field.column.empty()) fields.push_back(&field);
    return fields;
  }();
  return kept;
}

}  // namespace

std::string recordColumnList(const std::string& prefix) {
  std::string list;
  for (const TRecordField* field : keptFields()) {
    if (!list.empty()) list += ", ";
    list += prefix;
    list += field->column;
  }
  return list;
}

std::vector<TSqlValue> recordValues(const TAttemptRecord& r) {
  std::vector<TSqlValue> values;
  values.reserve(keptFields().size());
  for (const TRecordField* field : keptFields()) values.push_back(field->stored(r));
  return values;
}

TAttemptRecord recordFromTexts(const std::vector<std::string>& t) {
  if (t.size() != keptFields().size()) throw std::runtime_error("a stored record has the wrong number of columns");
  TAttemptRecord r;
  for (size_t i = 0; i < t.size(); ++i)
    if (keptFields()[i]->load != nullptr) keptFields()[i]->load(r, t[i]);
  return r;
}

std::string insertRecordSql(TPlaceholders style) {
  std::string values;
  for (size_t i = 1; i <= keptFields().size(); ++i) {
    if (i > 1) values += ", ";
    values += placeholder(style, i);
  }
  // Each write of an attempt carries a higher revision: an older one that
  // arrives late (from the writer's queue, or a server's delivery of a
  // record written twice) never overwrites a newer one.
  std::string updates;
  for (const TRecordField* field : keptFields()) {
    if (field->column == "id") continue;
    if (!updates.empty()) updates += ", ";
    updates += std::string(field->column) + " = excluded." + std::string(field->column);
  }
  return "INSERT INTO attempts (" + recordColumnList() + ") VALUES (" + values + ") ON CONFLICT (id) DO UPDATE SET " +
         updates + " WHERE attempts.revision < excluded.revision";
}

std::string runningAttemptsSql(TPlaceholders style) {
  return "SELECT " + recordColumnList() + " FROM attempts WHERE station = " + placeholder(style, 1) +
         " AND status = " + std::to_string(kStatusRunning) + " ORDER BY started_at";
}

std::string placeholder(TPlaceholders style, size_t index) {
  return style == TPlaceholders::Question ? "?" : "$" + std::to_string(index);
}

}  // namespace kelvry
