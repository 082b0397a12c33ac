#include "records/postgres_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <regex>
#include <sstream>

#include "records/password_mask.h"
#include "records/record_store_error.h"
#include "records/socket_wait.h"
#include "records/tls_refusal.h"

namespace kelvry {

namespace {

struct TResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using TResult = std::unique_ptr<PGresult, TResultDeleter>;

// libpq's messages end in a line break and may span lines: one line here.
// A line that repeats the one before is said once: with sslmode=prefer, a
// server that takes TLS and refuses the login is asked again without TLS, and
// libpq tells the same refusal twice.
std::string oneLine(const std::string& text) {
  std::string joined;
  std::string previous;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty() || line == previous) continue;
    if (!joined.empty()) joined += ' ';
    joined += line;
    previous = line;
  }
  return joined;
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

// The connect_timeout libpq settled on (the address's, PGCONNECT_TIMEOUT or
// ours); negative: none. libpq waits at least 2 seconds.
std::chrono::milliseconds connectTimeout(PGconn* connection) {
  const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfo(connection), PQconninfoFree);
  for (const PQconninfoOption* option = options.get(); option && option->keyword; ++option) {
    if (std::string_view(option->keyword) != "connect_timeout" || !option->val) continue;
    const int seconds = std::atoi(option->val);
    if (seconds > 0) return std::chrono::seconds(std::max(seconds, 2));
  }
  return std::chrono::milliseconds(-1);
}

// A verbose message's SQLSTATEs ("FATAL:  28P01: password ..."), one per
// server address tried, and the message without them and without the
// LOCATION lines, as libpq words it by default.
const std::regex kSqlState(R"((:  )([0-9A-Z]{5}): )");

std::string sqlStates(const std::string& message) {
  std::string codes;
  for (auto match = std::sregex_iterator(message.begin(), message.end(), kSqlState); match != std::sregex_iterator();
       ++match)
    codes += (*match)[2].str() + ' ';
  return codes;
}

std::string withoutSqlStates(const std::string& message) {
  static const std::regex location(R"((^|\n)LOCATION:  [^\n]*)");
  return oneLine(std::regex_replace(std::regex_replace(message, location, ""), kSqlState, "$1"));
}

}  // namespace

TPostgresConnection::TPostgresConnection(const std::string& address) : address_(address) {
  const std::array<const char*, 3> keywords = {"connect_timeout", "dbname", nullptr};
  const std::array<const char*, 3> values = {kDefaultConnectTimeout, address_.c_str(), nullptr};
  connection_ = PQconnectStartParams(keywords.data(), values.data(), 1);
  if (!connection_) fail("cannot be reached: out of memory");
  // Only a message made verbose carries the SQLSTATE of a refused login.
  PQsetErrorVerbosity(connection_, PQERRORS_VERBOSE);
  if (!completeConnection()) {
    // Still under way: its connect_timeout passed, in libpq's words.
    const bool timedOut = PQstatus(connection_) != CONNECTION_BAD;
    const std::string message = std::string(PQerrorMessage(connection_)) + (timedOut ? "timeout expired" : "");
    const bool noPassword = PQconnectionNeedsPassword(connection_) != 0;
    PQfinish(connection_);
    connection_ = nullptr;
    failConnecting(message, noPassword);
  }
  PQsetErrorVerbosity(connection_, PQERRORS_DEFAULT);
  cancel_ = PQgetCancel(connection_);
}

bool TPostgresConnection::completeConnection() {
  const auto timeout = connectTimeout(connection_);
  auto state = PGRES_POLLING_WRITING;
  int socket = -1;
  auto deadline = std::chrono::steady_clock::now();
  while (PQstatus(connection_) != CONNECTION_BAD && state != PGRES_POLLING_FAILED) {
    if (state == PGRES_POLLING_OK) return true;
    // libpq gives each server address it tries a time of its own.
    if (PQsocket(connection_) != socket) {
      socket = PQsocket(connection_);
      deadline = std::chrono::steady_clock::now() + timeout;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const auto wait = timeout.count() < 0 ? timeout : std::max(left, std::chrono::milliseconds(0));
    if (!waitForSocket(socket, state == PGRES_POLLING_READING ? TSocketWait::Read : TSocketWait::Write, wait))
      return false;
    state = PQconnectPoll(connection_);
  }
  return false;
}

void TPostgresConnection::failConnecting(const std::string& message, bool noPassword) const {
  const std::string codes = sqlStates(message);
  const std::string shown = withoutSqlStates(message);
  const auto has = [&](std::string_view code) { return codes.find(code) != std::string::npos; };
  if (noPassword || has("28P01") || has("28000")) refuse("it did not accept the login (" + shown + ")");
  if (has("3D000")) refuse("its database does not exist (" + shown + ")");
  if (const auto tls = tlsRefusalReason(shown)) refuse(*tls + " (" + shown + ")");
  fail("cannot be reached: " + shown);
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
