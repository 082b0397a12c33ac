#include "cli/records/history_command.h"

#include <ostream>

#include "cli/outputs/streamed_table.h"
#include "cli/records/password_advice.h"
#include "driver/exit_status.h"
#include "driver/program_name.h"
#include "records/history_cells.h"
#include "records/history_csv.h"
#include "records/history_incomplete.h"
#include "records/history_json.h"
#include "records/interrupted_attempts.h"
#include "records/open_record_store.h"
#include "records/record_origin.h"
#include "records/record_store_error.h"
#include "serial/visible_text.h"

namespace kelvry::cli {

namespace {

// How long --history gives a server to take what waits in this computer's
// queue before it asks the server.
constexpr std::chrono::seconds kQueuedDeliveryWait{5};

// Any text a record holds may come from outside (an operator's name, a
// station's, a port's): in a terminal its control characters are shown,
// never obeyed, as the USB strings already are.
TTableRow visibleCells(const THistoryRow& row) {
  TTableRow cells = historyCells(row);
  for (auto& cell : cells) cell = visibleText(cell);
  return cells;
}

// Each row printed as the store hands it, so that a history of any length
// costs the memory of a few rows (a table's first batch at most).
void printHistory(const TCliOptions& options, IRecordStore& store, std::ostream& out) {
  if (options.csv) {
    out << historyCsvHeader();
    store.streamHistory(options.history, [&](const THistoryRow& row) { out << historyCsvRow(row); });
  } else if (options.json) {
    store.streamHistory(options.history, [&](const THistoryRow& row) { out << historyJsonLine(row) << '\n'; });
  } else {
    TStreamedTable table(historyHeaders(), out);
    try {
      store.streamHistory(options.history, [&](const THistoryRow& row) { table.add(visibleCells(row)); });
    } catch (const THistoryIncomplete&) {
      table.finish();
      throw;
    }
    table.finish();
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
    printHistory(options, *store, io.out);
  } catch (const THistoryIncomplete& error) {
    // The waiting records are shown; the server's are not, and a script
    // must not take this for the whole history.
    io.out << std::flush;
    io.err << kCliPrefix << "--history: only the records waiting in this bench's queue are shown: " << error.what()
           << '\n';
    store->close(std::chrono::milliseconds(0));
    return kExitUnexpected;
  } catch (const TRecordStoreError& error) {
    io.err << kCliPrefix << "--history: " << error.what() << '\n';
    return kExitUnexpected;
  }
  return kExitSuccess;
}

}  // namespace kelvry::cli
