#include "cli/outputs/run_output_set.h"

#include <chrono>

#include "cli/outputs/bench_notices.h"
#include "cli/outputs/summary_output.h"
#include "cli/outputs/json_output.h"
#include "cli/outputs/board_output.h"
#include "cli/outputs/progress_output.h"
#include "cli/outputs/report_output.h"
#include "driver/report_log_file.h"
#include "driver/utf8_path.h"

namespace kelvry::cli {

TRunOutputSet::TRunOutputSet(const TRunOutputSettings& settings, std::ostream& out, std::ostream& err)
    : lines_(out), errLines_(err) {
  const bool several = settings.bench || settings.ports.size() > 1;
  if (several) {
    auto board = std::make_unique<TBoardOutput>(err, settings.stderrIsTerminal, settings.columns, settings.ports);
    lines_.drawnAround(board.get());
    errLines_.drawnAround(board.get());
    own(std::move(board));
  } else {
    auto line = std::make_unique<TProgressOutput>(err, settings.stderrIsTerminal, settings.columns);
    lines_.drawnAround(line.get());
    own(std::move(line));
  }
  if (settings.json)
    own(std::make_unique<TJsonLinesOutput>(settings.ports, lines_));
  else
    own(std::make_unique<TReportOutput>(settings.ports, lines_));
  if (!settings.logFolder.empty()) {
    auto files = std::make_unique<TReportFiles>(utf8Path(settings.logFolder), settings.ports,
                                                std::chrono::system_clock::now(), err);
    reportFiles_ = files.get();
    own(std::move(files));
  }
  if (settings.bench)
    own(std::make_unique<TBenchNotices>(errLines_, settings.stderrIsTerminal, settings.bell, settings.successStatus));
  if (several) own(std::make_unique<TSummaryOutput>(settings.json ? TStdoutLines(err) : lines_));
  if (settings.records) add(settings.records);
}

void TRunOutputSet::own(std::unique_ptr<IRunOutput> output) {
  add(output.get());
  outputs_.push_back(std::move(output));
}

bool TRunOutputSet::recordsComplete() const { return reportFiles_ == nullptr || reportFiles_->complete(); }

}  // namespace kelvry::cli
