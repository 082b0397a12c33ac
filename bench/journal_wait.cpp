// How long an update's erase waits for the journal: the attempt is written
// as erasing, on the port's thread, and the erase goes out only once the
// store holds it. Measured through the records' own recorder and writer,
// into a new SQLite file in the working folder (a bench's own store; a
// server's local queue is the same kind of file), with the attempt's start
// written by the writer's thread just before, as in a run. Goal: under
// 5 ms at the median.
//
// Prints the median, the 90th percentile and the longest of N erases.
// Run from the build folder: bench/kelvry_journal_wait [N]   (default 500)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "driver/attempt_recorder.h"
#include "records/sqlite_records.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  using namespace kelvry;
  const size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 500;
  const std::filesystem::path path = "journal-wait.sqlite";
  std::filesystem::remove(path);
  std::vector<double> waits;
  {
    TRecordWriter writer(std::make_unique<TSqliteRecords>(path));
    TAttemptRecorder recorder({"bench-1", "mara", "1.0.0", ""}, writer);
    TPortRecord sofar;
    sofar.chosen = {"Kelvry V2.92 PR56", std::string(64, 'a'), "", "V2.92"};
    sofar.loggerState = TLoggerState::Erased;
    for (size_t port = 0; port < count; ++port) {
      sofar.port = "/dev/ttyUSB" + std::to_string(port % 64);
      recorder.portAdded(port, sofar.port);
      recorder.jobRunning(port, true);
      const auto start = Clock::now();
      recorder.milestone(port, TJobMilestone::Erasing, sofar);
      waits.push_back(milliseconds(Clock::now() - start));
    }
    writer.close(std::chrono::seconds(10));
  }
  std::filesystem::remove(path);
  std::filesystem::remove(path.string() + "-wal");
  std::filesystem::remove(path.string() + "-shm");
  std::sort(waits.begin(), waits.end());
  std::printf("erase waits for the journal, %zu attempts into SQLite:\n", waits.size());
  std::printf("  median %.3f ms, 90th percentile %.3f ms, longest %.3f ms\n", waits[waits.size() / 2],
              waits[waits.size() * 9 / 10], waits.back());
  return 0;
}
