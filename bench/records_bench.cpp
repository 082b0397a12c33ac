// The records store's costs on this machine's disk:
//  - writing one record to a bench's SQLite file (goal: under 5 ms),
//  - opening a records file, checked, for an update and for --history
//    (goal: under 5 ms, unnoticed beside a run),
//  - "latest" (every logger's last attempt) over a million records
//    (goal: under 200 ms, which the latest-per-logger index makes possible),
//  - one logger's attempts among the million (its serial's index).
// The million-record file is made once, in one transaction, and kept in the
// working folder (records-bench-1m.sqlite) for later runs.
//
// Run from the build folder: bench/kelvry_records_bench

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "million_records.h"
#include "records/sqlite_records.h"

namespace kelvry {
namespace {

using bench::benchRecord;
using bench::kLoggers;

void WriteOneRecordToSqlite(benchmark::State& state) {
  const std::filesystem::path path = "records-bench-write.sqlite";
  std::filesystem::remove(path);
  TSqliteRecords store(path);
  int attempt = 0;
  for (auto _ : state) store.add(benchRecord(attempt % kLoggers, attempt / kLoggers)), ++attempt;
  std::filesystem::remove(path);
  std::filesystem::remove("records-bench-write.sqlite-wal");
  std::filesystem::remove("records-bench-write.sqlite-shm");
}
BENCHMARK(WriteOneRecordToSqlite)->Unit(benchmark::kMillisecond);

// Opening a file that holds records, as every run does before it touches a
// logger: for an update with the write lock and a write rolled back (the
// file must take writes), for --history with a look at its header only.
void OpenARecordsFile(benchmark::State& state) {
  const std::filesystem::path path = "records-bench-open.sqlite";
  std::filesystem::remove(path);
  TSqliteRecords{path}.add(benchRecord(0, 0));
  const auto access = state.range(0) == 0 ? TStoreAccess::Write : TStoreAccess::Read;
  for (auto _ : state) TSqliteRecords{path, access};
  std::filesystem::remove(path);
}
BENCHMARK(OpenARecordsFile)->Arg(0)->Arg(1)->ArgNames({"read"})->Unit(benchmark::kMillisecond);

void LatestOverAMillionRecords(benchmark::State& state) {
  const std::filesystem::path path = "records-bench-1m.sqlite";
  bench::makeMillionRecords(path);
  TSqliteRecords store(path);
  THistoryFilter latest;
  latest.latest = true;
  size_t loggers = 0;
  for (auto _ : state) loggers = store.history(latest).size();
  state.counters["loggers"] = static_cast<double>(loggers);
}
BENCHMARK(LatestOverAMillionRecords)->Unit(benchmark::kMillisecond);

// One logger's 100 attempts among the million: its index alone is read.
void OneSerialOverAMillionRecords(benchmark::State& state) {
  const std::filesystem::path path = "records-bench-1m.sqlite";
  bench::makeMillionRecords(path);
  TSqliteRecords store(path);
  THistoryFilter one;
  size_t attempts = 0;
  int logger = 0;
  for (auto _ : state) {
    one.serial = bench::benchSerial(logger++ % kLoggers);
    attempts = 0;
    store.streamHistory(one, [&](const THistoryRow&) { ++attempts; });
  }
  state.counters["attempts"] = static_cast<double>(attempts);
}
BENCHMARK(OneSerialOverAMillionRecords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvry

BENCHMARK_MAIN();
