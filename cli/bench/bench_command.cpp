#include "cli/bench/bench_command.h"

#include <optional>
#include <ostream>

#include "cli/outputs/run_output_set.h"
#include "driver/bench_case.h"
#include "driver/exit_status.h"
#include "driver/program_name.h"
#include "driver/bench_ports.h"
#include "driver/utf8_path.h"
#include "engine/status_codes.h"
#include "frontend/job_request.h"
#include "frontend/port_open_advice.h"

namespace kelvry::cli {

namespace {

TBenchCaseSettings caseSettings(const TCliOptions& options, TFirmwareSources sources) {
  TBenchCaseSettings settings;
  TBenchSettings& bench = settings.bench;
  bench.job.trace = options.trace;
  bench.job.maxRepeats = options.maxRepeats;
  // Each port puts its own name in.
  bench.job.request = jobRequest({}, TCmd::tCMD0, options.infoOnly, std::move(sources), options.run.jobChecks());
  bench.job.request.versions = options.versions;
  bench.filters = options.portFilters;
  bench.expect = options.expect;
  // A virtual bench ends once each of its loggers was updated.
  if (options.simulate && !bench.expect) bench.expect = options.simulateCount;
  settings.reportFolder = options.logDir;
  settings.records = options.records;
  settings.operatorName = options.operatorName;
  settings.updateFile = options.updateFile;
  settings.program = versionText();
  return settings;
}

TRunOutputSettings outputSettings(const TCliOptions& options, TTerminalFacts terminal) {
  TRunOutputSettings settings;
  settings.json = options.json;
  settings.stderrIsTerminal = terminal.stderrIsTerminal;
  settings.columns = terminal.columns;
  settings.bench = true;
  settings.bell = options.bell;
  settings.successStatus = successStatus(options.infoOnly);
  return settings;
}

}  // namespace

int runBenchCommand(const TCliOptions& options, const TStreams& io, TFirmwareSources sources,
                    const std::shared_ptr<TCancelToken>& cancel, TTerminalFacts terminal,
                    std::unique_ptr<TRecordsSession> records) {
  TBenchPorts ports = benchPorts(options.simulate ? options.simulateCount : 0, sources);
  TBenchCaseSettings settings = caseSettings(options, sources);
  settings.bench.environmentFor = ports.environmentFor;

  TRunOutputSet output(outputSettings(options, terminal), io.out, io.err);
  TBenchMemory memory;
  std::optional<TBenchCase> benchCase;
  try {
    benchCase.emplace(std::move(settings), memory, output, std::move(records));
  } catch (const TBenchSetupError& e) {
    // Only the report folder and the store are checked before the bench starts.
    io.err << kCliPrefix << e.option() << ": " << e.what() << '\n';
    return kExitUsage;
  }
  const TBenchCaseEnd end = benchCase->run(*ports.source, cancel);

  if (end.caseReportPath.empty()) {
    // After the summary, where people read it; beside JSON lines on stderr, as the summary.
    (options.json ? io.err : io.out) << '\n' << end.caseReport << std::flush;
  } else if (!end.caseReportWritten) {
    // The text is not lost with its file: stderr gets it whole.
    io.err << kCliPrefix << "the case report follows here\n\n" << end.caseReport << std::flush;
  }
  for (const TBenchLogger& logger : end.result.loggers)
    if (logger.outcome.record.exitStatus == err::PortNotReady)
      io.err << kCliPrefix << logger.identity.port << ": "
             << portOpenAdvice(logger.identity.port, logger.outcome.portFailure) << '\n';
  return end.exitStatus;
}

}  // namespace kelvry::cli
