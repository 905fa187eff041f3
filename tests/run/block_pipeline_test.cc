// Tests of the ordered pipeline: blocks made on any worker are committed one
// at a time in the order they were handed on; the first failure stops every
// later commit, on any number of workers; a slot is filled again only once
// its block is committed.
#include "run/block_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tollvane {
namespace {

// A stage whose blocks are numbers: making one takes a little while, the
// longer the lower its number in a round of slots, so that blocks are made
// out of order; committing records the number. A block may be told to fail
// when it is made or committed.
class NumberStage final : public BlockPipeline::Stage {
 public:
  explicit NumberStage(std::size_t slots) : numbers_(slots), made_(slots) {}

  void fill(std::size_t slot, int number) {
    // The slot must be free: its block committed, or never used.
    if (made_[slot].load() != 0) reuseBeforeCommit = true;
    numbers_[slot] = number;
  }

  void make(std::size_t slot) override {
    const int number = numbers_[slot];
    std::this_thread::sleep_for(std::chrono::microseconds(50 * ((numbers_.size() - slot) % 3)));
    if (number == failMaking) throw std::bad_alloc();
    made_[slot].store(1);
  }
  void commit(std::size_t slot) override {
    if (committing.fetch_add(1) != 0) overlapping = true;
    const int number = numbers_[slot];
    std::this_thread::sleep_for(std::chrono::microseconds(20));
    committing.fetch_sub(1);
    made_[slot].store(0);
    if (number == failCommitting) throw std::runtime_error("commit failed");
    committed.push_back(number);
  }

  int failMaking = -1;
  int failCommitting = -1;
  std::vector<int> committed;
  std::atomic<int> committing{0};
  bool overlapping = false;
  bool reuseBeforeCommit = false;

 private:
  std::vector<int> numbers_;
  std::vector<std::atomic<int>> made_;
};

// Hands on blocks 0 to count - 1 through a pass; returns the number of blocks
// handed on and, in `failure`, what finish() threw.
int handOnAll(BlockPipeline& pipeline, NumberStage& stage, std::size_t slots, int count, std::string& failure) {
  BlockPipeline::Pass pass(pipeline, stage, slots);
  int handed = 0;
  for (int number = 0; number < count; ++number) {
    const std::optional<std::size_t> slot = pass.nextSlot();
    if (!slot) break;
    stage.fill(*slot, number);
    pass.handOn();
    ++handed;
  }
  try {
    pass.finish();
  } catch (const std::bad_alloc&) {
    failure = "make";
  } catch (const std::runtime_error&) {
    failure = "commit";
  }
  return handed;
}

TEST(BlockPipeline, CommitsEveryBlockOnceInOrderOneAtATime) {
  for (const unsigned workers : {1u, 2u, 4u}) {
    for (const std::size_t slots : {std::size_t{1}, std::size_t{2}, std::size_t{8}}) {
      SCOPED_TRACE(std::to_string(workers) + " workers, " + std::to_string(slots) + " slots");
      BlockPipeline pipeline(workers);
      NumberStage stage(slots);
      std::string failure;
      EXPECT_EQ(handOnAll(pipeline, stage, slots, 200, failure), 200);
      EXPECT_EQ(failure, "");
      ASSERT_EQ(stage.committed.size(), 200u);
      for (int i = 0; i < 200; ++i) ASSERT_EQ(stage.committed[static_cast<std::size_t>(i)], i);
      EXPECT_FALSE(stage.overlapping);
      EXPECT_FALSE(stage.reuseBeforeCommit);
    }
  }
}

TEST(BlockPipeline, StopsAtTheFirstFailureWithEveryBlockBeforeItCommitted) {
  // A block that fails to be made or to be committed, first, in the middle
  // and last: the blocks before it are committed, none after it, whatever
  // the number of workers, and finish() rethrows what failed.
  struct Case {
    int failMaking;
    int failCommitting;
  };
  const Case cases[] = {{0, -1}, {37, -1}, {99, -1}, {-1, 0}, {-1, 37}, {-1, 99}, {37, 38}, {38, 37}};
  for (const Case& c : cases) {
    for (const unsigned workers : {1u, 2u, 4u}) {
      SCOPED_TRACE(std::to_string(workers) + " workers, failing to make " + std::to_string(c.failMaking) +
                   ", to commit " + std::to_string(c.failCommitting));
      BlockPipeline pipeline(workers);
      NumberStage stage(2 * workers);
      stage.failMaking = c.failMaking;
      stage.failCommitting = c.failCommitting;
      std::string failure;
      const int handed = handOnAll(pipeline, stage, 2 * workers, 100, failure);
      const int first = c.failMaking >= 0 && (c.failCommitting < 0 || c.failMaking < c.failCommitting)
                            ? c.failMaking
                            : c.failCommitting;
      EXPECT_EQ(failure, first == c.failMaking ? "make" : "commit");
      ASSERT_EQ(stage.committed.size(), static_cast<std::size_t>(first));
      for (int i = 0; i < first; ++i) ASSERT_EQ(stage.committed[static_cast<std::size_t>(i)], i);
      // The filler learns of the failure at the latest when it needs the
      // failed block's slot again.
      EXPECT_LE(handed, first + static_cast<int>(2 * workers));
    }
  }
}

TEST(BlockPipeline, GoesOnAfterAFinishWithoutFailure) {
  // The earlier list waits so for its table to grow between blocks.
  BlockPipeline pipeline(4);
  NumberStage stage(8);
  BlockPipeline::Pass pass(pipeline, stage, 8);
  for (int number = 0; number < 50; ++number) {
    const std::optional<std::size_t> slot = pass.nextSlot();
    ASSERT_TRUE(slot);
    stage.fill(*slot, number);
    pass.handOn();
    if (number % 7 == 0) {
      pass.finish();
      EXPECT_EQ(stage.committed.size(), static_cast<std::size_t>(number + 1));
    }
  }
  pass.finish();
  EXPECT_EQ(stage.committed.size(), 50u);
}

}  // namespace
}  // namespace tollvane
