#include "records/record_fields.h"

#include <stdexcept>

#include "records/result_words.h"
#include "records/utc_text.h"
#include "text/joined_words.h"

namespace kelvry {

namespace {

// Report lines hold no line breaks (each is one line of the report), so a
// line break separates them in one column.
std::string joinedReport(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    if (&line != &lines.front()) text += '\n';
    text += line;
  }
  return text;
}

std::vector<std::string> splitReport(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

TUtcTime storedTime(const std::string& text) {
  const auto time = parseUtcText(text);
  if (!time) throw std::runtime_error("a stored time is not a time: " + text);
  return *time;
}

int storedNumber(const std::string& text) { return std::stoi(text); }

// A field's value in the history from the record alone; `F` is a lambda
// without captures, so the function can make it.
template <typename F>
constexpr auto historyValue(F /*value*/) {
  return +[](const THistoryRow& row) -> THistoryValue { return F{}(row.record); };
}

template <typename F>
constexpr auto columnValue(F /*value*/) {
  return +[](const TAttemptRecord& record) -> TSqlValue { return F{}(record); };
}

// A text field kept as it is, in the column and in both formats; `member`
// is a lambda without captures that names it in the record.
template <typename F>
constexpr TRecordField textField(std::string_view column, std::string_view csvName, std::string_view jsonKey,
                                 bool nullWhenEmpty, F /*member*/) {
  return {column,
          csvName,
          jsonKey,
          nullWhenEmpty,
          +[](const THistoryRow& row) -> THistoryValue { return F{}(row.record); },
          +[](const TAttemptRecord& record) -> TSqlValue { return F{}(record); },
          +[](TAttemptRecord& record, const std::string& text) { F{}(record) = text; }};
}

}  // namespace

const std::vector<TRecordField>& recordFields() {
  static const std::vector<TRecordField> fields = {
      textField("id", "id", "id", false, [](auto& r) -> auto& { return r.id; }),
      textField("station", "station", "station", false, [](auto& r) -> auto& { return r.station; }),
      textField("operator_name", "operator", "operator", false, [](auto& r) -> auto& { return r.operatorName; }),
      textField("program_version", "program", "program", false, [](auto& r) -> auto& { return r.programVersion; }),
      {"started_at", "started", "started", false,
       historyValue([](const TAttemptRecord& r) { return utcText(r.started); }),
       columnValue([](const TAttemptRecord& r) { return utcText(r.started); }),
       +[](TAttemptRecord& r, const std::string& t) { r.started = storedTime(t); }},
      {"ended_at", "ended", "ended", false,
       historyValue([](const TAttemptRecord& r) { return utcText(r.ended); }),
       columnValue([](const TAttemptRecord& r) { return utcText(r.ended); }),
       +[](TAttemptRecord& r, const std::string& t) { r.ended = storedTime(t); }},
      textField("port", "port", "port", false, [](auto& r) -> auto& { return r.port; }),
      textField("usb_vendor_id", "usb_vendor_id", "usb/vendorId", true,
                [](auto& r) -> auto& { return r.usb.vendorId; }),
      textField("usb_product_id", "usb_product_id", "usb/productId", true,
                [](auto& r) -> auto& { return r.usb.productId; }),
      textField("usb_maker", "usb_maker", "usb/maker", true, [](auto& r) -> auto& { return r.usb.maker; }),
      textField("usb_product", "usb_product", "usb/product", true, [](auto& r) -> auto& { return r.usb.product; }),
      textField("usb_serial", "usb_serial", "usb/serial", true, [](auto& r) -> auto& { return r.usb.serial; }),
      // Kept for the index behind "latest per logger"; it follows from the
      // fields above and is never read back.
      {"logger_key", "", "", false, nullptr, columnValue([](const TAttemptRecord& r) { return loggerKey(r); }),
       nullptr},
      textField("before_class", "before_class", "before/class", true,
                [](auto& r) -> auto& { return r.before.loggerClass; }),
      textField("before_version", "before_version", "before/version", true,
                [](auto& r) -> auto& { return r.before.version; }),
      textField("before_platform", "before_platform", "before/platform", true,
                [](auto& r) -> auto& { return r.before.platform; }),
      textField("before_print", "before_print", "before/print", true, [](auto& r) -> auto& { return r.before.print; }),
      textField("before_update_data", "before_update_data", "before/updateData", true,
                [](auto& r) -> auto& { return r.before.updateData; }),
      textField("image_name", "image", "image", true, [](auto& r) -> auto& { return r.image.name; }),
      textField("image_sha256", "image_sha256", "imageSha256", true, [](auto& r) -> auto& { return r.image.sha256; }),
      textField("update_file", "update_file", "updateFile", true, [](auto& r) -> auto& { return r.image.updateFile; }),
      textField("after_class", "after_class", "after/class", true,
                [](auto& r) -> auto& { return r.after.loggerClass; }),
      textField("after_version", "after_version", "after/version", true,
                [](auto& r) -> auto& { return r.after.version; }),
      // Where the record stands: only a history that reads a server's queue
      // beside the server has waiting records.
      {"", "waiting", "waiting", false, +[](const THistoryRow& row) -> THistoryValue { return row.waiting; }, nullptr,
       nullptr},
      {"", "result", "result", false,
       historyValue([](const TAttemptRecord& r) { return std::string(resultWord(r.status)); }), nullptr, nullptr},
      {"status", "status", "status", false, historyValue([](const TAttemptRecord& r) { return int64_t{r.status}; }),
       columnValue([](const TAttemptRecord& r) { return int64_t{r.status}; }),
       +[](TAttemptRecord& r, const std::string& t) { r.status = storedNumber(t); }},
      textField("result_text", "text", "text", false, [](auto& r) -> auto& { return r.resultText; }),
      // The whole loggers in the words of a run's JSON result.
      {"", "", "loggerBefore", true,
       historyValue([](const TAttemptRecord& r) { return joinedWords(r.before.loggerClass, r.before.version); }),
       nullptr, nullptr},
      {"", "", "loggerAfter", true,
       historyValue([](const TAttemptRecord& r) { return joinedWords(r.after.loggerClass, r.after.version); }),
       nullptr, nullptr},
      {"repeats", "repeats", "repeats", false, historyValue([](const TAttemptRecord& r) { return int64_t{r.repeats}; }),
       columnValue([](const TAttemptRecord& r) { return int64_t{r.repeats}; }),
       +[](TAttemptRecord& r, const std::string& t) { r.repeats = storedNumber(t); }},
      {"duration_ms", "seconds", "seconds", false, historyValue([](const TAttemptRecord& r) { return r.duration; }),
       columnValue([](const TAttemptRecord& r) { return int64_t{r.duration.count()}; }),
       +[](TAttemptRecord& r, const std::string& t) { r.duration = std::chrono::milliseconds(std::stoll(t)); }},
      {"report", "report", "report", false, historyValue([](const TAttemptRecord& r) { return r.report; }),
       columnValue([](const TAttemptRecord& r) { return joinedReport(r.report); }),
       +[](TAttemptRecord& r, const std::string& t) { r.report = splitReport(t); }},
      // What the attempt left on the logger, and the journal.
      {"logger_state", "state", "state", false,
       historyValue([](const TAttemptRecord& r) { return std::string(loggerStateWord(r.state)); }),
       columnValue([](const TAttemptRecord& r) { return std::string(loggerStateWord(r.state)); }),
       +[](TAttemptRecord& r, const std::string& t) {
         const auto state = loggerStateFromWord(t);
         if (!state) throw std::runtime_error("a stored logger state is not one: " + t);
         r.state = *state;
       }},
      textField("firmware", "firmware", "firmware", true, [](auto& r) -> auto& { return r.firmware; }),
      textField("image_version", "image_version", "imageVersion", true,
                [](auto& r) -> auto& { return r.image.version; }),
      {"revision", "revision", "revision", false,
       historyValue([](const TAttemptRecord& r) { return int64_t{r.revision}; }),
       columnValue([](const TAttemptRecord& r) { return int64_t{r.revision}; }),
       +[](TAttemptRecord& r, const std::string& t) { r.revision = storedNumber(t); }},
      // Which program wrote the row, for closing a killed run's attempts.
      {"process", "", "", false, nullptr, columnValue([](const TAttemptRecord& r) { return r.process; }),
       +[](TAttemptRecord& r, const std::string& t) { r.process = t; }},
  };
  return fields;
}

}  // namespace kelvry
