#include "driver/milestone_gate.h"

#include <stdexcept>

namespace kelvry {

void TMilestoneGate::reach(TJobMilestone milestone) {
  std::unique_lock lock(mutex_);
  answer_.reset();
  sink_.post(kMilestoneNotification, static_cast<int32_t>(milestone));
  if (!answered_.wait_for(lock, kLongestWait, [this] { return answer_.has_value(); }))
    throw std::runtime_error("the records did not answer within " + std::to_string(kLongestWait.count()) + " s");
  if (!answer_->empty()) throw std::runtime_error(*answer_);
}

void TMilestoneGate::answer(const std::string& failure) {
  {
    const std::lock_guard lock(mutex_);
    answer_ = failure;
  }
  answered_.notify_all();
}

}  // namespace kelvry
