#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/sql_values.h"

struct pg_conn;
struct pg_cancel;

// One connection to a records server through libpq, every value bound as a
// parameter (PQexecParams), every failure a TRecordStoreError with the
// address and any echo of the password masked.

namespace kelvry {

class TPostgresConnection {
 public:
  // `address` goes to libpq unchanged (URI or key=value words), so its
  // password file, service file and TLS settings apply as usual. Throws
  // TRecordStoreRefusal when the server refuses the login or has no such
  // database, TRecordStoreError when it cannot be reached.
  explicit TPostgresConnection(const std::string& address);
  ~TPostgresConnection();
  TPostgresConnection(const TPostgresConnection&) = delete;
  TPostgresConnection& operator=(const TPostgresConnection&) = delete;

  void execute(const std::string& sql);
  std::vector<std::vector<std::string>> rows(const std::string& sql, const std::vector<TSqlValue>& parameters = {});

  // Each row handed to `each` as it arrives (libpq's single-row mode): an
  // answer of a million rows is never held whole, here or in libpq. When
  // `each` throws, the rest of the answer is called off and passed by, and
  // the connection stays usable.
  void eachRow(const std::string& sql, const std::vector<TSqlValue>& parameters,
               const std::function<void(const std::vector<std::string>&)>& each);

  // Asks the server to stop what this connection runs; from any thread.
  void cancel();

  [[noreturn]] void refuse(const std::string& why) const;

 private:
  // Drives libpq's stepwise connect to its end; false when it failed or
  // its connect_timeout passed.
  bool completeConnection();
  // A login or database the server refused is a mistake of the address
  // (TRecordStoreRefusal); anything else, a server that cannot be reached.
  [[noreturn]] void failConnecting(const std::string& message, bool noPassword) const;
  [[noreturn]] void fail(const std::string& what) const;

  std::string address_;
  pg_conn* connection_ = nullptr;
  pg_cancel* cancel_ = nullptr;  // taken at connect, so cancel() touches the connection not at all
};

}  // namespace kelvry
