#include "driver/simulated_logger.h"

namespace kelvry {

// The virtual logger is one due for its update, as a case on the bench holds
// them: it runs V2.88, older than the built-in image for it, so that a
// bench, which leaves a logger at the image's version alone, updates it.
std::unique_ptr<TSimulatedLogger> simulatedLoggerFor(const TFirmwareSources& sources) {
  sim::TLoggerConfig config;
  config.identity.appVerL = 88;
  if (sources.hasFile()) config.extraImages.push_back(sources.file()->lines);
  return std::make_unique<TSimulatedLogger>(std::move(config));
}

}  // namespace kelvry
