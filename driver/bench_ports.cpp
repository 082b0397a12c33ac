#include "driver/bench_ports.h"

namespace kelvry {

TBenchPorts benchPorts(int simulate, const TFirmwareSources& sources, std::chrono::milliseconds plugEvery) {
  TBenchPorts ports;
  if (!simulate) {
    ports.source = std::make_unique<TUsbPortSource>();
    return ports;
  }
  auto simulated = std::make_unique<TSimulatedBench>(simulate, sources, plugEvery);
  // The virtual loggers live as long as the source does, and the bench's
  // jobs end before it is gone.
  ports.environmentFor = [bench = simulated.get()](const std::string& port) { return bench->environmentFor(port); };
  ports.source = std::move(simulated);
  return ports;
}

}  // namespace kelvry
