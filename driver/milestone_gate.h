#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "engine/notification_sink.h"
#include "engine/update_request.h"

// Where a job waits at a milestone until the port's outputs have taken it.
// The job's thread posts the milestone into the port's notification queue,
// behind everything it posted before, so that the port's thread hands it
// to the outputs (the records above all) knowing the logger and the image
// as the job found them; the job goes on when the port's thread answers.

namespace kelvry {

// The milestone's notification; its value is the TJobMilestone. Not one of
// the engine's codes, and never posted by a job without a gate.
inline constexpr uint32_t kMilestoneNotification = 0x4D53;

class TMilestoneGate {
 public:
  // A store that holds its file or its queue for longer than this is taken
  // as unable to record the attempt: better no update than an erase nobody
  // recorded.
  static constexpr std::chrono::seconds kLongestWait{90};

  explicit TMilestoneGate(INotificationSink& sink) : sink_(sink) {}

  // On the job's thread: posts the milestone and waits for the answer;
  // throws std::runtime_error with the reason when the outputs could not
  // take it.
  void reach(TJobMilestone milestone);

  // On the port's thread, for the milestone's notification: empty to let
  // the job go on, else why it must not.
  void answer(const std::string& failure);

 private:
  INotificationSink& sink_;
  std::mutex mutex_;
  std::condition_variable answered_;
  std::optional<std::string> answer_;
};

}  // namespace kelvry
