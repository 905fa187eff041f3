// The ordered pipeline: blocks made on any worker, each part of their
// commits made in order by one worker at a time.
#include "run/block_pipeline.h"

#include <algorithm>

namespace tollvane {

void BlockPipeline::runEach(std::size_t count, const std::function<void(std::size_t)>& task) {
  struct Tasks final : Stage {
    explicit Tasks(const std::function<void(std::size_t)>& each) : task(each) {}
    void make(std::size_t slot) override { task(slot); }
    void commit(std::size_t, std::size_t) override {}
    const std::function<void(std::size_t)>& task;
  } tasks(task);
  // Every task is handed on at once, one to a slot, so that all of them run
  // even after one has thrown.
  Pass pass(*this, tasks, count);
  for (std::size_t i = 0; i < count; ++i) pass.handOn();
  pass.finish();
}

struct BlockPipeline::Pass::Slot final : WorkerPool::Job {
  void run() override { pass->make(*this); }
  Pass* pass = nullptr;
  std::size_t index = 0;
  bool made = false;
  std::exception_ptr failure;
};

BlockPipeline::Pass::Pass(BlockPipeline& pipeline, Stage& stage, std::size_t slots, std::size_t parts)
    : pool_(pipeline.pool_),
      stage_(stage),
      slotCount_(std::max<std::size_t>(slots, 1)),
      slots_(std::make_unique<Slot[]>(slotCount_)),
      partCount_(std::clamp<std::size_t>(parts, 1, kMaxParts)) {
  for (std::size_t i = 0; i < slotCount_; ++i) {
    slots_[i].pass = this;
    slots_[i].index = i;
  }
}

BlockPipeline::Pass::~Pass() {
  std::unique_lock lock(mutex_);
  waitUntil(lock, [&] { return idle(); });
}

bool BlockPipeline::Pass::idle() const {
  return making_ == 0 && std::none_of(committing_, committing_ + partCount_, [](bool busy) { return busy; });
}

template <typename Done>
void BlockPipeline::Pass::waitUntil(std::unique_lock<std::mutex>& lock, Done done) {
  while (!done()) {
    lock.unlock();
    const bool ran = pool_.runQueuedJob();
    lock.lock();
    // Only this thread queues blocks: with none left in the queue, every
    // block in flight is with a helper, which tells when it is done.
    if (!ran) changed_.wait(lock, done);
  }
}

std::optional<std::size_t> BlockPipeline::Pass::nextSlot() {
  std::unique_lock lock(mutex_);
  // The last part commits a block last.
  waitUntil(lock, [&] { return failure_ || handedOn_ - committed_[partCount_ - 1] < slotCount_; });
  if (failure_) return std::nullopt;
  return handedOn_ % slotCount_;
}

void BlockPipeline::Pass::handOn() {
  Slot& slot = slots_[handedOn_ % slotCount_];
  {
    const std::lock_guard lock(mutex_);
    slot.made = false;
    slot.failure = nullptr;
    ++handedOn_;
    ++making_;
  }
  try {
    pool_.submit(slot);
  } catch (...) {
    const std::lock_guard lock(mutex_);
    --handedOn_;
    --making_;
    throw;
  }
}

void BlockPipeline::Pass::finish() {
  std::unique_lock lock(mutex_);
  // After a failure the later parts still commit the blocks before it.
  waitUntil(lock, [&] {
    const std::size_t end = failure_ ? committed_[0] : handedOn_;
    return idle() && std::all_of(committed_, committed_ + partCount_, [&](std::size_t n) { return n == end; });
  });
  if (failure_) std::rethrow_exception(failure_);
}

void BlockPipeline::Pass::make(Slot& slot) {
  std::exception_ptr failure;
  try {
    stage_.make(slot.index);
  } catch (...) {
    failure = std::current_exception();
  }
  std::unique_lock lock(mutex_);
  slot.failure = failure;
  slot.made = true;
  --making_;
  commitInTurn(lock);
  // Told while the lock is held: once it is free, the pass may end.
  changed_.notify_all();
}

bool BlockPipeline::Pass::mayCommit(std::size_t part) const {
  const std::size_t next = committed_[part];
  if (committing_[part] || next == handedOn_) return false;
  if (part > 0) return next < committed_[0];
  return !failure_ && slots_[next % slotCount_].made;
}

void BlockPipeline::Pass::commitInTurn(std::unique_lock<std::mutex>& lock) {
  for (std::size_t part = 0; part < partCount_;) {
    if (!mayCommit(part)) {
      ++part;
      continue;
    }
    Slot& slot = slots_[committed_[part] % slotCount_];
    if (part == 0 && slot.failure) {
      failure_ = slot.failure;
      part = 1;
      continue;
    }
    committing_[part] = true;
    lock.unlock();
    std::exception_ptr failure;
    try {
      stage_.commit(slot.index, part);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    committing_[part] = false;
    if (failure && !failure_) failure_ = failure;
    // A later part that fails, as it must not, still counts the block, so
    // that the pass ends.
    if (!failure || part > 0) ++committed_[part];
    changed_.notify_all();
    // A block the first part has committed may now be the next of the
    // others, and they may have left one for this worker.
    part = 0;
  }
}

}  // namespace tollvane
