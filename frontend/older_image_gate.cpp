#include "frontend/older_image_gate.h"

namespace kelvry {

TOlderImageAsked olderImageAsked(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  return {versionOfWord(static_cast<uint16_t>(bits >> 16)), versionOfWord(static_cast<uint16_t>(bits & 0xFFFF))};
}

bool TOlderImageGate::ask(TFirmwareVersion running, TFirmwareVersion image, const TCancelToken& cancel) {
  // Registered before the gate's lock is taken and let go after it is
  // released: a cancel calls this under the token's own lock.
  const auto wake = cancel.onCancel([this] {
    { const std::lock_guard lock(mutex_); }
    answered_.notify_all();
  });
  std::unique_lock lock(mutex_);
  answer_.reset();
  lock.unlock();
  // Posted unlocked: a sink may answer at once, on this thread.
  const uint32_t versions = (uint32_t{wordOfVersion(running)} << 16) | wordOfVersion(image);
  sink_.post(kOlderImageQuestion, static_cast<int32_t>(versions));
  lock.lock();
  answered_.wait(lock, [&] { return answer_.has_value() || cancel.isCancelled(); });
  const bool install = answer_.value_or(false) && !cancel.isCancelled();
  lock.unlock();
  return install;
}

// Notified under the lock: the job cannot return from ask() and let the
// gate go before the notification is out.
void TOlderImageGate::answer(bool install) {
  const std::lock_guard lock(mutex_);
  answer_ = install;
  answered_.notify_all();
}

TOlderImageQuestion TOlderImageGate::question() {
  return [this](TFirmwareVersion running, TFirmwareVersion image, const TCancelToken& cancel) {
    return ask(running, image, cancel);
  };
}

}  // namespace kelvry
