#pragma once

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "driver/port_source.h"
#include "driver/simulated_bench.h"
#include "firmware/firmware_sources.h"

// The virtual loggers of --simulate, plugged in all at once and left
// plugged in after their jobs, as loggers on a bench are until someone
// pulls them: the test pulls one and plugs it in again. Virtual loggers run
// on every platform (in memory on Windows), so the bench window's cases
// built on these run under Wine too.

namespace kelvry::test {

class TVirtualBenchPorts final : public IPortSource {
public:
  TVirtualBenchPorts(int loggers, const TFirmwareSources& sources)
      : loggers_(loggers, sources, std::chrono::milliseconds(0)) {}

  std::vector<TUsbPortIdentity> present() override {
    std::vector<TUsbPortIdentity> ports = loggers_.present();
    const std::lock_guard lock(mutex_);
    std::erase_if(ports, [&](const TUsbPortIdentity& port) { return pulled_.contains(port.port); });
    return ports;
  }
  // They stay plugged in.
  void jobEnded(const std::string& /*port*/) override {}

  void pull(const std::string& port) {
    const std::lock_guard lock(mutex_);
    pulled_.insert(port);
  }
  void plug(const std::string& port) {
    const std::lock_guard lock(mutex_);
    pulled_.erase(port);
  }

  TJobEnvironment environmentFor(const std::string& port) { return loggers_.environmentFor(port); }

private:
  TSimulatedBench loggers_;
  std::mutex mutex_;
  std::set<std::string> pulled_;
};

}  // namespace kelvry::test
