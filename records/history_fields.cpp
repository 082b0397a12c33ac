#include "records/history_fields.h"

#include "records/result_words.h"
#include "records/utc_text.h"
#include "text/joined_words.h"

namespace kelvry {

namespace {

// A field's value from the row; a lambda without captures is the function.
template <typename F>
constexpr auto of(F /*value*/) {
  return +[](const THistoryRow& row) -> THistoryValue { return F{}(row.record); };
}

}  // namespace

const std::vector<THistoryField>& historyFields() {
  static const std::vector<THistoryField> fields = {
      {"id", "id", false, of([](const TAttemptRecord& r) { return r.id; })},
      {"station", "station", false, of([](const TAttemptRecord& r) { return r.station; })},
      {"operator", "operator", false, of([](const TAttemptRecord& r) { return r.operatorName; })},
      {"program", "program", false, of([](const TAttemptRecord& r) { return r.programVersion; })},
      {"started", "started", false, of([](const TAttemptRecord& r) { return utcText(r.started); })},
      {"ended", "ended", false, of([](const TAttemptRecord& r) { return utcText(r.ended); })},
      {"port", "port", false, of([](const TAttemptRecord& r) { return r.port; })},
      {"usb_vendor_id", "usb/vendorId", true, of([](const TAttemptRecord& r) { return r.usb.vendorId; })},
      {"usb_product_id", "usb/productId", true, of([](const TAttemptRecord& r) { return r.usb.productId; })},
      {"usb_maker", "usb/maker", true, of([](const TAttemptRecord& r) { return r.usb.maker; })},
      {"usb_product", "usb/product", true, of([](const TAttemptRecord& r) { return r.usb.product; })},
      {"usb_serial", "usb/serial", true, of([](const TAttemptRecord& r) { return r.usb.serial; })},
      {"before_class", "before/class", true, of([](const TAttemptRecord& r) { return r.before.loggerClass; })},
      {"before_version", "before/version", true, of([](const TAttemptRecord& r) { return r.before.version; })},
      {"before_platform", "before/platform", true, of([](const TAttemptRecord& r) { return r.before.platform; })},
      {"before_print", "before/print", true, of([](const TAttemptRecord& r) { return r.before.print; })},
      {"before_update_data", "before/updateData", true,
       of([](const TAttemptRecord& r) { return r.before.updateData; })},
      {"image", "image", true, of([](const TAttemptRecord& r) { return r.image.name; })},
      {"image_sha256", "imageSha256", true, of([](const TAttemptRecord& r) { return r.image.sha256; })},
      {"update_file", "updateFile", true, of([](const TAttemptRecord& r) { return r.image.updateFile; })},
      {"after_class", "after/class", true, of([](const TAttemptRecord& r) { return r.after.loggerClass; })},
      {"after_version", "after/version", true, of([](const TAttemptRecord& r) { return r.after.version; })},
      {"waiting", "waiting", false, +[](const THistoryRow& row) -> THistoryValue { return row.waiting; }},
      {"result", "result", false, of([](const TAttemptRecord& r) { return std::string(resultWord(r.status)); })},
      {"status", "status", false, of([](const TAttemptRecord& r) { return int64_t{r.status}; })},
      {"text", "text", false, of([](const TAttemptRecord& r) { return r.resultText; })},
      // The whole loggers in the words of a run's JSON result.
      {"", "loggerBefore", true,
       of([](const TAttemptRecord& r) { return joinedWords(r.before.loggerClass, r.before.version); })},
      {"", "loggerAfter", true,
       of([](const TAttemptRecord& r) { return joinedWords(r.after.loggerClass, r.after.version); })},
      {"repeats", "repeats", false, of([](const TAttemptRecord& r) { return int64_t{r.repeats}; })},
      {"seconds", "seconds", false, of([](const TAttemptRecord& r) { return r.duration; })},
      {"report", "report", false, of([](const TAttemptRecord& r) { return r.report; })},
      // What the attempt left on the logger, and the journal.
      {"state", "state", false,
       of([](const TAttemptRecord& r) { return std::string(loggerStateWord(r.state)); })},
      {"firmware", "firmware", true, of([](const TAttemptRecord& r) { return r.firmware; })},
      {"image_version", "imageVersion", true, of([](const TAttemptRecord& r) { return r.image.version; })},
      {"revision", "revision", false, of([](const TAttemptRecord& r) { return int64_t{r.revision}; })},
  };
  return fields;
}

}  // namespace kelvry
