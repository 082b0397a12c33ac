#include "records/store_location.h"

#include "records/password_mask.h"
#include "records/server_address.h"

namespace kelvry {

TStoreLocation parseStoreLocation(std::string_view given) {
  if (given == kDefaultStoreName)
    return {TStoreEngine::SQLite, (userDataFolder() / kDefaultStoreFile).string(), {}};
  if (given.empty()) return {TStoreEngine::SQLite, {}, "The records location is empty."};
  if (!looksLikeConnection(given)) return {TStoreEngine::SQLite, std::string(given), {}};
  const TConnectionReading reading = readConnection(given);
  if (reading.fault.empty()) return {TStoreEngine::PostgreSQL, libpqConnectionText(given), {}};
  // libpq's reason may quote a piece of the password it could not place.
  const bool quiet = reading.faultQuotesText && hasPassword(given);
  const std::string reason = quiet ? "" : " (" + reading.fault + ")";
  return {TStoreEngine::SQLite, std::string(given),
          "The records location " + maskedConnection(given) +
              " is refused: it is neither a file name nor a server address libpq can read" +
              maskedMessage(reason, given) + "."};
}

}  // namespace kelvry
