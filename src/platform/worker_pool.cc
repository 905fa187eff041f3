// The worker pool: a queue of jobs under one mutex, served by the helpers
// and by the caller while it waits.
#include "platform/worker_pool.h"

#include <sched.h>

#include <system_error>

namespace tollvane {

WorkerPool::WorkerPool(unsigned threads) {
  for (unsigned i = 1; i < threads; ++i) {
    try {
      helpers_.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
      break;
    }
  }
}

WorkerPool::~WorkerPool() {
  while (runQueuedJob()) {
  }
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void WorkerPool::submit(Job& job) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(&job);
  }
  queued_.notify_one();
}

WorkerPool::Job& WorkerPool::takeJob() {
  Job* job = jobs_.front();
  jobs_.pop_front();
  return *job;
}

bool WorkerPool::runQueuedJob() {
  std::unique_lock lock(mutex_);
  if (jobs_.empty()) return false;
  Job& job = takeJob();
  lock.unlock();
  job.run();
  return true;
}

void WorkerPool::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    Job& job = takeJob();
    lock.unlock();
    job.run();
    lock.lock();
  }
}

unsigned availableCpus() {
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
  const int count = CPU_COUNT(&cpus);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

}  // namespace tollvane
