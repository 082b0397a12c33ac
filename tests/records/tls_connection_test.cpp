// Records kept on a server that takes TLS, as a department's does: reached
// with the server's certificate checked (sslmode=verify-full), on Linux and
// under Wine alike, and refused, not queued, where the certificate does not
// name the host in the address, where no root certificate vouches for it, or
// where a connection without TLS meets a database that demands it; the
// password is never shown.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "records/history_filter.h"
#include "records/postgres_connection.h"
#include "records/postgres_records.h"
#include "records/record_origin.h"
#include "records/record_store_error.h"
#include "records/tls_refusal.h"
#include "sample_records.h"
#include "test_server.h"

namespace kelvry {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(TlsConnection, VerifyFullReachesTheServerOverTlsAndKeepsTheRecord) {
  const test::TTestServer server = test::testServer();
  const std::string address = server.tlsAddress("localhost");
  const TAttemptRecord record = test::fullRecord("TLS" + newRecordId().substr(0, 8));
  TPostgresRecords(address).add(record);

  TPostgresConnection connection(address);
  EXPECT_EQ(connection.rows("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()").at(0).at(0), "t");
  THistoryFilter filter;
  filter.serial = record.usb.serial;
  EXPECT_EQ(TPostgresRecords(address).history(filter), std::vector{record});
}

TEST(TlsConnection, WhatCannotBeTrustedIsRefusedWithoutThePassword) {
  const test::TTestServer server = test::testServer();
  const std::string at = "connection to server at \"127.0.0.1\", port " + server.port + " failed: ";
  const struct {
    std::string name;
    std::string address;
    std::string because;
    std::string libpqSays;
  } cases[] = {
      {"a certificate that does not name the host", server.tlsAddress("127.0.0.1"),
       "is refused: its certificate is not trusted (" + at + "server certificate for \"localhost\"",
       "does not match host name \"127.0.0.1\")."},
      {"no root certificate", server.tlsAddress("localhost") + " sslrootcert=" + server.ca + ".missing",
       "is refused: its certificate is not trusted (", "root certificate file \"" + server.ca + ".missing\" does not exist"},
      {"no TLS where the database demands it", server.tlsAddress("localhost", "disable"),
       "is refused: it did not accept the login (", "database \"tls_only\", no encryption)."},
  };
  for (const auto& c : cases) {
    try {
      TPostgresRecords store(c.address);
      ADD_FAILURE() << c.name << " was let in";
    } catch (const TRecordStoreRefusal& refusal) {
      EXPECT_THAT(refusal.what(), HasSubstr(c.because)) << c.name;
      EXPECT_THAT(refusal.what(), HasSubstr(c.libpqSays)) << c.name;
      EXPECT_THAT(refusal.what(), Not(HasSubstr(server.password))) << c.name;
    } catch (const TRecordStoreError& error) {
      ADD_FAILURE() << c.name << " was taken for a server away: " << error.what();
    }
  }
}

TEST(TlsRefusalReason, TellsTrustFromAConnectionCut) {
  const struct {
    std::string libpq;
    std::optional<std::string> reason;
  } cases[] = {
      {"server certificate for \"localhost\" does not match host name \"db.example.org\"",
       "its certificate is not trusted"},
      {"SSL error: certificate verify failed", "its certificate is not trusted"},
      {"server does not support SSL, but SSL was required", "it takes no TLS connection, which the address asks for"},
      {"sslmode value \"verify-full\" invalid when SSL support is not compiled in",
       "this program's libpq makes no TLS connections"},
      {"SSL error: sslv3 alert handshake failure", "no TLS connection could be agreed with it"},
      {"SSL SYSCALL error: Connection reset by peer", std::nullopt},
      {"could not connect to server: Connection refused", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(tlsRefusalReason(c.libpq), c.reason) << c.libpq;
}

}  // namespace
}  // namespace kelvry
