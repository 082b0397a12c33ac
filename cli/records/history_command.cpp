#include "cli/records/history_command.h"

#include <ostream>

#include "cli/outputs/text_table.h"
#include "cli/records/password_advice.h"
#include "driver/exit_status.h"
#include "driver/program_name.h"
#include "records/history_cells.h"
#include "records/history_csv.h"
#include "records/history_json.h"
#include "records/interrupted_attempts.h"
#include "records/open_record_store.h"
#include "records/record_origin.h"
#include "records/record_store_error.h"

namespace kelvry::cli {

namespace {

// How long --history gives a server to take what waits in this computer's
// queue before it asks the server.
constexpr std::chrono::seconds kQueuedDeliveryWait{5};

void printHistory(const TCliOptions& options, const std::vector<TAttemptRecord>& records, std::ostream& out) {
  if (options.csv) {
    out << historyCsv(records);
  } else if (options.json) {
    for (const auto& record : records) out << historyJsonLine(record) << '\n';
  } else {
    std::vector<TTableRow> rows;
    for (const auto& record : records) rows.push_back(historyCells(record));
    out << formatTable(historyHeaders(), rows);
  }
  out << std::flush;
}

}  // namespace

int historyCommand(const TCliOptions& options, const TStreams& io) {
  std::unique_ptr<IRecordStore> store;
  try {
    adviseAgainstPasswordInAddress(options.records, io.err);
    // Reading a store never makes one: a mistyped file name is told.
    TStoreOptions storeOptions;
    storeOptions.access = TStoreAccess::Read;
    store = openRecordStore(options.records, storeOptions);
  } catch (const TRecordStoreError& error) {
    io.err << kCliPrefix << "--records: " << error.what() << '\n';
    return kExitUsage;
  }
  // The attempts this station's killed runs left running are told as
  // interrupted; a store this user may only read is shown as it is.
  try {
    closeInterruptedAttempts(*store, stationName());
  } catch (const std::exception&) {
  }
  // What an earlier run left queued for this server goes first, so that
  // the history shows it.
  store->close(kQueuedDeliveryWait);
  try {
    printHistory(options, store->history(options.history), io.out);
  } catch (const TRecordStoreError& error) {
    io.err << kCliPrefix << "--history: " << error.what() << '\n';
    return kExitUnexpected;
  }
  return kExitSuccess;
}

}  // namespace kelvry::cli
