// The worker pool: a queue of jobs under one mutex, served by the helpers
// and by the caller while it waits.
#include "platform/worker_pool.h"

#include <sched.h>

#include <new>

#include "platform/reserved_stack.h"

namespace tollvane {

// The helpers' stacks are as small as the run's own: with the default of
// the stack limit (8 MiB) each, three helpers took 24 MiB of a limit on
// address space or data that a run on one worker has for its lists. The
// room for every helper is had first, so that no helper has started when
// memory runs short.
WorkerPool::WorkerPool(unsigned threads) {
  if (threads <= 1) return;
  try {
    helpers_.reserve(threads - 1);
  } catch (const std::bad_alloc&) {
    return;
  }
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return;
  if (::pthread_attr_setstacksize(&attributes, kRunStackBytes) == 0) {
    for (unsigned i = 1; i < threads; ++i) {
      pthread_t helper;
      if (::pthread_create(&helper, &attributes, &WorkerPool::serveOn, this) != 0) break;
      helpers_.push_back(helper);
    }
  }
  ::pthread_attr_destroy(&attributes);
}

void* WorkerPool::serveOn(void* pool) {
  static_cast<WorkerPool*>(pool)->serve();
  return nullptr;
}

WorkerPool::~WorkerPool() {
  while (runQueuedJob()) {
  }
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (const pthread_t helper : helpers_) ::pthread_join(helper, nullptr);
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
