// The whole `kelvry-update-cli --history` over a million records of 10,000
// loggers in SQLite, as a department runs it: the process started, the
// file opened and read, every row printed (to /dev/null), the process ended.
// For each form, the median wall time of a few runs and the largest peak
// memory (max RSS, from wait4) of any run. Goals: --latest under 300 ms,
// --serial under 50 ms, --csv of all under 15 s within 100 MB.
//
// Run from the build folder: bench/kelvry_history_command_bench [runs]
// (default 5; the million-record file is made once, records-bench-1m.sqlite)

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "million_records.h"

namespace {

struct TRun {
  double seconds = 0;
  long maxRssKb = 0;
  int status = -1;
};

TRun runCli(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string program = KELVRY_UPDATE_CLI;
  argv.push_back(program.data());
  std::vector<std::string> words = arguments;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  TRun run;
  rusage usage{};
  int status = 0;
  wait4(child, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.maxRssKb = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::stoi(argv[1]) : 5;
  const std::string file = "records-bench-1m.sqlite";
  kelvry::bench::makeMillionRecords(file);
  // The whole million takes seconds a run: three runs of it suffice.
  const int wholeRuns = std::min(runs, 3);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int runs;
  } cases[] = {
      {"--latest (10,000 rows, table)", {"--history", "--latest", "--records", file}, runs},
      {"--serial (100 rows, table)",
       {"--history", "--serial", kelvry::bench::benchSerial(4242), "--records", file},
       runs},
      {"--port (15,700 rows, table)", {"--history", "--port", "/dev/ttyUSB7", "--records", file}, runs},
      {"--csv (1,000,000 rows)", {"--history", "--csv", "--records", file}, wholeRuns},
      {"--json (1,000,000 rows)", {"--history", "--json", "--records", file}, wholeRuns},
      {"table (1,000,000 rows)", {"--history", "--records", file}, wholeRuns},
  };
  std::printf("%-32s %12s %12s %14s\n", "history", "median s", "fastest s", "max RSS MB");
  for (const auto& c : cases) {
    std::vector<double> seconds;
    long maxRss = 0;
    int failed = 0;
    for (int i = 0; i < c.runs; ++i) {
      const TRun run = runCli(c.arguments);
      seconds.push_back(run.seconds);
      maxRss = std::max(maxRss, run.maxRssKb);
      failed += run.status != 0;
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%-32s %12.3f %12.3f %14.1f%s\n", c.name, seconds[seconds.size() / 2], seconds.front(),
                static_cast<double>(maxRss) / 1024.0, failed ? "  (a run failed)" : "");
    std::fflush(stdout);
  }
  return 0;
}
