#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "driver/bench_counts.h"
#include "driver/bench_memory.h"
#include "driver/port_event.h"
#include "driver/port_record.h"
#include "engine/update_request.h"

// What the driver of each port tells the outputs of a run: the report of a
// single update on the terminal, the live board of several, JSON lines,
// report files. Ports are told apart by their index in the run. Each output
// takes what concerns it; the rest is ignored by default.

namespace kelvry {

class IRunOutput {
public:
  virtual ~IRunOutput() = default;

  // Bench mode: a port that appeared during the run is port `port` from now
  // on (a logger plugged in again on the same port gets a new index).
  virtual void portAdded(size_t /*port*/, const std::string& /*name*/) {}
  // Bench mode: the counts changed.
  virtual void benchCounts(const TBenchCounts& /*counts*/) {}
  // Bench mode: the logger on a port is not taken, because it was updated
  // already (told once, when the bench would otherwise have taken it).
  virtual void portHeld(const TUsbPortIdentity& /*port*/, THeldReason /*reason*/) {}
  // A report file, the case report or a record could not be written: told
  // as soon as it is known, not at the end, so that nobody goes on with a
  // case whose records are lost. `port` is the port's name when the failure
  // concerns one logger, else empty.
  virtual void recordingFailed(const std::string& /*port*/, const std::string& /*text*/) {}

  // A job of the port started (a repeat too) or the port's last job ended.
  virtual void jobRunning(size_t /*port*/, bool /*running*/) {}
  // The lines one notification (or a job start) produced.
  virtual void event(size_t /*port*/, const TPortEvent& /*event*/) {}
  virtual void progress(size_t /*port*/, int /*percent*/) {}
  virtual void status(size_t /*port*/, const std::string& /*text*/) {}
  // The logger as it answered first ("Kelvry Series V2.88").
  virtual void logger(size_t /*port*/, const std::string& /*text*/) {}
  virtual void beep(size_t /*port*/) {}
  // The port's job reached a milestone and waits until every output has
  // returned from here (on the port's thread). An output that must hold
  // the attempt before the job goes on writes it now, and throws with the
  // reason when it cannot: before the erase, that ends the job with
  // nothing erased. `sofar` is the port's record up to this point.
  virtual void milestone(size_t /*port*/, TJobMilestone /*milestone*/, const TPortRecord& /*sofar*/) {}
  // The port is done and released.
  virtual void finished(size_t /*port*/, const TPortRecord& /*record*/) {}
  // Every port is done.
  virtual void summary(const std::vector<TPortRecord>& /*records*/) {}
};

// What draws in place on the terminal (the progress line, the live board):
// it steps aside while a line is written and comes back after it.
class ILiveDisplay {
public:
  virtual ~ILiveDisplay() = default;
  virtual void stepAside() = 0;
  virtual void comeBack() = 0;
};

}  // namespace kelvry
