#include "records/postgres_connection.h"

#include <libpq-fe.h>

#include <array>
#include <memory>

#include "records/password_mask.h"
#include "records/record_store_error.h"

namespace kelvry {

namespace {

struct TResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using TResult = std::unique_ptr<PGresult, TResultDeleter>;

// libpq's messages end in a line break and may span lines: one line here.
std::string oneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// The parameters as libpq takes them: every value as text.
struct TParameterTexts {
  explicit TParameterTexts(const std::vector<TSqlValue>& parameters) {
    for (const auto& parameter : parameters)
      texts.push_back(std::holds_alternative<int64_t>(parameter) ? std::to_string(std::get<int64_t>(parameter))
                                                                 : std::get<std::string>(parameter));
    for (const auto& text : texts) values.push_back(text.c_str());
  }
  std::vector<std::string> texts;
  std::vector<const char*> values;
};

// A server that does not answer must not hold a delivery for minutes: ten
// seconds unless the address names its own connect_timeout, which, coming
// later, wins.
constexpr const char* kDefaultConnectTimeout = "10";

}  // namespace

TPostgresConnection::TPostgresConnection(const std::string& address) : address_(address) {
  const std::array<const char*, 3> keywords = {"connect_timeout", "dbname", nullptr};
  const std::array<const char*, 3> values = {kDefaultConnectTimeout, address_.c_str(), nullptr};
  connection_ = PQconnectdbParams(keywords.data(), values.data(), 1);
  if (!connection_) fail("cannot be reached: out of memory");
  if (PQstatus(connection_) != CONNECTION_OK) {
    const std::string message = PQerrorMessage(connection_);
    PQfinish(connection_);
    connection_ = nullptr;
    fail("cannot be reached: " + oneLine(message));
  }
  cancel_ = PQgetCancel(connection_);
}

TPostgresConnection::~TPostgresConnection() {
  if (cancel_) PQfreeCancel(cancel_);
  PQfinish(connection_);
}

void TPostgresConnection::fail(const std::string& what) const {
  throw TRecordStoreError(maskedMessage("The records server " + maskedConnection(address_) + " " + what + ".",
                                        address_));
}

void TPostgresConnection::refuse(const std::string& why) const {
  throw TRecordStoreRefusal(
      maskedMessage("The records server " + maskedConnection(address_) + " is refused: " + why + ".", address_));
}

void TPostgresConnection::execute(const std::string& sql) {
  const TResult result(PQexec(connection_, sql.c_str()));
  const auto status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    fail("failed: " + oneLine(PQerrorMessage(connection_)));
}

std::vector<std::vector<std::string>> TPostgresConnection::rows(const std::string& sql,
                                                                const std::vector<TSqlValue>& parameters) {
  const TParameterTexts texts(parameters);
  const TResult result(PQexecParams(connection_, sql.c_str(), static_cast<int>(texts.values.size()), nullptr,
                                    texts.values.data(), nullptr, nullptr, 0));
  const auto status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    fail("failed: " + oneLine(PQerrorMessage(connection_)));
  std::vector<std::vector<std::string>> table;
  for (int row = 0; row < PQntuples(result.get()); ++row) {
    std::vector<std::string> fields;
    for (int column = 0; column < PQnfields(result.get()); ++column)
      fields.emplace_back(PQgetvalue(result.get(), row, column),
                          static_cast<size_t>(PQgetlength(result.get(), row, column)));
    table.push_back(std::move(fields));
  }
  return table;
}

void TPostgresConnection::eachRow(const std::string& sql, const std::vector<TSqlValue>& parameters,
                                  const std::function<void(const std::vector<std::string>&)>& each) {
  const TParameterTexts texts(parameters);
  if (!PQsendQueryParams(connection_, sql.c_str(), static_cast<int>(texts.values.size()), nullptr,
                         texts.values.data(), nullptr, nullptr, 0))
    fail("failed: " + oneLine(PQerrorMessage(connection_)));
  PQsetSingleRowMode(connection_);
  std::vector<std::string> fields;
  std::string failure;
  // Every result is taken, also after a failure or a stop, until libpq has
  // none left: only then does the connection take the next statement.
  for (TResult result(PQgetResult(connection_)); result; result.reset(PQgetResult(connection_))) {
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
      if (failure.empty()) failure = oneLine(PQerrorMessage(connection_));
      continue;
    }
    // One row a result in single-row mode; the last result holds none.
    for (int row = 0; row < PQntuples(result.get()) && failure.empty(); ++row) {
      fields.resize(static_cast<size_t>(PQnfields(result.get())));
      for (int column = 0; column < PQnfields(result.get()); ++column)
        fields[static_cast<size_t>(column)].assign(PQgetvalue(result.get(), row, column),
                                                   static_cast<size_t>(PQgetlength(result.get(), row, column)));
      try {
        each(fields);
      } catch (...) {
        cancel();
        // The rest passed by, then what `each` threw goes on.
        for (TResult rest(PQgetResult(connection_)); rest; rest.reset(PQgetResult(connection_))) {
        }
        throw;
      }
    }
  }
  if (!failure.empty()) fail("failed: " + failure);
}

void TPostgresConnection::cancel() {
  if (!cancel_) return;
  std::array<char, 256> error{};
  PQcancel(cancel_, error.data(), static_cast<int>(error.size()));
}

}  // namespace kelvry
