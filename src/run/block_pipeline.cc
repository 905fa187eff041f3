// The ordered pipeline: blocks made on any worker, committed in order by
// one at a time.
#include "run/block_pipeline.h"

#include <algorithm>

namespace tollvane {

struct BlockPipeline::Pass::Slot final : WorkerPool::Job {
  void run() override { pass->make(*this); }
  Pass* pass = nullptr;
  std::size_t index = 0;
  bool made = false;
  std::exception_ptr failure;
};

BlockPipeline::Pass::Pass(BlockPipeline& pipeline, Stage& stage, std::size_t slots)
    : pool_(pipeline.pool_),
      stage_(stage),
      slotCount_(std::max<std::size_t>(slots, 1)),
      slots_(std::make_unique<Slot[]>(slotCount_)) {
  for (std::size_t i = 0; i < slotCount_; ++i) {
    slots_[i].pass = this;
    slots_[i].index = i;
  }
}

BlockPipeline::Pass::~Pass() {
  std::unique_lock lock(mutex_);
  waitUntil(lock, [&] { return making_ == 0 && !committing_; });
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
  waitUntil(lock, [&] { return failure_ || handedOn_ - committed_ < slotCount_; });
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
  waitUntil(lock, [&] { return making_ == 0 && !committing_ && (failure_ || committed_ == handedOn_); });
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

void BlockPipeline::Pass::commitInTurn(std::unique_lock<std::mutex>& lock) {
  while (!committing_ && !failure_ && committed_ < handedOn_) {
    Slot& next = slots_[committed_ % slotCount_];
    if (!next.made) return;
    if (next.failure) {
      failure_ = next.failure;
      return;
    }
    committing_ = true;
    lock.unlock();
    std::exception_ptr failure;
    try {
      stage_.commit(next.index);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    committing_ = false;
    if (failure) {
      failure_ = failure;
      return;
    }
    next.made = false;
    ++committed_;
    changed_.notify_all();
  }
}

}  // namespace tollvane
