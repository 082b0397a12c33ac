#include "records/record_writer.h"

#include <algorithm>
#include <stdexcept>

#include "text/counted_noun.h"

namespace kelvry {

std::string failureText(const TRecordWriteFailure& failure) {
  return "record for " + failure.port + " not written: " + failure.reason;
}

TRecordWriter::TRecordWriter(std::unique_ptr<IRecordStore> store)
    : store_(std::move(store)), storeName_(store_->name()), thread_([this] { write(); }) {}

TRecordWriter::~TRecordWriter() { close(std::chrono::milliseconds(0)); }

void TRecordWriter::add(TAttemptRecord record) {
  {
    const std::lock_guard lock(mutex_);
    if (closing_) {
      failures_.push_back({record.port, "the records store is already closed", record.id, record.revision});
      return;
    }
    waiting_.push_back(std::move(record));
  }
  changed_.notify_all();
}

void TRecordWriter::writeNow(const TAttemptRecord& record) {
  {
    const std::lock_guard lock(mutex_);
    if (closing_) throw std::runtime_error("the records store is already closed");
  }
  try {
    store_->add(record);
  } catch (const std::exception& error) {
    noteWrite(record, error.what());
    throw;
  }
  noteWrite(record, {});
}

// A failure stays told until a later revision of the same attempt is
// written: then the store holds the attempt as it is now. (Revisions may
// reach the store out of order: the erase's is written at once, the others
// by the writer's thread.)
void TRecordWriter::noteWrite(const TAttemptRecord& record, const std::string& failure) {
  const std::lock_guard lock(mutex_);
  int& written = written_[record.id];
  if (failure.empty()) {
    written = std::max(written, record.revision);
    std::erase_if(failures_, [&](const TRecordWriteFailure& f) { return f.id == record.id && f.revision <= written; });
  } else if (record.revision > written) {
    // One failure per attempt: its newest.
    std::erase_if(failures_, [&](const TRecordWriteFailure& f) { return f.id == record.id; });
    failures_.push_back({record.port, failure, record.id, record.revision});
  }
}

void TRecordWriter::flush() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.empty() && writing_ == 0; });
}

void TRecordWriter::close(std::chrono::milliseconds deliveryWait) {
  {
    const std::lock_guard lock(mutex_);
    if (closing_ && !thread_.joinable()) return;
    closing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  store_->close(deliveryWait);
}

std::vector<TRecordWriteFailure> TRecordWriter::failures() {
  const std::lock_guard lock(mutex_);
  return failures_;
}

size_t TRecordWriter::pending() {
  try {
    return store_->pending();
  } catch (const std::exception&) {
    return 0;  // the queue itself failed: its records were told as failures
  }
}

std::string TRecordWriter::storeName() const { return storeName_; }

std::string TRecordWriter::waitingText() {
  const size_t waiting = pending();
  if (waiting == 0) return {};
  std::string text = counted(static_cast<long long>(waiting), "record waits", "records wait") + " for delivery to " +
                     storeName_;
  try {
    if (const std::string problem = store_->deliveryProblem(); !problem.empty())
      text += " (last try: " + problem + ")";
  } catch (const std::exception&) {
    // No reason to give: the count and the server still tell what waits.
  }
  return text + "; the next run delivers them";
}

void TRecordWriter::write() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // closing, and everything written
    TAttemptRecord record = std::move(waiting_.front());
    waiting_.pop_front();
    ++writing_;
    lock.unlock();
    std::string failure;
    try {
      store_->add(record);
    } catch (const std::exception& error) {
      failure = error.what();
    }
    noteWrite(record, failure);
    lock.lock();
    --writing_;
    changed_.notify_all();
  }
}

}  // namespace kelvry
