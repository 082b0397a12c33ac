#include "driver/case_report.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>
#include <system_error>

#include "driver/duration_text.h"
#include "driver/record_file.h"
#include "driver/report_log_file.h"
#include "driver/utc_stamp.h"
#include "driver/utf8_path.h"
#include "frontend/text_format.h"

namespace kelvry {

namespace {

// "Logger 3", or "Logger 3, attempt 2" for a logger tried again.
std::string loggerBlock(const std::string& title, const TBenchLogger& logger) {
  const TPortRecord& r = logger.outcome.record;
  return title + ": " + logger.identity.port + '\n' +
         "  USB: " + orDash(usbIdentitySummary(logger.identity)) + '\n' +
         "  Before: " + orDash(loggerText(r.loggerBefore)) + '\n' +
         "  After: " + orDash(loggerText(r.loggerAfter)) + '\n' +
         "  Installed: " + orDash(r.image) + '\n' +
         "  Result: " + std::to_string(r.exitStatus) + ' ' + r.resultText + '\n' +
         "  Started: " + isoUtcStamp(logger.started) + ", duration " + durationText(r.duration) + ", repeats " +
         std::to_string(r.repeats) + '\n';
}

}  // namespace

std::vector<TCaseImage> installedImages(const std::vector<TBenchLogger>& loggers) {
  std::vector<TCaseImage> images;
  for (const TBenchLogger& logger : loggers) {
    const TPortRecord& r = logger.outcome.record;
    const TCaseImage image{r.image, r.imageSha256};
    // Two images of the same content under two names are two images to
    // whoever looks for one of the names.
    const auto same = [&](const TCaseImage& i) { return i.sha256 == image.sha256 && i.name == image.name; };
    if (r.image.empty() || std::ranges::any_of(images, same)) continue;
    images.push_back(image);
  }
  return images;
}

namespace {

// The report's first lines, known when the bench starts.
std::string caseReportHead(std::chrono::system_clock::time_point started) {
  return "Case report\nStarted: " + isoUtcStamp(started) + '\n';
}

// Each logger counts once, by its last attempt: a logger that failed and
// was then updated is one updated logger.
std::string countsLine(const TCaseReport& report) {
  long succeeded = 0;
  long cancelled = 0;
  long failed = 0;
  const std::vector<const TBenchLogger*> last = lastAttempts(report.loggers);
  for (const TBenchLogger* logger : last) {
    const int status = logger->outcome.record.exitStatus;
    if (status == report.success) ++succeeded;
    else if (isCancelStatus(status)) ++cancelled;
    else ++failed;
  }
  std::string line = "Loggers: " + std::to_string(last.size()) + ", succeeded " + std::to_string(succeeded) +
                     ", failed " + std::to_string(failed);
  if (cancelled > 0) line += ", cancelled " + std::to_string(cancelled);
  if (report.loggers.size() != last.size()) line += "; attempts " + std::to_string(report.loggers.size());
  return line + '\n';
}

}  // namespace

std::string caseReportText(const TCaseReport& report) {
  std::string text = caseReportHead(report.started);
  text += "Ended: " + isoUtcStamp(report.ended) + (report.cancelled ? " (stopped)" : "") + '\n';
  text += "Program: " + report.tool + '\n';
  text += countsLine(report);
  if (report.images.empty()) text += "Image: none installed\n";
  for (const TCaseImage& image : report.images) text += "Image: " + image.name + ", SHA-256 " + image.sha256 + '\n';
  // Loggers numbered in the order they were first taken; a logger tried
  // again keeps its number.
  std::map<std::string, std::pair<size_t, int>> numbers;  // loggerKey -> number, attempts so far
  for (const TBenchLogger& logger : report.loggers) {
    auto [entry, isNew] = numbers.try_emplace(loggerKey(logger.identity), numbers.size() + 1, 0);
    const int attempt = ++entry->second.second;
    std::string title = "Logger " + std::to_string(entry->second.first);
    if (attempt > 1) title += ", attempt " + std::to_string(attempt);
    text += '\n' + loggerBlock(title, logger);
  }
  return text;
}

// The first lines go to disk at once: a disk that is full already stops the
// bench before any logger is touched, not after a case of them.
TCaseReportFile::TCaseReportFile(const std::filesystem::path& folder, std::chrono::system_clock::time_point start)
    : file_(createRecordFile(folder, "case_" + compactUtcStamp(start), ".txt", path_)), head_(caseReportHead(start)) {
  if (std::fputs(head_.c_str(), file_.get()) >= 0 && std::fflush(file_.get()) == 0) return;
  const std::string reason = std::strerror(errno);
  file_.reset();
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
  throw std::runtime_error("cannot write \"" + utf8Text(path_) + "\": " + reason);
}

std::string TCaseReportFile::write(const std::string& text) {
  const std::string rest = text.starts_with(head_) ? text.substr(head_.size()) : text;
  const bool written = std::fputs(rest.c_str(), file_.get()) >= 0;
  const int writeError = errno;
  // fclose writes what is left and can fail as a write does.
  const bool closed = std::fclose(file_.release()) == 0;
  if (written && closed) return {};
  return std::strerror(written ? errno : writeError);
}

}  // namespace kelvry
