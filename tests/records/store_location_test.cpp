// What a --records location becomes: a file, the server (every address
// libpq reads, whatever the case of its scheme), or a refusal in one
// sentence for a text meant for libpq that libpq cannot read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "records/store_location.h"

namespace kelvry {
namespace {

using ::testing::HasSubstr;

struct TLocationCase {
  const char* given;
  TStoreEngine engine;
  std::string text;     // what the store opens; the refusal's words when refused
  bool refused = false;
};

TEST(StoreLocation, EveryAddressLibpqReadsGoesToTheServerAndNoTextMeantForLibpqBecomesAFile) {
  constexpr auto file = TStoreEngine::SQLite;
  constexpr auto server = TStoreEngine::PostgreSQL;
  const TLocationCase cases[] = {
      {"records/line-2.sqlite", file, "records/line-2.sqlite"},
      {"C:\\records\\line-2.sqlite", file, "C:\\records\\line-2.sqlite"},
      {"./a=b.sqlite", file, "./a=b.sqlite"},
      {"default", file, (userDataFolder() / "records.sqlite").string()},
      {"postgresql://bench@db/records", server, "postgresql://bench@db/records"},
      {"postgres://bench@db/records?sslmode=verify-full", server, "postgres://bench@db/records?sslmode=verify-full"},
      {"PostgreSQL://bench@db/records", server, "postgresql://bench@db/records"},
      {"POSTGRES://db/records", server, "postgres://db/records"},
      {"postgresql:///records?service=department", server, "postgresql:///records?service=department"},
      {"host=db user=bench password=s3cret dbname=records", server,
       "host=db user=bench password=s3cret dbname=records"},
      {"  host = db dbname=records", server, "  host = db dbname=records"},
      {"service=department", server, "service=department"},
      {"dbname=records", server, "dbname=records"},
      {"postgresql:/db/records", file,
       "The records location postgresql:/db/records is refused: it is neither a file name nor a server address libpq "
       "can read (missing \"=\" after \"postgresql:/db/records\" in connection info string).",
       true},
      {"postgres:db", file, "is neither a file name nor a server address libpq can read", true},
      {"records://line-2.sqlite", file, "is neither a file name nor a server address libpq can read", true},
      {"benches/x://y.sqlite", file, "is neither a file name nor a server address libpq can read", true},
      {"a=b.sqlite", file, "(invalid connection option \"a\")", true},
      {"host=db passwort=s3cret", file, "(invalid connection option \"passwort\")", true},
      {"postgresql://bench:pa/ss@db/records", file,
       "The records location postgresql://bench:****@db/records is refused: it is neither a file name nor a server "
       "address libpq can read (an '@' comes after its host (in a password, '@' is written %40, '/' %2F and '%' "
       "%25)).",
       true},
      {"postgresql://bench:50%off@db/records", file,
       "The records location postgresql://bench:****@db/records is refused: it is neither a file name nor a server "
       "address libpq can read.",
       true},
      {"", file, "The records location is empty.", true},
  };
  for (const auto& c : cases) {
    const TStoreLocation location = parseStoreLocation(c.given);
    EXPECT_EQ(location.engine, c.engine) << c.given;
    if (c.refused) {
      EXPECT_THAT(location.refusal, HasSubstr(c.text)) << c.given;
    } else {
      EXPECT_EQ(location.text, c.text) << c.given;
      EXPECT_EQ(location.refusal, "") << c.given;
    }
  }
}

}  // namespace
}  // namespace kelvry
