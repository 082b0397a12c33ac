#include "driver/attempt_recorder.h"

#include "engine/status_codes.h"
#include "firmware/identity_names.h"
#include "frontend/text_format.h"
#include "frontend/version_texts.h"
#include "records/process_token.h"
#include "records/record_origin.h"
#include "serial/usb_port_identity.h"

namespace kelvry {

namespace {

uint16_t low16(int32_t value) { return static_cast<uint16_t>(value & 0xFFFF); }

// The identity the logger answered with first: a repeat, or the new
// firmware's answer after the start, does not overwrite it.
void keepFirst(std::string& field, const std::string& text) {
  if (field.empty()) field = text;
}

void noteIdentity(TLoggerBefore& before, const TNotification& n) {
  std::string name;
  switch (n.code) {
    case ntf::ClassWord:
      getClassName(low16(n.value), kUnknownNumber, name);
      keepFirst(before.loggerClass, name);
      break;
    case ntf::VersionWord:
      keepFirst(before.version, versionText(versionOfWord(static_cast<uint16_t>(n.value & 0xFFFF))));
      break;
    case ntf::Platform:
      getPlatformName(low16(n.value), name);
      keepFirst(before.platform, format("%d %s", n.value, name.c_str()));
      break;
    case ntf::Print:
      getPrintName(low16(n.value), name);
      keepFirst(before.print, format("%d %s", n.value, name.c_str()));
      break;
    case ntf::UpdateInfo:
      keepFirst(before.updateData, format("%.4X", static_cast<unsigned>(n.value)));
      break;
    default:
      break;
  }
}

TUsbIdentity usbIdentity(const TUsbPortIdentity& identity) {
  return {identity.vendorId, identity.productId, identity.manufacturer, identity.product, identity.serialNumber};
}

}  // namespace

TAttemptRecorder::TAttemptRecorder(TRecordContext context, TRecordWriter& writer)
    : context_(std::move(context)), process_(thisProcessToken()), writer_(writer) {}

void TAttemptRecorder::portAdded(size_t port, const std::string& name) {
  const std::lock_guard lock(mutex_);
  ports_[port] = {};
  ports_[port].name = name;
}

// The attempt is on record from its first job's start: a program killed
// before any other step leaves it as running, the logger unchanged.
void TAttemptRecorder::jobRunning(size_t port, bool running) {
  TAttemptRecord entry;
  {
    const std::lock_guard lock(mutex_);
    auto& attempt = ports_[port];
    if (!running || attempt.started) return;
    attempt.started = std::chrono::system_clock::now();
    TPortRecord sofar;
    sofar.port = attempt.name;
    entry = journalEntry(attempt, sofar, kStatusRunning);
  }
  writer_.add(std::move(entry));
}

void TAttemptRecorder::event(size_t port, const TPortEvent& event) {
  const std::lock_guard lock(mutex_);
  auto& attempt = ports_[port];
  for (const auto& line : event.report) attempt.report.push_back(line.second);
  if (event.notification) noteIdentity(attempt.before, *event.notification);
}

void TAttemptRecorder::milestone(size_t port, TJobMilestone milestone, const TPortRecord& sofar) {
  TAttemptRecord entry;
  {
    const std::lock_guard lock(mutex_);
    entry = journalEntry(ports_[port], sofar, kStatusRunning);
  }
  // The erase waits until the store holds the attempt as erasing; the
  // programmed flash is only news.
  if (milestone == TJobMilestone::Erasing)
    writer_.writeNow(entry);
  else
    writer_.add(std::move(entry));
}

void TAttemptRecorder::finished(size_t port, const TPortRecord& portRecord) {
  TAttemptRecord record;
  {
    const std::lock_guard lock(mutex_);
    record = journalEntry(ports_[port], portRecord, portRecord.exitStatus);
    ports_.erase(port);
  }
  writer_.add(std::move(record));
}

TAttemptRecord TAttemptRecorder::journalEntry(TPortAttempt& attempt, const TPortRecord& sofar, int status) {
  if (attempt.id.empty()) attempt.id = newRecordId();
  TAttemptRecord record;
  record.id = attempt.id;
  record.revision = ++attempt.revision;
  record.process = process_;
  record.station = context_.station;
  record.operatorName = context_.operatorName;
  record.programVersion = context_.programVersion;
  record.ended = std::chrono::system_clock::now();
  const auto duration = std::chrono::duration_cast<std::chrono::milliseconds>(sofar.duration);
  record.started = attempt.started.value_or(record.ended - duration);
  record.port = sofar.port.empty() ? attempt.name : sofar.port;
  // The identity as the job started: a logger pulled mid-update is gone
  // from the port by now.
  record.usb = usbIdentity(sofar.usb);
  record.before = attempt.before;
  if (record.before.loggerClass.empty() && sofar.loggerBefore) {
    record.before.loggerClass = loggerClassName(*sofar.loggerBefore);
    record.before.version = loggerVersion(*sofar.loggerBefore);
  }
  // The image is kept whenever one was chosen: an erased or programmed
  // logger's flash may hold it.
  record.image = sofar.chosen;
  if (!record.image.name.empty()) record.image.updateFile = context_.updateFile;
  if (sofar.loggerAfter) record.after = {loggerClassName(*sofar.loggerAfter), loggerVersion(*sofar.loggerAfter)};
  record.state = sofar.loggerState;
  record.firmware = sofar.firmware;
  record.status = status;
  record.resultText = status == kStatusRunning ? std::string() : sofar.resultText;
  record.repeats = sofar.repeats;
  record.duration = duration;
  record.report = attempt.report;
  return record;
}

}  // namespace kelvry
