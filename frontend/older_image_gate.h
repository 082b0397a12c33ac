#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "engine/notification_sink.h"
#include "engine/update_request.h"
#include "engine/version_rule.h"
#include "waits/cancel_token.h"

// Where a job waits for a person's answer to whether an image older than the
// logger's firmware may go in (the request's TOlderImageQuestion). The job's
// thread posts the question into the front end's notification sink, behind
// everything it posted before, so that the front end asks it on its own
// thread with the report so far in view; the job goes on when the front end
// answers. There is no time limit, since a person may be away from the bench
// for a while; a cancel of the job ends the wait (a window that closes).

namespace kelvry {

// The question's notification: not one of the engine's codes, and never
// posted by a job without a gate. Its value carries both versions
// (olderImageAsked).
inline constexpr uint32_t kOlderImageQuestion = 0x4F49;

struct TOlderImageAsked {
  TFirmwareVersion running;
  TFirmwareVersion image;
};

// The versions a question's value carries: the running firmware's version
// word in the high half, the image's in the low half.
TOlderImageAsked olderImageAsked(int32_t value);

class TOlderImageGate {
public:
  explicit TOlderImageGate(INotificationSink& sink) : sink_(sink) {}

  // On the job's thread: posts the question and waits for the answer; false
  // when `cancel` is cancelled first.
  bool ask(TFirmwareVersion running, TFirmwareVersion image, const TCancelToken& cancel);

  // On the front end's thread, for the question's notification.
  void answer(bool install);

  // The hook for a request whose jobs post into this gate's sink.
  TOlderImageQuestion question();

private:
  INotificationSink& sink_;
  std::mutex mutex_;
  std::condition_variable answered_;
  std::optional<bool> answer_;
};

}  // namespace kelvry
