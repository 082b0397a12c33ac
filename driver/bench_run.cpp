#include "driver/bench_run.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <set>
#include <thread>

#include "driver/exit_status.h"
#include "engine/status_codes.h"
#include "frontend/platform_job_environment.h"

namespace kelvry {

namespace {

using TSteady = std::chrono::steady_clock;

struct TBenchJob {
  size_t index = 0;
  TBenchLogger logger;
  std::atomic<bool> ended{false};  // set once `logger` is complete
  std::jthread thread;
};

enum class TPortState { Settling, Running, WaitingForUnplug, Held };

struct TTrackedPort {
  TPortState state = TPortState::Settling;
  TSteady::time_point seen;
  TBenchJob* job = nullptr;
  TUsbPortIdentity identity;  // the logger on the port, as first seen
};

class TBench {
public:
  TBench(const TBenchSettings& settings, IPortSource& ports, std::shared_ptr<TCancelToken> cancel, IRunOutput& output)
      : settings_(settings),
        ports_(ports),
        cancel_(std::move(cancel)),
        output_(output),
        memory_(settings.memory ? *settings.memory : ownMemory_) {}

  TBenchResult run() {
    while (!cancel_->isCancelled()) {
      const TSteady::time_point now = TSteady::now();
      look(now);
      if (settings_.everyLook) settings_.everyLook();
      if (settings_.expect && finishedLoggers() >= *settings_.expect) break;
      cancel_->waitUntil(now + settings_.pollEvery);
    }
    // Joins: each job has ended, or the cancel has reached it.
    for (auto& job : jobs_) job->thread = {};
    noteEndedJobs();
    // The loggers unplugged since the last look no longer wait for it.
    forgetGonePorts(presentPorts());
    tellCounts();
    if (settings_.everyLook) settings_.everyLook();

    TBenchResult result;
    std::vector<TPortRecord> records;
    for (const auto& job : jobs_) {
      result.loggers.push_back(job->logger);
      records.push_back(job->logger.outcome.record);
    }
    output_.summary(records);
    result.exitStatus = benchExitStatus(result.loggers, settings_.expect, settings_.job.request.bReadInfoOnly);
    return result;
  }

private:
  std::vector<TUsbPortIdentity> presentPorts() {
    std::vector<TUsbPortIdentity> present;
    for (TUsbPortIdentity& identity : ports_.present())
      if (portPassesFilters(identity, settings_.filters)) present.push_back(std::move(identity));
    return present;
  }

  // A port that is gone may be taken again when it comes back; one whose
  // job still runs stays until the job has read the hang-up.
  void forgetGonePorts(const std::vector<TUsbPortIdentity>& present) {
    std::set<std::string> names;
    for (const TUsbPortIdentity& identity : present) names.insert(identity.port);
    std::erase_if(tracked_, [&](const auto& entry) {
      const TTrackedPort& port = entry.second;
      if (port.state == TPortState::Running || names.contains(entry.first)) return false;
      if (port.state == TPortState::Held) memory_.unplugged(port.identity);
      return true;
    });
  }

  void look(TSteady::time_point now) {
    const std::vector<TUsbPortIdentity> present = presentPorts();
    noteEndedJobs();
    forgetGonePorts(present);
    for (const TUsbPortIdentity& identity : present) {
      auto [entry, isNew] = tracked_.try_emplace(identity.port);
      TTrackedPort& port = entry->second;
      // A logger swapped between two looks leaves the port name in place
      // but brings its own USB identity: that is a new logger.
      const bool waiting = port.state == TPortState::WaitingForUnplug || port.state == TPortState::Held;
      if (waiting && !sameDevice(port.identity, identity)) {
        port = TTrackedPort{};
        isNew = true;
      }
      if (isNew) {
        port.seen = now;
        port.identity = identity;
      }
      // Update again, as the technician chose: at once, it has settled.
      if (waiting && mayTake(identity) && memory_.consumeChoice(identity.port)) {
        start(identity, port);
        continue;
      }
      if (port.state == TPortState::Settling && now - port.seen >= settings_.settle && mayTake(identity))
        takeOrHold(identity, port);
    }
    tellCounts();
  }

  void takeOrHold(const TUsbPortIdentity& identity, TTrackedPort& port) {
    const bool chosen = memory_.consumeChoice(identity.port);
    if (const auto reason = memory_.held(identity); reason && !chosen) {
      port.state = TPortState::Held;
      output_.portHeld(identity, *reason);
      return;
    }
    start(identity, port);
  }

  // With `expect`, no logger beyond the case's size is taken; a logger of
  // the case tried again is still one of them.
  bool mayTake(const TUsbPortIdentity& identity) const {
    if (!settings_.expect) return true;
    return static_cast<int>(taken_.size()) < *settings_.expect || taken_.contains(loggerKey(identity));
  }

  int finishedLoggers() const { return static_cast<int>(lastStatus_.size()); }

