#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "driver/port_source.h"
#include "driver/simulated_bench.h"
#include "engine/update_request.h"
#include "firmware/firmware_sources.h"

// Where a bench finds its loggers, chosen once for both front ends: the
// computer's USB serial ports, or with --simulate N virtual loggers, whose
// jobs reach them through their own environment.

namespace kelvry {

struct TBenchPorts {
  std::unique_ptr<IPortSource> source;
  // Where a port's jobs find their logger; unset: the platform's serial port.
  std::function<TJobEnvironment(const std::string& port)> environmentFor;
};

// `simulate` 0: the USB serial ports.
TBenchPorts benchPorts(int simulate, const TFirmwareSources& sources,
                       std::chrono::milliseconds plugEvery = TSimulatedBench::kPlugEvery);

}  // namespace kelvry
