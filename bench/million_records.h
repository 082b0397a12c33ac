#pragma once

#include <filesystem>
#include <string>

#include "records/attempt_record.h"

// A year of a department's benches as the records benchmarks read it: a
// million attempts of 10,000 loggers (100 each, a minute apart), in one
// SQLite file made once in one transaction and kept for later runs.

namespace kelvry::bench {

inline constexpr int kLoggers = 10'000;
inline constexpr int kAttemptsPerLogger = 100;

TAttemptRecord benchRecord(int logger, int attempt);

// The USB serial of logger `logger`: "FT100042".
std::string benchSerial(int logger);

// Makes the file at `path` unless it is there.
void makeMillionRecords(const std::filesystem::path& path);

}  // namespace kelvry::bench
