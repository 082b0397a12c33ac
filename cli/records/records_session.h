#pragma once

#include <memory>

#include "cli/cli_options.h"
#include "cli/console/streams.h"
#include "driver/records_session.h"

// --records on the command line: the store opened and checked before any
// logger is touched and before the question is asked, so that nobody
// confirms an update whose records would be refused; at the end of a run
// of ports, what could not be written and what still waits for its server,
// on stderr. A bench hands the store to its case, which tells the same as
// it happens.

namespace kelvry::cli {

// The store of options.records; null, with the reason on stderr, when it
// cannot be used.
std::unique_ptr<TRecordsSession> openRecordsSession(const TCliOptions& options, const TStreams& io);

// Writes what is left and tells on stderr every record that could not be
// written and how many wait for their server. The run's status, or
// kExitRecordsIncomplete when a record is missing.
int finishRecordsSession(TRecordsSession& records, int runStatus, const TStreams& io);

}  // namespace kelvry::cli
