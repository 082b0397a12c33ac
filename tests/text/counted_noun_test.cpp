// A count and its noun: the singular for exactly one, else the plural,
// regular or a word of its own (with a verb that agrees).

#include <gtest/gtest.h>

#include "text/counted_noun.h"

namespace kelvry {
namespace {

struct TCountCase {
  long long count;
  const char* singular;
  const char* plural;
  const char* expected;
};

TEST(CountedNoun, TheSingularOnlyForExactlyOne) {
  const TCountCase cases[] = {
      {1, "logger", "", "1 logger"},
      {0, "logger", "", "0 loggers"},
      {2, "logger", "", "2 loggers"},
      {-1, "logger", "", "-1 loggers"},
      {11, "logger", "", "11 loggers"},
      {1, "update is", "updates are", "1 update is"},
      {40, "update is", "updates are", "40 updates are"},
      {1, "record waits", "records wait", "1 record waits"},
      {3, "record waits", "records wait", "3 records wait"},
      {1, "virtual logger", "", "1 virtual logger"},
      {64, "virtual logger", "", "64 virtual loggers"},
  };
  for (const TCountCase& c : cases) EXPECT_EQ(counted(c.count, c.singular, c.plural), c.expected) << c.expected;
}

}  // namespace
}  // namespace kelvry
