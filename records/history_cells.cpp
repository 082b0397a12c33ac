#include "records/history_cells.h"

#include <algorithm>

#include "records/result_words.h"
#include "records/utc_text.h"
#include "text/joined_words.h"

namespace kelvry {

const std::vector<std::string>& historyHeaders() {
  static const std::vector<std::string> headers = {"Started (UTC)", "Port",   "Serial", "Before",   "After",
                                                   "Image",         "Result", "State",  "Operator", "Station"};
  return headers;
}

std::string readableUtc(TUtcTime when) {
  std::string text = utcText(when).substr(0, 19);
  text[10] = ' ';
  return text;
}

std::vector<std::string> historyCells(const TAttemptRecord& r) {
  return {readableUtc(r.started),
          r.port,
          r.usb.serial,
          joinedWords(r.before.loggerClass, r.before.version),
          joinedWords(r.after.loggerClass, r.after.version),
          r.image.name,
          std::string(resultWord(r.status)),
          std::string(loggerStateWord(r.state)),
          r.operatorName,
          r.station};
}

std::vector<std::string> historyCells(const THistoryRow& row) {
  std::vector<std::string> cells = historyCells(row.record);
  static const size_t result =
      static_cast<size_t>(std::ranges::find(historyHeaders(), "Result") - historyHeaders().begin());
  if (row.waiting) cells[result] += " (waiting)";
  return cells;
}

}  // namespace kelvry
