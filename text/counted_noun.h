#pragma once

#include <string>
#include <string_view>

// A number and the noun it counts, the noun in the number the count asks
// for: "1 logger", "3 loggers", "0 loggers". Every text that puts a count
// before a noun (a question, a status line, an error, a report) goes through
// here, so that neither front end ever says "1 loggers". The program speaks
// English whatever the desktop's language, so English's rule is the one
// rule: the singular for exactly one, the plural otherwise.
// Below every other folder, so that the records and the driver use it too.

namespace kelvry {

// "1 logger", "2 loggers": without a plural of its own, the noun takes an
// "s". A plural of its own also carries a verb that agrees:
// counted(n, "update is", "updates are") gives "1 update is", "2 updates are".
std::string counted(long long count, std::string_view singular, std::string_view plural = {});

}  // namespace kelvry
