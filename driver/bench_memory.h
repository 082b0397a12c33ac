#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "serial/usb_port_identity.h"

// What a bench remembers of the loggers it updated, so that a finished
// logger is never erased again by mistake: one that comes back in the same
// case (plugged in again) and one left plugged in when the next case starts
// are held, not taken, until the technician chooses to update it again.
// A logger is known by its USB serial number; where its adapter has none,
// by its port and the adapter's vendor and product. Failed and cancelled
// loggers are not remembered: plugging one in again is how it is retried.
// The bench's loop and the front end's thread both use it.

namespace kelvry {

enum class THeldReason {
  UpdatedInCase,  // updated in this case, then plugged in again (or swapped back)
  LeftOver,       // updated in an earlier case and still plugged in when this one started
};

// What both front ends say of a held logger: "updated in this case
// already, not erased again", "left over from the last case, not taken".
std::string heldText(THeldReason reason);

// Who a logger is, for the memory: "usb:0403:6001:FT1234" or
// "port:/dev/ttyUSB0:0403:6001" for an adapter without a serial number.
std::string loggerKey(const TUsbPortIdentity& identity);

class TBenchMemory {
public:
  // A new case: its own updates start from none; loggers updated earlier
  // that are still plugged in stay held as left over.
  void newCase(const std::vector<TUsbPortIdentity>& present);
  // A logger of this case was updated.
  void noteUpdated(const TUsbPortIdentity& identity);
  // A logger left over from an earlier case was unplugged: plugged in again
  // it is a logger of this case like any other.
  void unplugged(const TUsbPortIdentity& identity);
  // Why the logger is not to be taken; none: take it.
  std::optional<THeldReason> held(const TUsbPortIdentity& identity) const;
  // The technician chose to update the logger now on `port` again; the
  // bench takes it at its next look (consumeChoice).
  void choose(const std::string& port);
  // Whether `port` was chosen; the choice is used up.
  bool consumeChoice(const std::string& port);
  bool chosen(const std::string& port) const;
  // Of `present`, the loggers a new case would hold as left over.
  std::vector<TUsbPortIdentity> leftOver(const std::vector<TUsbPortIdentity>& present) const;

private:
  mutable std::mutex mutex_;
  std::set<std::string> updatedInCase_;
  std::set<std::string> updatedEarlier_;  // in earlier cases, still plugged in when the case started
  std::set<std::string> chosen_;          // ports
};

}  // namespace kelvry
