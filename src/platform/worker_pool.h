// A few threads that run jobs for the thread that made them. The making
// thread is a worker too: while it waits it runs jobs itself, so a pool of
// one thread runs every job on the caller, in the order they were queued,
// through the same code as a pool of four.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace tollvane {

class WorkerPool {
 public:
  // Something to run on a worker. A job is run once for each submit().
  class Job {
   public:
    virtual void run() = 0;

   protected:
    ~Job() = default;
  };

  // Starts `threads` - 1 helper threads, the caller's thread being the
  // last worker, each on a stack of kRunStackBytes, as the run's own thread.
  // Where the system refuses a thread (a limit on processes or on memory for
  // its stack), the pool keeps the ones it has got, down to none.
  explicit WorkerPool(unsigned threads);
  // Runs every job still queued, then stops the helpers.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The number of workers, the caller's thread included.
  unsigned threads() const { return static_cast<unsigned>(helpers_.size()) + 1; }

  // Queues `job`, which must stay alive until it has run.
  void submit(Job& job);

  // Runs the oldest queued job on the calling thread. Returns false when
  // none was queued.
  bool runQueuedJob();

 private:
  void serve();
  static void* serveOn(void* pool);
  // Takes the oldest job from a queue that holds one.
  Job& takeJob();

  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<Job*> jobs_;
  bool stopping_ = false;
  std::vector<pthread_t> helpers_;
};

// The CPUs that this process may run on, at least 1.
unsigned availableCpus();

}  // namespace tollvane