  void start(const TUsbPortIdentity& identity, TTrackedPort& port) {
    auto job = std::make_unique<TBenchJob>();
    job->index = jobs_.size();
    job->logger.identity = identity;
    job->logger.started = std::chrono::system_clock::now();
    TJobViewSettings jobSettings = settings_.job;
    jobSettings.portText = identity.port;
    jobSettings.usb = identity;
    jobSettings.request.sPort = identity.port;
    const TJobEnvironment environment =
        settings_.environmentFor ? settings_.environmentFor(identity.port) : platformJobEnvironment();
    output_.portAdded(job->index, identity.port);

    taken_.insert(loggerKey(identity));
    TBenchJob* running = job.get();
    port.state = TPortState::Running;
    port.job = running;
    running->thread = std::jthread([this, running, jobSettings = std::move(jobSettings), environment]() mutable {
      TPortOutcome& outcome = running->logger.outcome;
      try {
        outcome = runPort(std::move(jobSettings), environment, running->index, cancel_->makeChild(), output_);
      } catch (const std::exception& e) {
        outcome.record.port = running->logger.identity.port;
        outcome.record.usb = running->logger.identity;
        outcome.record.exitStatus = kExitUnexpected;
        outcome.record.resultText = std::string("unexpected failure: ") + e.what();
      }
      running->logger.ended = std::chrono::system_clock::now();
      output_.finished(running->index, outcome.record);
      running->ended.store(true, std::memory_order_release);
    });
    jobs_.push_back(std::move(job));
  }

  void noteEndedJobs() {
    for (auto& [name, port] : tracked_) {
      if (port.state != TPortState::Running || !port.job->ended.load(std::memory_order_acquire)) continue;
      port.state = TPortState::WaitingForUnplug;
      const int status = port.job->logger.outcome.record.exitStatus;
      lastStatus_[loggerKey(port.job->logger.identity)] = status;
      if (status == successStatus(settings_.job.request.bReadInfoOnly)) memory_.noteUpdated(port.job->logger.identity);
      ports_.jobEnded(name);
    }
  }

  void tellCounts() {
    TBenchCounts counts;
    const int success = successStatus(settings_.job.request.bReadInfoOnly);
    for (const auto& [logger, status] : lastStatus_) {
      if (status == success) ++counts.updated;
      else if (isCancelStatus(status)) ++counts.cancelled;
      else ++counts.failed;
    }
    for (const auto& [name, port] : tracked_) {
      if (port.state == TPortState::Running) ++counts.running;
      if (port.state == TPortState::WaitingForUnplug || port.state == TPortState::Held) ++counts.waitingForUnplug;
    }
    if (counts == told_) return;
    told_ = counts;
    output_.benchCounts(counts);
  }

  const TBenchSettings& settings_;
  IPortSource& ports_;
  const std::shared_ptr<TCancelToken> cancel_;
  IRunOutput& output_;
  TBenchMemory ownMemory_;
  TBenchMemory& memory_;

  std::vector<std::unique_ptr<TBenchJob>> jobs_;
  std::map<std::string, TTrackedPort> tracked_;
  std::set<std::string> taken_;               // the loggers given a job, by loggerKey
  std::map<std::string, int> lastStatus_;     // each finished logger's last status, by loggerKey
  std::optional<TBenchCounts> told_;
};

}  // namespace

bool sameDevice(const TUsbPortIdentity& a, const TUsbPortIdentity& b) {
  return a.vendorId == b.vendorId && a.productId == b.productId && a.serialNumber == b.serialNumber;
}

bool isCancelStatus(int status) { return status == err::Cancelled || status == err::CancelledAfterStart; }

std::vector<const TBenchLogger*> lastAttempts(const std::vector<TBenchLogger>& loggers) {
  std::vector<const TBenchLogger*> last;
  std::map<std::string, size_t> at;  // loggerKey -> index in `last`
  for (const TBenchLogger& logger : loggers) {
    const auto [entry, isNew] = at.try_emplace(loggerKey(logger.identity), last.size());
    if (isNew) last.push_back(&logger);
    else last[entry->second] = &logger;
  }
  return last;
}

int benchExitStatus(const std::vector<TBenchLogger>& loggers, std::optional<int> expect, bool readInfoOnly) {
  if (loggers.empty() && !expect) return err::Cancelled;
  const int success = successStatus(readInfoOnly);
  const std::vector<const TBenchLogger*> last = lastAttempts(loggers);
  const bool all = std::ranges::all_of(
      last, [&](const TBenchLogger* logger) { return logger->outcome.record.exitStatus == success; });
  const bool enough = !expect || static_cast<int>(last.size()) >= *expect;
  return all && enough ? success : kExitSomeFailed;
}

TBenchResult runBench(const TBenchSettings& settings, IPortSource& ports, const std::shared_ptr<TCancelToken>& cancel,
                      IRunOutput& output) {
  return TBench(settings, ports, cancel, output).run();
}

}  // namespace kelvry
