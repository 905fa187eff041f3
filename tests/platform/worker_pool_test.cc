// Tests of the worker pool: one worker runs every job on the caller in the
// order queued; more run each job exactly once, on stacks as small as the
// run's, and the pool's end runs what is still queued.
#include "platform/worker_pool.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/reserved_stack.h"

namespace tollvane {
namespace {

// Counts its runs and notes the thread of its last one.
class CountingJob final : public WorkerPool::Job {
 public:
  explicit CountingJob(int id = 0, std::vector<int>* order = nullptr, std::atomic<int>* done = nullptr)
      : id_(id), order_(order), done_(done) {}

  void run() override {
    runs_.fetch_add(1);
    ranOn_ = std::this_thread::get_id();
    if (order_ != nullptr) order_->push_back(id_);
    if (done_ != nullptr) done_->fetch_add(1);
  }

  int runs() const { return runs_.load(); }
  std::thread::id ranOn() const { return ranOn_; }

 private:
  int id_;
  std::vector<int>* order_;
  std::atomic<int>* done_;
  std::atomic<int> runs_{0};
  std::thread::id ranOn_;
};

TEST(WorkerPool, OfOneRunsQueuedJobsOnTheCallerInTheirOrder) {
  WorkerPool pool(1);
  EXPECT_EQ(pool.threads(), 1u);
  EXPECT_FALSE(pool.runQueuedJob());

  std::vector<int> order;
  std::vector<std::unique_ptr<CountingJob>> jobs;
  for (int id = 0; id < 5; ++id) jobs.push_back(std::make_unique<CountingJob>(id, &order));
  for (const auto& job : jobs) pool.submit(*job);
  // A job is run once for each submit.
  pool.submit(*jobs[0]);
  // No other thread takes them: nothing has run until the caller runs it.
  for (const auto& job : jobs) EXPECT_EQ(job->runs(), 0);

  int ran = 0;
  while (pool.runQueuedJob()) ++ran;
  EXPECT_EQ(ran, 6);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 0}));
  for (const auto& job : jobs) EXPECT_EQ(job->ranOn(), std::this_thread::get_id());
  EXPECT_EQ(jobs[0]->runs(), 2);
  EXPECT_FALSE(pool.runQueuedJob());
}

TEST(WorkerPool, RunsEveryJobExactlyOnceWhoeverTakesIt) {
  constexpr int kJobs = 5000;
  WorkerPool pool(4);
  // The system may refuse helpers; the pool then has fewer workers.
  EXPECT_GE(pool.threads(), 1u);
  EXPECT_LE(pool.threads(), 4u);
  std::atomic<int> done{0};
  std::vector<std::unique_ptr<CountingJob>> jobs;
  for (int id = 0; id < kJobs; ++id) jobs.push_back(std::make_unique<CountingJob>(id, nullptr, &done));
  // The caller takes jobs as well while it queues them and while it waits,
  // as the walk does.
  for (int id = 0; id < kJobs; ++id) {
    pool.submit(*jobs[static_cast<std::size_t>(id)]);
    if (id % 3 == 0) pool.runQueuedJob();
  }
  while (done.load() < kJobs) {
    if (!pool.runQueuedJob()) std::this_thread::yield();
  }
  for (int id = 0; id < kJobs; ++id) {
    ASSERT_EQ(jobs[static_cast<std::size_t>(id)]->runs(), 1) << "job " << id;
  }
  EXPECT_FALSE(pool.runQueuedJob());
}

TEST(WorkerPool, RunsWhatIsStillQueuedWhenItEnds) {
  constexpr int kJobs = 2000;
  for (const unsigned threads : {1u, 2u, 4u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::vector<std::unique_ptr<CountingJob>> jobs;
    for (int id = 0; id < kJobs; ++id) jobs.push_back(std::make_unique<CountingJob>(id));
    {
      WorkerPool pool(threads);
      for (const auto& job : jobs) pool.submit(*job);
    }
    for (int id = 0; id < kJobs; ++id) {
      ASSERT_EQ(jobs[static_cast<std::size_t>(id)]->runs(), 1) << "job " << id;
    }
  }
}

TEST(WorkerPool, HelpersRunOnStacksAsSmallAsTheRuns) {
  // The default stack of a thread is the stack limit, 8 MiB commonly: three
  // such helpers would take 24 MiB of a limit on address space or data.
  WorkerPool pool(4);
  ASSERT_GT(pool.threads(), 1u) << "no helper could be started";
  // Notes the stack size of a helper that runs it; each waits a little so
  // that the caller does not take them all.
  struct StackJob final : WorkerPool::Job {
    void run() override {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (std::this_thread::get_id() != caller) {
        pthread_attr_t attributes;
        if (::pthread_getattr_np(::pthread_self(), &attributes) == 0) {
          ::pthread_attr_getstacksize(&attributes, &size);
          ::pthread_attr_destroy(&attributes);
        }
      }
      done.store(true);
    }
    std::thread::id caller = std::this_thread::get_id();
    std::size_t size = 0;
    std::atomic<bool> done{false};
  };
  std::atomic<int> helpersSeen{0};
  std::size_t largest = 0;
  // Rounds until a helper has taken a job.
  for (int round = 0; round < 200 && helpersSeen.load() == 0; ++round) {
    std::vector<StackJob> jobs(pool.threads() * 2);
    for (StackJob& job : jobs) pool.submit(job);
    for (StackJob& job : jobs) {
      while (!job.done.load()) {
        if (!pool.runQueuedJob()) std::this_thread::yield();
      }
      if (job.size == 0) continue;
      helpersSeen.fetch_add(1);
      largest = std::max(largest, job.size);
    }
  }
  ASSERT_GT(helpersSeen.load(), 0) << "no task ran on a helper";
  EXPECT_GE(largest, kRunStackBytes);
  EXPECT_LT(largest, kRunStackBytes + (std::size_t{1} << 20));
}

}  // namespace
}  // namespace tollvane
