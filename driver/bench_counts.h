#pragma once

#include <string>

// Where a bench stands, for the header line above the board: how many
// loggers were updated, how many failed, how many were cancelled, how many
// are being updated now and how many are done but still plugged in. Each
// logger counts once, by its last attempt, so that a logger retried after a
// failure is not counted as two.

namespace kelvry {

struct TBenchCounts {
  int updated = 0;
  int failed = 0;
  int running = 0;
  int waitingForUnplug = 0;
  int cancelled = 0;  // stopped by Stop or a signal: not the logger's failure

  bool operator==(const TBenchCounts&) const = default;
};

// "Updated 2, failed 1, running 3, waiting for unplug 2"; a bench that
// cancelled some says ", cancelled 1" after the failed ones.
inline std::string benchCountsText(const TBenchCounts& counts) {
  std::string text = "Updated " + std::to_string(counts.updated) + ", failed " + std::to_string(counts.failed);
  if (counts.cancelled > 0) text += ", cancelled " + std::to_string(counts.cancelled);
  return text + ", running " + std::to_string(counts.running) + ", waiting for unplug " +
         std::to_string(counts.waitingForUnplug);
}

}  // namespace kelvry
