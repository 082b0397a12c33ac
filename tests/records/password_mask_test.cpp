#include <gtest/gtest.h>

#include "records/password_mask.h"

namespace kelvry {
namespace {

struct TMaskCase {
  const char* given;
  const char* shown;
};

TEST(PasswordMask, HidesThePasswordInEveryFormLibpqTakes) {
  const TMaskCase cases[] = {
      {"postgresql://kelvry:s3cret@db.example/records", "postgresql://kelvry:****@db.example/records"},
      {"postgres://kelvry:s3cret@db:5433/records?sslmode=require",
       "postgres://kelvry:****@db:5433/records?sslmode=require"},
      {"postgresql://kelvry:p%40ss@db/records", "postgresql://kelvry:****@db/records"},
      {"postgresql://kelvry:a:b@c@db/records", "postgresql://kelvry:****@db/records"},
      {"postgresql://db/records?user=kelvry&password=s3cret&sslmode=verify-full",
       "postgresql://db/records?user=kelvry&password=****&sslmode=verify-full"},
      {"postgresql://kelvry@db/records", "postgresql://kelvry@db/records"},
      {"postgresql:///records?service=department", "postgresql:///records?service=department"},
      {"host=db user=kelvry password=s3cret dbname=records", "host=db user=kelvry password=**** dbname=records"},
      {"host=db password = 's3 cr\\'et' dbname=records", "host=db password = **** dbname=records"},
      {"password=s3cret", "password=****"},
      {"host=db passfile=/home/mara/.pgpass", "host=db passfile=/home/mara/.pgpass"},
      {"service=department", "service=department"},
  };
  for (const auto& c : cases) EXPECT_EQ(maskedConnection(c.given), c.shown) << c.given;
}

struct TAwkwardPasswordCase {
  const char* given;
  const char* shown;
  const char* password;  // as written in the text, and as libpq reads it
};

// Each password is two marks, Xq7 and Zk9, around the characters that end
// a URI's parts: no mark may be left in what is shown, nor in a message
// that repeats the password.
TEST(PasswordMask, HidesAPasswordWhateverCharactersItHolds) {
  const TAwkwardPasswordCase cases[] = {
      {"postgresql://bench:Xq7%2FZk9@db/records", "postgresql://bench:****@db/records", "Xq7/Zk9"},
      {"postgresql://bench:Xq7?Zk9@db/records", "postgresql://bench:****@db/records", "Xq7?Zk9"},
      {"postgresql://bench:Xq7/Zk9@db/records", "postgresql://bench:****@db/records", "Xq7/Zk9"},
      {"postgresql://bench:Xq7@Zk9@db/records", "postgresql://bench:****@db/records", "Xq7@Zk9"},
      {"postgresql://bench:Xq7%Zk9@db/records", "postgresql://bench:****@db/records", "Xq7%Zk9"},
      {"postgresql://bench:Xq7#Zk9@db/records", "postgresql://bench:****@db/records", "Xq7#Zk9"},
      {"postgresql://bench:Xq7:Zk9@db:5433/records?sslmode=require",
       "postgresql://bench:****@db:5433/records?sslmode=require", "Xq7:Zk9"},
      {"PostgreSQL://bench:Xq7?Zk9@db/records", "PostgreSQL://bench:****@db/records", "Xq7?Zk9"},
      {"postgresql://db/records?password=Xq7/Zk9?W@v&sslmode=require",
       "postgresql://db/records?password=****&sslmode=require", "Xq7/Zk9?W@v"},
      {"postgresql://db/records?%70assword=Xq7Zk9", "postgresql://db/records?%70assword=****", "Xq7Zk9"},
      {"postgresql://bench:Xq7/Zk9@db/records?password=Xq7Zk9",
       "postgresql://bench:****@db/records?password=****", "Xq7/Zk9"},
      {"host=db password=Xq7/Zk9?%@#&", "host=db password=****", "Xq7/Zk9?%@#&"},
      {"host=db password='Xq7 Zk9' dbname=records", "host=db password=**** dbname=records", "Xq7 Zk9"},
      {"host=db password=Xq7 Zk9", "host=db password=****", "Xq7 Zk9"},
      {"host=db password=Xq7\\ Zk9 dbname=records", "host=db password=**** dbname=records", "Xq7 Zk9"},
      {"password = 'Xq7\\' Zk9' dbname=records", "password = **** dbname=records", "Xq7' Zk9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(maskedConnection(c.given), c.shown) << c.given;
    EXPECT_TRUE(hasPassword(c.given)) << c.given;
    const std::string message =
        maskedMessage(std::string("connecting to \"") + c.given + "\" failed for " + c.password, c.given);
    EXPECT_EQ(message.find("Xq7"), std::string::npos) << message;
    EXPECT_EQ(message.find("Zk9"), std::string::npos) << message;
  }
  EXPECT_FALSE(hasPassword("postgresql://bench@db/records"));
  EXPECT_FALSE(hasPassword("service=department"));
}

TEST(PasswordMask, HidesThePasswordWhereverAMessageRepeatsIt) {
  const std::string uri = "postgresql://kelvry:p%40ss!word@db/records";
  EXPECT_EQ(maskedMessage("cannot reach " + uri + ": bad p@ss!word and p%40ss!word", uri),
            "cannot reach postgresql://kelvry:****@db/records: bad **** and ****");
  const std::string words = "host=db password='two words'";
  EXPECT_EQ(maskedMessage("server said two words twice: two words", words), "server said **** twice: ****");
  EXPECT_EQ(maskedMessage("nothing secret here", "host=db"), "nothing secret here");
}

}  // namespace
}  // namespace kelvry
