#include "records/sqlite_rows.h"

#include <sqlite3.h>

#include <utility>

#include "records/sqlite_connection.h"

namespace kelvry {

TSqliteRows::TSqliteRows(const TSqliteConnection& connection, const std::string& sql,
                         const std::vector<TSqlValue>& parameters)
    : connection_(&connection) {
  if (const int code = sqlite3_prepare_v2(connection.db_, sql.c_str(), -1, &statement_, nullptr); code != SQLITE_OK)
    connection.failWithCode(code);
  for (size_t i = 0; i < parameters.size(); ++i) {
    const int index = static_cast<int>(i + 1);
    if (const auto* number = std::get_if<int64_t>(&parameters[i])) {
      sqlite3_bind_int64(statement_, index, *number);
    } else {
      const auto& text = std::get<std::string>(parameters[i]);
      sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
  }
}

TSqliteRows::~TSqliteRows() { sqlite3_finalize(statement_); }

TSqliteRows::TSqliteRows(TSqliteRows&& other) noexcept
    : connection_(other.connection_), statement_(std::exchange(other.statement_, nullptr)) {}

bool TSqliteRows::next(std::vector<std::string>& texts) {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_DONE) return false;
  if (code != SQLITE_ROW) connection_->failWithCode(code);
  const int count = sqlite3_column_count(statement_);
  texts.resize(static_cast<size_t>(count));
  for (int column = 0; column < count; ++column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    auto& into = texts[static_cast<size_t>(column)];
    if (text)
      into.assign(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
    else
      into.clear();
  }
  return true;
}

}  // namespace kelvry
