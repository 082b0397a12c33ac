#include "ui/bench/bench_columns.h"

#include "driver/duration_text.h"

namespace kelvry {

const std::array<TFinishedColumnText, finDuration + 1>& finishedColumns() {
  static const std::array<TFinishedColumnText, finDuration + 1> columns = {{
      {"Ended", [](const TFinishedLogger& l) { return l.ended; }},
      {"Port", [](const TFinishedLogger& l) { return l.port; }},
      {"USB serial", [](const TFinishedLogger& l) { return l.serial; }},
      {"Logger before", [](const TFinishedLogger& l) { return loggerText(l.record.loggerBefore); }},
      {"Logger after", [](const TFinishedLogger& l) { return loggerText(l.record.loggerAfter); }},
      {"Image", [](const TFinishedLogger& l) { return l.record.image; }},
      {"Result", [](const TFinishedLogger& l) { return l.result; }},
      {"Repeats", [](const TFinishedLogger& l) { return std::to_string(l.record.repeats); }},
      {"Duration", [](const TFinishedLogger& l) { return durationText(l.record.duration); }},
  }};
  return columns;
}

}  // namespace kelvry
