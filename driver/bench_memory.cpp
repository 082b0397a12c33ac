#include "driver/bench_memory.h"

#include <algorithm>

namespace kelvry {

std::string heldText(THeldReason reason) {
  return reason == THeldReason::UpdatedInCase ? "updated in this case already, not erased again"
                                              : "left over from the last case, not taken";
}

std::string loggerKey(const TUsbPortIdentity& identity) {
  if (!identity.serialNumber.empty())
    return "usb:" + identity.vendorId + ':' + identity.productId + ':' + identity.serialNumber;
  return "port:" + identity.port + ':' + identity.vendorId + ':' + identity.productId;
}

void TBenchMemory::newCase(const std::vector<TUsbPortIdentity>& present) {
  const std::lock_guard lock(mutex_);
  std::set<std::string> stillPlugged;
  for (const TUsbPortIdentity& identity : present) {
    const std::string key = loggerKey(identity);
    if (updatedInCase_.contains(key) || updatedEarlier_.contains(key)) stillPlugged.insert(key);
  }
  updatedEarlier_ = std::move(stillPlugged);
  updatedInCase_.clear();
}

void TBenchMemory::noteUpdated(const TUsbPortIdentity& identity) {
  const std::lock_guard lock(mutex_);
  const std::string key = loggerKey(identity);
  updatedInCase_.insert(key);
  updatedEarlier_.erase(key);
}

void TBenchMemory::unplugged(const TUsbPortIdentity& identity) {
  const std::lock_guard lock(mutex_);
  updatedEarlier_.erase(loggerKey(identity));
}

std::optional<THeldReason> TBenchMemory::held(const TUsbPortIdentity& identity) const {
  const std::lock_guard lock(mutex_);
  const std::string key = loggerKey(identity);
  if (updatedInCase_.contains(key)) return THeldReason::UpdatedInCase;
  if (updatedEarlier_.contains(key)) return THeldReason::LeftOver;
  return std::nullopt;
}

void TBenchMemory::choose(const std::string& port) {
  const std::lock_guard lock(mutex_);
  chosen_.insert(port);
}

bool TBenchMemory::consumeChoice(const std::string& port) {
  const std::lock_guard lock(mutex_);
  return chosen_.erase(port) > 0;
}

bool TBenchMemory::chosen(const std::string& port) const {
  const std::lock_guard lock(mutex_);
  return chosen_.contains(port);
}

std::vector<TUsbPortIdentity> TBenchMemory::leftOver(const std::vector<TUsbPortIdentity>& present) const {
  const std::lock_guard lock(mutex_);
  std::vector<TUsbPortIdentity> left;
  for (const TUsbPortIdentity& identity : present) {
    const std::string key = loggerKey(identity);
    if (updatedInCase_.contains(key) || updatedEarlier_.contains(key)) left.push_back(identity);
  }
  return left;
}

}  // namespace kelvry
